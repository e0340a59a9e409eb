/*
 * Finds a patient's named or current visit and fills a PatientHeader from it and from the patient
 * master BM_BRXXB0. A visit number is looked up in the outpatient and then the inpatient table, or
 * only in the given type. Without a number, the patient id picks the open inpatient stay, or else
 * the latest visit. Both visit queries share one column shape, so the filling code reads any visit
 * the same way and takes from the master row whatever the visit leaves empty. The header's found
 * flag is set only when a visit or a master row was found.
 */
#include "data/procs/PatientHeader.h"

#include "data/Database.h"
#include "data/procs/Age.h"

namespace lis::procs {

namespace {

const QString kOutpatient = QStringLiteral("0");
const QString kInpatient = QStringLiteral("1");

// The visit columns of both visit tables under the same names.
const QString kOutpatientVisit
    = QStringLiteral("SELECT GHID00 AS VISIT, GHH000 AS NUMBER, BRID00, XM0000, XB0000, CSRQ00, FBBH00, KSBH00 AS KSBH00, '' AS BED, "
                     "0 AS DEPOSIT, 0 AS FEES FROM SF_BRXXB0 ");
// Only inpatient stays carry a deposit and fees; the outpatient query returns 0 for both.
const QString kInpatientVisit
    = QStringLiteral("SELECT ZYID00 AS VISIT, ZYH000 AS NUMBER, BRID00, XM0000, XB0000, CSRQ00, FBBH00, DQKS00 AS KSBH00, RYCWH0 AS BED, "
                     "COALESCE(YJJ000, 0) AS DEPOSIT, COALESCE(FYZE00, 0) AS FEES FROM ZY_BRXXB0 ");

// When a number occurs more than once, the newest visit wins through ORDER BY id DESC LIMIT 1.
std::optional<Row> visitByNumber(Database &db, const QString &type, const QString &number)
{
    if (type == kInpatient)
        return db.firstRow(kInpatientVisit + QStringLiteral("WHERE ZYH000 = ? ORDER BY ZYID00 DESC LIMIT 1"), { number });
    return db.firstRow(kOutpatientVisit + QStringLiteral("WHERE GHH000 = ? ORDER BY GHID00 DESC LIMIT 1"), { number });
}

std::optional<Row> latestVisit(Database &db, const QString &type, qint64 patient)
{
    if (type == kInpatient)
        return db.firstRow(kInpatientVisit + QStringLiteral("WHERE BRID00 = ? ORDER BY ZYID00 DESC LIMIT 1"), { patient });
    return db.firstRow(kOutpatientVisit + QStringLiteral("WHERE BRID00 = ? ORDER BY GHID00 DESC LIMIT 1"), { patient });
}

// Both sides are trimmed, and a blank `a` gives `b`.
QString firstNonEmpty(const QString &a, const QString &b)
{
    return a.trimmed().isEmpty() ? b.trimmed() : a.trimmed();
}

} // namespace

PatientHeader patientHeader(Database &db, const PatientLookup &lookup)
{
    PatientHeader h;
    const QString type = lookup.PMZZYBZ.trimmed();
    const QString number = lookup.PZYHGHH.trimmed();
    std::optional<Row> visit;
    QString visitType;
    if (!number.isEmpty()) {
        // Without a type, outpatient is tried before inpatient, so a number present in both tables
        // resolves to the outpatient visit.
        const QStringList types = type.isEmpty() ? QStringList { kOutpatient, kInpatient } : QStringList { type };
        for (const QString &t : types) {
            visit = visitByNumber(db, t, number);
            if (visit) {
                visitType = t;
                break;
            }
        }
        // An unknown number returns an empty header even when a patient id is also given.
        if (!visit)
            return h;
    } else if (lookup.PBRID00 > 0) {
        if (type.isEmpty()) {
            // An inpatient stay with no discharge date CYRQ00 counts as current and wins over any
            // outpatient visit.
            visit = db.firstRow(
                kInpatientVisit + QStringLiteral("WHERE BRID00 = ? AND COALESCE(CYRQ00, '') = '' ORDER BY ZYID00 DESC LIMIT 1"),
                { lookup.PBRID00 });
            visitType = kInpatient;
            if (!visit) {
                visit = latestVisit(db, kOutpatient, lookup.PBRID00);
                visitType = kOutpatient;
            }
        } else {
            visit = latestVisit(db, type, lookup.PBRID00);
            visitType = type;
        }
        // A patient id with no visit still yields a header from the master row, with no visit
        // type.
        if (!visit)
            visitType.clear();
    } else {
        return h;
    }

    const qint64 patientId
        = visit && visit->integer(QStringLiteral("BRID00")) > 0 ? visit->integer(QStringLiteral("BRID00")) : lookup.PBRID00;
    const auto patient = db.firstRow(
        QStringLiteral("SELECT BRID00, BRXM00, BRXB00, BRCSRQ, BRBLH0, FBBH00, YBLB00 FROM BM_BRXXB0 WHERE BRID00 = ?"), { patientId });
    // Nothing is filled unless a master row or a visit was found.
    if (!patient && !visit)
        return h;

    h.found = true;
    h.PBRID00 = patientId;
    h.PMZZYBZ = visitType;
    const Row empty;
    const Row &v = visit ? *visit : empty;
    const Row &p = patient ? *patient : empty;
    h.PZYHGHH = v.text(QStringLiteral("NUMBER")).trimmed();
    h.PZYGHID = visit ? v.integer(QStringLiteral("VISIT")) : 0;
    h.PBLH000 = p.text(QStringLiteral("BRBLH0")).trimmed();
    // The visit holds the name, sex and birth date as registered for that visit; the patient table
    // fills what the visit left empty.
    h.PXM0000 = firstNonEmpty(v.text(QStringLiteral("XM0000")), p.text(QStringLiteral("BRXM00")));
    h.PXB0000 = firstNonEmpty(v.text(QStringLiteral("XB0000")), p.text(QStringLiteral("BRXB00")));
    h.PCSRQ00 = firstNonEmpty(v.text(QStringLiteral("CSRQ00")), p.text(QStringLiteral("BRCSRQ")));
    h.PCH0000 = v.text(QStringLiteral("BED")).trimmed();
    h.PYBLB00 = p.text(QStringLiteral("YBLB00")).trimmed();
    // The visit's fee class is preferred unless it is NULL. The class is reported when it is
    // positive or when the master row holds one, so a stored 0 there still shows as "0".
    const qint64 feeClass
        = visit && !v.isNull(QStringLiteral("FBBH00")) ? v.integer(QStringLiteral("FBBH00")) : p.integer(QStringLiteral("FBBH00"));
    if (feeClass > 0 || (patient && !p.isNull(QStringLiteral("FBBH00")))) {
        h.PFBBH00 = QString::number(feeClass);
        h.PFBMC00 = db.scalarText(QStringLiteral("SELECT FBMC00 FROM BM_BRFBB0 WHERE FBBH00 = ?"), { feeClass }, QString()).trimmed();
    }
    // The department comes only from a visit: the registration department for outpatients, the
    // current department for inpatients.
    if (visit && !v.isNull(QStringLiteral("KSBH00"))) {
        const qint64 department = v.integer(QStringLiteral("KSBH00"));
        h.PKSBH00 = QString::number(department);
        h.PKSMC00 = db.scalarText(QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = ?"), { department }, QString()).trimmed();
    }
    // The inpatient balance is deposit less fees: deposit 500 and fees 320.5 give 179.5.
    // Outpatient headers leave it unset.
    if (visitType == kInpatient)
        h.PZYYE00 = v.number(QStringLiteral("DEPOSIT")) - v.number(QStringLiteral("FEES"));
    // The age is computed from the birth date chosen above, and both age fields get the same
    // value.
    h.PBRNL00 = SF_JY_CSRQTONL(db, h.PCSRQ00);
    h.PNL0000 = h.PBRNL00;
    return h;
}

} // namespace lis::procs
