#include "DbTest.h"
#include "data/procs/ReferenceFill.h"
#include <cmath>

using namespace lis;
using namespace lis::procs;

namespace {

// Parses a yyyyMMdd text. An empty or malformed text gives an invalid QDate, which the cases use
// for an unknown birth date.
QDate d(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
}

// Builds a reference row whose range text joins the two limits, so "3.5" and "5.5" give "3.5-5.5".
// Critical limits stay empty unless a test sets them afterwards.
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
    // Static, so the rows are built once and rows()[i] always names the same element. Ids follow
    // table order, so rows()[1] and rows()[2] are the man and woman rows with ids 2 and 3.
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
    // Every case is judged on 20240615. Born 20100615, a patient is exactly 14 and gets row 3
    // (band 14–200), not row 4 (band 0–14); born 20100616, the patient is still 13 and gets row 4.
    // Born 20240526, a patient is 20 days old and lies inside both the 0–28 day band and the 0–14
    // year band, and the day band wins. Born 20240517, a patient is 29 days old, past 28, so the
    // year band applies.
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
        // The four values are sex, birth date, test date and specimen, in the order the later
        // tests also use. An empty birth text becomes an invalid date, which is how the
        // unknown-age case is made.
        ReferencePatient p { QString::fromUtf8(c.sex), d(c.birth), d("20240615"), QString::fromLatin1(c.specimen) };
        const auto chosen = chooseReference(rows(), s, p);
        // Compares ids rather than rows, so a miss shows as nullopt against the expected id.
        EXPECT_EQ(chosen ? std::optional<qint64>(chosen->id) : std::nullopt, c.expected) << c.what;
    }
    // Only sex-specific rows and a patient of unknown sex: nothing matches.
    ReferenceSwitches bySex;
    bySex.bySex = true;
    // Only rows 2 and 3 are kept. With no either-sex row left, a patient recorded as "W" matches
    // neither.
    const std::vector<ReferenceRow> sexOnly = { rows()[1], rows()[2] };
    EXPECT_FALSE(chooseReference(sexOnly, bySex, { QStringLiteral("W"), d("19800101"), d("20240615"), {} }));
    // An empty row list yields no choice rather than an error.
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
    // Traced against 3.5–5.5 with critical limits 2.5/6.5. The limits are inclusive, so 3.5 and
    // 5.5 carry no flag; 6.5 is flagged but not critical, and 6.51 is both. A comparison prefix
    // pushes a value past the limit it sits on: "<=3.5" is low, and "≥6.5" is critical where plain
    // "6.5" is not. An empty limit is no bound, so ">10" against an upper limit of 10 alone is
    // high. A non-numeric limit is ignored as well, which leaves "9" unflagged yet critical.
    // "1/40" is neither flagged nor critical, while "1e1" reads as 10.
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
        // Full-width digits and signs read as their ASCII forms.
        { "６.５", "3.5", "5.5", "↑", false },
        { "6．6", "3.5", "5.5", "↑", true },
        { "≥6.5", "3.5", "5.5", "↑", true },
        { "≧5.5", "3.5", "5.5", "↑", false },
        { "＜5", "5", "", "↓", false },
        { "＞10", "", "10", "↑", true },
        { "≤3.5", "3.5", "5.5", "↓", false },
        { "－1", "3.5", "5.5", "↓", true },
        { "−1", "3.5", "5.5", "↓", true },
        { "\xe3\x80\x80"
          "4.0",
            "3.5", "5.5", "", false },
        { "4.0", "３.５", "５.５", "", false },
        { "1/40", "3.5", "5.5", "", false },
    };
    for (const Case &c : cases) {
        const QString r = QString::fromUtf8(c.result);
        // Each result is judged twice from the same text: against the case's own limits for the
        // flag, and against fixed critical limits 2.5 and 6.5 for the critical check.
        EXPECT_EQ(abnormalFlag(r, QString::fromUtf8(c.low), QString::fromUtf8(c.high)), QString::fromUtf8(c.flag)) << c.result;
        EXPECT_EQ(beyondCriticalLimit(r, QStringLiteral("2.5"), QStringLiteral("6.5")), c.critical) << c.result;
    }
}

