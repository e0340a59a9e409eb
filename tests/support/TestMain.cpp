#include "data/Database.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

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
    // The PostgreSQL run of a test binary needs the test cluster: say so once and stop, rather than
    // let every fixture fail on a database it never opened.
    if (qEnvironmentVariable("LIS_TEST_ENGINE") == u"postgres" && qEnvironmentVariableIsEmpty("LIS_TEST_PG_URL")) {
        fprintf(stderr, "LIS_TEST_PG_URL is not set: the PostgreSQL tests need the test cluster (scripts/test.sh starts one)\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
