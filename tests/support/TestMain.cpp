#include "data/Database.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Window tests need a QApplication; the offscreen platform is set by ctest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Child mode: another process that opens a database, reads and closes it (tests of what other
    // workstations or tools on the same SQLite file see).
    if (const QString target = qEnvironmentVariable("LIS_TEST_CHILD_READ"); !target.isEmpty()) {
        QCoreApplication child(argc, argv);
        try {
            auto db = lis::Database::open(target);
            return db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt() > 0 ? 0 : 3;
        } catch (const lis::DbError &) {
            return 4;
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
