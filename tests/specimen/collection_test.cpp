/*
 * Tests specimen collection on top of CollectionFixture, which supplies orders, visits, the
 * session, the scripted ui and open/choose helpers. The first tests call the ordering, execution
 * and tube-charging procedures directly. The rest drive a Collection: choose a patient's visit,
 * scan barcodes onto the ticked rows in memory, then save. Saving writes tube, state and fees
 * together, or writes nothing when it refuses. Undo, list filters, photos, external charging and
 * two workstations racing for one new tube are checked against the tables afterwards.
 */
#include "CollectionFixture.h"

#include "specimen/SpecimenTexts.h"

#include <atomic>
#include <thread>

using namespace lis;
using namespace lis::specimen;
namespace ct = lis::specimen::texts::collection;

namespace {

class CollectionTest : public test::CollectionFixture {
protected:
    // Counts request rows that carry a tube barcode. The tests use it to prove a scan or a refused
    // save wrote nothing.
    int rowsWithTube() { return cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 IS NOT NULL")).toInt(); }
    // Reads a scalar as a double, for money and quantity sums.
    double num(const QString &sql, const Params &p = {}) { return db().scalar(sql, p).toDouble(); }
};

// A charging plug-in that answers as scripted and counts its calls.
class ScriptedHis : public HisCharging {
public:
    Result answer;
    int calls = 0;
    // Both overrides return the scripted answer, but only charge calls are counted.
    Result charge(const Charge &) override
    {
        ++calls;
        return answer;
    }
    Result importWard(qint64, const QString &, const QString &) override { return answer; }
};

TEST_F(CollectionTest, OrderProcedureCreatesTheOrderItsLineAndOneWaitingRequest)
{
    const qint64 o = order(kVisit1, kLiver);
    // Joining the columns with '|' checks several fields of the new order in one comparison.
    EXPECT_EQ(
        cell(QStringLiteral("SELECT BRID00 || '|' || ZYHGHH || '|' || XMZT00 || '|' || ZLXMID FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o }),
        QStringLiteral("1|2000000001|0|2"));
    // One unit of the liver item costs 30; the change below to quantity 2 must double it to 60.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ZJE000 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o }), 30);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM YJ_YWMX00 WHERE YJDJH0 = ? AND ZLXMID = 2"), { o }), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 || '|' || BRXM00 || '|' || ZYGHID || '|' || MZZYBZ || '|' || BBID00 FROM JY_YW0000 "
                                  "WHERE YJDJH0 = ?"),
                  { o }),
        QStringLiteral("0|张三|11|0|02"));

