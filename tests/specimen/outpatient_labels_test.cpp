#include "CollectionFixture.h"

#include "data/procs/TubeBarcodes.h"
#include "printing/LabelPrinting.h"
#include "specimen/OutpatientLabels.h"
#include "specimen/SpecimenTexts.h"

#include <QAbstractItemModelTester>
#include <atomic>
#include <set>
#include <thread>

using namespace lis;
using namespace lis::specimen;
namespace ot = lis::specimen::texts::outpatientLabels;

namespace {

// A label library that answers as scripted and records its calls.
class ScriptedLibrary : public LabelLibrary {
public:
    // Each call is recorded as its name followed by its arguments, in call order, so tests can
    // compare the exact sequence.
    QStringList calls;
    // Every call returns this value; setting it false makes the library answer as a failed print.
    bool answer = true;
    bool txmPrint(const QString &list, qint64) override
    {
        calls << QStringLiteral("TxmPrint ") + list;
        return answer;
    }
    bool hzdTxmPrint(const QString &list, qint64) override
    {
        calls << QStringLiteral("HZDTxmPrint ") + list;
        return answer;
    }
    bool hzdPrint(const QString &number, const QString &list) override
    {
        calls << QStringLiteral("HzdPrint ") + number + u' ' + list;
        return answer;
    }
};

// An output that keeps what it was given, or fails as a broken printer does.
class RecordingSink : public PrintSink {
public:
    // One entry is added for every print call, including failing ones, so tests can count the
    // attempts.
    std::vector<std::pair<QString, int>> documents; // title, pages
    bool broken = false;
    bool print(const PrintDocument &doc, QString *error) override
    {
        documents.emplace_back(doc.title(), doc.pageCount());
        // The error text is written only when the caller passes somewhere to put it.
        if (broken && error)
            *error = QStringLiteral("打印机脱机");
        return !broken;
    }
};

class OutpatientLabelsTest : public test::CollectionFixture {
protected:
    static constexpr qint64 kUrine = 4; // an item without a barcode category

