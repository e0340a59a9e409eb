/*
 * Writes a demo hospital's patient traffic into the laboratory tables: patients, outpatient
 * registrations, admissions, and for each tube its orders, laboratory requests and result rows.
 * RoadWriter draws names, ages, times and values from a seeded Rng, takes ids from one IdBlock per
 * table, and continues barcode, registration, admission and sample numbers from what the database
 * already holds. Every table has its own RowWriter, and all of them share one BulkPipeline, so any
 * step that must query the database drains that pipeline first. Result rows get their reference
 * columns from the item switches and reference rows loaded once at construction. Callers create a
 * patient, then a visit for it, then write tubes against that visit; flush sends the tables
 * parents first.
 */
#include "data/demo/DemoRoad.h"

#include "data/procs/Age.h"
#include "data/procs/PinyinWubi.h"

#include <cmath>
#include <set>

namespace lis::demo {

using namespace catalog;

quint64 Rng::next()
{
    // Adds a fixed odd increment to the state and then scrambles the sum with xor-shifts and
    // multiplies, so the whole stream depends only on the seed and on how many calls came before.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Returns a value with mean 0 and spread 1. The clamp on u1 keeps log away from zero, which limits
// the magnitude to about 7.43 (sqrt(-2·ln 1e-12)).
double Rng::gauss()
{
    // Box-Muller; one value per call keeps the stream simple to reason about.
    const double u1 = std::max(uniform(), 1e-12);
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

namespace {

// Writes value as exactly `width` decimal digits at `out`.
void putDigits(QChar *out, int value, int width)
{
    // Fills from the right, one digit per position, so a short value is zero-padded: value 7 with
    // width 2 gives "07". Digits beyond the width are dropped.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
}

} // namespace

// Both are called for every row written, so they format the digits directly instead of going
// through the locale's pattern parser; the text is the same as QDate/QTime::toString would give.
QString dateText(const QDate &d)
{
    // Produces yyyyMMdd, for example 2024-03-05 gives "20240305". An invalid date gives a null
    // QString.
    int year = 0, month = 0, day = 0;
    if (!d.isValid())
        return QString();
    d.getDate(&year, &month, &day);
    // Only four-digit years fit the fixed eight-character buffer, so any other year goes through
    // QDate::toString.
    if (year < 1000 || year > 9999)
        return d.toString(QStringLiteral("yyyyMMdd"));
    QString text(8, Qt::Uninitialized);
    QChar *out = text.data();
    putDigits(out, year, 4);
    putDigits(out + 4, month, 2);
    putDigits(out + 6, day, 2);
    return text;
}

// Produces hh:mm:ss with milliseconds dropped, for example 7:05:09.250 gives "07:05:09". An
// invalid time gives a null QString.
QString timeText(const QTime &t)
{
    if (!t.isValid())
        return QString();
    QString text(8, Qt::Uninitialized);
    QChar *out = text.data();
    putDigits(out, t.hour(), 2);
    out[2] = u':';
    putDigits(out + 3, t.minute(), 2);
    out[5] = u':';
    putDigits(out + 6, t.second(), 2);
    return text;
}

namespace {

// Each column list is positional: the QVariantList passed to that table's add must give its values
// in exactly this order. newPatient, for instance, passes 13 values for these 13 columns.
const QStringList kPatientColumns = { QStringLiteral("BRID00"), QStringLiteral("BRXM00"), QStringLiteral("BRXB00"),
    QStringLiteral("BRCSRQ"), QStringLiteral("BRBLH0"), QStringLiteral("FBBH00"), QStringLiteral("ICKH00"), QStringLiteral("LXDH00"),
    QStringLiteral("CZY000"), QStringLiteral("CZRQ00"), QStringLiteral("CZSJ00"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00") };
const QStringList kRegistrationColumns = { QStringLiteral("GHID00"), QStringLiteral("GHH000"), QStringLiteral("BRID00"),
    QStringLiteral("XM0000"), QStringLiteral("XB0000"), QStringLiteral("CSRQ00"), QStringLiteral("FBBH00"), QStringLiteral("LBBH00"),
    QStringLiteral("GHRQ00"), QStringLiteral("GHSJ00"), QStringLiteral("JZRQ00"), QStringLiteral("KSBH00"), QStringLiteral("YSBH00"),
    QStringLiteral("GHZT00"), QStringLiteral("CZY000") };
const QStringList kAdmissionColumns
    = { QStringLiteral("ZYID00"), QStringLiteral("ZYH000"), QStringLiteral("BRID00"), QStringLiteral("XM0000"), QStringLiteral("XB0000"),
          QStringLiteral("CSRQ00"), QStringLiteral("FBBH00"), QStringLiteral("DQKS00"), QStringLiteral("DQBQ00"), QStringLiteral("RYCWH0"),
          QStringLiteral("BRZT00"), QStringLiteral("RYRQ00"), QStringLiteral("RYSJ00"), QStringLiteral("ZDID00") };
const QStringList kOrderColumns = { QStringLiteral("YJDJH0"), QStringLiteral("YJFZH0"), QStringLiteral("BRID00"), QStringLiteral("ZYGHID"),
    QStringLiteral("ZYHGHH"), QStringLiteral("MZZYBZ"), QStringLiteral("BRXM00"), QStringLiteral("XB0000"), QStringLiteral("CSRQ00"),
    QStringLiteral("ZLXMID"), QStringLiteral("SL0000"), QStringLiteral("ZXSL00"), QStringLiteral("DJ0000"), QStringLiteral("ZJE000"),
    QStringLiteral("XMZT00"), QStringLiteral("YJKSBH"), QStringLiteral("KDYS00"), QStringLiteral("KDKSBH"), QStringLiteral("KDBQ00"),
    QStringLiteral("KDRQ00"), QStringLiteral("KDSJ00"), QStringLiteral("ZDID00"), QStringLiteral("LRXM00"), QStringLiteral("ZXR000"),
    QStringLiteral("ZXRQ00"), QStringLiteral("ZXSJ00"), QStringLiteral("BBID00"), QStringLiteral("JZBZ00") };
const QStringList kRequestColumns = { QStringLiteral("JYYWID"), QStringLiteral("YJDJH0"), QStringLiteral("YJFZH0"),
    QStringLiteral("ZLXMID"), QStringLiteral("BRID00"), QStringLiteral("BRXM00"), QStringLiteral("XB0000"), QStringLiteral("CSRQ00"),
    QStringLiteral("CH0000"), QStringLiteral("MZZYBZ"), QStringLiteral("ZYGHID"), QStringLiteral("ZYHGHH"), QStringLiteral("SFTJ00"),
    QStringLiteral("SQRQ00"), QStringLiteral("SQSJ00"), QStringLiteral("SQKS00"), QStringLiteral("SQBQ00"), QStringLiteral("SQYS00"),
    QStringLiteral("ZDID00"), QStringLiteral("LRY000"), QStringLiteral("JYDLY0"), QStringLiteral("SFBZ00"), QStringLiteral("BBID00"),
    QStringLiteral("TXM000"), QStringLiteral("SGCJQZ"), QStringLiteral("BBCYRQ"), QStringLiteral("BBCYSJ"), QStringLiteral("BBCJR0"),
    QStringLiteral("BBSDR0"), QStringLiteral("BBSDRQ"), QStringLiteral("BBSDSJ"), QStringLiteral("THYY00"), QStringLiteral("YQDH00"),
    QStringLiteral("YBH000"), QStringLiteral("PYRQ00"), QStringLiteral("PYSJ00"), QStringLiteral("JGZT00"), QStringLiteral("BGR000"),
    QStringLiteral("BGJYR0"), QStringLiteral("CZY000"), QStringLiteral("CBGRQ0"), QStringLiteral("CBGSJ0"), QStringLiteral("YXBZ00"),
    QStringLiteral("DYCS00"), QStringLiteral("BBSM00"), QStringLiteral("SFJM00"), QStringLiteral("SFKY00"), QStringLiteral("SFYB00") };
// Both result tables share these 25 columns. The final table adds two more, which writeTube
// appends to a reviewed row in the same order: first the reviewer, then a new result id.
QStringList resultColumns(bool final)
{
    QStringList c = { QStringLiteral("JYYWID"), QStringLiteral("PYRQ00"), QStringLiteral("YBH000"), QStringLiteral("TXM000"),
        QStringLiteral("ZLXMID"), QStringLiteral("BGXMID"), QStringLiteral("YQDH00"), QStringLiteral("JYJG00"), QStringLiteral("YSJYJG"),
        QStringLiteral("JGDW00"), QStringLiteral("CKXX00"), QStringLiteral("CKSX00"), QStringLiteral("CKFW00"), QStringLiteral("JGZCBZ"),
        QStringLiteral("JJZSX0"), QStringLiteral("JJZXX0"), QStringLiteral("SFCJJZ"), QStringLiteral("SFDY00"), QStringLiteral("FSBZ00"),
        QStringLiteral("SECTOR"), QStringLiteral("CUPNUM"), QStringLiteral("YQJCRQ"), QStringLiteral("BGRQ00"), QStringLiteral("BGSJ00"),
        QStringLiteral("CZR000") };
    if (final)
        c << QStringLiteral("SHR000") << QStringLiteral("JGID00");
    return c;
}

// Staff ids written into the operator columns: requests from the XS and LX instruments are
// reported by kTechnician and all others by kReviewer. Inpatient tubes are collected by kWardNurse
// and outpatient tubes by kCollectionClerk.
constexpr int kTechnician = 2;
constexpr int kReviewer = 3;
constexpr int kWardNurse = 4;
constexpr int kCollectionClerk = 5;

// Lets a column stay empty until the tube reaches the stage that fills it. The writers then
// receive an invalid QVariant in place of the value.
QVariant orNull(bool present, const QVariant &value)
{
    return present ? value : QVariant();
}

// The running number of a sample number: the instrument's two letters, then four digits.
int sampleNumberOf(const QString &sample)
{
    // Skips the two-letter prefix and parses the rest, so "XS0012" gives 12. An empty string gives
    // 0, which makes the first number handed out 1.
    return sample.isEmpty() ? 0 : QStringView(sample).mid(2).toInt();
}

} // namespace

// Every IdBlock is bound to a table and its key column. Every RowWriter sends through the same
// pipeline, which the constructor owns.
RoadWriter::RoadWriter(Database &db, const SchemaModel &model, quint64 seed)
    : m_db(db)
    , m_pipeline(std::make_unique<BulkPipeline>())
    , m_rng(seed)
    , m_patientIds(db, QStringLiteral("BM_BRXXB0"), QStringLiteral("BRID00"))
    , m_registrationIds(db, QStringLiteral("SF_BRXXB0"), QStringLiteral("GHID00"))
    , m_admissionIds(db, QStringLiteral("ZY_BRXXB0"), QStringLiteral("ZYID00"))
    , m_orderIds(db, QStringLiteral("YJ_YW0000"), QStringLiteral("YJDJH0"))
    , m_requestIds(db, QStringLiteral("JY_YW0000"), QStringLiteral("JYYWID"))
    , m_resultIds(db, QStringLiteral("JY_JYJG00"), QStringLiteral("JGID00"))
{
    BulkPipeline *const pipeline = m_pipeline.get();
    m_patientsOut = std::make_unique<RowWriter>(db, model, QStringLiteral("BM_BRXXB0"), kPatientColumns, pipeline);
    m_registrationsOut = std::make_unique<RowWriter>(db, model, QStringLiteral("SF_BRXXB0"), kRegistrationColumns, pipeline);
    m_admissionsOut = std::make_unique<RowWriter>(db, model, QStringLiteral("ZY_BRXXB0"), kAdmissionColumns, pipeline);
    m_ordersOut = std::make_unique<RowWriter>(db, model, QStringLiteral("YJ_YW0000"), kOrderColumns, pipeline);
    m_requestsOut = std::make_unique<RowWriter>(db, model, QStringLiteral("JY_YW0000"), kRequestColumns, pipeline);
    m_tempOut = std::make_unique<RowWriter>(db, model, QStringLiteral("JY_JYJG00_TEMP"), resultColumns(false), pipeline);
    m_finalOut = std::make_unique<RowWriter>(db, model, QStringLiteral("JY_JYJG00"), resultColumns(true), pipeline);

    // Numbers continue from what the database holds (all fixed width, so text order is number order).
    m_barcode = db.scalarText(QStringLiteral("SELECT MAX(SUBSTR(TXM000, 3, 8)) FROM JY_YW0000 WHERE TXM000 IS NOT NULL"), {}, QString())
                    .toLongLong();
    // An empty table gives an empty text and therefore 0, so the floor takes over and the first
    // registration number is 2000000001. Admissions work the same way from 10000000.
    m_registrationNumber = db.scalarText(QStringLiteral("SELECT MAX(GHH000) FROM SF_BRXXB0"), {}, QString()).toLongLong();
    if (m_registrationNumber < 2000000000)
        m_registrationNumber = 2000000000;
    m_admissionNumber = db.scalarText(QStringLiteral("SELECT MAX(ZYH000) FROM ZY_BRXXB0"), {}, QString()).toLongLong();
    if (m_admissionNumber < 10000000)
        m_admissionNumber = 10000000;
    // Takes the prefix of the collection entry marked current, with the lowest SGCJID first. If no
    // entry is current the prefix is "NO".
    m_collectionPrefix
        = db.scalarText(QStringLiteral("SELECT QZ0000 FROM JY_SGCJZD WHERE DQZY00 = 'Y' ORDER BY SGCJID"), {}, QStringLiteral("NO"));

    // The reference dictionary as the database holds it: the result rows get their reference
    // columns from the same fill the database side applies to a bound row.
    db.forEach(QStringLiteral("SELECT BGXMID, CKZBB0, CKZNL0, CKZXB0, CKZBL0, JGLX00 FROM JY_BGXMZD"), {}, [&](const Row &r) {
        ItemReferences &refs = m_references[int(r.integer(QStringLiteral("BGXMID")))];
        refs.switches.bySpecimen = r.text(QStringLiteral("CKZBB0")) == u"Y";
        refs.switches.byAge = r.text(QStringLiteral("CKZNL0")) == u"Y";
        refs.switches.bySex = r.text(QStringLiteral("CKZXB0")) == u"Y";
        refs.switches.parallel = r.text(QStringLiteral("CKZBL0")) == u"Y";
        refs.switches.kind = procs::resultKindOf(r.text(QStringLiteral("JGLX00")));
    });
    // Rows are read ordered by item and id, so each item's rows reach computeReferenceFill in that
    // order. Null age bounds are left unset rather than read as zero. An age unit other than M or
    // D, blank included, counts as years.
    db.forEach(QStringLiteral("SELECT * FROM JY_XMCKZ0 ORDER BY BGXMID, ID0000"), {}, [&](const Row &r) {
        procs::ReferenceRow row;
        row.id = r.integer(QStringLiteral("ID0000"));
        row.specimen = r.text(QStringLiteral("BBID00")).trimmed();
        row.sex = r.text(QStringLiteral("XBDM00")).trimmed();
        if (!r.isNull(QStringLiteral("NLXX00")))
            row.ageLow = r.number(QStringLiteral("NLXX00"));
        if (!r.isNull(QStringLiteral("NLSX00")))
            row.ageHigh = r.number(QStringLiteral("NLSX00"));
        const QString unit = r.text(QStringLiteral("NLDW00")).trimmed();
        row.ageUnit = unit == u"M" ? procs::AgeUnit::Months : unit == u"D" ? procs::AgeUnit::Days : procs::AgeUnit::Years;
        row.low = r.text(QStringLiteral("CKXX00"));
        row.high = r.text(QStringLiteral("CKSX00"));
        row.range = r.text(QStringLiteral("CKFW00"));
        row.criticalHigh = r.text(QStringLiteral("JJZSX0"));
        row.criticalLow = r.text(QStringLiteral("JJZXX0"));
        m_references[int(r.integer(QStringLiteral("BGXMID")))].rows.push_back(row);
    });
    // The unit comes from the catalog rather than from the database, so a report item that exists
    // only in the database has an empty unit.
    for (const ReportItem &item : reportItems())
        m_references[item.id].unit = QString::fromUtf8(item.unit);
}

RoadWriter::~RoadWriter()
{
    // The writers go before the pipeline: nothing may still be sending their rows.
    m_pipeline->abandon();
}

// Each patient is kept behind a unique_ptr in m_patientList. The returned reference therefore
// stays valid as more patients are added, and so does the Visit::patient pointer taken from it.
Patient &RoadWriter::newPatient(const QDate &registered)
{
    auto p = std::make_unique<Patient>();
    p->id = m_patientIds.next();
    p->sex = m_rng.chance(0.49) ? 'M' : 'F';
    p->sexText = QString(QChar(p->sex));
    const QString surname = surnames().at(m_rng.below(int(surnames().size())));
    const QStringList &given = p->sex == 'M' ? givenMale() : givenFemale();
    p->name = surname + given.at(m_rng.below(int(given.size())));
    // Ages as a general hospital sees them: newborns and infants, some children, most adults, many
    // elderly; now and then a patient whose birth date the hospital system does not know.
    const int band = m_rng.below(1000);
    QDate birth;
    if (band < 10)
        birth = registered.addDays(-m_rng.below(29));
    else if (band < 30)
        birth = registered.addDays(-m_rng.between(29, 364));
    else {
        const int years = band < 130 ? m_rng.between(1, 13) : band < 700 ? m_rng.between(14, 64) : m_rng.between(65, 92);
        birth = registered.addYears(-years).addDays(-m_rng.below(365));
    }
    // Bands 997–999, about 0.3% and all of them elderly, write the placeholder birth text instead
    // of the drawn date. birthDate is parsed from that same text.
    p->birth = band >= 997 ? QStringLiteral("18000101") : dateText(birth);
    p->birthDate = procs::parseDateText(p->birth);
    // The record number is the id padded to ten digits, so id 42 gives "0000000042". The card
    // number is "6" followed by the id padded to nine digits, and the phone number is "13"
    // followed by a drawn nine-digit number.
    p->record = QStringLiteral("%1").arg(p->id, 10, 10, QLatin1Char('0'));
    p->feeClass = 1 + m_rng.below(4);
    const procs::PinyinWubi codes = procs::pinyinWubi(p->name);
    m_patientsOut->add({ p->id, p->name, p->sexText, p->birth, p->record, p->feeClass,
        QStringLiteral("6%1").arg(p->id, 9, 10, QLatin1Char('0')), QStringLiteral("13%1").arg(m_rng.between(100000000, 999999999)),
        kCollectionClerk, dateText(registered), QStringLiteral("07:30:00"), codes.pinyin, codes.wubi });
    ++m_patients;
    m_patientList.push_back(std::move(p));
    return *m_patientList.back();
}

Visit RoadWriter::newOutpatientVisit(const Patient &patient, const QDateTime &when, int department)
{
    Visit v;
    v.patient = &patient;
    v.inpatient = false;
    v.id = m_registrationIds.next();
    v.number = QString::number(++m_registrationNumber);
    v.department = department;
    // The department number is the fallback doctor. If several doctor staff belong to the
    // department, the loop keeps the last one in catalog order.
    v.doctor = department; // the clinics' doctors carry the department number + 0 (101..105)
    for (const auto &s : staff())
        if (s.doctor && s.department == department)
            v.doctor = s.id;
    const auto &dx = diagnoses();
    v.diagnosis = QString::fromLatin1(dx.at(m_rng.below(int(dx.size()))).first);
    // The registration happens 10 to 60 minutes before the visit time. The same date is written as
    // both the registration date and the visit date.
    const QDateTime registered = when.addSecs(-60 * m_rng.between(10, 60));
    m_registrationsOut->add({ v.id, v.number, patient.id, patient.name, patient.sexText, patient.birth, patient.feeClass,
        department == 105 ? 3 : 1 + m_rng.below(2), dateText(registered.date()), timeText(registered.time()), dateText(registered.date()),
        department, v.doctor, QStringLiteral("1"), kCollectionClerk });
    return v;
}

Visit RoadWriter::newAdmission(const Patient &patient, const QDateTime &when, int ward)
{
    Visit v;
    v.patient = &patient;
    v.inpatient = true;
    v.id = m_admissionIds.next();
    v.number = QString::number(++m_admissionNumber);
    v.ward = ward;
    // For an inpatient, the ward number is also the department and the fallback doctor.
    v.department = ward;
    v.doctor = ward;
    for (const auto &s : staff())
        if (s.doctor && s.department == ward)
            v.doctor = s.id;
    v.bed = QString::number(m_rng.between(1, 45));
    const auto &dx = diagnoses();
    // Admissions draw only from the diagnoses before the last two entries of the list, while
    // outpatient visits can draw any of them.
    v.diagnosis = QString::fromLatin1(dx.at(m_rng.below(int(dx.size()) - 2)).first);
    m_admissionsOut->add({ v.id, v.number, patient.id, patient.name, patient.sexText, patient.birth, patient.feeClass, ward,
        ward, v.bed, QStringLiteral("20"), dateText(when.date()), timeText(when.time()), v.diagnosis });
    return v;
}

QString RoadWriter::nextBarcode(const QString &prefix)
{
    // One counter serves all tube prefixes, and it is padded to eight digits. A counter at 41
    // therefore gives the prefix followed by "00000042". The constructor's SUBSTR(TXM000, 3, 8)
    // reads those eight digits back.
    return prefix + QStringLiteral("%1").arg(++m_barcode, 8, 10, QLatin1Char('0'));
}

QString RoadWriter::nextSample(const QString &instrument, const QString &date)
{
    // Counters are kept per instrument and per day, so numbering starts again on each new day. The
    // key is the instrument followed by the yyyyMMdd date, and the range test compares those dates
    // as text.
    const QString key = instrument + date;
    auto it = m_sampleCounters.find(key);
    // Inside a loaded range, a missing key means the database had no sample for that instrument on
    // that day, so the count starts at 0 and no query is needed.
    if (it == m_sampleCounters.end() && !m_countedFrom.isEmpty() && date >= m_countedFrom && date <= m_countedTo)
        it = m_sampleCounters.emplace(key, 0).first; // a day loaded without a sample of this instrument
    if (it == m_sampleCounters.end()) {
        // The connection is the pipeline's while it sends: wait for it. (No row of this key has been
        // made yet, so the rows not yet sent do not matter to the answer.)
        m_pipeline->drain();
        const QString last = m_db.scalarText(
            QStringLiteral("SELECT MAX(YBH000) FROM JY_YW0000 WHERE YQDH00 = ? AND PYRQ00 = ?"), { instrument, date }, QString());
        // The counter continues from the database's highest number for that instrument and day. If
        // the last sample is "XS0012", this call returns "XS0013".
        it = m_sampleCounters.emplace(key, sampleNumberOf(last)).first;
    }
    return instrument + QStringLiteral("%1").arg(++it->second, 4, 10, QLatin1Char('0'));
}

void RoadWriter::loadSampleCounters(const QString &from, const QString &to)
{
    // Draining comes first because the pipeline owns the connection while it sends. Keys that
    // already have a counter are kept by emplace, so counts made in memory are never wound back.
    m_pipeline->drain();
    m_db.forEach(QStringLiteral("SELECT YQDH00, PYRQ00, MAX(YBH000) AS YBH000 FROM JY_YW0000 WHERE PYRQ00 BETWEEN ? AND ? "
                                "AND YQDH00 IS NOT NULL GROUP BY YQDH00, PYRQ00"),
        { from, to }, [&](const Row &r) {
            m_sampleCounters.emplace(
                r.text(QStringLiteral("YQDH00")) + r.text(QStringLiteral("PYRQ00")), sampleNumberOf(r.text(QStringLiteral("YBH000"))));
        });
    // The range is recorded only after the load, and nextSample relies on it to tell a day with no
    // samples from a day it has never seen.
    m_countedFrom = from;
    m_countedTo = to;
}

void RoadWriter::writeTube(const Visit &visit, const TubePlan &tube)
{
    const Patient &p = *visit.patient;
    const char state = tube.state;
    // State digits: 0 is ordered only, 1 collected, 2 signed in, 3 returned, 4 and up numbered
    // (and signed in), 6 and up reviewed, 8 and up printed.
    const int st = state - '0';
    const bool collected = st >= 1;
    const bool signedIn = st == 2 || st >= 4;
    const bool returned = st == 3;
    const bool numbered = st >= 4;
    const bool reviewed = st >= 6;
    const bool printed = st >= 8;

    // Stages of the road, each a little after the one before.
    auto capped = [this](const QDateTime &t) { return m_cap.isValid() && t > m_cap ? m_cap : t; };
    const QDateTime requested = capped(tube.requested);
    const QDateTime collectedAt = capped(requested.addSecs(60 * m_rng.between(5, visit.inpatient ? 90 : 40)));
    const QDateTime signedAt = capped(collectedAt.addSecs(60 * m_rng.between(10, 50)));
    const QDateTime numberedAt = capped(signedAt.addSecs(60 * m_rng.between(3, 25)));
    const QDateTime measuredAt = capped(numberedAt.addSecs(60 * m_rng.between(5, 35)));
    const QDateTime reviewedAt = capped(measuredAt.addSecs(60 * m_rng.between(5, 50)));

    // Each stage's date and time are formatted once per tube, not once per row that carries them.
    const QString requestedDate = dateText(requested.date());
    const QString requestedTime = timeText(requested.time());
    const QString collectedDate = dateText(collectedAt.date());
    const QString collectedTime = timeText(collectedAt.time());
    const QString signedDate = dateText(signedAt.date());
    const QString signedTime = timeText(signedAt.time());
    const QString numberedDate = dateText(numberedAt.date());
    const QString numberedTime = timeText(numberedAt.time());
    const QString measuredDate = dateText(measuredAt.date());
    const QString measuredTime = timeText(measuredAt.time());
    const QString measuredStamp = measuredDate + u' ' + measuredTime;
    const QString reviewedDate = dateText(reviewedAt.date());
    const QString reviewedTime = timeText(reviewedAt.time());
    const QString &sexText = p.sexText;
    const QDate numberedOn = numberedAt.date();

    // Results are written only for numbered tubes, and a numbered tube is always collected, so
    // every result row carries a barcode.
    const QString barcode = collected ? nextBarcode(tube.category) : QString();
    const int collector = visit.inpatient ? kWardNurse : kCollectionClerk;
    const QString patientType = visit.inpatient ? QStringLiteral("1") : QStringLiteral("0");
    // All orders of the tube share one group number, taken as one past the last order id handed
    // out before this tube's orders draw their own ids.
    const qint64 group = m_orderIds.last() + 1;
    // Treatments run on the same instrument share one sample number within the tube. A second tube
    // gets a new sample number.
    std::map<QString, QString> samples; // instrument -> sample number within this tube
    // Starts from the forced values. Each numeric result drawn is added to it, so later items in
    // the tube draw from the same patient state.
    TubeValues drawn(tube.forced);
    std::set<std::pair<QString, int>> itemsOnSample; // sample number, report item

    for (int treatmentId : tube.treatments) {
        const TreatmentItem *t = findTreatment(treatmentId);
        if (!t)
            continue;
        const QString instrument = QString::fromLatin1(t->instrument);
        const int reporter = (instrument == u"XS" || instrument == u"LX") ? kTechnician : kReviewer;
        QString sample;
        if (numbered) {
            auto it = samples.find(instrument);
            if (it == samples.end())
                it = samples.emplace(instrument, nextSample(instrument, numberedDate)).first;
            sample = it->second;
        }
        const qint64 order = m_orderIds.next();
        const qint64 request = m_requestIds.next();
        // The order state is "0" when nothing is collected and "1" when the tube is collected or
        // returned. Signed-in and later tubes are "2", which marks the order as executed with the
        // sign-in time.
        const QString orderState = st == 0 ? QStringLiteral("0") : (st == 1 || st == 3) ? QStringLiteral("1") : QStringLiteral("2");
        const bool executed = orderState == u"2";
        m_ordersOut->add({ order, group, p.id, visit.id, visit.number, patientType, p.name, sexText, p.birth, t->id, 1, executed ? 1 : 0,
            t->price, t->price, orderState, kLaboratory, visit.doctor, visit.department, orNull(visit.inpatient, visit.ward), requestedDate,
            requestedTime, visit.diagnosis, QString(), orNull(executed, kTechnician), orNull(executed, signedDate),
            orNull(executed, signedTime), QString::fromLatin1(t->specimen), tube.urgent ? QStringLiteral("Y") : QStringLiteral("N") });
        m_requestsOut->add({ request, order, group, t->id, p.id, p.name, sexText, p.birth, orNull(visit.inpatient, visit.bed), patientType,
            visit.id, visit.number, QStringLiteral("N"), requestedDate, requestedTime, visit.department,
            orNull(visit.inpatient, visit.ward), visit.doctor, visit.diagnosis, visit.doctor, QStringLiteral("1"),
            collected ? QStringLiteral("2") : QStringLiteral("0"), QString::fromLatin1(t->specimen), orNull(collected, barcode),
            orNull(collected, m_collectionPrefix), orNull(collected, collectedDate), orNull(collected, collectedTime),
            orNull(collected, collector), orNull(collected, collector), orNull(signedIn || returned, signedDate),
            orNull(signedIn || returned, signedTime), orNull(returned, tube.returnReason), orNull(numbered, instrument),
            orNull(numbered, sample), orNull(numbered, numberedDate), orNull(numbered, numberedTime), QString(state),
            orNull(numbered, reporter), orNull(reviewed, kReviewer), orNull(numbered, reviewed ? kReviewer : reporter),
            orNull(reviewed, reviewedDate), orNull(reviewed, reviewedTime), tube.urgent ? QStringLiteral("Y") : QStringLiteral("N"),
            printed ? 1 : 0, orNull(collected, QStringLiteral("合格")), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N") });
        ++m_requests;
        // sign-in by the laboratory is recorded in BBSDR0 as well (collector until then)
        if (!numbered)
            continue;

        const int sampleNumber = sampleNumberOf(sample);
        // The reference rows are chosen for this patient on the sample's day and the request's specimen.
        const procs::ReferencePatient who { sexText, p.birthDate, numberedOn, QString::fromLatin1(t->specimen) };
        for (int itemId : t->items) {
            const ReportItem *item = findItem(itemId);
            // When two treatments on one sample share a report item, the result is written once,
            // for the first treatment.
            if (!item || !itemsOnSample.emplace(sample, itemId).second)
                continue;
            // A forced value is used as it stands. Non-numeric results, forced or drawn, are not
            // added to drawn.
            const QString value = tube.forced.contains(itemId) ? tube.forced.value(itemId) : valueFor(*item, p, numberedOn, drawn);
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                drawn.insert(itemId, number);

            // Reference columns as the database side fills them for a bound row.
            const ItemReferences &refs = m_references[itemId];
            const procs::ReferenceFill fill = procs::computeReferenceFill(value, refs.switches, who, refs.rows);
            // The sector and cup come from the sample number in groups of ten: sample 23 gives
            // sector 3, cup 3. A calculated item (type 'C') leaves the original-result column
            // empty.
            QVariantList row = { request, numberedDate, sample, barcode, t->id, itemId, instrument, value,
                item->type == 'C' ? QVariant() : QVariant(value), refs.unit, fill.CKXX00, fill.CKSX00, fill.CKFW00,
                fill.JGZCBZ, fill.JJZSX0, fill.JJZXX0, fill.SFCJJZ, QStringLiteral("Y"), QStringLiteral("Y"), (sampleNumber - 1) / 10 + 1,
                (sampleNumber - 1) % 10 + 1, measuredStamp, measuredDate, measuredTime, reporter };
            // A reviewed result goes to the final table with a new result id. Any other result
            // stays in the temporary table.
            if (reviewed) {
                row << kReviewer << m_resultIds.next();
                m_finalOut->add(row);
            } else {
                m_tempOut->add(row);
            }
            ++m_results;
        }
    }
}

void RoadWriter::flush()
{
    // Parents before children, so that views joining them never see orphans mid-load.
    for (RowWriter *w : { m_patientsOut.get(), m_registrationsOut.get(), m_admissionsOut.get(), m_ordersOut.get(), m_requestsOut.get(),
             m_tempOut.get(), m_finalOut.get() })
        w->flush();
}

void RoadWriter::abandon()
{
    m_pipeline->abandon();
}

void RoadWriter::syncSequences()
{
    // Calls sync on each of the six id blocks, patients through results.
    for (IdBlock *b : { &m_patientIds, &m_registrationIds, &m_admissionIds, &m_orderIds, &m_requestIds, &m_resultIds })
        b->sync();
}

} // namespace lis::demo
