/*
 * Tests Review against a database seeded in SetUp, checking what each operation leaves in the
 * tables. Reviewing a sample moves its bound rows from JY_JYJG00_TEMP to JY_JYJG00 and sets the
 * request's JGZT00. A re-check writes JY_FCJL00 records and leaves the sample unreviewed.
 * Cancelling copies the rows back to the working table. Yes/no questions and messages go through
 * ui, while the critical-value, cancel-reason and range dialogs are answered by ScriptedPrompts.
 * Each test compares the state column, row counts and rowsOf snapshots taken before and after; the
 * last test loads critical results through CriticalQuery filters.
 */
#include "WorkbenchFixture.h"
#include "core/Password.h"
#include "data/procs/ReferenceFill.h"
#include "printing/PrintDocument.h"
#include "results/CriticalQuery.h"
#include "results/Review.h"
#include "results/ResultsTexts.h"

#include <algorithm>
#include <deque>
#include <functional>

using namespace lis;
using namespace lis::results;

namespace {

namespace tr = results::texts::review;
using Choice = ReviewPrompts::CriticalChoice;

// The dialogs of review answered from a script; what they were shown is kept.
struct ScriptedPrompts : ReviewPrompts {
    // Consumed front first, one entry per critical-value dialog. Once it is empty, every further
    // dialog answers Confirm, so a test that scripts one Recheck gets Confirm on its next review.
    std::deque<Choice> choices; // empty -> 确定
    // Each critical-value list passed to the dialog, in call order. Tests use it to count how
    // often the dialog appeared and to compare its rows with the stored critical results.
    std::vector<std::vector<procs::CriticalResult>> shown;
    // Returned unchanged by every cancel-reason request; the cancel test expects this text to land
    // in CXSHYY.
    std::optional<QString> reason = QStringLiteral("标本溶血");
    // Unset until a test assigns a range, so a range review gets no range before that.
    std::optional<Range> range;
    // Counts cancel-reason requests, so a test can prove that a refused action never reached this
    // question.
    int reasonsAsked = 0;

    // The values are recorded before an answer is chosen, so a list is kept even when the answer
    // ends the review.
    Choice showCriticalValues(const QString &, const std::vector<procs::CriticalResult> &values) override
    {
        shown.push_back(values);
        if (choices.empty())
            return Choice::Confirm;
        const Choice c = choices.front();
        choices.pop_front();
        return c;
    }
    std::optional<QString> askCancelReason() override
    {
        ++reasonsAsked;
        return reason;
    }
    std::optional<Range> askSampleRange() override { return range; }
};

// Sample XS0001 of an inpatient (request 1, state 5): white cells, haemoglobin, a parallel item and
// a qualitative item, judged by the one flag rule with critical limits on white cells.
class ReviewTest : public test::WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // Rights 5 to 9 carry the function codes JGSH, JGDY, CXPY, CXSH and CXDY.
        // RightsAreCheckedBeforeAnything removes them by id one at a time, so these ids must stay
        // paired with the actions listed there.
        exec("INSERT INTO JY_QXZD00 (QXID00, QXLX00, QXGNDH) VALUES (5, 'JGCL', 'JGSH'), (6, 'JGCL', 'JGDY'), (7, 'JGCL', 'CXPY'), "
             "(8, 'JGCL', 'CXSH'), (9, 'JGCL', 'CXDY')");
        // I review, print and cancel on XS; the colleague reviews too.
        exec("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (2, 'XS', 5), (2, 'XS', 6), (2, 'XS', 7), (2, 'XS', 8), (2, 'XS', 9), "
             "(3, 'XS', 5)");
        // Limits 1 and 30 on item 101 make its result 35 critical high; the snapshots show this as
        // the run ↑|30|1|Y.
        exec("UPDATE JY_XMCKZ0 SET JJZXX0 = '1', JJZSX0 = '30' WHERE BGXMID = 101");
        // Puts every staff row in department 301, the same value as session.departmentId below,
        // and sets CZBZ00 to '1'.
        exec("UPDATE BM_YGBM00 SET BMBH00 = 301, CZBZ00 = '1'");
        // Gives staff 3 the password pw in the legacyReversible form. The identity tests use work
        // number 1002 with pw, expect the review to be written for kColleague, and expect a wrong
        // password to be refused.
        db().exec(QStringLiteral("UPDATE BM_YGBM00 SET DLMM00 = ? WHERE YGBH00 = 3"), { password::legacyReversible(3, QStringLiteral("pw")) });
        session.departmentId = 301;
        // The printed-cancellers case that matches by work number lists 1001.
        session.workNumber = QStringLiteral("1001");
        // Request 1 in state 5 holds sample XS0001. The tests expect it to reach 6 after a review,
        // 4 after a cancelled review and 2 after un-numbering.
        request({ .id = 1, .barcode = "11001", .state = "5", .sample = "XS0001", .reporter = kMe });
        // The trailing 1 and 2 show up as SECTOR and CUPNUM, as the |Y|Y|1|2| run in the cancel
        // test shows.
        result("XS0001", 101, 1, "35", false, 1, 2);
        result("XS0001", 102, 1, "130", false, 1, 2);
        result("XS0001", 104, 1, "12", false, 1, 2);
        result("XS0001", 105, 1, "阳性", false, 1, 2);
        // Writes the reference, flag and critical-limit columns that the snapshots compare.
        procs::fillSampleReferences(db(), date(), QStringLiteral("XS0001"));
    }

    // Builds a new Review on each call, so settings can change between steps while every call
    // shares the same ui and prompts records.
    Review review(ReviewSettings settings = {}) { return Review(db(), session, ui, prompts, settings); }
    ReviewOutcome reviewOne(ReviewSettings settings = {}, const char *sample = "XS0001")
    {
        // storedHeader reads the header back from the database on each call, so it reflects any
        // state written by an earlier step.
        return review(settings).reviewSample(QStringLiteral("XS"), date(), QString::fromLatin1(sample), storedHeader(db(), date(), QString::fromLatin1(sample)));
    }
    QString state(qint64 id = 1)
    {
        // Reads JGZT00 of the given request as text.
        return db().scalarText(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = ?"), { id });
    }
    int count(const char *table, const char *sample = "XS0001")
    {
        // Matches only the day and the sample number, so a count of the final table also includes
        // rows that a test placed there directly.
        return int(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PYRQ00 = ? AND YBH000 = ?").arg(QString::fromLatin1(table)),
                           { date(), QString::fromLatin1(sample) })
                .toLongLong());
    }
    // Every column of a sample's rows that the move keeps, row by row in item order.
    QStringList rowsOf(const char *table, const char *sample = "XS0001")
    {
        QStringList out;
        // JGID00 and SHR000 are left out. A row moved to the final table with a new id and a
        // reviewer therefore still compares equal to its working-table snapshot.
        db().forEach(QStringLiteral("SELECT JYYWID, TXM000, ZLXMID, BGXMID, YQDH00, JYJG00, YSJYJG, JGDW00, CKXX00, CKSX00, CKFW00, "
                                    "JGZCBZ, JJZSX0, JJZXX0, SFCJJZ, SFDY00, FSBZ00, SECTOR, CUPNUM, BGRQ00, BGSJ00, CZR000, OD0000, "
                                    "YQJCRQ, HBHYBH, JGBZ00 FROM %1 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY BGXMID")
                         .arg(QString::fromLatin1(table)),
            { date(), QString::fromLatin1(sample) }, [&](const Row &r) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    cells << r.value(i).toString();
                // The cells are joined by |, so a test can search a row for a run such as
                // |↑|30|1|Y|.
                out << cells.join(u'|');
            });
        return out;
    }

    // Declared after the helpers that use it. There is one instance per test, so its records add
    // up across several reviews within a test.
    ScriptedPrompts prompts;
};

