/*
 * Tests for the sample list, result entry, sample numbering, sample opening and the comparison
 * with a patient's earlier results. SampleListTest fills one day of XS samples in every state and
 * checks which of them each list state and patient filter returns. It also checks the
 * SampleListModel rows and sorting. ResultEntryTest loads a numbered sample into a ResultRowsModel
 * and types into the grid, checking the stored row, its flag and colour, the takeover question and
 * conflicts with a second connection. WorkbenchFlowTest builds a Workbench per staff member to
 * test numbering a tube and opening a sample. PreviousResultTest adds a patient's earlier reviewed
 * results to test the history columns and comparison groups.
 */
#include "WorkbenchFixture.h"
#include "data/procs/ReferenceFill.h"
#include "results/ResultHistory.h"
#include "results/ResultRows.h"
#include "results/ResultsTexts.h"
#include "results/SampleList.h"
#include "results/Workbench.h"

#include <QAbstractItemModelTester>

using namespace lis;
using namespace lis::results;

namespace {

namespace tn = results::texts::numbering;

// Samples of XS on the test date in every state, and a few that must never show.
class SampleListTest : public test::WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // Requests in states 4, 5, 6, 8 and 9, so each list state has its own samples. Request 1
        // is urgent, 2 and 7 are outpatients, and 7 is also a health check.
        request({ .id = 1, .barcode = "11001", .state = "5", .sample = "XS0001", .urgent = "Y", .name = "甲" });
        request({ .id = 2, .barcode = "11002", .state = "4", .patientType = "0", .sample = "XS0002", .name = "乙" });
        request({ .id = 3, .barcode = "11003", .state = "6", .sample = "XS0003", .name = "丙" });
        request({ .id = 4, .barcode = "11004", .state = "8", .sample = "XS0004", .name = "丁" });
        request({ .id = 5, .barcode = "11005", .state = "9", .sample = "XS0005", .name = "戊" });
        request({ .id = 7, .barcode = "11007", .state = "4", .patientType = "0", .healthCheck = "Y", .sample = "XS0007", .name = "庚" });
        request({ .id = 8, .barcode = "11008", .state = "4", .sample = "SH0001" }); // another instrument
        request({ .id = 9, .barcode = "11009", .state = "4", .sample = "XS0009", .testDate = "20260104" }); // another day
        // A second request of sample 1 (same patient, same tube).
        request({ .id = 10, .treatment = 1, .barcode = "11001", .state = "5", .sample = "XS0001", .name = "甲" });
        // The last two arguments are the rack and the cup that the list shows, 1 and 2 for XS0001.
        result("XS0001", 101, 1, "6.1", false, 1, 2);
        result("XS0003", 101, 3, "6.1", true, 3, 1);
        // Instrument results nobody is bound to yet, with an image row that is not a result.
        result("XS0006", 101, 0, "7.0", false, 2, 3);
        result("XS0006", 102, 0, "120", false, 2, 3);
        result("XS0006", 999999, 0, nullptr, false, 2, 3);
        // A sample with nothing but an image row must never be offered for matching.
        result("XS0011", 999999, 0, nullptr, false, 1, 1); // only an image: not a sample to match
    }

    // Builds the query the way the panel does, with the typed number and the switch for reviewing
    // from matching, and returns only the sample numbers in list order.
    QStringList list(ListState state, PatientFilter patients = PatientFilter::All, bool dydzcl = false, const char *typed = "")
    {
        SampleListQuery q { QStringLiteral("XS"), date(), state, patients, QString::fromLatin1(typed), dydzcl };
        QStringList out;
        for (const SampleListRow &r : loadSampleList(db(), q))
            out << r.ybh000;
        return out;
    }
};

