#include "DbTest.h"

#include "data/StatementCache.h"

using namespace lis;
using lis::test::DbTest;

namespace {

class StatementCacheTest : public DbTest { };

TEST(NumberedParameters, NumbersOnlyTheMarksOutsideLiteralsNamesAndComments)
{
    const std::vector<std::pair<const char *, const char *>> cases = {
        { "SELECT * FROM T WHERE A = ? AND B = ?", "SELECT * FROM T WHERE A = $1 AND B = $2" },
        { "SELECT '?', \"?\" FROM T WHERE A = ?", "SELECT '?', \"?\" FROM T WHERE A = $1" },
        { "SELECT 'it''s ?' || ? FROM T", "SELECT 'it''s ?' || $1 FROM T" },
        { "SELECT E'\\'?' , ? FROM T", "SELECT E'\\'?' , $1 FROM T" },
        { "SELECT ? -- why ?\nFROM T WHERE A = ?", "SELECT $1 -- why ?\nFROM T WHERE A = $2" },
        { "SELECT /* ? */ ? FROM T", "SELECT /* ? */ $1 FROM T" },
        { "SELECT 'unterminated ?", "SELECT 'unterminated ?" },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(numberedParameters(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// A statement with values takes the kept path, one without them the driver's: both must read every
// kind of value alike (type and value), or a caller would see a row change with the path it took.
TEST_F(StatementCacheTest, RowsReadAlikeWithAndWithoutValues)
{
    const QString columns
        = QStringLiteral("CAST(7 AS INTEGER) AS I1, CAST(-9007199254740993 AS BIGINT) AS I2, CAST(9007199254740993 AS BIGINT) AS I3, "
                         "CAST(12.50 AS NUMERIC(10,2)) AS N1, CAST(0.1 AS REAL) AS R1, CAST('张三 ''x''' AS VARCHAR(20)) AS T1, "
                         "CAST(NULL AS VARCHAR(10)) AS T2, CAST(NULL AS INTEGER) AS I4, '' AS T3");
    const auto plain = db().firstRow(QStringLiteral("SELECT ") + columns);
    const auto bound = db().firstRow(QStringLiteral("SELECT ") + columns + QStringLiteral(" WHERE 1 = ?"), { 1 });
    ASSERT_TRUE(plain && bound);
    ASSERT_EQ(plain->count(), bound->count());
    for (int i = 0; i < plain->count(); ++i) {
        SCOPED_TRACE(plain->columnName(i).toStdString());
        EXPECT_EQ(plain->columnName(i), bound->columnName(i));
        EXPECT_EQ(plain->value(i).typeId(), bound->value(i).typeId());
        EXPECT_EQ(plain->value(i).isNull(), bound->value(i).isNull());
        EXPECT_EQ(plain->value(i).toString(), bound->value(i).toString());
        EXPECT_EQ(plain->columnType(i), bound->columnType(i));
    }
    // Columns are found by name in any case, and by the first of two of one name.
    EXPECT_EQ(bound->text(QStringLiteral("t1")), QStringLiteral("张三 'x'"));
    EXPECT_EQ(bound->text(QStringLiteral("T1")), QStringLiteral("张三 'x'"));
    const auto twice = db().firstRow(QStringLiteral("SELECT 1 AS A1, 2 AS A1 WHERE 1 = ?"), { 1 });
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->integer(QStringLiteral("A1")), 1);
    // Values of every kind go in and come back unchanged.
    db().exec(
        QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES (?, ?)"), { QStringLiteral("Q1"), QStringLiteral("a'b\\c?$1") });
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BBMC00 FROM BM_BBZD00 WHERE BBID00 = ?"), { QStringLiteral("Q1") }),
        QStringLiteral("a'b\\c?$1"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00 WHERE BBID00 = ? OR BBMC00 = ?"), { QStringLiteral("Q1"), QVariant() })
            .toInt(),
        1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ? + 1 AS X FROM BM_BBZD00 WHERE BBID00 = ?"), { 41, QStringLiteral("Q1") }).toInt(), 42);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT SUBSTR(BBMC00, ?, 2) FROM BM_BBZD00 WHERE BBID00 = ?"), { 3, QStringLiteral("Q1") }).toString(),
        QStringLiteral("b\\"));
}

// A text run again is kept; after the schema changes, a kept "SELECT *" shows the new column
// instead of the shape it was compiled with.
TEST_F(StatementCacheTest, KeptStatementsFollowTheSchema)
{
    db().exec(QStringLiteral("CREATE TABLE T_KEPT (ID0000 INTEGER PRIMARY KEY, NAME00 VARCHAR(20))"));
    db().exec(QStringLiteral("INSERT INTO T_KEPT (ID0000, NAME00) VALUES (?, ?)"), { 1, QStringLiteral("one") });
    const QString select = QStringLiteral("SELECT * FROM T_KEPT WHERE ID0000 = ?");
    for (int run = 0; run < 3; ++run) {
        const auto row = db().firstRow(select, { 1 });
        ASSERT_TRUE(row);
        EXPECT_EQ(row->count(), 2);
        EXPECT_EQ(row->text(QStringLiteral("NAME00")), QStringLiteral("one"));
    }
    EXPECT_GE(db().keptStatements(), 1);
    db().exec(QStringLiteral("ALTER TABLE T_KEPT ADD COLUMN CODE00 VARCHAR(4)"));
    db().exec(QStringLiteral("UPDATE T_KEPT SET CODE00 = ? WHERE ID0000 = ?"), { QStringLiteral("C1"), 1 });
    const auto row = db().firstRow(select, { 1 });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->count(), 3);
    EXPECT_EQ(row->text(QStringLiteral("CODE00")), QStringLiteral("C1"));

    // Another workstation changes the table under a kept statement: outside a transaction the
    // statement is compiled afresh, not refused.
    for (int run = 0; run < 2; ++run)
        db().firstRow(select, { 1 });
    auto other = openSecond();
    other->exec(QStringLiteral("ALTER TABLE T_KEPT ADD COLUMN MORE00 VARCHAR(4)"));
    const auto after = db().firstRow(select, { 1 });
    ASSERT_TRUE(after);
    EXPECT_EQ(after->count(), 4);

    // The same number of columns under other names: the kept statement reads the new names, not
    // the ones it was first described with.
    db().exec(QStringLiteral("CREATE VIEW V_KEPT AS SELECT ID0000, NAME00 AS LABEL0 FROM T_KEPT"));
    const QString viewed = QStringLiteral("SELECT * FROM V_KEPT WHERE ID0000 = ?");
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(db().firstRow(viewed, { 1 })->text(QStringLiteral("LABEL0")), QStringLiteral("one"));
    other->exec(QStringLiteral("DROP VIEW V_KEPT"));
    other->exec(QStringLiteral("CREATE VIEW V_KEPT AS SELECT ID0000, CODE00 AS TITLE0 FROM T_KEPT"));
    const auto renamed = db().firstRow(viewed, { 1 });
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->count(), 2);
    EXPECT_FALSE(renamed->has(QStringLiteral("LABEL0")));
    EXPECT_EQ(renamed->text(QStringLiteral("TITLE0")), QStringLiteral("C1"));
}

// A row handler may run the same statement again, and a failed run leaves the kept statement usable.
TEST_F(StatementCacheTest, NestedRunsAndFailuresKeepTheStatementsUsable)
{
    for (int i = 1; i <= 3; ++i)
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES (?, ?)"),
            { QStringLiteral("N%1").arg(i), QStringLiteral("n%1").arg(i) });
    const QString byName = QStringLiteral("SELECT BBID00, BBMC00 FROM BM_BBZD00 WHERE BBMC00 >= ? ORDER BY BBID00");
    QStringList seen;
    db().forEach(byName, { QStringLiteral("n") }, [&](const Row &outer) {
        const auto inner = db().rows(byName, { outer.text(QStringLiteral("BBMC00")) });
        seen << QStringLiteral("%1:%2").arg(outer.text(QStringLiteral("BBID00"))).arg(inner.size());
    });
    EXPECT_EQ(seen, (QStringList { QStringLiteral("N1:3"), QStringLiteral("N2:2"), QStringLiteral("N3:1") }));

    const QString insert = QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES (?, ?)");
    for (int run = 0; run < 3; ++run) {
        try {
            Transaction tx(db());
            db().exec(insert, { QStringLiteral("N1"), QStringLiteral("again") });
            FAIL() << "duplicate key accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::UniqueViolation);
        }
    }
    db().exec(insert, { QStringLiteral("N4"), QStringLiteral("n4") });
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00 WHERE BBMC00 >= ?"), { QStringLiteral("n") }).toInt(), 4);
}

} // namespace
