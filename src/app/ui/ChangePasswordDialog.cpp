/*
 * Builds two password dialogs: one changes the login, IC-card or second password, and the other
 * confirms or renews the login password. Both pass their fields to verifyPassword or
 * changePassword and report through a WidgetInteraction the dialog owns. The shared helpers lay
 * out the old, new and repeat rows and empty them after a refusal. A dialog accepts only when the
 * check succeeds, so Accepted from exec() means the password was verified or changed.
 */
#include "app/ui/ChangePasswordDialog.h"

#include "core/UserCheck.h"
#include "ui/ui/DialogParts.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <tuple>

namespace lis {

namespace {

// The old, new and repeated password rows; Enter moves on from field to field and in the last one
// calls `ok`.
std::tuple<QLineEdit *, QLineEdit *, QLineEdit *> addChangeRows(QFormLayout *form, QWidget *parent, const std::function<void()> &ok)
{
    auto *oldEdit = newPasswordEdit(parent, QStringLiteral("edtOld"));
    auto *newEdit = newPasswordEdit(parent, QStringLiteral("edtNew"));
    auto *repeatEdit = newPasswordEdit(parent, QStringLiteral("edtRepeat"));
    form->addRow(app::texts::password::oldLabel(), oldEdit);
    form->addRow(app::texts::password::newLabel(), newEdit);
    form->addRow(app::texts::password::repeatLabel(), repeatEdit);
    // Enter moves from the old field to the new one, then to the repeat field; Enter in the repeat
    // field runs the same onOk as the button.
    chainOnEnter({ oldEdit, newEdit, repeatEdit }, ok);
    return { oldEdit, newEdit, repeatEdit };
}

// After a refused change the three fields start over empty, at the old password.
void restartChange(QLineEdit *oldEdit, QLineEdit *newEdit, QLineEdit *repeatEdit)
{
    oldEdit->clear();
    newEdit->clear();
    repeatEdit->clear();
    oldEdit->setFocus();
}

} // namespace

ChangePasswordDialog::ChangePasswordDialog(Database &db, const Session &session, const Parameters &params, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_staffId(session.staffId)
    , m_icCard(session.loginType == login_type::icCard())
    , m_ui(this)
{
    setObjectName(QStringLiteral("TfrmChangePasswd"));
    setWindowTitle(app::texts::password::changeCaption());
    auto *layout = new QVBoxLayout(this);

    auto *choice = new QGroupBox(this);
    auto *choiceLayout = new QHBoxLayout(choice);
    // With an IC card login the first choice names the card's password, and kind() reports IcCard
    // instead of Login.
    m_login = new QRadioButton(m_icCard ? app::texts::password::icCardPassword() : app::texts::password::loginPassword(), choice);
    m_login->setObjectName(QStringLiteral("RBtnDLMM"));
    m_second = new QRadioButton(app::texts::password::secondPassword(), choice);
    m_second->setObjectName(QStringLiteral("RBtnPWD2"));
    m_login->setChecked(true);
    // The second choice shows only when the parameter is not "N" (a missing one counts as "N") and
    // the login is not by IC card. While hidden it is never checked, so kind() stays on the first
    // choice.
    m_second->setVisible(params.getCS(QStringLiteral("XT_SFQYDEGMM"), QStringLiteral("N")) != QLatin1String("N") && !m_icCard);
    choiceLayout->addWidget(m_login);
    choiceLayout->addWidget(m_second);
    choiceLayout->addStretch();
    layout->addWidget(choice);

    auto *form = new QFormLayout;
    // std::tie assigns the three member pointers from the returned tuple.
    std::tie(m_old, m_new, m_repeat) = addChangeRows(form, this, [this] { onOk(); });
    layout->addLayout(form);
    auto *buttons = newOkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangePasswordDialog::onOk);
    layout->addWidget(buttons);
    m_old->setFocus();
}

PasswordKind ChangePasswordDialog::kind() const
{
    // The second password wins whenever its button is checked; otherwise the login type fixed at
    // construction decides.
    if (m_second->isChecked())
        return PasswordKind::Second;
    return m_icCard ? PasswordKind::IcCard : PasswordKind::Login;
}

void ChangePasswordDialog::onOk()
{
    // changePassword reports its own refusals through m_ui. True closes the dialog as accepted;
    // false keeps it open for another try.
    if (changePassword(m_db, m_ui, m_staffId, kind(), m_old->text(), m_new->text(), m_repeat->text())) {
        accept();
        return;
    }
    restartChange(m_old, m_new, m_repeat);
}

ConfirmPasswordDialog::ConfirmPasswordDialog(Database &db, qint64 staffId, Page page, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_staffId(staffId)
    , m_page(page)
    , m_ui(this)
{
    setObjectName(QStringLiteral("TFrmConfirmpasswd"));
    setWindowTitle(app::texts::password::confirmCaption());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The confirm page has one password field; the renew page has a bold heading and the three
    // change rows. Only the pointers of the page that is built get set, the others stay null, and
    // onOk picks its fields by m_page.
    if (page == Page::Confirm) {
        m_confirm = newPasswordEdit(this);
        form->addRow(app::texts::password::passwordLabel(), m_confirm);
        layout->addLayout(form);
        chainOnEnter({ m_confirm }, [this] { onOk(); });
    } else {
        auto *title = new QLabel(app::texts::password::expiredTitle(), this);
        title->setObjectName(QStringLiteral("lblExpired"));
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        layout->addWidget(title);
        std::tie(m_old, m_new, m_repeat) = addChangeRows(form, this, [this] { onOk(); });
        layout->addLayout(form);
    }
    auto *buttons = newOkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfirmPasswordDialog::onOk);
    layout->addWidget(buttons);
}

void ConfirmPasswordDialog::onOk()
{
    if (m_page == Page::Confirm) {
        // A wrong current password is warned about and the field cleared, and the dialog stays
        // open.
        if (verifyPassword(m_db, m_staffId, PasswordKind::Login, m_confirm->text())) {
            accept();
        } else {
            m_ui.warn(app::texts::password::wrongPassword());
            m_confirm->clear();
            m_confirm->setFocus();
        }
        return;
    }
    // Renewal always changes the login password. m_changed tells the caller afterwards that the
    // accept came from a real change.
    if (changePassword(m_db, m_ui, m_staffId, PasswordKind::Login, m_old->text(), m_new->text(), m_repeat->text())) {
        m_changed = true;
        accept();
        return;
    }
    restartChange(m_old, m_new, m_repeat);
}

} // namespace lis
