#pragma once

#include <QString>
#include <optional>

namespace lis::procs {

// The laboratory's one flag rule: how a result is read and judged against reference and critical
// limits. The reference fill applies it to every result row bound to a request, whatever wrote the
// row (typed, picked, defaulted, calculated, imported, received or generated), so a result is
// judged alike on every path.

// How a result type (JY_BGXMZD.JGLX00) is judged: "N" and "C" (and an unknown type) by number;
// "L", "T", "S", "D" by text, as the grid colours them.
enum class ResultKind { Numeric, Text };
ResultKind resultKindOf(const QString &jglx00);

// What became of reading the result.
enum class ResultReading {
    Read, // read and judged
    Empty, // no result yet: nothing to judge
    Unreadable, // a numeric item whose text is not a number: left unflagged, and said so
};

// The result text as the rule reads it: full-width digits, points and signs become their ASCII
// forms ("６.５" 6.5, "＜5" <5), "≥"/"≧" become ">=", "≤"/"≦" "<=", the minus sign "-"; blanks
// around are dropped. The stored result keeps what was written.
QString normaliseResultText(const QString &result);

// A limit or result text as a plain number (after normalising); nothing when it is not one.
std::optional<double> limitValue(const QString &text);
// A result as a number for comparisons: ">10" counts as 10.0001, "<5" as 4.9999 (">=" and "<="
// alike); nothing when the text is not a number.
std::optional<double> comparableResult(const QString &result);
// "↑" above the upper limit, "↓" below the lower limit, "" otherwise (equal to a limit is normal;
// a non-numeric result or limit gives no flag on that side).
QString abnormalFlag(const QString &result, const QString &low, const QString &high);
// A text result is abnormal when the printed range is given and the result does not occur in it
// ("阳性" against "阴性"); it is flagged "↑", the flag the grid and the reports draw in red.
QString textAbnormalFlag(const QString &result, const QString &range);
// "↑" beyond the critical upper limit, "↓" beyond the critical lower limit, "" otherwise.
QString criticalDirection(const QString &result, const QString &criticalLow, const QString &criticalHigh);
// True when the result lies beyond a critical limit (strictly below JJZXX0 or above JJZSX0).
bool beyondCriticalLimit(const QString &result, const QString &criticalLow, const QString &criticalHigh);

// The judgement of one result against the limits that apply to it.
struct ResultJudgement {
    QString JGZCBZ; // "↑", "↓" or ""
    QString SFCJJZ = QStringLiteral("N");
    ResultReading reading = ResultReading::Empty;
    bool operator==(const ResultJudgement &) const = default;
};

struct JudgedLimits {
    QString low, high, range; // CKXX00, CKSX00, CKFW00 (a parallel item passes them empty)
    QString criticalLow, criticalHigh; // JJZXX0, JJZSX0
};

// The abnormal flag by the kind's rule; a critical result always carries the direction of the
// critical limit it crossed, so the critical-value dialog can name the limit even for a parallel
// item or a row without reference limits.
ResultJudgement judgeResult(const QString &result, ResultKind kind, const JudgedLimits &limits);

} // namespace lis::procs
