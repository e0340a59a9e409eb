#include "DbTest.h"
#include "data/procs/ReferenceFill.h"

using namespace lis;
using namespace lis::procs;

namespace {

QDate d(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
}

ReferenceRow ref(qint64 id, const char *sex, std::optional<double> lo, std::optional<double> hi, AgeUnit unit, const char *specimen,
    const char *low, const char *high)
{
    ReferenceRow r;
    r.id = id;
    r.sex = QString::fromLatin1(sex);
    r.ageLow = lo;
    r.ageHigh = hi;
    r.ageUnit = unit;
    r.specimen = QString::fromLatin1(specimen);
    r.low = QString::fromLatin1(low);
    r.high = QString::fromLatin1(high);
    r.range = r.low + u'-' + r.high;
    return r;
}

// One item's reference rows: a general row, adults by sex, children, newborns, and urine.
const std::vector<ReferenceRow> &rows()
{
    static const std::vector<ReferenceRow> r = {
        ref(1, "W", std::nullopt, std::nullopt, AgeUnit::Years, "", "3.5", "5.5"),
        ref(2, "M", 14, 200, AgeUnit::Years, "", "4.0", "5.5"),
        ref(3, "F", 14, 200, AgeUnit::Years, "", "3.5", "5.0"),
        ref(4, "W", 0, 14, AgeUnit::Years, "", "4.0", "6.0"),
        ref(5, "", 0, 28, AgeUnit::Days, "", "6.0", "9.0"),
        ref(6, "W", std::nullopt, std::nullopt, AgeUnit::Years, "02", "0", "0.5"),
    };
    return r;
}

TEST(ReferenceChoiceTest, MostSpecificMatchingRowBySexAgeAndSpecimen)
{
    struct Case {
        const char *what;
        bool bySex, byAge, bySpecimen;
        const char *sex;
        const char *birth;
        const char *specimen;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        { "no switches: the neutral row", false, false, false, "M", "19800101", "01", 1 },
        { "by sex, man", true, false, false, "M", "19800101", "01", 2 },
        { "by sex, woman as 女", true, false, false, "女", "19800101", "01", 3 },
        { "by sex, unknown sex takes an either-sex row", true, false, false, "", "19800101", "01", 1 },
        { "sex and age, adult man", true, true, false, "M", "19800101", "01", 2 },
        { "sex and age, 14 today: upper band", true, true, false, "F", "20100615", "01", 3 },
        { "sex and age, 13 years: child band", true, true, false, "F", "20100616", "01", 4 },
        { "age, 20 days: the narrower newborn band", false, true, false, "M", "20240526", "01", 5 },
        { "age, 29 days: child band", false, true, false, "M", "20240517", "01", 4 },
        { "age unknown: only unbanded rows", true, true, false, "M", "", "01", 1 },
        { "specimen urine", false, false, true, "M", "19800101", "02", 6 },
        { "specimen serum falls back to the any-specimen row", false, false, true, "M", "19800101", "01", 1 },
        { "all three, woman, urine", true, true, true, "F", "19800101", "02", 6 },
    };
    for (const Case &c : cases) {
        ReferenceSwitches s;
        s.bySex = c.bySex;
        s.byAge = c.byAge;
        s.bySpecimen = c.bySpecimen;
        ReferencePatient p { QString::fromUtf8(c.sex), d(c.birth), d("20240615"), QString::fromLatin1(c.specimen) };
        const auto chosen = chooseReference(rows(), s, p);
        EXPECT_EQ(chosen ? std::optional<qint64>(chosen->id) : std::nullopt, c.expected) << c.what;
    }
    // Only sex-specific rows and a patient of unknown sex: nothing matches.
    ReferenceSwitches bySex;
    bySex.bySex = true;
    const std::vector<ReferenceRow> sexOnly = { rows()[1], rows()[2] };
    EXPECT_FALSE(chooseReference(sexOnly, bySex, { QStringLiteral("W"), d("19800101"), d("20240615"), {} }));
    EXPECT_FALSE(chooseReference({}, bySex, { QStringLiteral("M"), d("19800101"), d("20240615"), {} }));
}

TEST(ReferenceChoiceTest, FlagsAndCriticalFlagFollowTheLimits)
{
    struct Case {
        const char *result;
        const char *low;
        const char *high;
        const char *flag;
        bool critical; // critical limits 2.5 / 6.5
    };
    const Case cases[] = {
        { "4.0", "3.5", "5.5", "", false },
        { "5.5", "3.5", "5.5", "", false },
        { "3.5", "3.5", "5.5", "", false },
        { "5.6", "3.5", "5.5", "↑", false },
        { "3.4", "3.5", "5.5", "↓", false },
        { ">10", "", "10", "↑", true },
        { "<5", "5", "", "↓", false },
        { "<=3.5", "3.5", "5.5", "↓", false },
        { ">=5.5", "3.5", "5.5", "↑", false },
        { "6.5", "3.5", "5.5", "↑", false },
        { "6.51", "3.5", "5.5", "↑", true },
        { "2.4", "3.5", "5.5", "↓", true },
        { " 7 ", "3.5", "5.5", "↑", true },
        { "阴性", "3.5", "5.5", "", false },
        { "", "3.5", "5.5", "", false },
        { "4", "阴性", "5.5", "", false },
        { "9", "阴性", "", "", true },
        { "1e1", "3.5", "5.5", "↑", true },
    };
    for (const Case &c : cases) {
        const QString r = QString::fromUtf8(c.result);
        EXPECT_EQ(abnormalFlag(r, QString::fromUtf8(c.low), QString::fromUtf8(c.high)), QString::fromUtf8(c.flag)) << c.result;
        EXPECT_EQ(beyondCriticalLimit(r, QStringLiteral("2.5"), QStringLiteral("6.5")), c.critical) << c.result;
    }
}

TEST(ReferenceChoiceTest, FillFromValuesAndParallelItems)
{
    ReferenceRow row = ref(7, "W", std::nullopt, std::nullopt, AgeUnit::Years, "", "3.5", "5.5");
    row.range = QStringLiteral("3.5--5.5");
    row.criticalLow = QStringLiteral("2.5");
    row.criticalHigh = QStringLiteral("6.5");
    const ReferencePatient p { QStringLiteral("M"), d("19800101"), d("20240615"), {} };

    ReferenceFill expected;
    expected.CKXX00 = QStringLiteral("3.5");
    expected.CKSX00 = QStringLiteral("5.5");
    expected.CKFW00 = QStringLiteral("3.5--5.5");
    expected.JGZCBZ = QStringLiteral("↑");
    expected.JJZSX0 = QStringLiteral("6.5");
    expected.JJZXX0 = QStringLiteral("2.5");
    expected.SFCJJZ = QStringLiteral("Y");
    expected.chosenRow = 7;
    EXPECT_EQ(computeReferenceFill(QStringLiteral("8"), {}, p, { row }), expected);

    // A parallel item shows no limits, range or flag; the critical limits still apply.
    ReferenceSwitches parallel;
    parallel.parallel = true;
    const ReferenceFill f = computeReferenceFill(QStringLiteral("8"), parallel, p, { row });
    EXPECT_TRUE(f.CKXX00.isEmpty() && f.CKSX00.isEmpty() && f.CKFW00.isEmpty() && f.JGZCBZ.isEmpty());
    EXPECT_EQ(f.SFCJJZ, QStringLiteral("Y"));

    // Nothing to choose: everything empty, not critical.
    EXPECT_EQ(computeReferenceFill(QStringLiteral("8"), {}, p, {}), ReferenceFill {});
}

// ---------------------------------------------------------------- on the database

class ReferenceFillDbTest : public test::DbTest {
protected:
    void item(qint64 id, const char *bySex, const char *byAge, const char *bySpecimen, const char *parallel = "N")
    {
        db().exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, CKZXB0, CKZNL0, CKZBB0, CKZBL0) VALUES (?, 'XS', "
                                 "?, 'N', ?, ?, ?, ?)"),
            { id, QStringLiteral("项目%1").arg(id), QString::fromLatin1(bySex), QString::fromLatin1(byAge), QString::fromLatin1(bySpecimen),
                QString::fromLatin1(parallel) });
    }
    void reference(qint64 id, qint64 item, const char *sex, QVariant lo, QVariant hi, const char *unit, const char *specimen,
        const char *low, const char *high, const char *critLow = "", const char *critHigh = "")
    {
        db().exec(
            QStringLiteral(
                "INSERT INTO JY_XMCKZ0 (ID0000, BGXMID, XBDM00, NLXX00, NLSX00, NLDW00, BBID00, CKXX00, CKSX00, CKFW00, JJZXX0, JJZSX0) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { id, item, QString::fromLatin1(sex), lo, hi, QString::fromLatin1(unit), QString::fromLatin1(specimen),
                QString::fromLatin1(low), QString::fromLatin1(high),
                QStringLiteral("%1-%2").arg(QString::fromLatin1(low), QString::fromLatin1(high)), QString::fromLatin1(critLow),
                QString::fromLatin1(critHigh) });
    }
    void request(qint64 id, const char *sex, const char *birth, const char *specimen)
    {
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, BRXM00, XB0000, CSRQ00, BBID00, PYRQ00, YBH000, JGZT00) VALUES (?, "
                                 "'张三', ?, ?, ?, '20240615', 'XS0001', '5')"),
            { id, QString::fromLatin1(sex), QString::fromLatin1(birth), QString::fromLatin1(specimen) });
    }
    void result(const char *table, qint64 request, qint64 item, const char *value)
    {
        const bool final = QString::fromLatin1(table) == u"JY_JYJG00";
        db().exec(QStringLiteral("INSERT INTO %1 (%2JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00, SFDY00) VALUES (%3?, '20240615', "
                                 "'XS0001', ?, 'XS', ?, 'Y')")
                      .arg(QString::fromLatin1(table), final ? QStringLiteral("JGID00, ") : QString(),
                          final ? QStringLiteral("%1, ").arg(item) : QString()),
            { request, item, QString::fromUtf8(value) });
    }
    Row row(const char *table, qint64 item)
    {
        return *db().firstRow(QStringLiteral("SELECT * FROM %1 WHERE PYRQ00 = '20240615' AND YBH000 = 'XS0001' AND BGXMID = ?")
                                  .arg(QString::fromLatin1(table)),
            { item });
    }
};

