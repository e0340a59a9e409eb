#pragma once

#include "app/LoginFlow.h"
#include "ui/ui/WidgetInteraction.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lis {

struct AppContext;

// TfrmLogin "系统友好登陆": work number, password, department. The same window serves the switch
// of user ("注销") and the lock screen through LogoutDialog. Every decision is LoginFlow's; the
// window reads its fields, hands them over and shows the answer.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(AppContext &ctx, LoginBackend &backend, LoginFlow::Mode mode = LoginFlow::Mode::Login, QWidget *parent = nullptr);

    // After the dialog closed: the program must end (too many attempts, refused hospital, a fatal
    // start-up condition, or the user chose to leave).
    bool endProgram() const { return m_endProgram; }
    // The fatal condition that ended the login, when there was one (already shown to the user).
    const std::optional<FatalCondition> &fatal() const { return m_fatal; }
    LoginFlow &flow() { return m_flow; }

    // Exposed for the window tests.
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QComboBox *departmentCombo() const { return m_department; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *exitButton() const { return m_exit; }
    // When false, fatal conditions are not shown in a message box (window tests).
    void setShowFatal(bool show) { m_showFatal = show; }

public slots:
    void onOk();
    void onExit();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void passwordLeft();
    // Runs one step of the flow (none while another runs); a database failure refuses it.
    void runStep(const std::function<LoginStep()> &next);
    void apply(const LoginStep &step);
    void focusField(LoginFocus focus);
    bool askToLeave(const QString &text, const QString &caption);

    AppContext &m_ctx;
    WidgetInteraction m_ui;
    LoginFlow m_flow;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_department = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_exit = nullptr;
    bool m_dirty = true; // fields edited since the last check
    bool m_busy = false;
    bool m_shown = false;
    bool m_endProgram = false;
    bool m_showFatal = true;
    std::optional<FatalCondition> m_fatal;
};

} // namespace lis
