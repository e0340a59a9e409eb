/*
 * Tests how analyser samples are matched to a patient's open requests. It covers the candidate
 * query `openRequests`, the `Matching` object behind the panel and its `MatchingModel`, and the
 * procedures `matchRequests`, `unnumber` and `numberByBarcode`, including two connections racing
 * for the same request or sample number. The fixture seeds one inpatient with requests in many
 * states, two waiting results on XS0006 and two rights on XS for staff 3. `matching(staff)` sets
 * the session's staff id and builds a `Matching` on that shared session. `rowOf` maps a request id
 * to its index among the candidates, in the order they are offered.
 */
#include "WorkbenchFixture.h"
#include "data/procs/SampleMatching.h"
#include "data/procs/SampleNumbering.h"
#include "results/Matching.h"
#include "results/ResultsTexts.h"
#include "results/SampleList.h"

#include <QAbstractItemModelTester>
#include <QThread>
#include <atomic>
#include <thread>

using namespace lis;
using namespace lis::results;

namespace {

namespace tm = results::texts::matching;

// One inpatient (Z9000) with requests in every condition the panel meets, analyser results waiting
// unbound on XS0006, and the rights of the green channel and of un-numbering for 王芳.
class MatchingTest : public test::WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // Rights 5 and 6, of type JGCL with function codes LSTD and CXPY; the green-channel check
        // later names LSTD.
        exec("INSERT INTO JY_QXZD00 (QXID00, QXLX00, QXGNDH) VALUES (5, 'JGCL', 'LSTD'), (6, 'JGCL', 'CXPY')");
        // Both rights are given to staff 3, and on instrument XS only.
        exec("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (3, 'XS', 5), (3, 'XS', 6)");
        // id, treatment, barcode, state, charge, request date
        patientRequest(21, 1, nullptr, "0", "2", "20260103");
        patientRequest(22, 1, "11022", "2", "2", "20260104");
        patientRequest(23, 1, nullptr, "0", "6", "20260105"); // cancelled with its order
        patientRequest(24, 1, "11024", "4", "2", "20260102", "XS0001"); // numbered already
        patientRequest(25, 2, nullptr, "0", "2", "20260105"); // glucose: nothing on XS
        patientRequest(26, 1, nullptr, "0", "0", "20260101"); // not charged
        patientRequest(28, 1, "11028", "3", "2", "20260105"); // returned
        // The same number as an outpatient is another patient.
        patientRequest(27, 1, nullptr, "0", "2", "20260105", nullptr, "0");
        // Two results for items 101 and 201 wait on XS0006, bound to no request (JYYWID reads 0 in
        // `sampleRows`).
        result("XS0006", 101, 0, "7.0");
        result("XS0006", 201, 0, "5.5");
    }
    // The UPDATE sets fields that the `request` call here is not passed: the patient number, the
    // charge flag SFBZ00, the request date and a fixed request time.
    void patientRequest(qint64 id, qint64 treatment, const char *barcode, const char *state, const char *charge, const char *requestDate,
        const char *sample = nullptr, const char *patientType = "1", const char *patientNumber = "Z9000")
    {
        request({ .id = id, .treatment = treatment, .barcode = barcode, .state = state, .patientType = patientType, .sample = sample });
        db().exec(QStringLiteral("UPDATE JY_YW0000 SET ZYHGHH = ?, SFBZ00 = ?, SQRQ00 = ?, SQSJ00 = '08:00:00' WHERE JYYWID = ?"),
            { QString::fromLatin1(patientNumber), QString::fromLatin1(charge), QString::fromLatin1(requestDate), id });
    }
    Matching matching(qint64 staff, MatchingSettings settings = {})
    {
        // The session is a fixture member, and later tests switch staff by assigning
        // `session.staffId` again between calls on an existing `Matching`.
        session.staffId = staff;
        return Matching(db(), session, ui, settings);
    }
    static MatchingPatient patient(const char *number = "Z9000", const char *type = "1")
    {
        return { QString::fromLatin1(number), QString::fromLatin1(type) };
    }
    // Dereferences the result of `firstRow` without a check, so the id must exist.
    Row requestRow(qint64 id) { return *db().firstRow(QStringLiteral("SELECT * FROM JY_YW0000 WHERE JYYWID = ?"), { id }); }
    // "BGXMID:JYYWID:SFDY00:JYJG00:CKFW00" of every working row of a sample.
    QStringList sampleRows(const char *sample)
    {
        QStringList out;
        // Rows are ordered by item id, so expected lists such as "101:21:Y:7.0:5-10" are in item
        // order.
        db().forEach(QStringLiteral("SELECT * FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY BGXMID"),
            { date(), QString::fromLatin1(sample) }, [&](const Row &r) {
                QStringList f;
                for (const char *c : { "BGXMID", "JYYWID", "SFDY00", "JYJG00", "CKFW00" })
                    f << r.text(QString::fromLatin1(c));
                out << f.join(u':');
            });
        return out;
    }
    static QList<qint64> ids(const std::vector<MatchCandidate> &list)
    {
        QList<qint64> out;
        for (const MatchCandidate &c : list)
            out << c.id;
        return out;
    }
    // Returns -1 when the id is not a candidate; callers either assert on that or use the index
    // directly.
    int rowOf(const Matching &m, qint64 id)
    {
        for (size_t i = 0; i < m.candidates().size(); ++i)
            if (m.candidates()[i].id == id)
                return int(i);
        return -1;
    }
};