TEST(ReferenceChoiceTest, TextResultsOutsideTheirRangeAreFlagged)
{
    struct Case {
        const char *result;
        const char *range;
        const char *flag;
    };
    // Results are compared after trimming, so a padded result still matches. A range with a
    // bracketed suffix accepts the bare result, and full-width brackets and minus match their
    // ASCII range. An empty result or an empty range gives no flag.
    const Case cases[] = {
        { "阳性", "阴性", "↑" }, { "阴性", "阴性", "" }, { " 阴性 ", "阴性", "" }, { "阴性", "阴性(-)", "" },
        { "（－）", "(-)", "" }, // full-width brackets and minus
        { "微浑", "清", "↑" }, { "", "阴性", "" }, // no result yet
        { "阳性", "", "" }, // no range to compare with
    };
    for (const Case &c : cases) {
        // The text rule is checked directly and again through judgeResult, which must give the
        // same flag. Only the third brace member, the range text, is set for a text item.
        EXPECT_EQ(textAbnormalFlag(QString::fromUtf8(c.result), QString::fromUtf8(c.range)), QString::fromUtf8(c.flag)) << c.result;
        const ResultJudgement j
            = judgeResult(QString::fromUtf8(c.result), ResultKind::Text, { {}, {}, QString::fromUtf8(c.range), {}, {} });
        EXPECT_EQ(j.JGZCBZ, QString::fromUtf8(c.flag)) << c.result;
        // An empty result is reported as Empty and any other text as Read, flagged or not.
        EXPECT_EQ(j.reading, *c.result ? ResultReading::Read : ResultReading::Empty) << c.result;
    }
    // The type decides the rule: a list, text, remark or description item by text; numeric and
    // calculated items (and an unknown type) by number.
    for (const char *t : { "L", "T", "S", "D", "l" })
        EXPECT_EQ(resultKindOf(QString::fromLatin1(t)), ResultKind::Text) << t;
    // Any letter outside the text set, and an empty type, fall to numeric.
    for (const char *t : { "N", "C", "", "X" })
        EXPECT_EQ(resultKindOf(QString::fromLatin1(t)), ResultKind::Numeric) << t;

    // A numeric item's result that is no number is not judged, and is said to be so.
    const ResultJudgement unread = judgeResult(QStringLiteral("阳性"), ResultKind::Numeric,
        { QStringLiteral("3.5"), QStringLiteral("5.5"), {}, QStringLiteral("2"), QStringLiteral("7") });
    EXPECT_EQ(unread.reading, ResultReading::Unreadable);
    EXPECT_EQ(unread.JGZCBZ, QString());
    EXPECT_EQ(unread.SFCJJZ, QStringLiteral("N"));
}

