/*
 * Writes edits of a sample's header into JY_YW0000, where a sample is addressed by PYRQ00 with
 * YBH000 and may own several request rows. Text columns and Y/N flags are written only to named
 * columns, and a diagnosis spreads to the visit's other requests and orders. Patient data is saved
 * only with the JBXXXG right, and only while the sample is unreviewed. createSample makes a typed
 * sample, with its request and its patient and visit links, under the instrument lock. Both
 * patient paths get the birth date from birthDate and run fillSampleReferences inside their
 * transaction. Refusals are shown through m_ui.warn and answered with false or an empty optional.
 */
#include "results/HeaderEdits.h"

#include "core/FunctionRights.h"
#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/Age.h"
#include "data/procs/HealthCheckPatients.h"
#include "data/procs/ReferenceFill.h"
#include "data/procs/SampleNumbering.h"
#include "results/ResultsTexts.h"
#include "results/SampleItems.h"
#include "results/Workbench.h"

namespace lis::results {

namespace {

// The function-right area passed to hasFunctionRight for patient edits and sample creation.
const QString kResults = QStringLiteral("JGCL");
// A birth date nobody knows.
const QString kUnknownBirth = QStringLiteral("18000101");

QVariant orNull(const QString &text)
{
    // Blank text becomes NULL; other text is stored trimmed.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

} // namespace

PatientData patientDataOf(const SampleHeader &h)
{
    PatientData d;
    if (!h.found)
        return d;
    // Any MZZYBZ other than "1" reads as "0".
    d.patientType = h.text("MZZYBZ") == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    d.healthCheck = h.text("SFTJ00") == u"Y";
    d.patientNumber = h.text("ZYHGHH");
    d.name = h.text("BRXM00");
    const QString sex = h.text("XB0000");
    // Letter and digit codes are both accepted: "M" or "1" gives "M", "F" or "2" gives "F", and
    // anything else gives empty.
    d.sex = sex == u"M" || sex == u"1" ? QStringLiteral("M") : sex == u"F" || sex == u"2" ? QStringLiteral("F") : QString();
    // The number is joined with its unit name; without a number the age is empty even when a unit
    // is set.
    d.age = h.text("NL0000").isEmpty() ? QString() : h.text("NL0000") + h.text("NLDWMC");
    d.birthDate = h.text("CSRQ00");
    d.department = h.row.integer(QStringLiteral("SQKS00"));
    d.bed = h.text("CH0000");
    d.specimen = h.text("BBID00");
    return d;
}

std::vector<InstrumentCode> departments(Database &db)
{
    std::vector<InstrumentCode> out;
    db.forEach(
        QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE COALESCE(FLAG00, '1') = '1' ORDER BY BMBH00"), {}, [&](const Row &r) {
            out.push_back({ r.value(0).toString(), r.value(1).toString().trimmed() });
        });
    return out;
}

bool isHeaderFlag(const QString &column)
{
    return column == u"YXBZ00" || column == u"SFJM00" || column == u"SFYB00" || column == u"SFKY00";
}

HeaderEdits::HeaderEdits(Database &db, const Session &session, Interaction &ui)
    : m_db(db)
    , m_session(session)
    , m_ui(ui)
{
}

bool HeaderEdits::writeText(const QString &pyrq00, const QString &ybh000, const QString &column, const QString &text)
{
    // Only DYBZ00 and BBBZ00 may be written; the result is true when at least one row of the
    // sample changed.
    if (ybh000.isEmpty() || (column != u"DYBZ00" && column != u"BBBZ00"))
        return false;
    // The column is one of the two named above, never text from outside.
    return m_db.exec(
               QStringLiteral("UPDATE JY_YW0000 SET %1 = ? WHERE YBH000 = ? AND PYRQ00 = ?").arg(column), { orNull(text), ybh000, pyrq00 })
        > 0;
}

bool HeaderEdits::writeFlag(const QString &pyrq00, const QString &ybh000, const QString &column, bool on)
{
    if (ybh000.isEmpty() || !isHeaderFlag(column))
        return false;
    // The column has passed isHeaderFlag; the flag is stored as "Y" or "N".
    return m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET %1 = ? WHERE YBH000 = ? AND PYRQ00 = ?").arg(column),
               { on ? QStringLiteral("Y") : QStringLiteral("N"), ybh000, pyrq00 })
        > 0;
}

bool HeaderEdits::writeDiagnosis(const QString &pyrq00, const QString &ybh000, const QString &diagnosis)
{
    // The sample's newest request (highest JYYWID) supplies the visit and its patient type.
    const auto visit
        = m_db.firstRow(QStringLiteral("SELECT ZYGHID, MZZYBZ FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY JYYWID DESC LIMIT 1"),
            { pyrq00, ybh000 });
    if (!visit)
        return false;
    const QVariant code = orNull(diagnosis);
    Transaction tx(m_db);
    // Every request of the sample gets the diagnosis; a blank one clears it to NULL.
    m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET ZDID00 = ? WHERE PYRQ00 = ? AND YBH000 = ?"), { code, pyrq00, ybh000 });
    const qint64 visitId = visit->integer(QStringLiteral("ZYGHID"));
    // A ZYGHID of zero or below means no linked visit, so only the sample's own rows change.
    if (visitId > 0) {
        // The visit's other requests and its orders carry the same diagnosis.
        const QString type = visit->text(QStringLiteral("MZZYBZ"));
        m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET ZDID00 = ? WHERE ZYGHID = ? AND MZZYBZ = ?"), { code, visitId, type });
        m_db.exec(QStringLiteral("UPDATE YJ_YW0000 SET ZDID00 = ? WHERE ZYGHID = ? AND MZZYBZ = ?"), { code, visitId, type });
    }
    tx.commit();
    return true;
}

