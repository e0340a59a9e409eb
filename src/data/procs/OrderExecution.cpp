/*
 * Carries out the order procedures declared in the header against the hospital tables. Each public
 * procedure reads its order through readOrder, which also locks the order row on PostgreSQL, then
 * checks the order's state and quantities before it updates YJ_YW0000 and the laboratory requests
 * in JY_YW0000. Every fee goes through writeFee, which picks the outpatient or inpatient charge
 * table from the order's MZZYBZ, so a reversal is a negative line rather than a deletion.
 * executeOrder chains the tube charge, the execution and the health-check lines. SP_YS_JYSQWH
 * rebuilds detail lines and requests through writeLinesAndRequests once checkOpen allows the
 * change.
 */
#include "data/procs/OrderExecution.h"

#include "data/Database.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace lis::procs {

namespace {

// The columns of one order as read from VW_YJ_YW0000, which the execution, change and reversal
// procedures all decide on.
struct OrderRow {
    qint64 order = 0;
    qint64 patient = 0;
    qint64 visit = 0;
    QString patientType;
    qint64 item = 0;
    // ordered less executed less writtenOff is the open quantity that SP_YJ_YWZX00 and
    // executeOrder work from.
    double ordered = 0;
    double executed = 0;
    double writtenOff = 0;
    double price = 0;
    QString state;
    qint64 reverses = 0; // CXDJH0: the order this one writes off
};

// Throws an application error when no row matches, so every caller can rely on the returned row
// describing an existing order.
OrderRow readOrder(Database &db, qint64 order)
{
    const auto r = db.firstRow(QStringLiteral("SELECT YJDJH0, BRID00, ZYGHID, MZZYBZ, ZLXMID, SL0000, ZXSL00, CXSL00, DJ0000, XMZT00, "
                                              "CXDJH0 FROM VW_YJ_YW0000 WHERE YJDJH0 = ?"),
        { order });
    if (!r)
        throw DbError::application(QStringLiteral("医技单据(%1)不存在!").arg(order));
    // The order row itself is locked, so two workstations executing it wait for each other.
    if (db.isPostgres())
        db.exec(QStringLiteral("SELECT YJDJH0 FROM YJ_YW0000 WHERE YJDJH0 = ? FOR UPDATE"), { order });
    OrderRow o;
    o.order = order;
    o.patient = r->integer(QStringLiteral("BRID00"));
    o.visit = r->integer(QStringLiteral("ZYGHID"));
    // Trimmed so that a value stored with trailing blanks still compares equal to "1" in writeFee
    // and the visit lookups.
    o.patientType = r->text(QStringLiteral("MZZYBZ")).trimmed();
    o.item = r->integer(QStringLiteral("ZLXMID"));
    o.ordered = r->number(QStringLiteral("SL0000"));
    o.executed = r->number(QStringLiteral("ZXSL00"));
    o.writtenOff = r->number(QStringLiteral("CXSL00"));
    o.price = r->number(QStringLiteral("DJ0000"));
    o.state = r->text(QStringLiteral("XMZT00")).trimmed();
    // A value above zero marks this order as a write-off itself, and checkOpen, SP_YJ_CXCX00 and
    // SP_YJ_YWCX all refuse such an order.
    o.reverses = r->integer(QStringLiteral("CXDJH0"));
    return o;
}

// One fee line of the patient's charges: outpatients in SF_BRFY00, inpatients in ZY_BRFY00.
void writeFee(Database &db, const OrderRow &o, qint64 item, double quantity, double price, qint64 staff)
{
    // Only "1" selects the inpatient table, so any other patient type, including an empty one,
    // writes an outpatient line.
    const bool inpatient = o.patientType == u"1";
    const QString table = inpatient ? QStringLiteral("ZY_BRFY00") : QStringLiteral("SF_BRFY00");
    const QString visitColumn = inpatient ? QStringLiteral("ZYID00") : QStringLiteral("GHID00");
    // The new id also fills DJH000, and `item` fills both SFXMID and ZLXMID. The amount is
    // quantity times price rounded to cents: 3 at 3.333 gives 9.999, times 100 is 999.9, which
    // rounds to 1000, so 10.00. A negative quantity gives a negative amount.
    const qint64 id = db.nextval(inpatient ? QStringLiteral("SQ_ZY_BRFY00_ID0000") : QStringLiteral("SQ_SF_BRFY00_ID0000"));
    db.exec(QStringLiteral("INSERT INTO %1 (ID0000, DJH000, %2, BRID00, YJDJH0, SFXMID, ZLXMID, SL0000, DJ0000, JE0000, CZY000, "
                           "CZRQ00, CZSJ00) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(table, visitColumn),
        { id, id, o.visit, o.patient, o.order, item, item, quantity, price, std::round(quantity * price * 100) / 100, staff,
            db.serverDate(), db.serverTime() });
}

} // namespace

// The tube's JY_TXMSF0 record is read with the dialect's row lock, so two concurrent charges of
// the same barcode wait for each other and the SFZT00 check decides only once.
void SP_JY_TXM000_CHARGE(Database &db, const TubeCharge &charge)
{
    const QString code = charge.PTXM000.trimmed();
    // A blank barcode is neither charged nor refunded.
    if (code.isEmpty())
        return;
    const auto record = db.firstRow(QStringLiteral("SELECT SFZT00 FROM JY_TXMSF0 WHERE TXM000 = ?") + db.dialect().forUpdate(), { code });
    const bool charged = record && record->text(QStringLiteral("SFZT00")) == u"1";
    // Refunds only a tube currently marked charged. The refund uses the order, item and amount
    // stored when the tube was charged, not charge.PYJDJH0, so the fee is taken back from the
    // patient who paid it.
    if (charge.PCZBZ00 == u"1") {
        if (!charged)
            return;
        const auto line = db.firstRow(QStringLiteral("SELECT YJDJH0, ZLXMID, JE0000 FROM JY_TXMSF0 WHERE TXM000 = ?"), { code });
        const OrderRow o = readOrder(db, line->integer(QStringLiteral("YJDJH0")));
        const double amount = line->number(QStringLiteral("JE0000"));
        // Quantity -1 at the recorded amount writes a line of minus that amount.
        writeFee(db, o, line->integer(QStringLiteral("ZLXMID")), -1, amount, charge.PCZY000);
        // SFZT00 goes back to "0" but the row stays, so a later charge of the same barcode takes
        // the UPDATE branch below.
        db.exec(QStringLiteral("UPDATE JY_TXMSF0 SET SFZT00 = '0', CZY000 = ?, CZKS00 = ?, CZRQ00 = ?, CZSJ00 = ? WHERE TXM000 = ?"),
            { charge.PCZY000, charge.PCZYKS0, db.serverDate(), db.serverTime(), code });
        return;
    }
    // Charging a tube already marked charged does nothing, which is what makes a tube cost once
    // across all the orders it carries.
    if (charged)
        return;
    // The fee item is found by the barcode's first two characters. An item missing from BM_ZLZD00
    // still matches through the LEFT JOIN and is charged at price 0.
    const auto fee = db.firstRow(QStringLiteral("SELECT f.ZLXMID, COALESCE(z.DJ0000, 0) AS DJ0000 FROM JY_TMSFDY f "
                                                "LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = f.ZLXMID WHERE f.TXMQZ0 = ?"),
        { code.left(2) });
    // With no category mapping the tube costs nothing and no JY_TXMSF0 record is written.
    if (!fee)
        return;
    const OrderRow o = readOrder(db, charge.PYJDJH0);
    const double price = fee->number(QStringLiteral("DJ0000"));
    const qint64 item = fee->integer(QStringLiteral("ZLXMID"));
    writeFee(db, o, item, 1, price, charge.PCZY000);
    // The parameters are ordered to fit both statements below. TXM000 comes last, where the UPDATE
    // uses it in its WHERE clause and the INSERT lists it as its tenth column.
    const Params values { o.order, item, price, o.patientType, o.visit, charge.PCZY000, charge.PCZYKS0, db.serverDate(), db.serverTime(),
        code };
    // A record that exists here is not marked "1" (for example, it was refunded), so its row is
    // reused instead of inserting a second one.
    if (record)
        db.exec(QStringLiteral("UPDATE JY_TXMSF0 SET SFZT00 = '1', YJDJH0 = ?, ZLXMID = ?, JE0000 = ?, MZZYBZ = ?, ZYGHID = ?, "
                               "CZY000 = ?, CZKS00 = ?, CZRQ00 = ?, CZSJ00 = ? WHERE TXM000 = ?"),
            values);
    else
        db.exec(QStringLiteral("INSERT INTO JY_TXMSF0 (YJDJH0, ZLXMID, JE0000, MZZYBZ, ZYGHID, CZY000, CZKS00, CZRQ00, CZSJ00, TXM000, "
                               "SFZT00) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1')"),
            values);
}

void SP_YJ_YWZX00(Database &db, const OrderExecution &e)
{
    const OrderRow o = readOrder(db, e.PYJDJH0);
    const double open = o.ordered - o.executed - o.writtenOff;
    // State "3", or nothing open, returns without an error, so executing an order that is already
    // fully executed changes nothing.
    if (o.state == u"3" || open <= 0)
        return;
    // The 1e-9 tolerance absorbs floating rounding in the open quantity. With 1 ordered and 0.7
    // executed, open is 0.30000000000000004, and executing 0.3 passes. A zero or negative quantity
    // is refused.
    if (e.PZXSL00 <= 0 || e.PZXSL00 > open + 1e-9)
        throw DbError::application(QStringLiteral("执行数量(%1)超过未执行数量(%2)!").arg(e.PZXSL00).arg(open));
    // Executing within 1e-9 of the open quantity counts as complete. With 2 open, executing 2 sets
    // "4"; executing 1 sets "1" and leaves 1 open.
    const bool done = e.PZXSL00 >= open - 1e-9;
    // ZXSL00 is increased, not replaced, so partial executions add up. COALESCE keeps an executing
    // department already on the order and fills YJKSBH only when it is empty.
    db.exec(QStringLiteral("UPDATE YJ_YW0000 SET ZXSL00 = COALESCE(ZXSL00, 0) + ?, XMZT00 = ?, ZXR000 = ?, ZXRQ00 = ?, ZXSJ00 = ?, "
                           "YJKSBH = COALESCE(YJKSBH, ?) WHERE YJDJH0 = ?"),
        { e.PZXSL00, done ? QStringLiteral("4") : QStringLiteral("1"), e.staffId, db.serverDate(), db.serverTime(), e.PZXKS00, o.order });
    // The fee uses the order's price even when PZLXMID names a different item.
    writeFee(db, o, e.PZLXMID > 0 ? e.PZLXMID : o.item, e.PZXSL00, o.price, e.staffId);
    // Requests already marked "2" or "3" keep their mark; every other request, including one with
    // no mark, becomes "2".
    db.exec(QStringLiteral("UPDATE JY_YW0000 SET SFBZ00 = '2' WHERE YJDJH0 = ? AND COALESCE(SFBZ00, '0') NOT IN ('2', '3')"), { o.order });
}

// ON CONFLICT makes a second execution of the same order and charge item a no-op. The conflict
// target needs a unique key over (YJDJH0, SFXMID).
void SP_TJ_DWTJZX(Database &db, qint64 PYJDJH0, qint64 PSFXMID, qint64 PZXKS00, qint64 PZXYS00)
{
    db.exec(QStringLiteral("INSERT INTO TJ_DWTJZX (YJDJH0, SFXMID, ZXKS00, ZXYS00, ZXRQ00, ZXSJ00) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (YJDJH0, SFXMID) DO NOTHING"),
        { PYJDJH0, PSFXMID, PZXKS00, PZXYS00, db.serverDate(), db.serverTime() });
}

void executeOrder(Database &db, const ExecuteOrder &a)
{
    // The tube is charged before the order is read, always with the charge flag "0", and for the
    // patient of this order.
    if (!a.tube.trimmed().isEmpty())
        SP_JY_TXM000_CHARGE(db, { a.tube, a.order, a.staffId, QStringLiteral("0"), a.department, QString() });
    const OrderRow o = readOrder(db, a.order);
    if (o.state != u"3") {
        const double open = o.ordered - o.executed - o.writtenOff;
        // Never more than the open quantity is asked for, so SP_YJ_YWZX00's over-quantity refusal
        // cannot fire from here: quantity 1 against 0.5 open executes 0.5.
        if (open > 0)
            SP_YJ_YWZX00(db, { a.order, a.workNumber, a.department, std::min(a.quantity, open), o.item, QStringLiteral("0"), a.staffId });
    }
    // MAX over rows already filtered to 'Y' gives "Y" when any request of the order is a health
    // check, and NULL otherwise, which reads as the empty default.
    const QString healthCheck
        = db.scalarText(QStringLiteral("SELECT MAX(SFTJ00) FROM JY_YW0000 WHERE YJDJH0 = ? AND SFTJ00 = 'Y'"), { a.order }, QString());
    if (healthCheck == u"Y") {
        // The charge items are gathered first, so no insert runs while forEach is still reading
        // its result.
        std::vector<qint64> items;
        db.forEach(QStringLiteral("SELECT DISTINCT SFXMID FROM YJ_YWJJ00 WHERE YJDJH0 = ? AND SFXMID IS NOT NULL"), { a.order },
            [&](const Row &r) { items.push_back(r.integer(QStringLiteral("SFXMID"))); });
        for (qint64 item : items)
            SP_TJ_DWTJZX(db, a.order, item, a.department, a.staffId);
    }
}

namespace {

// The patient and visit an order is written for.
struct Visit {
    qint64 id = 0;
    QString number;
    qint64 patient = 0;
    QString name, sex, birth, bed;
    // Stays a null QVariant for outpatients, so the requests get a NULL ward.
    QVariant ward;
};

// Both queries alias their columns to the same names, so the code below reads either table the
// same way. A missing visit throws.
Visit readVisit(Database &db, bool inpatient, qint64 id)
{
    const auto v = inpatient
        ? db.firstRow(QStringLiteral("SELECT ZYID00 AS ID, ZYH000 AS NUMBER, BRID00, XM0000, XB0000, CSRQ00, DQBQ00 AS WARD, "
                                     "RYCWH0 AS BED FROM ZY_BRXXB0 WHERE ZYID00 = ?"),
            { id })
        : db.firstRow(QStringLiteral("SELECT GHID00 AS ID, GHH000 AS NUMBER, BRID00, XM0000, XB0000, CSRQ00, NULL AS WARD, NULL AS BED "
                                     "FROM SF_BRXXB0 WHERE GHID00 = ?"),
            { id });
    if (!v)
        throw DbError::application(inpatient ? QStringLiteral("病人住院信息(%1)不存在!").arg(id) : QStringLiteral("病人挂号信息(%1)不存在!").arg(id));
    Visit out;
    out.id = id;
    out.number = v->text(QStringLiteral("NUMBER"));
    out.patient = v->integer(QStringLiteral("BRID00"));
    out.name = v->text(QStringLiteral("XM0000"));
    out.sex = v->text(QStringLiteral("XB0000"));
    out.birth = v->text(QStringLiteral("CSRQ00"));
    out.bed = v->text(QStringLiteral("BED"));
    out.ward = inpatient ? v->value(QStringLiteral("WARD")) : QVariant();
    return out;
}

// A treatment item from BM_ZLZD00, or a ticked sub-item from VW_YS_YWMXXM.
struct Item {
    qint64 id = 0;
    QString name, unit, specimen;
    // Zero for the sub-items built by tickedSubItems, which carry no price of their own.
    double price = 0;
};

// Returns nullopt for an unknown item and leaves the refusal to the caller. A missing price reads
// as 0.
std::optional<Item> readItem(Database &db, qint64 id)
{
    const auto r = db.firstRow(
        QStringLiteral("SELECT ZLXMID, ZLXMJC, COALESCE(DJ0000, 0) AS DJ0000, DW0000, BBID00 FROM BM_ZLZD00 WHERE ZLXMID = ?"), { id });
    if (!r)
        return std::nullopt;
    return Item { id, r->text(QStringLiteral("ZLXMJC")), r->text(QStringLiteral("DW0000")), r->text(QStringLiteral("BBID00")),
        r->number(QStringLiteral("DJ0000")) };
}

// The ticked sub-items of `item`, each checked to be one of its sub-items (VW_YS_YWMXXM).
std::vector<Item> tickedSubItems(Database &db, qint64 item, const QString &list)
{
    std::vector<Item> out;
    // Empty pieces between commas are skipped, so "12,,13," yields 12 and 13. A piece that is not
    // a number, or an id of zero or less, throws.
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok || id <= 0)
            throw DbError::application(QStringLiteral("子项目(%1)不正确!").arg(part.trimmed()));
        // Duplicates are dropped, so "12,12" yields one sub-item, and only its first occurrence is
        // checked and kept.
        if (std::any_of(out.begin(), out.end(), [&](const Item &i) { return i.id == id; }))
            continue;
        // Each id must be a child of `item` in VW_YS_YWMXXM. Its name, result unit and specimen
        // come from that view.
        const auto sub = db.firstRow(QStringLiteral("SELECT ZXMID0, ZLXMJC, JGDW00, BBID00 FROM VW_YS_YWMXXM WHERE SJXMID = ? AND ZXMID0 = ?"),
            { item, id });
        if (!sub)
            throw DbError::application(QStringLiteral("子项目(%1)不属于该项目!").arg(id));
        out.push_back({ id, sub->text(QStringLiteral("ZLXMJC")), sub->text(QStringLiteral("JGDW00")), sub->text(QStringLiteral("BBID00")), 0 });
    }
    return out;
}