TEST(ReferenceChoiceTest, FillFromValuesAndParallelItems)
{
    // A general row (any sex, no age band) whose range text is overwritten to "3.5--5.5". The fill
    // must copy the row's range text as stored, not rebuild it from the limits.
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
    expected.reading = ResultReading::Read;
    expected.source = ReferenceSource::Row;
    // Result 8 lies above 5.5 and above the critical 6.5, so the flag points up and SFCJJZ is "Y".
    // chosenRow carries row id 7, and source is Row because one row supplied the values.
    EXPECT_EQ(computeReferenceFill(QStringLiteral("8"), {}, p, { row }), expected);

    // A parallel item shows no limits, range or flag, but a critical one carries the direction of
    // the limit it crossed, which the critical-value dialog shows.
    ReferenceSwitches parallel;
    parallel.parallel = true;
    ReferenceFill f = computeReferenceFill(QStringLiteral("8"), parallel, p, { row });
    EXPECT_TRUE(f.CKXX00.isEmpty() && f.CKSX00.isEmpty() && f.CKFW00.isEmpty());
    EXPECT_EQ(f.JGZCBZ, QStringLiteral("↑"));
    EXPECT_EQ(f.SFCJJZ, QStringLiteral("Y"));
    // 2.0 is below the critical low 2.5, so the down flag appears and JJZXX0 is still filled
    // although the range is hidden.
    f = computeReferenceFill(QStringLiteral("2.0"), parallel, p, { row });
    EXPECT_EQ(f.JGZCBZ, QStringLiteral("↓"));
    EXPECT_EQ(f.JJZXX0, QStringLiteral("2.5"));
    f = computeReferenceFill(QStringLiteral("5.9"), parallel, p, { row });
    EXPECT_EQ(f.JGZCBZ, QString()); // above the range but not critical: a parallel item shows no flag
    EXPECT_EQ(f.SFCJJZ, QStringLiteral("N"));
    // A critical limit without reference limits still gives the direction.
    ReferenceRow criticalOnly = row;
    // Clearing both limits leaves only the critical limits 2.5/6.5. Result 1 is below 2.5, so the
    // flag points down.
    criticalOnly.low.clear();
    criticalOnly.high.clear();
    EXPECT_EQ(computeReferenceFill(QStringLiteral("1"), {}, p, { criticalOnly }).JGZCBZ, QStringLiteral("↓"));

    // Nothing to choose: everything empty, not critical; the result was still read.
    ReferenceFill none;
    none.reading = ResultReading::Read;
    // With no rows the fill equals a default ReferenceFill except for reading, which is Read
    // because 8 is a number.
    EXPECT_EQ(computeReferenceFill(QStringLiteral("8"), {}, p, {}), none);
    none.reading = ResultReading::Unreadable;
    // A text result with no rows differs only in being Unreadable.
    EXPECT_EQ(computeReferenceFill(QStringLiteral("溶血"), {}, p, {}), none);
}

