/*
 * Implements test request entry: a RequestEntry holds the current patient, the chosen item's
 * sub-items and specimens, and the filtered order list, and refills them from the database.
 * Choosing a patient by number, by card or by registering a health-check person ends in
 * loadPatient, which clears the old state, fills the patient and reloads the list. The order
 * actions check their input, ask, run a stored procedure inside a Transaction, show any DbError
 * through Interaction and reload the list. The two table models hold no copy and read rows() and
 * subItems() from the entry by reference, so their reset() must be called after every reload or
 * chooseItem.
 */
#include "specimen/RequestEntry.h"

#include "core/Interaction.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/HealthCheckPatients.h"
#include "data/procs/OrderExecution.h"
#include "data/procs/PatientHeader.h"
#include "specimen/SpecimenTexts.h"

#include <QDate>

namespace lis::specimen {

namespace t = texts::requestEntry;
namespace cap = texts::requestEntryWindow;

namespace {

// The classes of treatment items a request may name.
const QStringList kRequestableClasses = { QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
    QStringLiteral("7") };

// Joins the ids of the ticked sub-items with commas. Ticked ids 12 and 15 with 13 unticked give
// "12,15". No ticked sub-items, or an empty list, give an empty string.
QString itemList(const std::vector<SubItem> &subs)
{
    QStringList ids;
    for (const SubItem &s : subs)
        if (s.ticked)
            ids << QString::number(s.id);
    return ids.join(u',');
}

} // namespace

ItemFilter itemFilterFor(const RequestPatient &patient)
{
    ItemFilter f;
    f.classes = kRequestableClasses;
    // An empty insuranceKind marks a self-paying patient, who gets the other view and no insurance
    // keys.
    if (!patient.insured()) {
        f.view = QStringLiteral("VW_YS_FBFYYZ");
        return f;
    }
    f.view = QStringLiteral("VW_YS_YBFYYZ");
    // Kind "A", class "B" and fee class "3" give the keys "A|B|3" and "*".
    f.insuranceKeys = { patient.insuranceKind + u'|' + patient.insuredClass + u'|' + patient.feeClass, QStringLiteral("*") };
    return f;
}

qint64 executingDepartment(Database &db, qint64 item, qint64 requestingDepartment, qint64 userDepartment)
{
    // The flag is trimmed, so a padded "Y " still matches. An item with no BM_ZLZD00 row yields
    // the empty default and falls through to the rules.
    if (db.scalarText(QStringLiteral("SELECT DLKSZX FROM BM_ZLZD00 WHERE ZLXMID = ?"), { item }, QString()).trimmed() == u"Y")
        return userDepartment;
    if (const auto rule
        = db.firstRow(QStringLiteral("SELECT BMBH00 FROM VW_YS_YJJSKS WHERE SQXMKS = ? AND ZLXMID = ?"), { requestingDepartment, item }))
        return rule->integer(QStringLiteral("BMBH00"));
    // Ordering by XH0000 and then BMBH00 makes the choice fixed when several departments may
    // execute the item.
    if (const auto rule = db.firstRow(
            QStringLiteral("SELECT BMBH00 FROM VW_YS_YJZXKS WHERE ZLXMID = ? ORDER BY XH0000, BMBH00 LIMIT 1"), { item }))
        return rule->integer(QStringLiteral("BMBH00"));
    return userDepartment;
}

RequestEntry::RequestEntry(Database &db, const Session &session, const Parameters &params)
    : m_db(db)
    , m_session(session)
    , m_params(params)
{
    // Both ends of the date range start at the server's date, so the first list shows today's
    // orders. The other filter fields keep their defaults: pending orders, not write-offs.
    const QString today = m_db.serverDate();
    m_filter.from = m_filter.to = today;
}

void RequestEntry::clearPatient()
{
    // The list, sub-items and specimens are emptied together with the patient, so nothing of the
    // previous patient survives. m_filter is kept.
    m_patient = {};
    m_rows.clear();
    m_subItems.clear();
    m_specimens.clear();
}

bool RequestEntry::choosePatient(Interaction &ui, const QString &patientType, const QString &number)
{
    const QString typed = number.trimmed();
    // Any type other than "1" is treated as outpatient.
    const bool inpatient = patientType == u"1";
    // An empty number skips the query and is reported as no patient. The lookup only proves that a
    // visit exists; the patient itself is loaded by type and number.
    const auto found = typed.isEmpty() ? std::nullopt
        : m_db.firstRow(inpatient ? QStringLiteral("SELECT BRID00 FROM ZY_BRXXB0 WHERE ZYH000 = ? ORDER BY ZYID00 DESC LIMIT 1")
                                  : QStringLiteral("SELECT BRID00 FROM SF_BRXXB0 WHERE GHH000 = ? ORDER BY GHID00 DESC LIMIT 1"),
            { typed });
    // A failed lookup also clears the previous patient, so the screen never keeps showing someone
    // else.
    if (!found || found->integer(QStringLiteral("BRID00")) <= 0) {
        clearPatient();
        ui.warn(t::noPatient(), t::hint());
        return false;
    }
    // Passes the type as "1" or "0" and patientId 0, so SP_SS_GETBRXX looks the patient up by
    // number.
    return loadPatient(ui, inpatient ? QStringLiteral("1") : QStringLiteral("0"), typed, 0);
}

bool RequestEntry::chooseByCard(Interaction &ui, CardReader &reader)
{
    const CardReader::Card card = reader.read();
    // A read that reports success but gives no positive patient id is refused as well.
    if (!card.ok || card.patientId <= 0) {
        ui.warn(card.message.isEmpty() ? t::invalidCard() : card.message, t::hint());
        return false;
    }
    // Only the card's patient id is passed; type and number stay empty.
    return loadPatient(ui, QString(), QString(), card.patientId);
}

bool RequestEntry::loadPatient(Interaction &ui, const QString &patientType, const QString &number, qint64 patientId)
{
    const procs::PatientHeader h = procs::SP_SS_GETBRXX(m_db, { patientId, patientType, number });
    // A header without a positive visit id counts as no patient, even when found is set.
    if (!h.found || h.PZYGHID <= 0) {
        clearPatient();
        ui.warn(t::noPatient(), t::hint());
        return false;
    }
    // Clears again before filling, so sub-items and specimens of an earlier item are dropped.
    clearPatient();
    RequestPatient &p = m_patient;
    p.valid = true;
    p.patientType = h.PMZZYBZ;
    p.number = h.PZYHGHH;
    p.patientId = h.PBRID00;
    p.visitId = h.PZYGHID;
    // Only an outpatient whose record number starts with "TJ" counts as a health-check patient;
    // save sends this as ptzbz00.
    p.healthCheck = h.PBLH000.startsWith(QStringLiteral("TJ")) && h.PMZZYBZ == u"0";
    p.name = h.PXM0000;
    // "M" or "1" becomes the male caption, "F" or "2" the female caption, and any other code is
    // shown as it stands.
    p.sex = h.PXB0000 == u"M" || h.PXB0000 == u"1" ? cap::male() : h.PXB0000 == u"F" || h.PXB0000 == u"2" ? cap::female() : h.PXB0000;
    p.age = h.PBRNL00;
    p.recordNo = h.PBLH000;
    p.bed = h.PCH0000;
    p.insuranceKind = h.PYBLB00;
    p.insuredClass = h.PYBBRLB;
    // Falls back to the kind code when the insurance has no name.
    p.insuranceName = h.PYBMC00.isEmpty() ? h.PYBLB00 : h.PYBMC00;
    p.feeClass = h.PFBBH00;
    p.feeClassName = h.PFBMC00;
    // Takes the inpatient balance for type "1", otherwise the outpatient balance.
    p.balance = p.patientType == u"1" ? h.PZYYE00 : h.PMZYE00;
    // Reloads with the stored m_filter, so the date range and state choice carry over from patient
    // to patient.
    reload();
    return true;
}

bool RequestEntry::registerHealthCheckPerson(Interaction &ui, const QString &name, const QString &sex, const QString &birthDate)
{
    if (name.trimmed().isEmpty()) {
        ui.warn(t::nameRequired(), t::hint());
        return false;
    }
    // Only exactly "M" or "F" is accepted here, unlike loadPatient, which also maps "1" and "2".
    if (sex != u"M" && sex != u"F") {
        ui.warn(t::sexRequired(), t::hint());
        return false;
    }
    const QDate birth = QDate::fromString(birthDate, QStringLiteral("yyyyMMdd"));
    // The date must parse as yyyyMMdd. It is then compared as text with the server date, which
    // orders correctly only when both are eight-digit yyyyMMdd strings.
    if (!birth.isValid() || birthDate > m_db.serverDate()) {
        ui.warn(t::birthRequired(), t::hint());
        return false;
    }
    procs::RegisteredPerson person;
    try {
        // The registration commits in its own transaction before the load; a DbError skips commit
        // and shows the engine's text.
        Transaction tx(m_db);
        person = procs::registerHealthCheckPerson(
            m_db, { name.trimmed(), sex, birthDate, 0, m_session.staffId, m_session.departmentId });
        tx.commit();
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        return false;
    }
    // The new person is loaded as an outpatient by the registration number the procedure returned.
    return loadPatient(ui, QStringLiteral("0"), person.registrationNo, 0);
}

bool RequestEntry::canAdd(Interaction &ui) const
{
    if (m_patient.valid)
        return true;
    ui.warn(t::noPatientToAdd(), t::hint());
    return false;
}

RequestForm RequestEntry::newForm() const
{
    // order stays 0, which save treats as a new order.
    RequestForm f;
    f.doctor = m_session.staffId;
    f.department = m_session.departmentId;
    return f;
}

RequestForm RequestEntry::formOf(const RequestOrderRow &row) const
{
    // State, quantities and executing department are not carried over; save derives the executing
    // department again.
    RequestForm f;
    f.order = row.order;
    f.item = row.item;
    f.itemName = row.itemName;
    f.specimen = row.specimen;
    f.doctor = row.doctor;
    f.department = row.department;
    f.diagnosisCode = row.diagnosisCode;
    f.diagnosisText = row.diagnosis;
    f.remark = row.remark;
    f.urgent = row.urgent;
    return f;
}

void RequestEntry::chooseItem(qint64 item, qint64 order)
{
    m_subItems.clear();
    m_specimens.clear();
    // The lists are cleared first, so an item of 0 or less leaves both lists empty.
    if (item <= 0)
        return;
    // GDXMBZ is "Y" when the order's YJ_YWMX00 already stores the sub-item. For order 0 the EXISTS
    // matches nothing, and the tick then comes from the order <= 0 test.
    m_db.forEach(QStringLiteral("SELECT m.ZXMID0, m.ZLXMJC, m.JGDW00, m.BBID00, "
                                "CASE WHEN EXISTS (SELECT 1 FROM YJ_YWMX00 d WHERE d.YJDJH0 = ? AND d.ZLXMID = m.ZXMID0) "
                                "THEN 'Y' ELSE 'N' END AS GDXMBZ FROM VW_YS_YWMXXM m WHERE m.SJXMID = ? ORDER BY m.ZXMID0"),
        { order, item }, [&](const Row &r) {
            m_subItems.push_back({ r.integer(QStringLiteral("ZXMID0")), r.text(QStringLiteral("ZLXMJC")), r.text(QStringLiteral("JGDW00")),
                r.text(QStringLiteral("BBID00")), order <= 0 || r.text(QStringLiteral("GDXMBZ")) == u"Y" });
        });
    m_db.forEach(QStringLiteral("SELECT x.BBID00, b.BBMC00 FROM BM_JYXMBB x LEFT JOIN BM_BBZD00 b ON b.BBID00 = x.BBID00 "
                                "WHERE x.ZLXMID = ? ORDER BY x.BBID00"),
        { item }, [&](const Row &r) { m_specimens.push_back({ r.text(QStringLiteral("BBID00")), r.text(QStringLiteral("BBMC00")) }); });
    // When BM_JYXMBB names no specimen for the item, every active specimen is offered; a null
    // YXBZ00 counts as active.
    if (m_specimens.empty())
        m_db.forEach(QStringLiteral("SELECT BBID00, BBMC00 FROM BM_BBZD00 WHERE COALESCE(YXBZ00, 'Y') = 'Y' ORDER BY BBID00"), {},
            [&](const Row &r) { m_specimens.push_back({ r.text(QStringLiteral("BBID00")), r.text(QStringLiteral("BBMC00")) }); });
}

QString RequestEntry::defaultSpecimen(qint64 item) const
{
    // The item's own specimen is returned only when it is in m_specimens, so chooseItem must have
    // run for the same item. If the own code is missing from the list, the first listed code is
    // returned. An empty list gives an empty string.
    const QString own = m_db.scalarText(QStringLiteral("SELECT BBID00 FROM BM_ZLZD00 WHERE ZLXMID = ?"), { item }, QString()).trimmed();
    for (const SpecimenChoice &s : m_specimens)
        if (s.code == own)
            return own;
    return m_specimens.empty() ? QString() : m_specimens.front().code;
}

void RequestEntry::tickAll(bool ticked)
{
    // Views learn of the change only through SubItemModel::reset.
    for (SubItem &s : m_subItems)
        s.ticked = ticked;
}

QString RequestEntry::validate(const RequestForm &form) const
{
    // The checks run in this order, and only the first failing message is returned.
    if (!m_patient.valid)
        return t::noPatientToAdd();
    if (form.specimen.trimmed().isEmpty())
        return t::specimenRequired();
    if (form.doctor <= 0)
        return t::doctorRequired();
    if (form.department <= 0)
        return t::departmentRequired();
    if (form.item <= 0)
        return t::itemRequired();
    return {};
}

std::optional<qint64> RequestEntry::save(Interaction &ui, const RequestForm &form)
{
    const QString problem = validate(form);
    if (!problem.isEmpty()) {
        ui.warn(problem, t::hint());
        return std::nullopt;
    }
    procs::RequestOrder r;
    r.pyjdjh0 = form.order;
    // "1" changes an existing order, "2" adds one; remove uses "3".
    r.POPFLAG = form.order > 0 ? QStringLiteral("1") : QStringLiteral("2");
    r.pzlxmid = form.item;
    r.pghid00 = m_patient.visitId;
    r.Pzdid00 = form.diagnosisCode.trimmed();
    r.Pzdmc00 = form.diagnosisText.trimmed();
    // The sub-items come from m_subItems, not the form, so chooseItem must have been called for
    // form.item before saving.
    r.PZXMID0 = itemList(m_subItems);
    r.pmzzybz = m_patient.patientType;
    r.ptzbz00 = m_patient.healthCheck ? QStringLiteral("Y") : QStringLiteral("N");
    r.pjzbz00 = form.urgent ? QStringLiteral("Y") : QStringLiteral("N");
    r.pkdys00 = form.doctor;
    r.pkdksbh = form.department;
    // Every save requests a quantity of 1.
    r.psl0000 = 1;
    r.PBZ0000 = form.remark.trimmed();
    r.Pczy000 = m_session.staffId;
    r.Pbbid00 = form.specimen.trimmed();
    try {
        Transaction tx(m_db);
        // The executing department is worked out inside the transaction; a DbError from it skips
        // the procedure and the commit alike.
        r.pyjksbh = executingDepartment(m_db, form.item, form.department, m_session.departmentId);
        const qint64 order = procs::SP_YS_JYSQWH(m_db, r);
        tx.commit();
        // The list is reloaded only after the commit, so the new or changed order shows up. The
        // returned number is the procedure's order number.
        reload();
        return order;
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        return std::nullopt;
    }
}

bool RequestEntry::askContinueAdding(Interaction &ui) const
{
    // The parameter defaults to "N". Any other value, trimmed and upper-cased so that "y" counts
    // as "Y", skips the question and returns false.
    if (m_params.getCS(QStringLiteral("JY_JYXMLRSFBTSZJKK"), QStringLiteral("N")).trimmed().toUpper() != u"N")
        return false;
    return ui.ask(t::continueAdding(), t::askCaption());
}

void RequestEntry::reload(const OrderFilter &filter)
{
    // The filter is stored even without a patient, so the next loadPatient uses it.
    m_filter = filter;
    m_rows.clear();
    if (!m_patient.valid)
        return;
    QString sql = QStringLiteral(
        "SELECT b.YJDJH0, b.ZLXMID, b.ZLXMJC, b.XMZTMC, b.XMZT00, b.SL0000, b.ZXSL00, b.DW0000, b.BBID00, b.BBMC00, b.JZBZ00, b.KDYS00, "
        "b.KDYSXM, b.KDKSBH, b.KDKSMC, b.YJKSBH, b.YJKSMC, b.KDRQ00, b.KDSJ00, b.ZDID00, b.ZDMC00, b.ZXRXM0, b.ZXRQ00, b.CXDJH0, "
        "b.BZ0000 FROM VW_JY_JYSQXM b WHERE b.ZYHGHH = ? AND b.MZZYBZ = ? AND (b.KDKSBH = ? OR b.YJKSBH = ?) "
        "AND b.KDRQ00 BETWEEN ? AND ?");
    if (filter.writeOffs) {
        // The write-off orders themselves, whatever their state.
        sql += QStringLiteral(" AND (EXISTS (SELECT 'y' FROM YJ_YW0000 a WHERE b.CXDJH0 = a.YJDJH0) OR (b.CXDJH0 <> 0 AND b.CXDJH0 IS NOT NULL))");
    } else {
        // Pending means states 0 to 2, executed means 3 or 4.
        sql += filter.executed ? QStringLiteral(" AND b.XMZT00 IN ('3', '4')") : QStringLiteral(" AND b.XMZT00 IN ('0', '1', '2')");
        // Leaves out orders that another order writes off, and write-off rows whose quantity is
        // not positive.
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 'y' FROM YJ_YW0000 a WHERE a.CXDJH0 = b.YJDJH0) "
                              "AND (b.CXDJH0 = 0 OR b.CXDJH0 IS NULL OR b.SL0000 > 0)");
    }
    sql += QStringLiteral(" ORDER BY b.KDRQ00, b.KDSJ00, b.YJDJH0");
    // Swaps a reversed range as text, so "to" before "from" still gives rows.
    const QString from = std::min(filter.from, filter.to);
    const QString to = std::max(filter.from, filter.to);
    // The department is bound twice, matching the requested-or-executes condition; the parameter
    // order must follow the placeholders.
    m_db.forEach(sql, { m_patient.number, m_patient.patientType, m_session.departmentId, m_session.departmentId, from, to },
        [&](const Row &r) {
            RequestOrderRow o;
            o.order = r.integer(QStringLiteral("YJDJH0"));
            o.item = r.integer(QStringLiteral("ZLXMID"));
            o.itemName = r.text(QStringLiteral("ZLXMJC"));
            o.stateName = r.text(QStringLiteral("XMZTMC"));
            o.state = r.text(QStringLiteral("XMZT00")).trimmed();
            o.quantity = r.number(QStringLiteral("SL0000"));
            o.executedQuantity = r.number(QStringLiteral("ZXSL00"));
            o.unit = r.text(QStringLiteral("DW0000"));
            o.specimen = r.text(QStringLiteral("BBID00")).trimmed();
            o.specimenName = r.text(QStringLiteral("BBMC00"));
            o.urgent = r.text(QStringLiteral("JZBZ00")) == u"Y";
            o.doctor = r.integer(QStringLiteral("KDYS00"));
            o.doctorName = r.text(QStringLiteral("KDYSXM"));
            o.department = r.integer(QStringLiteral("KDKSBH"));
            o.departmentName = r.text(QStringLiteral("KDKSMC"));
            o.execDepartment = r.integer(QStringLiteral("YJKSBH"));
            o.execDepartmentName = r.text(QStringLiteral("YJKSMC"));
            o.date = r.text(QStringLiteral("KDRQ00"));
            o.time = r.text(QStringLiteral("KDSJ00"));
            o.diagnosisCode = r.text(QStringLiteral("ZDID00"));
            o.diagnosis = r.text(QStringLiteral("ZDMC00"));
            o.executor = r.text(QStringLiteral("ZXRXM0"));
            o.execDate = r.text(QStringLiteral("ZXRQ00"));
            o.writesOff = r.integer(QStringLiteral("CXDJH0"));
            o.remark = r.text(QStringLiteral("BZ0000"));
            m_rows.push_back(o);
        });
}

