/*
 * Builds a modal "about" dialog from the application context: program version, system code,
 * hospital and operator, plus the Qt runtime version. Database and schema rows appear only while
 * connected. The dialog itself owns every widget.
 */
#include "app/ui/AboutDialog.h"
#include "app/AppTexts.h"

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
    setWindowTitle(app::texts::about::caption());
    auto *title = new QLabel(app::texts::mainWindow::caption(), this);
    QFont f = title->font();
    // The title is six points larger than the default label font, and bold.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    auto *form = new QFormLayout;
    form->addRow(app::texts::about::programVersion(), new QLabel(AppContext::programVersion(), this));
    form->addRow(app::texts::about::systemCode(), new QLabel(AppContext::systemCode(), this));
    if (app.isConnected()) {
        QString schema;
        try {
            // A schema that cannot be read leaves the version row empty, but the dialog still
            // opens.
            schema = inspectSchema(app.database()).versionText;
        } catch (const DbError &) {
        }
        form->addRow(app::texts::about::database(),
            new QLabel(app.database().dialect().name() + QStringLiteral("  ") + app.database().displayTarget(), this));
        form->addRow(app::texts::about::schemaVersion(), new QLabel(schema, this));
    }
    form->addRow(app::texts::about::hospital(), new QLabel(app.session.hospitalName, this));
    // The operator shows as the name followed by the work number in parentheses.
    form->addRow(app::texts::about::operatorLabel(),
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
