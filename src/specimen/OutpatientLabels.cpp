/*
 * Drives outpatient tube labelling: it finds a patient by registration number, group examination
 * number or card, loads that patient's laboratory requests for a date period as LabelRow entries,
 * and lets the clerk tick, barcode, print, save, clear, sign off and sign in tubes in JY_YW0000.
 * choose or chooseByCard must succeed first, because the row operations work on the loaded patient
 * and rows. Each writing step runs in its own Transaction that is committed only when the whole
 * step succeeds, and most then reload the rows so the grid matches the database. LabelRowsModel
 * shows the rows OutpatientLabels owns, writes ticks and quantities straight into them and passes
 * typed barcodes to its m_check callback.
 */
#include "specimen/OutpatientLabels.h"
#include "data/SqlText.h"

#include "core/Interaction.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/Age.h"
#include "data/procs/OrderExecution.h"
#include "data/procs/PatientHeader.h"
#include "data/procs/TubeBarcodes.h"
#include "printing/LabelPrinting.h"
#include "specimen/SpecimenTexts.h"

#include <QColor>
#include <QPageSize>
#include <algorithm>
#include <set>

namespace lis::specimen {

namespace t = texts::outpatientLabels;
namespace cap = texts::outpatientLabelsWindow;

namespace {

// Parses a comma-separated id list, dropping parts that are blank, non-numeric or not positive;
// "12, x,0,7" gives {12, 7}.
std::vector<qint64> itemIds(const QString &list)
{
    std::vector<qint64> out;
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = part.trimmed().toLongLong(&ok);
        if (ok && v > 0)
            out.push_back(v);
    }
    return out;
}

// Codes M or 1 become 男 and F or 2 become 女; any other code, including an empty one, is shown as
// it stands.
QString sexName(const QString &code)
{
    return code == u"M" || code == u"1" ? QStringLiteral("男") : code == u"F" || code == u"2" ? QStringLiteral("女") : code;
}

// What the patient owes before the tubes are labelled (SF_SF_HQQFXX's part before "|").
// Outpatients have no prepaid account in this database: the fees are posted when the orders are
// executed here, so nothing is owed beforehand. The collection window answers the same.
double arrearsOf(const std::vector<qint64> &)
{
    // With this always 0, print never stops at its arrears check.
    return 0;
}

} // namespace

bool PrintingLabelLibrary::txmPrint(const QString &orderList, qint64 staffId)
{
    // Each of the three forwards passes this object's database, interaction and sink, with an
    // empty string as the last member, and returns the print function's result unchanged.
    return lis::txmPrint({ m_db, m_ui, m_sink, QString() }, orderList, staffId);
}

bool PrintingLabelLibrary::hzdTxmPrint(const QString &orderList, qint64 staffId)
{
    return lis::hzdTxmPrint({ m_db, m_ui, m_sink, QString() }, orderList, staffId);
}

bool PrintingLabelLibrary::hzdPrint(const QString &registrationNo, const QString &orderList)
{
    return lis::hzdPrint({ m_db, m_ui, m_sink, QString() }, registrationNo, orderList);
}