    // Builds the logic object over settings read from the given parameter pairs; a null database
    // means the fixture's own. Each Parameters object is moved into the fixture's params list and
    // stays there until the fixture ends.
    std::unique_ptr<OutpatientLabels> labels(const std::vector<std::pair<QString, QString>> &pairs = {}, Database *on = nullptr)
    {
        Database &d = on ? *on : db();
        auto p = std::make_unique<Parameters>(Parameters::fromPairs(pairs));
        params.push_back(std::move(p));
        return std::make_unique<OutpatientLabels>(d, session, OutpatientLabelSettings::read(d, *params.back()));
    }
    bool choose(OutpatientLabels &l, const QString &number)
    {
        // Both period dates are fixed to 20261214, the day the fixture's orders fall on.
        return l.choose(ui, number, QStringLiteral("20261214"), QStringLiteral("20261214"));
    }
    // Turns the requests of an order into a group examination without registration.
    void makeGroupExamination(qint64 order, const QString &number)
    {
        // Clearing ZYGHID and setting SFTJ00 to 'Y' with the given ZYHGHH lets choose find these
        // requests by that number instead of a registration.
        db().exec(QStringLiteral("UPDATE JY_YW0000 SET ZYGHID = 0, SFTJ00 = 'Y', ZYHGHH = ? WHERE YJDJH0 = ?"), { number, order });
    }
    // Rows are located by order id because the tests do not fix the row order; -1 means the order
    // is not listed.
    int rowOf(const OutpatientLabels &l, qint64 order)
    {
        for (size_t i = 0; i < l.rows().size(); ++i)
            if (l.rows()[i].order == order)
                return int(i);
        return -1;
    }
    // MIN over the order's rows gives the lowest state among them.
    QString state(qint64 order) { return cell(QStringLiteral("SELECT MIN(JGZT00) FROM JY_YW0000 WHERE YJDJH0 = ?"), { order }); }
    QString barcodeOf(qint64 order)
    {
        // COALESCE turns a missing barcode into an empty string, so a comparison with QString()
        // means "no barcode".
        return cell(QStringLiteral("SELECT COALESCE(MAX(TXM000), '') FROM JY_YW0000 WHERE YJDJH0 = ?"), { order });
    }
};

TEST_F(OutpatientLabelsTest, PatientByRegistrationOrGroupExaminationNumberWithTheRequestsOfThePeriod)
{
    // Visit 1 gets a tube item and an item without a category; visit 2's order must not appear
    // when number 2000000001 is chosen.
    const qint64 liver = order(kVisit1, kLiver);
    order(kVisit1, kUrine);
    const qint64 other = order(kVisit2, kBloodCount);
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    EXPECT_EQ(l->patient().name, QStringLiteral("张三"));
    EXPECT_EQ(l->patient().visitId, kVisit1);
    EXPECT_FALSE(l->patient().groupExamination);
    ASSERT_EQ(l->rows().size(), 2u);
    // The tube still to label starts ticked; the item without a category does not.
    EXPECT_TRUE(l->rows()[size_t(rowOf(*l, liver))].ticked);
    EXPECT_EQ(l->rows()[size_t(rowOf(*l, liver))].prefix, QStringLiteral("20"));
    EXPECT_FALSE(l->rows()[size_t(1 - rowOf(*l, liver))].ticked);

    makeGroupExamination(other, QStringLiteral("T0009"));
    // The same object is reused: choosing again replaces the patient and the rows with the group
    // examination's single request.
    ASSERT_TRUE(choose(*l, QStringLiteral("T0009")));
    EXPECT_TRUE(l->patient().groupExamination);
    EXPECT_EQ(l->patient().name, QStringLiteral("李四"));
    ASSERT_EQ(l->rows().size(), 1u);

    // A number that was never issued, and one carrying quote characters, are both just unknown
    // numbers. Each leaves the patient invalid and the rows empty, so a failed choose also clears
    // the earlier patient.
    for (const QString &unknown : { QStringLiteral("9999"), QStringLiteral("2000000001' OR '1'='1") }) {
        ui.messages.clear();
        EXPECT_FALSE(choose(*l, unknown));
        EXPECT_EQ(ui.lastText(), ot::noRequests());
        EXPECT_FALSE(l->patient().valid);
        EXPECT_TRUE(l->rows().empty());
    }
    // The card button reaches the card reader, which says that none is configured.
    ui.messages.clear();
    EXPECT_FALSE(l->chooseByCard(ui, QStringLiteral("20261214"), QStringLiteral("20261214")));
    EXPECT_EQ(ui.lastText(), texts::collection::cardReaderNotConfigured());
}

TEST_F(OutpatientLabelsTest, NothingTickedMakesNoPrintCall)
{
    order(kVisit1, kLiver);
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    // editableRows gives write access to the tick state that print reads.
    for (LabelRow &r : l->editableRows())
        r.ticked = false;
    ScriptedLibrary library;
    EXPECT_FALSE(l->print(ui, library));
    EXPECT_TRUE(library.calls.isEmpty());
    EXPECT_EQ(ui.lastText(), ot::nothingTicked());
    // With nothing ticked, no order is executed, so every YJ_YW0000 row keeps XMZT00 '0'.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE XMZT00 <> '0'")), QStringLiteral("0"));
}

TEST_F(OutpatientLabelsTest, PrintExecutesTheTickedOrdersThenLabelsAndRecordsThem)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 kidney = order(kVisit1, kKidney);
    const qint64 blood = order(kVisit1, kBloodCount);
    // JY_BBCJ_SFDYBRXX set to 'Y' makes printing go on to the receipt and the voucher; without it
    // printVoucher does nothing.
    auto l = labels({ { QStringLiteral("JY_BBCJ_SFDYBRXX"), QStringLiteral("Y") } });
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    // The blood count row is unticked so the test can show that print leaves it alone.
    l->editableRows()[size_t(rowOf(*l, blood))].ticked = false;
    RecordingSink sink;
    PrintingLabelLibrary library(db(), ui, sink);
    ASSERT_TRUE(l->print(ui, library)) << ui.lastText().toStdString();
    // Liver and kidney share one yellow tube: one label, then the receipt and the pickup voucher.
    ASSERT_EQ(sink.documents.size(), 3u);
    EXPECT_EQ(sink.documents[0], std::make_pair(QStringLiteral("条形码标签"), 1));
    EXPECT_TRUE(sink.documents[2].first.endsWith(QStringLiteral("检验取单凭证")));
    const QString code = barcodeOf(liver);
    // The first barcode of the day for prefix 20 carries sequence 1 on 2026-12-14; the kidney
    // order shares it because both go into one tube.
    EXPECT_EQ(code, procs::composeBarcode(QStringLiteral("20"), QDate(2026, 12, 14), 1));
    EXPECT_EQ(barcodeOf(kidney), code);
    // After printing, the state is '1' and the collector and collection date are stamped from the
    // session and the server date.
    EXPECT_EQ(state(liver), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT BBCJR0 || '|' || BBCYRQ FROM JY_YW0000 WHERE YJDJH0 = ?"), { liver }),
        QStringLiteral("%1|20261214").arg(kClerk));
    // XMZT00 '4' on YJ_YW0000 marks the ticked order as executed before the label went out.
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { liver }), QStringLiteral("4"));
    // The unticked order is neither executed nor labelled; the list shows what was stored.
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { blood }), QStringLiteral("0"));
    EXPECT_EQ(barcodeOf(blood), QString());
    EXPECT_EQ(l->rows()[size_t(rowOf(*l, liver))].savedBarcode, code);
}