bool RequestEntry::remove(Interaction &ui, int row)
{
    if (row < 0 || row >= int(m_rows.size())) {
        ui.warn(t::nothingChosen(), t::hint());
        return false;
    }
    // Takes a copy, because reload below replaces m_rows.
    const RequestOrderRow o = m_rows[row];
    if (o.doctor != m_session.staffId) {
        ui.warn(t::notOwnRequest(), t::hint());
        return false;
    }
    // Compared as text: state "0" or "1" may be deleted, while "2" and above, or an empty state,
    // are refused.
    if (o.state.isEmpty() || o.state >= QLatin1String("2")) {
        ui.warn(t::chargedNoDelete(o.itemName), t::hint());
        return false;
    }
    if (!ui.ask(t::deleteQuestion(o.itemName), t::askCaption()))
        return false;
    try {
        Transaction tx(m_db);
        procs::RequestOrder r;
        r.pyjdjh0 = o.order;
        // A delete sets only the order number, the flag and the operator.
        r.POPFLAG = QStringLiteral("3");
        r.Pczy000 = m_session.staffId;
        procs::SP_YS_JYSQWH(m_db, r);
        tx.commit();
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        // Reloads on failure too, so the list matches the database again.
        reload();
        return false;
    }
    reload();
    return true;
}

