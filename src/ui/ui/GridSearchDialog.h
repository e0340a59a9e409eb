#pragma once

#include "ui/GridSearch.h"

#include <QDialog>
#include <QPointer>

class QAbstractItemView;
class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace lis {

// The grid search dialog ("查询条件", the system's TFrmLookFor_GridEh) for one column of a grid: one key
// text for text columns, a range "自:" .. "止:" for dates and numbers. "确定(&Q)" checks the limits and
// filters the grid (when the view's model is a GridFilterProxy; otherwise it goes to the first match);
// "取消" leaves the grid unfiltered. "下一个"/"上一个" step through the matching rows without filtering.
class GridSearchDialog : public QDialog {
    Q_OBJECT
public:
    GridSearchDialog(QAbstractItemView *view, int column, GridColumnType type, const QString &columnCaption, QWidget *parent = nullptr);

    // The criterion the dialog applied, once accepted.
    const std::optional<GridCriterion> &criterion() const { return m_criterion; }
    // The criterion from the controls; nullopt and a warning when a limit does not convert.
    std::optional<GridCriterion> readCriterion(QString *error = nullptr) const;

    QLineEdit *keyEdit() const { return m_key; }
    QLineEdit *fromEdit() const { return m_fromNumber; }
    QLineEdit *toEdit() const { return m_toNumber; }
    QDateEdit *fromDate() const { return m_fromDate; }
    QDateEdit *toDate() const { return m_toDate; }

public slots:
    void accept() override;
    void reject() override;
    // Moves the grid's current row to the next (previous) match; false when nothing matches.
    bool findNext();
    bool findPrevious();

private:
    bool find(bool forward);
    GridFilterProxy *proxy() const;

    QPointer<QAbstractItemView> m_view;
    int m_column;
    GridColumnType m_type;
    QString m_caption;
    QLineEdit *m_key = nullptr;
    QCheckBox *m_case = nullptr;
    QLineEdit *m_fromNumber = nullptr;
    QLineEdit *m_toNumber = nullptr;
    QDateEdit *m_fromDate = nullptr;
    QDateEdit *m_toDate = nullptr;
    std::optional<GridCriterion> m_criterion;
};

} // namespace lis
