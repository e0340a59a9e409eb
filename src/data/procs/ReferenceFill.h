#pragma once

#include "data/procs/Age.h"
#include "data/procs/ResultFlag.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace lis {
class Database;
}

namespace lis::procs {

// One reference row of a report item (JY_XMCKZ0).
struct ReferenceRow {
    qint64 id = 0; // ID0000
    QString specimen; // BBID00; empty: any specimen
    QString sex; // XBDM00: M, F, W (or empty: either)
    std::optional<double> ageLow; // NLXX00
    std::optional<double> ageHigh; // NLSX00
    AgeUnit ageUnit = AgeUnit::Years; // NLDW00
    QString low, high, range; // CKXX00, CKSX00, CKFW00
    QString criticalHigh, criticalLow; // JJZSX0, JJZXX0
};

// The report item's reference switches and result type (JY_BGXMZD).
struct ReferenceSwitches {
    bool bySpecimen = false; // CKZBB0
    bool byAge = false; // CKZNL0
    bool bySex = false; // CKZXB0
    bool parallel = false; // CKZBL0: shown without limits, range and flag
    ResultKind kind = ResultKind::Numeric; // from JGLX00
};

// What the request says about the patient and the specimen.
struct ReferencePatient {
    QString sex; // request XB0000: M/F (also 男/女, 1/2); anything else is unknown
    QDate birth; // invalid when unknown
    QDate onDate; // the age is taken on this date (the test date of the sample)
    QString specimen; // request BBID00
};

// Where the limits of a fill came from.
enum class ReferenceSource {
    Row, // the reference row of the patient
    Candidates, // the patient's sex or age is unknown and the rows depend on it: the rows the
                // patient could fall under (see computeReferenceFill)
    None, // no row applies: nothing to compare with
};

// The reference columns of a result row, with how the result was read and where the limits came
// from, so that a caller can say which results were left unjudged.
struct ReferenceFill {
    QString CKXX00, CKSX00, CKFW00, JGZCBZ, JJZSX0, JJZXX0;
    QString SFCJJZ = QStringLiteral("N");
    std::optional<qint64> chosenRow; // ID0000 of the reference row used
    ResultReading reading = ResultReading::Empty;
    ReferenceSource source = ReferenceSource::None;
    bool rangeUnknown = false; // CKFW00 says the range is unknown (unknownRangeText)
    bool operator==(const ReferenceFill &) const = default;
};

// The printed range when the patient's sex or age is unknown and the item's rows differ by it.
QString unknownRangeText(bool sexUnknown, bool ageUnknown);

// Normalised sex: "M", "F" or "" (unknown).
QString normaliseSex(const QString &code);

// The reference row for the patient, or none. A row takes part only when it matches on every
// criterion the switches ask for: sex (a W/empty row matches either sex; an unknown sex matches
// only those), age band NLXX00 <= age <= NLSX00 in completed units of the row's NLDW00 (a missing
// bound is open; an unknown age matches only rows without bounds), specimen (an empty BBID00
// matches any). Among the matching rows the most specific wins (a row naming the specimen before
// one with an age band, before one naming the sex, and rows naming more of them first);
// then rows neutral on the criteria the item does not depend on; then, of overlapping age bands,
// the one with the higher lower bound (so 14 falls into "14-200" rather than "0-14"), then the
// narrower band (a newborn takes "0-28 days" over "0-14 years"); then the lowest ID0000.
std::optional<ReferenceRow> chooseReference(
    const std::vector<ReferenceRow> &rows, const ReferenceSwitches &switches, const ReferencePatient &patient);

// The rows the patient could fall under when the sex or age the item depends on is unknown: every
// row that matches on what is known (specimen, a known sex or age), whatever its sex or age band.
// Empty when the patient's sex and age are known or when nothing matches even so.
std::vector<ReferenceRow> candidateReferences(
    const std::vector<ReferenceRow> &rows, const ReferenceSwitches &switches, const ReferencePatient &patient);

// The fill of one result row from values: the pure core of the database-side fill; the flag rule
// of ResultFlag.h judges the result.
// A parallel item (CKZBL0) gets no limits or range, and a flag only when it is critical.
// Unknown sex or age with only sex- or age-specific rows: the limits of the candidate rows are
// used when they all agree; otherwise the range is shown as unknown (unknownRangeText), the
// result is flagged only when every candidate row flags it the same way, and the strictest
// critical limits of the candidates apply (the highest lower limit, the lowest upper limit), so a
// result that would be critical for any patient the unknown could be is called critical. A missed
// critical value costs more than a needless telephone call.
ReferenceFill computeReferenceFill(
    const QString &result, const ReferenceSwitches &switches, const ReferencePatient &patient, const std::vector<ReferenceRow> &rows);

enum class ResultTable { Working, Final }; // JY_JYJG00_TEMP, JY_JYJG00

// What a fill of a sample's rows did: how many rows it filled, and the items whose result it could
// not read (left unflagged) or whose range it showed as unknown.
struct FillReport {
    int filled = 0;
    std::vector<qint64> unreadable; // BGXMID
    std::vector<qint64> rangeUnknown; // BGXMID
};

// Fills the reference columns of one result row bound to a request, in the caller's transaction,
// as the database did when a result row changed. Callers run it after writing a result row.
// The age that counts is the age on the row's test date (PYRQ00). Returns the fill, or nothing
// when there is no such row or it is not bound to a request (JYYWID 0): such rows are left as
// they are.
std::optional<ReferenceFill> fillReference(
    Database &db, const QString &pyrq00, const QString &ybh000, qint64 bgxmid, ResultTable table = ResultTable::Working);
// The same for every bound row of a sample.
FillReport fillSampleReferences(Database &db, const QString &pyrq00, const QString &ybh000, ResultTable table = ResultTable::Working);

} // namespace lis::procs