    // Changing an open order rewrites its quantity and amount.
    procs::RequestOrder change;
    change.pyjdjh0 = o;
    change.pzlxmid = kLiver;
    change.psl0000 = 2;
    change.pjzbz00 = QStringLiteral("Y");
    procs::SP_YS_JYSQWH(db(), change);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ZJE000 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o }), 60);
    EXPECT_EQ(cell(QStringLiteral("SELECT YXBZ00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { o }), QStringLiteral("Y"));

    // Refusals: a collected order, an unknown item, an unknown visit.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '1' WHERE YJDJH0 = ?"), { o });
    EXPECT_THROW(procs::SP_YS_JYSQWH(db(), change), DbError);
    procs::RequestOrder bad;
    bad.pzlxmid = 777;
    bad.pghid00 = kVisit1;
    EXPECT_THROW(procs::SP_YS_JYSQWH(db(), bad), DbError);
    bad.pzlxmid = kLiver;
    bad.pghid00 = 999;
    EXPECT_THROW(procs::SP_YS_JYSQWH(db(), bad), DbError);
}

TEST_F(CollectionTest, ExecutionChargesTheTubeOnceAndTheOrderOnceAndUndoRefundsTheTube)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 kidney = order(kVisit1, kKidney);
    {
        Transaction tx(db());
        procs::executeOrder(db(), { liver, QStringLiteral("2000000001"), 1, 301, kClerk, QStringLiteral("CJ01") });
        procs::executeOrder(db(), { kidney, QStringLiteral("2000000001"), 1, 301, kClerk, QStringLiteral("CJ01") });
        // Executing again finds nothing open.
        procs::executeOrder(db(), { kidney, QStringLiteral("2000000001"), 1, 301, kClerk, QStringLiteral("CJ01") });
        tx.commit();
    }
    // XMZT00 '4' marks an executed order, and the executed quantity is 1.
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { kidney }), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ZXSL00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { kidney }), 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT SFBZ00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { liver }), QStringLiteral("2"));
    // Fees: the two orders and one tube fee.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(JE0000) FROM SF_BRFY00 WHERE GHID00 = 11")), 30 + 25 + 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM SF_BRFY00 WHERE SFXMID = 8")), QStringLiteral("1"));

    // More than is open is refused.
    const qint64 fresh = order(kVisit2, kLiver);
    // The new order has one unit open, so executing 5 throws.
    EXPECT_THROW(procs::SP_YJ_YWZX00(db(), { fresh, QStringLiteral("CJ01"), 301, 5, 0, QStringLiteral("0"), kClerk }), DbError);

    {
        Transaction tx(db());
        // Calling the refund twice must refund only once. The item-8 total ends at 0 rather than
        // below it.
        procs::SP_JY_TXM000_CHARGE(db(), { QStringLiteral("2000000001"), liver, kClerk, QStringLiteral("1"), 302, QStringLiteral("Y") });
        procs::SP_JY_TXM000_CHARGE(db(), { QStringLiteral("2000000001"), liver, kClerk, QStringLiteral("1"), 302, QStringLiteral("Y") });
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(JE0000) FROM SF_BRFY00 WHERE SFXMID = 8")), 0);
    EXPECT_EQ(cell(QStringLiteral("SELECT SFZT00 FROM JY_TXMSF0 WHERE TXM000 = '2000000001'")), QStringLiteral("0"));
}

TEST_F(CollectionTest, HealthCheckOrdersRecordTheirChargeItemsOnce)
{
    const qint64 o = order(kVisit1, kLiver);
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET SFTJ00 = 'Y' WHERE YJDJH0 = ?"), { o });
    // Two charge items are attached to the health-check order.
    db().exec(QStringLiteral("INSERT INTO YJ_YWJJ00 (ID0000, YJDJH0, SFXMID) VALUES (1, ?, 500), (2, ?, 501)"), { o, o });
    Transaction tx(db());
    procs::executeOrder(db(), { o, QString(), 1, 301, kClerk, QStringLiteral("CJ01") });
    procs::SP_TJ_DWTJZX(db(), o, 500, 301, kClerk);
    tx.commit();
    // After both executeOrder and SP_TJ_DWTJZX have run, there are still only two rows, one per
    // charge item.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM TJ_DWTJZX WHERE YJDJH0 = ?"), { o }), QStringLiteral("2"));
}

TEST_F(CollectionTest, BadScansAreRefusedWithTheFormatMessageAndChangeNothing)
{
    order(kVisit1, kLiver);
    order(kVisit1, kKidney);
    auto c = open(db());
    choose(*c, kVisit1);
    ASSERT_EQ(c->rows().size(), 2u);
    const char *const cases[] = {
        "200000001", // one short
        "20000000012", // one long
        "20000A0001", // a letter in a digit category
        " 200000001", // pasted with a blank
        "2000000\t01", // with a control character
        "200000001\r", // a scanner's carriage return
        "990000000001", // no such category
        "",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        ui.messages.clear();
        // Every malformed text gets the same single message and caption and leaves all rows
        // without a barcode.
        const ScanOutcome out = c->scan(ui, QString::fromLatin1(text));
        EXPECT_EQ(out.kind, ScanOutcome::Refused);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, ct::badBarcode());
        EXPECT_EQ(ui.messages[0].caption, QStringLiteral("提示"));
        for (const auto &r : c->rows())
            EXPECT_TRUE(r.barcode.isEmpty());
    }
    EXPECT_EQ(rowsWithTube(), 0);
    // Letters are fine in a category whose prefix is letters.
    ui.messages.clear();
    // A well-formed letter barcode passes the format check and reaches the lookup, which finds no
    // matching row.
    EXPECT_EQ(c->scan(ui, QStringLiteral("AB12C4")).kind, ScanOutcome::NoMatch);
    EXPECT_EQ(ui.lastText(), ct::noMatch());
}

