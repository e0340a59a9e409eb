/*
 * Tests the order procedures for laboratory requests. SP_YS_JYSQWH adds, changes or deletes a
 * request order together with its detail lines and laboratory requests. SP_YJ_YWZX00 executes and
 * charges an order, SP_YJ_CXCX00 cancels an execution, and SP_YJ_YWCX writes an order off with a
 * reversing order. The fixture seeds a small catalogue, staff, visit and admission, and pins the
 * server clock so written dates are predictable. Each helper runs one procedure in its own
 * committed transaction, while refusal() runs one uncommitted and returns the engine's message.
 */
#include "DbTest.h"
#include "data/procs/OrderExecution.h"

using namespace lis;
using namespace lis::procs;

namespace {

// A clinic with a blood count (reported by the laboratory, tube "10"), a liver panel whose sub-items
// ALT and AST are reported on their own (tube "20") and whose note line is not, an outpatient visit
// and an inpatient admission.
class RequestOrderTest : public test::DbTest {
protected:
    // Catalogue ids: 1 is the blood count, 2 the panel, and 3–5 its sub-items. The visit,
    // admission, doctor and lab ids match the rows SetUp inserts.
    static constexpr qint64 kBlood = 1, kPanel = 2, kAlt = 3, kAst = 4, kNote = 5;
    static constexpr qint64 kVisit = 11, kAdmission = 21, kDoctor = 101, kLab = 301;

    void SetUp() override
    {
        DbTest::SetUp();
        // The clock is pinned to 2026-12-14, so order, execution and request dates read 20261214
        // unless a test moves it.
        db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        // Sub-items 3, 4 and 5 name the panel's code 'GGN' in their last column. Item 5 has no
        // specimen and a price of 0.
        db().exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBH00, DJ0000, DW0000, BBID00, SJXMBH) VALUES "
                                 "(1, 'XCG', '血常规', '4', 20, '次', '01', NULL), (2, 'GGN', '肝功能', '4', 30, '次', '02', NULL), "
                                 "(3, 'ALT', '谷丙转氨酶', '4', 10, 'U/L', '02', 'GGN'), (4, 'AST', '谷草转氨酶', '4', 10, 'U/L', '02', 'GGN'), "
                                 "(5, 'SM', '检验说明', '4', 0, NULL, NULL, 'GGN')"));
        // Items 1, 3 and 4 get report items and tube categories; items 2 and 5 get neither. That
        // is why requests for item 2 carry an empty tube field.
        db().exec(QStringLiteral("INSERT INTO JY_ZLBGDY (ZLXMID, YQDH00, BGXMID) VALUES (1, 'A1', 1001), (3, 'B1', 2001), (4, 'B1', 2002)"));
        db().exec(QStringLiteral("INSERT INTO JY_TXMDY0 (ZLXMID, TXMQZ0) VALUES (1, '10'), (3, '20'), (4, '20')"));
        // Doctor 101's code YS01 is the code execute() passes.
        db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00) VALUES (101, 'YS01', '王医生', 101)"));
        db().exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ) VALUES (1, '张三', 'M', '19800101')"));
        // Visit 11's number 2000000001, and admission 21's number, ward 201 and bed '5', are the
        // values the order and request rows copy.
        db().exec(QStringLiteral("INSERT INTO SF_BRXXB0 (GHID00, GHH000, BRID00, XM0000, XB0000, CSRQ00, GHRQ00) VALUES "
                                 "(11, '2000000001', 1, '张三', 'M', '19800101', '20261214')"));
        db().exec(QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, ZYH000, BRID00, XM0000, XB0000, CSRQ00, DQBQ00, RYCWH0, BRZT00) VALUES "
                                 "(21, 'ZY021', 1, '张三', 'M', '19800101', 201, '5', '20')"));
    }

    RequestOrder request(qint64 item, const QString &subItems = {}, const QString &specimen = {})
    {
        // Builds an outpatient order by doctor 101 for lab 301 on visit 11. Sub-items are a comma
        // list of catalogue ids, and an empty specimen leaves the item's own.
        RequestOrder r;
        r.pzlxmid = item;
        r.pghid00 = kVisit;
        r.pkdys00 = kDoctor;
        r.pkdksbh = 101;
        r.pyjksbh = kLab;
        r.Pczy000 = kDoctor;
        r.PZXMID0 = subItems;
        r.Pbbid00 = specimen;
        return r;
    }
    qint64 run(const RequestOrder &r)
    {
        Transaction tx(db());
        // Returns the number of the order written or changed.
        const qint64 o = SP_YS_JYSQWH(db(), r);
        tx.commit();
        return o;
    }
    void execute(qint64 order)
    {
        Transaction tx(db());
        SP_YJ_YWZX00(db(), { order, QStringLiteral("YS01"), kLab, 1, 0, QStringLiteral("0"), kDoctor });
        tx.commit();
    }
    template <typename F> QString refusal(F &&call)
    {
        // Never commits, so whatever the call wrote before throwing is not kept. A call that does
        // not throw returns a marker text that matches no expected message.
        Transaction tx(db());
        try {
            call();
        } catch (const DbError &e) {
            return e.engineText();
        }
        return QStringLiteral("<not refused>");
    }
    QString cell(const QString &sql, const Params &p = {}) { return db().scalarText(sql, p, QStringLiteral("<none>")); }
    // "item:specimen:state:category" of the order's requests, by item.
    QString requests(qint64 order)
    {
        QStringList out;
        // SFBZ00 is selected but not printed; each entry carries four fields.
        db().forEach(QStringLiteral("SELECT ZLXMID, BBID00, JGZT00, TXMQZ0, SFBZ00 FROM VW_JY_YW0000 WHERE YJDJH0 = ? ORDER BY ZLXMID"),
            { order }, [&](const Row &r) {
                out << QStringLiteral("%1:%2:%3:%4")
                           .arg(r.text(QStringLiteral("ZLXMID")), r.text(QStringLiteral("BBID00")), r.text(QStringLiteral("JGZT00")),
                               r.text(QStringLiteral("TXMQZ0")));
            });
        return out.join(u' ');
    }
    QString lines(qint64 order)
    {
        QStringList out;
        db().forEach(QStringLiteral("SELECT ZLXMID FROM YJ_YWMX00 WHERE YJDJH0 = ? ORDER BY ZLXMID"), { order },
            [&](const Row &r) { out << r.text(QStringLiteral("ZLXMID")); });
        return out.join(u',');
    }
    QString fees(qint64 order, const char *table = "SF_BRFY00")
    {
        // Reads "count/sum": one fee line of 20 reads "1/20", and no lines read "0/0" through
        // COALESCE.
        return cell(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(JE0000), 0) FROM %1 WHERE YJDJH0 = ?").arg(QLatin1String(table)),
            { order });
    }
};

