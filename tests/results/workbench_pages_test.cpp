/*
 * Tests for the results workbench pages: the urine sediment factor, count conversion, saving and
 * verdict; the captions and order of result images; saving an OD value; the query by requested
 * item; and the sample search panel with its quality-control mark. Each fixture test builds rows
 * through the WorkbenchTest helpers (request, result, exec) against the fixture database for
 * date(). It then drives the code under test with the fixture's session and ui. The ui object
 * records every text shown (lastText, messages) and hands out queued answers and choices (answers,
 * texts), so a test can check both the stored rows and what the user was told.
 */
#include "WorkbenchFixture.h"
#include "results/ItemQuery.h"
#include "results/ResultImages.h"
#include "results/ResultRows.h"
#include "results/ResultsTexts.h"
#include "results/SampleList.h"
#include "results/Sediment.h"
#include "results/Workbench.h"

using namespace lis;
using namespace lis::results;

namespace {

// Each expected factor is written as a product so that a changed multiplier shows up in one case
// only; sedimentFactor must give exactly that product, since EXPECT_DOUBLE_EQ allows only a few
// units of rounding.
TEST(SedimentFactorTest, TheFactorIsTheProductOfTheChoices)
{
    struct Case {
        SedimentChoices choices;
        double factor;
    };
    const Case cases[] = {
        { {}, 4.0 }, // unstained, centrifuged, undiluted, 5 ml, one field
        { { 1, 0, 0, 1, 0 }, 5.0 }, { { 0, 1, 0, 1, 0 }, 200.0 }, { { 0, 0, 2, 1, 0 }, 41.2 },
        { { 0, 0, 7, 0, 3 }, 4.0 * 22.3 * 2.0 * 0.1 }, { { 1, 1, 1, 2, 2 }, 4.0 * 1.25 * 50.0 * 4.1 * 0.5 * 0.2 },
        { { 9, -1, 8, 5, 4 }, 4.0 * 1.0 * 1.0 * 1.0 * 2.0 * 1.0 }, // out of the lists: the first choices
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(sedimentFactor(c.choices), c.factor);
    // A numeric count is multiplied by the factor and printed without trailing zeros, so 3 × 5.0
    // gives "15" and 1.5 × 4.1 gives "6.15".
    EXPECT_EQ(convertSedimentCount(QStringLiteral("3"), 5.0), QStringLiteral("15"));
    EXPECT_EQ(convertSedimentCount(QStringLiteral("1.5"), 4.1), QStringLiteral("6.15"));
    // A count that is not a number is returned unchanged, whatever the factor.
    EXPECT_EQ(convertSedimentCount(QStringLiteral("满视野"), 5.0), QStringLiteral("满视野"));
}

// Captions depend on the instrument code, the device name and the image item, which counts down
// from 999999.
TEST(ResultImageTest, CaptionsByInstrument)
{
    struct Case {
        const char *code, *name;
        qint64 item;
        const char *caption;
    };
    // For an instrument without its own table the caption is 1000000 minus the item (999999 gives
    // "1", 999990 gives "10"). A named device changes this, so the same item 999989 gives "RBCPLT"
    // without the name and "11" with it. An item beyond an instrument's known images, such as XS
    // 999987, gets an empty caption.
    const Case cases[] = {
        { "AB", "", 999999, "PLT" },
        { "AM", "", 999998, "RBC" },
        { "AB", "", 999990, "WBC" },
        { "KX", "", 999999, "HPLT" },
        { "KX", "", 999996, "HWBC" },
        { "XE", "", 999997, "SBASO" },
        { "XE", "", 999996, "SDIFF" },
        { "XE", "", 999988, "SRET" },
        { "XS", "", 999997, "HWBC" },
        { "XS", "", 999995, "SDIFF" },
        { "XS", "", 999990, "SDIFF" },
        { "UF", "", 999997, "SF1" },
        { "UF", "", 999996, "SF12" },
        { "UF", "", 999995, "SFL" },
        { "UF", "", 999994, "SFLW" },
        { "FA", "", 999993, "粘度-切变率曲线" },
        { "MV", "", 999999, "粘度-切变率曲线" },
        { "QQ", "", 999999, "1" },
        { "QQ", "", 999995, "5" },
        { "QQ", "", 999990, "10" },
        { "QQ", "", 999989, "RBCPLT" },
        { "QQ", "", 999988, "RBCPLT" },
        { "XS", "XX AVE-763 尿沉渣", 999988, "12" },
        { "QQ", "PCR500", 999989, "11" },
        { "XS", "", 999987, "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(imageCaption(QString::fromLatin1(c.code), QString::fromUtf8(c.name), c.item), QString::fromUtf8(c.caption))
            << c.code << " " << c.item;
}

class WorkbenchPagesTest : public test::WorkbenchTest { };

TEST_F(WorkbenchPagesTest, SedimentCountsAreSavedConvertedAndImagesListedNewestFirst)
{
    // Two sediment items of XS with unit /ul; only the red-cell item gets a reference row, with an
    // upper limit of 25, so only it can be judged high.
    exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, DW0000) VALUES (107310, 'XS', '红细胞', 'N', '/ul'), "
         "(107311, 'XS', '白细胞', 'N', '/ul')");
    exec("INSERT INTO JY_XMCKZ0 (ID0000, BGXMID, XBDM00, CKXX00, CKSX00, CKFW00) VALUES (30, 107310, 'W', '0', '25', '0-25')");
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001" });
    std::array<QString, 6> counts = { QStringLiteral("3"), QString(), QString(), QString(), QString(), QString() };
    // A save without a sample number writes nothing and returns false even though a count is
    // filled in.
    EXPECT_FALSE(saveSediment(db(), session, ui, QStringLiteral("XS"), date(), QString(), counts, 5.0));
    EXPECT_EQ(ui.lastText(), QStringLiteral("没有样本号，无法保存！"));
    counts[1] = QStringLiteral("2");
    // With factor 10 the typed counts 3 and 2 are stored converted as 30 and 20.
    ASSERT_TRUE(saveSediment(db(), session, ui, QStringLiteral("XS"), date(), QStringLiteral("XS0001"), counts, 10.0));
    const std::map<qint64, SedimentCount> stored = sedimentResults(db(), date(), QStringLiteral("XS0001"));
    EXPECT_EQ(stored.at(107310).result, QStringLiteral("30"));
    EXPECT_EQ(stored.at(107311).result, QStringLiteral("20"));
    // Empty count boxes write no row, so the third sediment item is absent from what is read back.
    EXPECT_EQ(stored.count(107312), 0u);
    EXPECT_EQ(sedimentVerdict(stored), QStringLiteral("阳性")); // 30 red cells above 25
    // The flag is set by the same judgement as any typed result, so the converted 30 against the
    // limit 25 stores an up arrow.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JGZCBZ FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = 107310")),
        QStringLiteral("↑")); // 30 above 25, judged like every result
    // The stored rows are bound to request 1, the request that owns sample XS0001.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JYYWID FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = 107311")),
        QStringLiteral("1"));