TEST_F(ReviewTest, TwoEmptyItemsAreRemovedExactlyAfterYesAndKeptAfterNo)
{
    result("XS0001", 102 + 1, 1, nullptr); // the calculated item, empty
    // Two blanks count as empty too. Together with 103 this gives the two empty items that
    // removedEmpty is expected to report.
    exec("UPDATE JY_JYJG00_TEMP SET JYJG00 = '  ' WHERE BGXMID = 104");
    result("XS0001", 201, 0, nullptr); // an unbound instrument row: not an item of the report

    // The single scripted answer is no to the empty-items question, which ends the review at once.
    ui.answers = { false };
    EXPECT_EQ(reviewOne().kind, ReviewOutcome::Kind::Refused);
    EXPECT_EQ(ui.texts_of(QStringLiteral("ask")), QStringList { tr::emptyItems() });
    // Six working rows remain untouched: the four from SetUp, plus 103 and the unbound 201.
    EXPECT_EQ(count("JY_JYJG00_TEMP"), 6);
    EXPECT_EQ(state(), QStringLiteral("5"));
    EXPECT_TRUE(prompts.shown.empty()) << "declining ends the review before the critical values";

    ui.answers = { true };
    const ReviewOutcome out = reviewOne();
    ASSERT_TRUE(out.ok());
    // 103 and the blank 104 are deleted. 101, 102 and 105 move, which gives moved 3 and the three
    // final items below.
    EXPECT_EQ(out.removedEmpty, 2);
    EXPECT_EQ(out.moved, 3);
    QStringList finalItems;
    db().forEach(QStringLiteral("SELECT BGXMID FROM JY_JYJG00 ORDER BY BGXMID"), {},
        [&](const Row &r) { finalItems << r.text(QStringLiteral("BGXMID")); });
    EXPECT_EQ(finalItems, (QStringList { QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("105") }));
    // Only the unbound instrument row stays behind.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BGXMID FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001'")), QStringLiteral("201"));
    // The state goes from 5 to 6, BGJYR0 gets the reviewer, and the report date and time are
    // written.
    EXPECT_EQ(state(), QStringLiteral("6"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BGJYR0 FROM JY_YW0000 WHERE JYYWID = 1")), QString::number(kMe));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT CBGRQ0 || ' ' || CBGSJ0 FROM JY_YW0000 WHERE JYYWID = 1")),
        QStringLiteral("20260105 09:30:00"));
}

