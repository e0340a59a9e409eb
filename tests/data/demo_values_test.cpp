/*
 * Generates two days of demo data and checks the stored results sample by sample. The fixture
 * reads both result tables into one map keyed by the concatenated PYRQ00 and YBH000 text, so each
 * sample gathers every BGXMID of one specimen. The tests then check the arithmetic links between
 * panel items, the shares of abnormal and critical flags, and the reference rows and account
 * passwords that seeding writes.
 */
#include "DbTest.h"

#include "data/DemoData.h"

#include <QHash>
#include <cmath>
#include <sodium.h>

using namespace lis;

namespace {

class DemoValuesTest : public test::DemoDbTest {
public:
    // One stored result row. The four texts are the raw column values. value holds the text parsed
    // as a number, or stays NaN when it is not numeric, so later code tells numeric results from
    // text ones by std::isnan alone.
    struct Result {
        QString text, flag, critical, range;
        double value = NAN;
    };
    using Sample = QHash<int, Result>; // BGXMID -> result

protected:
    // The samples of the demo after two generated days, from both result tables.
    std::vector<Sample> generatedSamples()
    {
        demo::GenerateOptions options;
        // Two days of 160 requests give enough complete panels for the minimum counts the first
        // test demands; fewer could leave a panel under its threshold.
        options.days = 2;
        options.requestsPerDay = 160;
        demo::generate(db(), options);
        std::map<QString, Sample> samples;
        // Both tables are read, so a sample is checked whichever table its rows landed in; when
        // one BGXMID appears in both, QHash::insert replaces the first, so the temporary table's
        // row wins.
        for (const char *table : { "JY_JYJG00", "JY_JYJG00_TEMP" })
            db().forEach(QStringLiteral("SELECT PYRQ00, YBH000, BGXMID, JYJG00, JGZCBZ, SFCJJZ, CKFW00 FROM %1").arg(QLatin1String(table)),
                {}, [&](const Row &r) {
                    Result v;
                    v.text = r.text(QStringLiteral("JYJG00"));
                    v.flag = r.text(QStringLiteral("JGZCBZ"));
                    v.critical = r.text(QStringLiteral("SFCJJZ"));
                    v.range = r.text(QStringLiteral("CKFW00"));
                    bool ok = false;
                    // A failed parse leaves value at NaN; for example "5.1" gives 5.1, while a
                    // non-numeric text stays NaN.
                    const double d = v.text.toDouble(&ok);
                    if (ok)
                        v.value = d;
                    samples[r.text(QStringLiteral("PYRQ00")) + r.text(QStringLiteral("YBH000"))].insert(
                        int(r.integer(QStringLiteral("BGXMID"))), v);
                });
        std::vector<Sample> out;
        for (auto &[key, s] : samples)
            out.push_back(std::move(s));
        return out;
    }
};

// True only when every listed id is present and numeric, so a panel is checked only when complete;
// an empty list yields true.
bool hasAll(const DemoValuesTest::Sample &s, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (!s.contains(id) || std::isnan(s.value(id).value))
            return false;
    return true;
}

// Each panel comes from one patient state: its indices are computed from its parts, the
// differential adds up to 100, and every analyte stays inside what a living patient can show.
TEST_F(DemoValuesTest, PanelsAreCoherentAndInsideLivingRanges)
{
    const std::vector<Sample> samples = generatedSamples();
    int counts = 0, redCells = 0, livers = 0, lipids = 0, salts = 0, urines = 0;
    for (const Sample &s : samples) {
        auto v = [&](int id) { return s.value(id).value; };
        if (hasAll(s, { 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011 })) {
            ++counts;
            double sum = 0;
            for (int id = 1002; id <= 1006; ++id) {
                sum += v(id);
                EXPECT_GE(v(id), 0);
                // Each count at id + 5 must equal 1001 times its percentage at id; for example
                // 1001 = 8.0 and 1002 = 60 require 1007 = 4.8, and the 0.0051 tolerance admits
                // rounding to two decimals.
                EXPECT_NEAR(v(id + 5), v(1001) * v(id) / 100.0, 0.0051) << id;
            }
            EXPECT_NEAR(sum, 100.0, 0.001);
            EXPECT_GT(v(1001), 0.2);
            EXPECT_LT(v(1001), 150);
        }
        if (hasAll(s, { 1012, 1013, 1014, 1015, 1016, 1017, 1019, 1020, 1021 })) {
            ++redCells;
            EXPECT_NEAR(v(1017), v(1013) * 100.0 / v(1014), 0.51); // MCHC = HGB / HCT
            EXPECT_NEAR(v(1015), v(1014) * 10.0 / v(1012), 0.051); // MCV = HCT / RBC
            EXPECT_NEAR(v(1016), v(1013) / v(1012), 0.051); // MCH = HGB / RBC
            EXPECT_NEAR(v(1021), v(1019) * v(1020) / 10000.0, 0.0051); // PCT = PLT x MPV
            EXPECT_GE(v(1013), 30);
            EXPECT_LE(v(1013), 240);
            EXPECT_GE(v(1017), 280);
            EXPECT_LE(v(1017), 380);
        }
        if (hasAll(s, { 2003, 2004, 2005, 2006, 2007, 2008, 2009 })) {
            ++livers;
            EXPECT_GT(v(2005), 0); // globulin
            EXPECT_NEAR(v(2003), v(2004) + v(2005), 0.051); // TP = ALB + GLB
            // 2006 is the ratio of 2004 to 2005, which is why 2005 must be above zero; for example
            // 45 and 30 give 1.5.
            EXPECT_NEAR(v(2006), v(2004) / v(2005), 0.0051);
            EXPECT_NEAR(v(2007), v(2008) + v(2009), 0.051); // TBIL = DBIL + IBIL
            EXPECT_LE(v(2008), v(2007));
        }
        if (hasAll(s, { 2016, 2017, 2018, 2019 })) {
            ++lipids;
            // For example 2016 = 5.0, 2018 = 1.2 and 2017 = 2.2 give 2019 = 5.0 - 1.2 - 1.0 = 2.8,
            // which must also stay positive.
            EXPECT_NEAR(v(2019), v(2016) - v(2018) - v(2017) / 2.2, 0.0051); // Friedewald
            EXPECT_GT(v(2019), 0);
        }
        if (hasAll(s, { 2020, 2021, 2022, 2026 })) {
            ++salts;
            EXPECT_GE(v(2021), 110);
            EXPECT_LE(v(2021), 170);
            EXPECT_GE(v(2020), 1.5);
            EXPECT_LE(v(2020), 8.5);
            // For example 140 - 104 - 24 = 12 lies inside the required 2 to 30.
            const double gap = v(2021) - v(2022) - v(2026);
            EXPECT_GE(gap, 2);
            EXPECT_LE(gap, 30);
        }
        if (hasAll(s, { 3003, 3004, 3013, 3014 })) {
            ++urines;
            EXPECT_GE(v(3004), 1.000);
            EXPECT_LE(v(3004), 1.040);
            EXPECT_GE(v(3003), 4.5);
            EXPECT_LE(v(3003), 8.5);
            // The dipstick agrees with the counted cells.
            EXPECT_EQ(s.value(3008).text == u"阳性", v(3013) > 25) << v(3013);
            EXPECT_EQ(s.value(3012).text == u"阳性", v(3014) > 30) << v(3014);
        }
        if (s.contains(4001) && s.contains(4002)) {
            EXPECT_EQ(s.value(4001).flag.isEmpty(), s.value(4002).flag.isEmpty());
        }
        // Every numeric value in every sample, whether in a checked panel or not, must be
        // non-negative.
        for (auto it = s.begin(); it != s.end(); ++it) {
            if (!std::isnan(it->value)) {
                EXPECT_GE(it->value, 0) << it.key();
            }
        }
    }
    // Enough of each panel to have proved something.
    EXPECT_GT(counts, 50);
    EXPECT_GT(redCells, 50);
    EXPECT_GT(livers, 15);
    EXPECT_GT(lipids, 10);
    EXPECT_GT(salts, 15);
    EXPECT_GT(urines, 15);
}

// Abnormal and critical results come in realistic shares, and every kind of result is flagged by
// the one rule: a positive against "阴性" included.
TEST_F(DemoValuesTest, AbnormalAndCriticalSharesAreRealistic)
{
    const std::vector<Sample> samples = generatedSamples();
    int numeric = 0, abnormal = 0, critical = 0, positives = 0, unflaggedPositives = 0;
    for (const Sample &s : samples) {
        for (auto it = s.begin(); it != s.end(); ++it) {
            if (it->critical == u"Y") {
                ++critical;
                EXPECT_FALSE(it->flag.isEmpty()) << it.key(); // the dialog needs the direction
            }
            if (!std::isnan(it->value)) {
                ++numeric;
                if (!it->flag.isEmpty())
                    ++abnormal;
            } else if (it->range == u"阴性" && it->text == u"阳性") {
                ++positives;
                if (it->flag != u"↑")
                    ++unflaggedPositives;
            }
        }
    }
    // ASSERT stops the test below 1001 numeric results, so the shares are never taken from too few
    // rows or divided by zero.
    ASSERT_GT(numeric, 1000);
    // For example 1200 numeric results with 180 flags give 0.15, inside the window; critical
    // results must then number fewer than 24.
    const double abnormalShare = double(abnormal) / numeric;
    EXPECT_GT(abnormalShare, 0.08);
    EXPECT_LT(abnormalShare, 0.35);
    EXPECT_GT(critical, 0);
    EXPECT_LT(double(critical) / numeric, 0.02);
    EXPECT_GT(positives, 0);
    EXPECT_EQ(unflaggedPositives, 0);
}

// The reference dictionary: age bands in days and months where children differ, no age bounds on
// rows that do not depend on age; every account has the demo password.
TEST_F(DemoValuesTest, ReferenceRowsAndAccounts)
{
    // Rows of items whose CKZNL0 is 'N' must carry neither NLXX00 nor NLSX00.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_XMCKZ0 r JOIN JY_BGXMZD i ON i.BGXMID = r.BGXMID "
                                             "WHERE i.CKZNL0 = 'N' AND (r.NLXX00 IS NOT NULL OR r.NLSX00 IS NOT NULL)")),
        QStringLiteral("0"));
    // A row without either bound must have no NLDW00 either.
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_XMCKZ0 WHERE (NLXX00 IS NULL AND NLSX00 IS NULL) AND NLDW00 IS NOT NULL")),
        QStringLiteral("0"));
    // Each listed pair needs at least one reference row with that NLDW00; 2007 is required only
    // with D.
    for (const auto &[item, unit] : std::vector<std::pair<int, const char *>> {
             { 1001, "D" }, { 1001, "M" }, { 1013, "D" }, { 1013, "M" }, { 2007, "D" }, { 2010, "D" }, { 2010, "M" } })
        EXPECT_NE(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_XMCKZ0 WHERE BGXMID = ? AND NLDW00 = ?"),
                      { item, QString::fromLatin1(unit) }),
            QStringLiteral("0"))
            << item << unit;

    // sodium_init returns 0, or 1 when already initialized, and must run before any verification;
    // a negative value stops the test.
    ASSERT_GE(sodium_init(), 0);
    int accounts = 0;
    db().forEach(QStringLiteral("SELECT XKH000, YHKL00, DLMM00 FROM BM_YGBM00"), {}, [&](const Row &r) {
        ++accounts;
        const QByteArray stored = r.text(QStringLiteral("YHKL00")).toLatin1();
        // crypto_pwhash_str_verify returns 0 only when the stored YHKL00 hash matches
        // kDemoPassword; the XKH000 text names the failing account.
        EXPECT_EQ(crypto_pwhash_str_verify(stored.constData(), kDemoPassword, strlen(kDemoPassword)), 0)
            << r.text(QStringLiteral("XKH000")).toStdString();
        EXPECT_TRUE(r.text(QStringLiteral("DLMM00")).isEmpty());
    });
    EXPECT_GT(accounts, 5);
}

} // namespace