TEST_F(SampleListTest, TheFiveStatementsByStatePatientTypeAndMatchingSwitch)
{
    struct Case {
        const char *what;
        ListState state;
        PatientFilter patients;
        bool dydzcl;
        const char *typed;
        QStringList expected;
    };
    const auto l = [](std::initializer_list<const char *> s) {
        QStringList out;
        for (const char *x : s)
            out << QString::fromLatin1(x);
        return out;
    };
    // Every case starts from the fixture above. The switch moves processed samples (state 5) out
    // of To review and into Matching. All never includes the unbound XS0006. The health-check
    // outpatient appears only under HealthCheck, not under Outpatient.
    const Case cases[] = {
        { "to review: numbered and processed", ListState::ToReview, PatientFilter::All, false, "", l({ "XS0001", "XS0002", "XS0007" }) },
        { "to review with review from matching: numbered only", ListState::ToReview, PatientFilter::All, true, "",
            l({ "XS0002", "XS0007" }) },
        { "matching: unbound instrument results", ListState::Matching, PatientFilter::All, false, "", l({ "XS0006" }) },
        { "matching with the switch: processed samples too", ListState::Matching, PatientFilter::All, true, "", l({ "XS0001", "XS0006" }) },
        { "reviewed", ListState::Reviewed, PatientFilter::All, false, "", l({ "XS0003" }) },
        { "printed: 8 and 9", ListState::Printed, PatientFilter::All, false, "", l({ "XS0004", "XS0005" }) },
        { "all", ListState::All, PatientFilter::All, false, "", l({ "XS0001", "XS0002", "XS0003", "XS0004", "XS0005", "XS0007" }) },
        { "all, narrowed by the typed number", ListState::All, PatientFilter::All, false, "0001", l({ "XS0001" }) },
        { "outpatients", ListState::ToReview, PatientFilter::Outpatient, false, "", l({ "XS0002" }) },
        { "inpatients", ListState::ToReview, PatientFilter::Inpatient, false, "", l({ "XS0001" }) },
        { "health checks", ListState::ToReview, PatientFilter::HealthCheck, false, "", l({ "XS0007" }) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(list(c.state, c.patients, c.dydzcl, c.typed), c.expected) << c.what;
}

TEST_F(SampleListTest, TheModelShowsOneRowPerSampleWithRackCupUrgencyCountAndSorting)
{
    SampleListModel model(db());
    // The tester checks every model change against Qt's model rules and aborts the test on the
    // first breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setQuery({ QStringLiteral("XS"), date(), ListState::ToReview, PatientFilter::All, {}, false });
    // XS0001 has two requests but is one row, so To review has three rows.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.countText(), QStringLiteral("检查样本总数：3"));
    EXPECT_EQ(model.headerData(SampleListModel::Name, Qt::Horizontal).toString(), QStringLiteral("姓 名"));
    const int first = model.findSample(QStringLiteral("XS0001"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(model.index(first, SampleListModel::Name).data().toString(), QStringLiteral("甲"));
    EXPECT_EQ(model.index(first, SampleListModel::Sector).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(model.index(first, SampleListModel::Cup).data().toString(), QStringLiteral("2"));
    // Urgency is read through a custom role on column 0, not from a column of its own.
    EXPECT_TRUE(model.index(first, 0).data(SampleListModel::UrgentRole).toBool());
    EXPECT_FALSE(model.index(model.findSample(QStringLiteral("XS0002")), 0).data(SampleListModel::UrgentRole).toBool());

    // A click on a title sorts by it, the next click turns the order round.
    // Sample 1 shows the larger number of its two requests (Z0010).
    model.toggleSort(SampleListModel::PatientNumber);
    EXPECT_EQ(model.row(0).ybh000, QStringLiteral("XS0002"));
    EXPECT_EQ(model.row(2).ybh000, QStringLiteral("XS0001"));
    model.toggleSort(SampleListModel::PatientNumber);
    EXPECT_EQ(model.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(model.row(0).ybh000, QStringLiteral("XS0001"));
    // refresh reloads the rows but keeps the chosen column and direction.
    model.refresh(); // the order stays
    EXPECT_EQ(model.row(0).ybh000, QStringLiteral("XS0001"));
    // A different column starts again, and XS0001 comes first, as ascending sample order gives.
    model.toggleSort(SampleListModel::SampleNumber);
    EXPECT_EQ(model.row(0).ybh000, QStringLiteral("XS0001"));

    // The matching list sums the rack and cup over the distinct values.
    model.setQuery({ QStringLiteral("XS"), date(), ListState::Matching, PatientFilter::All, {}, false });
    // The three rows of XS0006 share rack 2 and cup 3, so summing distinct values gives 2 and not
    // 6; an unbound sample has no name.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.row(0).sector, QStringLiteral("2"));
    EXPECT_EQ(model.row(0).name, QString());
}

TEST_F(SampleListTest, SampleNumbersAndTheInstrumentsAUserSees)
{
    // One to four ASCII digits are padded to four after the instrument code. Five digits, letters,
    // blanks, a sign and full-width digits give nullopt.
    EXPECT_EQ(sampleNumberFromDigits(QStringLiteral("XS"), QStringLiteral("7")), QStringLiteral("XS0007"));
    EXPECT_EQ(sampleNumberFromDigits(QStringLiteral("XS"), QStringLiteral("0012")), QStringLiteral("XS0012"));
    for (const char *bad : { "12345", "7a", "a", "", " ", "-1", "１" })
        EXPECT_EQ(sampleNumberFromDigits(QStringLiteral("XS"), QString::fromUtf8(bad)), std::nullopt) << bad;

    // The next number is one above the highest numbered request of the day. XS0011, present only
    // as an image row, and XS0009 of another day do not raise it; a day without samples starts at
    // XS0001.
    EXPECT_EQ(nextSampleNumber(db(), QStringLiteral("XS"), date()), QStringLiteral("XS0008"));
    EXPECT_EQ(nextSampleNumber(db(), QStringLiteral("XS"), QStringLiteral("20260106")), QStringLiteral("XS0001"));
    EXPECT_EQ(nextSampleNumber(db(), QStringLiteral("SH"), date()), QStringLiteral("SH0002"));

    // Collects each visible instrument as its display text, code and name joined by a bar.
    auto codes = [&](qint64 staff, std::optional<qint64> group) {
        QStringList out;
        for (const Instrument &i : visibleInstruments(db(), staff, group))
            out << i.display();
        return out;
    };
    EXPECT_EQ(codes(kMe, std::nullopt), QStringList { QStringLiteral("XS|血球仪") }); // OL is out of use
    // A staff member with both instruments sees them ordered by code; the group narrows the list
    // to that group's instruments, and may leave it empty.
    EXPECT_EQ(codes(kColleague, std::nullopt), (QStringList { QStringLiteral("SH|生化仪"), QStringLiteral("XS|血球仪") }));
    EXPECT_EQ(codes(kColleague, 2), QStringList { QStringLiteral("SH|生化仪") });
    EXPECT_TRUE(codes(kMe, 2).isEmpty());
}

TEST(ResultColourTest, OneRuleForTheFlagAndTheColour)
{
    struct Case {
        const char *result, *type, *low, *high, *range, *parallel;
        ResultColour expected;
    };
    // Type N compares numbers with both limits, bounds included, and reads the value after < or >
    // for the comparison. A non-numeric N result is never coloured. Type C has only a lower limit,
    // so 3 against 5 is low. Type L compares the text with the range text and is high when it
    // differs. Type T is never coloured. A parallel-range item (Y) stays normal whatever its
    // value.
    const Case cases[] = {
        { ">10", "N", "5", "10", "5-10", "N", ResultColour::High },
        { "<5", "N", "5", "10", "5-10", "N", ResultColour::Low },
        { "10", "N", "5", "10", "5-10", "N", ResultColour::Normal },
        { "5", "N", "5", "10", "5-10", "N", ResultColour::Normal },
        { "10.01", "N", "5", "10", "5-10", "N", ResultColour::High },
        { "abc", "N", "5", "10", "5-10", "N", ResultColour::Normal },
        { "3", "C", "5", "", "", "N", ResultColour::Low },
        { "阴性", "L", "", "", "阴性", "N", ResultColour::Normal },
        { "阳性", "L", "", "", "阴性", "N", ResultColour::High },
        { "阳性", "T", "", "", "", "N", ResultColour::Normal },
        { "30", "N", "9", "17", "9-17", "Y", ResultColour::Normal },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resultColour(QString::fromUtf8(c.result), QString::fromLatin1(c.type), QString::fromLatin1(c.low),
                      QString::fromLatin1(c.high), QString::fromUtf8(c.range), QString::fromLatin1(c.parallel)),
            c.expected)
            << c.result << " " << c.type;
    }
    // A numeric entry may start with < or > or a minus sign and may be empty. Exponents,
    // two-character comparisons, a decimal comma and full-width digits are refused.
    for (const char *ok : { "12.5", "<5", ">10", "-1", "" })
        EXPECT_TRUE(isNumericEntry(QString::fromLatin1(ok))) << ok;
    for (const char *bad : { "a", "1e5", ">=5", "5,0", "１" })
        EXPECT_FALSE(isNumericEntry(QString::fromUtf8(bad))) << bad;
}

// A numbered sample with its rows, filled as the database fills them.
class ResultEntryTest : public test::WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // The sample is reported by the colleague, so the first entry by kMe must ask before
        // taking it over.
        request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001", .reporter = kColleague });
        for (qint64 item : { 101, 102, 104, 105 })
            result("XS0001", item, 1, nullptr);
        // The reference ranges are filled by the same procedure the database runs, so the ranges
        // and the judgement come from real rows.
        procs::fillSampleReferences(db(), date(), QStringLiteral("XS0001"));
        model = std::make_unique<ResultRowsModel>(db(), session, ui);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->load(date(), QStringLiteral("XS0001"), { ListState::ToReview, false });
        model->setEditable(true);
    }
    // Row of an item in the grid, or -1 when the grid no longer shows it.
    int rowOf(qint64 item)
    {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->row(r).bgxmid == item)
                return r;
        return -1;
    }
    QModelIndex resultCell(qint64 item) { return model->index(rowOf(item), ResultRowsModel::Result); }
    // Dereferences the first row without a check, so it may only be called for an item whose row
    // still exists.
    Row stored(qint64 item)
    {
        return *db().firstRow(QStringLiteral("SELECT * FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = ?"), { item });
    }
    std::unique_ptr<ResultRowsModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ResultEntryTest, ATypedResultIsStoredJudgedAndColouredByTheSameRule)
{
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(rowOf(101), ResultRowsModel::Range).data().toString(), QStringLiteral("5-10"));
    // The parallel-range item shows no range.
    EXPECT_EQ(model->index(rowOf(104), ResultRowsModel::Range).data().toString(), QString());
    // The result cell is editable only because the fixture set the model editable.
    EXPECT_TRUE(model->flags(resultCell(101)) & Qt::ItemIsEditable);

    // Another operator (id 3) is recorded as working on the request; the queued yes answers the
    // question that this raises.
    exec("UPDATE JY_YW0000 SET CZY000 = 3 WHERE JYYWID = 1"); // 王芳 is working on it
    ui.answers.push_back(true); // take the sample over from 王芳
    ASSERT_TRUE(model->setData(resultCell(101), QStringLiteral(">10")));
    // The question names that operator and is asked once, in a message with its own caption.
    EXPECT_EQ(ui.texts_of(QStringLiteral("ask")), QStringList { QStringLiteral("此份标本由王芳初审是否要改为你审核？") });
    EXPECT_EQ(ui.messages.front().caption, QStringLiteral("修改提示"));
    const Row r = stored(101);
    EXPECT_EQ(r.text(QStringLiteral("JYJG00")), QStringLiteral(">10"));
    EXPECT_EQ(r.text(QStringLiteral("JGZCBZ")), QStringLiteral("↑"));
    // The stored row takes the session's staff, the fixture's report date and time, and the same
    // up flag that the colour and the marker column show.
    EXPECT_EQ(r.integer(QStringLiteral("CZR000")), kMe);
    EXPECT_EQ(r.text(QStringLiteral("BGRQ00")), date());
    EXPECT_EQ(r.text(QStringLiteral("BGSJ00")), QStringLiteral("09:30:00"));
    EXPECT_EQ(model->index(rowOf(101), ResultRowsModel::Result).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::High));
    EXPECT_EQ(model->index(rowOf(101), ResultRowsModel::Marker).data().toString(), QStringLiteral("↑"));
    // Taking over also writes this staff member into the request's operator column, which is why
    // the next entries ask nothing.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT CZY000 FROM JY_YW0000 WHERE JYYWID = 1")), QString::number(kMe));

    // The sample is now this technician's: no more questions.
    ASSERT_TRUE(model->setData(resultCell(102), QStringLiteral("100")));
    EXPECT_EQ(ui.texts_of(QStringLiteral("ask")).size(), 1);
    // For item 102 a value of 100 is below the range and 160 is inside it, so the stored flag is
    // cleared again.
    EXPECT_EQ(model->index(rowOf(102), ResultRowsModel::Result).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::Low));
    ASSERT_TRUE(model->setData(resultCell(102), QStringLiteral("160")));
    EXPECT_EQ(model->index(rowOf(102), ResultRowsModel::Result).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::Normal));
    EXPECT_EQ(stored(102).text(QStringLiteral("JGZCBZ")), QString());

    ASSERT_TRUE(model->setData(resultCell(105), QStringLiteral("阳性")));
    EXPECT_EQ(model->index(rowOf(105), ResultRowsModel::Result).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::High));
    ASSERT_TRUE(model->setData(resultCell(104), QStringLiteral("30")));
    EXPECT_EQ(model->index(rowOf(104), ResultRowsModel::Result).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::Normal));
}

