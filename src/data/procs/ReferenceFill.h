#pragma once

#include "data/procs/Age.h"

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

// The report item's reference switches (JY_BGXMZD).
struct ReferenceSwitches {
    bool bySpecimen = false; // CKZBB0
    bool byAge = false; // CKZNL0
    bool bySex = false; // CKZXB0
    bool parallel = false; // CKZBL0: shown without limits, range and flag
};

// What the request says about the patient and the specimen.
struct ReferencePatient {
    QString sex; // request XB0000: M/F (also 男/女, 1/2); anything else is unknown
    QDate birth; // invalid when unknown
    QDate onDate; // the age is taken on this date (the test date of the sample)
    QString specimen; // request BBID00
};

// The reference columns of a result row.
struct ReferenceFill {
    QString CKXX00, CKSX00, CKFW00, JGZCBZ, JJZSX0, JJZXX0;
    QString SFCJJZ = QStringLiteral("N");
    std::optional<qint64> chosenRow; // ID0000 of the reference row used
    bool operator==(const ReferenceFill &) const = default;
};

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

// A result as a number for comparisons: ">10" counts as 10.0001, "<5" as 4.9999 (">=" and "<="
// alike); nothing when the text is not a number.
std::optional<double> comparableResult(const QString &result);
// "↑" above the upper limit, "↓" below the lower limit, "" otherwise (equal to a limit is normal;
// a non-numeric result or limit gives no flag on that side).
QString abnormalFlag(const QString &result, const QString &low, const QString &high);
// True when the result lies beyond a critical limit (strictly below JJZXX0 or above JJZSX0).
bool beyondCriticalLimit(const QString &result, const QString &criticalLow, const QString &criticalHigh);

// The fill of one result row from values: the pure core of the database-side fill.
// A parallel item (CKZBL0) gets no limits, range or flag; its critical limits still apply.
ReferenceFill computeReferenceFill(
    const QString &result, const ReferenceSwitches &switches, const ReferencePatient &patient, const std::vector<ReferenceRow> &rows);

enum class ResultTable { Working, Final }; // JY_JYJG00_TEMP, JY_JYJG00

// Fills the reference columns of one result row bound to a request, in the caller's transaction,
// as the database did when a result row changed. Callers run it after writing a result row.
// Returns false when there is no such row or it is not bound to a request (JYYWID 0): such rows
// are left as they are.
bool fillReference(Database &db, const QString &pyrq00, const QString &ybh000, qint64 bgxmid, ResultTable table = ResultTable::Working);
// The same for every bound row of a sample; returns the number of rows filled.
int fillSampleReferences(Database &db, const QString &pyrq00, const QString &ybh000, ResultTable table = ResultTable::Working);

} // namespace lis::procs