TEST_F(CollectionTest, OneTubeOnTwoRequestsSavedThenUndone)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 kidney = order(kVisit1, kKidney);
    order(kVisit1, kBloodCount);
    auto c = open(db());
    choose(*c, kVisit1);
    ASSERT_EQ(c->rows().size(), 3u);
    for (const auto &r : c->rows())
        EXPECT_TRUE(r.ticked) << r.itemName.toStdString(); // outpatients are preselected

    // The liver and kidney rows share a tube category, so one scan fills both and the blood count
    // stays empty.
    const ScanOutcome scan = c->scan(ui, QStringLiteral("2000000077"));
    EXPECT_EQ(scan.kind, ScanOutcome::Filled);
    EXPECT_EQ(scan.filled, 2);
    EXPECT_TRUE(ui.messages.empty());
    // The same tube again: nothing asked, nothing changed.
    EXPECT_EQ(c->scan(ui, QStringLiteral("2000000077")).kind, ScanOutcome::Unchanged);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(rowsWithTube(), 0); // scanning writes nothing

    // The blood count still lacks its tube: refused before anything is written.
    SaveOutcome out = c->save(ui, {});
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(ui.lastText(), ct::barcodeRequired());
    EXPECT_EQ(rowsWithTube(), 0);

    ui.messages.clear();
    EXPECT_EQ(c->scan(ui, QStringLiteral("1000000005")).kind, ScanOutcome::Filled);
    out = c->save(ui, {});
    ASSERT_TRUE(out.saved) << ui.lastText().toStdString();
    // Saving reports all three requests. Exactly the two rows on the shared tube carry the
    // collector, time and state written by save.
    EXPECT_EQ(out.requests.size(), 3u);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = '2000000077' AND JGZT00 = '1' AND BBCJR0 = 5 "
                                  "AND BBSDR0 = 5 AND SGCJQZ = 'KJ' AND BBCYRQ = '20261214' AND BBCYSJ = '09:30:00'")),
        QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { liver }), QStringLiteral("4"));
    // A single tube fee is charged even though two requests share the tube.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM SF_BRFY00 WHERE SFXMID = 8")), QStringLiteral("1"));
    EXPECT_TRUE(c->rows().empty()); // the waiting list is empty now

    c->setFilter(ListFilter::Collected);
    ASSERT_EQ(c->rows().size(), 3u);
    int tubeRow = -1;
    for (int i = 0; i < 3; ++i)
        if (c->rows()[size_t(i)].item == kKidney)
            tubeRow = i;
    EXPECT_EQ(c->rows()[size_t(tubeRow)].tubeCharged, QStringLiteral("Y"));
    // Undo works on the whole tube: both requests on it return to waiting, their collection fields
    // are cleared, and the tube fee is refunded.
    ASSERT_TRUE(c->undo(ui, tubeRow));
    // Undo takes the whole tube back and refunds its fee; the other tube stays.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YJDJH0 IN (?, ?) AND JGZT00 = '0' AND TXM000 IS NULL "
                                  "AND BBCJR0 IS NULL AND BBCYRQ IS NULL"),
                  { liver, kidney }),
        QStringLiteral("2"));
    EXPECT_EQ(rowsWithTube(), 1);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(JE0000) FROM SF_BRFY00 WHERE SFXMID = 8")), 0);
    // The collected list now shows only the blood-count row on the other tube.
    EXPECT_EQ(c->rows().size(), 1u);
}

TEST_F(CollectionTest, SubstituteCategoryFillsTheRowsOfTheCategoryItStandsFor)
{
    order(kVisit1, kLiver);
    order(kVisit1, kBloodCount);
    auto c = open(db());
    choose(*c, kVisit1);
    // The substitute-category barcode fills only the liver row and leaves the blood count empty.
    EXPECT_EQ(c->scan(ui, QStringLiteral("2100000001")).filled, 1);
    for (const auto &r : c->rows())
        EXPECT_EQ(r.barcode, r.item == kLiver ? QStringLiteral("2100000001") : QString());
}

