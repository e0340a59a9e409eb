/*
 * Picks reference limits for a laboratory result and writes them into the result table. Pure
 * functions first choose the patient's reference row, or, when an unknown sex or age matters, the
 * rows the patient could fall under. They then derive limits, range and flags, judging the result
 * with judgeResult. fillRows reads each bound result row together with its item's switches and the
 * request's patient data, computes the fill and updates the row, all inside one Transaction.
 * fillReference and fillSampleReferences are its two entry points, for one item or a whole sample.
 */
#include "data/procs/ReferenceFill.h"

#include "data/Database.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace lis::procs {

namespace {

bool isNeutralSex(const QString &sex)
{
    const QString s = sex.trimmed().toUpper();
    // A W or blank sex code makes a row apply to either sex.
    return s.isEmpty() || s == u"W";
}

// Rough length of an age unit in days, only to order lower bounds given in different units.
double unitDays(AgeUnit unit)
{
    // Only used to rank lower bounds written in different units against each other, so the
    // approximation does not affect which rows match.
    switch (unit) {
    case AgeUnit::Years:
        return 365.25;
    case AgeUnit::Months:
        return 30.44;
    case AgeUnit::Days:
        return 1;
    }
    return 1;
}

AgeUnit ageUnitOf(const QString &code)
{
    const QString c = code.trimmed().toUpper();
    if (c == u"M" || c == u"月" || c == u"1")
        return AgeUnit::Months;
    if (c == u"D" || c == u"日" || c == u"天" || c == u"2")
        return AgeUnit::Days;
    // Anything unrecognised, including an empty code, counts as years.
    return AgeUnit::Years;
}

bool isYes(const QString &flag)
{
    return flag.trimmed().toUpper() == u"Y";
}

} // namespace

QString normaliseSex(const QString &code)
{
    // Both letter codes, Chinese characters and 1/2 codes are accepted; any other code gives ""
    // (unknown).
    const QString c = code.trimmed().toUpper();
    if (c == u"M" || c == u"男" || c == u"1")
        return QStringLiteral("M");
    if (c == u"F" || c == u"女" || c == u"2")
        return QStringLiteral("F");
    return {};
}

