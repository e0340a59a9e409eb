#include "app/ui/ChangePasswordDialog.h"

#include "app/Parameters.h"
#include "app/Session.h"
#include "app/UserCheck.h"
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

namespace lis {

namespace {

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    makePasswordField(e);
    return e;
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定(&Y)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Enter moves from field to field; in the last one it presses OK.
void chain(const QList<QLineEdit *> &fields, const std::function<void()> &ok)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QLineEdit *next = i + 1 < fields.size() ? fields[i + 1] : nullptr;
        QObject::connect(fields[i], &QLineEdit::returnPressed, fields[i], [next, ok] {
            if (next)
                next->setFocus();
            else
                ok();
        });
    }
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
    setWindowTitle(password_text::changeCaption());
    auto *layout = new QVBoxLayout(this);

    auto *choice = new QGroupBox(this);
    auto *choiceLayout = new QHBoxLayout(choice);
    m_login = new QRadioButton(m_icCard ? password_text::icCardPassword() : password_text::loginPassword(), choice);
    m_login->setObjectName(QStringLiteral("RBtnDLMM"));
    m_second = new QRadioButton(password_text::secondPassword(), choice);
    m_second->setObjectName(QStringLiteral("RBtnPWD2"));
    m_login->setChecked(true);
    m_second->setVisible(params.getCS(QStringLiteral("XT_SFQYDEGMM"), QStringLiteral("N")) != QLatin1String("N") && !m_icCard);
    choiceLayout->addWidget(m_login);
    choiceLayout->addWidget(m_second);
    choiceLayout->addStretch();
    layout->addWidget(choice);

    auto *form = new QFormLayout;
    m_old = passwordEdit(this, "edtOld");
    m_new = passwordEdit(this, "edtNew");
    m_repeat = passwordEdit(this, "edtRepeat");
    form->addRow(password_text::oldLabel(), m_old);
    form->addRow(password_text::newLabel(), m_new);
    form->addRow(password_text::repeatLabel(), m_repeat);
    layout->addLayout(form);
    auto *buttons = okCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangePasswordDialog::onOk);
    layout->addWidget(buttons);
    chain({ m_old, m_new, m_repeat }, [this] { onOk(); });
    m_old->setFocus();
}

PasswordKind ChangePasswordDialog::kind() const
{
    if (m_second->isChecked())
        return PasswordKind::Second;
    return m_icCard ? PasswordKind::IcCard : PasswordKind::Login;
}

void ChangePasswordDialog::onOk()
{
    if (changePassword(m_db, m_ui, m_staffId, kind(), m_old->text(), m_new->text(), m_repeat->text())) {
        accept();
        return;
    }
    m_old->clear();
    m_new->clear();
    m_repeat->clear();
    m_old->setFocus();
}

ConfirmPasswordDialog::ConfirmPasswordDialog(Database &db, qint64 staffId, Page page, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_staffId(staffId)
    , m_page(page)
    , m_ui(this)
{
    setObjectName(QStringLiteral("TFrmConfirmpasswd"));
    setWindowTitle(password_text::confirmCaption());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    if (page == Page::Confirm) {
        m_confirm = passwordEdit(this, "edtPasswd");
        form->addRow(password_text::passwordLabel(), m_confirm);
        layout->addLayout(form);
        chain({ m_confirm }, [this] { onOk(); });
    } else {
        auto *title = new QLabel(password_text::expiredTitle(), this);
        title->setObjectName(QStringLiteral("lblExpired"));
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        layout->addWidget(title);
        m_old = passwordEdit(this, "edtOld");
        m_new = passwordEdit(this, "edtNew");
        m_repeat = passwordEdit(this, "edtRepeat");
        form->addRow(password_text::oldLabel(), m_old);
        form->addRow(password_text::newLabel(), m_new);
        form->addRow(password_text::repeatLabel(), m_repeat);
        layout->addLayout(form);
        chain({ m_old, m_new, m_repeat }, [this] { onOk(); });
    }
    auto *buttons = okCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfirmPasswordDialog::onOk);
    layout->addWidget(buttons);
}

void ConfirmPasswordDialog::onOk()
{
    if (m_page == Page::Confirm) {
        if (verifyPassword(m_db, m_staffId, PasswordKind::Login, m_confirm->text())) {
            accept();
        } else {
            m_ui.warn(password_text::wrongPassword());
            m_confirm->clear();
            m_confirm->setFocus();
        }
        return;
    }
    if (changePassword(m_db, m_ui, m_staffId, PasswordKind::Login, m_old->text(), m_new->text(), m_repeat->text())) {
        m_changed = true;
        accept();
        return;
    }
    m_old->clear();
    m_new->clear();
    m_repeat->clear();
    m_old->setFocus();
}

} // namespace lis
