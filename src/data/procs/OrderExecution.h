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
// stamped, the order becomes "2" once nothing is left open, the fee line of the executed quantity
// is written to the patient's charges (SF_BRFY00 outpatients, ZY_BRFY00 inpatients) and the
// order's laboratory requests are marked charged (SFBZ00 "2"). An order with nothing open is left
// as it is; more than is open is refused.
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
// quantity executed unless it is written off ("3"), and for a health-check request the executed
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

// SP_YS_JYSQWH: creates a laboratory order (pyjdjh0 0) or changes an open one. A new order is one
// YJ_YW0000 row for the item with its detail line YJ_YWMX00 and one laboratory request JY_YW0000
// in state "0" for the item, for the patient of the visit (`pghid00`: SF_BRXXB0.GHID00 of an
// outpatient, ZY_BRXXB0.ZYID00 of an inpatient). Changing rewrites quantity, amount, urgency and
// diagnosis of an order whose requests all still wait for collection; otherwise it is refused.
// Returns the order number (pyjdjh0 out).
struct RequestOrder {
    qint64 pyjdjh0 = 0;
    qint64 pzlxmid = 0;
    qint64 pghid00 = 0;
    QString Pzdid00; // diagnosis code
    QString Pzdmc00; // diagnosis text (kept on the order when there is no code)
    QString pmzzybz = QStringLiteral("0");
    QString ptzbz00 = QStringLiteral("N"); // health-check request
    QString pjzbz00 = QStringLiteral("N"); // urgent
    qint64 pkdys00 = 0; // ordering doctor
    qint64 pkdksbh = 0; // ordering department
    qint64 pyjksbh = 0; // executing department
    double psl0000 = 1;
    qint64 Pczy000 = 0; // who enters it
};
qint64 SP_YS_JYSQWH(Database &db, const RequestOrder &order);

} // namespace lis::procs
