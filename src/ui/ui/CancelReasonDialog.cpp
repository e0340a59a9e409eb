/*
 * Asks for a work number and a cancel reason, checks both against the database, and keeps the
 * checked staff id, work number and reason for the caller once OK passes. The constructor lays out
 * the two fields and wires OK to onOk. A failed check leaves the dialog open with a warning and
 * puts focus back on the field at fault.
 */
#include "ui/ui/CancelReasonDialog.h"
#include "core/CoreTexts.h"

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

CancelReasonDialog::CancelReasonDialog(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_ui(this)
{
    setObjectName(QStringLiteral("TFrmJY_Password"));
    setWindowTitle(core::texts::colleague::reasonCaption());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_user = newWorkNumberEdit(this);
    m_user->setPlaceholderText(core::texts::colleague::enterWorkNumber());
    m_reasons = new QComboBox(this);
    m_reasons->setObjectName(QStringLiteral("cmbReason"));
    m_reasons->setEditable(true);
    m_reasons->addItems(cancelReasons(db));
    // No reason starts selected, so an untouched combo gives an empty text rather than the first
    // listed reason.
    m_reasons->setCurrentIndex(-1);
    form->addRow(core::texts::colleague::enterWorkNumber() + core::texts::colleague::labelColon(), m_user);
    form->addRow(core::texts::colleague::reasonLabel(), m_reasons);
    layout->addLayout(form);
    auto *buttons = newOkCancelButtons(this);
    // With auto-default off, OK does not become the dialog's default button just by taking focus.
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CancelReasonDialog::onOk);
    connect(m_user, &QLineEdit::returnPressed, m_reasons, [this] { m_reasons->setFocus(); });
}

void CancelReasonDialog::onOk()
{
    const CancelReasonCheck c = checkCancelReason(m_db, m_user->text(), m_reasons->currentText());
    if (c.result) {
        m_id = c.result->staffId;
        m_workNumber = c.result->workNumber;
        m_reason = c.result->reason;
        accept();
        return;
    }
    m_ui.warn(c.message, core::texts::colleague::hintCaption());
    // The message itself tells which field failed: a missing reason sends focus to the combo, and
    // any other message goes to the work number, selected so it can be retyped.
    if (c.message == core::texts::colleague::reasonMissing())
        m_reasons->setFocus();
    else {
        m_user->setFocus();
        m_user->selectAll();
    }
}

} // namespace lis