OutpatientLabelSettings OutpatientLabelSettings::read(Database &db, const Parameters &params)
{
    OutpatientLabelSettings s;
    bool ok = false;
    const int length = params.getCS(QStringLiteral("JY_TXMLENGTH"), QStringLiteral("10")).trimmed().toInt(&ok);
    // A length that does not parse, or is 2 or less, falls back to 10: "8" gives 8, while "2" or
    // "abc" gives 10.
    s.barcodeLength = ok && length > 2 ? length : 10;
    s.printVoucher = params.flag(QStringLiteral("JY_BBCJ_SFDYBRXX"));
    // Read from the XT_XTCS00 row named JY_XGCXXM rather than through params; empty when that row
    // is missing, which itemIds turns into no ids.
    s.bloodDrawItems
        = db.scalarText(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE TRIM(NAME00) = ?"), { QStringLiteral("JY_XGCXXM") }, QString())
              .trimmed();
    return s;
}

OutpatientLabels::OutpatientLabels(Database &db, const Session &session, OutpatientLabelSettings settings)
    : m_db(db)
    , m_session(session)
    , m_settings(std::move(settings))
{
}

// Accepts exactly `length` characters, each an ASCII digit: with length 10, "0012345678" fits,
// while "001234567A" or a 9-digit code does not.
bool OutpatientLabels::barcodeFormatFits(const QString &typed, int length)
{
    if (typed.size() != length)
        return false;
    for (QChar c : typed)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void OutpatientLabels::clear()
{
    // The period in m_from and m_to is kept, so a later lookup or reload still uses it.
    m_patient = {};
    m_rows.clear();
}

bool OutpatientLabels::hasUnsavedEdits() const
{
    // Only a non-empty barcode differing from the saved one counts; a cell emptied by the clerk is
    // not an unsaved edit.
    for (const LabelRow &r : m_rows)
        if (!r.barcode.isEmpty() && r.barcode != r.savedBarcode)
            return true;
    return false;
}

bool OutpatientLabels::choose(Interaction &ui, const QString &registrationNo, const QString &from, const QString &to)
{
    // The period is stored before any check, so it applies even when this lookup fails.
    m_from = from;
    m_to = to;
    const QString number = registrationNo.trimmed();
    if (number.isEmpty()) {
        ui.warn(t::noPatient(), t::hint());
        return false;
    }
    // The patient's newest registration (highest GHID00) decides; no row gives an empty text,
    // which converts to 0 and sends the number to the group examination lookup.
    qint64 patient = m_db.scalarText(QStringLiteral("SELECT BRID00 FROM SF_BRXXB0 WHERE GHH000 = ? ORDER BY GHID00 DESC LIMIT 1"),
                             { number }, QString())
                         .toLongLong();
    bool group = false;
    if (patient <= 0) {
        // A group examination carries no registration: its requests hold the examination number.
        patient = m_db.scalarText(QStringLiteral("SELECT BRID00 FROM JY_YW0000 WHERE MZZYBZ = '0' AND SFTJ00 = 'Y' "
                                                 "AND COALESCE(ZYGHID, 0) = 0 AND ZYHGHH = ? LIMIT 1"),
                          { number }, QString())
                      .toLongLong();
        // Only a patient found by this second lookup makes it a group examination; a number
        // neither lookup knows reaches load with patient 0, which warns that there are no
        // requests.
        group = patient > 0;
    }
    return load(ui, patient, number, group);
}

bool OutpatientLabels::chooseByCard(Interaction &ui, const QString &from, const QString &to)
{
    m_from = from;
    m_to = to;
    const CardReader::Card card = m_card->read();
    // A card reader message, when it has one, is shown in place of the generic invalid-card text.
    if (!card.ok || card.patientId <= 0) {
        ui.warn(card.message.isEmpty() ? t::invalidCard() : card.message, t::hint());
        return false;
    }
    // No registration number is passed, so load takes it from the patient's newest request in the
    // period.
    return load(ui, card.patientId, QString(), false);
}

bool OutpatientLabels::load(Interaction &ui, qint64 patientId, const QString &registrationNo, bool group)
{
    // Clearing first means any failure below leaves no valid patient and no rows, so the row
    // operations refuse until a new patient is chosen.
    clear();
    std::optional<Row> newest;
    if (patientId > 0) {
        // The patient's newest registration with requests in the period.
        QString sql = QStringLiteral("SELECT ZYHGHH, ZYGHID FROM JY_YW0000 WHERE BRID00 = ? AND MZZYBZ = '0' AND SQRQ00 BETWEEN ? AND ?");
        if (group)
            sql += QStringLiteral(" AND SFTJ00 = 'Y' AND COALESCE(ZYGHID, 0) = 0");
        newest = m_db.firstRow(sql + QStringLiteral(" ORDER BY ZYHGHH DESC LIMIT 1"), { patientId, m_from, m_to });
    }
    if (!newest) {
        ui.warn(t::noRequests(), t::hint());
        return false;
    }
    LabelPatient p;
    p.valid = true;
    p.patientId = patientId;
    p.groupExamination = group;
    p.registrationNo = newest->text(QStringLiteral("ZYHGHH")).trimmed();
    // The registration number of the newest request wins; the typed number stands only when that
    // field is blank.
    if (p.registrationNo.isEmpty())
        p.registrationNo = registrationNo;
    if (group) {
        // A group examination has no registration, so the personal details and fee class name come
        // directly from the patient tables and the balance shows 0.00.
        if (const auto b = m_db.firstRow(QStringLiteral("SELECT b.BRXM00, b.BRXB00, b.BRCSRQ, b.BRBLH0, f.FBMC00 FROM BM_BRXXB0 b "
                                                        "LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = b.FBBH00 WHERE b.BRID00 = ?"),
                { patientId })) {
            p.name = b->text(QStringLiteral("BRXM00")).trimmed();
            p.sex = sexName(b->text(QStringLiteral("BRXB00")).trimmed());
            p.age = procs::SF_JY_CSRQTONL(m_db, b->text(QStringLiteral("BRCSRQ")));
            p.recordNo = b->text(QStringLiteral("BRBLH0")).trimmed();
            p.feeClassName = b->text(QStringLiteral("FBMC00")).trimmed();
        }
        p.balance = QString::number(0.0, 'f', 2);
    } else {
        // Outpatient details come from the registration through SP_JY_GETBRXX; visitId is what
        // orderBloodDraw later requires to be positive.
        const procs::PatientHeader h = procs::SP_JY_GETBRXX(m_db, { 0, QStringLiteral("0"), p.registrationNo });
        p.visitId = h.PZYGHID;
        p.recordNo = h.PBLH000;
        p.name = h.PXM0000;
        p.sex = sexName(h.PXB0000);
        p.age = h.PNL0000;
        p.feeClassName = h.PFBMC00;
        p.department = h.PKSMC00;
        p.balance = QString::number(h.PMZYE00, 'f', 2);
    }
    // The diagnosis is the one on the registration's earliest request (lowest JYYWID) that has a
    // diagnosis id; its ICD name is used when known, otherwise the raw id.
    const auto dx = m_db.firstRow(QStringLiteral("SELECT COALESCE(zd.JBMC00, a.ZDID00) AS ZDMC00 FROM JY_YW0000 a "
                                                 "LEFT JOIN XT_ICD900 zd ON zd.ICD900 = a.ZDID00 "
                                                 "WHERE a.MZZYBZ = '0' AND a.ZYHGHH = ? AND a.ZDID00 IS NOT NULL AND a.ZDID00 <> '' "
                                                 "ORDER BY a.JYYWID LIMIT 1"),
        { p.registrationNo });
    if (dx)
        p.diagnosis = dx->text(QStringLiteral("ZDMC00")).trimmed();
    // Set before loadRows, which reads the patient id and the group flag from m_patient.
    m_patient = p;
    loadRows();
    return true;
}

void OutpatientLabels::reload()
{
    // Without a loaded patient nothing happens; otherwise the rows are rebuilt from the database,
    // so ticks and unsaved typed barcodes are lost.
    if (m_patient.valid)
        loadRows();
}

void OutpatientLabels::loadRows()
{
    m_rows.clear();
    std::vector<qint64> excluded = itemIds(m_settings.bloodDrawItems);
    // A single 0 keeps the NOT IN list from being empty when no blood-draw items are configured.
    if (excluded.empty())
        excluded.push_back(0);
    // The bound values follow the placeholders in the SQL: patient, period start, period end, then
    // each excluded id; the group condition added later binds nothing, so this order holds.
    Params params { m_patient.patientId, m_from, m_to };
    QString sql = QStringLiteral("SELECT * FROM VW_JY_BBCJXX WHERE BRID00 = ? AND MZZYBZ = '0' AND SQRQ00 BETWEEN ? AND ? "
                                 "AND JGZT00 IN ('0', '1') AND ZLXMID NOT IN (%1)")
                      .arg(placeholders(excluded.size()));
    for (qint64 e : excluded)
        params << e;
    if (m_patient.groupExamination)
        sql += QStringLiteral(" AND SFTJ00 = 'Y' AND COALESCE(ZYGHID, 0) = 0");
    // Newest requests first; within one date, rows without a barcode come first (empty text sorts
    // lowest) and rows sharing a tube stay together.
    sql += QStringLiteral(" ORDER BY SQRQ00 DESC, COALESCE(TXM000, ''), JYYWID");
    m_db.forEach(sql, params, [&](const Row &r) {
        LabelRow l;
        l.requestId = r.integer(QStringLiteral("JYYWID"));
        l.itemName = r.text(QStringLiteral("ZLXMJC")).trimmed();
        l.prefix = r.text(QStringLiteral("TXMQZ0")).trimmed();
        l.barcode = r.text(QStringLiteral("TXM000")).trimmed();
        // savedBarcode keeps the database value so typeBarcode, save, hasUnsavedEdits and the
        // clear operations can tell typed codes from stored ones.
        l.savedBarcode = l.barcode;
        l.specimen = r.text(QStringLiteral("BBMC00")).trimmed();
        l.quantity = r.text(QStringLiteral("BBCJL0")).trimmed();
        l.requirement = r.text(QStringLiteral("CJBZ00")).trimmed();
        l.amount = r.number(QStringLiteral("ZJE000"));
        l.requestDate = r.text(QStringLiteral("KDRQ00")).trimmed();
        // Rows without KDRQ00 fall back to the request date.
        if (l.requestDate.isEmpty())
            l.requestDate = r.text(QStringLiteral("SQRQ00")).trimmed();
        l.doctor = r.text(QStringLiteral("SQYSXM")).trimmed();
        l.group = r.integer(QStringLiteral("YJFZH0"));
        l.order = r.integer(QStringLiteral("YJDJH0"));
        l.state = r.text(QStringLiteral("JGZT00")).trimmed();
        l.remark = r.text(QStringLiteral("BBSM00")).trimmed();
        l.colour = r.text(QStringLiteral("TXMYSZ")).trimmed();
        // The tubes still to label start ticked.
        l.ticked = l.state == u"0" && !l.prefix.isEmpty();
        m_rows.push_back(l);
    });
}

std::vector<qint64> OutpatientLabels::tickedOrders() const
{
    std::vector<qint64> out;
    // Distinct order numbers of ticked rows in row order; several rows of one order give one
    // entry, and rows with order 0 or less are skipped.
    for (const LabelRow &r : m_rows)
        if (r.ticked && r.order > 0 && std::find(out.begin(), out.end(), r.order) == out.end())
            out.push_back(r.order);
    return out;
}

std::vector<std::pair<qint64, QString>> OutpatientLabels::relatedItems()
{
    std::vector<std::pair<qint64, QString>> out;
    const std::vector<qint64> ids = itemIds(m_settings.bloodDrawItems);
    // No configured items means no query and an empty list; configured ids missing from BM_ZLZD00
    // are simply absent from the result.
    if (ids.empty())
        return out;
    Params params;
    for (qint64 i : ids)
        params << i;
    m_db.forEach(QStringLiteral("SELECT ZLXMID, ZLXMJC FROM BM_ZLZD00 WHERE ZLXMID IN (%1) ORDER BY ZLXMID").arg(placeholders(ids.size())),
        params, [&](const Row &r) { out.emplace_back(r.integer(QStringLiteral("ZLXMID")), r.text(QStringLiteral("ZLXMJC")).trimmed()); });
    return out;
}

bool OutpatientLabels::orderBloodDraw(Interaction &ui, qint64 item)
{
    // Needs a loaded outpatient with a visit; a group examination patient, whose visit id is not
    // read in load, can only pass this check if visitId is positive.
    if (!m_patient.valid) {
        ui.warn(t::noPatient(), t::hint());
        return false;
    }
    if (m_patient.visitId <= 0) {
        ui.warn(t::noRegistration(), t::hint());
        return false;
    }
    const auto items = relatedItems();
    const auto it = std::find_if(items.begin(), items.end(), [item](const auto &i) { return i.first == item; });
    // An item that is not among the configured blood-draw items is refused without a message.
    if (it == items.end())
        return false;
    // Creating the request and executing it share one transaction, so a DbError from either leaves
    // neither committed.
    try {
        Transaction tx(m_db);
        procs::RequestOrder r;
        r.pzlxmid = item;
        r.pghid00 = m_patient.visitId;
        r.Pzdmc00 = m_patient.diagnosis;
        r.pmzzybz = QStringLiteral("0");
        r.pkdys00 = m_session.staffId;
        r.pkdksbh = m_session.departmentId;
        r.pyjksbh = m_session.departmentId;
        r.psl0000 = 1;
        r.Pczy000 = m_session.staffId;
        const qint64 order = procs::SP_YS_JYSQWH(m_db, r);
        const QString feeClass
            = m_db.scalarText(QStringLiteral("SELECT FBBH00 FROM BM_BRXXB0 WHERE BRID00 = ?"), { m_patient.patientId }, QString())
                  .trimmed();
        // For a patient of fee class 99 the new order is flagged YJLRBZ = 'T' and its requests get
        // SFTJ00 = 'Y', the marker the group examination queries in this file filter on.
        if (feeClass == u"99") {
            m_db.exec(QStringLiteral("UPDATE YJ_YW0000 SET YJLRBZ = 'T' WHERE YJDJH0 = ?"), { order });
            m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET SFTJ00 = 'Y' WHERE YJDJH0 = ?"), { order });
        }
        procs::executeOrder(m_db, { order, QString(), 1, m_session.departmentId, m_session.staffId, m_session.workNumber });
        tx.commit();
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        return false;
    }
    // The rows are not reloaded here, so the new request appears in the grid only after the next
    // reload.
    ui.inform(t::bloodDrawOrdered(it->second), t::hint());
    return true;
}

bool OutpatientLabels::print(Interaction &ui, LabelLibrary &library)
{
    const std::vector<qint64> orders = tickedOrders();
    // Checked in order: something ticked and a patient loaded, then arrears, then execution; any
    // failure stops before printing.
    if (orders.empty() || !m_patient.valid) {
        ui.warn(t::nothingTicked(), t::hint());
        return false;
    }
    const double owed = arrearsOf(orders);
    if (owed > 0) {
        ui.warn(texts::collection::arrears(QString::number(owed, 'f', 2)), t::hint());
        return false;
    }
    // Group examination orders are never executed here; only outpatient orders are executed and
    // charged.
    if (!m_patient.groupExamination) {
        // The orders are executed (and charged) before their labels go out, in one transaction of
        // their own: a failure leaves every order as it was.
        try {
            Transaction tx(m_db);
            for (qint64 order : orders)
                procs::executeOrder(m_db, { order, QString(), 1, m_session.departmentId, m_session.staffId, m_session.workNumber });
            // This commit comes before printing, so orders stay executed even when printing then
            // fails.
            tx.commit();
        } catch (const DbError &e) {
            ui.error(e.engineText(), t::hint());
            return false;
        }
    }
    const QString list = makeOrderList(orders);
    // The second print runs only after the first succeeded, and the voucher only after both; the
    // voucher's result does not change the return value.
    bool printed = library.txmPrint(list, m_session.staffId);
    if (printed)
        printed = library.hzdTxmPrint(list, m_session.staffId);
    if (!printed)
        ui.warn(t::printError(), t::hint());
    else if (m_settings.printVoucher)
        library.hzdPrint(m_patient.registrationNo, list);
    // Runs whether or not printing succeeded, so the grid shows the state the execution left.
    reload();
    return printed;
}

bool OutpatientLabels::typeBarcode(Interaction &ui, int row, const QString &typed)
{
    if (!rowAt(row))
        return false;
    LabelRow &r = m_rows[size_t(row)];
    // Emptying the cell or retyping the saved code is taken without checks and leaves the tick as
    // it was.
    if (typed.isEmpty() || typed == r.savedBarcode) {
        r.barcode = typed;
        return true;
    }
    QString refusal;
    // Checks run in this order and the first failure decides: with length 10 and prefix "12",
    // "12345" fails the length check, "1300000001" is refused as the wrong colour, and
    // "1200000001" is refused only if some request already carries it.
    if (!barcodeFormatFits(typed, m_settings.barcodeLength))
        refusal = t::badLength();
    else if (r.prefix.isEmpty())
        refusal = t::noCategory();
    else if (typed.left(2) != r.prefix)
        // Only the collection window puts a substitute category's tube in place of another.
        refusal = t::wrongColour();
    else if (m_db.firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE TXM000 = ? LIMIT 1"), { typed }))
        refusal = t::tubeInUse();
    if (!refusal.isEmpty()) {
        // A refused code empties the cell, so an invalid barcode is never kept in the row.
        r.barcode.clear();
        ui.warn(refusal, t::hint());
        return false;
    }
    r.barcode = typed;
    // An accepted code ticks the row so save and print include it.
    r.ticked = true;
    return true;
}

std::vector<qint64> OutpatientLabels::save(Interaction &ui)
{
    std::vector<const LabelRow *> entries;
    // A row is saved when it is ticked, has a barcode, and either the barcode is new or the row is
    // still in state '0'.
    for (const LabelRow &r : m_rows)
        if (r.ticked && !r.barcode.isEmpty() && (r.barcode != r.savedBarcode || r.state == u"0"))
            entries.push_back(&r);
    if (entries.empty()) {
        ui.warn(t::nothingToSave(), t::hint());
        return {};
    }
    std::vector<qint64> orders;
    QString refusal;
    try {
        Transaction tx(m_db);
        // One server date and time stamp every row of the batch.
        const QString date = m_db.serverDate(), time = m_db.serverTime();
        for (const LabelRow *r : entries) {
            // The barcode is locked before the check below so two workstations cannot both pass it
            // for the same tube.
            procs::lockBarcode(m_db, r->barcode);
            // Another workstation may have put the same tube on another patient meanwhile.
            if (m_db.scalarText(
                    QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = ? AND BRID00 <> ?"), { r->barcode, m_patient.patientId })
                != u"0") {
                refusal = t::tubeInUse();
                // Any refusal breaks out without committing, so no row of the batch is saved and
                // the caller gets an empty list.
                break;
            }
            // The update is keyed by order, so every request of the order takes the barcode;
            // quantity and remark are cut to 10 and 16 characters.
            const int n = m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = ?, JGZT00 = '1', BBCYRQ = ?, BBCYSJ = ?, BBCJR0 = ?, "
                                                   "BBCJL0 = ?, BBSM00 = ? WHERE YJDJH0 = ? AND JGZT00 IN ('0', '1')"),
                { r->barcode, date, time, m_session.staffId, r->quantity.left(10), r->remark.left(16), r->order });
            // No updated row means the order left states '0' and '1' since the rows were loaded.
            if (n == 0) {
                refusal = texts::collection::rowChangedMeanwhile(r->itemName);
                break;
            }
            if (std::find(orders.begin(), orders.end(), r->order) == orders.end())
                orders.push_back(r->order);
        }
        if (refusal.isEmpty())
            tx.commit();
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        return {};
    }
    if (!refusal.isEmpty()) {
        ui.warn(refusal, t::hint());
        return {};
    }
    reload();
    // The distinct orders saved, in row order, for printVoucher.
    return orders;
}

bool OutpatientLabels::printVoucher(LabelLibrary &library, const std::vector<qint64> &orders)
{
    // Returns false without printing when vouchers are switched off or nothing was saved.
    if (!m_settings.printVoucher || orders.empty())
        return false;
    return library.hzdPrint(m_patient.registrationNo, makeOrderList(orders));
}

// `key` is an SQL condition appended verbatim to three statements and `params` binds its
// placeholders in each, so both must match. The matching rows are locked first; if any is in
// states 2, 4, 5, 6, 8 or 9 nothing changes and the transaction is never committed, otherwise rows
// in states '0' and '1' return to '0' without barcode or collection stamps.
bool OutpatientLabels::clearWhere(Interaction &ui, const QString &key, const Params &params)
{
    bool inLaboratory = false;
    try {
        Transaction tx(m_db);
        // The empty callback only drives the locking select; the rows themselves are not needed.
        m_db.forEach(QStringLiteral("SELECT JYYWID FROM JY_YW0000 WHERE ") + key + m_db.dialect().forUpdate(), params, [](const Row &) {});
        // A tube the laboratory has taken keeps its barcode: its specimen is on the bench.
        inLaboratory = m_db.scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE ") + key
                               + QStringLiteral(" AND JGZT00 IN ('2', '4', '5', '6', '8', '9')"),
                           params)
            != u"0";
        if (!inLaboratory) {
            m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET BBCYRQ = NULL, BBCYSJ = NULL, BBCJR0 = NULL, JGZT00 = '0', TXM000 = NULL WHERE ")
                    + key + QStringLiteral(" AND JGZT00 IN ('0', '1')"),
                params);
            tx.commit();
        }
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        return false;
    }
    if (inLaboratory) {
        ui.warn(t::tubeInLaboratory(), t::hint());
        return false;
    }
    reload();
    return true;
}

