/*
 * Supplies the widget side of the Interaction interface: message boxes, questions, text and choice
 * input, a work number and password prompt, and a progress dialog, all parented to the given
 * widget or else to the active window. CharFilterValidator strips characters that are not allowed
 * instead of rejecting the input. The progress dialog lives across calls to progress and is
 * dropped when the work ends or is cancelled.
 */
#include "ui/ui/WidgetInteraction.h"
#include "ui/UiTexts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace lis {

CharFilterValidator::CharFilterValidator(std::function<bool(QChar)> allowed, QObject *parent)
    : QValidator(parent)
    , m_allowed(std::move(allowed))
{
}

// Each character that is not allowed is removed, and the cursor moves back once for each removed
// character before it; the remaining text is always Acceptable. Example: "ab-c" with the cursor at
// 3 and '-' not allowed becomes "abc" with the cursor at 2.
QValidator::State CharFilterValidator::validate(QString &input, int &pos) const
{
    QString kept;
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        if (m_allowed(input.at(i)))
            kept += input.at(i);
        else if (i < pos)
            --newPos;
    }
    input = kept;
    pos = qBound(0, newPos, static_cast<int>(kept.size()));
    return Acceptable;
}

void CharFilterValidator::fixup(QString &input) const
{
    int pos = 0;
    validate(input, pos);
}

namespace {

bool workNumberChar(QChar c)
{
    // Only ASCII ranges count, so digits and letters from other scripts, such as full-width ones,
    // are dropped.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool passwordChar(QChar c)
{
    return c >= u'!' && c <= u'~' && c != u'"' && c != u'\'' && c != u'\\';
}

} // namespace

void makeWorkNumberField(QLineEdit *edit)
{
    edit->setValidator(new CharFilterValidator(workNumberChar, edit));
}

void makePasswordField(QLineEdit *edit)
{
    edit->setValidator(new CharFilterValidator(passwordChar, edit));
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The asterisk of the system rather than the style's bullet.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

WidgetInteraction::~WidgetInteraction()
{
    // QPointer yields null once the dialog has been deleted, so only a dialog that still exists is
    // deleted here.
    delete m_progress.data();
}

QWidget *WidgetInteraction::parentWidget() const
{
    // With no parent set, or a parent already destroyed (the QPointer turns null), dialogs attach
    // to the active window, which may itself be null.
    if (m_parent)
        return m_parent;
    return QApplication::activeWindow();
}

void WidgetInteraction::warn(const QString &text, const QString &caption)
{
    QMessageBox::warning(parentWidget(), caption.isEmpty() ? systemCaption() : caption, text);
}

void WidgetInteraction::error(const QString &text, const QString &caption)
{
    QMessageBox::critical(parentWidget(), caption.isEmpty() ? systemCaption() : caption, text);
}

void WidgetInteraction::inform(const QString &text, const QString &caption)
{
    QMessageBox::information(parentWidget(), caption.isEmpty() ? systemCaption() : caption, text);
}

bool WidgetInteraction::askYesNo(const QString &text, const QString &caption, bool yesIsDefault)
{
    QMessageBox box(
        QMessageBox::Question, caption.isEmpty() ? questionCaption() : caption, text, QMessageBox::Yes | QMessageBox::No, parentWidget());
    box.button(QMessageBox::Yes)->setText(ui::texts::messageBoxes::yes());
    box.button(QMessageBox::No)->setText(ui::texts::messageBoxes::no());
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    // Escape or closing the box counts as No, whichever button is the default.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool WidgetInteraction::ask(const QString &text, const QString &caption)
{
    return askYesNo(text, caption, true);
}

bool WidgetInteraction::askDefaultNo(const QString &text, const QString &caption)
{
    return askYesNo(text, caption, false);
}

bool WidgetInteraction::askOkCancel(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? questionCaption() : caption, text, QMessageBox::Ok | QMessageBox::Cancel,
        parentWidget());
    box.button(QMessageBox::Ok)->setText(ui::texts::messageBoxes::ok());
    box.button(QMessageBox::Cancel)->setText(ui::texts::messageBoxes::cancel());
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

std::optional<QString> WidgetInteraction::askText(const QString &prompt, const QString &caption, const QString &initial)
{
    bool ok = false;
    const QString text
        = QInputDialog::getText(parentWidget(), caption.isEmpty() ? systemCaption() : caption, prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled dialog gives nullopt, while an accepted empty text comes back as an empty
    // string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> WidgetInteraction::askChoice(const QString &prompt, const QStringList &choices, const QString &caption)
{
    bool ok = false;
    const QString text
        = QInputDialog::getItem(parentWidget(), caption.isEmpty() ? systemCaption() : caption, prompt, choices, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<Interaction::Identity> WidgetInteraction::askIdentity(const QString &caption)
{
    QDialog dialog(parentWidget());
    dialog.setWindowTitle(caption.isEmpty() ? systemCaption() : caption);
    auto *form = new QFormLayout(&dialog);
    auto *user = new QLineEdit(&dialog);
    auto *pass = new QLineEdit(&dialog);
    user->setObjectName(QStringLiteral("edtUser"));
    pass->setObjectName(QStringLiteral("edtPasswd"));
    makeWorkNumberField(user);
    makePasswordField(pass);
    form->addRow(ui::texts::messageBoxes::workNumberLabel(), user);
    form->addRow(ui::texts::messageBoxes::passwordLabel(), pass);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(ui::texts::messageBoxes::identityOk());
    buttons->button(QDialogButtonBox::Cancel)->setText(ui::texts::messageBoxes::identityCancel());
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Enter in the work number moves on to the password.
    QObject::connect(user, &QLineEdit::returnPressed, pass, [pass] { pass->setFocus(); });
    // With no auto-default OK button, Enter in the work number field only moves focus; Enter in
    // the password field accepts through the connection below.
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    QObject::connect(pass, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The work number is trimmed and upper-cased; the password is returned exactly as typed.
    return Identity { user->text().trimmed().toUpper(), pass->text() };
}

bool WidgetInteraction::progress(const QString &step, qint64 done, qint64 total)
{
    if (!m_progress) {
        m_progress = new QProgressDialog(parentWidget());
        m_progress->setWindowTitle(systemCaption());
        m_progress->setCancelButtonText(ui::texts::messageBoxes::cancel());
        // The dialog appears only when the work lasts longer than 300 ms. Auto-close and
        // auto-reset are off because this method drops the dialog itself.
        m_progress->setMinimumDuration(300);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
    }
    // Progress beyond int range is scaled to per mille.
    const bool scale = total > 1000000;
    // Example: a total of 5,000,000 with 2,500,000 done gives a maximum of 1000 and a value of
    // 500. A total of 0 or less gives a maximum of 0, which QProgressDialog shows as a busy
    // indicator.
    m_progress->setMaximum(total <= 0 ? 0 : static_cast<int>(scale ? 1000 : total));
    m_progress->setValue(static_cast<int>(scale ? done * 1000 / total : done));
    m_progress->setLabelText(step);
    // Processing events repaints the dialog and lets a click on Cancel register before wasCanceled
    // is read.
    QApplication::processEvents();
    const bool cancelled = m_progress->wasCanceled();
    // Finished or cancelled work discards the dialog, so the next call starts a fresh one; a total
    // of 0 or less keeps it until it is cancelled.
    if (cancelled || (total > 0 && done >= total)) {
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    return !cancelled;
}

} // namespace lis
