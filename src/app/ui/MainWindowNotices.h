#pragma once

#include "app/MainWindowNotices.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class QTextBrowser;

namespace lis {

// TFrmXT_Message ("系统消息提示"): the valid notices, opened once after login and from the help menu.
class NoticeListDialog : public QDialog {
    Q_OBJECT
public:
    NoticeListDialog(std::vector<Notice> notices, QWidget *parent = nullptr);
    QListWidget *list() const { return m_list; }

private:
    std::vector<Notice> m_notices;
    QListWidget *m_list = nullptr;
    QTextBrowser *m_text = nullptr;
};

// TFrmUserMessage: the notice pop-up. Created once and reused; the user acknowledges each notice.
class NoticePopup : public QDialog {
    Q_OBJECT
public:
    explicit NoticePopup(QWidget *parent = nullptr);
    void showNotices(const QString &staffName, std::vector<Notice> notices);
    QPushButton *readButton() const { return m_read; }
    int pending() const { return int(m_notices.size()); }

signals:
    void acknowledged(qint64 noticeNumber);

private:
    void showCurrent();
    std::vector<Notice> m_notices;
    QLabel *m_greeting = nullptr;
    QLabel *m_title = nullptr;
    QTextBrowser *m_text = nullptr;
    QPushButton *m_read = nullptr;
};

// TFrmJY_JZBGJK: the urgent and critical reports the department has not acknowledged yet.
// "确定(&O)" acknowledges them, "取消(&C)" leaves them pending.
// The urgent reports as a read-only table: one row per report, the columns the dialog shows.
class UrgentReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit UrgentReportModel(std::vector<UrgentReport> reports, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<UrgentReport> m_reports;
};

class UrgentReportDialog : public QDialog {
    Q_OBJECT
public:
    UrgentReportDialog(const std::vector<UrgentReport> &reports, QWidget *parent = nullptr);
    QTableView *table() const { return m_table; }

private:
    QTableView *m_table = nullptr;
};

} // namespace lis