// With the sex or the age unknown and only sex- or age-specific rows, the range is shown as
// unknown, a flag is set only where every possible row agrees, and the strictest critical limits
// of those rows apply: a critical value is never missed for want of sex or age.
TEST(ReferenceChoiceTest, UnknownSexOrAgeKeepsTheCriticalCheck)
{
    // For an unknown sex both rows are candidates: the man's 3.5–5.3 with critical limits 2.8/6.2,
    // and the woman's 3.5–5.1 with 3.0/6.0. The strictest limits are the higher low, 3.0, and the
    // lower high, 6.0, which every case below expects.
    ReferenceRow man = ref(1, "M", std::nullopt, std::nullopt, AgeUnit::Years, "", "3.5", "5.3");
    man.criticalLow = QStringLiteral("2.8");
    man.criticalHigh = QStringLiteral("6.2");
    ReferenceRow woman = ref(2, "F", std::nullopt, std::nullopt, AgeUnit::Years, "", "3.5", "5.1");
    woman.criticalLow = QStringLiteral("3.0");
    woman.criticalHigh = QStringLiteral("6.0");
    ReferenceSwitches bySex;
    bySex.bySex = true;
    const ReferencePatient unknownSex { QString(), d("19800101"), d("20240615"), {} };

    struct Case {
        const char *result;
        const char *flag;
        const char *critical;
    };
    // Traced: 5.5 is above both 5.3 and 5.1, so every candidate calls it high. 5.2 is above 5.1
    // only, so the candidates disagree and no flag is set. 2.9 is below both lows of 3.5 and below
    // the woman's critical 3.0.
    const Case cases[] = {
        { "6.1", "↑", "Y" }, // critical for a woman: called critical
        { "2.9", "↓", "Y" }, // critical for a woman only
        { "5.5", "↑", "N" }, // above both ranges
        { "5.2", "", "N" }, // above a woman's range only: no flag
        { "4.0", "", "N" },
        { "阴性", "", "N" },
    };
    for (const Case &c : cases) {
        const ReferenceFill f = computeReferenceFill(QString::fromUtf8(c.result), bySex, unknownSex, { man, woman });
        EXPECT_EQ(f.JGZCBZ, QString::fromUtf8(c.flag)) << c.result;
        EXPECT_EQ(f.SFCJJZ, QString::fromLatin1(c.critical)) << c.result;
        // The range cell holds a fixed unknown-sex text instead of limits, and the limit cells
        // stay empty.
        EXPECT_EQ(f.CKFW00, QStringLiteral("不详（性别未知）")) << c.result;
        EXPECT_TRUE(f.CKXX00.isEmpty() && f.CKSX00.isEmpty()) << c.result;
        EXPECT_EQ(f.JJZXX0, QStringLiteral("3.0"));
        EXPECT_EQ(f.JJZSX0, QStringLiteral("6.0"));
        EXPECT_EQ(f.source, ReferenceSource::Candidates);
        EXPECT_TRUE(f.rangeUnknown);
    }
    // On this path too, a text result on a numeric item is Unreadable.
    EXPECT_EQ(computeReferenceFill(QStringLiteral("阴性"), bySex, unknownSex, { man, woman }).reading, ResultReading::Unreadable);

    // Rows that differ only in their critical limits: the range they agree on is shown.
    ReferenceRow sameRange = woman;
    // Giving the woman's row the man's upper limit and range text leaves the two rows differing
    // only in critical limits. The shared range 3.5–5.3 is shown, yet 6.1 is still judged against
    // the woman's 6.0.
    sameRange.high = man.high;
    sameRange.range = man.range;
    ReferenceFill f = computeReferenceFill(QStringLiteral("6.1"), bySex, unknownSex, { man, sameRange });
    EXPECT_EQ(f.CKFW00, man.range);
    EXPECT_EQ(f.CKSX00, QStringLiteral("5.3"));
    EXPECT_FALSE(f.rangeUnknown);
    EXPECT_EQ(f.SFCJJZ, QStringLiteral("Y"));

    // Unknown age (the placeholder birth date) with child and adult bands; the known sex still
    // excludes the other sex's rows.
    ReferenceRow child = ref(3, "W", 0, 13, AgeUnit::Years, "", "4.0", "6.0");
    child.criticalHigh = QStringLiteral("7.0");
    ReferenceRow adultMan = ref(4, "M", 14, 200, AgeUnit::Years, "", "3.5", "5.3");
    adultMan.criticalHigh = QStringLiteral("6.2");
    ReferenceRow adultWoman = ref(5, "F", 14, 200, AgeUnit::Years, "", "3.5", "5.1");
    adultWoman.criticalHigh = QStringLiteral("5.8");
    ReferenceSwitches byBoth;
    byBoth.bySex = true;
    byBoth.byAge = true;
    const ReferencePatient unknownAge { QStringLiteral("M"), d("18000101"), d("20240615"), {} };
    // For a man the candidates are the child row (critical high 7.0) and adultMan (6.2), and the
    // lower value, 6.2, applies. 6.3 exceeds it and lies above both 6.0 and 5.3, so it is high and
    // critical.
    f = computeReferenceFill(QStringLiteral("6.3"), byBoth, unknownAge, { child, adultMan, adultWoman });
    EXPECT_EQ(f.CKFW00, QStringLiteral("不详（年龄未知）"));
    EXPECT_EQ(f.JJZSX0, QStringLiteral("6.2")); // the woman's 5.8 does not apply to a man
    EXPECT_EQ(f.SFCJJZ, QStringLiteral("Y"));
    EXPECT_EQ(f.JGZCBZ, QStringLiteral("↑"));
    // With sex and birth date both unknown, all three rows are candidates and the woman's 5.8 is
    // the strictest high. So 6.0 is critical here, though not for the known man below.
    const ReferencePatient nothingKnown { QString(), QDate(), d("20240615"), {} };
    f = computeReferenceFill(QStringLiteral("6.0"), byBoth, nothingKnown, { child, adultMan, adultWoman });
    EXPECT_EQ(f.CKFW00, QStringLiteral("不详（性别、年龄未知）"));
    EXPECT_EQ(f.SFCJJZ, QStringLiteral("Y"));
    // A known patient is not affected.
    f = computeReferenceFill(
        QStringLiteral("6.0"), byBoth, { QStringLiteral("M"), d("19800101"), d("20240615"), {} }, { child, adultMan, adultWoman });
    // Born 19800101, the man is 44 on the test date, so adultMan's row 4 is chosen and 6.0 stays
    // under its 6.2.
    EXPECT_EQ(f.chosenRow, 4);
    EXPECT_EQ(f.SFCJJZ, QStringLiteral("N"));
}

