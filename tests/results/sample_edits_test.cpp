/*
 * Tests the result-entry helpers and the per-sample editing classes. The helpers covered are
 * number parsing for cells, pick-list keys and choice search, and the choices offered for text
 * results. SampleItems adds, deletes and defaults working-table rows; HeaderEdits writes request
 * header fields and patient data and creates workbench samples. Each fixture test starts from
 * XS0001 bound to request 1 in state 4, with one 101 row and rights 5 to 7 granted on XS. After
 * each call, rows are read back from JY_JYJG00_TEMP and JY_YW0000, and refusals are matched
 * against the last ui message.
 */
#include "WorkbenchFixture.h"
#include "data/procs/ReferenceFill.h"
#include "results/HeaderEdits.h"
#include "results/ResultChoices.h"
#include "results/ResultsTexts.h"
#include "results/SampleItems.h"

#include <QAbstractItemModelTester>

using namespace lis;
using namespace lis::results;

namespace {

namespace ti = texts::items;
namespace th = texts::header;

TEST(ResultEntryKeysTest, NumericCellsPickListKeysAndChoiceSearch)
{
    struct Case {
        const char *text;
        std::optional<QString> taken;
    };
    // Blanks are trimmed and a leading < is kept, but any letter refuses the text, even in 1e5, so
    // a paste never turns into another number. Empty text gives an empty string rather than
    // nullopt.
    const Case numeric[] = {
        { "12.5", QStringLiteral("12.5") },
        { " 12.5 ", QStringLiteral("12.5") }, // blanks around a pasted number
        { "<0.5", QStringLiteral("<0.5") },
        { "1e5", std::nullopt }, // a paste never loses letters to become another number
        { "12.5 mmol/L", std::nullopt },
        { "a", std::nullopt },
        { "", QString() },
    };
    for (const Case &c : numeric)
        EXPECT_EQ(numericCellText(QString::fromUtf8(c.text)), c.taken) << c.text;
    // A single character opens the pick list, even a blank or a Chinese one.
    for (const char *opens : { "a", "Y", "7", " ", "阴" })
        EXPECT_TRUE(opensPickList(QString::fromUtf8(opens))) << opens;
    // Empty text, a dash, a tab or two characters do not open it.
    for (const char *not_ : { "", "-", "\t", "ab" })
        EXPECT_FALSE(opensPickList(QString::fromUtf8(not_))) << not_;
    const ResultChoice positive { QStringLiteral("阳性"), QStringLiteral("YX"), QStringLiteral("BN") };
    // Empty input matches. y and yx match the pinyin YX regardless of case, BN matches the third
    // field, and 阳 matches the start of the text.
    for (const char *finds : { "", "y", "yx", "BN", "阳" })
        EXPECT_TRUE(choiceMatches(positive, QString::fromUtf8(finds))) << finds;
    // Matching is by prefix only: x occurs inside YX but misses, and yxz is longer than YX.
    for (const char *misses : { "x", "阴", "yxz" })
        EXPECT_FALSE(choiceMatches(positive, QString::fromUtf8(misses))) << misses;
}

// XS0001 of an inpatient with a blood count: white cells typed, haemoglobin missing; more rights.
class SampleEditsTest : public test::WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // Rights 5 to 7 carry TJJCXM, SCJCXM and JBXXXG; the refusal tests expect the add, delete
        // and patient-data messages.
        exec("INSERT INTO JY_QXZD00 (QXID00, QXLX00, QXGNDH) VALUES (5, 'JGCL', 'TJJCXM'), (6, 'JGCL', 'SCJCXM'), (7, 'JGCL', 'JBXXXG')");
        exec("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (2, 'XS', 5), (2, 'XS', 6), (2, 'XS', 7)");
        request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001" });
        // ZYGHID 77 and YJDJH0 500 link request 1 to an admission and a YJ_YW0000 row, which the
        // diagnosis test relies on.
        exec("UPDATE JY_YW0000 SET ZYGHID = 77, ZYHGHH = 'Z0001', YJDJH0 = 500 WHERE JYYWID = 1");
        result("XS0001", 101, 1, "12");
        procs::fillSampleReferences(db(), date(), QStringLiteral("XS0001"));
        session.staffId = kMe;
    }
    QStringList itemsOf(const std::vector<AddableItem> &items)
    {
        QStringList out;
        for (const AddableItem &i : items)
            out << i.name;
        return out;
    }
    std::optional<Row> stored(const char *sample, qint64 item)
    {
        // The working-table row of one item, empty when there is none.
        return db().firstRow(QStringLiteral("SELECT * FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
            { date(), QString::fromLatin1(sample), item });
    }
    QString requestValue(const char *column, qint64 id = 1)
    {
        return db().scalarText(QStringLiteral("SELECT %1 FROM JY_YW0000 WHERE JYYWID = ?").arg(QLatin1String(column)), { id }, QString());
    }
};

