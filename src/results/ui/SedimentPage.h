#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace lis {

class Database;
class Interaction;
struct Session;

namespace results {

// "沉渣镜检": the urine sediment counts of the sample with the choices that make the factor; 保存
// writes the converted counts.
class SedimentPage : public QWidget {
    Q_OBJECT
public:
    SedimentPage(Database &db, const Session &session, Interaction &ui, QWidget *parent = nullptr);

    // The sample shown (empty: none).
    void showSample(const QString &instrument, const QString &pyrq00, const QString &ybh000);
    double factor() const;
    QLineEdit *countBox(int i) const { return m_counts.at(size_t(i)); }
    QComboBox *choiceBox(int i) const { return m_choices.at(size_t(i)); }
    QLabel *factorLabel() const { return m_factor; }
    QLabel *storedLabel(int i) const { return m_stored.at(size_t(i)); }
    // "结果：阴性" or "结果：阳性" for the sample's stored counts.
    QLabel *verdictLabel() const { return m_verdict; }

signals:
    // The factor changed (the result grid converts the counts typed there with it).
    void factorChanged(double factor);
    // Counts were saved: the grid shows them.
    void saved();

private:
    void save();

    Database &m_db;
    const Session &m_session;
    Interaction &m_ui;
    QString m_instrument, m_pyrq00, m_ybh000;
    std::array<QComboBox *, 5> m_choices {};
    std::array<QLineEdit *, 6> m_counts {};
    std::array<QLabel *, 6> m_stored {};
    QLabel *m_factor = nullptr;
    QLabel *m_verdict = nullptr;
};

} // namespace results
} // namespace lis
