/*
 * Fills a main window with selectable labels showing the logged-in operator, department, hospital,
 * database target and schema version from the AppContext, and puts the operator's name and server
 * in the status bar.
 */
#include "app/ui/InterimMainWindow.h"

#include "app/AppContext.h"
#include "data/Database.h"

#include <QFormLayout>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>

namespace lis {

InterimMainWindow::InterimMainWindow(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(caption());
    auto *central = new QWidget(this);
    auto *form = new QFormLayout(central);
    const Session &s = ctx.session;
    QString schema;
    // The schema version is read only with a live connection. A database error leaves it empty
    // instead of stopping the window from opening.
    if (ctx.isConnected()) {
        try {
            schema = ctx.database().scalarText(QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 WHERE SYZT00 = '1' LIMIT 1"), {}, QString());
        } catch (const DbError &) {
        }
    }
    auto add = [&](const QString &label, const QString &value, const char *name) {
        auto *v = new QLabel(value, central);
        v->setObjectName(QString::fromLatin1(name));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, v);
    };
    add(QStringLiteral("操作员："), s.workNumber + QStringLiteral("  ") + s.staffName, "lblUser");
    add(QStringLiteral("科室："), s.departmentName, "lblDept");
    add(QStringLiteral("医院："), s.hospitalName, "lblHospital");
    add(QStringLiteral("数据库："), ctx.isConnected() ? ctx.database().displayTarget() : QString(), "lblDatabase");
    add(QStringLiteral("数据库版本："), schema, "lblSchema");
    setCentralWidget(central);
    // The status text is the name, two spaces, then instance@host.
    statusBar()->showMessage(QStringLiteral("%1  %2@%3").arg(s.staffName, s.serverInstance, s.serverHost));
    resize(800, 500);
}

} // namespace lis
