#pragma once

#include <QString>

namespace lis {
class Database;
}

namespace lis::procs {

// Execution and charging of medical-technology orders (YJ_YW0000) as the hospital database does it.
// Every call works inside the caller's transaction and commits nothing; a refusal throws
// DbError::application with the text the user is shown, so the caller rolls back everything.

// SP_JY_TXM000_CHARGE: the tube fee of a barcode. The fee item comes from the tube's category
// (JY_TMSFDY by the barcode's first two characters); a category without one costs nothing. A tube
// is charged once however many orders it carries (JY_TXMSF0 records it), and refunded once.
struct TubeCharge {
    QString PTXM000; // the tube's barcode
    qint64 PYJDJH0 = 0; // the order the tube is collected for (whose patient pays)
    qint64 PCZY000 = 0; // staff
    QString PCZBZ00 = QStringLiteral("0"); // "0" charge, "1" refund
    qint64 PCZYKS0 = 0; // department of the staff
    QString PTMSFSF; // refund: "Y" when the caller saw the tube charged (the record decides)
};
void SP_JY_TXM000_CHARGE(Database &db, const TubeCharge &charge);

// SP_YJ_YWZX00: executes `PZXSL00` of the order's open quantity (ordered less executed less
// written off): the executed quantity and the executing staff, department, date and time are
// stamped, the order becomes executed ("4") once nothing is left open ("1" while part of it is), the
// fee line of the executed quantity is written to the patient's charges (SF_BRFY00 outpatients,
// ZY_BRFY00 inpatients) and the order's laboratory requests are marked charged (SFBZ00 "2"). An
// order with nothing open, or already executed ("3"), is left as it is; more than is open is refused.
struct OrderExecution {
    qint64 PYJDJH0 = 0;
    QString PXKH000; // the executing user's work number
    qint64 PZXKS00 = 0; // executing department
    double PZXSL00 = 1; // quantity
    qint64 PZLXMID = 0; // the order's item (0: the order's own)
    QString PZXMBZ = QStringLiteral("0");
    qint64 staffId = 0; // ZXR000
};
void SP_YJ_YWZX00(Database &db, const OrderExecution &execution);

// SP_TJ_DWTJZX: records one charge item of a group health-check order as executed (once).
void SP_TJ_DWTJZX(Database &db, qint64 PYJDJH0, qint64 PSFXMID, qint64 PZXKS00, qint64 PZXYS00);

// The order execution of collection and sign-in: the tube fee when a tube is given, the order's open
// quantity executed unless it is already executed ("3"), and for a health-check request the executed
// lines of its charge items.
struct ExecuteOrder {
    qint64 order = 0;
    QString tube; // empty: no tube fee
    double quantity = 1;
    qint64 department = 0;
    qint64 staffId = 0;
    QString workNumber;
};
void executeOrder(Database &db, const ExecuteOrder &args);

// SP_YS_JYSQWH: adds, changes or deletes a laboratory order.
//
// Adding (POPFLAG "2", or no order number) writes one YJ_YW0000 row for the item, for the patient of
// the visit (`pghid00`: SF_BRXXB0.GHID00 of an outpatient, ZY_BRXXB0.ZYID00 of an inpatient), its
// detail lines YJ_YWMX00 (one per ticked sub-item of PZXMID0, else one for the item), and the
// laboratory requests JY_YW0000 in state "0", one per requested laboratory item: the item itself
// when the laboratory reports it (it has report items), else each ticked sub-item that the
// laboratory reports, else the item. Every request carries the specimen Pbbid00 (the item's own
// when none is given); its tube category follows from the item (JY_TXMDY0, VW_JY_YW0000.TXMQZ0).
//
// Changing (POPFLAG "1", or an order number) rewrites item, quantity, amount, urgency, diagnosis,
// remark, specimen, doctor and departments, and writes the detail lines and requests afresh. It and
// deleting (POPFLAG "3": the order, its lines and its requests) are refused for an order that is
// charged ("2" and beyond), executed, or whose requests were collected or labelled.
// Returns the order number (pyjdjh0 out).
struct RequestOrder {
    qint64 pyjdjh0 = 0;
    qint64 pzlxmid = 0;
    qint64 pghid00 = 0;
    QString Pzdid00; // diagnosis code
    QString Pzdmc00; // diagnosis text (kept on the order; shown when the code is not in the catalogue)
    QString pmzzybz = QStringLiteral("0");
    QString ptzbz00 = QStringLiteral("N"); // health-check request
    QString pjzbz00 = QStringLiteral("N"); // urgent
    qint64 pkdys00 = 0; // ordering doctor
    qint64 pkdksbh = 0; // ordering department
    qint64 pyjksbh = 0; // executing department
    double psl0000 = 1;
    qint64 Pczy000 = 0; // who enters it
    QString PZXMID0; // the ticked sub-items (ZLXMID), joined with commas; empty: none
    QString PBZ0000; // remark
    QString Pbbid00; // specimen; empty: the item's own
    QString POPFLAG; // "1" change, "2" add, "3" delete; empty: add without an order number, else change
};
qint64 SP_YS_JYSQWH(Database &db, const RequestOrder &order);

// SP_YJ_CXCX00: cancels the execution of an order: the executed quantity, its stamps and the
// charged mark of its requests are taken back, the order returns to "0", and the fee of the
// executed quantity is reversed by a negative line (the charge history stays). Refused for an order
// that is not executed, has been written off, or whose specimen has been collected (collection
// executed it together with the tube; the sample is on its way).
void SP_YJ_CXCX00(Database &db, qint64 PYJDJH0, qint64 PCZY000, qint64 PCZYKS0);

// SP_YJ_YWCX: writes off an executed order: a reversing order (CXDJH0 = the order, the executed
// quantity and amount negative, stamped with who and when) and the negative fee line of the executed
// quantity. Refused for an order that is not executed, is itself a write-off or is already written
// off. Returns the number of the reversing order.
qint64 SP_YJ_YWCX(Database &db, qint64 PYJDJH0, qint64 PCZY000, qint64 PCZYKS0);

} // namespace lis::procs