int RequestEntry::execute(Interaction &ui, const std::vector<int> &rows)
{
    std::vector<RequestOrderRow> chosen;
    // Out-of-range indexes are dropped silently; a warning is shown only when none remain.
    for (int r : rows)
        if (r >= 0 && r < int(m_rows.size()))
            chosen.push_back(m_rows[r]);
    if (chosen.empty()) {
        ui.warn(t::nothingChosen(), t::hint());
        return 0;
    }
    const bool asked = chosen.size() == 1 ? ui.ask(t::executeQuestion(chosen.front().itemName), t::askCaption())
                                          : ui.ask(t::executeMany(), t::askCaption());
    if (!asked)
        return 0;
    int done = 0;
    for (const RequestOrderRow &o : chosen) {
        // A row of another executing department is warned about and skipped, and the loop goes on.
        if (o.execDepartment != m_session.departmentId) {
            ui.warn(t::notOwnDepartment(), t::hint());
            continue;
        }
        try {
            // Each order commits in its own transaction, so orders executed earlier stay executed
            // when a later one fails. The break then leaves the remaining rows untouched.
            Transaction tx(m_db);
            procs::OrderExecution e;
            e.PYJDJH0 = o.order;
            e.PXKH000 = m_session.workNumber;
            e.PZXKS00 = m_session.departmentId;
            // Executes the full ordered quantity.
            e.PZXSL00 = o.quantity;
            e.PZLXMID = 0;
            e.staffId = m_session.staffId;
            procs::SP_YJ_YWZX00(m_db, e);
            tx.commit();
            ++done;
        } catch (const DbError &e) {
            ui.error(e.engineText(), t::hint());
            break;
        }
    }
    reload();
    // Example: own row A, other-department row B, own row C failing gives A committed, a warning
    // for B, an error for C, and a result of 1.
    return done;
}

