#include "WorkbenchFixture.h"
#include "results/ResultImages.h"
#include "results/ResultRows.h"
#include "results/ResultsTexts.h"
#include "results/SampleList.h"
#include "results/Sediment.h"
#include "results/Workbench.h"

using namespace lis;
using namespace lis::results;

namespace {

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
    EXPECT_EQ(convertSedimentCount(QStringLiteral("3"), 5.0), QStringLiteral("15"));
    EXPECT_EQ(convertSedimentCount(QStringLiteral("1.5"), 4.1), QStringLiteral("6.15"));
    EXPECT_EQ(convertSedimentCount(QStringLiteral("满视野"), 5.0), QStringLiteral("满视野"));
}

TEST(ResultImageTest, CaptionsByInstrument)
{
    struct Case {
        const char *code, *name;
        qint64 item;
        const char *caption;
    };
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
    exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, DW0000) VALUES (107310, 'XS', '红细胞', 'N', '/ul'), "
         "(107311, 'XS', '白细胞', 'N', '/ul')");
    exec("INSERT INTO JY_XMCKZ0 (ID0000, BGXMID, XBDM00, CKXX00, CKSX00, CKFW00) VALUES (30, 107310, 'W', '0', '25', '0-25')");
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001" });
    std::array<QString, 6> counts = { QStringLiteral("3"), QString(), QString(), QString(), QString(), QString() };
    EXPECT_FALSE(saveSediment(db(), session, ui, QStringLiteral("XS"), date(), QString(), counts, 5.0));
    EXPECT_EQ(ui.lastText(), QStringLiteral("没有样本号，无法保存！"));
    counts[1] = QStringLiteral("2");
    ASSERT_TRUE(saveSediment(db(), session, ui, QStringLiteral("XS"), date(), QStringLiteral("XS0001"), counts, 10.0));
    const std::map<qint64, QString> stored = sedimentResults(db(), date(), QStringLiteral("XS0001"));
    EXPECT_EQ(stored.at(107310), QStringLiteral("30"));
    EXPECT_EQ(stored.at(107311), QStringLiteral("20"));
    EXPECT_EQ(stored.count(107312), 0u);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JGZCBZ FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = 107310")),
        QStringLiteral("↑")); // 30 above 25, judged like every result
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JYYWID FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND BGXMID = 107311")),
        QStringLiteral("1"));

    // Two pictures, one reviewed: 999999 first.
    db().exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID, PHOTO1) VALUES (0, ?, 'XS0001', 999998, ?)"),
        { date(), QByteArray("b") });
    db().exec(
        QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, JYYWID, PYRQ00, YBH000, BGXMID, PHOTO1) VALUES (9, 0, ?, 'XS0001', 999999, ?)"),
        { date(), QByteArray("a") });
    const std::vector<ResultImage> images = sampleImages(db(), QStringLiteral("XS"), date(), QStringLiteral("XS0001"));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].caption, QStringLiteral("HPLT"));
    EXPECT_EQ(images[0].picture, QByteArray("a"));
    EXPECT_EQ(images[1].caption, QStringLiteral("HRBC"));
}

TEST_F(WorkbenchPagesTest, ASedimentCountTypedOnTheGridIsConvertedOnce)
{
    exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, XTZY00, DYSX00) VALUES (107310, 'XS', '红细胞', 'N', 'J0', 0)");
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001" });
    result("XS0001", 107310, 1, nullptr);
    result("XS0001", 101, 1, nullptr);
    ResultRowsModel model(db(), session, ui);
    model.load(date(), QStringLiteral("XS0001"), { ListState::ToReview, false });
    model.setEditable(true);
    model.setSedimentFactor(5.0);
    ASSERT_EQ(model.row(0).bgxmid, 107310);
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

TEST_F(WorkbenchPagesTest, TheSearchPanelFindsTheNextSampleAndQcSamplesAreMarked)
{
    request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001", .name = "张三" });
    request({ .id = 2, .barcode = "11002", .state = "4", .sample = "XS0002", .name = "李四" });
    request({ .id = 3, .barcode = "11003", .state = "4", .sample = "XS0003", .name = "张五" });
    SampleListModel model(db());
    model.setQuery({ QStringLiteral("XS"), date(), ListState::ToReview, PatientFilter::All, {}, false });
    using By = SampleListModel::SearchBy;
    EXPECT_EQ(model.locate(By::Name, QStringLiteral("张")), 0);
    EXPECT_EQ(model.locate(By::Name, QStringLiteral("张"), 0), 2); // Enter again: the next one
    EXPECT_EQ(model.locate(By::Name, QStringLiteral("张"), 2), 0); // round the list
    EXPECT_EQ(model.locate(By::PatientNumber, QStringLiteral("Z0002")), 1);
    EXPECT_EQ(model.locate(By::PatientNumber, QStringLiteral("李四")), -1);
    EXPECT_EQ(model.locate(By::Name, QString()), -1);

    exec("INSERT INTO JY_ZLKZBB (YQDH00, ZKBBPH, YBH000, SFZY00) VALUES ('XS', 'L1', '0002', 'Y'), ('XS', 'L2', '0003', 'N')");
    Workbench bench(db(), session, ui, WorkbenchSettings {});
    EXPECT_FALSE(bench.openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001")).qcSample);
    EXPECT_TRUE(bench.openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0002")).qcSample);
    EXPECT_FALSE(bench.openSample(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0003")).qcSample); // out of use
}

} // namespace