TEST_F(OutpatientLabelsTest, AFailedPrinterSaysPrintErrorAndStoresNoBarcode)
{
    const qint64 liver = order(kVisit1, kLiver);
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    RecordingSink sink;
    sink.broken = true;
    PrintingLabelLibrary library(db(), ui, sink);
    EXPECT_FALSE(l->print(ui, library));
    // The printer error is reported as a warning whose last text is printError.
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")).last(), ot::printError());
    // The failed label print leaves no barcode and state '0', so the tube can be labelled again.
    EXPECT_EQ(barcodeOf(liver), QString());
    EXPECT_EQ(state(liver), QStringLiteral("0"));
    ASSERT_EQ(sink.documents.size(), 1u); // the receipt is not attempted
}

TEST_F(OutpatientLabelsTest, GroupExaminationPatientIsPrintedWithoutOrderExecution)
{
    const qint64 liver = order(kVisit2, kLiver);
    makeGroupExamination(liver, QStringLiteral("T0001"));
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("T0001")));
    ScriptedLibrary library;
    ASSERT_TRUE(l->print(ui, library));
    // For a group examination, the label call is followed by the second label call, each with the
    // quoted list '0','<order>'. YJ_YW0000 keeps XMZT00 and ZXSL00 at 0, and no fee row is written
    // to SF_BRFY00.
    EXPECT_EQ(
        library.calls, (QStringList { QStringLiteral("TxmPrint '0','%1'").arg(liver), QStringLiteral("HZDTxmPrint '0','%1'").arg(liver) }));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 || '|' || ZXSL00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { liver }), QStringLiteral("0|0"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM SF_BRFY00")), QStringLiteral("0"));

    // An ordinary patient's orders are executed before the call; a false answer says "print error".
    const qint64 blood = order(kVisit1, kBloodCount);
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    library.calls.clear();
    library.answer = false;
    EXPECT_FALSE(l->print(ui, library));
    // A false answer stops after the first call. The order was executed before that call and stays
    // at XMZT00 '4' even though printing failed.
    EXPECT_EQ(library.calls, QStringList { QStringLiteral("TxmPrint '0','%1'").arg(blood) });
    EXPECT_EQ(ui.lastText(), ot::printError());
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { blood }), QStringLiteral("4"));
}

TEST_F(OutpatientLabelsTest, TypedBarcodesAreCheckedInOrderAndRefusalsEmptyTheCellAndWriteNothing)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 urine = order(kVisit1, kUrine);
    const qint64 otherPatient = order(kVisit2, kKidney);
    // This barcode is taken by the other patient, so typing it for liver must give tubeInUse.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '2063480007', JGZT00 = '1' WHERE YJDJH0 = ?"), { otherPatient });
    // JY_TXMLENGTH sets the barcode length to 10 digits.
    auto l = labels({ { QStringLiteral("JY_TXMLENGTH"), QStringLiteral("10") } });
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    const int liverRow = rowOf(*l, liver), urineRow = rowOf(*l, urine);
    const struct {
        int row;
        QString typed;
        QString message;
    } refused[] = {
        { liverRow, QStringLiteral("206348001"), ot::badLength() }, // too short
        { liverRow, QStringLiteral("20634800011"), ot::badLength() }, // too long
        { liverRow, QStringLiteral("20A3480001"), ot::badLength() }, // a letter
        { liverRow, QStringLiteral("2063480 01"), ot::badLength() }, // a pasted blank
        { liverRow, QStringLiteral("20634800\t1"), ot::badLength() }, // a control character
        { liverRow, QStringLiteral("２０63480001"), ot::badLength() }, // full-width digits
        { urineRow, QStringLiteral("2063480001"), ot::noCategory() },
        { liverRow, QStringLiteral("1063480001"), ot::wrongColour() },
        { liverRow, QStringLiteral("2163480001"), ot::wrongColour() }, // the substitute category is for the collection window
        { liverRow, QStringLiteral("2063480007"), ot::tubeInUse() },
    };
    // Each case first puts "previous" in the cell to show that a refusal empties it, and exactly
    // one message must be shown. The table follows the order of the checks: characters and length,
    // then a row without a category, then the colour prefix (10 and 21 against the row's 20), then
    // a tube already in use.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.messages.clear();
        l->editableRows()[size_t(c.row)].barcode = QStringLiteral("previous");
        EXPECT_FALSE(l->typeBarcode(ui, c.row, c.typed));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(l->rows()[size_t(c.row)].barcode, QString());
    }
    // Nothing of it reached the database: the one barcode stored is the other patient's.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 IS NOT NULL")), QStringLiteral("1"));
    ui.messages.clear();
    // An accepted barcode shows no message and fills the cell, but the database changes only when
    // 保存 runs.
    ASSERT_TRUE(l->typeBarcode(ui, liverRow, QStringLiteral("2063480001")));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(l->rows()[size_t(liverRow)].barcode, QStringLiteral("2063480001"));
    EXPECT_EQ(barcodeOf(liver), QString()); // stored by 保存 only
}