TEST_F(ResultEntryTest, LettersInANumericCellAndUneditableSamplesWriteNothing)
{
    // Letters in a numeric cell are refused before anything is written or asked, so the request
    // keeps no operator either.
    EXPECT_FALSE(model->setData(resultCell(101), QStringLiteral("a")));
    EXPECT_FALSE(model->setData(resultCell(101), QStringLiteral("12abc")));
    EXPECT_TRUE(stored(101).isNull(QStringLiteral("JYJG00")));
    EXPECT_TRUE(ui.messages.empty()); // dropped like a key the cell does not take: no question, no message
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT CZY000 FROM JY_YW0000 WHERE JYYWID = 1"), {}, QString()), QString());

    model->setEditable(false);
    EXPECT_FALSE(model->flags(resultCell(101)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(resultCell(101), QStringLiteral("7")));
    EXPECT_TRUE(stored(101).isNull(QStringLiteral("JYJG00")));
}

TEST_F(ResultEntryTest, AResultChangedOnAnotherWorkstationIsNotOverwritten)
{
    ui.answers.push_back(true);
    // The yes answers the takeover question of the first entry; after it the model has read 6 as
    // the stored value.
    ASSERT_TRUE(model->setData(resultCell(101), QStringLiteral("6")));
    auto other = openSecond();
    // A second connection changes the row, as another workstation would.
    other->exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = '8.5' WHERE YBH000 = 'XS0001' AND BGXMID = 101"));

    // The save is refused because the stored 8.5 differs from the 6 the model read; the message
    // names the item and the value now stored.
    EXPECT_FALSE(model->setData(resultCell(101), QStringLiteral("7")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("项目“白细胞”的结果已被其他工作站改为“8.5”，你的修改没有保存，请核对后重新输入！"));
    EXPECT_EQ(stored(101).text(QStringLiteral("JYJG00")), QStringLiteral("8.5"));
    EXPECT_EQ(resultCell(101).data().toString(), QStringLiteral("8.5")); // the user sees theirs
    // Now typed over what is shown, the save goes through.
    EXPECT_TRUE(model->setData(resultCell(101), QStringLiteral("7")));
    EXPECT_EQ(stored(101).text(QStringLiteral("JYJG00")), QStringLiteral("7"));

    other->exec(QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = 102"));
    // For a row deleted elsewhere the save is refused with its own message, and the row leaves the
    // grid.
    EXPECT_FALSE(model->setData(resultCell(102), QStringLiteral("120")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("项目“血红蛋白”已被其他工作站删除，你的修改没有保存！"));
    EXPECT_EQ(rowOf(102), -1);
}

TEST_F(ResultEntryTest, WhichRowsTheGridShows)
{
    // A row of item 201 bound to request 0 only.
    result("XS0001", 201, 0, "5.5"); // an instrument row not bound to a request
    request({ .id = 2, .barcode = "11002", .state = "6", .sample = "XS0002", .confidential = "Y" });
    // A reviewed result of a confidential request.
    result("XS0002", 101, 2, "6", true);
    const auto items = [&](const char *sample, ListState state, bool confidential) {
        QList<qint64> out;
        for (const ResultRow &r : loadResults(db(), date(), QString::fromLatin1(sample), { state, confidential }))
            out << r.bgxmid;
        return out;
    };
    // Matching shows the sample's unbound instrument rows along with the bound ones, all sorted by
    // print order. To review shows only rows bound to a request.
    EXPECT_EQ(items("XS0001", ListState::Matching, false), (QList<qint64> { 101, 201, 102, 104, 105 })); // by print order
    EXPECT_EQ(items("XS0001", ListState::ToReview, false), (QList<qint64> { 101, 102, 104, 105 }));
    // A confidential sample's rows are returned only when the caller passes the confidential flag;
    // otherwise the list is empty.
    EXPECT_EQ(items("XS0002", ListState::Reviewed, true), QList<qint64> { 101 });
    EXPECT_TRUE(items("XS0002", ListState::Reviewed, false).isEmpty());
    EXPECT_EQ(requestedTestsLine(db(), date(), QStringLiteral("XS0001")), QStringLiteral("血常规"));
}

class WorkbenchFlowTest : public test::WorkbenchTest {
protected:
    // The staff id is set on the shared session before the Workbench is built, so each call acts
    // as the given user.
    results::Workbench bench(qint64 staff, bool warnUntested = false)
    {
        session.staffId = staff;
        WorkbenchSettings s;
        s.warnUntested = warnUntested;
        return results::Workbench(db(), session, ui, s);
    }
};

TEST_F(WorkbenchFlowTest, NumberingATubeByItsBarcode)
{
    // Two requests share tube 11001, so numbering the tube numbers both; request 3 is still at
    // state 1, not signed in.
    request({ .id = 1, .barcode = "11001", .state = "2" });
    request({ .id = 2, .treatment = 2, .barcode = "11001", .state = "2" });
    request({ .id = 3, .barcode = "11003", .state = "1" }); // inpatient, not signed in

    // Without the numbering right.
    EXPECT_EQ(bench(kNoRights).numberTube(QStringLiteral("XS"), date(), QStringLiteral("7"), QStringLiteral("11001"), false), std::nullopt);
    EXPECT_EQ(ui.lastText(), tn::noRight());
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有该仪器的排样权限"));

    struct Case {
        const char *digits, *barcode;
        QString message;
    };
    // Each refusal is checked against the last text shown: too many digits or letters in the
    // number, a barcode that matches no request, and a tube not yet signed in.
    const Case refused[] = {
        { "12345", "11001", QStringLiteral("请输入0~4位标本号") },
        { "7a", "11001", QStringLiteral("请输入0~4位标本号") },
        { "7", "1100100000000", tn::unknownBarcode() }, // thirteen characters
        { "7", "11003", QStringLiteral("标本未签收，请签收标本！") },
    };
    for (const Case &c : refused) {
        EXPECT_EQ(bench(kMe).numberTube(QStringLiteral("XS"), date(), QString::fromLatin1(c.digits), QString::fromLatin1(c.barcode), false),
            std::nullopt);
        EXPECT_EQ(ui.lastText(), c.message) << c.digits << " " << c.barcode;
    }

    // Another day is asked first; no leaves everything as it was.
    ui.answers.push_back(false);
    EXPECT_EQ(bench(kMe).numberTube(QStringLiteral("XS"), QStringLiteral("20260104"), QStringLiteral("7"), QStringLiteral("11001"), false),
        std::nullopt);
    EXPECT_EQ(ui.lastText(), QStringLiteral("排样日期不是系统日期，你确定用该日期排样吗？"));
    // After the no, no request has a sample number yet.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 IS NOT NULL")), QStringLiteral("0"));

    // Numbered; the glucose of the same tube is named as untested.
    EXPECT_EQ(bench(kMe, true).numberTube(QStringLiteral("XS"), date(), QStringLiteral("7"), QStringLiteral("11001"), false),
        QStringLiteral("XS0007"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("注意：还有[血糖]项目还没有进行测试！"));
    // The same tube again, and another tube on the same number.
    EXPECT_EQ(bench(kMe).numberTube(QStringLiteral("XS"), date(), QStringLiteral("8"), QStringLiteral("11001"), false), std::nullopt);
    EXPECT_EQ(ui.lastText(), tn::alreadyNumbered(QStringLiteral("XS0007"), date()));
    // An empty number box takes the next number of the day.
    request({ .id = 4, .barcode = "11004", .state = "2" });
    // An empty number box takes the day's next number, one above XS0007.
    EXPECT_EQ(bench(kMe).numberTube(QStringLiteral("XS"), date(), QString(), QStringLiteral("11004"), false), QStringLiteral("XS0008"));
}

TEST_F(WorkbenchFlowTest, OpeningASampleChecksConfidentialityAndEditRights)
{
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001", .reporter = kNoRights });
    request({ .id = 2, .barcode = "11002", .state = "4", .sample = "XS0002", .confidential = "Y", .reporter = kColleague });
    result("XS0001", 101, 1, "6");

    // The calculated item of the blood count is created on opening.
    OpenedSample mine = bench(kMe).openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001"));
    EXPECT_TRUE(mine.header.found);
    EXPECT_EQ(mine.header.text("BRXM00"), QStringLiteral("张三"));
    EXPECT_EQ(mine.calculatedAdded, 1);
    EXPECT_TRUE(mine.editable); // right JGXG
    EXPECT_EQ(mine.requestedTests, QStringLiteral("血常规"));
    // A sample opened from the Reviewed list is never editable, even with the right.
    EXPECT_FALSE(bench(kMe).openSample(QStringLiteral("XS"), ListState::Reviewed, date(), QStringLiteral("XS0001")).editable);
    // Without JGXG only the reporter may type results.
    EXPECT_TRUE(bench(kNoRights).openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001")).editable);
    EXPECT_FALSE(bench(kNoRights).openSample(QStringLiteral("XS"), ListState::Matching, date(), QStringLiteral("XS0001")).editable);

    ui.messages.clear();
    // kMe may not open the confidential sample, so the result has no header and refused is set.
    const OpenedSample secret = bench(kMe).openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0002"));
    EXPECT_TRUE(secret.refused);
    EXPECT_FALSE(secret.header.found);
    EXPECT_EQ(ui.lastText(), QStringLiteral("该结果为机密结果，你没有权限查看！"));
    // kColleague is the reporter of the confidential sample and may open it.
    EXPECT_FALSE(bench(kColleague).openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0002")).refused);
}

} // namespace

namespace lis::test {
namespace {

TEST(ResultHistoryTest, TheChangeFromThePreviousResultAndTheComparisonGroups)
{
    struct Case {
        const char *current, *previous, *text;
        ResultColour colour;
    };
    // The text is the rounded size of current divided by previous minus one, in percent, and the
    // colour is its direction: 3 against 2 gives 50 %, high. A previous value of 0, a non-numeric
    // current value and an empty previous value give no text and a normal colour.
    const Case cases[] = {
        { "3", "2", "50 %", ResultColour::High },
        { "2", "3", "33 %", ResultColour::Low }, // |0.667 - 1| = 0.33
        { "5", "5", "0 %", ResultColour::Normal },
        { ">10", "10", "0 %", ResultColour::High }, // 10.0001 rounds to no change but is higher
        { "1", "0", "", ResultColour::Normal }, // no ratio to nothing
        { "阳性", "2", "", ResultColour::Normal },
        { "2", "", "", ResultColour::Normal },
    };
    for (const Case &c : cases) {
        const ResultChange change = changeAgainst(QString::fromUtf8(c.current), QString::fromUtf8(c.previous));
        EXPECT_EQ(change.text, QString::fromUtf8(c.text)) << c.current << " " << c.previous;
        EXPECT_EQ(change.colour, c.colour) << c.current << " " << c.previous;
    }
    // Groups are bracketed lists, split by commas or spaces and matched without regard to case, so
    // S2 finds the three codes of the second group. An instrument in no group, or an empty group
    // text, gives an empty list.
    const QString groups = QStringLiteral("[XS,XE] [sh s2 S3]");
    EXPECT_EQ(comparisonInstruments(groups, QStringLiteral("XE")), (QStringList { QStringLiteral("XS"), QStringLiteral("XE") }));
    EXPECT_EQ(comparisonInstruments(groups, QStringLiteral("S2")).size(), 3);
    EXPECT_TRUE(comparisonInstruments(groups, QStringLiteral("BA")).isEmpty());
    EXPECT_TRUE(comparisonInstruments(QString(), QStringLiteral("XS")).isEmpty());
}

// A patient with reviewed blood counts on XS and on a second analyser XE, and today's sample.
class PreviousResultTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // A second analyser XE. Item 101 on XS and item 301 on XE share the standard code WBC, so
        // they can be compared only through that code.
        exec("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, ZYZBID, YXBZ00) VALUES ('XE', '血球仪二', '血球仪二', 1, 'Y')");
        exec("UPDATE JY_BGXMZD SET BZBM00 = 'WBC' WHERE BGXMID = 101");
        exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, BZBM00, DYSX00) VALUES (301, 'XE', '白细胞', 'N', 'WBC', 1)");
        // Three earlier samples of patient 101 (request id 1 of the fixture's patient numbering).
        const auto earlier = [&](qint64 id, const char *day, const char *sample, qint64 item, const char *value, const char *flag,
                                 const char *time) {
            // Each earlier sample gets a reviewed request (state 6) of patient 101 and one
            // reviewed result, with the instrument code taken from the first two letters of the
            // sample number.
            db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, ZLXMID, BRID00, BRXM00, PYRQ00, YBH000, YQDH00, JGZT00) "
                                     "VALUES (?, 1, 101, '张三', ?, ?, ?, '6')"),
                { id, QString::fromLatin1(day), QString::fromLatin1(sample), QString::fromLatin1(sample).left(2) });
            db().exec(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00, JGZCBZ, BGRQ00, "
                                     "BGSJ00) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { id, id, QString::fromLatin1(day), QString::fromLatin1(sample), item, QString::fromLatin1(sample).left(2),
                    QString::fromLatin1(value), QString::fromUtf8(flag), QString::fromLatin1(day), QString::fromLatin1(time) });
        };
        // Three earlier results of patient 101: 4 with a down flag and 8 unflagged on XS, then 12
        // with an up flag on XE, in that report order.
        earlier(50, "20251201", "XS0003", 101, "4", "↓", "10:00:00");
        earlier(51, "20251220", "XS0010", 101, "8", "", "09:00:00");
        earlier(52, "20251228", "XE0002", 301, "12", "↑", "11:00:00");
        // Another patient's later result never counts.
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, ZLXMID, BRID00, PYRQ00, YBH000, JGZT00) VALUES "
                                 "(60, 1, 999, '20260104', 'XS0001', '6')"));
        db().exec(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, JYYWID, PYRQ00, YBH000, BGXMID, JYJG00, BGRQ00, BGSJ00) VALUES "
                                 "(60, 60, '20260104', 'XS0001', 101, '20', '20260104', '08:00:00')"));
        request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001" });
        result("XS0001", 101, 1, "12");
        result("XS0001", 102, 1, "130");
    }
    // Returns the item's row and, when asked, its index. An item not shown gives an empty row and
    // leaves the index as it was.
    ResultRow rowOf(ResultRowsModel &m, qint64 item, int *at = nullptr)
    {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.row(r).bgxmid == item) {
                if (at)
                    *at = r;
                return m.row(r);
            }
        return {};
    }
};

