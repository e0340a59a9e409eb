/*
 * Small builders shared by the login and password dialogs: named line edits set up as work-number
 * or password fields, OK/Cancel boxes with fixed captions, Enter chaining between fields, and a
 * choice between a given Interaction and one the caller owns.
 */
#include "app/ui/DialogParts.h"

#include "ui/ui/WidgetInteraction.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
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
    const CredentialFields fields { newWorkNumberEdit(parent), newPasswordEdit(parent) };
    form->addRow(userLabel, fields.user);
    form->addRow(passwordLabel, fields.password);
    return fields;
}

QDialogButtonBox *newOkCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // Fixed captions with Alt+Y and Alt+C replace the translated texts. Cancel is wired to reject
    // here, while the caller connects accepted itself.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定(&Y)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void chainOnEnter(const QList<QLineEdit *> &fields, const std::function<void()> &ok)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Each field's Enter moves the focus to the next field; the last one, whose next is null,
        // calls ok. An empty list connects nothing.
        QLineEdit *next = i + 1 < fields.size() ? fields[i + 1] : nullptr;
        QObject::connect(fields[i], &QLineEdit::returnPressed, fields[i], [next, ok] {
            if (next)
                next->setFocus();
            else
                ok();
        });
    }
}

Interaction *givenOrOwnInteraction(QWidget *window, Interaction *given, std::unique_ptr<Interaction> &own)
{
    if (given)
        return given;
    // Without a given interaction, a WidgetInteraction on window is made and kept in own, which
    // must outlive every use of the returned pointer.
    own = std::make_unique<WidgetInteraction>(window);
    return own.get();
}

} // namespace lis