TEST_F(ReviewTest, MovedRowsKeepFlagsLimitsAndCriticalMarksWithNewIds)
{
    // The snapshot starts with item 101, whose result 35 is over its critical limit 30.
    const QStringList before = rowsOf("JY_JYJG00_TEMP");
    ASSERT_EQ(before.size(), 4);
    ASSERT_TRUE(before.first().contains(QStringLiteral("|↑|30|1|Y|"))) << before.first().toStdString();
    const ReviewOutcome out = reviewOne();
    ASSERT_TRUE(out.ok());
    // The rows compare equal column for column after the move, so flags, limits and critical marks
    // are carried over unchanged.
    EXPECT_EQ(rowsOf("JY_JYJG00"), before);
    EXPECT_EQ(count("JY_JYJG00_TEMP"), 0);
    // Four distinct, non-null JGID00 values mean that each moved row received its own new id.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT JGID00) FROM JY_JYJG00 WHERE JGID00 IS NOT NULL")).toInt(), 4);
    // Every moved row records the reviewer in SHR000.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00 WHERE SHR000 = ?"), { kMe }).toInt(), 4);

    // The critical value was shown once, and the user told where to print it later.
    ASSERT_EQ(prompts.shown.size(), 1u);
    // Only item 101 is critical, so the list shown in the dialog has a single entry.
    ASSERT_EQ(prompts.shown[0].size(), 1u);
    // The item name is followed by 17 blanks and the result is padded to seven characters, then
    // come the flag and the upper limit.
    EXPECT_EQ(criticalLine(prompts.shown[0][0]),
        QStringLiteral("白细胞") + QString(17, u' ') + QStringLiteral("35     ") + QStringLiteral("  ↑     30"));
    EXPECT_EQ(ui.texts_of(QStringLiteral("inform")), QStringList { tr::printCriticalLater() });
    // The final table answers the same critical rows.
    EXPECT_EQ(procs::criticalResults(db(), date(), QStringLiteral("XS0001"), true), prompts.shown[0]);
}

TEST_F(ReviewTest, RecheckLeavesTheSampleUnreviewedAndNumbersTheRecordsFromOne)
{
    // One Recheck answer for each of the two reviews below.
    prompts.choices = { Choice::Recheck, Choice::Recheck };
    result("XS0001", 103, 1, nullptr); // an empty item: answered yes, yet it stays after a re-check
    const QStringList before = rowsOf("JY_JYJG00_TEMP");
    // A re-check leaves the sample in state 5 with its working rows, including the empty 103,
    // exactly as they were.
    EXPECT_EQ(reviewOne().kind, ReviewOutcome::Kind::Recheck);
    const ReviewOutcome second = reviewOne();
    EXPECT_EQ(second.kind, ReviewOutcome::Kind::Recheck);
    // Re-checks are numbered per sample from one, so the second review gets 2, matching FCXH00 1
    // and 2 below.
    EXPECT_EQ(second.recheckNumber, 2);
    EXPECT_EQ(state(), QStringLiteral("5"));
    EXPECT_EQ(rowsOf("JY_JYJG00_TEMP"), before);
    EXPECT_EQ(count("JY_JYJG00"), 0);
    // Only the critical item 101 gets re-check records, each holding the result 35 and the current
    // staff member in CZR000.
    const auto rows = db().rows(QStringLiteral("SELECT FCXH00, BGXMID, JYJG00, CZR000, SFCJJZ FROM JY_FCJL00 ORDER BY FCXH00"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].integer(QStringLiteral("FCXH00")), 2);
    for (const Row &r : rows) {
        EXPECT_EQ(r.integer(QStringLiteral("BGXMID")), 101);
        EXPECT_EQ(r.text(QStringLiteral("JYJG00")), QStringLiteral("35"));
        EXPECT_EQ(r.integer(QStringLiteral("CZR000")), kMe);
    }
    // A re-check gives no print-later note, unlike a confirmed review.
    EXPECT_TRUE(ui.texts_of(QStringLiteral("inform")).isEmpty());
}

TEST_F(ReviewTest, ReReviewAfterCancellingKeepsOrRenewsTheReportTimeByTheSwitch)
{
    // Each pass resets state 5 and an empty final table, then reviews at a pinned first-day time
    // and cancels (state 4). It reviews again a day later, and only renewReportTime decides which
    // report time remains.
    for (const bool renew : { false, true }) {
        SCOPED_TRACE(renew);
        exec("UPDATE JY_YW0000 SET JGZT00 = '5', CBGRQ0 = NULL, CBGSJ0 = NULL");
        exec("DELETE FROM JY_JYJG00");
        db().pinServerNow(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 0)));
        ReviewSettings s;
        s.renewReportTime = renew;
        ASSERT_TRUE(reviewOne(s).ok());
        ASSERT_TRUE(review(s).cancel(QStringLiteral("XS"), ListState::Reviewed, date(), QStringLiteral("XS0001")).ok());
        EXPECT_EQ(state(), QStringLiteral("4"));
        db().pinServerNow(QDateTime(QDate(2026, 1, 6), QTime(8, 0, 0)));
        ASSERT_TRUE(reviewOne(s).ok());
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT CBGRQ0 || ' ' || CBGSJ0 FROM JY_YW0000 WHERE JYYWID = 1")),
            renew ? QStringLiteral("20260106 08:00:00") : QStringLiteral("20260105 09:30:00"));
    }
}

