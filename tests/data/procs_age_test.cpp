#include "DbTest.h"
#include "data/procs/Age.h"

using namespace lis;
using namespace lis::procs;

namespace {

QDate d(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
}

TEST(AgeTest, AgeTextForBirthDateAcrossMonthDayAndLeapBoundaries)
{
    struct Case {
        const char *birth;
        const char *reference;
        const char *age;
    };
    const Case cases[] = {
        { "19890615", "20240615", "35岁" }, // birthday today
        { "19890616", "20240615", "34岁" }, // birthday tomorrow
        { "20230615", "20240615", "1岁" },
        { "20230616", "20240615", "11月" },
        { "20231015", "20240615", "8月" },
        { "20240115", "20240214", "30天" }, // one day short of a month
        { "20240115", "20240215", "1月" },
        { "20240131", "20240229", "29天" }, // the 31st of a month is reached on the 1st of the next
        { "20240131", "20240301", "1月" },
        { "20240131", "20240228", "28天" },
        { "20240131", "20240430", "2月" }, // no 31 April: three months on 1 May
        { "20240131", "20240501", "3月" },
        { "20240603", "20240615", "12天" },
        { "20240615", "20240615", "0天" },
        { "20000229", "20010228", "11月" }, // leap-day birthday on 1 March in common years
        { "20000229", "20010301", "1岁" },
        { "20000229", "20010227", "11月" },
        { "20000229", "20040228", "3岁" },
        { "20000229", "20040229", "4岁" },
        { "20120229", "20260228", "13岁" },
        { "20120229", "20260301", "14岁" },
        { "2000-02-29", "20040229", "4岁" },
        { "20231231", "20240101", "1天" }, // across the year end
        { "20231130", "20231231", "1月" },
        { "18000101", "20240615", "" }, // the hospital system's placeholder for an unknown birth date
        { "18991231", "20240615", "" },
        { "19000101", "20240615", "124岁" },
        { "20230229", "20240615", "" }, // no such day
        { "20240431", "20240615", "" },
        { "20240615x", "20240615", "0天" }, // what follows the eighth digit is ignored
        { "\xe3\x80\x80"
          "20240101 ",
            "20240615", "5月" }, // ideographic space
        { "20240616", "20240615", "" }, // not born yet
        { "20241301", "20240615", "" },
        { "abc", "20240615", "" },
        { "", "20240615", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ageTextFromBirthDate(QString::fromUtf8(c.birth), d(c.reference)), QString::fromUtf8(c.age))
            << c.birth << " " << c.reference;

    const auto infant = ageAt(d("20231015"), d("20240615"));
    ASSERT_TRUE(infant);
    EXPECT_EQ(infant->value, 8);
    EXPECT_EQ(infant->unitCode(), u'M');
    EXPECT_EQ(infant->viewUnitCode(), QStringLiteral("1"));
    // The same age counted in each unit, for reference bands given in any unit.
    EXPECT_EQ(completedUnits(d("20231015"), d("20240615"), AgeUnit::Years), 0);
    EXPECT_EQ(completedUnits(d("20231015"), d("20240615"), AgeUnit::Months), 8);
    EXPECT_EQ(completedUnits(d("20231015"), d("20240615"), AgeUnit::Days), 244);
    EXPECT_EQ(completedUnits(d("18000101"), d("20240615"), AgeUnit::Days), -1);
    EXPECT_FALSE(ageAt(d("18000101"), d("20240615")));
}

TEST(AgeTest, BirthDateForAgeTextAndBackAgain)
{
    const QDate ref = d("20240615");
    struct Case {
        const char *age;
        const char *birth;
    };
    const Case cases[] = {
        { "35岁", "19890615" },
        { "35", "19890615" },
        { "35Y", "19890615" },
        { " 35 岁 ", "19890615" },
        { "8月", "20231015" },
        { "8个月", "20231015" },
        { "12天", "20240603" },
        { "12日", "20240603" },
        { "1岁3月", "20230315" },
        { "2月10天", "20240405" },
        { "abc", "" },
        { "岁", "" },
        { "35岁x", "" },
        { "-3岁", "" },
        { "", "" },
        { "'; DROP TABLE JY_YW0000; --", "" },
        { "124岁", "19000615" },
        { "125岁", "" }, // a birth before 1900 would read as unknown
        { "201岁", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(birthDateFromAgeText(QString::fromUtf8(c.age), ref), QString::fromLatin1(c.birth)) << c.age;
    EXPECT_EQ(birthDateFromAgeText(QStringLiteral("1岁"), d("20240229")), QStringLiteral("20230228"));

    // Every canonical age text survives the way to a birth date and back, on every day of a leap
    // year and the common year after it.
    for (QDate day = d("20240101"); day <= d("20251231"); day = day.addDays(1)) {
        QStringList ages;
        for (int y : { 1, 4, 35, 99 })
            ages << QStringLiteral("%1岁").arg(y);
        for (int m = 1; m <= 11; ++m)
            ages << QStringLiteral("%1月").arg(m);
        for (int n : { 0, 1, 15, 27 })
            ages << QStringLiteral("%1天").arg(n);
        for (const QString &age : ages)
            ASSERT_EQ(ageTextFromBirthDate(birthDateFromAgeText(age, day), day), age)
                << age.toStdString() << " on " << day.toString().toStdString();
    }
}

class AgeDbTest : public test::DbTest { };

TEST_F(AgeDbTest, FunctionsCountFromTheServerDate)
{
    db().pinServerNow(QDateTime(d("20240301"), QTime(9, 0)));
    EXPECT_EQ(SF_JY_CSRQTONL(db(), QStringLiteral("20000229")), QStringLiteral("24岁"));
    EXPECT_EQ(SF_JY_CSRQTONL(db(), QStringLiteral("20240201")), QStringLiteral("1月"));
    EXPECT_EQ(SF_JY_CSRQTONL(db(), QString()), QString());
    EXPECT_EQ(SF_JY_NLTOCSRQ(db(), QStringLiteral("3天")), QStringLiteral("20240227"));
    db().pinServerNow(std::nullopt);
    const QDate today = QDate::fromString(db().serverDate(), QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(SF_JY_NLTOCSRQ(db(), QStringLiteral("10岁")), today.addYears(-10).toString(QStringLiteral("yyyyMMdd")));
}

} // namespace