TEST_F(OutpatientLabelsTest, SaveStoresTheTypedTubeOnTheOrderAndRefusesATubeTakenMeanwhile)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 kidney = order(kVisit1, kKidney);
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    // With no typed barcode, save returns no order ids and says nothingToSave.
    EXPECT_TRUE(l->save(ui).empty());
    EXPECT_EQ(ui.lastText(), ot::nothingToSave());
    const int liverRow = rowOf(*l, liver);
    ASSERT_TRUE(l->typeBarcode(ui, liverRow, QStringLiteral("2063480001")));
    // The edited quantity is what save writes to BBCJL0.
    l->editableRows()[size_t(liverRow)].quantity = QStringLiteral("3ml");
    ASSERT_TRUE(l->typeBarcode(ui, rowOf(*l, kidney), QStringLiteral("2063480002")));
    // Another workstation puts the kidney tube on another patient before ours is saved.
    const qint64 other = order(kVisit2, kKidney);
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '2063480002', JGZT00 = '1' WHERE YJDJH0 = ?"), { other });
    // Save checks every typed tube before writing anything. The conflict on kidney refuses the
    // whole save, so liver is not stored either.
    EXPECT_TRUE(l->save(ui).empty());
    EXPECT_EQ(ui.lastText(), ot::tubeInUse());
    EXPECT_EQ(barcodeOf(liver), QString()); // all or nothing

    // Unticking the conflicting row leaves it out of the save, which then goes through for liver
    // alone.
    l->editableRows()[size_t(rowOf(*l, kidney))].ticked = false;
    const auto saved = l->save(ui);
    ASSERT_EQ(saved, std::vector<qint64> { liver });
    // Save stores the code, state '1', the quantity, the clerk, and the server date and time, here
    // 20261214 09:30:00.
    EXPECT_EQ(cell(QStringLiteral("SELECT TXM000 || '|' || JGZT00 || '|' || BBCJL0 || '|' || BBCJR0 || '|' || BBCYRQ || ' ' || BBCYSJ "
                                  "FROM JY_YW0000 WHERE YJDJH0 = ?"),
                  { liver }),
        QStringLiteral("2063480001|1|3ml|%1|20261214 09:30:00").arg(kClerk));
    EXPECT_EQ(barcodeOf(kidney), QString());
    // The voucher after saving goes out only when the parameter asks for it.
    ScriptedLibrary library;
    // Under default parameters printVoucher returns false and makes no call; the single call
    // checked below comes from the second object.
    EXPECT_FALSE(l->printVoucher(library, saved));
    auto withVoucher = labels({ { QStringLiteral("JY_BBCJ_SFDYBRXX"), QStringLiteral("Y") } });
    ASSERT_TRUE(choose(*withVoucher, QStringLiteral("2000000001")));
    EXPECT_TRUE(withVoucher->printVoucher(library, saved));
    // The voucher call carries the patient number and the quoted order list.
    EXPECT_EQ(library.calls, QStringList { QStringLiteral("HzdPrint 2000000001 '0','%1'").arg(liver) });
}

