#pragma once

#include "results/Review.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lis {

class Database;

namespace results {

// The critical values of a sample at review (caption "提示 "): a tree whose root is "超生命警戒值",
// the title line and one line per critical result, and the buttons "复查" and "确定". Closing the
// dialog counts as "确定".
class CriticalValuesDialog : public QDialog {
    Q_OBJECT
public:
    CriticalValuesDialog(const QString &ybh000, const std::vector<procs::CriticalResult> &values, QWidget *parent = nullptr);
    ReviewPrompts::CriticalChoice choice() const { return m_choice; }
    QTreeWidget *tree() const { return m_tree; }
    QPushButton *recheckButton() const { return m_recheck; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QTreeWidget *m_tree;
    QPushButton *m_recheck, *m_confirm;
    ReviewPrompts::CriticalChoice m_choice = ReviewPrompts::CriticalChoice::Confirm;
};

// "请输入样本号范围": from and to, as typed (the logic says what is wrong with them).
class SampleRangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit SampleRangeDialog(QWidget *parent = nullptr);
    QLineEdit *fromEdit() const { return m_from; }
    QLineEdit *toEdit() const { return m_to; }
    ReviewPrompts::Range range() const;

private:
    QLineEdit *m_from, *m_to;
};

// The review's dialogs on screen: the critical values, the cancellation reason (the shared reason
// dialog with the CXYY00 reasons) and the sample range.
class WidgetReviewPrompts : public ReviewPrompts {
public:
    WidgetReviewPrompts(Database &db, QWidget *parent)
        : m_db(db)
        , m_parent(parent)
    {
    }
    CriticalChoice showCriticalValues(const QString &ybh000, const std::vector<procs::CriticalResult> &values) override;
    std::optional<QString> askCancelReason() override;
    std::optional<Range> askSampleRange() override;

private:
    Database &m_db;
    QWidget *m_parent;
};

} // namespace results
} // namespace lis
