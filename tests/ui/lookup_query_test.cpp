/*
 * Tests LookupQuery and its statement building against real tables. Staff and specimen rows are
 * seeded and then searched by different columns and match directions. The tests check literal
 * matching of typed wildcards and quotes, the row limit and filters, and the refusal of bad
 * identifiers before any statement runs. Further checks cover lookup by exact scanned code, the
 * shipped catalogue configurations and the system parameter for a bold first column. The pure
 * helpers lookupPattern and isDigitsOnly are tested last.
 */
#include "DbTest.h"

#include "ui/LookupCatalog.h"
#include "ui/LookupQuery.h"

namespace lis::test {
namespace {

// Keeps the row order, so the comparisons also check how results are sorted.
QStringList column(const std::vector<LookupRow> &rows, const QString &name)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.text(name);
    return out;
}

// Staff searched by the numeric staff id as code, as the staff pick lists of the result forms do.
LookupConfig staffById()
{
    // The code column is the numeric YGBH00 here, where lookups::staff() finds rows by the work
    // number XKH000 (see the exact-code test). No filter is set, so inactive staff appear.
    LookupConfig c;
    c.table = QStringLiteral("BM_YGBM00");
    c.fields = { { QStringLiteral("YGBH00"), QStringLiteral("编号"), 60, true },
        { QStringLiteral("ZWXM00"), QStringLiteral("姓名"), 90, true } };
    c.codeColumn = QStringLiteral("YGBH00");
    c.nameColumn = QStringLiteral("ZWXM00");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    return c;
}

// Nine staff; the ids 12 and 120 and the names starting with "12" feed the digits test, and 404 is
// the only inactive one (CZBZ00 '0').
class LookupQueryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        struct Staff {
            qint64 id;
            const char *work;
            QString name;
            const char *py, *wb, *active;
        };
        const Staff staff[] = {
            { 12, "A12", QStringLiteral("王五"), "WW", "GG", "1" },
            { 120, "A120", QStringLiteral("李四"), "LS", "SL", "1" },
            { 300, "N300", QStringLiteral("12床护士"), "CHS", "YRS", "1" },
            { 301, "N301", QStringLiteral("123组"), "Z", "XE", "1" },
            { 400, "ZS01", QStringLiteral("张三"), "ZS", "XD", "1" },
            { 401, "X401", QStringLiteral("赵顺"), "ZXS", "FKD", "1" },
            { 402, "X402", QStringLiteral("安子书"), "AZS", "PBN", "1" },
            { 403, "X403", QStringLiteral("孙张"), "SZ", "BX", "1" },
            { 404, "X404", QStringLiteral("张思"), "ZS", "XL", "0" },
        };
        for (const auto &s : staff)
            db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, PYSM00, WBSM00, CZBZ00) VALUES (?, ?, ?, ?, ?, ?)"),
                { s.id, QString::fromLatin1(s.work), s.name, QString::fromLatin1(s.py), QString::fromLatin1(s.wb),
                    QString::fromLatin1(s.active) });
    }
};

TEST_F(LookupQueryTest, DigitsInANameSearchAlsoMatchCodesOrderedByCodeThenName)
{
    LookupConfig c = staffById();
    c.searchColumn = LookupColumn::Name;
    LookupQuery q(db(), c);
    // "12" is all digits, so codes 12 and 120 match by the code column, while 300 and 301 match
    // because their names start with 12.
    const auto rows = q.search(QStringLiteral("12"));
    EXPECT_EQ(column(rows, QStringLiteral("YGBH00")), (QStringList { "12", "120", "300", "301" }));

    // Other text typed into a name search does not reach the code column.
    QStringList names = column(q.search(QStringLiteral("张")), QStringLiteral("YGBH00"));
    // Sorted because this check is about which rows match, not their order.
    names.sort();
    EXPECT_EQ(names, (QStringList { "400", "404" }));
}