TEST_F(CollectionTest, ReplacingABarcodeAsksAndUnticketRowsAreLeftAlone)
{
    order(kVisit1, kLiver);
    order(kVisit1, kKidney);
    auto c = open(db());
    choose(*c, kVisit1);
    // The unticked row is never filled, whatever is scanned.
    c->editableRows()[1].ticked = false;
    EXPECT_EQ(c->scan(ui, QStringLiteral("2000000001")).filled, 1);
    EXPECT_TRUE(c->rows()[1].barcode.isEmpty());
    // Replacing a barcode asks first. A declined answer keeps the old barcode and reports NoMatch.
    ui.answers = { false };
    EXPECT_EQ(c->scan(ui, QStringLiteral("2000000002")).kind, ScanOutcome::NoMatch);
    EXPECT_EQ(ui.texts_of(QStringLiteral("ask")), QStringList { ct::replaceQuestion() });
    EXPECT_EQ(c->rows()[0].barcode, QStringLiteral("2000000001"));
    ui.answers = { true };
    EXPECT_EQ(c->scan(ui, QStringLiteral("2000000002")).filled, 1);
    EXPECT_EQ(c->rows()[0].barcode, QStringLiteral("2000000002"));
}

TEST_F(CollectionTest, TakingOverATubeResetsEveryRowOfTheOtherPatient)
{
    order(kVisit2, kLiver);
    order(kVisit2, kKidney);
    order(kVisit1, kLiver);
    auto other = open(db());
    choose(*other, kVisit2);
    other->scan(ui, QStringLiteral("2000000009"));
    ASSERT_TRUE(other->save(ui, {}).saved);

    auto c = open(db());
    choose(*c, kVisit1);
    ui.messages.clear();
    ui.answers = { false };
    // The tube already belongs to another saved patient, so the scan asks a question that names
    // that patient, and a no leaves the row empty.
    EXPECT_EQ(c->scan(ui, QStringLiteral("2000000009")).kind, ScanOutcome::Declined);
    EXPECT_EQ(ui.lastText(), ct::takeOverQuestion(QStringLiteral("李四")));
    EXPECT_TRUE(c->rows()[0].barcode.isEmpty());

    ui.answers = { true };
    EXPECT_EQ(c->scan(ui, QStringLiteral("2000000009")).kind, ScanOutcome::Filled);
    // Taking over is only recorded in memory until save; the other patient's two rows still carry
    // the tube.
    EXPECT_EQ(c->takenOver(), QStringList { QStringLiteral("2000000009") });
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE BRID00 = 2 AND TXM000 IS NOT NULL")), QStringLiteral("2"));
    ASSERT_TRUE(c->save(ui, {}).saved) << ui.lastText().toStdString();
    // Saving resets every row of the other patient to waiting and moves the tube to patient 1
    // alone.
    EXPECT_EQ(
        cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE BRID00 = 2 AND TXM000 IS NULL AND JGZT00 = '0' AND BBCYRQ IS NULL")),
        QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("SELECT BRID00 FROM JY_YW0000 WHERE TXM000 = '2000000009'")), QStringLiteral("1"));
}