bool RequestEntry::cancelExecution(Interaction &ui, int row)
{
    if (row < 0 || row >= int(m_rows.size())) {
        ui.warn(t::nothingChosen(), t::hint());
        return false;
    }
    const RequestOrderRow o = m_rows[row];
    // No department check here, unlike execute; only rows with a positive executed quantity
    // qualify.
    if (o.executedQuantity <= 0) {
        ui.warn(t::notExecuted(), t::hint());
        return false;
    }
    if (!ui.ask(t::cancelQuestion(o.itemName), t::askCaption()))
        return false;
    try {
        Transaction tx(m_db);
        procs::SP_YJ_CXCX00(m_db, o.order, m_session.staffId, m_session.departmentId);
        tx.commit();
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        reload();
        return false;
    }
    ui.inform(t::cancelDone(), t::hint());
    reload();
    return true;
}

bool RequestEntry::writeOffBlocked(qint64 order) const
{
    // An order is blocked once any of its laboratory rows has JGZT00 in the listed states.
    return m_db
        .firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE YJDJH0 = ? AND JGZT00 IN ('4', '5', '6', '8', '9') LIMIT 1"), { order })
        .has_value();
}

bool RequestEntry::writeOff(Interaction &ui, int row)
{
    if (row < 0 || row >= int(m_rows.size())) {
        ui.warn(t::nothingChosen(), t::hint());
        return false;
    }
    const RequestOrderRow o = m_rows[row];
    // The block is checked first, so a processed order is refused before the execution check.
    if (writeOffBlocked(o.order)) {
        ui.warn(t::alreadyProcessed(), t::hint());
        return false;
    }
    if (o.executedQuantity <= 0) {
        ui.warn(t::notExecutedWriteOff(), t::hint());
        return false;
    }
    if (!ui.ask(t::writeOffQuestion(o.itemName), t::askCaption()))
        return false;
    try {
        Transaction tx(m_db);
        // The laboratory may have started on the rows while the question was open.
        if (writeOffBlocked(o.order))
            throw DbError::application(t::alreadyProcessed());
        procs::SP_YJ_YWCX(m_db, o.order, m_session.staffId, m_session.departmentId);
        // Runs before the commit, so a DbError from either step skips the commit.
        m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET SFBZ00 = '6' WHERE YJDJH0 = ?"), { o.order });
        tx.commit();
    } catch (const DbError &e) {
        ui.error(e.engineText(), t::hint());
        reload();
        return false;
    }
    ui.inform(t::writeOffDone(), t::hint());
    reload();
    return true;
}

