#include "app/ui/AboutDialog.h"

#include "app/AppContext.h"
#include "app/MainWindowActions.h"
#include "data/Migrations.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lis {

AboutDialog::AboutDialog(AppContext &app, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于检验系统"));
    auto *title = new QLabel(main_text::caption(), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("程序版本:"), new QLabel(AppContext::programVersion(), this));
    form->addRow(QStringLiteral("系统代码:"), new QLabel(AppContext::systemCode(), this));
    if (app.isConnected()) {
        QString schema;
        try {
            schema = inspectSchema(app.database()).versionText;
        } catch (const DbError &) {
        }
        form->addRow(QStringLiteral("数据库:"),
            new QLabel(app.database().dialect().name() + QStringLiteral("  ") + app.database().displayTarget(), this));
        form->addRow(QStringLiteral("数据库版本:"), new QLabel(schema, this));
    }
    form->addRow(QStringLiteral("医院:"), new QLabel(app.session.hospitalName, this));
    form->addRow(QStringLiteral("操作员:"),
        new QLabel(app.session.staffName + QStringLiteral(" (") + app.session.workNumber + QStringLiteral(")"), this));
    form->addRow(QStringLiteral("Qt:"), new QLabel(QString::fromLatin1(qVersion()), this));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *v = new QVBoxLayout(this);
    v->addWidget(title);
    v->addLayout(form);
    v->addWidget(buttons);
}

} // namespace lis