bool OutpatientLabels::clearSingle(Interaction &ui, int row)
{
    if (!rowAt(row))
        return false;
    const LabelRow r = m_rows[size_t(row)];
    if (r.savedBarcode.isEmpty()) {
        ui.warn(t::noBarcodeOnRow(), t::hint());
        return false;
    }
    if (!ui.ask(t::clearSingleQuestion(r.savedBarcode), t::question()))
        return false;
    // Clears by order, so every request of that order loses its barcode, whichever row was chosen.
    return clearWhere(ui, QStringLiteral("YJDJH0 = ?"), { r.order });
}

bool OutpatientLabels::clearGroup(Interaction &ui, int row)
{
    if (!rowAt(row))
        return false;
    const QString code = m_rows[size_t(row)].savedBarcode;
    if (code.isEmpty()) {
        ui.warn(t::noBarcodeOnRow(), t::hint());
        return false;
    }
    if (!ui.ask(t::clearGroupQuestion(code), t::question()))
        return false;
    // Clears by barcode, so every request sharing this tube loses it, across orders.
    return clearWhere(ui, QStringLiteral("TXM000 = ?"), { code });
}

// A group call passes "1" followed by the orders, e.g. {501, 502} gives "1,501,502", with the
// patient id and PDCXCS0 'N'; a single call passes only the first order with 'Y', so `orders` must
// not be empty.
bool OutpatientLabels::generate(Interaction &ui, const std::vector<qint64> &orders, bool group)
{
    procs::BarcodeGeneration g;
    g.PMZZYBZ = QStringLiteral("0");
    if (group) {
        g.PDCXCS0 = QStringLiteral("N");
        g.PBRID00 = QString::number(m_patient.patientId);
        QStringList parts { QStringLiteral("1") };
        for (qint64 o : orders)
            parts << QString::number(o);
        g.PYJDJH0 = parts.join(u',');
    } else {
        g.PDCXCS0 = QStringLiteral("Y");
        g.PYJDJH0 = QString::number(orders.front());
    }
    procs::GeneratedBarcodes out;
    try {
        Transaction tx(m_db);
        out = procs::SP_JY_JYTXM0(m_db, g);
        tx.commit();
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        return false;
    }
    // Uncategorised items are reported first, joined with 、; only when there are none does an
    // empty result warn that there is nothing to label.
    if (!out.uncategorised.isEmpty())
        ui.warn(printing::texts::label::noCategory(out.uncategorised.join(u'、')), t::hint());
    else if (out.barcodes.isEmpty())
        ui.warn(printing::texts::label::nothingToLabel(), t::hint());
    reload();
    // Returns whether any barcode was made; the rows are reloaded either way once the procedure
    // committed.
    return !out.barcodes.isEmpty();
}