TEST_F(CollectionTest, ATubeOfAProcessedSampleIsRefusedAndItsUndoToo)
{
    order(kVisit2, kLiver);
    order(kVisit1, kLiver);
    auto other = open(db());
    choose(*other, kVisit2);
    other->scan(ui, QStringLiteral("2000000009"));
    ASSERT_TRUE(other->save(ui, {}).saved);
    // JGZT00 '2' marks the tube's sample as processed.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2' WHERE TXM000 = '2000000009'"));

    auto c = open(db());
    choose(*c, kVisit1);
    ui.messages.clear();
    // A processed tube is refused outright with a warning, without asking to take it over.
    EXPECT_EQ(c->scan(ui, QStringLiteral("2000000009")).kind, ScanOutcome::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, QStringLiteral("warn"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("该试管已经被\"李四\"病人使用,标本已处理，请更换试管!"));

    other->setFilter(ListFilter::Collected);
    ASSERT_EQ(other->rows().size(), 1u);
    ui.messages.clear();
    // The owning workstation cannot undo either, and the state stays '2'.
    EXPECT_FALSE(other->undo(ui, 0));
    EXPECT_EQ(ui.lastText(), QStringLiteral("该样本已经送检,不能再撤销"));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE TXM000 = '2000000009'")), QStringLiteral("2"));
}

TEST_F(CollectionTest, ExternalChargingWithoutOrWithAFailingPlugInWritesNothing)
{
    order(kVisit1, kLiver);
    // This parameter routes the tube charge through a plug-in. Without one, save must refuse.
    const std::vector<std::pair<QString, QString>> his { { QStringLiteral("JY_LIS_AND_HIS"), QStringLiteral("TOHIS") } };
    auto c = open(db(), his);
    choose(*c, kVisit1);
    c->scan(ui, QStringLiteral("2000000001"));
    EXPECT_FALSE(c->save(ui, {}).saved);
    EXPECT_EQ(ui.lastText(), ct::hisNotConfigured() + QStringLiteral("\n试管收费出错"));
    EXPECT_EQ(rowsWithTube(), 0);

    ScriptedHis plugin;
    plugin.answer = { false, QStringLiteral("HIS: 余额不足") };
    // A failing plug-in's message is shown, followed by the tube-charge error line, and no fee row
    // is written.
    c->setDevices(&plugin, nullptr, nullptr);
    EXPECT_FALSE(c->save(ui, {}).saved);
    EXPECT_EQ(ui.lastText(), QStringLiteral("HIS: 余额不足\n试管收费出错"));
    EXPECT_EQ(rowsWithTube(), 0);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM SF_BRFY00")), QStringLiteral("0"));

    plugin.answer = { true, QString() };
    EXPECT_TRUE(c->save(ui, {}).saved);
    // The plug-in was called once by the failed save and once by the successful one.
    EXPECT_EQ(plugin.calls, 2);
    EXPECT_EQ(rowsWithTube(), 1);
    // With external charging the order stays at '2', not the '4' that local execution sets.
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000")), QStringLiteral("2"));
}

TEST_F(CollectionTest, BloodDrawFeeOrderFollowsASavedBloodTube)
{
    db().exec(
        QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('JY_XGCXXM', '9', '999'), ('JY_CXFSGQZ', '20', '999')"));
    order(kVisit1, kLiver);
    auto c = open(db());
    EXPECT_TRUE(c->settings().bloodDrawShown());
    choose(*c, kVisit1);
    // The amount for 2 draws is the order's 30 plus 2 × 5.
    EXPECT_DOUBLE_EQ(c->amounts(2).amount, 30 + 2 * 5);
    c->scan(ui, QStringLiteral("2000000001"));
    // Save with the draw box on and 2 draws creates a separate order for item 9, executed and
    // charged 10.
    const SaveOutcome out = c->save(ui, { true, 2 });
    ASSERT_TRUE(out.saved) << ui.lastText().toStdString();
    ASSERT_GT(out.drawOrder, 0);
    EXPECT_EQ(
        cell(QStringLiteral("SELECT ZLXMID || '|' || XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { out.drawOrder }), QStringLiteral("9|4"));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(JE0000) FROM SF_BRFY00 WHERE YJDJH0 = ?"), { out.drawOrder }), 10);
    // Its request row is not a tube to collect: the list leaves the fee item out.
    c->setFilter(ListFilter::Waiting);
    // The draw order's request row is not shown among the tubes waiting to be collected.
    EXPECT_TRUE(c->rows().empty());

    // A comma in the fee item hides the box.
    db().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = '9,10' WHERE NAME00 = 'JY_XGCXXM'"));
    EXPECT_FALSE(open(db())->settings().bloodDrawShown());
}

TEST_F(CollectionTest, SelectAllPassesAsATable)
{
    // Items 2 and 4 share group G and rank 1, and item 3 (kidney) is in G with rank 2.
    db().exec(QStringLiteral("INSERT INTO JY_CJGXST (ZLXMID, XMLB00, YXJB00) VALUES (2, 'G', 1), (3, 'G', 2), (4, 'G', 1)"));
    order(kVisit1, kLiver);
    order(kVisit1, kLiver); // the same item on a second order
    order(kVisit1, kKidney); // same group, lower rank
    order(kVisit1, 4); // same group and rank as the liver, no tube category
    order(kVisit1, 5); // no category, may go without a tube
    // With this parameter set to 'Y', choosing the visit leaves every row unticked, as the loop
    // below checks.
    auto c = open(db(), { { QStringLiteral("JY_JYCJSFBQX"), QStringLiteral("Y") } });
    choose(*c, kVisit1);
    for (const auto &r : c->rows())
        EXPECT_FALSE(r.ticked);
    c->selectAll();
    std::map<qint64, int> ticked;
    for (const auto &r : c->rows())
        ticked[r.item] += r.ticked ? 1 : 0;
    // The liver item appears on two orders but is ticked once.
    EXPECT_EQ(ticked[kLiver], 1); // pass 1
    EXPECT_EQ(ticked[4], 0); // pass 2
    // Item 5 has no category but may go without a tube, so it stays ticked. Item 4 ties with the
    // liver but has no tube category, so it is dropped.
    EXPECT_EQ(ticked[5], 1); // pass 2 keeps the tubeless item
    EXPECT_EQ(ticked[kKidney], 0); // pass 3

    // Pure cases of the third pass: ties keep their ticks.
    std::vector<CollectionRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[size_t(i)].item = 100 + i;
        rows[size_t(i)].order = 200 + i;
        rows[size_t(i)].prefix = QStringLiteral("20");
        rows[size_t(i)].state = QStringLiteral("0");
    }
    // Items 100 and 101 tie at rank 3 in group X and both stay ticked. Item 102 has the higher
    // rank number, 5, and loses its tick.
    selectAllRows(rows, { { 100, { QStringLiteral("X"), 3 } }, { 101, { QStringLiteral("X"), 3 } }, { 102, { QStringLiteral("X"), 5 } } });
    EXPECT_TRUE(rows[0].ticked);
    EXPECT_TRUE(rows[1].ticked);
    EXPECT_FALSE(rows[2].ticked);
}

TEST_F(CollectionTest, PatientListCountsAndFilters)
{
    order(kVisit1, kLiver);
    order(kVisit1, kKidney);
    order(kVisit2, kLiver);
    // Setting the kidney row to '3' with YXBZ00 'Y' gives the first patient one uncollected, one
    // returned and one urgent request.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '3', YXBZ00 = 'Y' WHERE ZLXMID = 3"));
    auto c = open(db());
    PatientQuery q;
    q.from = q.to = QStringLiteral("20261214");
    const auto all = c->patients(q);
    ASSERT_EQ(all.size(), 2u);
    const PatientListRow &zhang = all[0].visitId == kVisit1 ? all[0] : all[1];
    EXPECT_EQ(zhang.name, QStringLiteral("张三"));
    EXPECT_EQ(zhang.number, QStringLiteral("2000000001"));
    EXPECT_EQ(zhang.uncollected, 1);
    EXPECT_EQ(zhang.returned, 1);
    EXPECT_EQ(zhang.urgent, 1);
    // The name filter matches part of a name. The number and card-patient filters narrow the list
    // the same way, and a date range with no orders gives an empty list.
    q.name = QStringLiteral("李");
    EXPECT_EQ(c->patients(q).size(), 1u);
    q.name.clear();
    q.number = QStringLiteral("2000000001");
    EXPECT_EQ(c->patients(q).size(), 1u);
    q.number.clear();
    q.cardPatientId = 2;
    ASSERT_EQ(c->patients(q).size(), 1u);
    EXPECT_EQ(c->patients(q)[0].name, QStringLiteral("李四"));
    q.cardPatientId = 0;
    q.from = q.to = QStringLiteral("20261215");
    EXPECT_TRUE(c->patients(q).empty());

    choose(*c, kVisit1);
    EXPECT_EQ(c->patient().name, QStringLiteral("张三"));
    EXPECT_EQ(c->patient().sex, QStringLiteral("男"));
}

TEST_F(CollectionTest, PickupSerialAndPrefixOfTheWeekday)
{
    order(kVisit1, kLiver);
    auto c = open(db());
    EXPECT_EQ(c->pickupPrefixName(), QStringLiteral("A"));
    const QString first = c->pickupSerial();
    EXPECT_GT(first.toLongLong(), 0);
    // The serial is read once and then repeated, so two calls give the same value.
    EXPECT_EQ(c->pickupSerial(), first); // shown again, not drawn again
    // On this day there is no prefix row, so the serial reads "0" and the prefix name is empty.
    db().pinServerNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0))); // Tuesday: no prefix row
    EXPECT_EQ(c->pickupSerial(), QStringLiteral("0"));
    EXPECT_EQ(c->pickupPrefixName(), QString());
}

