#pragma once

#include "app/PasswordChange.h"
#include "ui/ui/WidgetInteraction.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace lis {

class Database;
struct Session;
class Parameters;

// TfrmChangePasswd "修改密码": old, new and repeated password; "登录密码" or, when XT_SFQYDEGMM is
// not "N", "第二个密码"; with an IC card login the password is the card's ("IC卡密码").
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(Database &db, const Session &session, const Parameters &params, QWidget *parent = nullptr);

    QLineEdit *oldEdit() const { return m_old; }
    QLineEdit *newEdit() const { return m_new; }
    QLineEdit *repeatEdit() const { return m_repeat; }
    QRadioButton *secondChoice() const { return m_second; }
    PasswordKind kind() const;

public slots:
    void onOk();

private:
    Database &m_db;
    qint64 m_staffId;
    bool m_icCard;
    WidgetInteraction m_ui;
    QLineEdit *m_old, *m_new, *m_repeat;
    QRadioButton *m_login, *m_second;
};

// TFrmConfirmpasswd "密码确认". Page one asks the current password ("密码："); page two, "密码到期，
// 请重新设置密码", sets a new one (old, new, repeated). The renewal page is what the start of the
// program opens when the password has expired; closing it without a change ends the program.
class ConfirmPasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Page { Confirm, Renew };
    ConfirmPasswordDialog(Database &db, qint64 staffId, Page page, QWidget *parent = nullptr);

    bool changed() const { return m_changed; }
    QLineEdit *confirmEdit() const { return m_confirm; }
    QLineEdit *oldEdit() const { return m_old; }
    QLineEdit *newEdit() const { return m_new; }
    QLineEdit *repeatEdit() const { return m_repeat; }

public slots:
    void onOk();

private:
    Database &m_db;
    qint64 m_staffId;
    Page m_page;
    WidgetInteraction m_ui;
    bool m_changed = false;
    QLineEdit *m_confirm = nullptr;
    QLineEdit *m_old = nullptr, *m_new = nullptr, *m_repeat = nullptr;
};

} // namespace lis
