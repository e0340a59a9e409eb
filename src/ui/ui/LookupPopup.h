#pragma once

#include "ui/LookupResultModel.h"

#include <QFrame>

class QLabel;
class QTableView;

namespace lis {

// The hint window under a look-up edit ("辅助输入法提示"): the matching rows with row numbers, a
// status line with the search column and direction, and the memo of the current row. It never takes
// the keyboard: the edit keeps the focus and moves the current row.
class LookupPopup : public QFrame {
    Q_OBJECT
public:
    explicit LookupPopup(QWidget *parent);

    void setResult(const LookupConfig &config, std::vector<LookupRow> rows, bool boldFirstColumn);
    void setStatus(const QString &text);
    LookupResultModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }

    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // Moves by `delta` rows, or a page when `pages` is set; stays inside the rows.
    void move(int delta, bool pages = false);
    void showBelow(QWidget *anchor, int width);
    int preferredWidth() const;

signals:
    void rowActivated(int row);
    void contextMenuWanted(const QPoint &globalPos);

private:
    void updateMemo();

    LookupResultModel *m_model;
    QTableView *m_view;
    QLabel *m_status;
    QLabel *m_memo;
    QString m_memoColumn;
};

} // namespace lis