bool OutpatientLabels::generateSingle(Interaction &ui, int row)
{
    if (!rowAt(row))
        return false;
    return generate(ui, { m_rows[size_t(row)].order }, false);
}

bool OutpatientLabels::generateGroup(Interaction &ui, int row)
{
    if (!rowAt(row))
        return false;
    const LabelRow &at = m_rows[size_t(row)];
    std::vector<qint64> orders;
    for (const LabelRow &r : m_rows)
        if ((r.order == at.order || (at.group != 0 && r.group == at.group))
            && std::find(orders.begin(), orders.end(), r.order) == orders.end())
            orders.push_back(r.order);
    return generate(ui, orders, true);
}

bool OutpatientLabels::cancelTicked(Interaction &ui)
{
    // A set removes duplicate barcodes, and the single clearWhere call clears all of them or, if
    // any tube is in the laboratory, none.
    std::set<QString> codes;
    for (const LabelRow &r : m_rows)
        if (r.ticked && !r.savedBarcode.isEmpty())
            codes.insert(r.savedBarcode);
    if (codes.empty()) {
        ui.warn(t::nothingToClear(), t::hint());
        return false;
    }
    if (!ui.ask(t::clearTickedQuestion(), t::question()))
        return false;
    Params params;
    for (const QString &c : codes)
        params << c;
    return clearWhere(ui, QStringLiteral("TXM000 IN (%1)").arg(placeholders(codes.size())), params);
}

