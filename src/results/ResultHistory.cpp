/*
 * Finds a patient's previous result for a result row and expresses the change against it.
 * comparisonInstruments parses the comparison setting into the instrument group that holds an
 * instrument. previousResult then uses that group to search by standard code across those
 * instruments, or by BGXMID alone when there is no group. The SQL comes from previousResultSql,
 * whose placeholder order must match the parameters previousResult appends. changeAgainst turns
 * two result texts into a percentage and a colour.
 */
#include "results/ResultHistory.h"

#include "data/Database.h"
#include "data/procs/ResultFlag.h"

#include <cmath>

namespace lis::results {

QStringList comparisonInstruments(const QString &groups, const QString &instrument)
{
    const QString code = instrument.trimmed().toUpper();
    // Only a two-character code can be found in the groups; any other length gives an empty list.
    if (code.size() != 2)
        return {};
    int at = 0;
    while ((at = groups.indexOf(u'[', at)) >= 0) {
        const int end = groups.indexOf(u']', at);
        // A "[" with no closing "]" ends the search with an empty result.
        if (end < 0)
            break;
        QString packed;
        // Non-alphanumerics are removed and the rest is upper-cased. Example: "[XS,XE][SH S2]"
        // with instrument "s2" packs the groups to "XSXE" and "SHS2"; the second group holds "S2",
        // so the result is SH and S2.
        for (QChar c : groups.mid(at + 1, end - at - 1))
            if (c.isLetterOrNumber())
                packed += c.toUpper();
        QStringList codes;
        // A trailing odd character is ignored, since only whole pairs are taken.
        for (int i = 0; i + 1 < packed.size(); i += 2)
            codes << packed.mid(i, 2);
        if (codes.contains(code))
            return codes;
        at = end + 1;
    }
    return {};
}

QString previousResultSql(bool byStandardCode, int instrumentCount)
{
    QString which;
    if (byStandardCode) {
        QStringList marks;
        for (int i = 0; i < instrumentCount; ++i)
            marks << QStringLiteral("?");
        // One mark per instrument, so the count must equal the number of instrument codes bound.
        which = QStringLiteral("BZBM00 = ? AND YQDH00 IN (%1)").arg(marks.join(QStringLiteral(", ")));
    } else {
        which = QStringLiteral("BGXMID = ?");
    }
    // Placeholder order: patient, then either the standard code and the instruments or BGXMID,
    // then the current PYRQ00 and YBH000, then the date twice and the time.
    return QStringLiteral("SELECT JYJG00, PYRQ00, JGZCBZ FROM VW_JY_COMPAREVALUE WHERE BRID00 = ? AND ") + which
        + QStringLiteral(" AND NOT (PYRQ00 = ? AND YBH000 = ?) AND (BGRQ00 < ? OR (BGRQ00 = ? AND COALESCE(BGSJ00, '') < ?)) "
                         "ORDER BY BGRQ00 DESC, BGSJ00 DESC LIMIT 1");
}

PreviousResult previousResult(Database &db, const PreviousQuery &q)
{
    PreviousResult out;
    if (q.patient <= 0)
        return out;
    // The standard-code search needs both a group and a non-blank code; otherwise it falls back to
    // BGXMID.
    const bool byStandard = !q.instruments.isEmpty() && !q.standardCode.trimmed().isEmpty();
    Params params { q.patient };
    if (byStandard) {
        params << q.standardCode.trimmed();
        for (const QString &i : q.instruments)
            params << i;
    } else {
        params << q.bgxmid;
    }
    // A result not reported yet is compared with everything reported before now.
    const QString date = q.beforeDate.isEmpty() ? db.serverDate() : q.beforeDate;
    const QString time = q.beforeDate.isEmpty() ? db.serverTime() : q.beforeTime;
    // The date is bound twice for the "BGRQ00 < ?" and "BGRQ00 = ?" marks.
    params << q.pyrq00 << q.ybh000 << date << date << time;
    if (const auto row = db.firstRow(previousResultSql(byStandard, int(q.instruments.size())), params)) {
        out.found = true;
        out.result = row->text(QStringLiteral("JYJG00")).trimmed();
        out.testDate = row->text(QStringLiteral("PYRQ00")).trimmed();
        out.flag = row->text(QStringLiteral("JGZCBZ")).trimmed();
    }
    return out;
}

ResultChange changeAgainst(const QString &current, const QString &previous)
{
    ResultChange out;
    const std::optional<double> now = procs::comparableResult(current);
    const std::optional<double> before = procs::comparableResult(previous);
    // nullopt from comparableResult means the text is not comparable; a zero previous value would
    // make the ratio undefined.
    if (!now || !before || *before == 0)
        return out;
    // Rounded to two decimals before the percentage is taken, as the ratio is shown.
    const double ratio = std::round(std::abs(*now / *before - 1) * 100) / 100;
    out.text = QString::number(ratio * 100, 'f', 0) + QStringLiteral(" %");
    if (*now > *before)
        out.colour = ResultColour::High;
    else if (*now < *before)
        out.colour = ResultColour::Low;
    return out;
}

} // namespace lis::results