TEST_F(CollectionTest, SignOffRestampsOnlyTubesStillOnTheWay)
{
    order(kVisit1, kLiver);
    order(kVisit1, kBloodCount);
    auto c = open(db());
    choose(*c, kVisit1);
    c->scan(ui, QStringLiteral("2000000001"));
    c->scan(ui, QStringLiteral("1000000001"));
    ASSERT_TRUE(c->save(ui, {}).saved);
    // Only the tube set to '9' is still on its way. The '2' tube must keep its state.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '9' WHERE TXM000 = '2000000001'"));
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2' WHERE TXM000 = '1000000001'"));
    c->setFilter(ListFilter::Collected);
    // signOff returns 1: only that one tube is restamped back to '1'.
    EXPECT_EQ(c->signOff(), 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE TXM000 = '2000000001'")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE TXM000 = '1000000001'")), QStringLiteral("2"));
}

TEST_F(CollectionTest, TheLoserOfTwoWorkstationsSavingOneNewTubeIsToldAndWritesNothing)
{
    order(kVisit1, kLiver);
    order(kVisit2, kLiver);
    // In turn: both scanned the new tube before either saved.
    auto a = open(db());
    auto second = openSecond();
    auto b = open(*second);
    choose(*a, kVisit1);
    choose(*b, kVisit2);
    a->scan(ui, QStringLiteral("2000000100"));
    // Both workstations hold the same new tube in memory; neither has written it yet.
    b->scan(ui, QStringLiteral("2000000100"));
    EXPECT_TRUE(a->save(ui, {}).saved);
    ui.messages.clear();
    EXPECT_FALSE(b->save(ui, {}).saved);
    // The loser is told which patient got the tube, and its own patient 2 stays uncollected.
    EXPECT_EQ(ui.lastText(), ct::tubeTakenMeanwhile(QStringLiteral("张三")));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(DISTINCT BRID00) FROM JY_YW0000 WHERE TXM000 = '2000000100'")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE BRID00 = 2")), QStringLiteral("0"));
}