// An item counts as reported by the laboratory when it has at least one row in JY_ZLBGDY.
bool laboratoryReports(Database &db, qint64 item)
{
    return db.firstRow(QStringLiteral("SELECT 1 FROM JY_ZLBGDY WHERE ZLXMID = ? LIMIT 1"), { item }).has_value();
}

// The detail lines and the laboratory requests (state "0") of an order.
void writeLinesAndRequests(Database &db, qint64 order, const RequestOrder &r, const Item &item, const Visit &visit, const QString &date,
    const QString &time)
{
    const std::vector<Item> subs = tickedSubItems(db, item.id, r.PZXMID0);
    // With no sub-items ticked, the item itself is the only detail line.
    const std::vector<Item> lines = subs.empty() ? std::vector<Item> { item } : subs;
    // Names are cut to 60 characters, units to 8 and the remark to 100. Every line carries the
    // order's quantity.
    for (const Item &l : lines)
        db.exec(QStringLiteral("INSERT INTO YJ_YWMX00 (ID0000, YJDJH0, ZLXMID, XMMC00, JGDW00, BZ0000, SL0000) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { db.nextval(QStringLiteral("SQ_YJ_YWMX00_ID0000")), order, l.id, l.name.left(60), l.unit.left(8),
                r.PBZ0000.isEmpty() ? QVariant() : QVariant(r.PBZ0000.left(100)), r.psl0000 });

    std::vector<qint64> requested;
    // Sub-items become separate requests only when the item itself has no report mapping. Item A
    // with no JY_ZLBGDY rows, and ticked B (reported) and C (not), yields one request for B.
    if (!subs.empty() && !laboratoryReports(db, item.id))
        for (const Item &s : subs)
            if (laboratoryReports(db, s.id))
                requested.push_back(s.id);
    // When no ticked sub-item is reported either, or nothing was ticked, the item itself gets the
    // single request.
    if (requested.empty())
        requested.push_back(item.id);

    const bool inpatient = r.pmzzybz == u"1";
    const QString urgent = r.pjzbz00 == u"Y" ? QStringLiteral("Y") : QStringLiteral("N");
    for (qint64 id : requested) {
        QString specimen = r.Pbbid00.trimmed();
        // A given specimen applies to every request. Otherwise each request takes the specimen of
        // its own item.
        if (specimen.isEmpty())
            specimen = id == item.id ? item.specimen : readItem(db, id)->specimen;
        // Each request gets its own JYYWID, while YJDJH0 and YJFZH0 both hold the order. SFBZ00
        // and JGZT00 start at "0", the state that checkOpen still accepts.
        db.exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, YJDJH0, YJFZH0, ZLXMID, BRID00, BRXM00, XB0000, CSRQ00, CH0000, MZZYBZ, "
                               "ZYGHID, ZYHGHH, SFTJ00, SQRQ00, SQSJ00, SQKS00, SQBQ00, SQYS00, ZDID00, LRY000, SFBZ00, BBID00, JGZT00, "
                               "YXBZ00) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', ?, '0', ?)"),
            { db.nextval(QStringLiteral("SEQ_JY_YW0000_LSID00")), order, order, id, visit.patient, visit.name, visit.sex.left(1), visit.birth,
                inpatient && !visit.bed.isEmpty() ? QVariant(visit.bed) : QVariant(), r.pmzzybz, visit.id, visit.number,
                r.ptzbz00 == u"Y" ? QStringLiteral("Y") : QStringLiteral("N"), date, time, r.pkdksbh, visit.ward, r.pkdys00,
                r.Pzdid00.left(10), r.Pczy000, specimen.isEmpty() ? QVariant() : QVariant(specimen), urgent });
    }
}