TEST_F(ReferenceFillDbTest, SampleRowsGetTheReferenceOfTheirRequest)
{
    // The patient turns 14 after the test date: the age on the test date counts, not today's.
    request(1, "F", "20100616", "01");
    item(10, "Y", "Y", "N");
    reference(100, 10, "F", 14, 200, "Y", "", "3.5", "5.0");
    reference(101, 10, "W", 0, 14, "Y", "", "4.0", "6.0", "2.0", "8.0");
    item(11, "N", "N", "Y");
    reference(110, 11, "W", QVariant(), QVariant(), "Y", "01", "10", "20");
    reference(111, 11, "W", QVariant(), QVariant(), "Y", "02", "0", "1");
    item(12, "N", "N", "N", "Y"); // parallel values
    reference(120, 12, "W", QVariant(), QVariant(), "Y", "", "1", "2", "", "50");
    item(13, "Y", "N", "N"); // no row for this sex
    reference(130, 13, "M", QVariant(), QVariant(), "Y", "", "1", "2");

    result("JY_JYJG00_TEMP", 1, 10, "8.5");
    result("JY_JYJG00_TEMP", 1, 11, "<10");
    result("JY_JYJG00_TEMP", 1, 12, "60");
    result("JY_JYJG00_TEMP", 1, 13, "3");
    result("JY_JYJG00_TEMP", 0, 14, "1"); // an instrument result not bound to a request
    db().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET CKFW00 = 'kept' WHERE BGXMID = 14"));

    Transaction tx(db());
    EXPECT_EQ(fillSampleReferences(db(), QStringLiteral("20240615"), QStringLiteral("XS0001")), 4);
    tx.commit();

    Row r = row("JY_JYJG00_TEMP", 10);
    EXPECT_EQ(r.text(QStringLiteral("CKXX00")), QStringLiteral("4.0"));
    EXPECT_EQ(r.text(QStringLiteral("CKSX00")), QStringLiteral("6.0"));
    EXPECT_EQ(r.text(QStringLiteral("CKFW00")), QStringLiteral("4.0-6.0"));
    EXPECT_EQ(r.text(QStringLiteral("JGZCBZ")), QStringLiteral("↑"));
    EXPECT_EQ(r.text(QStringLiteral("JJZSX0")), QStringLiteral("8.0"));
    EXPECT_EQ(r.text(QStringLiteral("JJZXX0")), QStringLiteral("2.0"));
    EXPECT_EQ(r.text(QStringLiteral("SFCJJZ")), QStringLiteral("Y"));
    r = row("JY_JYJG00_TEMP", 11);
    EXPECT_EQ(r.text(QStringLiteral("CKFW00")), QStringLiteral("10-20"));
    EXPECT_EQ(r.text(QStringLiteral("JGZCBZ")), QStringLiteral("↓"));
    EXPECT_EQ(r.text(QStringLiteral("SFCJJZ")), QStringLiteral("N"));
    r = row("JY_JYJG00_TEMP", 12);
    EXPECT_EQ(r.text(QStringLiteral("CKFW00")), QString());
    EXPECT_EQ(r.text(QStringLiteral("JGZCBZ")), QString());
    EXPECT_EQ(r.text(QStringLiteral("SFCJJZ")), QStringLiteral("Y"));
    r = row("JY_JYJG00_TEMP", 13);
    EXPECT_EQ(r.text(QStringLiteral("CKFW00")), QString());
    EXPECT_EQ(r.text(QStringLiteral("JGZCBZ")), QString());
    EXPECT_EQ(row("JY_JYJG00_TEMP", 14).text(QStringLiteral("CKFW00")), QStringLiteral("kept"));

    // A corrected result is refilled on its own.
    db().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = '5' WHERE BGXMID = 10"));
    EXPECT_TRUE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"), 10));
    EXPECT_EQ(row("JY_JYJG00_TEMP", 10).text(QStringLiteral("JGZCBZ")), QString());
    EXPECT_EQ(row("JY_JYJG00_TEMP", 10).text(QStringLiteral("SFCJJZ")), QStringLiteral("N"));
    EXPECT_FALSE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"), 14));
    EXPECT_FALSE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0002"), 10));
}

