/*
 * Shows a modal check in which a colleague of the given department enters a work number and
 * password. Both Enter in the fields and the Ok button lead to onOk, which asks checkColleague. On
 * success it keeps the colleague's staff id and name for the caller and accepts. On failure it
 * shows the check's message and resets the fields for another try, so the dialog stays open until
 * a colleague passes or the user cancels.
 */
#include "app/ui/UserCheckDialog.h"
#include "app/AppTexts.h"

#include "core/StaffCheck.h"
#include "ui/ui/DialogParts.h"
#include "data/Database.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lis {

UserCheckDialog::UserCheckDialog(Database &db, qint64 departmentId, const QString &caption, const QString &prompt, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_department(departmentId)
    , m_ui(this)
{
    setObjectName(QStringLiteral("TfrmJY_UserCheck"));
    // An empty caption falls back to the shared colleague caption.
    setWindowTitle(caption.isEmpty() ? app::texts::colleague::caption() : caption);
    auto *layout = new QVBoxLayout(this);
    if (!prompt.isEmpty()) {
        auto *label = new QLabel(prompt, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *form = new QFormLayout;
    const CredentialFields fields
        = addCredentialRows(form, this, app::texts::colleague::workNumberLabel(), app::texts::colleague::passwordLabel());
    m_user = fields.user;
    m_password = fields.password;
    layout->addLayout(form);
    auto *buttons = newOkCancelButtons(this);
    // Ok is not auto-default, so Enter in a field is handled by the chainOnEnter wiring below
    // rather than also pressing Ok.
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &UserCheckDialog::onOk);
    chainOnEnter({ m_user, m_password }, [this] { onOk(); });
}

void UserCheckDialog::onOk()
{
    const ColleagueCheck c = checkColleague(m_db, m_user->text(), m_password->text(), m_department);
    if (c.colleague) {
        m_id = c.colleague->staffId;
        m_name = c.colleague->name;
        accept();
        return;
    }
    m_ui.warn(c.message);
    // The password is cleared and the work number selected, so the next attempt retypes both.
    m_password->clear();
    m_user->setFocus();
    m_user->selectAll();
}

} // namespace lis
