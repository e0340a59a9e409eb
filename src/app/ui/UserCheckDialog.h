#pragma once

#include "ui/ui/WidgetInteraction.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace lis {

class Database;

// TfrmJY_UserCheck: a colleague of the department confirms an action with work number and
// password. exec() returns Accepted when confirmed; the colleague is then available.
class UserCheckDialog : public QDialog {
    Q_OBJECT
public:
    UserCheckDialog(Database &db, qint64 departmentId, const QString &caption, const QString &prompt, QWidget *parent = nullptr);
    qint64 colleagueId() const { return m_id; }
    QString colleagueName() const { return m_name; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }

public slots:
    void onOk();

private:
    Database &m_db;
    qint64 m_department;
    WidgetInteraction m_ui;
    QLineEdit *m_user, *m_password;
    qint64 m_id = 0;
    QString m_name;
};

} // namespace lis