TEST_F(CollectionTest, TwoWorkstationsSavingOneNewTubeAtOnceLeaveItWithOnePatient)
{
    // Each round uses its own tube and one request per patient, so four orders per visit cover
    // four rounds.
    const int rounds = 4;
    for (int i = 0; i < rounds; ++i) {
        order(kVisit1, kLiver);
        order(kVisit2, kLiver);
    }
    const QString target = this->target();
    for (int round = 0; round < rounds; ++round) {
        // Round numbers are zero-padded to two digits, giving a distinct ten-digit tube each
        // round.
        const QString tube = QStringLiteral("20000002%1").arg(round, 2, 10, QLatin1Char('0'));
        std::atomic<int> ready { 0 };
        std::atomic<int> saved { 0 };
        auto workstation = [&](qint64 visit) {
            // Each workstation opens its own connection and builds a full Collection from scratch,
            // sharing nothing but the tube text.
            auto d = Database::open(target);
            Session who = session;
            Parameters p = Parameters::fromPairs({});
            test::ScriptedInteraction answers;
            Collection c(*d, who, p, CollectionSettings::read(*d, p));
            PatientQuery q;
            q.from = q.to = QStringLiteral("20261214");
            for (const auto &row : c.patients(q))
                if (row.visitId == visit)
                    c.choosePatient(row, ListFilter::Waiting, q.from, q.to, 0);
            // Only the first waiting row: each round collects one request per patient.
            for (size_t k = 1; k < c.editableRows().size(); ++k)
                c.editableRows()[k].ticked = false;
            c.scan(answers, tube);
            ++ready;
            // This yield loop is the barrier that makes both saves start together, after both
            // scans are done.
            while (ready.load() < 2)
                std::this_thread::yield();
            if (c.save(answers, {}).saved)
                ++saved;
            else
                EXPECT_TRUE(answers.lastText().startsWith(QStringLiteral("该试管已经被"))) << answers.lastText().toStdString();
        };
        std::thread one(workstation, kVisit1);
        std::thread two(workstation, kVisit2);
        one.join();
        two.join();
        SCOPED_TRACE(round);
        // Exactly one save wins, and the tube ends on a single request row of one patient.
        EXPECT_EQ(saved.load(), 1);
        EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(DISTINCT BRID00) FROM JY_YW0000 WHERE TXM000 = ?"), { tube }), QStringLiteral("1"));
        EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = ?"), { tube }), QStringLiteral("1"));
    }
}