TEST_F(ReviewTest, AFailureMidwayLeavesTheSampleAsItWas)
{
    result("XS0001", 103, 1, nullptr); // empty: would be deleted
    // A final row of the same item is in the way of the move: the key refuses it.
    result("XS0001", 102, 1, "999", true);
    const QStringList before = rowsOf("JY_JYJG00_TEMP");
    // Yes to the empty-items question, so 103 is deleted before the move of 102 fails.
    ui.answers = { true };
    const ReviewOutcome out = reviewOne();
    // The move of 102 collides with the existing final row. The result is Failed with exactly one
    // error message.
    EXPECT_EQ(out.kind, ReviewOutcome::Kind::Failed);
    EXPECT_EQ(ui.texts_of(QStringLiteral("error")).size(), 1);
    EXPECT_EQ(state(), QStringLiteral("5"));
    // The working rows, 103 included, are back as before: the deletion is undone together with the
    // failed move.
    EXPECT_EQ(rowsOf("JY_JYJG00_TEMP"), before);
    // Only the blocking row is in the final table.
    EXPECT_EQ(count("JY_JYJG00"), 1);
    // BGJYR0 stays null, read here as 0, so no reviewer was written.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COALESCE(BGJYR0, 0) FROM JY_YW0000 WHERE JYYWID = 1")), QStringLiteral("0"));
    EXPECT_TRUE(ui.texts_of(QStringLiteral("inform")).isEmpty());

    // Review and print says why nothing is printed.
    ui.messages.clear();
    ui.answers = { true };
    ImageSink sink(50);
    // With the review failing again, reviewAndPrint returns false and warns instead of printing.
    EXPECT_FALSE(review().reviewAndPrint(QStringLiteral("XS"), date(), QStringLiteral("XS0001"), storedHeader(db(), date(), QStringLiteral("XS0001")), sink));
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { tr::noPrintAfterFailure() });
    // No page reached the sink.
    EXPECT_TRUE(sink.pages.empty());
}

TEST_F(ReviewTest, CancellingTheReviewCopiesTheRowsBackBound)
{
    // JY_XJBGJG row of request 1. The review should set its SHR000 and cancelling should clear it.
    exec("INSERT INTO JY_XJBGJG (BGJGID, JYYWID, YBH000, PYRQ00) VALUES (1, 1, 'XS0001', '20260105')");
    const QStringList before = rowsOf("JY_JYJG00_TEMP");
    ASSERT_TRUE(reviewOne().ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SHR000 FROM JY_XJBGJG")), QString::number(kMe));
    // A print count and a null SECTOR on item 102 are placed on the reviewed data, to see what
    // cancel makes of them.
    exec("UPDATE JY_YW0000 SET DYCS00 = 2");
    exec("UPDATE JY_JYJG00 SET SECTOR = NULL WHERE BGXMID = 102");
    ASSERT_TRUE(review().cancel(QStringLiteral("XS"), ListState::Reviewed, date(), QStringLiteral("XS0001")).ok());
    // Cancelling a reviewed sample asks for a reason exactly once, and ScriptedPrompts::reason
    // answers it.
    EXPECT_EQ(prompts.reasonsAsked, 1);
    // Everything comes back as it was, a missing rack now 0.
    QStringList expected = before;
    // Row 1 is item 102. The run holds SFCJJZ, SFDY00, FSBZ00, SECTOR and CUPNUM, and the null
    // SECTOR is expected back as 0.
    ASSERT_TRUE(expected[1].contains(QStringLiteral("|Y|Y|1|2|")));
    expected[1].replace(QStringLiteral("|Y|Y|1|2|"), QStringLiteral("|Y|Y|0|2|"));
    EXPECT_EQ(rowsOf("JY_JYJG00_TEMP"), expected);
    EXPECT_EQ(count("JY_JYJG00"), 0);
    const auto r = db().firstRow(QStringLiteral("SELECT JGZT00, CXSHYY, CZY000, DYCS00 FROM JY_YW0000 WHERE JYYWID = 1"));
    // The state returns to 4, the reason goes to CXSHYY, the canceller to CZY000, and DYCS00 is
    // cleared to null.
    EXPECT_EQ(r->text(QStringLiteral("JGZT00")), QStringLiteral("4"));
    EXPECT_EQ(r->text(QStringLiteral("CXSHYY")), QStringLiteral("标本溶血"));
    EXPECT_EQ(r->integer(QStringLiteral("CZY000")), kMe);
    EXPECT_TRUE(r->isNull(QStringLiteral("DYCS00")));
    EXPECT_TRUE(db().firstRow(QStringLiteral("SELECT SHR000 FROM JY_XJBGJG"))->isNull(QStringLiteral("SHR000")));
    // The sample is back on the list to review, its rows on the grid.
    EXPECT_TRUE(reviewOne().ok());
}

TEST_F(ReviewTest, CancellingAReleasedReportFollowsTheRightsAndRules)
{
    struct Case {
        const char *what;
        const char *state; // JGZT00 of the sample
        ListState list;
        const char *confidential;
        qint64 reviewer;
        QString printedCancellers, reviewerCancels;
        QString message; // empty: cancelled
    };
    const QString me = QString::number(kMe);
    // printedCancellers holds ids separated by commas or semicolons, matched by staff id or by
    // work number 1001 as whole entries, so 12 followed by my id does not match. reviewerCancels Y
    // lets only the reviewer cancel, a list of ids also lets the listed staff cancel, and N
    // applies neither rule. A confidential sample is refused even to its reviewer.
    const std::vector<Case> cases {
        { "plain review", "6", ListState::Reviewed, "N", kColleague, "N", "N", {} },
        { "confidential without CKJM", "6", ListState::Reviewed, "Y", kMe, "N", "N", tr::confidentialNoCancel() },
        { "printed, not in the list", "8", ListState::Printed, "N", kMe, "3, 4", "N", tr::reportOutNoCancel() },
        { "printed, listed by staff id", "8", ListState::Printed, "N", kMe, "3," + me, "N", {} },
        { "printed, listed by work number", "8", ListState::Printed, "N", kMe, "1001;3", "N", {} },
        { "no id is a part of another", "8", ListState::Printed, "N", kMe, "12" + me, "N", tr::reportOutNoCancel() },
        { "only the reviewer", "6", ListState::Reviewed, "N", kColleague, "N", "Y", tr::notYourReview() },
        { "the reviewer himself", "6", ListState::Reviewed, "N", kMe, "N", "Y", {} },
        { "reviewer or listed", "6", ListState::Reviewed, "N", kColleague, "N", me, {} },
        { "reviewer or listed, neither", "6", ListState::Reviewed, "N", kColleague, "N", "4", tr::notYourReview() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM JY_JYJG00");
        exec("DELETE FROM JY_JYJG00_TEMP");
        // Each case starts from one reviewed row of 101 and its own JGZT00, SFJM00 and BGJYR0, so
        // earlier cases cannot affect it.
        db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = ?, SFJM00 = ?, BGJYR0 = ?"),
            { QString::fromLatin1(c.state), QString::fromLatin1(c.confidential), c.reviewer });
        result("XS0001", 101, 1, "6.0", true);
        ui.messages.clear();
        ReviewSettings s;
        s.printedCancellers = c.printedCancellers;
        s.reviewerCancels = c.reviewerCancels;
        const CancelOutcome out = review(s).cancel(QStringLiteral("XS"), c.list, date(), QStringLiteral("XS0001"));
        // Success leaves state 4 and the row back in the working table. A refusal leaves the state
        // and the final row untouched, with the case's message as the last text.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(out.ok());
            EXPECT_EQ(state(), QStringLiteral("4"));
            EXPECT_EQ(count("JY_JYJG00_TEMP"), 1);
        } else {
            EXPECT_FALSE(out.ok());
            EXPECT_EQ(ui.lastText(), c.message);
            EXPECT_EQ(state(), QString::fromLatin1(c.state));
            EXPECT_EQ(count("JY_JYJG00"), 1);
        }
    }
}

