/*
 * Checks the critical-result query window, which is opened from its menu action over four samples
 * seeded on a single day, by driving its filter controls the way a user would. SetUp logs in,
 * takes two instrument codes and one specimen from the demo data, inserts the four samples and
 * opens the form with both date edits on that day. Each check goes through listed(), which runs
 * the query on the current page. The check then reads each row's sample number back from the last
 * character of YBH000.
 */
#include "ResultsWindowTest.h"

#include "app/ui/MainWindow.h"
#include "results/ResultsTexts.h"
#include "results/ui/CriticalQueryForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>

namespace lis::test {
namespace {

using results::CriticalPage;
using results::CriticalQueryForm;

// "危急值（超警戒值）结果查询" opened from the menu of the demo hospital, over four critical results of
// a day the demo leaves empty, driven through its filter controls as a user types and picks.
class CriticalQueryWindowTest : public ResultsWindowTest {
protected:
    // Serves both as the PYRQ00 text that sample() stores and, parsed as yyyyMMdd, as the date put
    // in both date edits, so the seeded rows fall inside the default range.
    static QString day() { return QStringLiteral("20240301"); }

    void SetUp() override
    {
        ResultsWindowTest::SetUp();
        login(1, "0001");
        // A failed ASSERT inside login() only leaves that helper, so the fatal flag is checked
        // here before the setup goes on.
        if (HasFatalFailure())
            return;
        // Two instruments of the demo with an item each.
        db().forEach(QStringLiteral("SELECT MIN(BGXMID) AS BGXMID, YQDH00 FROM JY_BGXMZD WHERE YQDH00 IS NOT NULL AND JGLX00 = 'N' "
                                    "GROUP BY YQDH00 ORDER BY YQDH00 LIMIT 2"),
            {}, [&](const Row &r) { items.emplace_back(r.text(QStringLiteral("YQDH00")).trimmed(), r.integer(QStringLiteral("BGXMID"))); });
        // Samples 1 and 2 use items[0] and samples 3 and 4 use items[1], so the instrument filter
        // needs exactly two distinct codes.
        ASSERT_EQ(items.size(), 2u);
        specimen = db().scalarText(QStringLiteral("SELECT MIN(BBID00) FROM BM_BBZD00"), {}, QString()).trimmed();
        ASSERT_FALSE(specimen.isEmpty());
        // number, instrument, name, sex, birth, inpatient, record number, urgent, notifiable, specimen
        sample(1, 0, "张一", "M", "19800101", "1", "Z001", "N", "N", specimen);
        // Sample 2 alone carries specimen "99", so picking the demo specimen later leaves samples
        // 1, 3 and 4 listed.
        sample(2, 0, "王二", "F", "20100101", "0", "M002", "Y", "Y", QStringLiteral("99"));
        // Ages on 2024-03-01 come to 44, 14, 74 and 34, so an age range of 30 to 60 keeps samples
        // 1 and 4.
        sample(3, 1, "李三", "F", "19500101", "1", "Z003", "N", "N", specimen);
        sample(4, 1, "赵四", "M", "19900101", "0", "M004", "N", "Y", specimen);

        // The window is only reachable through this menu action, and the new subwindow is expected
        // to become the active one.
        window->action(QStringLiteral("Act_LIS_TJCX_WJZCX"))->trigger();
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        form = sub ? qobject_cast<CriticalQueryForm *>(sub->widget()) : nullptr;
        ASSERT_NE(form, nullptr);
        // Routes the form's message boxes to the test's ui object instead of modal dialogs.
        form->setInteraction(&ui);
        form->fromDate()->setDate(QDate::fromString(day(), QStringLiteral("yyyyMMdd")));
        form->toDate()->setDate(QDate::fromString(day(), QStringLiteral("yyyyMMdd")));
    }

    // Inserts one request and one flagged result for it, both on day(). The request id, 9900000
    // plus the number, is reused as BRID00 and JGID00. For example, number 3 gives the sample
    // number items[1].first followed by "0003".
    void sample(int number, size_t instrument, const char *name, const char *sex, const char *birth, const char *inpatient,
        const char *record, const char *urgent, const char *notifiable, const QString &specimenId)
    {
        // instrument indexes the two items found in SetUp, and at() stops the run if it is out of
        // range.
        const auto &[code, item] = items.at(instrument);
        const QString ybh = code + QString::number(number).rightJustified(4, u'0');
        const qint64 request = 9900000 + number;
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, BRID00, BRXM00, XB0000, CSRQ00, MZZYBZ, SFTJ00, ZYHGHH, JGZT00, YBH000, "
                                 "PYRQ00, YQDH00, YXBZ00, SFYB00, BBID00) VALUES (?, ?, ?, ?, ?, ?, 'N', ?, '6', ?, ?, ?, ?, ?, ?)"),
            { request, request, QString::fromUtf8(name), QString::fromLatin1(sex), QString::fromLatin1(birth), QString::fromLatin1(inpatient),
                QString::fromLatin1(record), ybh, day(), code, QString::fromLatin1(urgent), QString::fromLatin1(notifiable), specimenId });
        db().exec(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00, JGZCBZ, JJZSX0, SFCJJZ, SFDY00) "
                                 "VALUES (?, ?, ?, ?, ?, ?, '99', '↑', '30', 'Y', 'Y')"),
            { request, request, day(), ybh, item, code });
    }

    // A missing control is reported with its object name. The null pointer is still returned,
    // because a value-returning helper cannot use ASSERT.
    template <typename W> W *control(const char *name)
    {
        W *w = form->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The sample numbers the current page lists after 查询.
    QStringList listed()
    {
        // Runs the query first, so each call reflects the filters as they stand at that moment.
        form->query();
        const CriticalPage page = form->pages()->currentIndex() == 1 ? CriticalPage::Epidemic : CriticalPage::Critical;
        QStringList out;
        for (int r = 0; r < form->model(page)->rowCount(); ++r)
            out << form->model(page)->row(r).ybh000.right(1);
        return out;
    }

    std::vector<std::pair<QString, qint64>> items;
    QString specimen;
    CriticalQueryForm *form = nullptr;
};