TEST_F(ReferenceFillDbTest, FinalTableRowsAndRollbackWithTheCaller)
{
    request(2, "M", "19800101", "01");
    item(20, "Y", "N", "N");
    reference(200, 20, "M", QVariant(), QVariant(), "Y", "", "4.0", "5.5");
    reference(201, 20, "F", QVariant(), QVariant(), "Y", "", "3.5", "5.0");
    result("JY_JYJG00", 2, 20, "3.9");
    result("JY_JYJG00_TEMP", 2, 20, "3.9");
    {
        Transaction tx(db());
        EXPECT_TRUE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"), 20, ResultTable::Final));
        EXPECT_TRUE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"), 20, ResultTable::Working));
        // Left uncommitted: the caller's rollback takes the working-table fill back too.
    }
    EXPECT_EQ(row("JY_JYJG00", 20).text(QStringLiteral("CKFW00")), QString());
    Transaction tx(db());
    EXPECT_TRUE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"), 20, ResultTable::Final));
    tx.commit();
    EXPECT_EQ(row("JY_JYJG00", 20).text(QStringLiteral("CKFW00")), QStringLiteral("4.0-5.5"));
    EXPECT_EQ(row("JY_JYJG00", 20).text(QStringLiteral("JGZCBZ")), QStringLiteral("↓"));
    EXPECT_EQ(row("JY_JYJG00_TEMP", 20).text(QStringLiteral("CKFW00")), QString());
}

} // namespace
