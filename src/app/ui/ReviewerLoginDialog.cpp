/*
 * Asks a reviewer for a user name and password and passes them, with the database and session, to
 * reviewerLogin. Success accepts the dialog; failure shows the returned message and keeps the
 * dialog open for another attempt.
 */
#include "app/ui/ReviewerLoginDialog.h"

#include "app/LoginReviewer.h"
#include "ui/ui/DialogParts.h"
#include "core/Session.h"
#include "data/Database.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lis {

ReviewerLoginDialog::ReviewerLoginDialog(Database &db, Session &session, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_session(session)
    , m_ui(this)
{
    setObjectName(QStringLiteral("TfrmSHRDL"));
    setWindowTitle(app::texts::reviewer::caption());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const CredentialFields fields = addCredentialRows(form, this, app::texts::reviewer::userLabel(), app::texts::reviewer::passwordLabel());
    m_user = fields.user;
    m_password = fields.password;
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(app::texts::reviewer::okButton(), this);
    m_ok->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));
    m_exit = new QPushButton(app::texts::reviewer::exitButton(), this);
    // With auto-default off, Enter in the edits does not also click a push button; Enter is
    // handled only through chainOnEnter.
    m_ok->setAutoDefault(false);
    m_exit->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ReviewerLoginDialog::onOk);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    chainOnEnter({ m_user, m_password }, [this] { onOk(); });
}

void ReviewerLoginDialog::onOk()
{
    const ReviewerLoginResult r = reviewerLogin(m_db, m_ui, m_session, m_user->text(), m_password->text());
    if (r.ok) {
        accept();
        return;
    }
    // After a failure the password is cleared. Focus goes to the user field when it is blank,
    // otherwise to the password field.
    m_ui.warn(r.message);
    m_password->clear();
    (m_user->text().trimmed().isEmpty() ? m_user : m_password)->setFocus();
}

} // namespace lis
