#include "DbTest.h"
#include "data/SqlFunctions.h"
#include "data/procs/Age.h"
#include "data/procs/PinyinWubi.h"

#include <gtest/gtest.h>

using namespace lis;

namespace {

class SqlFunctionsTest : public test::DbTest { };

// The functions SQL calls give, inside SQL, the answers the program's own code gives.
TEST_F(SqlFunctionsTest, SameAnswersInSqlAsInTheProgram)
{
    if (db().isPostgres() && !db().scalar(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'sf_jy_csrqtonl'")).isValid())
        GTEST_SKIP() << "server functions not created on this engine yet";
    db().pinServerNow(QDateTime(QDate(2026, 2, 28), QTime(10, 0)));
    const QStringList names = { QStringLiteral("血常规"), QStringLiteral("γ-GT谷氨酰转移酶2"), QStringLiteral("O'Brien; DROP TABLE x") };
    for (const QString &name : names) {
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_YJ_GETPYSM(?)"), { name }), procs::SF_YJ_GETPYSM(name)) << name.toStdString();
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_YJ_GETWBSM(?)"), { name }), procs::SF_YJ_GETWBSM(name)) << name.toStdString();
    }
    const QStringList births = { QStringLiteral("20120229"), QStringLiteral("20260201"), QStringLiteral("20251231") };
    for (const QString &birth : births)
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_JY_CSRQTONL(?)"), { birth }), procs::SF_JY_CSRQTONL(db(), birth))
            << birth.toStdString();
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_JY_NLTOCSRQ(?)"), { QStringLiteral("3天") }), QStringLiteral("20260225"));
    // NULL in, NULL out.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_YJ_GETPYSM(NULL)")).isNull());
}

} // namespace