    // Two pictures, one reviewed: 999999 first.
    db().exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID, PHOTO1) VALUES (0, ?, 'XS0001', 999998, ?)"),
        { date(), QByteArray("b") });
    // This picture sits in the reviewed results table rather than the temporary one; sampleImages
    // reads both.
    db().exec(
        QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, JYYWID, PYRQ00, YBH000, BGXMID, PHOTO1) VALUES (9, 0, ?, 'XS0001', 999999, ?)"),
        { date(), QByteArray("a") });
    const std::vector<ResultImage> images = sampleImages(db(), QStringLiteral("XS"), date(), QStringLiteral("XS0001"));
    ASSERT_EQ(images.size(), 2u);
    // Caption and picture come from the same row, so the reviewed row's bytes "a" must pair with
    // the caption of item 999999.
    EXPECT_EQ(images[0].caption, QStringLiteral("HPLT"));
    EXPECT_EQ(images[0].picture, QByteArray("a"));
    EXPECT_EQ(images[1].caption, QStringLiteral("HRBC"));
}

// Only rows with a count take part; when no row has one the verdict is empty rather than negative.
TEST(SedimentVerdictTest, PositiveWhenACountIsAboveItsRangeOrPresentWithoutOne)
{
    using Counts = std::map<qint64, SedimentCount>;
    struct Case {
        Counts counts;
        const char *verdict;
    };
    // The third field is the upper limit, the second the stored flag. A raised flag makes the
    // verdict positive, a lowered one does not. An item without a limit is positive as soon as its
    // count is not zero.
    const Case cases[] = {
        { {}, "" },
        { { { 107310, { QString(), QString(), QStringLiteral("25") } } }, "" }, // a row without a count
        { { { 107310, { QStringLiteral("20"), QString(), QStringLiteral("25") } } }, "阴性" },
        { { { 107310, { QStringLiteral("20"), QString(), QStringLiteral("25") } },
              { 107311, { QStringLiteral("40"), QStringLiteral("↑"), QStringLiteral("25") } } },
            "阳性" },
        { { { 107314, { QStringLiteral("0"), QString(), QString() } } }, "阴性" }, // none seen, no range
        { { { 107314, { QStringLiteral("4"), QString(), QString() } } }, "阳性" }, // trichomonads seen, no range
        { { { 107310, { QStringLiteral("2"), QStringLiteral("↓"), QStringLiteral("25") } } }, "阴性" }, // low is not positive
    };
    for (const Case &c : cases)
        EXPECT_EQ(sedimentVerdict(c.counts), QString::fromUtf8(c.verdict));
}