std::optional<ReferenceRow> chooseReference(
    const std::vector<ReferenceRow> &rows, const ReferenceSwitches &switches, const ReferencePatient &patient)
{
    const QString sex = normaliseSex(patient.sex);
    const QString specimen = patient.specimen.trimmed();
    const ReferenceRow *best = nullptr;
    // (specificity, neutrality, lower bound in days, -band width in days, -id): larger is better.
    std::tuple<int, int, double, double, qint64> bestKey {};
    for (const ReferenceRow &row : rows) {
        // A row written for the specimen outweighs one for the age band, which outweighs one for
        // the sex: a urine range is never replaced by a serum range, a child's range by an adult's.
        int specific = 0;
        int neutral = 0;
        const bool sexNeutral = isNeutralSex(row.sex);
        const bool specimenNeutral = row.specimen.trimmed().isEmpty();
        const bool ageNeutral = !row.ageLow && !row.ageHigh;
        // When the item ignores sex, sex-specific rows still match. A neutral row merely earns a
        // point so that it is preferred.
        if (switches.bySex) {
            if (!sexNeutral) {
                // With a sex switch on, an unknown patient sex rejects every sex-specific row.
                if (normaliseSex(row.sex) != sex || sex.isEmpty())
                    continue;
                specific += 1;
            }
        } else if (sexNeutral) {
            ++neutral;
        }
        if (switches.bySpecimen) {
            if (!specimenNeutral) {
                if (row.specimen.trimmed() != specimen)
                    continue;
                // Weights 4, 2, 1 make specimen alone (4) outrank age band plus sex (3).
                specific += 4;
            }
        } else if (specimenNeutral) {
            ++neutral;
        }
        // -1 ranks a row without a lower bound below any banded row that has one, since bounds in
        // days are 0 or more.
        double lowerDays = -1;
        double widthDays = 0;
        if (switches.byAge) {
            if (!ageNeutral) {
                const int age = completedUnits(patient.birth, patient.onDate, row.ageUnit);
                if (age < 0)
                    continue; // unknown age: a banded row cannot be checked
                if (row.ageLow && age < *row.ageLow)
                    continue;
                if (row.ageHigh && age > *row.ageHigh)
                    continue;
                specific += 2;
                // A 14-year-old matches both "0-14" and "14-200" years, bounds being inclusive.
                // Lower bounds 0 against about 5113.5 days make "14-200" win.
                lowerDays = row.ageLow ? *row.ageLow * unitDays(row.ageUnit) : -1;
                // A 10-day-old matches "0-28" days (width 28) and "0-14" years (width about
                // 5113.5). Negated, -28 is larger, so the day band wins; an open upper bound
                // counts as 1e9, the widest.
                widthDays = row.ageHigh ? (*row.ageHigh - row.ageLow.value_or(0)) * unitDays(row.ageUnit) : 1e9;
            }
        } else if (ageNeutral) {
            ++neutral;
        }
        // The id is negated so that, with everything else equal, the lowest ID0000 wins.
        const std::tuple<int, int, double, double, qint64> key { specific, neutral, lowerDays, -widthDays, -row.id };
        if (!best || key > bestKey) {
            best = &row;
            bestKey = key;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

QString unknownRangeText(bool sexUnknown, bool ageUnknown)
{
    if (sexUnknown && ageUnknown)
        return QStringLiteral("不详（性别、年龄未知）");
    if (sexUnknown)
        return QStringLiteral("不详（性别未知）");
    return QStringLiteral("不详（年龄未知）");
}

std::vector<ReferenceRow> candidateReferences(
    const std::vector<ReferenceRow> &rows, const ReferenceSwitches &switches, const ReferencePatient &patient)
{
    const QString sex = normaliseSex(patient.sex);
    const bool sexUnknown = switches.bySex && sex.isEmpty();
    const bool ageUnknown = switches.byAge && !isKnownBirthDate(patient.birth);
    std::vector<ReferenceRow> out;
    // Candidates are only wanted when a criterion the item uses is unknown, so a fully known
    // patient always gets an empty list.
    if (!sexUnknown && !ageUnknown)
        return out;
    const QString specimen = patient.specimen.trimmed();
    for (const ReferenceRow &row : rows) {
        // An unknown sex skips this filter, keeping rows of both sexes.
        if (switches.bySex && !isNeutralSex(row.sex) && !sex.isEmpty() && normaliseSex(row.sex) != sex)
            continue;
        if (switches.bySpecimen && !row.specimen.trimmed().isEmpty() && row.specimen.trimmed() != specimen)
            continue;
        // An unknown age skips the band check, keeping every band.
        if (switches.byAge && (row.ageLow || row.ageHigh) && !ageUnknown) {
            const int age = completedUnits(patient.birth, patient.onDate, row.ageUnit);
            if ((row.ageLow && age < *row.ageLow) || (row.ageHigh && age > *row.ageHigh))
                continue;
        }
        out.push_back(row);
    }
    return out;
}

namespace {

// The strictest critical limit of the candidates: the highest lower limit or the lowest upper one,
// as written in its row.
QString strictest(const std::vector<ReferenceRow> &rows, bool lower)
{
    // Stays empty when no candidate has a readable limit.
    QString best;
    std::optional<double> bestValue;
    for (const ReferenceRow &row : rows) {
        const QString text = (lower ? row.criticalLow : row.criticalHigh).trimmed();
        // Rows whose limit text does not read as a number are skipped.
        const auto v = limitValue(text);
        if (!v)
            continue;
        if (!bestValue || (lower ? *v > *bestValue : *v < *bestValue)) {
            bestValue = v;
            // The row's own text is returned rather than the number, so "2.80" stays "2.80".
            best = text;
        }
    }
    return best;
}

} // namespace

ReferenceFill computeReferenceFill(
    const QString &result, const ReferenceSwitches &switches, const ReferencePatient &patient, const std::vector<ReferenceRow> &rows)
{
    ReferenceFill fill;
    JudgedLimits limits;
    // A single matching row is used directly, whether or not the patient's sex or age is known.
    if (const auto row = chooseReference(rows, switches, patient)) {
        fill.chosenRow = row->id;
        fill.source = ReferenceSource::Row;
        // Parallel items get no normal limits. The critical limits are still set, so a critical
        // result is still flagged.
        if (!switches.parallel) {
            limits.low = row->low.trimmed();
            limits.high = row->high.trimmed();
            limits.range = row->range.trimmed();
        }
        limits.criticalHigh = row->criticalHigh.trimmed();
        limits.criticalLow = row->criticalLow.trimmed();
    } else if (const auto candidates = candidateReferences(rows, switches, patient); !candidates.empty()) {
        fill.source = ReferenceSource::Candidates;
        const ReferenceRow &first = candidates.front();
        // Agreement compares trimmed texts, so "3.5" and "3.50" count as different.
        const bool agree = std::all_of(candidates.begin(), candidates.end(), [&](const ReferenceRow &r) {
            return r.low.trimmed() == first.low.trimmed() && r.high.trimmed() == first.high.trimmed()
                && r.range.trimmed() == first.range.trimmed();
        });
        if (!switches.parallel) {
            if (agree) {
                limits.low = first.low.trimmed();
                limits.high = first.high.trimmed();
                limits.range = first.range.trimmed();
            } else {
                limits.range = unknownRangeText(
                    switches.bySex && normaliseSex(patient.sex).isEmpty(), switches.byAge && !isKnownBirthDate(patient.birth));
            }
        }
        // The strictest critical limits are applied even when the normal limits agree.
        limits.criticalLow = strictest(candidates, true);
        limits.criticalHigh = strictest(candidates, false);
        if (!agree && !switches.parallel) {
            // Flag only what every row the patient could fall under flags alike.
            QString common;
            bool same = true;
            for (const ReferenceRow &r : candidates) {
                // Each candidate judges the result against its normal limits only, with no
                // critical limits.
                const QString f
                    = judgeResult(result, switches.kind, { r.low.trimmed(), r.high.trimmed(), r.range.trimmed(), {}, {} }).JGZCBZ;
                if (&r == &candidates.front())
                    common = f;
                else if (f != common)
                    same = false;
            }
            // This judgement uses only the strictest critical limits, to decide criticality.
            ResultJudgement j = judgeResult(result, switches.kind, { {}, {}, {}, limits.criticalLow, limits.criticalHigh });
            fill.reading = j.reading;
            fill.SFCJJZ = j.SFCJJZ;
            // A critical flag always wins. Otherwise the shared normal-limit flag is kept, or left
            // empty when the candidates disagree.
            fill.JGZCBZ = j.SFCJJZ == u"Y" ? j.JGZCBZ : (same ? common : QString());
            fill.CKFW00 = limits.range;
            fill.rangeUnknown = true;
            fill.JJZXX0 = limits.criticalLow;
            fill.JJZSX0 = limits.criticalHigh;
            return fill;
        }
    } else {
        // Nothing to compare with; the result is still read, so an unreadable one is reported.
        fill.reading = judgeResult(result, switches.kind, {}).reading;
        return fill;
    }
    // Shared by the single-row path and the agreeing (or parallel) candidate path.
    const ResultJudgement j = judgeResult(result, switches.kind, limits);
    fill.CKXX00 = limits.low;
    fill.CKSX00 = limits.high;
    fill.CKFW00 = limits.range;
    fill.JJZXX0 = limits.criticalLow;
    fill.JJZSX0 = limits.criticalHigh;
    fill.JGZCBZ = j.JGZCBZ;
    fill.SFCJJZ = j.SFCJJZ;
    fill.reading = j.reading;
    return fill;
}

// ---------------------------------------------------------------- database side

namespace {

QString tableName(ResultTable table)
{
    // Final writes to JY_JYJG00; Working, the default, writes to JY_JYJG00_TEMP.
    return table == ResultTable::Final ? QStringLiteral("JY_JYJG00") : QStringLiteral("JY_JYJG00_TEMP");
}

// The reference row's columns under names of their own (RF_...), so that they can be read beside the
// result's and request's columns in one row.
const QString kReferenceColumns = QStringLiteral(
    "x.ID0000 AS RF_ID, x.BBID00 AS RF_BBID, x.XBDM00 AS RF_XBDM, x.NLXX00 AS RF_NLXX, x.NLSX00 AS RF_NLSX, x.NLDW00 AS RF_NLDW, "
    "x.CKXX00 AS RF_CKXX, x.CKSX00 AS RF_CKSX, x.CKFW00 AS RF_CKFW, x.JJZSX0 AS RF_JJZSX, x.JJZXX0 AS RF_JJZXX");

ReferenceRow referenceFrom(const Row &r)
{
    ReferenceRow row;
    row.id = r.integer(QStringLiteral("RF_ID"));
    row.specimen = r.text(QStringLiteral("RF_BBID"));
    row.sex = r.text(QStringLiteral("RF_XBDM"));
    // A null or blank bound stays open instead of being read as 0, which would create a band.
    if (!r.isNull(QStringLiteral("RF_NLXX")) && !r.text(QStringLiteral("RF_NLXX")).trimmed().isEmpty())
        row.ageLow = r.number(QStringLiteral("RF_NLXX"));
    if (!r.isNull(QStringLiteral("RF_NLSX")) && !r.text(QStringLiteral("RF_NLSX")).trimmed().isEmpty())
        row.ageHigh = r.number(QStringLiteral("RF_NLSX"));
    row.ageUnit = ageUnitOf(r.text(QStringLiteral("RF_NLDW")));
    row.low = r.text(QStringLiteral("RF_CKXX"));
    row.high = r.text(QStringLiteral("RF_CKSX"));
    row.range = r.text(QStringLiteral("RF_CKFW"));
    row.criticalHigh = r.text(QStringLiteral("RF_JJZSX"));
    row.criticalLow = r.text(QStringLiteral("RF_JJZXX"));
    return row;
}

std::vector<ReferenceRow> referenceRows(Database &db, qint64 bgxmid)
{
    std::vector<ReferenceRow> rows;
    // Ordering by ID0000 keeps the rows in the order chooseReference's last tie-break assumes.
    db.forEach(QStringLiteral("SELECT ") + kReferenceColumns + QStringLiteral(" FROM JY_XMCKZ0 x WHERE x.BGXMID = ? ORDER BY x.ID0000"),
        { bgxmid }, [&](const Row &r) { rows.push_back(referenceFrom(r)); });
    return rows;
}

FillReport fillRows(Database &db, ResultTable table, const QString &pyrq00, const QString &ybh000, std::optional<qint64> bgxmid,
    std::optional<ReferenceFill> *single = nullptr)
{
    const QString columns = QStringLiteral(
        "SELECT r.BGXMID, r.JYJG00, r.PYRQ00, i.CKZBB0, i.CKZNL0, i.CKZXB0, i.CKZBL0, i.JGLX00, y.XB0000, y.CSRQ00, y.BBID00");
    const QString t = tableName(table);
    const QString from = QStringLiteral(" FROM %1 r LEFT JOIN JY_BGXMZD i ON i.BGXMID = r.BGXMID LEFT JOIN JY_YW0000 y ON y.JYYWID = r.JYYWID").arg(t);
    // JYYWID > 0 leaves rows not bound to a request untouched.
    const QString where = QStringLiteral(" WHERE r.PYRQ00 = ? AND r.YBH000 = ? AND r.JYYWID > 0");
    std::vector<Row> results;
    // One item (a saved result; one row, the tables' key is the sample and the item): its reference
    // rows come with it, one row each, in the same read.
    std::vector<ReferenceRow> itemReferences;
    // The LEFT JOIN of the reference table means a result with no reference rows still yields one
    // row, with RF_ID null.
    if (bgxmid) {
        db.forEach(columns + QStringLiteral(", ") + kReferenceColumns + from
                + QStringLiteral(" LEFT JOIN JY_XMCKZ0 x ON x.BGXMID = r.BGXMID") + where + QStringLiteral(" AND r.BGXMID = ? ORDER BY x.ID0000"),
            { pyrq00, ybh000, *bgxmid }, [&](const Row &r) {
                // The join repeats the result columns on every reference row, so only the first
                // copy is kept.
                if (results.empty())
                    results.push_back(r);
                if (!r.isNull(QStringLiteral("RF_ID")))
                    itemReferences.push_back(referenceFrom(r));
            });
    } else {
        // For a whole sample, each item's reference rows are read separately at the fill below.
        results = db.rows(columns + from + where, { pyrq00, ybh000 });
    }
    FillReport report;
    // Nothing is opened or written when no bound row exists, which is why fillReference then
    // returns nothing.
    if (results.empty())
        return report;
    // The server date is fetched at most once, and only if some row's test date does not parse.
    QDate today;
    Transaction tx(db);
    // The statement is prepared once and run for each row, keyed by sample date, sample number and
    // item.
    Statement update(db,
        QStringLiteral("UPDATE %1 SET CKXX00 = ?, CKSX00 = ?, CKFW00 = ?, JGZCBZ = ?, JJZSX0 = ?, JJZXX0 = ?, SFCJJZ = ? "
                       "WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?")
            .arg(t));
    for (const Row &r : results) {
        ReferenceSwitches switches;
        switches.bySpecimen = isYes(r.text(QStringLiteral("CKZBB0")));
        switches.byAge = isYes(r.text(QStringLiteral("CKZNL0")));
        switches.bySex = isYes(r.text(QStringLiteral("CKZXB0")));
        switches.parallel = isYes(r.text(QStringLiteral("CKZBL0")));
        switches.kind = resultKindOf(r.text(QStringLiteral("JGLX00")));
        ReferencePatient patient;
        patient.sex = r.text(QStringLiteral("XB0000"));
        patient.birth = parseDateText(r.text(QStringLiteral("CSRQ00")));
        patient.specimen = r.text(QStringLiteral("BBID00"));
        // The age that counts is the age on the test date, so a refill later gives the same range.
        patient.onDate = parseDateText(r.text(QStringLiteral("PYRQ00")));
        // A test date that does not parse falls back to the server's date.
        if (!patient.onDate.isValid()) {
            if (!today.isValid())
                today = QDate::fromString(db.serverDate(), QStringLiteral("yyyyMMdd"));
            patient.onDate = today;
        }
        const qint64 item = r.integer(QStringLiteral("BGXMID"));
        const ReferenceFill fill
            = computeReferenceFill(r.text(QStringLiteral("JYJG00")), switches, patient, bgxmid ? itemReferences : referenceRows(db, item));
        update.exec({ fill.CKXX00, fill.CKSX00, fill.CKFW00, fill.JGZCBZ, fill.JJZSX0, fill.JJZXX0, fill.SFCJJZ, pyrq00, ybh000, item });
        ++report.filled;
        if (fill.reading == ResultReading::Unreadable)
            report.unreadable.push_back(item);
        if (fill.rangeUnknown)
            report.rangeUnknown.push_back(item);
        // Holds the last row's fill; the single-item path has exactly one row.
        if (single)
            *single = fill;
    }
    tx.commit();
    return report;
}

} // namespace

std::optional<ReferenceFill> fillReference(Database &db, const QString &pyrq00, const QString &ybh000, qint64 bgxmid, ResultTable table)
{
    std::optional<ReferenceFill> fill;
    // When fillRows finds no row it returns before setting `fill`, leaving it empty.
    fillRows(db, table, pyrq00, ybh000, bgxmid, &fill);
    return fill;
}

FillReport fillSampleReferences(Database &db, const QString &pyrq00, const QString &ybh000, ResultTable table)
{
    return fillRows(db, table, pyrq00, ybh000, std::nullopt);
}

} // namespace lis::procs
