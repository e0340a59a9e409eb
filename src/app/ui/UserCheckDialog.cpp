#include "app/ui/UserCheckDialog.h"

#include "app/UserCheckColleague.h"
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
    setWindowTitle(caption.isEmpty() ? colleague_text::caption() : caption);
    auto *layout = new QVBoxLayout(this);
    if (!prompt.isEmpty()) {
        auto *label = new QLabel(prompt, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *form = new QFormLayout;
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("edtUser"));
    makeWorkNumberField(m_user);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPasswd"));
    makePasswordField(m_password);
    form->addRow(colleague_text::workNumberLabel(), m_user);
    form->addRow(colleague_text::passwordLabel(), m_password);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定(&Y)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &UserCheckDialog::onOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_user, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &UserCheckDialog::onOk);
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
    m_password->clear();
    m_user->setFocus();
    m_user->selectAll();
}

} // namespace lis