TEST_F(WorkbenchPagesTest, TheOdOfAResultIsWrittenAsANumberOnlyWhereResultsMayBeTyped)
{
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001" });
    result("XS0001", 101, 1, "7");
    result("XS0001", 102, 1, "120");
    const auto odOf = [&](qint64 item) {
        return db().scalarText(
            QStringLiteral("SELECT OD0000 FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = ?"), { item });
    };
    // ResultRowsModel works on the workbench session and reports through ui, like the workbench
    // itself.
    ResultRowsModel model(db(), session, ui);
    model.load(date(), QStringLiteral("XS0001"), { ListState::ToReview, false });
    // While the model is not editable saveOd refuses and the database keeps its NULL OD.
    EXPECT_FALSE(model.saveOd(0, QStringLiteral("0.5")).ok()); // not editable
    EXPECT_EQ(odOf(101), QString());
    model.setEditable(true);
    // Surrounding blanks are trimmed before the value is checked and stored.
    ASSERT_TRUE(model.saveOd(0, QStringLiteral(" 0.532 ")).ok());
    EXPECT_EQ(odOf(101), QStringLiteral("0.532"));
    EXPECT_EQ(odOf(102), QString()); // only the row's own item
    // A value that is not a number is refused with a message, and the earlier OD stays in place.
    const SaveOutcome letters = model.saveOd(0, QStringLiteral("0.5a"));
    EXPECT_EQ(letters.kind, SaveOutcome::Kind::Refused);
    EXPECT_EQ(letters.message, QStringLiteral("OD值必须是数字！"));
    EXPECT_EQ(odOf(101), QStringLiteral("0.532"));
    // Read again with the sample, and cleared by an empty box.
    model.reload();
    EXPECT_EQ(model.row(0).od, QStringLiteral("0.532"));
    // An empty box stores NULL, not an empty string.
    ASSERT_TRUE(model.saveOd(0, QString()).ok());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT OD0000 FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = 101")).isNull());

    // Another workstation wrote an OD meanwhile: not overwritten, the user sees theirs.
    exec("UPDATE JY_JYJG00_TEMP SET OD0000 = '1.2' WHERE YBH000 = 'XS0001' AND BGXMID = 102");
    // The model compares the OD it last read with the one stored. Row 1 was read as empty but now
    // holds 1.2, so nothing is written and the row is refreshed to show 1.2.
    const SaveOutcome raced = model.saveOd(1, QStringLiteral("0.9"));
    EXPECT_EQ(raced.kind, SaveOutcome::Kind::ChangedElsewhere);
    EXPECT_EQ(odOf(102), QStringLiteral("1.2"));
    EXPECT_EQ(model.row(1).od, QStringLiteral("1.2"));
}