TEST_F(LookupQueryTest, SearchColumnsAndDirections)
{
    struct Case {
        LookupColumn column;
        MatchDirection direction;
        QString typed;
        QStringList ids;
    };
    // Expected ids follow the searched column's values, e.g. pinyin AZS, ZS, ZS, ZXS and wubi XD,
    // XE, XL. SZ fails the in-order "zs" because its s comes before z.
    const Case cases[] = {
        // pinyin typed in lower case finds the upper-case codes
        { LookupColumn::Pinyin, MatchDirection::Prefix, QStringLiteral("zs"), { "400", "404" } },
        { LookupColumn::Pinyin, MatchDirection::Contains, QStringLiteral("zs"), { "402", "400", "404" } },
        // z followed anywhere later by s
        { LookupColumn::Pinyin, MatchDirection::InOrder, QStringLiteral("zs"), { "402", "400", "404", "401" } },
        { LookupColumn::Wubi, MatchDirection::Prefix, QStringLiteral("x"), { "400", "301", "404" } },
        { LookupColumn::Code, MatchDirection::Prefix, QStringLiteral("30"), { "300", "301" } },
        { LookupColumn::Name, MatchDirection::Contains, QStringLiteral("护"), { "300" } },
        { LookupColumn::Name, MatchDirection::InOrder, QStringLiteral("张思"), { "404" } },
        // all: code, pinyin and wubi together ("s" starts the pinyin SZ and the wubi SL)
        { LookupColumn::All, MatchDirection::Prefix, QStringLiteral("s"), { "120", "403" } },
        { LookupColumn::All, MatchDirection::Prefix, QStringLiteral("40"), { "400", "401", "402", "403", "404" } },
    };
    LookupQuery q(db(), staffById());
    for (const auto &c : cases) {
        q.setSearchColumn(c.column);
        q.setDirection(c.direction);
        EXPECT_EQ(column(q.search(c.typed), QStringLiteral("YGBH00")), c.ids)
            << lookupColumnCaption(c.column).toStdString() << " " << matchDirectionCaption(c.direction).toStdString() << " "
            << c.typed.toStdString();
    }
}

// The pairs differ only by a LIKE wildcard, a quote or a backslash, so any unescaped character
// would bring in the twin row.
TEST_F(LookupQueryTest, TypedTextMatchesLiterally)
{
    const QList<QPair<QString, QString>> specimens = {
        { QStringLiteral("S1"), QStringLiteral("50%浓度") },
        { QStringLiteral("S2"), QStringLiteral("50x浓度") },
        { QStringLiteral("S3"), QStringLiteral("a_b血") },
        { QStringLiteral("S4"), QStringLiteral("axb血") },
        { QStringLiteral("S5"), QStringLiteral("O'Neil液") },
        { QStringLiteral("S6"), QStringLiteral("C:\\路径") },
        { QStringLiteral("S7"), QStringLiteral("C:路径") },
        { QStringLiteral("S8"), QStringLiteral("x\" OR 1=1 --") },
    };
    for (const auto &s : specimens)
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00, YXBZ00) VALUES (?, ?, 'Y')"), { s.first, s.second });

    LookupConfig c = lookups::specimens();
    c.searchColumn = LookupColumn::Name;
    c.direction = MatchDirection::Contains;
    LookupQuery q(db(), c);
    const QList<QPair<QString, QStringList>> cases = {
        { QStringLiteral("50%"), { "S1" } },
        { QStringLiteral("%"), { "S1" } },
        { QStringLiteral("a_b"), { "S3" } },
        { QStringLiteral("_"), { "S3" } },
        { QStringLiteral("'"), { "S5" } },
        { QStringLiteral("o'neil"), { "S5" } },
        { QStringLiteral("\\"), { "S6" } },
        { QStringLiteral("C:\\"), { "S6" } },
        { QStringLiteral("\" OR 1=1 --"), { "S8" } },
        { QStringLiteral("%'; DROP TABLE BM_BBZD00; --"), {} },
    };
    for (const auto &[typed, ids] : cases)
        EXPECT_EQ(column(q.search(typed), QStringLiteral("BBID00")), ids) << typed.toStdString();
    // The in-order pattern escapes every character it places between wildcards.
    q.setDirection(MatchDirection::InOrder);
    // The pattern %5%\%%度% needs a literal percent sign, so 50x浓度 (S2) fails.
    EXPECT_EQ(column(q.search(QStringLiteral("5%度")), QStringLiteral("BBID00")), (QStringList { "S1" }));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")).toInt(), 8);

    // The typed text never becomes part of the statement.
    const LookupStatement st = buildLookupStatement(c, db().dialect(), QStringLiteral("x' OR '1'='1"));
    EXPECT_FALSE(st.sql.contains(QStringLiteral("OR '1'")));
    EXPECT_TRUE(st.params.contains(QStringLiteral("%x' or '1'='1%")));
}