TEST_F(SampleEditsTest, WhatATextResultIsPickedFrom)
{
    // XH0000 differs from the insertion order, to show that the item's own answers are sorted by
    // it.
    exec("INSERT INTO JY_LBJGMB (BGXMID, XH0000, JYJG00, PYSM00) VALUES (105, 2, '阳性', 'YX'), (105, 1, '阴性', 'YX'), (105, 3, '弱阳性', "
         "'RYX')");
    // Common phrases have BGXMID 0. The phrase bound to 105 appears in none of the lists below.
    exec("INSERT INTO JY_DYFZB0 (ID0000, LB0000, BGXMID, MC0000, PYSM00) VALUES (1, '2', 0, '见附页', 'JFY'), (2, '2', 0, '溶血', 'RX'), "
         "(3, '2', 105, '不是通用的', 'BS')");
    // Type L lists two shown entries. T's only entry has SFXS00 N and is left out.
    exec("INSERT INTO JY_XMLXDY (LXBH00, SFXS00, BGJG00, XH0000) VALUES ('L', 'Y', '阴性', 1), ('L', 'Y', '可疑', 2), ('T', 'N', '不显示', "
         "1)");
    exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00) VALUES (106, 'XS', '镜检', 'T'), (107, 'XS', '颜色', 'L')");
    const auto texts = [&](qint64 item, const char *kind) {
        QStringList out;
        for (const ResultChoice &c : resultChoices(db(), item, QString::fromLatin1(kind)))
            out << c.text;
        return out;
    };
    // The item's own answers in their order, then what its type lists (阴性 once).
    EXPECT_EQ(texts(105, "L"),
        (QStringList { QStringLiteral("阴性"), QStringLiteral("阳性"), QStringLiteral("弱阳性"), QStringLiteral("可疑") }));
    // A list item without answers, and a text item: the common phrases.
    EXPECT_EQ(texts(107, "L"),
        (QStringList { QStringLiteral("溶血"), QStringLiteral("见附页"), QStringLiteral("阴性"), QStringLiteral("可疑") }));
    // A T item gets only the common phrases, because its type entry is hidden.
    EXPECT_EQ(texts(106, "T"), (QStringList { QStringLiteral("溶血"), QStringLiteral("见附页") }));
    // A numeric item has no choices.
    EXPECT_TRUE(texts(101, "N").isEmpty());
}

