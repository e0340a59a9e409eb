/*
 * Lays out the login, switch-user and lock window and hands each user action to LoginFlow, whose
 * LoginStep apply() turns into a message, a department list, acceptance or a fatal end. Leaving
 * the password field, or Enter in it, runs passwordEntered, which loads the departments; OK, or
 * Enter on the department list, runs confirm. runStep allows one step at a time through m_busy and
 * clears m_dirty, so a field must be edited again before leaving it starts another check. Exit,
 * Escape and closing ask before ending the program, except in Switch mode, where they only give up
 * the switch.
 */
#include "app/ui/LoginDialog.h"
#include "app/AppTexts.h"

#include "app/AppContext.h"
#include "ui/ui/DialogParts.h"
#include "data/DbError.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace lis {

LoginDialog::LoginDialog(AppContext &ctx, LoginBackend &backend, LoginFlow::Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_ui(this)
    , m_flow(ctx, m_ui, backend, mode)
{
    setObjectName(mode == LoginFlow::Mode::Login ? QStringLiteral("TfrmLogin") : QStringLiteral("TfrmLogout"));
    setWindowTitle(m_flow.caption());
    setModal(true);
    // Only the start-up login drops the window frame; switch and lock keep a titled window.
    if (mode == LoginFlow::Mode::Login)
        setWindowFlag(Qt::FramelessWindowHint);

    auto *outer = new QVBoxLayout(this);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(10);

    auto *title = new QLabel(app::texts::login::systemTitle(), frame);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    // The title's font is 1.8 times the dialog's, so 9 pt becomes 16.2 pt.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *subtitle = new QLabel(m_flow.caption(), frame);
    subtitle->setObjectName(QStringLiteral("lblCaption"));
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_user = newWorkNumberEdit(frame);
    m_password = newPasswordEdit(frame);
    m_department = new QComboBox(frame);
    m_department->setObjectName(QStringLiteral("cmbDept"));
    m_department->setMinimumContentsLength(16);
    m_department->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *userLabel = new QLabel(app::texts::login::userLabel(), frame);
    userLabel->setBuddy(m_user);
    auto *passLabel = new QLabel(app::texts::login::passwordLabel(), frame);
    passLabel->setBuddy(m_password);
    auto *deptLabel = new QLabel(app::texts::login::departmentLabel(), frame);
    deptLabel->setBuddy(m_department);
    form->addRow(userLabel, m_user);
    form->addRow(passLabel, m_password);
    form->addRow(deptLabel, m_department);
    layout->addLayout(form);

    m_message = new QLabel(frame);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_message->setWordWrap(true);
    // Room for two lines is kept, so a refusal message does not resize the window when it appears.
    m_message->setMinimumHeight(m_message->fontMetrics().height() * 2);
    layout->addWidget(m_message);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(m_flow.okButtonText(), frame);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_exit = new QPushButton(app::texts::login::exitButton(), frame);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    // Enter belongs to the fields (it moves on); the buttons act on click, Space or their accelerator.
    m_ok->setAutoDefault(false);
    m_exit->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);

    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_department);
    setTabOrder(m_department, m_ok);
    setTabOrder(m_ok, m_exit);

    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::onOk);
    connect(m_exit, &QPushButton::clicked, this, &LoginDialog::onExit);
    // Only user edits (textEdited, not setText) mark the fields dirty; an edit of the password
    // also tells the flow.
    connect(m_user, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    connect(m_password, &QLineEdit::textEdited, this, [this] {
        m_dirty = true;
        m_flow.passwordEdited();
    });
    connect(m_user, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(Qt::TabFocusReason); });
    // Enter in the password field checks at once, without waiting for the focus to leave.
    connect(m_password, &QLineEdit::returnPressed, this, [this] { passwordLeft(); });
    m_user->installEventFilter(this);
    m_password->installEventFilter(this);
    m_department->installEventFilter(this);

    const QString fixed = m_flow.fixedWorkNumber();
    if (!fixed.isEmpty()) {
        m_user->setText(fixed);
        // A fixed work number cannot be changed; focusField then sends the work-number focus to
        // the password field.
        m_user->setReadOnly(true);
    }
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The setup runs on the first show only, since the dialog may be shown again.
    if (m_shown)
        return;
    m_shown = true;
    if (m_flow.mode() == LoginFlow::Mode::Lock)
        m_password->setFocus();
    else
        m_user->setFocus();
    const QString notice = m_flow.openingNotice();
    const auto autoFill = m_flow.autoFill();
    // Deferred to the event loop, so the notice and the automatic login start once the window is
    // on screen.
    QTimer::singleShot(0, this, [this, notice, autoFill] {
        if (!notice.isEmpty())
            m_ui.inform(notice);
        if (autoFill) {
            // Automatic login: the fields are filled and Enter is pressed in the password field.
            m_user->setText(autoFill->workNumber);
            m_password->setText(autoFill->password);
            m_dirty = true;
            m_password->setFocus();
            passwordLeft();
            // result() is still 0 only when passwordLeft neither accepted nor rejected the dialog.
            // OK follows only when departments were loaded and no fatal step ended the program.
            if (result() == 0 && m_department->count() > 0 && !m_endProgram)
                onOk();
        }
    });
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus taken by a message box or another window is not "leaving the field".
        const bool left = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
            || reason == Qt::OtherFocusReason || reason == Qt::ShortcutFocusReason;
        // Leaving the work number tells the flow only when it was edited since the last check.
        if (left && watched == m_user && m_dirty)
            m_flow.workNumberLeft();
        // Leaving the password starts a check unless one is running, nothing changed, or the
        // pointer is over Exit, so a click on Exit does not run a login check first. The check is
        // deferred, and m_dirty is tested again then, because a step run in between may have
        // cleared it.
        if (left && watched == m_password && !m_busy && m_dirty && !m_exit->underMouse())
            QTimer::singleShot(0, this, [this] {
                if (m_dirty)
                    passwordLeft();
            });
    } else if (event->type() == QEvent::KeyPress && watched == m_department) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the department list confirms, and the event is consumed so the combo box does
        // not handle it too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onOk();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::passwordLeft()
{
    runStep([this] { return m_flow.passwordEntered(m_user->text(), m_password->text()); });
}