int OutpatientLabels::signOff()
{
    // Every row with a saved barcode is signed off, ticked or not.
    std::set<QString> codes;
    for (const LabelRow &r : m_rows)
        if (!r.savedBarcode.isEmpty())
            codes.insert(r.savedBarcode);
    int n = 0;
    {
        Transaction tx(m_db);
        const QString date = m_db.serverDate(), time = m_db.serverTime();
        for (const QString &c : codes)
            n += m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '1', BBCYRQ = COALESCE(NULLIF(BBCYRQ, ''), ?), "
                                          "BBCYSJ = COALESCE(NULLIF(BBCYSJ, ''), ?), BBCJR0 = COALESCE(BBCJR0, ?) "
                                          "WHERE TXM000 = ? AND JGZT00 IN ('0', '1', '9')"),
                { date, time, m_session.staffId, c });
        tx.commit();
    }
    reload();
    // Counts updated request rows, so a tube shared by three requests adds 3.
    return n;
}

bool OutpatientLabels::signIn(Interaction &ui, const QString &scanned)
{
    const QString code = scanned.trimmed();
    if (code.isEmpty())
        return false;
    enum { Signed, Already, Invalid } outcome = Invalid;
    QString when;
    try {
        Transaction tx(m_db);
        // The barcode lock and the row lock come before the state checks so a second workstation
        // cannot sign in the same tube between check and update.
        procs::lockBarcode(m_db, code);
        m_db.forEach(
            QStringLiteral("SELECT JYYWID FROM JY_YW0000 WHERE TXM000 = ?") + m_db.dialect().forUpdate(), { code }, [](const Row &) {});
        // A tube with any request in states 2, 4, 5, 6 or 8 counts as already signed in; one with
        // no outpatient request in state '1' is invalid; both outcomes leave the transaction
        // uncommitted.
        if (m_db.scalarText(
                QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = ? AND JGZT00 IN ('2', '4', '5', '6', '8')"), { code })
            != u"0")
            outcome = Already;
        else if (m_db.scalarText(
                     QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = ? AND MZZYBZ = '0' AND JGZT00 = '1'"), { code })
            == u"0")
            outcome = Invalid;
        else {
            // The collection time comes from SF_JY_JSCYSJ, while the sending date and time are the
            // server's current ones and the session's staff fills both staff fields.
            const QString collected = procs::SF_JY_JSCYSJ(m_db, code);
            const QString date = m_db.serverDate(), time = m_db.serverTime();
            m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2', BBCYRQ = ?, CJDYRQ = NULL, BBCYSJ = ?, BBSDRQ = ?, BBSDSJ = ?, "
                                     "BBCJR0 = ?, BBSDR0 = ? WHERE TXM000 = ? AND JGZT00 = '1'"),
                { date, collected, date, time, m_session.staffId, m_session.staffId, code });
            // Read inside the transaction so it sees the update just made; the earliest CYRQSJ of
            // the tube's requests is reported.
            when = m_db.scalarText(
                QStringLiteral("SELECT MIN(CYRQSJ) FROM VW_JY_YW0000 WHERE TXM000 = ? AND JGZT00 = '2'"), { code }, QString());
            tx.commit();
            outcome = Signed;
        }
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        return false;
    }
    switch (outcome) {
    case Already:
        ui.warn(t::alreadySignedIn(), t::hint());
        return false;
    case Invalid:
        ui.warn(t::invalidSignIn(), t::hint());
        return false;
    case Signed:
        break;
    }
    ui.inform(t::signedIn(code, when), t::hint());
    reload();
    return true;
}

