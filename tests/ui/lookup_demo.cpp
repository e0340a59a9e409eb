// Shows a look-up edit over the staff table of a database, with the hint window open, so that the
// rendering of Chinese text and the layout can be looked at: ui_lookup_demo [DB] [typed text] [seconds].
// Without DB a temporary SQLite database with the demo hospital is made.
#include "data/Database.h"
#include "data/DemoData.h"
#include "data/Migrations.h"
#include "ui/LookupCatalog.h"
#include "ui/ui/LookupEdit.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString target = argc > 1 && argv[1][0] ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("demo.db"));
    const QString typed = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("z");
    const int seconds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
    std::unique_ptr<lis::Database> db;
    try {
        db = lis::Database::open(target);
        lis::migrate(*db);
        if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00")).toInt() == 0)
            lis::demo::seed(*db, { QStringLiteral("demo-only") });
    } catch (const lis::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.engineText()));
        return 1;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("辅助输入 - 演示"));
    auto *form = new QFormLayout(&window);
    auto *staff = new lis::LookupEdit(&window);
    staff->setLookup(*db, lis::lookups::staff());
    auto *chosen = new QLabel(QStringLiteral("（未选择）"), &window);
    form->addRow(QStringLiteral("检验者(&J):"), staff);
    form->addRow(QStringLiteral("选中的行:"), chosen);
    QObject::connect(staff, &lis::LookupEdit::rowChosen, chosen, [chosen](const QVariantMap &row) {
        QStringList parts;
        for (auto it = row.begin(); it != row.end(); ++it)
            parts << it.key() + u'=' + it.value().toString();
        chosen->setText(parts.join(QStringLiteral("  ")));
    });
    window.resize(420, 120);
    window.move(40, 40);
    window.show();
    staff->setFocus();
    QTimer::singleShot(300, staff, [staff, typed] {
        staff->setText(typed);
        staff->showPopup();
    });
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