TEST_F(PreviousResultTest, TheGridShowsThePatientsPreviousResultItsDateAndTheChange)
{
    ResultRowsModel model(db(), session, ui);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.load(date(), QStringLiteral("XS0001"), { ListState::ToReview, false });
    int at = -1;
    rowOf(model, 101, &at);
    ASSERT_GE(at, 0);
    // The history columns stay empty until comparison is switched on, however much history there
    // is.
    EXPECT_EQ(model.index(at, ResultRowsModel::Previous).data().toString(), QString()); // off until ticked
    EXPECT_EQ(model.headerData(ResultRowsModel::Previous, Qt::Horizontal).toString(), QStringLiteral("对比值"));

    model.setCompareHistory(true);
    // The same item on XS: the sample of 20 December (the XE result is another item).
    EXPECT_EQ(model.index(at, ResultRowsModel::Previous).data().toString(), QStringLiteral("8"));
    EXPECT_EQ(model.index(at, ResultRowsModel::PreviousDate).data().toString(), QStringLiteral("20251220"));
    EXPECT_EQ(model.index(at, ResultRowsModel::Change).data().toString(), QStringLiteral("50 %"));
    EXPECT_EQ(model.index(at, ResultRowsModel::Change).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::High));
    int hb = -1;
    rowOf(model, 102, &hb);
    EXPECT_EQ(model.index(hb, ResultRowsModel::Previous).data().toString(), QString()); // never measured before
    EXPECT_EQ(model.index(hb, ResultRowsModel::Change).data().toString(), QString());

    // With XS and XE compared as one analyser, the standard code finds the XE result of 28 December,
    // drawn by its own flag.
    model.setCompareHistory(false);
    EXPECT_EQ(model.index(at, ResultRowsModel::Previous).data().toString(), QString());
    model.setComparisonGroups(QStringLiteral("[XS,XE]"));
    model.setCompareHistory(true);
    // The group lets the XE item with the same standard code count, and it is later than the XS
    // ones. Its value 12 is coloured by its stored up flag, and 12 against 12 gives 0 %.
    EXPECT_EQ(model.index(at, ResultRowsModel::Previous).data().toString(), QStringLiteral("12"));
    EXPECT_EQ(model.index(at, ResultRowsModel::Previous).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::High));
    EXPECT_EQ(model.index(at, ResultRowsModel::Change).data().toString(), QStringLiteral("0 %"));

    // Only what was reported before the current result counts.
    exec("UPDATE JY_JYJG00_TEMP SET BGRQ00 = '20251225', BGSJ00 = '08:00:00' WHERE YBH000 = 'XS0001' AND BGXMID = 101");
    model.reload();
    rowOf(model, 101, &at);
    EXPECT_EQ(model.index(at, ResultRowsModel::Previous).data().toString(), QStringLiteral("8"));
    // A typed result changes the ratio at once.
    model.setEditable(true);
    // The queued yes answers any question the first entry asks.
    ui.answers.push_back(true);
    ASSERT_TRUE(model.setData(model.index(at, ResultRowsModel::Result), QStringLiteral("4")));
    // Typing 4 recomputes the change against 8 without a reload: 4 divided by 8 is 0.5, so 50 %,
    // now coloured low.
    EXPECT_EQ(model.index(at, ResultRowsModel::Change).data().toString(), QStringLiteral("50 %"));
    EXPECT_EQ(model.index(at, ResultRowsModel::Change).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::Low));
}

} // namespace
} // namespace lis::test