// ---------------------------------------------------------------- on the database

class ReferenceFillDbTest : public test::DbTest {
protected:
    // Adds a report item. The three switches and the parallel mark are "Y"/"N" texts, and the type
    // defaults to "N", which resultKindOf reads as numeric. All items share the instrument code
    // 'XS' that result() uses.
    void item(qint64 id, const char *bySex, const char *byAge, const char *bySpecimen, const char *parallel = "N", const char *type = "N")
    {
        db().exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, CKZXB0, CKZNL0, CKZBB0, CKZBL0) VALUES (?, 'XS', "
                                 "?, ?, ?, ?, ?, ?)"),
            { id, QStringLiteral("项目%1").arg(id), QString::fromLatin1(type), QString::fromLatin1(bySex), QString::fromLatin1(byAge),
                QString::fromLatin1(bySpecimen), QString::fromLatin1(parallel) });
    }
    void reference(qint64 id, qint64 item, const char *sex, QVariant lo, QVariant hi, const char *unit, const char *specimen,
        const char *low, const char *high, const char *critLow = "", const char *critHigh = "")
    {
        // Adds a reference row. Empty age bounds are passed as null QVariants, and the range text
        // is written as "low-high", so limits 4.0 and 6.0 give "4.0-6.0", which the assertions
        // read back.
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
        // Adds a request with test date 20240615 and sample XS0001, the keys result() and row()
        // also use. The birth date is stored as text, so "" and 18000101 reach the fill as given.
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, BRXM00, XB0000, CSRQ00, BBID00, PYRQ00, YBH000, JGZT00) VALUES (?, "
                                 "'张三', ?, ?, ?, '20240615', 'XS0001', '5')"),
            { id, QString::fromLatin1(sex), QString::fromLatin1(birth), QString::fromLatin1(specimen) });
    }
    void result(const char *table, qint64 request, qint64 item, const char *value)
    {
        // The final table takes an explicit first-column id, set to the item id. For item 20 the
        // statement becomes "INSERT INTO JY_JYJG00 (JGID00, JYYWID, ..." with 20 as the first
        // value, while the working table gets neither.
        const bool final = QString::fromLatin1(table) == u"JY_JYJG00";
        db().exec(QStringLiteral("INSERT INTO %1 (%2JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00, SFDY00) VALUES (%3?, '20240615', "
                                 "'XS0001', ?, 'XS', ?, 'Y')")
                      .arg(QString::fromLatin1(table), final ? QStringLiteral("JGID00, ") : QString(),
                          final ? QStringLiteral("%1, ").arg(item) : QString()),
            { request, item, QString::fromUtf8(value) });
    }
    Row row(const char *table, qint64 item)
    {
        // Dereferences the first row, so callers ask only for rows their test inserted.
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

    // The patient is 13 on 20240615. Item 10 takes the child row 101 (4.0–6.0, critical 2.0/8.0),
    // and 8.5 passes both 6.0 and 8.0. Item 11 follows specimen "01" to row 110, so "<10" is low,
    // with no critical limits, hence "N". Item 12 is parallel: its range stays empty but 60 passes
    // the critical high 50. Item 13 has only a man's row, so the woman gets nothing.
    result("JY_JYJG00_TEMP", 1, 10, "8.5");
    result("JY_JYJG00_TEMP", 1, 11, "<10");
    result("JY_JYJG00_TEMP", 1, 12, "60");
    result("JY_JYJG00_TEMP", 1, 13, "3");
    result("JY_JYJG00_TEMP", 0, 14, "1"); // an instrument result not bound to a request
    db().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET CKFW00 = 'kept' WHERE BGXMID = 14"));

    Transaction tx(db());
    // The count is 4: the rows of items 10 to 13 bound to request 1, including item 13, which got
    // no reference. Item 14's row belongs to request 0 and is left alone, as its kept range shows.
    EXPECT_EQ(fillSampleReferences(db(), QStringLiteral("20240615"), QStringLiteral("XS0001")).filled, 4);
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
    EXPECT_EQ(r.text(QStringLiteral("JGZCBZ")), QStringLiteral("↑"));
    EXPECT_EQ(r.text(QStringLiteral("SFCJJZ")), QStringLiteral("Y"));
    r = row("JY_JYJG00_TEMP", 13);
    EXPECT_EQ(r.text(QStringLiteral("CKFW00")), QString());
    EXPECT_EQ(r.text(QStringLiteral("JGZCBZ")), QString());
    EXPECT_EQ(row("JY_JYJG00_TEMP", 14).text(QStringLiteral("CKFW00")), QStringLiteral("kept"));

    // A corrected result is refilled on its own.
    db().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = '5' WHERE BGXMID = 10"));
    // Result 5 lies within 4.0–6.0 and inside the critical limits 2.0/8.0. The refill clears the
    // earlier up flag and sets "N".
    EXPECT_TRUE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"), 10));
    EXPECT_EQ(row("JY_JYJG00_TEMP", 10).text(QStringLiteral("JGZCBZ")), QString());
    EXPECT_EQ(row("JY_JYJG00_TEMP", 10).text(QStringLiteral("SFCJJZ")), QStringLiteral("N"));
    // Item 14's row is bound to no request, and sample XS0002 has no rows; both give false.
    EXPECT_FALSE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"), 14));
    EXPECT_FALSE(fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0002"), 10));
}

TEST_F(ReferenceFillDbTest, FinalTableRowsAndRollbackWithTheCaller)
{
    // Result 3.9 for a man is under his lower limit of 4.0. The committed final-table fill
    // therefore shows range "4.0-5.5" and a down flag.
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
    // Only the final table was filled in the committed transaction, so the working-table row keeps
    // an empty range.
    EXPECT_EQ(row("JY_JYJG00_TEMP", 20).text(QStringLiteral("CKFW00")), QString());
}

// Every kind of result on one sample, through the database-side fill: a qualitative result
// outside its range, a full-width number, an unreadable result (reported), a critical potassium of
// a patient whose sex is unknown.
TEST_F(ReferenceFillDbTest, EveryResultTypeIsJudgedAndUnreadableResultsAreReported)
{
    request(3, "", "18000101", "01"); // sex unknown, birth date the placeholder
    item(30, "N", "N", "N", "N", "L");
    reference(300, 30, "W", QVariant(), QVariant(), "Y", "", "", "");
    db().exec(QStringLiteral("UPDATE JY_XMCKZ0 SET CKFW00 = '阴性' WHERE ID0000 = 300"));
    item(31, "N", "N", "N");
    reference(310, 31, "W", QVariant(), QVariant(), "Y", "", "3.9", "6.1", "2.8", "22.2");
    item(32, "N", "N", "N");
    reference(320, 32, "W", QVariant(), QVariant(), "Y", "", "3.9", "6.1");
    item(33, "Y", "N", "N"); // potassium with sex-specific rows only
    reference(330, 33, "M", QVariant(), QVariant(), "Y", "", "3.5", "5.3", "2.8", "6.2");
    reference(331, 33, "F", QVariant(), QVariant(), "Y", "", "3.5", "5.1", "3.0", "6.0");
    item(34, "N", "Y", "N"); // age bands only
    reference(340, 34, "W", 0, 13, "Y", "", "50", "400");
    reference(341, 34, "W", 14, 200, "Y", "", "45", "125");

    // Item 30 is a list item whose stored range text stands in for empty limits, so a differing
    // result is flagged up. Item 31 reads the full-width 6.5, which is above 6.1 but under the
    // critical 22.2. Item 32 has no number to read. Item 33 uses the stricter 6.0 of its two sex
    // rows, so 6.1 is critical. Item 34's 450 is above both 400 and 125.
    result("JY_JYJG00_TEMP", 3, 30, "阳性");
    result("JY_JYJG00_TEMP", 3, 31, "６.５");
    result("JY_JYJG00_TEMP", 3, 32, "溶血");
    result("JY_JYJG00_TEMP", 3, 33, "6.1");
    result("JY_JYJG00_TEMP", 3, 34, "450");

    Transaction tx(db());
    const FillReport report = fillSampleReferences(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"));
    tx.commit();
    // All five rows count as filled, the unreadable one included. The report keeps unreadable
    // results and unknown ranges in separate lists of item ids.
    EXPECT_EQ(report.filled, 5);
    EXPECT_EQ(report.unreadable, std::vector<qint64> { 32 });
    EXPECT_EQ(report.rangeUnknown, (std::vector<qint64> { 33, 34 }));

    EXPECT_EQ(row("JY_JYJG00_TEMP", 30).text(QStringLiteral("JGZCBZ")), QStringLiteral("↑"));
    EXPECT_EQ(row("JY_JYJG00_TEMP", 31).text(QStringLiteral("JGZCBZ")), QStringLiteral("↑"));
    EXPECT_EQ(row("JY_JYJG00_TEMP", 32).text(QStringLiteral("JGZCBZ")), QString());
    // The unreadable result still receives its row's range; only the flag stays empty.
    EXPECT_EQ(row("JY_JYJG00_TEMP", 32).text(QStringLiteral("CKFW00")), QStringLiteral("3.9-6.1"));
    Row k = row("JY_JYJG00_TEMP", 33);
    EXPECT_EQ(k.text(QStringLiteral("SFCJJZ")), QStringLiteral("Y"));
    EXPECT_EQ(k.text(QStringLiteral("JGZCBZ")), QStringLiteral("↑"));
    EXPECT_EQ(k.text(QStringLiteral("JJZSX0")), QStringLiteral("6.0"));
    EXPECT_EQ(k.text(QStringLiteral("CKFW00")), QStringLiteral("不详（性别未知）"));
    Row alp = row("JY_JYJG00_TEMP", 34);
    EXPECT_EQ(alp.text(QStringLiteral("CKFW00")), QStringLiteral("不详（年龄未知）"));
    EXPECT_EQ(alp.text(QStringLiteral("JGZCBZ")), QStringLiteral("↑")); // above every age band

    // The single-row fill says the same.
    const auto single = fillReference(db(), QStringLiteral("20240615"), QStringLiteral("XS0001"), 32);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->reading, ResultReading::Unreadable);
}

} // namespace

