#include "DbTest.h"
#include "data/procs/Age.h"
#include "data/procs/ReferenceFill.h"

#include <map>

using namespace lis;
using namespace lis::procs;

namespace {

class AgeRuleTest : public test::DbTest { };

QString text(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// Every day from `from` to `to`.
void addDays(std::vector<QDate> &days, const char *from, const char *to)
{
    const QDate last = QDate::fromString(QString::fromLatin1(to), QStringLiteral("yyyyMMdd"));
    for (QDate d = QDate::fromString(QString::fromLatin1(from), QStringLiteral("yyyyMMdd")); d <= last; d = d.addDays(1))
        days.push_back(d);
}

// The request view, the SQL functions and the reference fill all give the one rule's age, for
// every pair of days of a span that crosses month ends, year ends, a leap day and its anniversaries
// in common and leap years.
TEST_F(AgeRuleTest, ViewFunctionsAndFillAgreeOnEveryPairOfDays)
{
    std::vector<QDate> days;
    addDays(days, "20231226", "20240106");
    addDays(days, "20240125", "20240305");
    addDays(days, "20250224", "20250303");
    addDays(days, "20280226", "20280302");

    // A report item whose reference rows are one age each, their printed range the age itself:
    // the range the fill picks names the age it placed the patient in.
    constexpr qint64 item = 990001;
    Transaction tx(db());
    db().exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, CKZNL0) VALUES (?, 'AG', 'age', 'N', 'Y')"), { item });
    qint64 refId = 900000;
    auto band = [&](int n, const char *unit, const QString &label) {
        db().exec(QStringLiteral("INSERT INTO JY_XMCKZ0 (ID0000, BGXMID, NLXX00, NLSX00, NLDW00, CKFW00) VALUES (?, ?, ?, ?, ?, ?)"),
            { ++refId, item, n, n, QString::fromLatin1(unit), label });
    };
    for (int n = 0; n <= 30; ++n)
        band(n, "D", QStringLiteral("%1天").arg(n));
    for (int n = 1; n <= 11; ++n)
        band(n, "M", QStringLiteral("%1月").arg(n));
    for (int n = 1; n <= 5; ++n)
        band(n, "Y", QStringLiteral("%1岁").arg(n));

    // One numbered request per pair, the birth date on the request and the test date as the day;
    // the request date is another day, so a view counting from it would disagree.
    Statement request(db(),
        QStringLiteral(
            "INSERT INTO JY_YW0000 (JYYWID, CSRQ00, SQRQ00, PYRQ00, YQDH00, YBH000, JGZT00) VALUES (?, ?, '20200101', ?, 'AG', ?, '5')"));
    Statement result(
        db(), QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID, JYJG00, SFDY00) VALUES (?, ?, ?, ?, '1', 'Y')"));
    std::map<qint64, QString> expected; // JYYWID -> the rule's age text
    std::vector<std::pair<QString, QString>> samples;
    qint64 id = 0;
    for (const QDate &day : days) {
        int number = 0;
        std::vector<QString> births;
        for (const QDate &birth : days)
            if (birth <= day)
                births.push_back(text(birth));
        births.push_back(QStringLiteral("18000101")); // unknown birth date
        births.push_back(QString()); // none
        for (const QString &birth : births) {
            const QString sample = QStringLiteral("AG%1").arg(++number, 4, 10, QLatin1Char('0'));
            ++id;
            request.exec({ id, birth, text(day), sample });
            result.exec({ id, text(day), sample, item });
            expected[id] = ageTextFromBirthDate(birth, day);
            samples.emplace_back(text(day), sample);
        }
    }
    for (const auto &[date, sample] : samples)
        fillSampleReferences(db(), date, sample);
    tx.commit();
    ASSERT_GT(expected.size(), 2000u);

    // The C++ rule itself on the dates that matter.
    EXPECT_EQ(expected.at(1), QStringLiteral("0天"));

    std::map<qint64, QString> view, function, fill;
    db().forEach(QStringLiteral("SELECT JYYWID, NL0000, NLDW00, NLDWMC FROM VW_JY_YW0000 WHERE YQDH00 = 'AG'"), {}, [&](const Row &r) {
        const QString unit = r.text(QStringLiteral("NLDW00"));
        const QString name = r.text(QStringLiteral("NLDWMC"));
        // The unit code and its name say the same thing.
        EXPECT_EQ(unit.isEmpty() ? QString() : QString(QStringLiteral("岁月天").at(unit.toInt())), name);
        view[r.integer(QStringLiteral("JYYWID"))]
            = r.isNull(QStringLiteral("NL0000")) ? QString() : r.text(QStringLiteral("NL0000")) + name;
    });
    db().forEach(QStringLiteral("SELECT JYYWID, SF_JY_CSRQTONL(CSRQ00, PYRQ00) AS NL FROM JY_YW0000 WHERE YQDH00 = 'AG'"), {},
        [&](const Row &r) { function[r.integer(QStringLiteral("JYYWID"))] = r.text(QStringLiteral("NL")); });
    db().forEach(QStringLiteral("SELECT JYYWID, CKFW00 FROM JY_JYJG00_TEMP WHERE BGXMID = ?"), { item },
        [&](const Row &r) { fill[r.integer(QStringLiteral("JYYWID"))] = r.text(QStringLiteral("CKFW00")); });

    ASSERT_EQ(view.size(), expected.size());
    ASSERT_EQ(function.size(), expected.size());
    ASSERT_EQ(fill.size(), expected.size());
    int differing = 0;
    for (const auto &[jyywid, age] : expected) {
        // Without an age the fill shows the range as unknown.
        const QString filled = age.isEmpty() ? unknownRangeText(false, true) : age;
        if (view[jyywid] == age && function[jyywid] == age && fill[jyywid] == filled)
            continue;
        if (++differing <= 10)
            ADD_FAILURE() << "request " << jyywid << ": rule " << age.toStdString() << ", view " << view[jyywid].toStdString()
                          << ", function " << function[jyywid].toStdString() << ", fill " << fill[jyywid].toStdString();
    }
    EXPECT_EQ(differing, 0);
}

// The leap-day and month-end cases on the view itself, read the way the windows read it.
TEST_F(AgeRuleTest, ViewShowsTheRuleAtTheLeapDayAndTheUnknownPlaceholder)
{
    struct Case {
        const char *birth;
        const char *testDate; // empty: not numbered, the request date counts
        const char *requestDate;
        const char *age;
    };
    const Case cases[] = {
        { "20120229", "20260228", "20260227", "13岁" },
        { "20120229", "20260301", "20260227", "14岁" },
        { "20120229", "", "20260301", "14岁" }, // before numbering: the request date
        { "20240131", "20240229", "20240229", "29天" },
        { "20240131", "20240301", "20240229", "1月" },
        { "18000101", "20260301", "20260301", "" },
    };
    qint64 id = 0;
    for (const Case &c : cases) {
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, CSRQ00, SQRQ00, PYRQ00) VALUES (?, ?, ?, ?)"),
            { ++id, QString::fromLatin1(c.birth), QString::fromLatin1(c.requestDate),
                *c.testDate ? QVariant(QString::fromLatin1(c.testDate)) : QVariant() });
        const auto r = db().firstRow(QStringLiteral("SELECT NL0000, NLDWMC FROM VW_JY_YW0000 WHERE JYYWID = ?"), { id });
        ASSERT_TRUE(r);
        const QString shown
            = r->isNull(QStringLiteral("NL0000")) ? QString() : r->text(QStringLiteral("NL0000")) + r->text(QStringLiteral("NLDWMC"));
        EXPECT_EQ(shown, QString::fromUtf8(c.age)) << c.birth << " " << c.testDate;
    }
}

} // namespace
