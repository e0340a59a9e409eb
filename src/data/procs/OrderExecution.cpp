#include "data/procs/OrderExecution.h"

#include "data/Database.h"

#include <cmath>

namespace lis::procs {

namespace {

struct OrderRow {
    qint64 order = 0;
    qint64 patient = 0;
    qint64 visit = 0;
    QString patientType;
    qint64 item = 0;
    double ordered = 0;
    double executed = 0;
    double writtenOff = 0;
    double price = 0;
    QString state;
};

OrderRow readOrder(Database &db, qint64 order)
{
    const auto r = db.firstRow(QStringLiteral("SELECT YJDJH0, BRID00, ZYGHID, MZZYBZ, ZLXMID, SL0000, ZXSL00, CXSL00, DJ0000, XMZT00 "
                                              "FROM VW_YJ_YW0000 WHERE YJDJH0 = ?"),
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
    o.patientType = r->text(QStringLiteral("MZZYBZ")).trimmed();
    o.item = r->integer(QStringLiteral("ZLXMID"));
    o.ordered = r->number(QStringLiteral("SL0000"));
    o.executed = r->number(QStringLiteral("ZXSL00"));
    o.writtenOff = r->number(QStringLiteral("CXSL00"));
    o.price = r->number(QStringLiteral("DJ0000"));
    o.state = r->text(QStringLiteral("XMZT00")).trimmed();
    return o;
}

// One fee line of the patient's charges: outpatients in SF_BRFY00, inpatients in ZY_BRFY00.
void writeFee(Database &db, const OrderRow &o, qint64 item, double quantity, double price, qint64 staff)
{
    const bool inpatient = o.patientType == u"1";
    const QString table = inpatient ? QStringLiteral("ZY_BRFY00") : QStringLiteral("SF_BRFY00");
    const QString visitColumn = inpatient ? QStringLiteral("ZYID00") : QStringLiteral("GHID00");
    const qint64 id = db.nextval(inpatient ? QStringLiteral("SQ_ZY_BRFY00_ID0000") : QStringLiteral("SQ_SF_BRFY00_ID0000"));
    db.exec(QStringLiteral("INSERT INTO %1 (ID0000, DJH000, %2, BRID00, YJDJH0, SFXMID, ZLXMID, SL0000, DJ0000, JE0000, CZY000, "
                           "CZRQ00, CZSJ00) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(table, visitColumn),
        { id, id, o.visit, o.patient, o.order, item, item, quantity, price, std::round(quantity * price * 100) / 100, staff,
            db.serverDate(), db.serverTime() });
}

} // namespace

void SP_JY_TXM000_CHARGE(Database &db, const TubeCharge &charge)
{
    const QString code = charge.PTXM000.trimmed();
    if (code.isEmpty())
        return;
    const auto record = db.firstRow(QStringLiteral("SELECT SFZT00 FROM JY_TXMSF0 WHERE TXM000 = ?") + db.dialect().forUpdate(), { code });
    const bool charged = record && record->text(QStringLiteral("SFZT00")) == u"1";
    if (charge.PCZBZ00 == u"1") {
        if (!charged)
            return;
        const auto line = db.firstRow(QStringLiteral("SELECT YJDJH0, ZLXMID, JE0000 FROM JY_TXMSF0 WHERE TXM000 = ?"), { code });
        const OrderRow o = readOrder(db, line->integer(QStringLiteral("YJDJH0")));
        const double amount = line->number(QStringLiteral("JE0000"));
        writeFee(db, o, line->integer(QStringLiteral("ZLXMID")), -1, amount, charge.PCZY000);
        db.exec(QStringLiteral("UPDATE JY_TXMSF0 SET SFZT00 = '0', CZY000 = ?, CZKS00 = ?, CZRQ00 = ?, CZSJ00 = ? WHERE TXM000 = ?"),
            { charge.PCZY000, charge.PCZYKS0, db.serverDate(), db.serverTime(), code });
        return;
    }
    if (charged)
        return;
    const auto fee = db.firstRow(QStringLiteral("SELECT f.ZLXMID, COALESCE(z.DJ0000, 0) AS DJ0000 FROM JY_TMSFDY f "
                                                "LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = f.ZLXMID WHERE f.TXMQZ0 = ?"),
        { code.left(2) });
    if (!fee)
        return;
    const OrderRow o = readOrder(db, charge.PYJDJH0);
    const double price = fee->number(QStringLiteral("DJ0000"));
    const qint64 item = fee->integer(QStringLiteral("ZLXMID"));
    writeFee(db, o, item, 1, price, charge.PCZY000);
    const Params values { o.order, item, price, o.patientType, o.visit, charge.PCZY000, charge.PCZYKS0, db.serverDate(), db.serverTime(),
        code };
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
    if (o.state == u"3" || open <= 0)
        return;
    if (e.PZXSL00 <= 0 || e.PZXSL00 > open + 1e-9)
        throw DbError::application(QStringLiteral("执行数量(%1)超过未执行数量(%2)!").arg(e.PZXSL00).arg(open));
    const bool done = e.PZXSL00 >= open - 1e-9;
    db.exec(QStringLiteral("UPDATE YJ_YW0000 SET ZXSL00 = COALESCE(ZXSL00, 0) + ?, XMZT00 = ?, ZXR000 = ?, ZXRQ00 = ?, ZXSJ00 = ?, "
                           "YJKSBH = COALESCE(YJKSBH, ?) WHERE YJDJH0 = ?"),
        { e.PZXSL00, done ? QStringLiteral("2") : QStringLiteral("1"), e.staffId, db.serverDate(), db.serverTime(), e.PZXKS00, o.order });
    writeFee(db, o, e.PZLXMID > 0 ? e.PZLXMID : o.item, e.PZXSL00, o.price, e.staffId);
    db.exec(QStringLiteral("UPDATE JY_YW0000 SET SFBZ00 = '2' WHERE YJDJH0 = ? AND COALESCE(SFBZ00, '0') NOT IN ('2', '3')"), { o.order });
}

void SP_TJ_DWTJZX(Database &db, qint64 PYJDJH0, qint64 PSFXMID, qint64 PZXKS00, qint64 PZXYS00)
{
    db.exec(QStringLiteral("INSERT INTO TJ_DWTJZX (YJDJH0, SFXMID, ZXKS00, ZXYS00, ZXRQ00, ZXSJ00) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (YJDJH0, SFXMID) DO NOTHING"),
        { PYJDJH0, PSFXMID, PZXKS00, PZXYS00, db.serverDate(), db.serverTime() });
}

void executeOrder(Database &db, const ExecuteOrder &a)
{
    if (!a.tube.trimmed().isEmpty())
        SP_JY_TXM000_CHARGE(db, { a.tube, a.order, a.staffId, QStringLiteral("0"), a.department, QString() });
    const OrderRow o = readOrder(db, a.order);
    if (o.state != u"3") {
        const double open = o.ordered - o.executed - o.writtenOff;
        if (open > 0)
            SP_YJ_YWZX00(db, { a.order, a.workNumber, a.department, std::min(a.quantity, open), o.item, QStringLiteral("0"), a.staffId });
    }
    const QString healthCheck
        = db.scalarText(QStringLiteral("SELECT MAX(SFTJ00) FROM JY_YW0000 WHERE YJDJH0 = ? AND SFTJ00 = 'Y'"), { a.order }, QString());
    if (healthCheck == u"Y") {
        std::vector<qint64> items;
        db.forEach(QStringLiteral("SELECT DISTINCT SFXMID FROM YJ_YWJJ00 WHERE YJDJH0 = ? AND SFXMID IS NOT NULL"), { a.order },
            [&](const Row &r) { items.push_back(r.integer(QStringLiteral("SFXMID"))); });
        for (qint64 item : items)
            SP_TJ_DWTJZX(db, a.order, item, a.department, a.staffId);
    }
}

qint64 SP_YS_JYSQWH(Database &db, const RequestOrder &r)
{
    const auto item = db.firstRow(QStringLiteral("SELECT ZLXMID, ZLXMJC, COALESCE(DJ0000, 0) AS DJ0000, DW0000, BBID00 FROM BM_ZLZD00 "
                                                 "WHERE ZLXMID = ?"),
        { r.pzlxmid });
    if (!item)
        throw DbError::application(QStringLiteral("诊疗项目(%1)不存在!").arg(r.pzlxmid));
    if (r.psl0000 <= 0)
        throw DbError::application(QStringLiteral("数量必须大于0!"));
    const double price = item->number(QStringLiteral("DJ0000"));
    const double amount = std::round(price * r.psl0000 * 100) / 100;
    const QString urgent = r.pjzbz00 == u"Y" ? QStringLiteral("Y") : QStringLiteral("N");
    const QString date = db.serverDate();
    const QString time = db.serverTime();

    if (r.pyjdjh0 > 0) {
        const OrderRow o = readOrder(db, r.pyjdjh0);
        const QString busy
            = db.scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YJDJH0 = ? AND JGZT00 <> '0'"), { o.order });
        if (o.executed > 0 || busy != u"0")
            throw DbError::application(QStringLiteral("该申请单已经采集或执行，不能修改!"));
        db.exec(QStringLiteral("UPDATE YJ_YW0000 SET ZLXMID = ?, SL0000 = ?, DJ0000 = ?, ZJE000 = ?, JZBZ00 = ?, ZDID00 = ?, "
                               "YJKSBH = ? WHERE YJDJH0 = ?"),
            { r.pzlxmid, r.psl0000, price, amount, urgent, r.Pzdid00, r.pyjksbh, o.order });
        db.exec(QStringLiteral("UPDATE YJ_YWMX00 SET ZLXMID = ?, XMMC00 = ?, SL0000 = ? WHERE YJDJH0 = ?"),
            { r.pzlxmid, item->text(QStringLiteral("ZLXMJC")), r.psl0000, o.order });
        db.exec(QStringLiteral("UPDATE JY_YW0000 SET ZLXMID = ?, YXBZ00 = ?, ZDID00 = ?, BBID00 = ?, SFTJ00 = ? WHERE YJDJH0 = ?"),
            { r.pzlxmid, urgent, r.Pzdid00.left(10), item->text(QStringLiteral("BBID00")),
                r.ptzbz00 == u"Y" ? QStringLiteral("Y") : QStringLiteral("N"), o.order });
        return o.order;
    }

    const bool inpatient = r.pmzzybz == u"1";
    const auto visit = inpatient
        ? db.firstRow(QStringLiteral("SELECT ZYID00 AS ID, ZYH000 AS NUMBER, BRID00, XM0000, XB0000, CSRQ00, DQBQ00 AS WARD, "
                                     "RYCWH0 AS BED FROM ZY_BRXXB0 WHERE ZYID00 = ?"),
            { r.pghid00 })
        : db.firstRow(QStringLiteral("SELECT GHID00 AS ID, GHH000 AS NUMBER, BRID00, XM0000, XB0000, CSRQ00, NULL AS WARD, NULL AS BED "
                                     "FROM SF_BRXXB0 WHERE GHID00 = ?"),
            { r.pghid00 });
    if (!visit)
        throw DbError::application(inpatient ? QStringLiteral("病人住院信息(%1)不存在!").arg(r.pghid00)
                                             : QStringLiteral("病人挂号信息(%1)不存在!").arg(r.pghid00));
    const qint64 order = db.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"));
    const QVariant ward = inpatient ? visit->value(QStringLiteral("WARD")) : QVariant();
    db.exec(QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, BRID00, ZYGHID, ZYHGHH, MZZYBZ, BRXM00, XB0000, CSRQ00, ZLXMID, "
                           "SL0000, ZXSL00, DW0000, DJ0000, ZJE000, XMZT00, YJKSBH, KDYS00, KDKSBH, KDBQ00, KDRQ00, KDSJ00, ZDID00, "
                           "JZBZ00, BBID00) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { order, order, visit->integer(QStringLiteral("BRID00")), r.pghid00, visit->text(QStringLiteral("NUMBER")), r.pmzzybz,
            visit->text(QStringLiteral("XM0000")), visit->text(QStringLiteral("XB0000")), visit->text(QStringLiteral("CSRQ00")), r.pzlxmid,
            r.psl0000, item->text(QStringLiteral("DW0000")), price, amount, r.pyjksbh, r.pkdys00, r.pkdksbh, ward, date, time, r.Pzdid00,
            urgent, item->text(QStringLiteral("BBID00")) });
    db.exec(QStringLiteral("INSERT INTO YJ_YWMX00 (ID0000, YJDJH0, ZLXMID, XMMC00, SL0000) VALUES (?, ?, ?, ?, ?)"),
        { db.nextval(QStringLiteral("SQ_YJ_YWMX00_ID0000")), order, r.pzlxmid, item->text(QStringLiteral("ZLXMJC")), r.psl0000 });
    db.exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, YJDJH0, YJFZH0, ZLXMID, BRID00, BRXM00, XB0000, CSRQ00, CH0000, MZZYBZ, "
                           "ZYGHID, ZYHGHH, SFTJ00, SQRQ00, SQSJ00, SQKS00, SQBQ00, SQYS00, ZDID00, LRY000, SFBZ00, BBID00, JGZT00, "
                           "YXBZ00) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', ?, '0', ?)"),
        { db.nextval(QStringLiteral("SEQ_JY_YW0000_LSID00")), order, order, r.pzlxmid, visit->integer(QStringLiteral("BRID00")),
            visit->text(QStringLiteral("XM0000")), visit->text(QStringLiteral("XB0000")).left(1), visit->text(QStringLiteral("CSRQ00")),
            inpatient ? visit->value(QStringLiteral("BED")) : QVariant(), r.pmzzybz, r.pghid00, visit->text(QStringLiteral("NUMBER")),
            r.ptzbz00 == u"Y" ? QStringLiteral("Y") : QStringLiteral("N"), date, time, r.pkdksbh, ward, r.pkdys00, r.Pzdid00.left(10),
            r.Pczy000, item->text(QStringLiteral("BBID00")), urgent });
    return order;
}

} // namespace lis::procs
