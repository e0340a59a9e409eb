#include "DbTest.h"
#include "data/SqlFunctions.h"
#include "data/procs/Age.h"
#include "data/procs/PinyinWubi.h"

#include <gtest/gtest.h>

using namespace lis;

namespace {

class SqlFunctionsTest : public test::DbTest {
protected:
    // True when SQL can call the function on this engine (SQLite: registered on every connection;
    // PostgreSQL: created by a schema step).
    bool callable(const char *name)
    {
        if (!db().isPostgres())
            return true;
        return db().scalar(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = ?"), { QString::fromLatin1(name).toLower() }).isValid();
    }
};

// The short-code functions give, inside SQL, the answers the program's own code gives.
TEST_F(SqlFunctionsTest, ShortCodesSameInSqlAsInTheProgram)
{
    if (!callable("SF_YJ_GETPYSM") || !callable("SF_YJ_GETWBSM"))
        GTEST_SKIP() << "short-code functions not created on this engine yet";
    const QStringList names = { QStringLiteral("血常规"), QStringLiteral("γ-GT谷氨酰转移酶2"), QStringLiteral("O'Brien; DROP TABLE x") };
    for (const QString &name : names) {
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_YJ_GETPYSM(?)"), { name }), procs::SF_YJ_GETPYSM(name)) << name.toStdString();
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_YJ_GETWBSM(?)"), { name }), procs::SF_YJ_GETWBSM(name)) << name.toStdString();
    }
    // NULL in, NULL out.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_YJ_GETPYSM(NULL)")).isNull());
}

// The age functions give, inside SQL, the answers of the one age rule (procs/Age.h), on odd input
// as much as on good dates: both engines, the same texts, NULL where the program has nothing.
TEST_F(SqlFunctionsTest, AgeFunctionsSameInSqlAsInTheProgram)
{
    const QStringList births = { QStringLiteral("20000229"), QStringLiteral("20120229"), QStringLiteral("20240131"),
        QStringLiteral("20231231"), QStringLiteral("20240301"), QStringLiteral("2024-02-29"), QStringLiteral(" 20240101 "),
        QStringLiteral("\u300020240101"), QStringLiteral("2024.01.31"), QStringLiteral("20240101 08:00"), QStringLiteral("20230229"),
        QStringLiteral("20241301"), QStringLiteral("2024013"), QStringLiteral("abcdefgh"), QStringLiteral("18000101"),
        QStringLiteral("19000101"), QStringLiteral("00000101"), QString() };
    const QStringList days = { QStringLiteral("20240228"), QStringLiteral("20240229"), QStringLiteral("20240301"),
        QStringLiteral("20250228"), QStringLiteral("20250301"), QStringLiteral("20260228"), QStringLiteral("20260301"),
        QStringLiteral("20240131"), QStringLiteral("20231231"), QStringLiteral("2024-03-01"), QStringLiteral("bad") };
    for (const QString &birth : births) {
        for (const QString &day : days) {
            const QVariant b = birth.isNull() ? QVariant() : QVariant(birth);
            const auto row
                = db().firstRow(QStringLiteral("SELECT SF_JY_CSRQTONL(?, ?) AS T, SF_JY_NL0000(?, ?) AS V, SF_JY_NLDW00(?, ?) AS U"),
                    { b, day, b, day, b, day });
            ASSERT_TRUE(row);
            const auto age = procs::ageAt(procs::parseDateText(birth), procs::parseDateText(day));
            const std::string at = "birth \"" + birth.toStdString() + "\" on " + day.toStdString();
            EXPECT_EQ(row->text(QStringLiteral("T")), age ? age->text() : QString()) << at;
            EXPECT_EQ(row->isNull(QStringLiteral("T")), !age) << at;
            EXPECT_EQ(row->isNull(QStringLiteral("V")), !age) << at;
            if (age) {
                EXPECT_EQ(row->integer(QStringLiteral("V")), age->value) << at;
                EXPECT_EQ(row->text(QStringLiteral("U")), age->viewUnitCode()) << at;
            }
        }
        // On the server's day.
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_JY_CSRQTONL(?)"), { birth.isNull() ? QVariant() : QVariant(birth) }, QString()),
            procs::SF_JY_CSRQTONL(db(), birth))
            << birth.toStdString();
    }

    const QStringList ages = { QStringLiteral("35岁"), QStringLiteral("35"), QStringLiteral("35y"), QStringLiteral("8个月"),
        QStringLiteral("8月"), QStringLiteral("12天"), QStringLiteral("12日"), QStringLiteral("1岁3月"), QStringLiteral("2月10天"),
        QStringLiteral("1岁 3月"), QStringLiteral("\u30003天"), QStringLiteral("124岁"), QStringLiteral("125岁"), QStringLiteral("201岁"),
        QStringLiteral("999"), QStringLiteral("岁"), QStringLiteral("-3岁"), QStringLiteral("35岁x"), QStringLiteral("abc"), QString() };
    for (const QString &age : ages)
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_JY_NLTOCSRQ(?)"), { age.isNull() ? QVariant() : QVariant(age) }, QString()),
            procs::SF_JY_NLTOCSRQ(db(), age))
            << age.toStdString();
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_JY_NLTOCSRQ(NULL)")).isNull());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_JY_CSRQTONL('18000101')")).isNull());
}

} // namespace
