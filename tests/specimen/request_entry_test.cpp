/*
 * Tests RequestEntry against a seeded database holding departments, staff, specimens, items with
 * sub-items, patient categories, one outpatient registration and one admission. Each test drives
 * the entry through its public calls in the order a user would: choose a patient, choose an item,
 * fill a RequestForm and save, then remove, execute, cancel or write off rows. It checks both the
 * messages recorded by the ScriptedInteraction and the rows written to the tables. The server
 * clock is pinned, so saved orders carry a fixed day that the date filters match. The helper add
 * wraps newForm, chooseItem, defaultSpecimen and save, so a patient must be chosen before it is
 * called.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "core/Parameters.h"
#include "core/Session.h"
#include "specimen/RequestEntry.h"

#include <QAbstractItemModelTester>

using namespace lis;
using namespace lis::specimen;

namespace {

// A CardReader whose read returns whatever card the test stored in the public field, so one stub
// can first give a card that is not ok and then one that names a patient.
class CardStub : public CardReader {
public:
    Card card;
    Card read() override { return card; }
};

// The laboratory (department 301) and a clinic (101); a blood count and a liver panel with two
// reported sub-items; an outpatient registration and an admission.
class RequestEntryTest : public test::DbTest {
protected:
    // These ids match the rows SetUp inserts: staff 5 belongs to department 301 and staff 6 to
    // department 101.
    static constexpr qint64 kLabUser = 5, kOtherDoctor = 6, kLab = 301, kClinic = 101;

    void SetUp() override
    {
        DbTest::SetUp();
        // Orders saved through the entry take this day, 20261214, which the OrderFilter dates in
        // later tests rely on.
        db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        db().exec(QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (101, '内科门诊'), (301, '检验科'), (302, '急诊检验')"));
        db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00) VALUES (5, 'JY01', '李检验', 301), "
                                 "(6, 'YS01', '王医生', 101)"));
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('01', '全血'), ('02', '血清'), ('03', '尿液')"));
        // Items 3 and 4 name GGN in SJXMBH, which makes them the two sub-items of item 2 (GGN);
        // item 9 has LBBH00 '1' and no specimen.
        db().exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBH00, DJ0000, BBID00, SJXMBH, PYSM00) VALUES "
                                 "(1, 'XCG', '血常规', '4', 20, '01', NULL, 'XCG'), (2, 'GGN', '肝功能', '4', 30, '02', NULL, 'GGN'), "
                                 "(3, 'ALT', '谷丙转氨酶', '4', 10, '02', 'GGN', 'GBZAM'), (4, 'AST', '谷草转氨酶', '4', 10, '02', 'GGN', 'GCZAM'), "
                                 "(9, 'GH', '挂号费', '1', 1, NULL, NULL, 'GHF')"));
        // Item 2 gets specimen rows 02 and 03, which become its offered specimens; item 1 gets
        // none, so every specimen is offered for it.
        db().exec(QStringLiteral("INSERT INTO BM_JYXMBB (ZLXMID, BBID00) VALUES (2, '02'), (2, '03')"));
        db().exec(QStringLiteral("INSERT INTO JY_ZLBGDY (ZLXMID, YQDH00, BGXMID) VALUES (1, 'A1', 1001), (3, 'B1', 2001), (4, 'B1', 2002)"));
        db().exec(QStringLiteral("INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES (1, '自费'), (2, '医保')"));
        db().exec(QStringLiteral("INSERT INTO BM_GHLBB0 (LBBH00, LBMC00) VALUES (1, '普通号'), (4, '体检号')"));
        // Patient 1001 has category 1, no YBLB00 and card K001; patient 1002 has category 2 and a
        // YBLB00 value, which is what gives the insured item filter later.
        db().exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ, FBBH00, YBLB00, ICKH00) VALUES "
                                 "(1001, '张三', 'M', '19800101', 1, NULL, 'K001'), (1002, '李四', 'F', '19900202', 2, '城镇职工', NULL)"));
        // Registration 11 carries number 2000000001, which choosePatient finds with type "0".
        db().exec(QStringLiteral("INSERT INTO SF_BRXXB0 (GHID00, GHH000, BRID00, XM0000, XB0000, CSRQ00, FBBH00, GHRQ00) VALUES "
                                 "(11, '2000000001', 1001, '张三', 'M', '19800101', 1, '20261214')"));
        // Admission 21 carries number ZY021 and bed '5', which choosePatient finds with type "1".
        db().exec(QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, ZYH000, BRID00, XM0000, XB0000, CSRQ00, FBBH00, DQBQ00, RYCWH0, BRZT00, "
                                 "RYRQ00) VALUES (21, 'ZY021', 1002, '李四', 'F', '19900202', 2, 201, '5', '20', '20261210')"));
        // The session is the lab user's, so the own-order delete rule and the fallback of
        // executingDepartment resolve to 5 and 301.
        session.staffId = kLabUser;
        session.workNumber = QStringLiteral("JY01");
        session.departmentId = kLab;
        // The entry is built only after the session fields are set; a test that needs other
        // parameters builds its own RequestEntry.
        entry = std::make_unique<RequestEntry>(db(), session, params);
    }

    // A new order of `item` for the chosen patient, through the entry.
    qint64 add(qint64 item, qint64 doctor = kLabUser)
    {
        // newForm supplies the defaults; chooseItem runs before defaultSpecimen so that the
        // sub-items and the specimen list belong to this item, and order id 0 marks a new order.
        RequestForm f = entry->newForm();
        f.doctor = doctor;
        f.item = item;
        entry->chooseItem(item, 0);
        f.specimen = entry->defaultSpecimen(item);
        // On failure the last message is printed to explain it, and 0 is returned so that the
        // caller still gets an id.
        const auto o = entry->save(ui, f);
        EXPECT_TRUE(o.has_value()) << ui.messages.back().text.toStdString();
        return o.value_or(0);
    }
    int rowOf(qint64 order) const
    {
        // A linear search of the current rows; -1 means the order is not listed under the last
        // reload filter, which tests use to check that an order left or came back.
        for (size_t i = 0; i < entry->rows().size(); ++i)
            if (entry->rows()[i].order == order)
                return int(i);
        return -1;
    }
    QStringList orders() const
    {
        QStringList out;
        // The ids come out in row order, so a comparison checks the order of the rows as well as
        // which rows are present.
        for (const RequestOrderRow &r : entry->rows())
            out << QString::number(r.order);
        return out;
    }
    QString cell(const QString &sql, const Params &p = {}) { return db().scalarText(sql, p, QStringLiteral("<none>")); }
    // Empty when nothing was shown, so a comparison fails instead of reading past an empty list.
    QString lastMessage() const { return ui.messages.empty() ? QString() : ui.messages.back().text; }

    Session session;
    // Built from no pairs, so every parameter takes its default; askContinueAdding then asks.
    Parameters params = Parameters::fromPairs({});
    test::ScriptedInteraction ui;
    std::unique_ptr<RequestEntry> entry;
};

// Type "0" searches outpatient numbers and type "1" inpatient numbers; a number of the wrong type,
// an empty number and an unknown one all fail with the same message.
TEST_F(RequestEntryTest, PatientByNumberOrCard)
{
    struct Case {
        const char *type;
        const char *number;
        bool found;
        const char *name;
    };
    const Case cases[] = {
        { "0", "2000000001", true, "张三" },
        { "1", "ZY021", true, "李四" },
        { "1", "2000000001", false, "" }, // an outpatient number is no inpatient number
        { "0", "", false, "" },
        { "0", "9999", false, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        // The messages are cleared for each case so that the found cases can check nothing was
        // shown.
        ui.messages.clear();
        EXPECT_EQ(entry->choosePatient(ui, QString::fromLatin1(c.type), QString::fromLatin1(c.number)), c.found);
        EXPECT_EQ(entry->patient().valid, c.found);
        if (c.found) {
            EXPECT_EQ(entry->patient().name, QString::fromUtf8(c.name));
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_EQ(lastMessage(), QStringLiteral("该病人不存在！"));
        }
    }
    // The inpatient is chosen again to check the fields taken from the admission: bed 5, sex shown
    // as 女 from the stored 'F', and visit id 21.
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("1"), QStringLiteral("ZY021")));
    EXPECT_EQ(entry->patient().bed, QStringLiteral("5"));
    EXPECT_EQ(entry->patient().sex, QStringLiteral("女"));
    EXPECT_EQ(entry->patient().visitId, 21);

    CardStub card;
    // The stub's default card is not ok, so it is refused with 无效卡; once it is ok with patient
    // 1001 it resolves to that patient's outpatient number.
    EXPECT_FALSE(entry->chooseByCard(ui, card));
    EXPECT_EQ(lastMessage(), QStringLiteral("无效卡"));
    card.card.ok = true;
    card.card.patientId = 1001;
    EXPECT_TRUE(entry->chooseByCard(ui, card));
    EXPECT_EQ(entry->patient().number, QStringLiteral("2000000001"));
}

// Save: the first missing field stops it with its message, and nothing is written.
TEST_F(RequestEntryTest, SaveValidationMessagesInOrder)
{
    // canAdd refuses while no patient is chosen.
    EXPECT_FALSE(entry->canAdd(ui));
    EXPECT_EQ(lastMessage(), QStringLiteral("病人基本信息为空，不能增加！"));
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    EXPECT_TRUE(entry->canAdd(ui));
    struct Case {
        const char *specimen;
        qint64 doctor, department, item;
        const char *message;
    };
    // The cases fill the fields one at a time in the order save checks them: specimen, doctor,
    // department, item. The last case shows that a specimen of only a blank counts as empty even
    // when all the other fields are set.
    const Case cases[] = {
        { "", 0, 0, 0, "标本不能为空" },
        { "01", 0, 0, 0, "开单医生不能为空" },
        { "01", 5, 0, 0, "开单科室不能为空" },
        { "01", 5, 101, 0, "检验项目名称不能为空" },
        { " ", 5, 101, 1, "标本不能为空" },
    };
    for (const Case &c : cases) {
        // A default RequestForm rather than newForm, so no field is prefilled.
        RequestForm f;
        f.specimen = QString::fromLatin1(c.specimen);
        f.doctor = c.doctor;
        f.department = c.department;
        f.item = c.item;
        EXPECT_FALSE(entry->save(ui, f).has_value());
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
    }
    // None of the refused saves wrote to YJ_YW0000.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000")), QStringLiteral("0"));
}

// The executing department: the first rule that matches.
TEST_F(RequestEntryTest, ExecutingDepartmentFirstMatch)
{
    // YJ_YJJSKS maps requesting department 101 with item 2 to 302. YJ_YJZXKS gives item 2
    // departments 888 (XH0000 2) and 777 (XH0000 1), and item 1 department 303. Item 3 is marked
    // DLKSZX 'Y' and also has a rule pointing to 999.
    db().exec(QStringLiteral("INSERT INTO YJ_YJJSKS (SQXMKS, ZLXMID, BMBH00) VALUES (101, 2, 302)"));
    db().exec(QStringLiteral("INSERT INTO YJ_YJZXKS (ZLXMID, BMBH00, XH0000) VALUES (2, 888, 2), (2, 777, 1), (1, 303, 0)"));
    db().exec(QStringLiteral("UPDATE BM_ZLZD00 SET DLKSZX = 'Y' WHERE ZLXMID = 3"));
    db().exec(QStringLiteral("INSERT INTO YJ_YJZXKS (ZLXMID, BMBH00) VALUES (3, 999)"));
    struct Case {
        qint64 item, requesting, expected;
    };
    // Item 2 requested from 555 has no requesting-department rule, so the item rule with the lower
    // XH0000 wins: 777 beats 888 even though it was inserted later.
    const Case cases[] = {
        { 3, 101, kLab }, // the user's department executes it, whatever the other rules say
        { 2, 101, 302 }, // the requesting department's rule
        { 2, 555, 777 }, // the item's rule, lowest XH0000 first
        { 1, 101, 303 },
        { 4, 101, kLab }, // no rule: the user's department
    };
    // The function is called directly, with kLab passed as the user's department.
    for (const Case &c : cases)
        EXPECT_EQ(executingDepartment(db(), c.item, c.requesting, kLab), c.expected) << c.item << " from " << c.requesting;

    // Saving uses it.
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    // Saved from department 101, item 2 stores 302 in YJKSBH, the result of the
    // requesting-department rule.
    RequestForm f = entry->newForm();
    f.department = kClinic;
    f.item = 2;
    entry->chooseItem(2, 0);
    f.specimen = QStringLiteral("02");
    const auto o = entry->save(ui, f);
    ASSERT_TRUE(o);
    EXPECT_EQ(cell(QStringLiteral("SELECT YJKSBH FROM YJ_YW0000 WHERE YJDJH0 = ?"), { *o }), QStringLiteral("302"));
}

// Items, sub-items and specimens offered for a patient.
TEST_F(RequestEntryTest, ItemLookupSubItemsAndSpecimens)
{
    // Outpatient 1001 (category 1, no YBLB00) gets view VW_YS_FBFYYZ, classes 2,3,4,5,7 and no
    // insurance keys.
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    ItemFilter self = entry->itemFilter();
    EXPECT_EQ(self.view, QStringLiteral("VW_YS_FBFYYZ"));
    EXPECT_EQ(self.classes.join(u','), QStringLiteral("2,3,4,5,7"));
    EXPECT_TRUE(self.insuranceKeys.isEmpty());
    // Inpatient 1002 gets view VW_YS_YBFYYZ and one key built from its YBLB00 value and category
    // 2.
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("1"), QStringLiteral("ZY021")));
    ItemFilter insured = entry->itemFilter();
    EXPECT_EQ(insured.view, QStringLiteral("VW_YS_YBFYYZ"));
    EXPECT_EQ(insured.insuranceKeys.join(u','), QStringLiteral("城镇职工||2,*"));

    // Both sub-items of item 2 start ticked; its specimens come from BM_JYXMBB, and the default is
    // the first one, 02.
    entry->chooseItem(2, 0);
    ASSERT_EQ(entry->subItems().size(), 2u);
    EXPECT_TRUE(entry->subItems()[0].ticked && entry->subItems()[1].ticked);
    QStringList specimens;
    for (const auto &s : entry->specimens())
        specimens << s.code + s.name;
    EXPECT_EQ(specimens.join(u','), QStringLiteral("02血清,03尿液"));
    EXPECT_EQ(entry->defaultSpecimen(2), QStringLiteral("02"));
    // Item 1 has no specimen rows, so all three specimens are offered and the default is 01.
    entry->chooseItem(1, 0); // no specimen rows: every specimen
    EXPECT_EQ(entry->specimens().size(), 3u);
    EXPECT_EQ(entry->defaultSpecimen(1), QStringLiteral("01"));

    // An existing order ticks what it stores.
    entry->chooseItem(2, 0);
    // The model tester only warns. Unticking row 0 through setData changes what save stores.
    SubItemModel model(*entry);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.reset();
    ASSERT_TRUE(model.setData(model.index(0, SubItemModel::Tick), Qt::Unchecked, Qt::CheckStateRole));
    RequestForm f = entry->newForm();
    f.item = 2;
    f.specimen = QStringLiteral("03");
    const auto o = entry->save(ui, f);
    ASSERT_TRUE(o);
    // With sub-item 3 unticked, the only JY_YW0000 row stored is item 4 with specimen 03.
    EXPECT_EQ(cell(QStringLiteral("SELECT ZLXMID || ':' || BBID00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { *o }), QStringLiteral("4:03"));
    // Reopening with the saved order id ticks from what was stored; formOf rebuilds the form from
    // the row, giving item 2 and specimen 03.
    entry->chooseItem(2, *o);
    EXPECT_FALSE(entry->subItems()[0].ticked);
    EXPECT_TRUE(entry->subItems()[1].ticked);
    const RequestForm stored = entry->formOf(entry->rows().at(rowOf(*o)));
    EXPECT_EQ(stored.specimen, QStringLiteral("03"));
    EXPECT_EQ(stored.item, 2);
}

// Delete: only the requesting doctor's own order below "2", after the question.
TEST_F(RequestEntryTest, DeleteRulesAndMessages)
{
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    // Three orders: one by the lab user, one by the other doctor, and one whose XMZT00 is then set
    // to '2' directly; reload makes the rows see that change.
    const qint64 mine = add(1);
    const qint64 theirs = add(1, kOtherDoctor);
    const qint64 charged = add(2);
    db().exec(QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2' WHERE YJDJH0 = ?"), { charged });
    entry->reload();
    ui.messages.clear();

    // Another doctor's order is refused with its own message; the charged order's message names
    // its item.
    EXPECT_FALSE(entry->remove(ui, rowOf(theirs)));
    EXPECT_EQ(lastMessage(), QStringLiteral("该项目非本医师的申请检验项目，不能进行删除操作！"));
    EXPECT_FALSE(entry->remove(ui, rowOf(charged)));
    EXPECT_EQ(lastMessage(), QStringLiteral("检验单'肝功能'已经收过费，不能删除！"));
    // A scripted "no" keeps the order, though the question was shown with caption 询问; the second
    // call removes the row and its JY_YW0000 rows.
    ui.answers = { false };
    EXPECT_FALSE(entry->remove(ui, rowOf(mine)));
    EXPECT_EQ(ui.messages.back().kind, QStringLiteral("ask"));
    EXPECT_EQ(lastMessage(), QStringLiteral("真的要删除'血常规'吗?"));
    EXPECT_EQ(ui.messages.back().caption, QStringLiteral("询问"));
    EXPECT_TRUE(entry->remove(ui, rowOf(mine)));
    EXPECT_EQ(rowOf(mine), -1);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YJDJH0 = ?"), { mine }), QStringLiteral("0"));
    // The remaining rows keep their order.
    EXPECT_EQ(orders(), (QStringList { QString::number(theirs), QString::number(charged) }));
}

// Executing a mixed selection executes the rows of the user's department and refuses the others one
// by one; the executed ones move to the executed list.
TEST_F(RequestEntryTest, MixedExecutionRefusesOtherDepartments)
{
    // Item 2 is executed by department 302, so the liver panel is not the lab's.
    db().exec(QStringLiteral("INSERT INTO YJ_YJZXKS (ZLXMID, BMBH00) VALUES (2, 302)"));
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    const qint64 blood1 = add(1);
    const qint64 panel = add(2);
    const qint64 blood2 = add(1);
    ui.messages.clear();
    // For three rows there is one confirmation for the whole batch and one refusal for the panel;
    // the two blood counts are executed, giving a return of 2.
    EXPECT_EQ(entry->execute(ui, { rowOf(blood1), rowOf(panel), rowOf(blood2) }), 2);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("您确定要一次执行多条记录吗？"));
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("该项目非本科室项目，不能进行执行操作！"));
    EXPECT_EQ(orders(), QStringList { QString::number(panel) });
    // An OrderFilter with its first flag set lists executed orders; both blood counts moved there,
    // and each has one SF_BRFY00 row.
    entry->reload({ true, false, QStringLiteral("20261214"), QStringLiteral("20261214") });
    EXPECT_EQ(orders(), (QStringList { QString::number(blood1), QString::number(blood2) }));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM SF_BRFY00")), QStringLiteral("2"));

    // One row asks with its item; "no" executes nothing.
    entry->reload({ false, false, QStringLiteral("20261214"), QStringLiteral("20261214") });
    // Setting YJKSBH to 301 makes the panel the lab's; a single row asks with the item's name, and
    // "no" leaves XMZT00 at '0'.
    db().exec(QStringLiteral("UPDATE YJ_YW0000 SET YJKSBH = 301 WHERE YJDJH0 = ?"), { panel });
    entry->reload();
    ui.messages.clear();
    ui.answers = { false };
    EXPECT_EQ(entry->execute(ui, { rowOf(panel) }), 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("是否执行项目：肝功能？"));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { panel }), QStringLiteral("0"));
}

TEST_F(RequestEntryTest, CancelExecutionRestoresThePendingOrder)
{
    // After execute, the executed list is loaded so that cancelExecution works on that row.
    // Cancelling asks, reports completion and drops the row; the pending list shows it again, and
    // the order's SF_BRFY00 amounts sum to zero.
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    const qint64 o = add(1);
    ASSERT_EQ(entry->execute(ui, { rowOf(o) }), 1);
    entry->reload({ true, false, QStringLiteral("20261214"), QStringLiteral("20261214") });
    ui.messages.clear();
    EXPECT_TRUE(entry->cancelExecution(ui, rowOf(o)));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("是否撤消项目血常规"));
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("询问"));
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("撤消完成！"));
    EXPECT_EQ(rowOf(o), -1);
    entry->reload({ false, false, QStringLiteral("20261214"), QStringLiteral("20261214") });
    EXPECT_NE(rowOf(o), -1);
    EXPECT_EQ(cell(QStringLiteral("SELECT SUM(JE0000) FROM SF_BRFY00 WHERE YJDJH0 = ?"), { o }), QStringLiteral("0"));
}

// Write-off: refused while any laboratory row is being processed (4, 5, 6, 8, 9); allowed with rows
// in 0 to 3, which then carry charge state "6"; the write-off order shows under 已冲销.
TEST_F(RequestEntryTest, WriteOffRefusedOnceTheLaboratoryProcesses)
{
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    const OrderFilter executed { true, false, QStringLiteral("20261214"), QStringLiteral("20261214") };
    // For each JGZT00 state a fresh order is added, executed from the pending list, and its
    // JY_YW0000 state set directly before writeOff runs on the executed list.
    for (const char state : { '0', '1', '2', '3', '4', '5', '6', '8', '9' }) {
        SCOPED_TRACE(state);
        const qint64 o = add(1);
        entry->reload({ false, false, QStringLiteral("20261214"), QStringLiteral("20261214") });
        ASSERT_EQ(entry->execute(ui, { rowOf(o) }), 1);
        db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = ? WHERE YJDJH0 = ?"), { QString(QChar::fromLatin1(state)), o });
        entry->reload(executed);
        ui.messages.clear();
        // States 4, 5, 6, 8 and 9 block the write-off. A blocked order keeps SFBZ00 '2' from its
        // execution, and no order has CXDJH0 pointing at it.
        const bool blocked = QByteArray("45689").contains(state);
        EXPECT_EQ(entry->writeOff(ui, rowOf(o)), !blocked);
        if (blocked) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(lastMessage(), QStringLiteral("已处理无法冲销！"));
            EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE CXDJH0 = ?"), { o }), QStringLiteral("0"));
            EXPECT_EQ(cell(QStringLiteral("SELECT SFBZ00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { o }), QStringLiteral("2"));
        } else {
            ASSERT_EQ(ui.messages.size(), 2u);
            EXPECT_EQ(ui.messages[0].text, QStringLiteral("是否冲销项目血常规"));
            EXPECT_EQ(ui.messages[1].text, QStringLiteral("申请冲销完毕"));
            EXPECT_EQ(cell(QStringLiteral("SELECT SFBZ00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { o }), QStringLiteral("6"));
            EXPECT_EQ(rowOf(o), -1); // written off: no longer a live order
            // The second flag lists write-off orders; exactly one is listed, and its writesOff
            // names the original order.
            entry->reload({ false, true, QStringLiteral("20261214"), QStringLiteral("20261214") });
            ASSERT_EQ(entry->rows().size(), 1u);
            EXPECT_EQ(entry->rows().front().writesOff, o);
            // Deleting the write-off order keeps the next iteration's list to one row.
            db().exec(QStringLiteral("DELETE FROM YJ_YW0000 WHERE CXDJH0 = ?"), { o }); // one write-off listed at a time
        }
    }
}

TEST_F(RequestEntryTest, OrderListKeepsToNumberDepartmentAndDates)
{
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    const qint64 today = add(1);
    // The clock is moved back to 2026-12-10, so the next orders carry that day.
    db().pinServerNow(QDateTime(QDate(2026, 12, 10), QTime(9, 0, 0)));
    const qint64 earlier = add(1);
    // Requested and executed elsewhere: not this department's.
    const qint64 elsewhere = add(1);
    // With neither KDKSBH nor YJKSBH equal to 301, the order is left out of the lab's list.
    db().exec(QStringLiteral("UPDATE YJ_YW0000 SET KDKSBH = 101, YJKSBH = 302 WHERE YJDJH0 = ?"), { elsewhere });
    // Another patient's number.
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("1"), QStringLiteral("ZY021")));
    // An order for the inpatient, which must not show under the outpatient's number.
    add(1);
    ASSERT_TRUE(entry->choosePatient(ui, QStringLiteral("0"), QStringLiteral("2000000001")));
    // A from-date later than the to-date still covers 20261201 to 20261214; the earlier order
    // comes first.
    entry->reload({ false, false, QStringLiteral("20261214"), QStringLiteral("20261201") }); // either order of the dates
    EXPECT_EQ(orders(), (QStringList { QString::number(earlier), QString::number(today) }));
    // Model row 1 is today's blood count, in state 已开单.
    RequestOrderModel model(*entry);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.reset();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, RequestOrderModel::Item), Qt::DisplayRole).toString(), QStringLiteral("血常规"));
    EXPECT_EQ(model.data(model.index(1, RequestOrderModel::State), Qt::DisplayRole).toString(), QStringLiteral("已开单"));
    // The one-day filter keeps only today's order.
    entry->reload({ false, false, QStringLiteral("20261214"), QStringLiteral("20261214") });
    EXPECT_EQ(orders(), QStringList { QString::number(today) });
}

// 体检人员: a walk-in person gets a "TJ" record number and becomes the patient; their requests are
// examination requests in state "0".
TEST_F(RequestEntryTest, HealthCheckPersonGetsRecordNumberAndRequests)
{
    struct Case {
        const char *name, *sex, *birth, *message;
    };
    // Refused: a blank name, an empty sex, month 13, and a birth date after the pinned day.
    const Case refused[] = {
        { " ", "M", "19800101", "姓名不能为空！" },
        { "赵六", "", "19800101", "性别不能为空！" },
        { "赵六", "M", "19801301", "出生日期不正确！" },
        { "赵六", "M", "20270101", "出生日期不正确！" },
    };
    for (const Case &c : refused) {
        EXPECT_FALSE(entry->registerHealthCheckPerson(ui, QString::fromUtf8(c.name), QString::fromLatin1(c.sex), QString::fromLatin1(c.birth)));
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM BM_BRXXB0")), QStringLiteral("2")); // nothing registered

    // A successful registration gives a record number made of TJ plus eight more characters
    // (length 10), a visit number starting with T, and an SF_BRXXB0 row with LBBH00 4 dated on the
    // pinned day.
    ASSERT_TRUE(entry->registerHealthCheckPerson(ui, QStringLiteral("赵六"), QStringLiteral("M"), QStringLiteral("19850505"))) << lastMessage().toStdString();
    const RequestPatient &p = entry->patient();
    EXPECT_TRUE(p.healthCheck);
    EXPECT_EQ(p.name, QStringLiteral("赵六"));
    EXPECT_TRUE(p.recordNo.startsWith(QStringLiteral("TJ")));
    EXPECT_EQ(p.recordNo.size(), 10);
    EXPECT_TRUE(p.number.startsWith(u'T'));
    EXPECT_EQ(cell(QStringLiteral("SELECT LBBH00 || '|' || GHRQ00 FROM SF_BRXXB0 WHERE GHID00 = ?"), { p.visitId }), QStringLiteral("4|20261214"));
    const qint64 o = add(1);
    // The order stores SFTJ00 'Y', JGZT00 '0', MZZYBZ '0' and the person's name.
    EXPECT_EQ(cell(QStringLiteral("SELECT SFTJ00 || JGZT00 || MZZYBZ || '|' || BRXM00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { o }),
        QStringLiteral("Y00|赵六"));
    // A second person gets the next number.
    const QString first = p.recordNo;
    ASSERT_TRUE(entry->registerHealthCheckPerson(ui, QStringLiteral("钱七"), QStringLiteral("F"), QStringLiteral("19900101")));
    EXPECT_NE(entry->patient().recordNo, first);
}

TEST_F(RequestEntryTest, ContinueAddingQuestionFollowsTheParameter)
{
    // With default parameters the question is shown.
    EXPECT_TRUE(entry->askContinueAdding(ui));
    EXPECT_EQ(lastMessage(), QStringLiteral("是否继续增加新的检验单！"));
    // Setting JY_JYXMLRSFBTSZJKK to Y makes askContinueAdding return false without showing
    // anything.
    const Parameters off = Parameters::fromPairs({ { QStringLiteral("JY_JYXMLRSFBTSZJKK"), QStringLiteral("Y") } });
    RequestEntry quiet(db(), session, off);
    ui.messages.clear();
    EXPECT_FALSE(quiet.askContinueAdding(ui));
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