void LoginDialog::onOk()
{
    runStep([this] { return m_flow.confirm(m_user->text(), m_password->text(), m_department->currentIndex()); });
}

void LoginDialog::runStep(const std::function<LoginStep()> &next)
{
    if (m_busy)
        return;
    m_busy = true;
    LoginStep step;
    try {
        step = next();
    } catch (const DbError &e) {
        // A database failure refuses the attempt with the engine's text and starts over at the work number.
        step.kind = LoginStep::Kind::Refused;
        step.label = e.engineText();
        step.focus = LoginFocus::WorkNumber;
    }
    // m_dirty is cleared after every step, refused ones included, so the same input is not checked
    // again at the next focus change.
    m_dirty = false;
    m_busy = false;
    apply(step);
}

void LoginDialog::apply(const LoginStep &step)
{
    switch (step.kind) {
    case LoginStep::Kind::Nothing:
        return;
    case LoginStep::Kind::Refused:
        m_message->setText(step.label);
        // The department list is emptied only when the flow holds none, so a refusal at confirm
        // keeps the choices already loaded.
        if (m_flow.departments().empty())
            m_department->clear();
        focusField(step.focus);
        return;
    case LoginStep::Kind::Checked:
        m_message->clear();
        m_department->clear();
        // A successful check replaces the list with the flow's names and selects the first one.
        m_department->addItems(m_flow.departmentNames());
        if (m_department->count() > 0)
            m_department->setCurrentIndex(0);
        focusField(LoginFocus::Department);
        return;
    case LoginStep::Kind::LoggedIn:
        m_message->clear();
        m_password->clear();
        accept();
        return;
    case LoginStep::Kind::Fatal:
        m_fatal = step.fatal;
        m_endProgram = true;
        // The whole engine text goes to the error output: the box shows its first line only.
        if (step.fatal && !step.fatal->details.isEmpty())
            std::fprintf(stderr, "lis: %s\n%s\n", qPrintable(step.fatal->text.section(u'\n', 0, 0)), qPrintable(step.fatal->details));
        if (m_showFatal && step.fatal)
            m_ui.error(step.fatal->text, step.fatal->caption);
        // A fatal step always rejects with m_endProgram set, and fatal() keeps the condition for
        // the caller.
        done(QDialog::Rejected);
        return;
    }
}

void LoginDialog::focusField(LoginFocus focus)
{
    switch (focus) {
    case LoginFocus::WorkNumber:
        // A read-only work number cannot be edited, so the password field takes the focus instead.
        if (m_user->isReadOnly()) {
            m_password->setFocus();
            m_password->selectAll();
        } else {
            m_user->setFocus();
            m_user->selectAll();
        }
        break;
    case LoginFocus::Password:
        m_password->setFocus();
        m_password->selectAll();
        break;
    case LoginFocus::Department:
        m_department->setFocus();
        break;
    case LoginFocus::None:
        break;
    }
}

bool LoginDialog::askToLeave(const QString &text, const QString &caption)
{
    // m_busy blocks every login step, such as a deferred password check, while the question is
    // open.
    m_busy = true;
    const bool yes = m_ui.ask(text, caption);
    m_busy = false;
    return yes;
}

void LoginDialog::onExit()
{
    if (m_flow.mode() == LoginFlow::Mode::Switch) {
        QDialog::reject(); // the current user carries on
        return;
    }
    if (askToLeave(app::texts::login::exitQuestion(), app::texts::login::exitCaption())) {
        m_endProgram = true;
        QDialog::reject();
        return;
    }
    // After No, the focus goes to the password when the login type is not "0", and otherwise to
    // the work number.
    focusField(m_flow.loginType() != QLatin1String("0") ? LoginFocus::Password : LoginFocus::WorkNumber);
}

void LoginDialog::reject()
{
    // Escape and closing the window.
    if (m_flow.mode() == LoginFlow::Mode::Switch) {
        QDialog::reject();
        return;
    }
    // Unlike Exit, a No here leaves the focus where it was.
    if (askToLeave(app::texts::login::escapeQuestion(), app::texts::login::escapeCaption())) {
        m_endProgram = true;
        QDialog::reject();
    }
}

} // namespace lis
