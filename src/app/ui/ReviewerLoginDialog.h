/*
 * Declares the reviewer login dialog, which keeps references to the caller's Database and Session,
 * so both must outlive it.
 */
#pragma once

#include "ui/ui/WidgetInteraction.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lis {

class Database;
struct Session;

// TfrmSHRDL "审核用户登陆窗口": the second, independent login of a result reviewer.
class ReviewerLoginDialog : public QDialog {
    Q_OBJECT
public:
    ReviewerLoginDialog(Database &db, Session &session, QWidget *parent = nullptr);
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    // Public so that a caller can submit without clicking OK.
    void onOk();

private:
    Database &m_db;
    Session &m_session;
    WidgetInteraction m_ui;
    QLineEdit *m_user, *m_password;
    QPushButton *m_ok, *m_exit;
};

} // namespace lis
