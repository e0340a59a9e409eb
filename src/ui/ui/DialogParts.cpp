/*
 * Builds the pieces the credential dialogs share: the work-number and password edits, their two
 * form rows, an OK/Cancel button box, Enter-chaining between fields, and the choice of Interaction
 * that reports messages. The factories name the widgets and hand them to makeWorkNumberField or
 * makePasswordField. chainOnEnter puts one EnterStep filter on each field, so Enter either moves
 * on or runs the final action.
 */
#include "ui/ui/DialogParts.h"
#include "ui/UiTexts.h"

#include "ui/ui/WidgetInteraction.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace lis {

QLineEdit *newWorkNumberEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("edtUser"));
    makeWorkNumberField(e);
    return e;
}

QLineEdit *newPasswordEdit(QWidget *parent, const QString &objectName)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    makePasswordField(e);
    return e;
}

CredentialFields addCredentialRows(QFormLayout *form, QWidget *parent, const QString &userLabel, const QString &passwordLabel)
{
    // The work-number edit is created before the password edit, so by default it comes first in
    // the tab order.
    const CredentialFields fields { newWorkNumberEdit(parent), newPasswordEdit(parent) };
    form->addRow(userLabel, fields.user);
    form->addRow(passwordLabel, fields.password);
    return fields;
}

QDialogButtonBox *newOkCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(ui::texts::dialogs::ok());
    buttons->button(QDialogButtonBox::Cancel)->setText(ui::texts::dialogs::cancel());
    // Only Cancel is wired here; the caller connects accepted to its own check.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

namespace {

// Takes Enter in a field for the field's own step. A line edit lets Enter travel on to its dialog,
// whose default button would then act as well: Enter in the old password would confirm the whole
// change with the new fields still empty.
class EnterStep : public QObject {
public:
    EnterStep(QObject *parent, std::function<void()> step)
        : QObject(parent)
        , m_step(std::move(step))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only plain Enter or keypad Enter is taken; with Shift, Ctrl or another modifier the key
        // passes on untouched. Returning true consumes it.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        m_step();
        return true;
    }

private:
    std::function<void()> m_step;
};

} // namespace

void chainOnEnter(const QList<QLineEdit *> &fields, const std::function<void()> &ok)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QLineEdit *next = i + 1 < fields.size() ? fields[i + 1] : nullptr;
        // Each filter is parented to its field and freed with it. For fields a, b and c, Enter in
        // a focuses b, Enter in b focuses c, and Enter in c calls ok.
        fields[i]->installEventFilter(new EnterStep(fields[i], [next, ok] {
            if (next)
                next->setFocus();
            else
                ok();
        }));
    }
}

Interaction *givenOrOwnInteraction(QWidget *window, Interaction *given, std::unique_ptr<Interaction> &own)
{
    if (given)
        return given;
    own = std::make_unique<WidgetInteraction>(window);
    return own.get();
}

} // namespace lis