TEST_F(MatchingTest, ThePanelOffersThePatientsOpenRequestsOnTheInstrument)
{
    struct Case {
        const char *what;
        MatchingSettings settings;
        MatchingPatient who;
        QList<qint64> expected;
    };
    MatchingSettings charged;
    charged.chargeFilter = QStringLiteral("Y");
    MatchingSettings chargedOrT;
    chargedOrT.chargeFilter = QStringLiteral("M");
    MatchingSettings tubeless;
    tubeless.barcodelessOnly = true;
    // A patient numbered T100 with an uncharged request, used to test the "M" charge switch.
    patientRequest(31, 1, nullptr, "0", "0", "20260105", nullptr, "1", "T100"); // a "T" number, not charged
    // Candidates come newest request date first (22, 21, 26). The charge switch "Y" drops the
    // uncharged 26. Under "M" an uncharged request of a T-numbered patient is offered, while for
    // Z9000 "M" acts like "Y". `barcodelessOnly` drops 22, which has a barcode.
    const Case cases[] = {
        // Newest request first; never the cancelled (23), numbered (24), glucose (25), returned (28).
        { "every open request", {}, patient(), { 22, 21, 26 } },
        { "charged only", charged, patient(), { 22, 21 } },
        { "charged only, T numbers too: another patient", chargedOrT, patient(), { 22, 21 } },
        { "T number under the charge switch M", chargedOrT, patient("T100"), { 31 } },
        { "T number under the charge switch Y", charged, patient("T100"), {} },
        { "without a tube only", tubeless, patient(), { 21, 26 } },
        { "the same number as an outpatient", {}, patient("Z9000", "0"), { 27 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(openRequests(db(), QStringLiteral("XS"), c.who, c.settings)), c.expected) << c.what;
    // Nothing of this patient is on the chemistry analyser but the glucose.
    EXPECT_EQ(ids(openRequests(db(), QStringLiteral("SH"), patient(), {})), QList<qint64> { 25 });
    // An instrument that takes its items from XS offers XS's requests.
    exec("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, YXBZ00, FROMYQ) VALUES ('X2', '血球仪2', '血球仪2', 'Y', 'XS')");
    // X2's FROMYQ is XS, so X2 offers the same three requests as XS.
    EXPECT_EQ(ids(openRequests(db(), QStringLiteral("X2"), patient(), {})), (QList<qint64> { 22, 21, 26 }));
}

TEST_F(MatchingTest, OpeningTheListRefusesAMissingBadOrUsedSampleNumber)
{
    // Each refused `open` shows its message and leaves the candidate list empty.
    Matching m = matching(kMe);
    struct Case {
        const char *digits;
        const char *patientNumber;
        QString message;
    };
    const Case refused[] = {
        { "", "Z9000", QStringLiteral("没指定样本不能完成对应！") },
        { "12345", "Z9000", QStringLiteral("请输入0~4位标本号") }, // a fifth digit
        { "6a", "Z9000", QStringLiteral("请输入0~4位标本号") },
        { "1", "Z9000", QStringLiteral("这个样本号已经对应，不能再对应！") }, // XS0001 carries request 24
        { "6", "", tm::noPatient() },
    };
    for (const Case &c : refused) {
        EXPECT_FALSE(m.open(QStringLiteral("XS"), date(), QString::fromLatin1(c.digits), patient(c.patientNumber))) << c.digits;
        EXPECT_EQ(ui.lastText(), c.message) << c.digits;
        EXPECT_TRUE(m.candidates().empty());
    }
    // Reviewed results hold a number too.
    result("XS0008", 101, 99, "6", true);
    // The final argument true marks the XS0008 result as reviewed, and that number counts as taken
    // too.
    EXPECT_FALSE(m.open(QStringLiteral("XS"), date(), QStringLiteral("8"), patient()));
    EXPECT_EQ(ui.lastText(), QStringLiteral("这个样本号已经对应，不能再对应！"));

    // The digits "6" become XS0006: the instrument code followed by the number padded to four
    // digits.
    ASSERT_TRUE(m.open(QStringLiteral("XS"), date(), QStringLiteral("6"), patient()));
    EXPECT_EQ(m.sampleNumber(), QStringLiteral("XS0006"));
    EXPECT_EQ(ids(m.candidates()), (QList<qint64> { 22, 21, 26 }));
}

TEST_F(MatchingTest, TickingAsksAboutUnchargedRequestsAndConfirmingBindsTheSample)
{
    Matching m = matching(kMe);
    // The model is a view over `m`; `refresh` must follow each `open` or `confirm` so its rows
    // match `m.candidates()`.
    MatchingModel model(m);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m.open(QStringLiteral("XS"), date(), QStringLiteral("6"), patient()));
    model.refresh();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(MatchingModel::Tick, Qt::Horizontal).toString(), QStringLiteral("选择"));
    EXPECT_EQ(model.index(rowOf(m, 26), MatchingModel::Charge).data().toString(), QStringLiteral("未收费"));

    // Nothing ticked.
    EXPECT_EQ(m.confirm(), std::nullopt);
    EXPECT_EQ(ui.lastText(), QStringLiteral("没选定项目不能完成对应！"));

    // The uncharged request: declining the green channel leaves it; accepting needs right LSTD.
    const QModelIndex uncharged = model.index(rowOf(m, 26), MatchingModel::Tick);
    ui.answers.push_back(false);
    EXPECT_FALSE(model.setData(uncharged, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ui.lastText(), QStringLiteral("该项目未收费，是否走绿色通道？"));
    ui.answers.push_back(true);
    EXPECT_FALSE(model.setData(uncharged, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有绿色通道权限功能！"));
    EXPECT_EQ(uncharged.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Request 21 is charged, so it is ticked without any question.
    ASSERT_TRUE(model.setData(model.index(rowOf(m, 21), MatchingModel::Tick), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(m.hasPendingTicks());

    // Without the numbering right nothing is written.
    Matching other = matching(kNoRights);
    ASSERT_TRUE(other.open(QStringLiteral("XS"), date(), QStringLiteral("6"), patient()));
    ASSERT_TRUE(other.setTicked(rowOf(other, 21), true));
    EXPECT_EQ(other.confirm(), std::nullopt);
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有该仪器的排样权限"));
    EXPECT_TRUE(requestRow(21).text(QStringLiteral("YBH000")).isEmpty());

    session.staffId = kMe;
    // On success `confirm` returns the full sample number.
    EXPECT_EQ(m.confirm(), QStringLiteral("XS0006"));
    const Row r = requestRow(21);
    EXPECT_EQ(r.text(QStringLiteral("YBH000")), QStringLiteral("XS0006"));
    EXPECT_EQ(r.text(QStringLiteral("YQDH00")), QStringLiteral("XS"));
    EXPECT_EQ(r.text(QStringLiteral("PYRQ00")), date());
    EXPECT_EQ(r.text(QStringLiteral("PYSJ00")), QStringLiteral("09:30:00"));
    // A bound request moves to state 5, the state the sample list checks below rely on.
    EXPECT_EQ(r.text(QStringLiteral("JGZT00")), QStringLiteral("5"));
    EXPECT_EQ(r.integer(QStringLiteral("BGR000")), kMe);
    EXPECT_EQ(r.integer(QStringLiteral("CZY000")), kMe);
    // The waiting white-cell result is bound and judged; the other items are created with their
    // default result; the glucose row the instrument sent stays unbound.
    EXPECT_EQ(sampleRows("XS0006"),
        (QStringList { QStringLiteral("101:21:Y:7.0:5-10"), QStringLiteral("102:21:Y::110-160"), QStringLiteral("103:21:Y::320-360"),
            QStringLiteral("104:21:Y::"), QStringLiteral("105:21:Y:阴性:阴性"), QStringLiteral("201:0:N:5.5:") }));
    // The panel now shows the matched request ticked, and the rest still open.
    model.refresh();
    // After `confirm` no ticks are pending, and the bound request moves to the front: 21, 22, 26.
    EXPECT_FALSE(m.hasPendingTicks());
    ASSERT_GE(rowOf(m, 21), 0);
    EXPECT_TRUE(m.candidates()[size_t(rowOf(m, 21))].bound);
    EXPECT_EQ(model.index(rowOf(m, 21), MatchingModel::Tick).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(ids(m.candidates()), (QList<qint64> { 21, 22, 26 }));

    // The matched sample (state 5) is listed under 待审核, or under 对 应 with review from matching.
    const auto listed = [&](ListState state, bool dydzcl) {
        QStringList out;
        for (const SampleListRow &s : loadSampleList(db(), { QStringLiteral("XS"), date(), state, PatientFilter::All, {}, dydzcl }))
            out << s.ybh000;
        return out.contains(QStringLiteral("XS0006"));
    };
    EXPECT_TRUE(listed(ListState::ToReview, false));
    EXPECT_TRUE(listed(ListState::Matching, true));
    EXPECT_FALSE(listed(ListState::ToReview, true));
}

TEST_F(MatchingTest, UntickingAMatchedRequestUnnumbersItWithTheRight)
{
    Matching mine = matching(kMe);
    ASSERT_TRUE(mine.open(QStringLiteral("XS"), date(), QStringLiteral("6"), patient()));
    ASSERT_TRUE(mine.setTicked(rowOf(mine, 22), true));
    ASSERT_EQ(mine.confirm(), QStringLiteral("XS0006"));
    // 李娜 may not take it off again.
    EXPECT_FALSE(mine.setTicked(rowOf(mine, 22), false));
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有该仪器的撤消排样权限"));
    EXPECT_EQ(requestRow(22).text(QStringLiteral("JGZT00")), QStringLiteral("5"));

    session.staffId = kColleague;
    // `kColleague` holds the right. The request goes back to state 2 with no sample number, and
    // the 101 result is unbound again: its value is kept, its reference range cleared.
    ASSERT_TRUE(mine.setTicked(rowOf(mine, 22), false));
    const Row r = requestRow(22);
    EXPECT_EQ(r.text(QStringLiteral("JGZT00")), QStringLiteral("2")); // a signed-in inpatient tube
    EXPECT_TRUE(r.text(QStringLiteral("YBH000")).isEmpty());
    EXPECT_FALSE(mine.candidates()[size_t(rowOf(mine, 22))].bound);
    EXPECT_EQ(sampleRows("XS0006").first(), QStringLiteral("101:0:N:7.0:"));
}

TEST_F(MatchingTest, LeavingThePanelWithTicksAsksToConfirm)
{
    Matching m = matching(kMe);
    ASSERT_TRUE(m.open(QStringLiteral("XS"), date(), QStringLiteral("6"), patient()));
    ASSERT_TRUE(m.setTicked(rowOf(m, 21), true));
    // Answering "no" throws the ticks and candidates away without writing anything.
    ui.answers.push_back(false);
    EXPECT_EQ(m.leave(), std::nullopt);
    EXPECT_EQ(ui.lastText(), QStringLiteral("前一标本的对应还未确定，要确定吗？"));
    EXPECT_TRUE(m.candidates().empty());
    EXPECT_TRUE(requestRow(21).text(QStringLiteral("YBH000")).isEmpty());

    ASSERT_TRUE(m.open(QStringLiteral("XS"), date(), QStringLiteral("6"), patient()));
    ASSERT_TRUE(m.setTicked(rowOf(m, 21), true));
    // Answering "yes" confirms, and `leave` returns the sample number.
    ui.answers.push_back(true);
    EXPECT_EQ(m.leave(), QStringLiteral("XS0006"));
    EXPECT_EQ(requestRow(21).text(QStringLiteral("YBH000")), QStringLiteral("XS0006"));

    // Nothing ticked: no question.
    ui.messages.clear();
    ASSERT_TRUE(m.open(QStringLiteral("XS"), date(), QStringLiteral("7"), patient()));
    EXPECT_EQ(m.leave(), std::nullopt);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MatchingTest, ABloodCultureOnTheMicrobiologyBenchStartsWithNoGrowth)
{
    exec("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, YXBZ00) VALUES ('BA', '血培养仪', '血培养仪', 'Y')");
    exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, DYSX00, SYBZ00) VALUES (301, 'BA', '血培养', 'T', 1, 'Y')");
    exec("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC) VALUES (3, '血培养')");
    exec("INSERT INTO JY_ZLBGDY (ZLXMID, YQDH00, BGXMID) VALUES (3, 'BA', 301)");
    exec("INSERT INTO JY_XJZD00 (XJID00, ZWMC00) VALUES (7, '大肠埃希菌'), (9, '血培养（需氧）')");
    // Requests 41 and 42 use treatment 3, which maps to item 301 on BA.
    patientRequest(41, 3, nullptr, "0", "2", "20260105");
    patientRequest(42, 3, nullptr, "0", "2", "20260105");
    // A row typed on the sample before it was matched.
    exec("INSERT INTO JY_XJBGJG (BGJGID, YBH000, PYRQ00, XJID00, XJJG00) VALUES (500, 'BA0002', ?, 7, '阳性')", { date() });

    // Builds a `RequestMatching` for one request; `microbiology` says whether the bench is a
    // microbiology one.
    const auto match = [&](const char *sample, qint64 id, bool microbiology) {
        procs::RequestMatching a;
        a.testDate = date();
        a.sampleNumber = QString::fromLatin1(sample);
        a.requests = { id };
        a.staffId = kMe;
        a.microbiology = microbiology;
        return procs::matchRequests(db(), a);
    };
    // Each line reads XJID00:XJJG00:JYYWID:ZLXMID for one row of the sample.
    const auto microRows = [&](const char *sample) {
        QStringList out;
        db().forEach(QStringLiteral("SELECT * FROM JY_XJBGJG WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY XJID00"),
            { date(), QString::fromLatin1(sample) }, [&](const Row &r) {
                out << QStringLiteral("%1:%2:%3:%4")
                           .arg(r.text(QStringLiteral("XJID00")), r.text(QStringLiteral("XJJG00")), r.text(QStringLiteral("JYYWID")),
                               r.text(QStringLiteral("ZLXMID")));
            });
        return out;
    };
    // Not on the microbiology bench: result rows only.
    ASSERT_TRUE(match("BA0001", 41, false).ok());
    EXPECT_TRUE(microRows("BA0001").isEmpty());
    const procs::MatchingOutcome out = match("BA0002", 42, true);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(out.microbiologyRowCreated);
    // The row typed earlier for organism 7 is claimed by request 42 with treatment 3, and a new
    // row for organism 9 is added with the no-growth result.
    EXPECT_EQ(microRows("BA0002"), (QStringList { QStringLiteral("7:阳性:42:3"), QStringLiteral("9:无细菌生长:42:3") }));
    // Un-numbering takes them away with the request.
    ASSERT_EQ(procs::unnumber(db(), date(), QStringLiteral("BA0002")).requests.size(), 1u);
    EXPECT_TRUE(microRows("BA0002").isEmpty());
}

TEST_F(MatchingTest, RowsOfItemsNoRequestAsksForGoWhenTheSwitchSaysSo)
{
    procs::RequestMatching a;
    a.testDate = date();
    a.sampleNumber = QStringLiteral("XS0006");
    a.requests = { 21 };
    a.staffId = kMe;
    a.dropUnrequestedRows = true;
    // A row for item 999999 with no value is added; it is expected to survive the dropping of
    // unrequested rows.
    result("XS0006", 999999, 0, nullptr); // an image stays
    // Result: item 101 is bound (1), items 102 to 105 are created (4), and the unrequested item
    // 201 is dropped (1), while 999999 stays.
    const procs::MatchingOutcome out = procs::matchRequests(db(), a);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.rowsDropped, 1);
    EXPECT_EQ(out.rowsBound, 1);
    EXPECT_EQ(out.rowsCreated, 4);
    QStringList items;
    for (const QString &r : sampleRows("XS0006"))
        items << r.section(u':', 0, 0);
    EXPECT_EQ(items, (QStringList { "101", "102", "103", "104", "105", "999999" }));
}

// Two workstations: the first holds its matching open while the second tries; the second waits, is
// then told, and nothing is mixed.
class MatchingRaceTest : public MatchingTest {
protected:
    // Every race argument uses the same fixed date and the staff member `kMe`.
    static procs::RequestMatching args(const char *sample, std::vector<qint64> requests)
    {
        procs::RequestMatching a;
        a.testDate = QStringLiteral("20260105");
        a.sampleNumber = QString::fromLatin1(sample);
        a.requests = std::move(requests);
        a.staffId = kMe;
        return a;
    }
    // The first matching runs inside a transaction on `db()` that is still open when a thread
    // starts the second matching on a new connection. After 400 ms the second must still be
    // waiting, which shows it is blocked behind the first. The commit then lets it finish, and
    // `join` happens before its result is read.
    procs::MatchingOutcome raceAgainstOpenMatching(const procs::RequestMatching &first, const procs::RequestMatching &second)
    {
        procs::MatchingOutcome theirs;
        std::atomic<bool> finished { false };
        Transaction tx(db());
        EXPECT_TRUE(procs::matchRequests(db(), first).ok());
        std::thread other([&] {
            auto conn = Database::open(target());
            theirs = procs::matchRequests(*conn, second);
            finished = true;
        });
        QThread::msleep(400);
        EXPECT_FALSE(finished.load()) << "the second workstation decided while the first was still matching";
        tx.commit();
        other.join();
        return theirs;
    }
};

TEST_F(MatchingRaceTest, TheSameRequestOnTwoSamples)
{
    // The second matching asks for 22 and 21. Because 21 is already bound to XS0006, the whole
    // call is refused as `RequestTaken`, and 22 is left unbound too.
    const procs::MatchingOutcome theirs = raceAgainstOpenMatching(args("XS0006", { 21 }), args("XS0007", { 22, 21 }));
    EXPECT_EQ(theirs.kind, procs::MatchingOutcome::Kind::RequestTaken);
    EXPECT_EQ(theirs.otherSample, QStringLiteral("XS0006"));
    EXPECT_EQ(theirs.requestName, QStringLiteral("血常规"));
    EXPECT_EQ(requestRow(21).text(QStringLiteral("YBH000")), QStringLiteral("XS0006"));
    EXPECT_TRUE(requestRow(22).text(QStringLiteral("YBH000")).isEmpty()); // nothing of the loser's half-done
    EXPECT_TRUE(sampleRows("XS0007").isEmpty());
}

TEST_F(MatchingRaceTest, TwoPatientsOnTheSameSampleNumber)
{
    // Request 51 belongs to another patient, Z9001, and both matchings target XS0006.
    patientRequest(51, 1, nullptr, "0", "2", "20260105", nullptr, "1", "Z9001");
    const procs::MatchingOutcome theirs = raceAgainstOpenMatching(args("XS0006", { 21 }), args("XS0006", { 51 }));
    EXPECT_EQ(theirs.kind, procs::MatchingOutcome::Kind::SampleInUse);
    EXPECT_TRUE(requestRow(51).text(QStringLiteral("YBH000")).isEmpty());
    // XS0006 holds only rows that are unbound (0) or bound to request 21.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0006' AND JYYWID NOT IN (0, 21)")),
        QStringLiteral("0"));
}

TEST_F(MatchingRaceTest, AMatchAgainstABarcodeNumberingOfTheSameTube)
{
    // Request 22 is in a tube: one workstation scans it while another matches it by hand.
    procs::BarcodeNumbering scan;
    // The barcode numbering of request 22's tube to XS0009 holds its transaction open while the
    // hand matching of 22 waits on the other connection.
    scan.barcode = QStringLiteral("11022");
    scan.testDate = date();
    scan.sampleNumber = QStringLiteral("XS0009");
    scan.collectionPrefix = QStringLiteral("NO");
    scan.staffId = kColleague;
    procs::MatchingOutcome theirs;
    {
        // Unlike `raceAgainstOpenMatching`, this block does not check that the second call was
        // still waiting; only its outcome is tested.
        Transaction tx(db());
        ASSERT_TRUE(procs::numberByBarcode(db(), scan).ok());
        std::thread other([&] {
            auto conn = Database::open(target());
            theirs = procs::matchRequests(*conn, args("XS0006", { 22 }));
        });
        QThread::msleep(300);
        tx.commit();
        other.join();
    }
    EXPECT_EQ(theirs.kind, procs::MatchingOutcome::Kind::RequestTaken);
    EXPECT_EQ(theirs.otherSample, QStringLiteral("XS0009"));
    // XS0006 still holds just its two waiting, unbound results.
    EXPECT_EQ(sampleRows("XS0006"), (QStringList { QStringLiteral("101:0:N:7.0:"), QStringLiteral("201:0:N:5.5:") }));
}

} // namespace