bool HeaderEdits::mayEditPatient(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000)
{
    namespace th = texts::header;
    if (!hasFunctionRight(m_db, m_session.staffId, kResults, instrument, QStringLiteral("JBXXXG"))) {
        m_ui.warn(th::noPatientRight());
        return false;
    }
    // Either the list state or any request of the sample in JGZT00 6, 8 or 9 counts as reviewed.
    const bool reviewed = state == ListState::Reviewed || state == ListState::Printed
        || m_db.firstRow(
            QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 IN ('6', '8', '9')"), { pyrq00, ybh000 });
    if (reviewed) {
        m_ui.warn(th::patientLocked());
        return false;
    }
    return true;
}

QString HeaderEdits::birthDate(const PatientData &data, const QString &pyrq00) const
{
    // The age is counted on the test date, or on the server date when PYRQ00 is not a valid
    // yyyyMMdd date.
    QDate onDay = QDate::fromString(pyrq00, QStringLiteral("yyyyMMdd"));
    if (!onDay.isValid())
        onDay = QDate::fromString(m_db.serverDate(), QStringLiteral("yyyyMMdd"));
    if (!data.age.trimmed().isEmpty()) {
        // The age typed is the age on the test date, as the header shows it.
        const QString birth = procs::birthDateFromAgeText(data.age.trimmed(), onDay);
        if (!birth.isEmpty())
            return birth;
    }
    // Reached when no age is typed or the age gives no birth date; a typed date that is not a
    // valid yyyyMMdd date gives kUnknownBirth.
    const QString typed = data.birthDate.trimmed();
    return QDate::fromString(typed, QStringLiteral("yyyyMMdd")).isValid() ? typed : kUnknownBirth;
}

bool HeaderEdits::savePatient(
    const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000, const PatientData &data)
{
    namespace th = texts::header;
    if (!mayEditPatient(instrument, state, pyrq00, ybh000))
        return false;
    // These checks come after the right and review checks; each one warns and stops at the first
    // failure.
    if (data.name.trimmed().isEmpty()) {
        m_ui.warn(th::nameEmpty());
        return false;
    }
    // An empty age is allowed; a typed one must parse.
    if (!data.age.trimmed().isEmpty() && !procs::parseAgeText(data.age.trimmed())) {
        m_ui.warn(th::badAge());
        return false;
    }
    Transaction tx(m_db);
    // Only while no request of the sample is reviewed: a review on another workstation meanwhile wins.
    const int written = m_db.exec(
        QStringLiteral(
            "UPDATE JY_YW0000 SET BRXM00 = ?, XB0000 = ?, CSRQ00 = ?, MZZYBZ = ?, SFTJ00 = ?, ZYHGHH = ?, SQKS00 = ?, CH0000 = ?, "
            "BBID00 = ? WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 NOT IN ('6', '8', '9')"),
        { data.name.trimmed(), orNull(data.sex), birthDate(data, pyrq00), data.patientType,
            data.healthCheck ? QStringLiteral("Y") : QStringLiteral("N"), orNull(data.patientNumber),
            data.department > 0 ? QVariant(data.department) : QVariant(), orNull(data.bed), orNull(data.specimen), pyrq00, ybh000 });
    // No row written means the sample was reviewed meanwhile or has no request, so the transaction
    // is undone and the lock warning is shown.
    if (written == 0) {
        tx.rollback();
        m_ui.warn(th::patientLocked());
        return false;
    }
    // Sex, age and specimen choose the reference values: the results are judged again.
    procs::fillSampleReferences(m_db, pyrq00, ybh000);
    tx.commit();
    return true;
}

std::optional<QString> HeaderEdits::createSample(
    const QString &instrument, const QString &pyrq00, const QString &digits, const PatientData &data)
{
    namespace th = texts::header;
    if (instrument.isEmpty()) {
        m_ui.warn(texts::workbench::chooseInstrument());
        return std::nullopt;
    }
    if (!hasFunctionRight(m_db, m_session.staffId, kResults, instrument, QStringLiteral("BBPY"))) {
        m_ui.warn(texts::numbering::noRight());
        return std::nullopt;
    }
    if (data.name.trimmed().isEmpty()) {
        m_ui.warn(th::nameEmpty());
        return std::nullopt;
    }
    if (data.department <= 0) {
        m_ui.warn(th::departmentEmpty());
        return std::nullopt;
    }
    // Up to four digits; sampleNumberFromDigits builds the sample number from them and the
    // instrument.
    const QString typed = digits.trimmed();
    if (typed.isEmpty()) {
        m_ui.warn(th::sampleEmpty());
        return std::nullopt;
    }
    if (typed.size() > 4) {
        m_ui.warn(th::sampleTooLong());
        return std::nullopt;
    }
    const std::optional<QString> sample = sampleNumberFromDigits(instrument, typed);
    if (!sample) {
        m_ui.warn(texts::workbench::badSampleNumber());
        return std::nullopt;
    }
    if (!data.age.trimmed().isEmpty() && !procs::parseAgeText(data.age.trimmed())) {
        m_ui.warn(th::badAge());
        return std::nullopt;
    }
    const QString number = data.patientNumber.trimmed();
    const bool inpatient = data.patientType == u"1";

    Transaction tx(m_db);
    // Numbering on the instrument takes turns: the number is checked after the lock.
    if (!procs::lockInstrument(m_db, instrument)) {
        tx.rollback();
        m_ui.warn(texts::workbench::chooseInstrument());
        return std::nullopt;
    }
    // Any request row for that date and number stops the creation.
    if (m_db.firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ?"), { pyrq00, *sample })) {
        tx.rollback();
        m_ui.warn(th::sampleExists());
        return std::nullopt;
    }
    qint64 patient = 0, visit = 0;
    // An inpatient needs an admission with that number, and the newest ZYID00 is taken. For an
    // outpatient the number is optional; when no registration is found, patient and visit stay 0.
    if (inpatient) {
        const auto admission = m_db.firstRow(
            QStringLiteral("SELECT ZYID00, BRID00 FROM ZY_BRXXB0 WHERE ZYH000 = ? ORDER BY ZYID00 DESC LIMIT 1"), { number });
        if (number.isEmpty() || !admission) {
            tx.rollback();
            m_ui.warn(th::noInpatient());
            return std::nullopt;
        }
        visit = admission->integer(QStringLiteral("ZYID00"));
        patient = admission->integer(QStringLiteral("BRID00"));
    } else if (!number.isEmpty()) {
        if (const auto reg = m_db.firstRow(
                QStringLiteral("SELECT GHID00, BRID00 FROM SF_BRXXB0 WHERE GHH000 = ? ORDER BY GHID00 DESC LIMIT 1"), { number })) {
            visit = reg->integer(QStringLiteral("GHID00"));
            patient = reg->integer(QStringLiteral("BRID00"));
        }
    }
    const QString birth = birthDate(data, pyrq00);
    // When no patient is found, a new BM_BRXXB0 row is made from the typed data, with a
    // health-check record number for a health-check sample.
    if (patient <= 0) {
        patient = m_db.nextval(QStringLiteral("SQ_BM_BRXXB0_BRID00"));
        QVariant record;
        if (data.healthCheck)
            record = procs::nextHealthCheckRecordNumber(m_db);
        m_db.exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ, BRBLH0, CZY000, CZRQ00, CZSJ00) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { patient, data.name.trimmed(), orNull(data.sex), birth, record, m_session.staffId, m_db.serverDate(), m_db.serverTime() });
    }
    const qint64 request = m_db.nextval(QStringLiteral("SEQ_JY_YW0000_LSID00"));
    // The new order number fills both YJDJH0 and YJFZH0.
    const qint64 order = m_db.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"));
    // The request is written as kTypedSampleTest, with the staff member as LRY000, BGR000 and
    // CZY000; a visit of 0 is stored as NULL.
    m_db.exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, YJDJH0, YJFZH0, ZLXMID, BRID00, BRXM00, XB0000, CSRQ00, MZZYBZ, SFTJ00, "
                             "ZYGHID, ZYHGHH, CH0000, SQRQ00, SQSJ00, SQKS00, BBID00, LRY000, JYDLY0, SFBZ00, YQDH00, YBH000, PYRQ00, "
                             "PYSJ00, JGZT00, BGR000, CZY000) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2', '2', ?, ?, ?, ?, '5', ?, ?)"),
        { request, order, order, kTypedSampleTest, patient, data.name.trimmed(), orNull(data.sex), birth, data.patientType,
            data.healthCheck ? QStringLiteral("Y") : QStringLiteral("N"), visit > 0 ? QVariant(visit) : QVariant(), orNull(number),
            orNull(data.bed), m_db.serverDate(), m_db.serverTime(), data.department, orNull(data.specimen), m_session.staffId, instrument,
            *sample, pyrq00, m_db.serverTime(), m_session.staffId, m_session.staffId });
    // The instrument's results of the sample belong to the new request now.
    m_db.exec(
        QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYYWID = ?, ZLXMID = ?, SFDY00 = 'Y' WHERE PYRQ00 = ? AND YBH000 = ? AND JYYWID = 0"),
        { request, kTypedSampleTest, pyrq00, *sample });
    // Runs after the results are attached, so they are judged against the new request's patient
    // data.
    procs::fillSampleReferences(m_db, pyrq00, *sample);
    tx.commit();
    // Returns the full sample number, not the typed digits.
    return *sample;
}

} // namespace lis::results
