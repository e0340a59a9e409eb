/*
 * Declares the query tool form, which keeps a reference to the Database that must outlive it, and
 * exposes its editor, model, status label and run for callers.
 */
#pragma once

#include "ui/ui/BaseForm.h"

class QLabel;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;

namespace lis {

class Database;

// TfrmMZSF_SqlInput ("辅助查询工具"): a read-only query tool for administrators, shown modally.
class SqlToolDialog : public BaseForm {
    Q_OBJECT
public:
    SqlToolDialog(Database &db, QWidget *parent = nullptr);
    QPlainTextEdit *editor() const { return m_editor; }
    QStandardItemModel *model() const { return m_model; }
    QLabel *status() const { return m_status; }
    void run();

private:
    Database &m_db;
    QPlainTextEdit *m_editor = nullptr;
    QTableView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace lis