TEST_F(SampleEditsTest, AddingItemsNeedsTheRightOffersWhatIsMissingAndBindsTheRows)
{
    session.staffId = kNoRights;
    SampleItems stranger(db(), session, ui);
    // Without the right, the offer is empty and the add-right message is shown.
    EXPECT_TRUE(stranger.itemsToAdd(QStringLiteral("XS"), date(), QStringLiteral("XS0001")).empty());
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有该仪器的添加检查项目权限"));

    session.staffId = kMe;
    SampleItems items(db(), session, ui);
    const std::vector<AddableItem> offered = items.itemsToAdd(QStringLiteral("XS"), date(), QStringLiteral("XS0001"));
    // Four items not yet on the sample are offered, in this order.
    EXPECT_EQ(itemsOf(offered),
        (QStringList {
            QStringLiteral("血红蛋白"), QStringLiteral("平均血红蛋白浓度"), QStringLiteral("血小板分布"), QStringLiteral("潜血") }));
    AddableItemsModel model(offered);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Row 0 is ticked through setData with the check-state role and row 3 through setTicked; the
    // tester stops at any model inconsistency.
    ASSERT_TRUE(model.setData(model.index(0, AddableItemsModel::Name), Qt::Checked, Qt::CheckStateRole));
    model.setTicked(3, true);
    EXPECT_EQ(itemsOf(model.ticked()), (QStringList { QStringLiteral("血红蛋白"), QStringLiteral("潜血") }));

    // Both ticked items are added. Each row is bound to request 1 with its barcode and unit and
    // judged for range, and 105 gets its default result.
    EXPECT_EQ(items.addItems(QStringLiteral("XS"), date(), QStringLiteral("XS0001"), model.ticked()), 2);
    const Row hb = *stored("XS0001", 102);
    EXPECT_EQ(hb.integer(QStringLiteral("JYYWID")), 1);
    EXPECT_EQ(hb.text(QStringLiteral("SFDY00")), QStringLiteral("Y"));
    EXPECT_EQ(hb.text(QStringLiteral("TXM000")), QStringLiteral("11001"));
    EXPECT_EQ(hb.text(QStringLiteral("JGDW00")), QStringLiteral("g/L"));
    EXPECT_EQ(hb.text(QStringLiteral("CKFW00")), QStringLiteral("110-160")); // judged like every bound row
    EXPECT_EQ(stored("XS0001", 105)->text(QStringLiteral("JYJG00")), QStringLiteral("阴性")); // its default result
    // Adding what is there already adds nothing.
    EXPECT_EQ(items.addItems(QStringLiteral("XS"), date(), QStringLiteral("XS0001"), model.ticked()), 0);

    // Adding everything still offered leaves nothing, and asking again ends with the no-items
    // message.
    items.addItems(
        QStringLiteral("XS"), date(), QStringLiteral("XS0001"), items.itemsToAdd(QStringLiteral("XS"), date(), QStringLiteral("XS0001")));
    ui.messages.clear();
    EXPECT_TRUE(items.itemsToAdd(QStringLiteral("XS"), date(), QStringLiteral("XS0001")).empty());
    EXPECT_EQ(ui.lastText(), QStringLiteral("没有项目可以增加!"));

    // A sample no request is bound to asks for no test: every item of the instrument may be added.
    result("XS0006", 101, 0, "7.0");
    // XS0006 has only an unbound 101 row, yet four items are listed for it.
    EXPECT_EQ(sampleItems(db(), QStringLiteral("XS"), date(), QStringLiteral("XS0006")).size(), 4u);
}