// Adding writes the order in state "0", its detail lines and one request per requested laboratory
// item, each with the chosen specimen and its item's tube category.
TEST_F(RequestOrderTest, AddWritesOrderLinesAndOneRequestPerLaboratoryItem)
{
    struct Case {
        const char *name;
        qint64 item;
        const char *subItems;
        const char *specimen;
        const char *lines;
        const char *requests;
    };
    // Ticking 5 and 4 writes both lines, listed as "4,5", but only one request, for 4, because 5
    // is not reported. Ticking only 5 leaves no reported sub-item, so the request falls back to
    // the panel itself, with its own specimen 02 and no tube. An empty list writes the panel as
    // its only line.
    const Case cases[] = {
        { "plain item, its own specimen", kBlood, "", "", "1", "1:01:0:10" },
        { "plain item, another specimen", kBlood, "", "03", "1", "1:03:0:10" },
        { "panel: the reported sub-items", kPanel, "3,4,5", "", "3,4,5", "3:02:0:20 4:02:0:20" },
        { "panel: one reported sub-item", kPanel, "5,4", "06", "4,5", "4:06:0:20" },
        { "panel: no reported sub-item", kPanel, "5", "", "5", "2:02:0:" },
        { "panel: nothing ticked", kPanel, "", "", "2", "2:02:0:" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RequestOrder r = request(c.item, QString::fromLatin1(c.subItems), QString::fromLatin1(c.specimen));
        r.PBZ0000 = QStringLiteral("空腹");
        r.pjzbz00 = QStringLiteral("Y");
        const qint64 o = run(r);
        ASSERT_GT(o, 0);
        // The order row must hold state 0, the item, the visit number, the flag and note from the
        // request, the doctor's name looked up by id 101, and lab 301.
        EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 || '|' || ZLXMID || '|' || ZYHGHH || '|' || JZBZ00 || '|' || BZ0000 || '|' || LRXM00 "
                                      "|| '|' || YJKSBH FROM YJ_YW0000 WHERE YJDJH0 = ?"),
                      { o }),
            QStringLiteral("0|%1|2000000001|Y|空腹|王医生|301").arg(c.item));
        EXPECT_EQ(lines(o), QString::fromLatin1(c.lines));
        EXPECT_EQ(requests(o), QString::fromLatin1(c.requests));
    }
    // A sub-item of another item is refused and leaves nothing.
    const QString before = cell(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000"));
    // Item 1 is not a child of the panel, so the whole add is refused with a message naming it.
    EXPECT_EQ(refusal([&] { SP_YS_JYSQWH(db(), request(kPanel, QStringLiteral("3,1"))); }), QStringLiteral("子项目(1)不属于该项目!"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000")), before);
}

TEST_F(RequestOrderTest, InpatientOrderCarriesWardAndBed)
{
    RequestOrder r = request(kBlood);
    r.pghid00 = kAdmission;
    r.pmzzybz = QStringLiteral("1");
    const qint64 o = run(r);
    // An inpatient order takes the admission number and current ward from the admission row; its
    // request takes the bed and ward.
    EXPECT_EQ(cell(QStringLiteral("SELECT ZYHGHH || '|' || KDBQ00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o }), QStringLiteral("ZY021|201"));
    EXPECT_EQ(cell(QStringLiteral("SELECT MZZYBZ || '|' || CH0000 || '|' || SQBQ00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { o }),
        QStringLiteral("1|5|201"));
}

TEST_F(RequestOrderTest, ChangeRewritesAnOpenOrderUnderItsNumber)
{
    const qint64 o = run(request(kPanel, QStringLiteral("3,4")));
    RequestOrder change = request(kPanel, QStringLiteral("4"), QStringLiteral("05"));
    // With the order number and POPFLAG "1", the order keeps its number and its single row. Its
    // lines and request are replaced by item 4 on specimen 05.
    change.pyjdjh0 = o;
    change.POPFLAG = QStringLiteral("1");
    change.pjzbz00 = QStringLiteral("Y");
    change.PBZ0000 = QStringLiteral("复查");
    // The clock moves a day, yet the order and request dates stay 20261214: a change keeps the
    // original dates.
    db().pinServerNow(QDateTime(QDate(2026, 12, 15), QTime(8, 0, 0)));
    EXPECT_EQ(run(change), o);
    EXPECT_EQ(lines(o), QStringLiteral("4"));
    EXPECT_EQ(requests(o), QStringLiteral("4:05:0:20"));
    EXPECT_EQ(cell(QStringLiteral("SELECT JZBZ00 || '|' || BZ0000 || '|' || BBID00 || '|' || KDRQ00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o }),
        QStringLiteral("Y|复查|05|20261214"));
    EXPECT_EQ(cell(QStringLiteral("SELECT SQRQ00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { o }), QStringLiteral("20261214"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000")), QStringLiteral("1"));
}

// Change and delete are refused once the order is charged, executed or collected; an open order
// is deleted with its lines and requests.
TEST_F(RequestOrderTest, ChangeAndDeleteOnlyWhileOpen)
{
    struct Case {
        const char *name;
        const char *orderUpdate; // applied to the order
        const char *requestUpdate; // applied to its requests
        const char *message; // "%1" the action
    };
    // Each case makes a fresh order and puts it into one blocking state by updating the order or
    // its request directly.
    const Case cases[] = {
        { "charged", "XMZT00 = '2'", nullptr, "该申请单已经收费，不能%1!" },
        { "executed", "XMZT00 = '4', ZXSL00 = 1", nullptr, "该申请单已经执行，不能%1!" },
        { "collected", nullptr, "JGZT00 = '1'", "该申请单已经采集或执行，不能%1!" },
        { "labelled", nullptr, "TXM000 = '1000000001'", "该申请单已经采集或执行，不能%1!" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 o = run(request(kBlood));
        if (c.orderUpdate)
            db().exec(QStringLiteral("UPDATE YJ_YW0000 SET %1 WHERE YJDJH0 = ?").arg(QLatin1String(c.orderUpdate)), { o });
        if (c.requestUpdate)
            db().exec(QStringLiteral("UPDATE JY_YW0000 SET %1 WHERE YJDJH0 = ?").arg(QLatin1String(c.requestUpdate)), { o });
        RequestOrder del;
        del.pyjdjh0 = o;
        del.POPFLAG = QStringLiteral("3");
        EXPECT_EQ(refusal([&] { SP_YS_JYSQWH(db(), del); }), QString::fromUtf8(c.message).arg(QStringLiteral("删除")));
        RequestOrder change = request(kBlood);
        change.pyjdjh0 = o;
        // This change carries the order number but no POPFLAG.
        EXPECT_EQ(refusal([&] { SP_YS_JYSQWH(db(), change); }), QString::fromUtf8(c.message).arg(QStringLiteral("修改")));
        // Three colons mean exactly one request entry remains, and the single line is still there,
        // so the refused calls left the order as it was.
        EXPECT_EQ(requests(o).count(u':'), 3);
        EXPECT_EQ(lines(o), QStringLiteral("1"));
    }
    const qint64 open = run(request(kPanel, QStringLiteral("3,4")));
    // State '1' does not block: this order can still be deleted.
    db().exec(QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '1' WHERE YJDJH0 = ?"), { open });
    RequestOrder del;
    del.pyjdjh0 = open;
    del.POPFLAG = QStringLiteral("3");
    EXPECT_EQ(run(del), open);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE YJDJH0 = ?"), { open }), QStringLiteral("0"));
    EXPECT_EQ(lines(open), QString());
    EXPECT_EQ(requests(open), QString());
}

// Cancelling an execution takes back what execution wrote: quantity, stamps, state, the charged
// mark of the requests, and the fee (by a negative line).
TEST_F(RequestOrderTest, ExecuteAndCancelRoundTrip)
{
    // Runs once for an outpatient visit and once for an inpatient admission; each writes its fees
    // to its own table.
    for (const bool inpatient : { false, true }) {
        SCOPED_TRACE(inpatient ? "inpatient" : "outpatient");
        RequestOrder r = request(kBlood);
        if (inpatient) {
            r.pghid00 = kAdmission;
            r.pmzzybz = QStringLiteral("1");
        }
        const qint64 o = run(r);
        const char *feeTable = inpatient ? "ZY_BRFY00" : "SF_BRFY00";
        execute(o);
        // Execution sets state 4, quantity 1, executor 101 and the date. It also writes one fee
        // line of 20 and marks the request with "2".
        EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 || '|' || ZXSL00 || '|' || ZXR000 || '|' || ZXRQ00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o }),
            QStringLiteral("4|1|101|20261214"));
        EXPECT_EQ(fees(o, feeTable), QStringLiteral("1/20"));
        EXPECT_EQ(cell(QStringLiteral("SELECT SFBZ00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { o }), QStringLiteral("2"));

        {
            Transaction tx(db());
            SP_YJ_CXCX00(db(), o, kDoctor, kLab);
            tx.commit();
        }
        EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 || '|' || ZXSL00 || '|' || COALESCE(ZXR000, 0) || '|' || COALESCE(ZXRQ00, '-') "
                                      "FROM YJ_YW0000 WHERE YJDJH0 = ?"),
                      { o }),
            QStringLiteral("0|0|0|-"));
        // Cancelling adds a second fee line of -20, so the lines sum to 0, and clears the executor
        // and date to null.
        EXPECT_EQ(fees(o, feeTable), QStringLiteral("2/0"));
        EXPECT_EQ(cell(QStringLiteral("SELECT SFBZ00 || JGZT00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { o }), QStringLiteral("00"));
        // A second cancel finds nothing executed and is refused.
        EXPECT_EQ(refusal([&] { SP_YJ_CXCX00(db(), o, kDoctor, kLab); }), QStringLiteral("该项目未执行，不能撤消!"));
        // Executed again, it charges again.
        execute(o);
        // Re-executing adds a third line of 20: "3/20".
        EXPECT_EQ(fees(o, feeTable), QStringLiteral("3/20"));
    }
}

TEST_F(RequestOrderTest, CancelRefusedOnceCollectedOrWrittenOff)
{
    const qint64 collected = run(request(kBlood));
    execute(collected);
    // Executed, then collected and labelled; the refusal leaves the single fee line untouched.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '1', TXM000 = '1000000001' WHERE YJDJH0 = ?"), { collected });
    EXPECT_EQ(refusal([&] { SP_YJ_CXCX00(db(), collected, kDoctor, kLab); }), QStringLiteral("该项目标本已采集，不能撤消执行!"));
    EXPECT_EQ(fees(collected), QStringLiteral("1/20"));

    const qint64 writtenOff = run(request(kBlood));
    execute(writtenOff);
    {
        Transaction tx(db());
        // After a write-off, cancelling the execution is refused with its own message.
        SP_YJ_YWCX(db(), writtenOff, kDoctor, kLab);
        tx.commit();
    }
    EXPECT_EQ(refusal([&] { SP_YJ_CXCX00(db(), writtenOff, kDoctor, kLab); }), QStringLiteral("该项目已冲销，不能撤消执行!"));
}

// A write-off is a reversing order naming the original, with the executed quantity and amount
// negative, and a negative fee line; the original's open quantity counts it.
TEST_F(RequestOrderTest, WriteOffReversesAnExecutedOrder)
{
    const qint64 o = run(request(kBlood));
    // An order not yet executed cannot be written off.
    EXPECT_EQ(refusal([&] { SP_YJ_YWCX(db(), o, kDoctor, kLab); }), QStringLiteral("该项目未执行，不能冲销!"));
    execute(o);
    // The clock moves a day so that the reversing order's date, 20261215, differs from the
    // original's.
    db().pinServerNow(QDateTime(QDate(2026, 12, 15), QTime(11, 0, 0)));
    qint64 reversal = 0;
    {
        Transaction tx(db());
        reversal = SP_YJ_YWCX(db(), o, kDoctor, kLab);
        tx.commit();
    }
    ASSERT_GT(reversal, o);
    // The reversal names the original order and carries quantity and executed quantity -1, amount
    // -20, the same item and visit, the new date and executor 101.
    EXPECT_EQ(cell(QStringLiteral("SELECT CXDJH0 || '|' || SL0000 || '|' || ZXSL00 || '|' || ZJE000 || '|' || ZLXMID || '|' || ZYHGHH || '|' "
                                  "|| KDRQ00 || '|' || ZXR000 FROM YJ_YW0000 WHERE YJDJH0 = ?"),
                  { reversal }),
        QStringLiteral("%1|-1|-1|-20|1|2000000001|20261215|101").arg(o));
    EXPECT_EQ(cell(QStringLiteral("SELECT CXSL00 FROM VW_YJ_YW0000 WHERE YJDJH0 = ?"), { o }), QStringLiteral("1"));
    // The negative fee line is recorded under the original order number, so both lines count
    // there: 2 lines summing to 0.
    EXPECT_EQ(fees(o), QStringLiteral("2/0"));
    // An order can be written off only once, and a reversing order cannot itself be written off.
    EXPECT_EQ(refusal([&] { SP_YJ_YWCX(db(), o, kDoctor, kLab); }), QStringLiteral("该项目已冲销!"));
    EXPECT_EQ(refusal([&] { SP_YJ_YWCX(db(), reversal, kDoctor, kLab); }), QStringLiteral("冲销单据不能再冲销!"));
    // Nothing is left to execute on the original.
    execute(o);
    // Executing the written-off original adds no fee.
    EXPECT_EQ(fees(o), QStringLiteral("2/0"));
}

// The look-up views: an insured patient is offered the items of the insurance rule that matches
// kind, class and fee class, and every item outside the catalogue.
TEST_F(RequestOrderTest, InsuredItemViewKeysEachRule)
{
    // Two rules: item 1 under one kind, with an empty class and fee class 2, and item 2 under
    // another kind with fee class 3.
    db().exec(QStringLiteral("INSERT INTO BM_YBXMDY (ZLXMID, YBZXLB, YBBRLB, FBBH00) VALUES (1, '城镇职工', '', 2), (2, '城乡居民', '', 3)"));
    QStringList offered;
    // The first key matches the first rule and brings item 1 with "Y". Items 3, 4 and 5, which
    // have no rule, come with "N". Item 2, bound to the other rule, is absent.
    db().forEach(QStringLiteral("SELECT ZLXMID, SFSFXM FROM VW_YS_YBFYYZ WHERE YBKEY0 IN (?, ?) ORDER BY ZLXMID"),
        { QStringLiteral("城镇职工||2"), QStringLiteral("*") },
        [&](const Row &r) { offered << r.text(QStringLiteral("ZLXMID")) + r.text(QStringLiteral("SFSFXM")); });
    EXPECT_EQ(offered.join(u','), QStringLiteral("1Y,3N,4N,5N"));
    // The fee-class view lists all five catalogue items.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM VW_YS_FBFYYZ")), QStringLiteral("5"));
    // These are the panel's sub-items 3, 4 and 5.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM VW_YS_YWMXXM WHERE SJXMID = 2")), QStringLiteral("3"));
}

} // namespace