TEST_F(OutpatientLabelsTest, GenerationNumbersOneOrderOrAGroupAndRefusesAnythingButOrderNumbers)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 kidney = order(kVisit1, kKidney);
    const qint64 blood = order(kVisit1, kBloodCount);
    const qint64 foreign = order(kVisit2, kLiver);
    {
        Transaction tx(db());
        // With an empty first argument and 'Y', the procedure numbers the single order given last
        // and returns the barcodes it assigned; the call runs inside a committed transaction.
        const auto one = procs::SP_JY_JYTXM0(db(), { QString(), QStringLiteral("0"), QStringLiteral("Y"), QString::number(liver) });
        tx.commit();
        EXPECT_EQ(one.barcodes, QStringList { barcodeOf(liver) });
    }
    // Numbering alone leaves the state at '0'; only printing moves it to '1'.
    EXPECT_EQ(state(liver), QStringLiteral("0")); // numbered, not yet printed
    EXPECT_EQ(barcodeOf(kidney), QString());
    {
        // The group keeps to its patient: the other patient's order stays as it was.
        Transaction tx(db());
        // The list names kidney, blood and another patient's order. Only two barcodes come back,
        // because the other patient's order is skipped.
        const auto group = procs::SP_JY_JYTXM0(db(),
            { QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("N"),
                QStringLiteral("1,%1,%2,%3").arg(kidney).arg(blood).arg(foreign) });
        tx.commit();
        EXPECT_EQ(group.barcodes.size(), 2);
    }
    // Kidney gets a new tube with prefix 20 rather than joining liver's, and blood gets its own
    // tube with prefix 10.
    EXPECT_TRUE(barcodeOf(kidney).startsWith(QStringLiteral("20")));
    EXPECT_NE(barcodeOf(kidney), barcodeOf(liver));
    EXPECT_TRUE(barcodeOf(blood).startsWith(QStringLiteral("10")));
    EXPECT_EQ(barcodeOf(foreign), QString());
    // A list with SQL text in it, an empty list, or a non-numeric entry makes the procedure throw
    // DbError.
    for (const QString &bad : { QStringLiteral("1,2) OR 1=1 --"), QStringLiteral(""), QStringLiteral("1,x") }) {
        Transaction tx(db());
        EXPECT_THROW(procs::SP_JY_JYTXM0(db(), { QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("N"), bad }), DbError);
    }
    // In single mode a list of two ids also throws.
    EXPECT_THROW(procs::SP_JY_JYTXM0(db(), { QString(), QStringLiteral("0"), QStringLiteral("Y"), QStringLiteral("1,2") }), DbError);

    // The menu's group generation takes the orders of the row's group number.
    const qint64 a = order(kVisit2, kKidney);
    const qint64 b = order(kVisit2, kBloodCount);
    // Giving a and b the same YJFZH0 puts them in one group for the group generation command.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET YJFZH0 = ? WHERE YJDJH0 IN (?, ?)"), { a, a, b });
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000002")));
    // Group generation from a's row numbers both a and b; the other order of the same visit stays
    // unnumbered until generateSingle picks it.
    ASSERT_TRUE(l->generateGroup(ui, rowOf(*l, a)));
    EXPECT_FALSE(barcodeOf(a).isEmpty());
    EXPECT_FALSE(barcodeOf(b).isEmpty());
    EXPECT_EQ(barcodeOf(foreign), QString());
    ASSERT_TRUE(l->generateSingle(ui, rowOf(*l, foreign)));
    EXPECT_FALSE(barcodeOf(foreign).isEmpty());
    // Printing labels afterwards records the numbered tubes as printed.
    RecordingSink sink;
    PrintingLabelLibrary library(db(), ui, sink);
    ASSERT_TRUE(l->print(ui, library)) << ui.lastText().toStdString();
    // Printing afterwards moves the tubes numbered from the menu to state '1'.
    EXPECT_EQ(state(a), QStringLiteral("1"));
    EXPECT_EQ(state(foreign), QStringLiteral("1"));
}