namespace {

// The number reader of the flag rule reads plain ASCII itself and every other text through Qt: both
// must read exactly what QString::toDouble reads (after the rule's normalising), refusing the same.
TEST(ReferenceChoiceTest, LimitsReadAsQtReadsThem)
{
    // The list covers signs, points, exponents, blanks, separators, hex, infinities, overflow and
    // long digit strings, so both readers are compared on forms Qt accepts and forms it refuses.
    const char *const texts[] = { "5", "+5", "-5", "5.", ".5", "-.5", "1e3", "1E+03", "2.5e-3", "007.10", " 6.5 ", "6.5\t", "", " ", "+",
        "-", ".", "++5", "+-5", "-+5", "--5", "5-", "1,000", "1.2.3", "0x1A", "1e", "e5", "inf", "-inf", "nan", "Infinity", "12abc", "abc",
        "1e308", "1e309", "-1e309", "123456789012345678901234567890", "0.1000000000000000055511151231257827" };
    for (const char *t : texts) {
        const QString text = QString::fromLatin1(t);
        bool ok = false;
        const double qt = normaliseResultText(text).toDouble(&ok);
        // The expected value is nullopt when Qt reports failure or returns a non-finite value.
        // limitValue must refuse both, even where Qt reports success.
        const std::optional<double> expected = ok && std::isfinite(qt) ? std::optional<double>(qt) : std::nullopt;
        EXPECT_EQ(limitValue(text), expected) << '"' << t << '"';
    }
    // Full-width forms go through the compatibility folding first.
    EXPECT_EQ(limitValue(QStringLiteral("６.５")), std::optional<double>(6.5));
    EXPECT_EQ(limitValue(QStringLiteral("－３")), std::optional<double>(-3));
}

} // namespace