TEST_F(WorkbenchPagesTest, TheItemQueryFindsTheDaysSamplesOfPatientsWithARequestForTheItem)
{
    // Tests 1 and 2 become laboratory items (class 4) with pinyin codes. Test 4 is given class 1,
    // which findLabTests must skip even though its code also starts with XCG.
    exec("UPDATE BM_ZLZD00 SET LBBH00 = '4', PYSM00 = 'XCG' WHERE ZLXMID = 1");
    exec("UPDATE BM_ZLZD00 SET LBBH00 = '4', PYSM00 = 'XT' WHERE ZLXMID = 2");
    exec("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC, LBBH00, PYSM00) VALUES (3, '血型', '4', 'XX'), (4, '血常规挂号', '1', 'XCGGH')");
    // Patient 101 (request 1): a blood count on XS and, on the same day, a glucose on SH; patient 102 a
    // glucose only; patient 103 a blood count on another day.
    request({ .id = 1, .treatment = 1, .barcode = "11001", .state = "4", .sample = "XS0001", .name = "张三" });
    request({ .id = 2, .treatment = 2, .barcode = "11002", .state = "6", .sample = "SH0001", .name = "李四" });
    // Request 2 is moved to patient 101, so that patient has two samples on the test date, one per
    // instrument.
    exec("UPDATE JY_YW0000 SET BRID00 = 101, ZYHGHH = 'Z0001' WHERE JYYWID = 2");
    request({ .id = 3, .treatment = 2, .barcode = "11003", .state = "4", .sample = "SH0002", .name = "王五" });
    // Request 4 asks for the same test as request 1 but on another day, so its sample must not be
    // found.
    request({ .id = 4, .treatment = 1, .barcode = "11004", .state = "4", .sample = "XS0002", .name = "赵六", .testDate = "20260104" });

    const std::vector<LabTest> byPinyin = findLabTests(db(), QStringLiteral("xc"));
    ASSERT_EQ(byPinyin.size(), 1u); // the registration item of class "1" is not a laboratory item
    EXPECT_EQ(byPinyin[0].id, 1);
    // A search by name finds every laboratory item whose name contains the text: tests 1, 2 and 3,
    // but not test 4 of class 1.
    EXPECT_EQ(findLabTests(db(), QStringLiteral("血")).size(), 3u);

    // For test 1 only patient 101 qualifies, and all of that patient's samples of the day are
    // returned, not only the one carrying the test. The order puts SH0001 before XS0001, and the
    // reviewed state 6 is shown as its text.
    const std::vector<ItemQuerySample> found = samplesOfPatientsWithTest(db(), date(), 1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].ybh000, QStringLiteral("SH0001")); // the same patient's other sample of the day
    EXPECT_EQ(found[0].state, QStringLiteral("已审核"));
    EXPECT_EQ(found[1].ybh000, QStringLiteral("XS0001"));

    // The flow: empty text, nothing found, a choice among several items, then among the samples.
    EXPECT_FALSE(queryByItem(db(), ui, date(), QStringLiteral("  ")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("检索名称不能空！"));
    EXPECT_FALSE(queryByItem(db(), ui, date(), QStringLiteral("尿常规")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("没有名称含“尿常规”的检验项目！"));
    EXPECT_FALSE(queryByItem(db(), ui, date(), QStringLiteral("血型")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("当天没有申请“血型”的病人的样本！"));
    // Queued choices: first the item among those matching the search text, then a sample line. For
    // test 2 the samples sort as SH0001, SH0002, XS0001, so at(1) is SH0002, the one chosen.
    ui.texts = { QStringLiteral("血糖"), samplesOfPatientsWithTest(db(), date(), 2).at(1).line() };
    const std::optional<ItemQuerySample> chosen = queryByItem(db(), ui, date(), QStringLiteral("血"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->ybh000, QStringLiteral("SH0002"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("申请“血糖”的病人当天的样本："));
}

TEST_F(WorkbenchPagesTest, ASedimentCountTypedOnTheGridIsConvertedOnce)
{
    // Item 107310 is given the sediment marker J0, which makes the grid convert what is typed into
    // it; item 101 has no marker.
    exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, XTZY00, DYSX00) VALUES (107310, 'XS', '红细胞', 'N', 'J0', 0)");
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001" });
    result("XS0001", 107310, 1, nullptr);
    result("XS0001", 101, 1, nullptr);
    ResultRowsModel model(db(), session, ui);
    model.load(date(), QStringLiteral("XS0001"), { ListState::ToReview, false });
    model.setEditable(true);
    model.setSedimentFactor(5.0);
    ASSERT_EQ(model.row(0).bgxmid, 107310);
    // Typing 3 with factor 5 stores and shows 15.
    ASSERT_TRUE(model.setData(model.index(0, ResultRowsModel::Result), QStringLiteral("3")));
    EXPECT_EQ(model.index(0, ResultRowsModel::Result).data().toString(), QStringLiteral("15"));
    // Committed again as shown: not converted a second time.
    model.setData(model.index(0, ResultRowsModel::Result), QStringLiteral("15"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JYJG00 FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = 107310")),
        QStringLiteral("15"));
    // Other items keep what is typed.
    ASSERT_TRUE(model.setData(model.index(1, ResultRowsModel::Result), QStringLiteral("3")));
    EXPECT_EQ(model.index(1, ResultRowsModel::Result).data().toString(), QStringLiteral("3"));
}

// A result another workstation changed or deleted since the grid read it is not overwritten: the save
// writes nothing of its own (operator, judgement, calculated items) and the user sees what stands.
TEST_F(WorkbenchPagesTest, AResultChangedElsewhereIsNotOverwritten)
{
    // Two results read into the grid, then changed or deleted behind it by direct SQL.
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001" });
    result("XS0001", 101, 1, "7");
    result("XS0001", 102, 1, "120");
    ResultRowsModel model(db(), session, ui);
    model.load(date(), QStringLiteral("XS0001"), { ListState::ToReview, false });
    model.setEditable(true);
    const auto stored = [&](qint64 item) {
        return db().firstRow(
            QStringLiteral("SELECT JYJG00, JGZCBZ, CZR000 FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = ?"), { item });
    };
    // The operator column is set to a value this workstation never writes, so an overwrite of any
    // column would show.
    exec("UPDATE JY_JYJG00_TEMP SET JYJG00 = '9', CZR000 = 4242 WHERE YBH000 = 'XS0001' AND BGXMID = 101");
    const SaveOutcome raced = model.saveResult(0, QStringLiteral("8"));
    EXPECT_EQ(raced.kind, SaveOutcome::Kind::ChangedElsewhere);
    EXPECT_EQ(stored(101)->text(QStringLiteral("JYJG00")), QStringLiteral("9"));
    EXPECT_EQ(stored(101)->integer(QStringLiteral("CZR000")), 4242);
    EXPECT_EQ(model.row(0).result, QStringLiteral("9"));
    // A refused save must not leave a transaction open.
    EXPECT_EQ(db().transactionDepth(), 0);
    exec("DELETE FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = 102");
    // A row that was deleted gives Gone, and the save does not create it again.
    EXPECT_EQ(model.saveResult(1, QStringLiteral("130")).kind, SaveOutcome::Kind::Gone);
    EXPECT_FALSE(stored(102));
    // What this workstation read is written.
    ASSERT_TRUE(model.saveResult(0, QStringLiteral("8")).ok());
    EXPECT_EQ(stored(101)->text(QStringLiteral("JYJG00")), QStringLiteral("8"));
}

TEST_F(WorkbenchPagesTest, TheSearchPanelFindsTheNextSampleAndQcSamplesAreMarked)
{
    // Three samples; the fixture numbers each patient from its request id, so request 2's patient
    // number is Z0002.
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001", .name = "张三" });
    request({ .id = 2, .barcode = "11002", .state = "4", .sample = "XS0002", .name = "李四" });
    request({ .id = 3, .barcode = "11003", .state = "4", .sample = "XS0003", .name = "张五" });
    SampleListModel model(db());
    model.setQuery({ QStringLiteral("XS"), date(), ListState::ToReview, PatientFilter::All, {}, false });
    using By = SampleListModel::SearchBy;
    // locate searches from the row after the given one (from the top when none is given) and wraps
    // round. For the name text it finds rows 0 and 2 in turn and comes back to 0 from row 2.
    EXPECT_EQ(model.locate(By::Name, QStringLiteral("张")), 0);
    EXPECT_EQ(model.locate(By::Name, QStringLiteral("张"), 0), 2); // Enter again: the next one
    EXPECT_EQ(model.locate(By::Name, QStringLiteral("张"), 2), 0); // round the list
    EXPECT_EQ(model.locate(By::PatientNumber, QStringLiteral("Z0002")), 1);
    // Each search kind matches only its own column, and an empty text matches nothing; both give
    // -1.
    EXPECT_EQ(model.locate(By::PatientNumber, QStringLiteral("李四")), -1);
    EXPECT_EQ(model.locate(By::Name, QString()), -1);

    // Quality-control samples are listed by instrument and four-digit number with a use flag. Only
    // the row with Y marks its sample when it is opened.
    exec("INSERT INTO JY_ZLKZBB (YQDH00, ZKBBPH, YBH000, SFZY00) VALUES ('XS', 'L1', '0002', 'Y'), ('XS', 'L2', '0003', 'N')");
    Workbench bench(db(), session, ui, WorkbenchSettings {});
    EXPECT_FALSE(bench.openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001")).qcSample);
    EXPECT_TRUE(bench.openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0002")).qcSample);
    EXPECT_FALSE(bench.openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0003")).qcSample); // out of use
}

} // namespace