TEST_F(OutpatientLabelsTest, GenerationIsUniqueAcrossTwoWorkstationsNumberingAtOnce)
{
    // Each patient gets 12 orders alternating between the two tube categories, so both
    // workstations draw on the same two prefixes on the same day.
    const int perPatient = 12;
    std::vector<qint64> orders[2];
    for (int i = 0; i < perPatient; ++i) {
        orders[0].push_back(order(kVisit1, i % 2 ? kLiver : kBloodCount));
        orders[1].push_back(order(kVisit2, i % 2 ? kLiver : kBloodCount));
    }
    const QString target = this->target();
    std::atomic<int> ready { 0 };
    std::atomic<int> failures { 0 };
    // Each thread opens its own connection to the same database and pins the server time to the
    // same day, so both use one daily sequence. Spinning until both are ready makes the two loops
    // overlap.
    auto workstation = [&](int which) {
        auto d = Database::open(target);
        d->pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        for (qint64 o : orders[which]) {
            try {
                Transaction tx(*d);
                procs::SP_JY_JYTXM0(*d, { QString(), QStringLiteral("0"), QStringLiteral("Y"), QString::number(o) });
                tx.commit();
            } catch (const DbError &) {
                // A failure is counted rather than rethrown, since an exception leaving a thread
                // function ends the process.
                ++failures;
            }
        }
    };
    std::thread one(workstation, 0);
    std::thread two(workstation, 1);
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    // 24 barcodes were stored, all of them distinct, and no barcode is shared between two BRID00
    // values.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 IS NOT NULL")), QString::number(2 * perPatient));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(DISTINCT TXM000) FROM JY_YW0000")), QString::number(2 * perPatient));
    // Every tube holds one patient only.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM (SELECT TXM000 FROM JY_YW0000 WHERE TXM000 IS NOT NULL "
                                  "GROUP BY TXM000 HAVING COUNT(DISTINCT BRID00) > 1) t")),
        QStringLiteral("0"));
}

TEST_F(OutpatientLabelsTest, SignInBoxStates)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 blood = order(kVisit1, kBloodCount);
    // Liver already has a collection time of 08:05 and a CJDYRQ value; blood was labelled the day
    // before at 16:00.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '2063480001', JGZT00 = '1', BBCYRQ = '20261214', BBCYSJ = '08:05:00', "
                             "CJDYRQ = '2026121408:10:00' WHERE YJDJH0 = ?"),
        { liver });
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '1063480001', JGZT00 = '1', BBCYRQ = '20261213', BBCYSJ = '16:00:00' "
                             "WHERE YJDJH0 = ?"),
        { blood });
    const qint64 ward = order(kVisit2, kKidney);
    // MZZYBZ '1' makes this an inpatient tube, which the outpatient counter must refuse.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '2063480009', JGZT00 = '1', MZZYBZ = '1' WHERE YJDJH0 = ?"), { ward });
    auto l = labels();
    const struct {
        QString code;
        bool signedIn;
        QString message;
    } cases[] = {
        { QStringLiteral("2063480001"), true, ot::signedIn(QStringLiteral("2063480001"), QStringLiteral("20261214 08:05:00")) },
        { QStringLiteral("2063480001"), false, ot::alreadySignedIn() },
        // Labelled yesterday, drawn on arrival: the server's time.
        { QStringLiteral(" 1063480001 "), true, ot::signedIn(QStringLiteral("1063480001"), QStringLiteral("20261214 09:30:00")) },
        { QStringLiteral("2063480009"), false, ot::invalidSignIn() }, // an inpatient tube
        { QStringLiteral("2099999999"), false, ot::invalidSignIn() },
        { QStringLiteral("x' OR '1'='1"), false, ot::invalidSignIn() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        ui.messages.clear();
        EXPECT_EQ(l->signIn(ui, c.code), c.signedIn);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
    }
    // Signing in sets state '2', stamps the clerk as receiver and collector, records the sign-in
    // time, and clears CJDYRQ to NULL.
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 || '|' || BBSDR0 || '|' || BBCJR0 || '|' || BBSDRQ || ' ' || BBSDSJ || '|' || "
                                  "COALESCE(CJDYRQ, 'none') FROM JY_YW0000 WHERE YJDJH0 = ?"),
                  { liver }),
        QStringLiteral("2|%1|%1|20261214 09:30:00|none").arg(kClerk));
    // The inpatient tube is left at state '1'.
    EXPECT_EQ(state(ward), QStringLiteral("1"));
}