TEST_F(LookupQueryTest, RowLimitAndFilter)
{
    // 35 rows share the pinyin PL, more than the default limit.
    for (int i = 0; i < 35; ++i)
        db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, PYSM00, CZBZ00) VALUES (?, ?, ?, 'PL', '1')"),
            { 1000 + i, QStringLiteral("P%1").arg(i), QStringLiteral("批量%1").arg(i) });
    LookupConfig c = staffById();
    LookupQuery q(db(), c);
    const auto rows = q.search(QStringLiteral("pl"));
    // The default limit is 30, so the last row is id 1029, i.e. 1000 + 29.
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows.back().text(QStringLiteral("YGBH00")), QStringLiteral("1029"));
    q.setRowLimit(5);
    EXPECT_EQ(q.search(QStringLiteral("pl")).size(), 5u);
    // A limit of zero is ignored and the earlier limit of 5 still applies.
    q.setRowLimit(0); // refused: the limit stays
    EXPECT_EQ(q.search(QStringLiteral("pl")).size(), 5u);

    // The filter applies to every search; a filter of several values is a list.
    q.setFilter({ { QStringLiteral("CZBZ00"), { QStringLiteral("1") } } });
    q.setDirection(MatchDirection::Prefix);
    EXPECT_EQ(column(q.search(QStringLiteral("zs")), QStringLiteral("YGBH00")), (QStringList { "400" }));
    q.setFilter({ { QStringLiteral("CZBZ00"), { QStringLiteral("0"), QStringLiteral("9") } } });
    EXPECT_EQ(column(q.search(QStringLiteral("zs")), QStringLiteral("YGBH00")), (QStringList { "404" }));
    q.setFilter({ { QStringLiteral("YGBH00"), { qint64(12), qint64(400) } } });
    EXPECT_EQ(column(q.search(QString()), QStringLiteral("YGBH00")), (QStringList { "12", "400" }));
}

TEST_F(LookupQueryTest, BadIdentifiersAreRefusedBeforeAnyStatement)
{
    // Injected text, aliases, comments, an unbalanced parenthesis, an empty filter list, no fields
    // or no code column all must be refused. So must plain names that the table schema lacks.
    const QList<std::function<void(LookupConfig &)>> breakages = {
        [](LookupConfig &c) { c.table = QStringLiteral("BM_YGBM00; DROP TABLE BM_YGBM00"); },
        [](LookupConfig &c) { c.table = QStringLiteral("BM_YGBM00 a"); },
        [](LookupConfig &c) { c.fields[1].column = QStringLiteral("ZWXM00 --"); },
        [](LookupConfig &c) { c.pinyinColumn = QStringLiteral("PYSM00)"); },
        [](LookupConfig &c) {
            c.filter = { { QStringLiteral("1=1 OR CZBZ00"), { QStringLiteral("1") } } };
        },
        [](LookupConfig &c) {
            c.filter = { { QStringLiteral("CZBZ00"), {} } };
        },
        [](LookupConfig &c) { c.fields.clear(); },
        [](LookupConfig &c) { c.codeColumn.clear(); },
        // plain identifiers that the table does not have
        [](LookupConfig &c) { c.wubiColumn = QStringLiteral("NOSUCH"); },
        [](LookupConfig &c) { c.table = QStringLiteral("NO_SUCH_TABLE"); },
    };
    for (qsizetype i = 0; i < breakages.size(); ++i) {
        LookupConfig c = staffById();
        breakages[i](c);
        LookupQuery q(db(), c);
        EXPECT_THROW(q.search(QStringLiteral("z")), LookupConfigError) << "case " << i;
    }
    // Still 9 rows, so none of the broken configurations ran a statement against the table.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00")).toInt(), 9);
}