OutpatientLabels::Delivery OutpatientLabels::deliveryList(const QString &from, const QString &to, const QString &registrationNo)
{
    Delivery d;
    auto doc = std::make_unique<ListDocument>();
    doc->layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    doc->heading = t::deliveryListTitle();
    doc->headerLines << texts::collection::period(from, to);
    doc->columnTitles = { QStringLiteral("序号"), QStringLiteral("条形码"), QStringLiteral("姓名"), QStringLiteral("体检号"),
        QStringLiteral("检验项目"), QStringLiteral("标本"), QStringLiteral("采集时间") };
    // A width of 0 is given to the item column only.
    doc->columnWidths = { 10, 24, 20, 24, 0, 16, 30 };
    // Collected examination tubes for the laboratory that no delivery list carried yet.
    Params params { from, to, QStringLiteral("%检验%") };
    QString sql = QStringLiteral("SELECT a.JYYWID, a.TXM000, a.BRXM00, a.ZYHGHH, z.ZLXMJC, b.BBMC00, a.BBCYRQ, a.BBCYSJ FROM JY_YW0000 a "
                                 "JOIN YJ_YW0000 o ON o.YJDJH0 = a.YJDJH0 JOIN BM_BMBM00 d ON d.BMBH00 = o.YJKSBH "
                                 "LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = a.ZLXMID LEFT JOIN BM_BBZD00 b ON b.BBID00 = a.BBID00 "
                                 "WHERE a.JGZT00 = '1' AND a.MZZYBZ = '0' AND a.SFTJ00 = 'Y' AND (a.CJDYRQ IS NULL OR a.CJDYRQ = '') "
                                 "AND a.BBCYRQ || a.BBCYSJ BETWEEN ? AND ? AND d.BMMC00 LIKE ?");
    if (!registrationNo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND a.ZYHGHH = ?");
        params << registrationNo.trimmed();
    }
    sql += QStringLiteral(" ORDER BY a.TXM000, a.JYYWID");
    int n = 0;
    m_db.forEach(sql, params, [&](const Row &r) {
        // d.requests holds the listed request ids in the document's row order, so markDelivered
        // stamps exactly what was listed.
        d.requests.push_back(r.integer(QStringLiteral("JYYWID")));
        doc->rows.push_back({ QString::number(++n), r.text(QStringLiteral("TXM000")).trimmed(), r.text(QStringLiteral("BRXM00")).trimmed(),
            r.text(QStringLiteral("ZYHGHH")).trimmed(), r.text(QStringLiteral("ZLXMJC")).trimmed(),
            r.text(QStringLiteral("BBMC00")).trimmed(), r.text(QStringLiteral("BBCYRQ")) + u' ' + r.text(QStringLiteral("BBCYSJ")) });
    });
    d.document = std::move(doc);
    return d;
}