TEST_F(ReviewTest, RightsAreCheckedBeforeAnything)
{
    struct Case {
        const char *what;
        qint64 grant; // QXID00 taken away from me
        std::function<bool(Review &)> act;
        QString message;
    };
    const QString xs = QStringLiteral("XS"), s1 = QStringLiteral("XS0001");
    ImageSink sink(50);
    // Ids 5 to 9 are the rights granted in SetUp. Un-numbering, cancelling a review and cancelling
    // a print are all cancel, told apart only by the list state passed in.
    const std::vector<Case> cases {
        { "review", 5, [&](Review &r) { return r.reviewSample(xs, date(), s1, {}).ok(); }, tr::noReviewRight() },
        { "print", 6, [&](Review &r) { return r.printSample(xs, ListState::Reviewed, date(), s1, sink); }, tr::noPrintRight() },
        { "un-number", 7, [&](Review &r) { return r.cancel(xs, ListState::ToReview, date(), s1).ok(); }, tr::noUnnumberRight() },
        { "cancel review", 8, [&](Review &r) { return r.cancel(xs, ListState::Reviewed, date(), s1).ok(); }, tr::noCancelReviewRight() },
        { "cancel print", 9, [&](Review &r) { return r.cancel(xs, ListState::Printed, date(), s1).ok(); }, tr::noCancelPrintRight() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only one grant is removed, and it is put back at the end of the pass, so each case lacks
        // exactly one right.
        db().exec(QStringLiteral("DELETE FROM JY_YGQXZD WHERE YGBH00 = ? AND QXID00 = ?"), { kMe, c.grant });
        ui.messages.clear();
        Review r = review();
        EXPECT_FALSE(c.act(r));
        // Exactly one message, shown with the hint caption, and nothing else happens.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.lastText(), c.message);
        EXPECT_EQ(ui.messages.back().caption, tr::hintCaption());
        db().exec(QStringLiteral("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (?, 'XS', ?)"), { kMe, c.grant });
    }
    // After all five refusals the sample is still in state 5 and no reason was asked, which shows
    // that the rights check runs first.
    EXPECT_EQ(state(), QStringLiteral("5"));
    EXPECT_EQ(prompts.reasonsAsked, 0);
}

TEST_F(ReviewTest, TheIdentityCheckByPatientTypeAndTheVerifiedReviewer)
{
    // Mode 2 applies to patient type 1 and mode 3 to type 0. Mode 1 does not apply to type 1, and
    // mode 0 does not apply to type 0.
    EXPECT_TRUE(identityCheckApplies(QStringLiteral("2"), QStringLiteral("1")));
    EXPECT_FALSE(identityCheckApplies(QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_TRUE(identityCheckApplies(QStringLiteral("3"), QStringLiteral("0")));
    EXPECT_FALSE(identityCheckApplies(QStringLiteral("0"), QStringLiteral("0")));

    ReviewSettings s;
    s.identityMode = QStringLiteral("2"); // inpatients: this sample
    s.verifiedIsReviewer = true;
    // Work number 1002 with a wrong password refuses the review. The warning appears under the
    // identity caption and the state stays 5.
    ui.identities = { Interaction::Identity { QStringLiteral("1002"), QStringLiteral("wrong") } };
    EXPECT_EQ(reviewOne(s).kind, ReviewOutcome::Kind::Refused);
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { QStringLiteral("密码不对!") });
    EXPECT_EQ(ui.messages.front().caption, tr::identityCaption());
    EXPECT_EQ(state(), QStringLiteral("5"));

    // With the right password and verifiedIsReviewer set, the checked colleague is written to
    // BGJYR0.
    ui.identities = { Interaction::Identity { QStringLiteral("1002"), QStringLiteral("pw") } };
    ASSERT_TRUE(reviewOne(s).ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BGJYR0 FROM JY_YW0000 WHERE JYYWID = 1")), QString::number(kColleague));

    // Whom else the review is written for: the checked colleague is not the reviewer without the
    // switch; with the separate reviewer login in force and no check asked, the reviewer logged in is.
    struct Case {
        const char *what;
        const char *mode;
        bool verifiedIsReviewer;
        qint64 loggedReviewer, expected;
    };
    for (const Case &c : { Case { "checked, switch off", "2", false, 0, kMe }, Case { "no check, reviewer login", "0", true, kColleague, kColleague },
             Case { "no check, nobody logged in as reviewer", "0", true, 0, kMe } }) {
        SCOPED_TRACE(c.what);
        // Each pass restores state 5, an empty final table and a fresh 101 row, so the sample can
        // be reviewed again.
        exec("UPDATE JY_YW0000 SET JGZT00 = '5'");
        exec("DELETE FROM JY_JYJG00");
        result("XS0001", 101, 1, "6");
        s.identityMode = QString::fromLatin1(c.mode);
        s.verifiedIsReviewer = c.verifiedIsReviewer;
        session.reviewerId = c.loggedReviewer;
        ui.identities = { Interaction::Identity { QStringLiteral("1002"), QStringLiteral("pw") } };
        ASSERT_TRUE(reviewOne(s).ok());
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BGJYR0 FROM JY_YW0000 WHERE JYYWID = 1")), QString::number(c.expected));
    }
}

TEST_F(ReviewTest, RangeReviewChecksTheRangeAndReviewsTheListedSamplesInIt)
{
    // XS0002 is an outpatient (type 0) in state 4, so identity mode 1 below asks for a check.
    // XS0005 belongs to request 3.
    request({ .id = 2, .barcode = "11002", .state = "4", .patientType = "0", .sample = "XS0002", .reporter = kMe });
    result("XS0002", 101, 2, "6");
    request({ .id = 3, .barcode = "11003", .state = "4", .sample = "XS0005" });
    result("XS0005", 101, 3, "7");
    const QStringList listed { QStringLiteral("XS0001"), QStringLiteral("XS0002"), QStringLiteral("XS0005") };

    struct Bad {
        const char *from, *to;
        QString message;
    };
    // An empty upper bound is incomplete, and letters or five digits fail the integer check. Each
    // refusal leaves asked false and gives one warning.
    for (const Bad &b : { Bad { "1", "", tr::rangeIncomplete() }, Bad { "a1", "3", tr::rangeNotInteger() }, Bad { "1", "12345", tr::rangeNotInteger() } }) {
        ui.messages.clear();
        prompts.range = ReviewPrompts::Range { QString::fromLatin1(b.from), QString::fromLatin1(b.to) };
        EXPECT_FALSE(review().reviewRange(QStringLiteral("XS"), date(), listed).asked);
        EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { b.message });
    }

    // Bounds either way round; one identity check for the range (an outpatient needs it).
    ui.messages.clear();
    // Bounds 4 and 1 are swapped to XS0001 through XS0004. This takes in XS0001 and XS0002 but not
    // XS0005, hence reviewed 2.
    prompts.range = ReviewPrompts::Range { QStringLiteral("4"), QStringLiteral("1") };
    ReviewSettings s;
    s.identityMode = QStringLiteral("1");
    ui.identities = { Interaction::Identity { QStringLiteral("1002"), QStringLiteral("pw") } };
    const RangeOutcome out = review(s).reviewRange(QStringLiteral("XS"), date(), listed);
    EXPECT_TRUE(out.asked);
    EXPECT_EQ(out.first, QStringLiteral("XS0001"));
    EXPECT_EQ(out.last, QStringLiteral("XS0004"));
    EXPECT_EQ(out.reviewed, 2);
    // One identity question covers the whole range, not one per sample.
    EXPECT_EQ(ui.texts_of(QStringLiteral("askIdentity")).size(), 1);
    EXPECT_EQ(ui.progressCalls, 4); // the questions of each sample, the one batch written, the end
    EXPECT_EQ(state(1), QStringLiteral("6"));
    EXPECT_EQ(state(2), QStringLiteral("6"));
    EXPECT_EQ(state(3), QStringLiteral("4")) << "outside the range";
    // Two reviewed and no failures, as the one-failure case below also reads.
    EXPECT_EQ(ui.lastText(), tr::rangeDone(2, 0));

    // Cancelled midway: what was reviewed stays reviewed, the rest is untouched.
    exec("UPDATE JY_YW0000 SET JGZT00 = '5' WHERE JYYWID = 3");
    // The progress dialog reports a cancel. The range 5 to 5 covers XS0005, set back to state 5
    // above, which stays unreviewed.
    ui.cancelProgress = true;
    prompts.range = ReviewPrompts::Range { QStringLiteral("5"), QStringLiteral("5") };
    EXPECT_TRUE(review().reviewRange(QStringLiteral("XS"), date(), listed).cancelled);
    EXPECT_EQ(state(3), QStringLiteral("5"));
}

TEST_F(ReviewTest, RangeReviewNumbersTheMovedRowsInItemOrderAndLeavesAFailedSampleAsItWas)
{
    // XS0002: items typed out of order, an unbound image that travels along, an unbound instrument
    // row that stays; every column the move keeps is filled.
    request({ .id = 2, .barcode = "11002", .state = "4", .sample = "XS0002", .reporter = kMe });
    result("XS0002", 105, 2, "阴性", false, 3, 4);
    result("XS0002", 101, 2, "2.1", false, 3, 5);
    // Both rows are bound to request 0. The expected outcome below has the 999990 row moving with
    // the sample and the 201 row staying behind.
    result("XS0002", 999990, 0, nullptr);
    result("XS0002", 201, 0, "9");
    procs::fillSampleReferences(db(), date(), QStringLiteral("XS0002"));
    // Fills every column that rowsOf compares, so the move is checked on all of them.
    exec("UPDATE JY_JYJG00_TEMP SET TXM000 = '11002', ZLXMID = 1, YSJYJG = 'raw', OD0000 = '0.52', JGDW00 = 'g/L', YQJCRQ = '20260105 08:12', "
         "BGRQ00 = '20260105', BGSJ00 = '09:00:00', CZR000 = 2, HBHYBH = '20260105XS0009', JGBZ00 = 'note' WHERE YBH000 = 'XS0002'");
    // XS0003: a final row of the same item is in the way, so its move fails.
    request({ .id = 3, .barcode = "11003", .state = "4", .sample = "XS0003", .reporter = kMe });
    result("XS0003", 101, 3, "5");
    result("XS0003", 102, 3, "120");
    // The existing final row of 102 makes this sample's move fail.
    result("XS0003", 102, 3, "999", true);
    // Sorted by BGXMID, XS0002 reads 101, 105, 201, 999990.
    const QStringList second = rowsOf("JY_JYJG00_TEMP", "XS0002"), third = rowsOf("JY_JYJG00_TEMP", "XS0003");
    ASSERT_EQ(second.size(), 4);
    // Index 0 is item 101, with limits 30 and 1 from SetUp; its result 2.1 leaves SFCJJZ at N.
    ASSERT_TRUE(second[0].contains(QStringLiteral("|30|1|N|"))) << second[0].toStdString(); // the judgement's limits

    prompts.range = ReviewPrompts::Range { QStringLiteral("1"), QStringLiteral("3") };
    const QStringList listed { QStringLiteral("XS0001"), QStringLiteral("XS0002"), QStringLiteral("XS0003") };
    const RangeOutcome out = review().reviewRange(QStringLiteral("XS"), date(), listed);
    // XS0001 and XS0002 are reviewed while XS0003 fails with one error, so rangeDone gets 2 and 1.
    EXPECT_EQ(out.reviewed, 2);
    EXPECT_EQ(ui.texts_of(QStringLiteral("error")).size(), 1);
    EXPECT_EQ(ui.lastText(), tr::rangeDone(2, 1));

    // The reviewed rows are kept column for column, the unbound instrument row stays behind.
    QStringList moved = second;
    // Index 2 is the 201 row.
    moved.removeAt(2); // 201, unbound
    EXPECT_EQ(rowsOf("JY_JYJG00", "XS0002"), moved);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BGXMID FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0002'")), QStringLiteral("201"));
    // The failed sample is as it was.
    EXPECT_EQ(state(3), QStringLiteral("4"));
    EXPECT_EQ(rowsOf("JY_JYJG00_TEMP", "XS0003"), third);
    // Only the blocking final row of XS0003 is there.
    EXPECT_EQ(count("JY_JYJG00", "XS0003"), 1);

    // New ids rise with the item within a sample and from one sample to the next, and the sequence
    // has moved past them: the failed sample, reviewed once the way is clear, gets higher ones.
    exec("DELETE FROM JY_JYJG00 WHERE YBH000 = 'XS0003'");
    ASSERT_TRUE(reviewOne({}, "XS0003").ok());
    std::vector<qint64> ids;
    db().forEach(QStringLiteral("SELECT JGID00 FROM JY_JYJG00 ORDER BY YBH000, BGXMID"), {},
        [&](const Row &r) { ids.push_back(r.integer(QStringLiteral("JGID00"))); });
    // Four rows of XS0001, three of XS0002 (101, 105, 999990) and two of XS0003.
    ASSERT_EQ(ids.size(), 4u + 3u + 2u);
    // Ordered by sample and then item, the ids must rise strictly, with no repeats.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()) && std::adjacent_find(ids.begin(), ids.end()) == ids.end())
        << ::testing::PrintToString(ids);
    // The sequence's next value lies above the largest id handed out.
    EXPECT_GT(db().nextval(QStringLiteral("SEQ_JY_JYJG00_JGID00")), ids.back());
}

TEST_F(ReviewTest, UnnumberingInToReviewAsksAndReturnsTheRequest)
{
    // No to the un-number confirmation keeps the sample; the later yes returns the request to
    // state 2.
    ui.answers = { false };
    EXPECT_FALSE(review().cancel(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001")).ok());
    EXPECT_EQ(ui.texts_of(QStringLiteral("ask")), QStringList { tr::confirmUnnumber(QStringLiteral("XS0001")) });
    EXPECT_EQ(state(), QStringLiteral("5"));
    ui.answers = { true };
    EXPECT_TRUE(review().cancel(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001")).ok());
    EXPECT_EQ(state(), QStringLiteral("2"));
    // All four working rows stay, but with JYYWID 0, no longer bound to the request.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND JYYWID = 0")).toInt(), 4);
}

TEST_F(ReviewTest, PrintingAsksAboutTheNotifiableDiseaseAndPrintsTheReviewedSample)
{
    ASSERT_TRUE(reviewOne().ok());
    // With SFYB00 Y, printing first asks about the notifiable-disease registration; no prints
    // nothing.
    exec("UPDATE JY_YW0000 SET SFYB00 = 'Y'");
    ImageSink sink(50);
    ui.messages.clear();
    ui.answers = { false };
    EXPECT_FALSE(review().printSample(QStringLiteral("XS"), ListState::Reviewed, date(), QStringLiteral("XS0001"), sink));
    EXPECT_EQ(ui.texts_of(QStringLiteral("ask")), QStringList { tr::epidemicRegistered() });
    EXPECT_TRUE(sink.pages.empty());
    ui.answers = { true };
    EXPECT_TRUE(review().printSample(QStringLiteral("XS"), ListState::Reviewed, date(), QStringLiteral("XS0001"), sink));
    EXPECT_FALSE(sink.pages.empty());
    // A successful print takes the reviewed sample from state 6 to 8.
    EXPECT_EQ(state(), QStringLiteral("8"));
}

TEST_F(ReviewTest, TheCriticalQueryListsResultsAndRecheckGenerationsByTheFilters)
{
    prompts.choices = { Choice::Recheck };
    // One re-check leaves the working row in place beside one JY_FCJL00 record.
    EXPECT_EQ(reviewOne().kind, ReviewOutcome::Kind::Recheck);
    // Still to review: the working row counts as state "4", beside its re-check record.
    CriticalQueryFilter f;
    f.dateFrom = f.dateTo = date();
    auto rows = loadCriticalResults(db(), f, CriticalPage::Critical);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].state, QStringLiteral("4"));
    EXPECT_EQ(rows[0].recheck, 0);
    // The re-check record is generation 1 and carries the re-checker's name and the item name.
    EXPECT_EQ(rows[1].recheck, 1);
    EXPECT_EQ(rows[1].recheckBy, QStringLiteral("李娜"));
    EXPECT_EQ(rows[1].item, QStringLiteral("白细胞"));

    // After a confirmed review, the final row shows state 6 with its result, flag, critical upper
    // limit and report time.
    ASSERT_TRUE(reviewOne().ok());
    rows = loadCriticalResults(db(), f, CriticalPage::Critical);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].state, QStringLiteral("6"));
    EXPECT_EQ(rows[0].result, QStringLiteral("35"));
    EXPECT_EQ(rows[0].flag, QStringLiteral("↑"));
    EXPECT_EQ(rows[0].criticalHigh, QStringLiteral("30"));
    EXPECT_EQ(rows[0].reported, QStringLiteral("20260105 09:30:00"));

    struct Case {
        const char *what;
        std::function<void(CriticalQueryFilter &)> set;
        size_t rows;
    };
    // Each case narrows a copy of the base filter by one field. A count of 2 means both the
    // reviewed row and the re-check record still match.
    const std::vector<Case> cases {
        { "the sample number range", [](CriticalQueryFilter &q) { q.sampleFrom = QStringLiteral("2"); }, 0 },
        { "up to sample 1", [](CriticalQueryFilter &q) { q.sampleTo = QStringLiteral("1"); }, 2 },
        { "women", [](CriticalQueryFilter &q) { q.sex = QStringLiteral("F"); }, 0 },
        { "men, inpatients", [](CriticalQueryFilter &q) { q.sex = QStringLiteral("M"), q.patientType = QStringLiteral("1"); }, 2 },
        { "outpatients", [](CriticalQueryFilter &q) { q.patientType = QStringLiteral("0"); }, 0 },
        { "another instrument", [](CriticalQueryFilter &q) { q.instrument = QStringLiteral("SH"); }, 0 },
        { "the requested test", [](CriticalQueryFilter &q) { q.treatment = 1; }, 2 },
        { "an age band without the patient", [](CriticalQueryFilter &q) { q.ageFrom = 60; }, 0 },
        { "another day", [](CriticalQueryFilter &q) { q.dateFrom = q.dateTo = QStringLiteral("20260104"); }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CriticalQueryFilter q = f;
        c.set(q);
        EXPECT_EQ(loadCriticalResults(db(), q, CriticalPage::Critical).size(), c.rows);
    }
    // The notifiable-disease page lists every result of the marked samples.
    EXPECT_TRUE(loadCriticalResults(db(), f, CriticalPage::Epidemic).empty());
    exec("UPDATE JY_YW0000 SET SFYB00 = 'Y'");
    // Marking the sample with SFYB00 Y brings its rows onto this page; five are expected.
    EXPECT_EQ(loadCriticalResults(db(), f, CriticalPage::Epidemic).size(), 5u);
    // With the key date plus XS0001 both rows are listed. With x below, none are listed, even
    // though the same two rows are passed.
    const auto doc = criticalListDocument(loadCriticalResults(db(), f, CriticalPage::Critical), date() + QStringLiteral("XS0001"));
    EXPECT_EQ(doc->rows.size(), 2u);
    EXPECT_TRUE(criticalListDocument(rows, QStringLiteral("x"))->rows.empty());
}

} // namespace