TEST_F(LookupQueryTest, ExactCodeIsWhatAScannerPicks)
{
    LookupQuery q(db(), lookups::staff());
    // Leading and trailing spaces and lower case still find ZS01.
    const auto hit = q.exactCode(QStringLiteral(" zs01 "));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->text(QStringLiteral("ZWXM00")), QStringLiteral("张三"));
    EXPECT_EQ(hit->editText, QStringLiteral("张三"));
    EXPECT_EQ(hit->toMap().value(QStringLiteral("YGBH00")).toLongLong(), 400);
    EXPECT_FALSE(q.exactCode(QStringLiteral("ZS0"))); // a prefix is not a code
    // X404 is an exact code, but its owner is inactive and the staff() filter drops him.
    EXPECT_FALSE(q.exactCode(QStringLiteral("X404"))); // inactive staff are filtered out
    EXPECT_FALSE(q.exactCode(QString()));
}

TEST_F(LookupQueryTest, CatalogueConfigurationsFitTheSchema)
{
    // One active and one inactive instrument, so that the instrument catalogue's filter can be
    // seen.
    db().exec(QStringLiteral(
        "INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, PYSM00, YXBZ00) VALUES ('AU', '生化分析仪AU5800', '生化', 'SH', 'Y')"));
    db().exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, PYSM00, YXBZ00) VALUES ('XN', '血球仪', '血球', 'XQ', 'N')"));
    // Each named catalogue must produce a statement the schema accepts.
    for (const char *key : { "staff", "departments", "instruments", "reportItems", "specimens" }) {
        auto c = lookups::byKey(QString::fromLatin1(key));
        ASSERT_TRUE(c) << key;
        LookupQuery q(db(), *c);
        EXPECT_NO_THROW(q.search(QStringLiteral("a"))) << key;
    }
    EXPECT_FALSE(lookups::byKey(QStringLiteral("nothing")));

    LookupQuery instruments(db(), lookups::instruments());
    const auto rows = instruments.search(QString());
    ASSERT_EQ(rows.size(), 1u);
    // Only the active AU instrument is listed, and its edit text joins the code and short name
    // with "|".
    EXPECT_EQ(rows[0].editText, QStringLiteral("AU|生化"));

    db().exec(
        QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, PYSM00, SYBZ00) VALUES (1, 'AU', '谷丙转氨酶', 'GBZAM', 'Y')"));
    db().exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, PYSM00, SYBZ00) VALUES (2, 'XN', '白细胞', 'BXB', 'Y')"));
    // A report-item catalogue built for instrument XN lists only that instrument's items.
    LookupQuery items(db(), lookups::reportItems(QStringLiteral("XN")));
    EXPECT_EQ(column(items.search(QString()), QStringLiteral("ZWMC00")), (QStringList { QStringLiteral("白细胞") }));
}

TEST_F(LookupQueryTest, BoldFirstColumnFollowsTheSystemParameter)
{
    // The parameter XT_SRFSLXSCT is absent at first, which counts as false.
    EXPECT_FALSE(LookupQuery::boldFirstColumn(db()));
    db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('XT_SRFSLXSCT', 'Yes', '999')"));
    EXPECT_TRUE(LookupQuery::boldFirstColumn(db()));
    db().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'y' WHERE NAME00 = 'XT_SRFSLXSCT'"));
    // 'Yes' turns bold on but a lone 'y' does not.
    EXPECT_FALSE(LookupQuery::boldFirstColumn(db()));
}

TEST(LookupPattern, ShapesAndEscapes)
{
    // The pattern is trimmed and lowercased. Prefix appends %, Contains wraps the text in %, and
    // InOrder puts % around each character.
    EXPECT_EQ(lookupPattern(QStringLiteral(" ZS "), MatchDirection::Prefix), QStringLiteral("zs%"));
    EXPECT_EQ(lookupPattern(QStringLiteral("zs"), MatchDirection::Contains), QStringLiteral("%zs%"));
    EXPECT_EQ(lookupPattern(QStringLiteral("z张s"), MatchDirection::InOrder), QStringLiteral("%z%张%s%"));
    EXPECT_EQ(lookupPattern(QStringLiteral("a%_\\"), MatchDirection::InOrder), QStringLiteral("%a%\\%%\\_%\\\\%"));
    EXPECT_TRUE(isDigitsOnly(QStringLiteral("0123")));
    EXPECT_FALSE(isDigitsOnly(QStringLiteral("12a")));
    // Only ASCII digits count, and an empty string is not digits.
    EXPECT_FALSE(isDigitsOnly(QStringLiteral("１２"))); // full-width digits are text
    EXPECT_FALSE(isDigitsOnly(QString()));
}

} // namespace
} // namespace lis::test
