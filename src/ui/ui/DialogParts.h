#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace lis {

class Interaction;

// A work-number field "edtUser": digits and Latin letters only.
QLineEdit *newWorkNumberEdit(QWidget *parent);
// A password field: the password characters only, shown as "*".
QLineEdit *newPasswordEdit(QWidget *parent, const QString &objectName = QStringLiteral("edtPasswd"));

// The work number and password rows of the dialogs that ask who someone is.
struct CredentialFields {
    QLineEdit *user;
    QLineEdit *password;
};
CredentialFields addCredentialRows(QFormLayout *form, QWidget *parent, const QString &userLabel, const QString &passwordLabel);

// "确定(&Y)" and "取消(&C)"; Cancel rejects the dialog, what OK does is the caller's.
QDialogButtonBox *newOkCancelButtons(QDialog *dialog);

// Enter moves from field to field; in the last one it calls `ok`. The fields take Enter for
// themselves: it never reaches the dialog's default button as well.
void chainOnEnter(const QList<QLineEdit *> &fields, const std::function<void()> &ok);

// The Interaction a window reports through: the one it was given, else one of its own kept in `own`.
Interaction *givenOrOwnInteraction(QWidget *window, Interaction *given, std::unique_ptr<Interaction> &own);

} // namespace lis