TEST_F(CollectionTest, APhotoWithoutACameraLeavesTheCollectionSavedAndSaysWhy)
{
    order(kVisit1, kLiver);
    // Only takePhoto is changed from the settings read for the fixture; no camera device is set.
    CollectionSettings s = open(db())->settings();
    s.takePhoto = true;
    Parameters p = Parameters::fromPairs({});
    Collection withPhoto(db(), session, p, s);
    choose(withPhoto, kVisit1);
    withPhoto.scan(ui, QStringLiteral("2000000001"));
    const SaveOutcome out = withPhoto.save(ui, {});
    // The missing camera does not undo the collection. The reason is returned in photoMessage, and
    // no photo row is written.
    ASSERT_TRUE(out.saved);
    EXPECT_EQ(out.photoMessage, ct::cameraNotConfigured());
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_BRXMPC")), QStringLiteral("0"));
    ASSERT_EQ(out.orders.size(), 1u);
    // For a one-order outcome the list is that order's number; for an empty outcome it is "0".
    EXPECT_EQ(withPhoto.orderList(out), QString::number(out.orders[0]));
    EXPECT_EQ(withPhoto.orderList({}), QStringLiteral("0"));
}

// A camera that gives a still: the photo is stored with the collected rows and read back for the
// row (the window's photo panel and its double-click view); a row without one gives nothing.
TEST_F(CollectionTest, AStoredPhotoIsReadBackForTheCollectedRow)
{
    struct StillCamera : PatientCamera {
        // The camera returns a fixed 14-byte still and nothing else.
        Still capture() override { return { true, QByteArray("\xFF\xD8jpeg bytes\xFF\xD9", 14), {} }; }
    } camera;
    order(kVisit1, kLiver);
    CollectionSettings s = open(db())->settings();
    s.takePhoto = true;
    Parameters p = Parameters::fromPairs({});
    Collection withPhoto(db(), session, p, s);
    withPhoto.setDevices(nullptr, nullptr, &camera);
    choose(withPhoto, kVisit1);
    ASSERT_FALSE(withPhoto.rows().empty());
    // Before saving there is no photo for the row.
    EXPECT_TRUE(withPhoto.photo(0).isEmpty()) << "not collected yet";
    withPhoto.scan(ui, QStringLiteral("2000000001"));
    const SaveOutcome out = withPhoto.save(ui, {});
    ASSERT_TRUE(out.saved);
    EXPECT_TRUE(out.photoMessage.isEmpty());
    withPhoto.setFilter(ListFilter::Collected);
    ASSERT_FALSE(withPhoto.rows().empty());
    // After save, the collected row returns the same bytes the camera gave; an index past the rows
    // gives an empty array.
    EXPECT_EQ(withPhoto.photo(0), QByteArray("\xFF\xD8jpeg bytes\xFF\xD9", 14));
    EXPECT_TRUE(withPhoto.photo(99).isEmpty());
}

} // namespace