void OutpatientLabels::markDelivered(const std::vector<qint64> &requests)
{
    // An empty list opens no transaction.
    if (requests.empty())
        return;
    Transaction tx(m_db);
    // Date and time are joined into one stamp; a stamped request no longer meets deliveryList's
    // empty CJDYRQ condition, and requests that left state '1' meanwhile are not stamped.
    const QString stamp = m_db.serverDate() + m_db.serverTime();
    Statement update(m_db, QStringLiteral("UPDATE JY_YW0000 SET CJDYRQ = ? WHERE JYYWID = ? AND JGZT00 = '1'"));
    for (qint64 id : requests)
        update.exec({ stamp, id });
    tx.commit();
}

// ---------------------------------------------------------------- the grid

LabelRowsModel::LabelRowsModel(OutpatientLabels &labels, QObject *parent)
    : QAbstractTableModel(parent)
    , m_labels(labels)
{
}

// The whole grid is reset because loadRows replaces the rows wholesale; call it after any
// OutpatientLabels operation that reloads.
void LabelRowsModel::reset()
{
    beginResetModel();
    endResetModel();
}

int LabelRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: child indexes have no rows.
    return parent.isValid() ? 0 : int(m_labels.rows().size());
}

int LabelRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LabelRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Item:
        return cap::colItem();
    case Tick:
        return cap::colTick();
    case Prefix:
        return cap::colPrefix();
    case Barcode:
        return cap::colBarcode();
    case Specimen:
        return cap::colSpecimen();
    case Quantity:
        return cap::colQuantity();
    case Requirement:
        return cap::colRequirement();
    case Amount:
        return cap::colAmount();
    case RequestDate:
        return cap::colDate();
    case Doctor:
        return cap::colDoctor();
    case Group:
        return cap::colGroup();
    case State:
        return cap::colState();
    default:
        return {};
    }
}