TEST_F(OutpatientLabelsTest, ClearMenuAsksThenClearsTheOrderOrTheTubeButNotATubeInTheLaboratory)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 kidney = order(kVisit1, kKidney);
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '2063480001', JGZT00 = '1', BBCYRQ = '20261214', BBCYSJ = '08:00:00', "
                             "BBCJR0 = 5 WHERE YJDJH0 IN (?, ?)"),
        { liver, kidney });
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    // The queued false answers the question with no, so nothing is cleared; the question names the
    // tube and uses the question caption.
    ui.answers = { false };
    EXPECT_FALSE(l->clearSingle(ui, rowOf(*l, liver)));
    EXPECT_EQ(ui.lastText(), ot::clearSingleQuestion(QStringLiteral("2063480001")));
    EXPECT_EQ(ui.messages.back().caption, ot::question());
    EXPECT_EQ(barcodeOf(liver), QStringLiteral("2063480001"));

    // This time the clear goes through. It resets state, barcode, collection date and collector on
    // the liver row only; kidney, in the same tube, keeps the code.
    ASSERT_TRUE(l->clearSingle(ui, rowOf(*l, liver)));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 || '|' || COALESCE(TXM000, '-') || '|' || COALESCE(BBCYRQ, '-') || '|' || "
                                  "COALESCE(CAST(BBCJR0 AS TEXT), '-') FROM JY_YW0000 WHERE YJDJH0 = ?"),
                  { liver }),
        QStringLiteral("0|-|-|-"));
    EXPECT_EQ(barcodeOf(kidney), QStringLiteral("2063480001"));

    // The group clear takes every row of the tube, but not once the laboratory holds part of it.
    const qint64 other = order(kVisit1, kBloodCount);
    // A third row on the same tube at state '2' is held by the laboratory. reload refreshes the
    // rows from the database before the group clear is tried.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '2063480001', JGZT00 = '2' WHERE YJDJH0 = ?"), { other });
    l->reload();
    ui.messages.clear();
    // The group clear still asks its question first, then refuses with tubeInLaboratory and
    // changes nothing.
    EXPECT_FALSE(l->clearGroup(ui, rowOf(*l, kidney)));
    EXPECT_EQ(ui.texts_of(QStringLiteral("ask")), QStringList { ot::clearGroupQuestion(QStringLiteral("2063480001")) });
    EXPECT_EQ(ui.lastText(), ot::tubeInLaboratory());
    EXPECT_EQ(barcodeOf(kidney), QStringLiteral("2063480001"));
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = NULL, JGZT00 = '0' WHERE YJDJH0 = ?"), { other });
    // Once that row is freed, the group clear removes the barcode from every row of the tube.
    ASSERT_TRUE(l->clearGroup(ui, rowOf(*l, kidney)));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 IS NOT NULL")), QStringLiteral("0"));

    // A row without a barcode has nothing to clear.
    ui.messages.clear();
    EXPECT_FALSE(l->clearSingle(ui, rowOf(*l, liver)));
    EXPECT_EQ(ui.lastText(), ot::noBarcodeOnRow());
}

TEST_F(OutpatientLabelsTest, CancelClearsTheTickedTubesAfterTheQuestionAndSignOffMarksThemPrinted)
{
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 blood = order(kVisit1, kBloodCount);
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    for (LabelRow &r : l->editableRows())
        r.ticked = false;
    // With no ticked row, cancelTicked refuses before asking anything.
    EXPECT_FALSE(l->cancelTicked(ui));
    EXPECT_EQ(ui.lastText(), ot::nothingToClear());

    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '2063480001' WHERE YJDJH0 = ?"), { liver });
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '1063480001', JGZT00 = '1' WHERE YJDJH0 = ?"), { blood });
    l->reload();
    // signOff returns 2, one for each row holding a barcode. Liver moves from '0' to '1' and gets
    // the date and clerk.
    EXPECT_EQ(l->signOff(), 2);
    EXPECT_EQ(state(liver), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT BBCYRQ || '|' || BBCJR0 FROM JY_YW0000 WHERE YJDJH0 = ?"), { liver }),
        QStringLiteral("20261214|%1").arg(kClerk));

    for (LabelRow &r : l->editableRows())
        r.ticked = r.order == blood;
    ui.messages.clear();
    // The first answer declines the question and the second accepts it. Only the ticked blood row
    // is cleared back to state '0'; liver keeps its tube.
    ui.answers = { false, true };
    EXPECT_FALSE(l->cancelTicked(ui));
    EXPECT_EQ(ui.messages.back().text, ot::clearTickedQuestion());
    EXPECT_EQ(ui.messages.back().caption, ot::question());
    EXPECT_EQ(barcodeOf(blood), QStringLiteral("1063480001"));
    ASSERT_TRUE(l->cancelTicked(ui));
    EXPECT_EQ(barcodeOf(blood), QString());
    EXPECT_EQ(state(blood), QStringLiteral("0"));
    EXPECT_EQ(barcodeOf(liver), QStringLiteral("2063480001"));
}