// The order list's grid.

RequestOrderModel::RequestOrderModel(RequestEntry &entry, QObject *parent)
    : QAbstractTableModel(parent)
    , m_entry(entry)
{
}

void RequestOrderModel::reset()
{
    // A full reset, because the model reads the entry's vectors directly. Call it after every
    // reload so views never use stale row indexes.
    beginResetModel();
    endResetModel();
}

int RequestOrderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entry.rows().size());
}

int RequestOrderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RequestOrderModel::data(const QModelIndex &index, int role) const
{
    // The bounds check protects against a view asking for rows between a reload and reset().
    if (!index.isValid() || index.row() >= int(m_entry.rows().size()))
        return {};
    const RequestOrderRow &o = m_entry.rows()[index.row()];
    // Only the two quantity columns are right-aligned.
    if (role == Qt::TextAlignmentRole && (index.column() == Quantity || index.column() == ExecutedQuantity))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Item: return o.itemName;
    case State: return o.stateName;
    case Quantity: return QString::number(o.quantity);
    case ExecutedQuantity: return QString::number(o.executedQuantity);
    case Unit: return o.unit;
    case Specimen: return o.specimenName;
    case Urgent: return o.urgent ? QStringLiteral("急") : QString();
    case Doctor: return o.doctorName;
    case Department: return o.departmentName;
    case ExecDepartment: return o.execDepartmentName;
    case Date: return o.date;
    case Time: return o.time;
    case Diagnosis: return o.diagnosis;
    case Executor: return o.executor;
    case ExecDate: return o.execDate;
    case Order: return QString::number(o.order);
    // A write-off reference is shown only when positive.
    case WritesOff: return o.writesOff > 0 ? QString::number(o.writesOff) : QString();
    case Remark: return o.remark;
    default: return {};
    }
}