// An order that may still be changed or deleted: not charged, nothing executed, its requests
// neither collected nor labelled.
void checkOpen(Database &db, const OrderRow &o, const QString &action)
{
    // Checks run from the most specific refusal: a write-off order first, then any executed
    // quantity or state "3"/"4", then the charged state "2", then the requests.
    if (o.reverses > 0)
        throw DbError::application(QStringLiteral("冲销单据不能%1!").arg(action));
    if (o.executed > 0 || o.state == u"3" || o.state == u"4")
        throw DbError::application(QStringLiteral("该申请单已经执行，不能%1!").arg(action));
    if (o.state == u"2")
        throw DbError::application(QStringLiteral("该申请单已经收费，不能%1!").arg(action));
    // COUNT(*) comes back as text, so "0" means no request has left result state "0" or received a
    // barcode.
    const QString busy = db.scalarText(
        QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YJDJH0 = ? AND (JGZT00 <> '0' OR COALESCE(TXM000, '') <> '')"), { o.order });
    if (busy != u"0")
        throw DbError::application(QStringLiteral("该申请单已经采集或执行，不能%1!").arg(action));
}

// The fee of `quantity` of the order's item taken back: one negative line at the order's price.
void reverseFee(Database &db, const OrderRow &o, double quantity, qint64 staff)
{
    // A zero or negative quantity writes no line.
    if (quantity > 0)
        writeFee(db, o, o.item, -quantity, o.price, staff);
}

bool isWrittenOff(Database &db, qint64 order)
{
    // True when another order names this one in CXDJH0, so a reversal is found even when CXSL00 on
    // this order is still zero.
    return db.firstRow(QStringLiteral("SELECT 1 FROM YJ_YW0000 WHERE CXDJH0 = ? LIMIT 1"), { order }).has_value();
}

} // namespace