TEST_F(OutpatientLabelsTest, BloodDrawOrderAndTheExaminationDeliveryList)
{
    // The parameter and two departments are set up before labels() so relatedItems offers only the
    // blood-draw fee item.
    db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('JY_XGCXXM', '9')"));
    db().exec(QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (301, '检验科'), (302, '采血处')"));
    order(kVisit1, kLiver);
    auto l = labels();
    EXPECT_EQ(l->relatedItems(), (std::vector<std::pair<qint64, QString>> { { kBloodDraw, QStringLiteral("抽血费") } }));
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    // Ordering the fee item executes it at XMZT00 '4' but adds no tube row; an item not in
    // relatedItems is refused.
    ASSERT_TRUE(l->orderBloodDraw(ui, kBloodDraw));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE ZLXMID = ?"), { kBloodDraw }), QStringLiteral("4"));
    EXPECT_EQ(l->rows().size(), 1u); // the fee item is not a tube
    EXPECT_FALSE(l->orderBloodDraw(ui, kLiver)); // only the listed items

    // Examination tubes collected in the period for the laboratory, not yet on a list.
    const qint64 a = order(kVisit2, kLiver);
    const qint64 b = order(kVisit2, kKidney);
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET SFTJ00 = 'Y', JGZT00 = '1', TXM000 = '2063480003', BBCYRQ = '20261214', "
                             "BBCYSJ = '08:00:00' WHERE YJDJH0 IN (?, ?)"),
        { a, b });
    // b's 10:00 collection falls outside the 00:00 to 09:00 period, so the first list holds only
    // a.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET BBCYSJ = '10:00:00' WHERE YJDJH0 = ?"), { b });
    auto d = l->deliveryList(QStringLiteral("2026121400:00:00"), QStringLiteral("2026121409:00:00"), QString());
    ASSERT_EQ(d.requests.size(), 1u);
    EXPECT_EQ(d.document->rows[0].value(1), QStringLiteral("2063480003"));
    // markDelivered stamps CJDYRQ with the server time, so a is left out of later lists. The
    // full-day query for patient 2000000002 finds only b.
    l->markDelivered(d.requests);
    EXPECT_TRUE(l->deliveryList(QStringLiteral("2026121400:00:00"), QStringLiteral("2026121423:59:59"), QStringLiteral("2000000002"))
                    .requests.size()
        == 1u); // b only: a is on a list now
    EXPECT_EQ(cell(QStringLiteral("SELECT CJDYRQ FROM JY_YW0000 WHERE YJDJH0 = ?"), { a }), QStringLiteral("2026121409:30:00"));
}

TEST_F(OutpatientLabelsTest, RowsModelShowsTheColumnsAndSendsTypedBarcodesThroughTheCheck)
{
    const qint64 liver = order(kVisit1, kLiver);
    auto l = labels();
    ASSERT_TRUE(choose(*l, QStringLiteral("2000000001")));
    LabelRowsModel model(*l);
    // In fatal mode the tester aborts on any breach of the model contract during reset and
    // setData.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Edits to the barcode column go through typeBarcode, so the model applies the same checks as
    // typing in the form.
    model.setBarcodeCheck([&](int row, const QString &typed) { return l->typeBarcode(ui, row, typed); });
    model.reset();
    ASSERT_EQ(model.rowCount(), 1);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers,
        (QStringList { QStringLiteral("检验项目"), QStringLiteral("采集"), QStringLiteral("前缀"), QStringLiteral("条形码"),
            QStringLiteral("标本"), QStringLiteral("采集量"), QStringLiteral("采集要求"), QStringLiteral("金额"),
            QStringLiteral("开单日期"), QStringLiteral("医生"), QStringLiteral("分组号"), QStringLiteral("状态") }));
    // For this row, the group column shows the liver order's id.
    EXPECT_EQ(model.data(model.index(0, LabelRowsModel::Group), Qt::DisplayRole).toString(), QString::number(liver));
    EXPECT_EQ(model.data(model.index(0, LabelRowsModel::Tick), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // setData reports true even when the check refuses. The refusal shows only through the message
    // and the emptied cell.
    EXPECT_TRUE(model.setData(model.index(0, LabelRowsModel::Barcode), QStringLiteral("1063480001"), Qt::EditRole));
    EXPECT_EQ(ui.lastText(), ot::wrongColour());
    EXPECT_EQ(model.data(model.index(0, LabelRowsModel::Barcode), Qt::DisplayRole).toString(), QString());
    EXPECT_TRUE(model.setData(model.index(0, LabelRowsModel::Barcode), QStringLiteral("2063480001"), Qt::EditRole));
    EXPECT_EQ(model.data(model.index(0, LabelRowsModel::Barcode), Qt::DisplayRole).toString(), QStringLiteral("2063480001"));
    // An accepted typed barcode counts as an unsaved edit until save stores it.
    EXPECT_TRUE(l->hasUnsavedEdits());
}

} // namespace