TEST_F(CriticalQueryWindowTest, EachFilterNarrowsTheListAndClearingItWidensItAgain)
{
    // With no filter set, every seeded sample is listed in number order.
    ASSERT_EQ(listed(), (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") }));

    struct Case {
        const char *what;
        std::function<void()> set, clear;
        QStringList expected;
    };
    // Builds a setter that empties the line edit and then types the text key by key, so an empty
    // text only clears the field.
    const auto type = [this](const char *name, const char *text) {
        return [this, name, text] {
            auto *edit = control<QLineEdit>(name);
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(text));
        };
    };
    const auto pick = [this](const char *name, int index) { return [this, name, index] { control<QComboBox>(name)->setCurrentIndex(index); }; };
    // Each case narrows the list and is then undone. Sex index 2 and patient type index 2 select
    // the "F" samples and the inpatient "1" samples. Records from "Z" keep Z001 and Z003, and
    // records up to "M999" keep M002 and M004.
    const Case cases[] = {
        { "sample numbers 2 to 3", [&] { type("sampleFrom", "2")(); type("sampleTo", "3")(); },
            [&] { type("sampleFrom", "")(); type("sampleTo", "")(); }, { QStringLiteral("2"), QStringLiteral("3") } },
        { "record numbers from Z", type("recordFrom", "Z"), type("recordFrom", ""), { QStringLiteral("1"), QStringLiteral("3") } },
        { "record numbers up to M999", type("recordTo", "M999"), type("recordTo", ""), { QStringLiteral("2"), QStringLiteral("4") } },
        { "ages 30 to 60", [&] { type("ageFrom", "30")(); type("ageTo", "60")(); }, [&] { type("ageFrom", "")(); type("ageTo", "")(); },
            { QStringLiteral("1"), QStringLiteral("4") } },
        { "女性", pick("sex", 2), pick("sex", 0), { QStringLiteral("2"), QStringLiteral("3") } },
        { "男性", pick("sex", 1), pick("sex", 0), { QStringLiteral("1"), QStringLiteral("4") } },
        { "住院", pick("patientType", 2), pick("patientType", 0), { QStringLiteral("1"), QStringLiteral("3") } },
        { "门诊", pick("patientType", 1), pick("patientType", 0), { QStringLiteral("2"), QStringLiteral("4") } },
        { "the specimen", [&] { control<QComboBox>("specimen")->setCurrentIndex(control<QComboBox>("specimen")->findData(specimen)); },
            pick("specimen", 0), { QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4") } },
    };
    for (const Case &c : cases) {
        c.set();
        EXPECT_EQ(listed(), c.expected) << c.what;
        c.clear();
        // After each clear all four samples must return, so no filter leaks into the next case.
        EXPECT_EQ(listed().size(), 4) << c.what << " cleared";
    }

    // The instrument counts only while its box is ticked.
    auto *instrument = control<QComboBox>("instrument");
    auto *useInstrument = control<QCheckBox>("useInstrument");
    // The instrument combo starts disabled and is ignored until the checkbox is ticked, so
    // choosing the second code alone changes nothing.
    ASSERT_FALSE(instrument->isEnabled());
    const int second = instrument->findData(items[1].first);
    ASSERT_GE(second, 0);
    instrument->setCurrentIndex(second);
    EXPECT_EQ(listed().size(), 4);
    useInstrument->click();
    EXPECT_TRUE(instrument->isEnabled());
    EXPECT_EQ(listed(), (QStringList { QStringLiteral("3"), QStringLiteral("4") }));
    // Unticking again keeps the instrument filter out of the date and page checks that follow.
    useInstrument->click();

    // A day without results lists nothing; the filters apply on the 疫报查询 page as well.
    form->fromDate()->setDate(QDate(2024, 3, 2));
    // Both ends are moved to the next day, which has no seeded rows.
    form->toDate()->setDate(QDate(2024, 3, 2));
    EXPECT_TRUE(listed().isEmpty());
    form->fromDate()->setDate(QDate(2024, 3, 1));
    form->toDate()->setDate(QDate(2024, 3, 1));
    // Page 1 is the epidemic page, where only the samples seeded with notifiable "Y" (2 and 4)
    // appear.
    form->pages()->setCurrentIndex(1);
    EXPECT_EQ(listed(), (QStringList { QStringLiteral("2"), QStringLiteral("4") }));
    control<QComboBox>("sex")->setCurrentIndex(2);
    // Of those two samples only sample 2 is "F", which shows the sex filter also applies to this
    // page.
    EXPECT_EQ(listed(), QStringList { QStringLiteral("2") });
}

} // namespace
} // namespace lis::test