qint64 SP_YS_JYSQWH(Database &db, const RequestOrder &r)
{
    // Without an explicit flag, the order number decides: pyjdjh0 12 with an empty POPFLAG changes
    // order 12, while pyjdjh0 0 adds a new order.
    const QString flag = r.POPFLAG.trimmed().isEmpty() ? (r.pyjdjh0 > 0 ? QStringLiteral("1") : QStringLiteral("2")) : r.POPFLAG.trimmed();
    if (flag == u"3") {
        const OrderRow o = readOrder(db, r.pyjdjh0);
        checkOpen(db, o, QStringLiteral("删除"));
        // Requests and detail lines are deleted before the order row itself.
        db.exec(QStringLiteral("DELETE FROM JY_YW0000 WHERE YJDJH0 = ?"), { o.order });
        db.exec(QStringLiteral("DELETE FROM YJ_YWMX00 WHERE YJDJH0 = ?"), { o.order });
        db.exec(QStringLiteral("DELETE FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o.order });
        return o.order;
    }
    // Any flag other than "1", "2" or "3" is refused before the item is read.
    if (flag != u"1" && flag != u"2")
        throw DbError::application(QStringLiteral("操作标志(%1)不正确!").arg(flag));
    const auto item = readItem(db, r.pzlxmid);
    if (!item)
        throw DbError::application(QStringLiteral("诊疗项目(%1)不存在!").arg(r.pzlxmid));
    if (r.psl0000 <= 0)
        throw DbError::application(QStringLiteral("数量必须大于0!"));
    // Rounded to cents the same way as the fee lines in writeFee.
    const double amount = std::round(item->price * r.psl0000 * 100) / 100;
    const QString urgent = r.pjzbz00 == u"Y" ? QStringLiteral("Y") : QStringLiteral("N");
    const QString specimen = r.Pbbid00.trimmed().isEmpty() ? item->specimen : r.Pbbid00.trimmed();
    const QVariant remark = r.PBZ0000.trimmed().isEmpty() ? QVariant() : QVariant(r.PBZ0000.trimmed().left(200));
    const QVariant diagnosisText = r.Pzdmc00.trimmed().isEmpty() ? QVariant() : QVariant(r.Pzdmc00.trimmed().left(100));
    // The entering staff's name is looked up by number. An unknown number leaves LRXM00 NULL on an
    // added order.
    const QString enteredBy = db.scalarText(QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = ?"), { r.Pczy000 }, QString());

    if (flag == u"1") {
        const OrderRow o = readOrder(db, r.pyjdjh0);
        checkOpen(db, o, QStringLiteral("修改"));
        // The original order date and time are reused for the rewritten requests, so a change does
        // not move the request date.
        const auto when = db.firstRow(QStringLiteral("SELECT KDRQ00, KDSJ00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { o.order });
        db.exec(QStringLiteral("UPDATE YJ_YW0000 SET ZLXMID = ?, SL0000 = ?, DW0000 = ?, DJ0000 = ?, ZJE000 = ?, JZBZ00 = ?, ZDID00 = ?, "
                               "ZDMC00 = ?, YJKSBH = ?, KDYS00 = ?, KDKSBH = ?, BBID00 = ?, BZ0000 = ? WHERE YJDJH0 = ?"),
            { r.pzlxmid, r.psl0000, item->unit, item->price, amount, urgent, r.Pzdid00, diagnosisText, r.pyjksbh, r.pkdys00, r.pkdksbh,
                specimen.isEmpty() ? QVariant() : QVariant(specimen), remark, o.order });
        // The old requests and lines are removed and rewritten from the new item. checkOpen has
        // already refused an order whose requests were collected or labelled.
        db.exec(QStringLiteral("DELETE FROM JY_YW0000 WHERE YJDJH0 = ?"), { o.order });
        db.exec(QStringLiteral("DELETE FROM YJ_YWMX00 WHERE YJDJH0 = ?"), { o.order });
        // The patient type is taken from the stored order, not from the request, so a change keeps
        // the order's own visit and patient table.
        RequestOrder changed = r;
        changed.pmzzybz = o.patientType;
        writeLinesAndRequests(db, o.order, changed, *item, readVisit(db, o.patientType == u"1", o.visit),
            when->text(QStringLiteral("KDRQ00")), when->text(QStringLiteral("KDSJ00")));
        return o.order;
    }

    const QString date = db.serverDate();
    const QString time = db.serverTime();
    const Visit visit = readVisit(db, r.pmzzybz == u"1", r.pghid00);
    // The new number fills both YJDJH0 and YJFZH0. The order starts with nothing executed, in
    // state "0".
    const qint64 order = db.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"));
    db.exec(QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, BRID00, ZYGHID, ZYHGHH, MZZYBZ, BRXM00, XB0000, CSRQ00, ZLXMID, "
                           "SL0000, ZXSL00, DW0000, DJ0000, ZJE000, XMZT00, YJKSBH, KDYS00, KDKSBH, KDBQ00, KDRQ00, KDSJ00, ZDID00, "
                           "ZDMC00, JZBZ00, BBID00, BZ0000, LRXM00) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { order, order, visit.patient, visit.id, visit.number, r.pmzzybz, visit.name, visit.sex, visit.birth, r.pzlxmid, r.psl0000,
            item->unit, item->price, amount, r.pyjksbh, r.pkdys00, r.pkdksbh, visit.ward, date, time, r.Pzdid00, diagnosisText, urgent,
            specimen.isEmpty() ? QVariant() : QVariant(specimen), remark, enteredBy.isEmpty() ? QVariant() : QVariant(enteredBy) });
    writeLinesAndRequests(db, order, r, *item, visit, date, time);
    return order;
}

void SP_YJ_CXCX00(Database &db, qint64 PYJDJH0, qint64 PCZY000, qint64 PCZYKS0)
{
    Q_UNUSED(PCZYKS0);
    const OrderRow o = readOrder(db, PYJDJH0);
    // Any sign of a write-off refuses: the order is itself a reversal, it has a written-off
    // quantity, or a reversal names it.
    if (o.reverses > 0 || o.writtenOff > 0 || isWrittenOff(db, o.order))
        throw DbError::application(QStringLiteral("该项目已冲销，不能撤消执行!"));
    if (o.executed <= 0)
        throw DbError::application(QStringLiteral("该项目未执行，不能撤消!"));
    // Unlike checkOpen, requests in result states "0", "3" or "7" still allow the cancel. Any
    // other state, or a barcode, refuses it.
    const QString collected = db.scalarText(
        QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YJDJH0 = ? AND (JGZT00 NOT IN ('0', '3', '7') OR COALESCE(TXM000, '') <> '')"),
        { o.order });
    if (collected != u"0")
        throw DbError::application(QStringLiteral("该项目标本已采集，不能撤消执行!"));
    // The whole executed quantity is taken back in one negative line at the order's price, before
    // the order is reset to "0".
    reverseFee(db, o, o.executed, PCZY000);
    db.exec(QStringLiteral("UPDATE YJ_YW0000 SET ZXSL00 = 0, XMZT00 = '0', ZXR000 = NULL, ZXRQ00 = NULL, ZXSJ00 = NULL WHERE YJDJH0 = ?"),
        { o.order });
    // Only the "2" mark that execution sets is taken back; "3" stays.
    db.exec(QStringLiteral("UPDATE JY_YW0000 SET SFBZ00 = '0' WHERE YJDJH0 = ? AND SFBZ00 = '2'"), { o.order });
}

qint64 SP_YJ_YWCX(Database &db, qint64 PYJDJH0, qint64 PCZY000, qint64 PCZYKS0)
{
    const OrderRow o = readOrder(db, PYJDJH0);
    if (o.reverses > 0)
        throw DbError::application(QStringLiteral("冲销单据不能再冲销!"));
    if (o.writtenOff > 0 || isWrittenOff(db, o.order))
        throw DbError::application(QStringLiteral("该项目已冲销!"));
    if (o.executed <= 0)
        throw DbError::application(QStringLiteral("该项目未执行，不能冲销!"));
    // The reversing order takes its number from the same sequence as new orders.
    const qint64 reversal = db.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"));
    const QString date = db.serverDate();
    const QString time = db.serverTime();
    // Executed 2 at 15.5 gives 31.00, written as -31.00 on the reversing order.
    const double amount = std::round(o.executed * o.price * 100) / 100;
    // INSERT ... SELECT copies the patient, item and ordering columns from the original, sets
    // CXDJH0 to it and negates quantity and amount. The state is copied, and both the execution
    // and the order date and time are stamped now.
    db.exec(QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, CXDJH0, SL0000, ZXSL00, ZJE000, XMZT00, ZXR000, ZXRQ00, ZXSJ00, KDRQ00, "
                           "KDSJ00, BRID00, ZYGHID, ZYHGHH, MZZYBZ, BRXM00, XB0000, CSRQ00, YEXM00, ZLXMID, DW0000, DJ0000, YJKSBH, "
                           "KDYS00, KDKSBH, KDBQ00, YSSZKS, ZDID00, ZDMC00, JZBZ00, BBID00, SFDJH0, YZCFID, LRXM00) "
                           "SELECT ?, ?, YJDJH0, ?, ?, ?, XMZT00, ?, ?, ?, ?, ?, BRID00, ZYGHID, ZYHGHH, MZZYBZ, BRXM00, XB0000, CSRQ00, "
                           "YEXM00, ZLXMID, DW0000, DJ0000, COALESCE(YJKSBH, ?), KDYS00, KDKSBH, KDBQ00, YSSZKS, ZDID00, ZDMC00, "
                           "JZBZ00, BBID00, SFDJH0, YZCFID, LRXM00 FROM YJ_YW0000 WHERE YJDJH0 = ?"),
        { reversal, reversal, -o.executed, -o.executed, -amount, PCZY000, date, time, date, time, PCZYKS0, o.order });
    // The original order row is left as it is. isWrittenOff finds the reversal through CXDJH0 and
    // refuses a second write-off or a cancel.
    reverseFee(db, o, o.executed, PCZY000);
    return reversal;
}

} // namespace lis::procs