QVariant RequestOrderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Item: return cap::colItem();
    case State: return cap::colState();
    case Quantity: return cap::colQuantity();
    case ExecutedQuantity: return cap::colExecutedQuantity();
    case Unit: return cap::colUnit();
    case Specimen: return cap::colSpecimen();
    case Urgent: return cap::colUrgent();
    case Doctor: return cap::colDoctor();
    case Department: return cap::colDepartment();
    case ExecDepartment: return cap::colExecDepartment();
    case Date: return cap::colDate();
    case Time: return cap::colTime();
    case Diagnosis: return cap::colDiagnosis();
    case Executor: return cap::colExecutor();
    case ExecDate: return cap::colExecDate();
    case Order: return cap::colOrder();
    case WritesOff: return cap::colWrittenOff();
    case Remark: return cap::colRemark();
    default: return {};
    }
}

// The sub-item grid.

SubItemModel::SubItemModel(RequestEntry &entry, QObject *parent)
    : QAbstractTableModel(parent)
    , m_entry(entry)
{
}

void SubItemModel::reset()
{
    beginResetModel();
    endResetModel();
}

int SubItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entry.subItems().size());
}

int SubItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SubItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entry.subItems().size()))
        return {};
    const SubItem &s = m_entry.subItems()[index.row()];
    // The check state is given only for the Tick column; other columns return display text alone.
    if (index.column() == Tick && role == Qt::CheckStateRole)
        return s.ticked ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Name: return s.name;
    case Unit: return s.unit;
    default: return {};
    }
}

QVariant SubItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Tick: return cap::colTick();
    case Name: return cap::colSubItem();
    case Unit: return cap::colResultUnit();
    default: return {};
    }
}

Qt::ItemFlags SubItemModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the Tick column is checkable.
    if (index.isValid() && index.column() == Tick)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool SubItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Tick || role != Qt::CheckStateRole || index.row() >= int(m_entry.subItems().size()))
        return false;
    // Writes straight into the entry's sub-item, so the next save sends it. Any state other than
    // Qt::Checked, partial included, counts as unticked.
    m_entry.subItems()[index.row()].ticked = value.toInt() == Qt::Checked;
    // Only the check state of this one cell is reported changed.
    emit dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

} // namespace lis::specimen
