#pragma once

#include <QWidget>

class QGridLayout;

namespace lis {

class Database;

namespace results {

// "图像": the result images of the sample under their captions; a double click shows one enlarged.
class ImagesPage : public QWidget {
    Q_OBJECT
public:
    ImagesPage(Database &db, QWidget *parent = nullptr);
    void showSample(const QString &instrument, const QString &pyrq00, const QString &ybh000);
    int imageCount() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clear();

    Database &m_db;
    QGridLayout *m_grid = nullptr;
    int m_count = 0;
};

} // namespace results
} // namespace lis
