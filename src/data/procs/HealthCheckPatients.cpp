/*
 * Registers a walk-in or health-check person as a patient with an outpatient registration, using
 * sequences for the ids and numbers. All values are written in the caller's transaction, and both
 * rows share one server date and time.
 */
#include "data/procs/HealthCheckPatients.h"

#include "data/Database.h"

namespace lis::procs {

QString nextHealthCheckRecordNumber(Database &db)
{
    // rightJustified only pads: 123 gives "TJ00000123", while a value of more than eight digits is
    // kept whole.
    return QStringLiteral("TJ") + QString::number(db.nextval(QStringLiteral("SEQ_TJ_BRXXB0_BRBLH0"))).rightJustified(8, u'0');
}

RegisteredPerson registerHealthCheckPerson(Database &db, const HealthCheckRegistration &p)
{
    RegisteredPerson out;
    const QString date = db.serverDate();
    const QString time = db.serverTime();
    // A fee class of 0 or less is stored as NULL.
    const QVariant feeClass = p.feeClass > 0 ? QVariant(p.feeClass) : QVariant();
    out.patientId = db.nextval(QStringLiteral("SQ_BM_BRXXB0_BRID00"));
    out.recordNo = nextHealthCheckRecordNumber(db);
    db.exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ, BRBLH0, FBBH00, CZY000, CZRQ00, CZSJ00) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { out.patientId, p.name.trimmed(), p.sex, p.birthDate, out.recordNo, feeClass, p.staff, date, time });
    out.visitId = db.nextval(QStringLiteral("SQ_SF_BRXXB0_GHID00"));
    out.registrationNo = QStringLiteral("T") + QString::number(db.nextval(QStringLiteral("SQ_SF_BRXXB0_GHH000")));
    // MIN picks the lowest class number when several classes carry the name "体检号".
    const QVariant registrationClass = db.firstRow(QStringLiteral("SELECT MIN(LBBH00) AS LBBH00 FROM BM_GHLBB0 WHERE LBMC00 = ?"),
                                             { QStringLiteral("体检号") })
                                           ->value(QStringLiteral("LBBH00"));
    // The literals fix the registration's fixed fields, among them zero fees and the 30 days of
    // validity; a department of 0 or less is stored as NULL.
    db.exec(QStringLiteral("INSERT INTO SF_BRXXB0 (GHID00, GHH000, BRID00, XM0000, XB0000, CSRQ00, FBBH00, LBBH00, GHRQ00, GHSJ00, "
                           "JZRQ00, KSBH00, THBZ00, GHZT00, GHF000, ZLF000, YXTS00, JZBZ00, FZBZ00, CZY000) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', '1', 0, 0, 30, 'N', '1', ?)"),
        { out.visitId, out.registrationNo, out.patientId, p.name.trimmed(), p.sex, p.birthDate, feeClass, registrationClass, date, time,
            date, p.department > 0 ? QVariant(p.department) : QVariant(), p.staff });
    return out;
}

} // namespace lis::procs