QVariant LabelRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LabelRow &r = m_labels.rows()[size_t(index.row())];
    // The tick column shows only a check box: its display text is empty and its edit value is Y or
    // N.
    if (role == Qt::CheckStateRole && index.column() == Tick)
        return r.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::BackgroundRole && index.column() == Prefix) {
        // TXMYSZ holds "r,g,b"; "200, 230, 255" paints QColor(200, 230, 255), while any other
        // shape leaves the cell unpainted.
        const QStringList rgb = r.colour.split(u',');
        if (rgb.size() == 3)
            return QColor(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(), rgb[2].trimmed().toInt());
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Item:
        return r.itemName;
    case Tick:
        return role == Qt::EditRole ? QVariant(r.ticked ? QStringLiteral("Y") : QStringLiteral("N")) : QVariant();
    case Prefix:
        return r.prefix;
    case Barcode:
        return r.barcode;
    case Specimen:
        return r.specimen;
    case Quantity:
        return r.quantity;
    case Requirement:
        return r.requirement;
    case Amount:
        return QString::number(r.amount, 'f', 2);
    case RequestDate:
        return r.requestDate;
    case Doctor:
        return r.doctor;
    case Group:
        return r.group == 0 ? QString() : QString::number(r.group);
    case State:
        // State '0' shows as waiting and every other state as printed.
        return r.state == u"0" ? cap::waiting() : cap::printed();
    default:
        return {};
    }
}

Qt::ItemFlags LabelRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only the tick column is checkable and only the barcode and quantity columns are editable;
    // every other cell is read-only.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Tick)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == Barcode || index.column() == Quantity)
        f |= Qt::ItemIsEditable;
    return f;
}

bool LabelRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    // Edits go straight into the rows OutpatientLabels holds, so a reload discards them.
    LabelRow &r = m_labels.editableRows()[size_t(index.row())];
    if (index.column() == Tick && role == Qt::CheckStateRole) {
        // Only a value equal to Qt::Checked ticks the row.
        r.ticked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, { role });
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    if (index.column() == Quantity) {
        // Trimmed and cut to 10 characters, the same length save writes.
        r.quantity = value.toString().trimmed().left(10);
        emit dataChanged(index, index, { role });
        return true;
    }
    if (index.column() == Barcode) {
        const QString typed = value.toString();
        // Without a check callback the typed code is dropped and the cell keeps its old value.
        if (m_check)
            m_check(index.row(), typed);
        // The check stores the accepted code or empties the cell; the tick may follow.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
        // True is returned even when the check refused the code, so the view still ends editing.
        return true;
    }
    return false;
}

} // namespace lis::specimen