TEST_F(SampleEditsTest, DeletingAnItemOrASampleAsksFirst)
{
    result("XS0001", 102, 1, "130");
    SampleItems items(db(), session, ui);
    // Answers no, then yes: the first delete keeps 102, and the second removes only that item.
    ui.answers = { false, true };
    EXPECT_FALSE(items.deleteItem(QStringLiteral("XS"), date(), QStringLiteral("XS0001"), 102, QStringLiteral("血红蛋白")));
    EXPECT_TRUE(stored("XS0001", 102).has_value());
    EXPECT_TRUE(items.deleteItem(QStringLiteral("XS"), date(), QStringLiteral("XS0001"), 102, QStringLiteral("血红蛋白")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("确定要删除项目 \"血红蛋白\" 吗？"));
    EXPECT_FALSE(stored("XS0001", 102).has_value());
    EXPECT_TRUE(stored("XS0001", 101).has_value());

    // A reviewed item is not in the working table: nothing to delete.
    result("XS0001", 104, 1, "12", true);
    EXPECT_FALSE(items.deleteItem(QStringLiteral("XS"), date(), QStringLiteral("XS0001"), 104, QStringLiteral("血小板分布")));
    EXPECT_EQ(ui.lastText(), ti::reviewedItem());

    session.staffId = kNoRights;
    SampleItems stranger(db(), session, ui);
    EXPECT_FALSE(stranger.deleteSample(QStringLiteral("XS"), date(), QStringLiteral("XS0001")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有该仪器的删除检查项目权限"));
    session.staffId = kMe;

    // An unbound XS0002 row, which deleting XS0001 must leave alone.
    result("XS0002", 101, 0, "5");
    ui.answers = { true };
    EXPECT_TRUE(items.deleteSample(QStringLiteral("XS"), date(), QStringLiteral("XS0001")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("确定要删除标本 \"XS0001\" 吗？"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001'")), QStringLiteral("0"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0002'")), QStringLiteral("1"));
    // The final row of XS0001 survives deleteSample, which only clears working rows.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00 WHERE YBH000 = 'XS0001'")), QStringLiteral("1"));
}

TEST_F(SampleEditsTest, DefaultResultsFillOnlyWhatIsEmpty)
{
    // Defaults 140 for 102 and 9 for 101, while 101 already has 12.
    exec("UPDATE JY_BGXMZD SET QSZ000 = '140' WHERE BGXMID = 102");
    exec("UPDATE JY_BGXMZD SET QSZ000 = '9' WHERE BGXMID = 101");
    result("XS0001", 105, 1, "阳性");
    SampleItems items(db(), session, ui);
    // 102 is added with its default; 101 and 105 keep the results they have; 103 and 104 have none.
    EXPECT_EQ(items.defaultResults(QStringLiteral("XS"), date(), QStringLiteral("XS0001")), 1);
    const Row hb = *stored("XS0001", 102);
    EXPECT_EQ(hb.text(QStringLiteral("JYJG00")), QStringLiteral("140"));
    // The filled row records the current staff in CZR000, and 140 gets no flag.
    EXPECT_EQ(hb.integer(QStringLiteral("CZR000")), kMe);
    EXPECT_EQ(hb.text(QStringLiteral("JGZCBZ")), QString());
    EXPECT_EQ(stored("XS0001", 101)->text(QStringLiteral("JYJG00")), QStringLiteral("12"));
    EXPECT_EQ(stored("XS0001", 105)->text(QStringLiteral("JYJG00")), QStringLiteral("阳性"));
    EXPECT_TRUE(stored("XS0001", 104).has_value());
    // 104's row exists but its result stays null, as it has no default.
    EXPECT_TRUE(stored("XS0001", 104)->isNull(QStringLiteral("JYJG00")));
}

TEST_F(SampleEditsTest, HeaderRemarksFlagsAndDiagnosis)
{
    // Request 2 shares sample XS0001 and barcode 11001 with request 1. Request 3 shares only the
    // admission.
    request({ .id = 2, .treatment = 2, .barcode = "11001", .state = "4", .sample = "XS0001" });
    request({ .id = 3, .barcode = "11003", .state = "2" }); // another request of the same admission, not on the sample
    exec("UPDATE JY_YW0000 SET ZYGHID = 77, MZZYBZ = '1' WHERE JYYWID IN (2, 3)");
    // YJ_YW0000 row 500 matches admission 77 and request 1's YJDJH0; row 501 belongs to admission
    // 78.
    exec("INSERT INTO YJ_YW0000 (YJDJH0, ZYGHID, MZZYBZ, ZLXMID) VALUES (500, 77, '1', 1), (501, 78, '1', 1)");
    exec("INSERT INTO XT_ICD900 (ICD900, JBMC00) VALUES ('J18.9', '肺炎')");
    HeaderEdits edits(db(), session, ui);
    // Header texts reach the sample's other request too, as read back from request 2. BRXM00 is
    // not accepted as a header text.
    EXPECT_TRUE(edits.writeText(date(), QStringLiteral("XS0001"), QStringLiteral("DYBZ00"), QStringLiteral("复查")));
    EXPECT_TRUE(edits.writeText(date(), QStringLiteral("XS0001"), QStringLiteral("BBBZ00"), QStringLiteral("轻度溶血")));
    EXPECT_FALSE(edits.writeText(date(), QStringLiteral("XS0001"), QStringLiteral("BRXM00"), QStringLiteral("x"))); // not a header text
    EXPECT_EQ(requestValue("DYBZ00", 2), QStringLiteral("复查"));
    EXPECT_EQ(requestValue("BBBZ00"), QStringLiteral("轻度溶血"));
    // An empty text clears the field.
    EXPECT_TRUE(edits.writeText(date(), QStringLiteral("XS0001"), QStringLiteral("DYBZ00"), QString()));
    EXPECT_EQ(requestValue("DYBZ00"), QString());

    // Each flag writes Y for true and N for false across the sample's requests. JGZT00 is refused
    // as a flag.
    for (const char *flag : { "YXBZ00", "SFJM00", "SFYB00", "SFKY00" }) {
        EXPECT_TRUE(edits.writeFlag(date(), QStringLiteral("XS0001"), QString::fromLatin1(flag), true)) << flag;
        EXPECT_EQ(requestValue(flag, 2), QStringLiteral("Y")) << flag;
        EXPECT_TRUE(edits.writeFlag(date(), QStringLiteral("XS0001"), QString::fromLatin1(flag), false)) << flag;
        EXPECT_EQ(requestValue(flag), QStringLiteral("N")) << flag;
    }
    EXPECT_FALSE(edits.writeFlag(date(), QStringLiteral("XS0001"), QStringLiteral("JGZT00"), true));

    // The diagnosis reaches request 3 of the same admission, although it is not on the sample, and
    // YJ_YW0000 row 500, but not row 501. The view then resolves the name from XT_ICD900.
    EXPECT_TRUE(edits.writeDiagnosis(date(), QStringLiteral("XS0001"), QStringLiteral("J18.9")));
    EXPECT_EQ(requestValue("ZDID00", 3), QStringLiteral("J18.9")); // the admission's other request
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT ZDID00 FROM YJ_YW0000 WHERE YJDJH0 = 500"), {}, QString()), QStringLiteral("J18.9"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT ZDID00 FROM YJ_YW0000 WHERE YJDJH0 = 501"), {}, QString()), QString());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT ZDMC00 FROM VW_JY_YW0000 WHERE JYYWID = 1")), QStringLiteral("肺炎"));
}

TEST_F(SampleEditsTest, PatientDataNeedsTheRightAnOpenSampleAndJudgesTheResultsAgain)
{
    // Haemoglobin by sex: a man's 120 is low, a woman's normal.
    exec("UPDATE JY_BGXMZD SET CKZXB0 = 'Y' WHERE BGXMID = 102");
    exec("DELETE FROM JY_XMCKZ0 WHERE BGXMID = 102");
    exec("INSERT INTO JY_XMCKZ0 (ID0000, BGXMID, XBDM00, CKXX00, CKSX00, CKFW00) VALUES (20, 102, 'M', '130', '175', '130-175'), "
         "(21, 102, 'F', '115', '150', '115-150')");
    result("XS0001", 102, 1, "120");
    procs::fillSampleReferences(db(), date(), QStringLiteral("XS0001"));
    // 120 is below the male lower limit 130, so it is flagged ↓.
    EXPECT_EQ(stored("XS0001", 102)->text(QStringLiteral("JGZCBZ")), QStringLiteral("↓"));

    PatientData data;
    data.patientType = QStringLiteral("1");
    data.patientNumber = QStringLiteral("Z0001");
    data.name = QStringLiteral("张三丰");
    data.sex = QStringLiteral("F");
    data.age = QStringLiteral("40岁");
    data.department = 12;

    session.staffId = kColleague; // every right but JBXXXG
    HeaderEdits stranger(db(), session, ui);
    EXPECT_FALSE(stranger.savePatient(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001"), data));
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有权限修改病人信息!"));

    session.staffId = kMe;
    HeaderEdits edits(db(), session, ui);
    // Patient data is saved only from the ToReview list.
    EXPECT_FALSE(edits.savePatient(QStringLiteral("XS"), ListState::Reviewed, date(), QStringLiteral("XS0001"), data));
    EXPECT_EQ(ui.lastText(), QStringLiteral("该状态不能修改病人信息!"));
    ASSERT_TRUE(edits.savePatient(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001"), data));
    EXPECT_EQ(requestValue("BRXM00"), QStringLiteral("张三丰"));
    EXPECT_EQ(requestValue("XB0000"), QStringLiteral("F"));
    // Age 40岁 on the test date 20260105 gives the birth date 19860105.
    EXPECT_EQ(requestValue("CSRQ00"), QStringLiteral("19860105")); // 40 on the test date
    // Saving as F re-judges 102 against 115-150, so 120 loses its flag.
    EXPECT_EQ(stored("XS0001", 102)->text(QStringLiteral("CKFW00")), QStringLiteral("115-150"));
    EXPECT_EQ(stored("XS0001", 102)->text(QStringLiteral("JGZCBZ")), QString());

    // Without an age or a birth date the birth date is the one of nobody.
    data.age.clear();
    data.birthDate.clear();
    ASSERT_TRUE(edits.savePatient(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001"), data));
    EXPECT_EQ(requestValue("CSRQ00"), QStringLiteral("18000101"));

    // Reviewed on another workstation meanwhile: refused.
    exec("UPDATE JY_YW0000 SET JGZT00 = '6' WHERE JYYWID = 1");
    // Stored state 6 is refused although the list passed is still ToReview, so the state in the
    // database decides.
    EXPECT_FALSE(edits.savePatient(QStringLiteral("XS"), ListState::ToReview, date(), QStringLiteral("XS0001"), data));
    EXPECT_EQ(ui.lastText(), QStringLiteral("该状态不能修改病人信息!"));
}

TEST_F(SampleEditsTest, ASampleTypedOnTheWorkbenchIsCheckedAndBindsTheInstrumentsRows)
{
    exec("INSERT INTO ZY_BRXXB0 (ZYID00, ZYH000, BRID00, XM0000) VALUES (90, 'Z0090', 190, '住院病人')");
    // The fixture wrote its requests with ids of its own: the sequence goes past them.
    for (int i = 0; i < 5; ++i)
        db().nextval(QStringLiteral("SEQ_JY_YW0000_LSID00"));
    // Two unbound rows typed under XS0005 before its request exists.
    result("XS0005", 101, 0, "4.2");
    result("XS0005", 102, 0, "150");
    HeaderEdits edits(db(), session, ui);
    PatientData ok;
    ok.name = QStringLiteral("体检者");
    ok.department = 12;
    ok.healthCheck = true;
    ok.sex = QStringLiteral("M");
    ok.age = QStringLiteral("30");

    struct Case {
        const char *what, *digits;
        PatientData data;
        QString message;
    };
    // Each refused case changes one field of ok.
    PatientData noName = ok, noDepartment = ok, unknownInpatient = ok, badAge = ok;
    noName.name.clear();
    noDepartment.department = 0;
    unknownInpatient.patientType = QStringLiteral("1");
    unknownInpatient.patientNumber = QStringLiteral("Z9999");
    badAge.age = QStringLiteral("abc");
    // Empty or five-digit numbers are refused, 1 is already taken by XS0001, and Z9999 has no
    // admission.
    const Case refused[] = {
        { "no name", "5", noName, QStringLiteral("姓名不能为空!") },
        { "no department", "5", noDepartment, QStringLiteral("科室不能为空!") },
        { "no number", "", ok, QStringLiteral("样本号不能为空!") },
        { "five digits", "12345", ok, QStringLiteral("样本号不能超过4位!") },
        { "a number in use", "1", ok, QStringLiteral("该样本号已经存在，请重新指定样本号!") },
        { "an unknown inpatient", "5", unknownInpatient, QStringLiteral("住院不存在的人员不允许操作！") },
        { "not an age", "5", badAge, th::badAge() },
    };
    for (const Case &c : refused) {
        EXPECT_EQ(edits.createSample(QStringLiteral("XS"), date(), QString::fromLatin1(c.digits), c.data), std::nullopt) << c.what;
        EXPECT_EQ(ui.lastText(), c.message) << c.what;
    }
    // Still only request 1: no refused attempt wrote a request.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000")), QStringLiteral("1"));

    // Digits 5 become XS0005, padded to four digits.
    ASSERT_EQ(edits.createSample(QStringLiteral("XS"), date(), QStringLiteral("5"), ok), QStringLiteral("XS0005"));
    const Row made = *db().firstRow(QStringLiteral("SELECT * FROM JY_YW0000 WHERE YBH000 = 'XS0005'"));
    // The new request is in state 5 and tied to kTypedSampleTest with me as BGR000. Age 30 gives
    // 19960105.
    EXPECT_EQ(made.text(QStringLiteral("JGZT00")), QStringLiteral("5"));
    EXPECT_EQ(made.text(QStringLiteral("JYDLY0")), QStringLiteral("2"));
    EXPECT_EQ(made.text(QStringLiteral("SFBZ00")), QStringLiteral("2"));
    EXPECT_EQ(made.integer(QStringLiteral("ZLXMID")), kTypedSampleTest);
    EXPECT_EQ(made.integer(QStringLiteral("BGR000")), kMe);
    EXPECT_EQ(made.text(QStringLiteral("CSRQ00")), QStringLiteral("19960105"));
    EXPECT_EQ(made.integer(QStringLiteral("YJDJH0")), made.integer(QStringLiteral("YJFZH0")));
    const Row patient
        = *db().firstRow(QStringLiteral("SELECT * FROM BM_BRXXB0 WHERE BRID00 = ?"), { made.integer(QStringLiteral("BRID00")) });
    EXPECT_EQ(patient.text(QStringLiteral("BRXM00")), QStringLiteral("体检者"));
    // A health-check patient gets a new BM_BRXXB0 row whose ten-character BRBLH0 starts with TJ.
    EXPECT_TRUE(patient.text(QStringLiteral("BRBLH0")).startsWith(QStringLiteral("TJ")));
    EXPECT_EQ(patient.text(QStringLiteral("BRBLH0")).size(), 10);
    const Row wbc = *stored("XS0005", 101);
    // The rows typed earlier are bound to the new request and judged.
    EXPECT_EQ(wbc.integer(QStringLiteral("JYYWID")), made.integer(QStringLiteral("JYYWID")));
    EXPECT_EQ(wbc.integer(QStringLiteral("ZLXMID")), kTypedSampleTest);
    EXPECT_EQ(wbc.text(QStringLiteral("SFDY00")), QStringLiteral("Y"));
    EXPECT_EQ(wbc.text(QStringLiteral("JGZCBZ")), QStringLiteral("↓")); // judged: 4.2 below 5

    // An inpatient comes from the admission, no new patient row.
    PatientData inpatient = ok;
    inpatient.healthCheck = false;
    inpatient.patientType = QStringLiteral("1");
    inpatient.patientNumber = QStringLiteral("Z0090");
    // Z0090 resolves through ZY_BRXXB0 to BRID00 190, and the admission id 90 lands in ZYGHID.
    ASSERT_EQ(edits.createSample(QStringLiteral("XS"), date(), QStringLiteral("6"), inpatient), QStringLiteral("XS0006"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BRID00 FROM JY_YW0000 WHERE YBH000 = 'XS0006'")), QStringLiteral("190"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT ZYGHID FROM JY_YW0000 WHERE YBH000 = 'XS0006'")), QStringLiteral("90"));
}

} // namespace
