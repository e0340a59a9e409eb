#include "data/procs/ResultFlag.h"

#include <charconv>
#include <cmath>

namespace lis::procs {

namespace {

// A plain ASCII number read without the locale machinery of QString::toDouble (every result of a
// load passes here), accepting what it accepts: an optional sign, digits with a point, an exponent.
// Nothing when the text is not ASCII; the caller then asks QString.
std::optional<std::optional<double>> asciiNumber(const QString &text)
{
    char buffer[64];
    const qsizetype size = text.size();
    if (size == 0 || size >= qsizetype(sizeof buffer))
        return std::nullopt;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80)
            return std::nullopt;
        buffer[i] = char(c);
    }
    const char *begin = buffer;
    const char *const end = buffer + size;
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '+' || *begin == '-')
            return std::optional<double>();
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::optional<double>();
    return std::optional<double>(value);
}

} // namespace

std::optional<double> limitValue(const QString &text)
{
    const QString normalised = normaliseResultText(text);
    if (const auto fast = asciiNumber(normalised))
        return *fast;
    bool ok = false;
    const double v = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

ResultKind resultKindOf(const QString &jglx00)
{
    const QString t = jglx00.trimmed().toUpper();
    if (t == u"L" || t == u"T" || t == u"S" || t == u"D")
        return ResultKind::Text;
    return ResultKind::Numeric;
}

QString normaliseResultText(const QString &result)
{
    // Plain ASCII (nearly every result an analyser or a keyboard sends) is its own compatibility
    // form and holds none of the signs below: only the blanks go.
    const QChar *c = result.constData();
    const QChar *const end = c + result.size();
    while (c != end && c->unicode() < 0x80)
        ++c;
    if (c == end)
        return result.trimmed();
    // Compatibility forms fold the full-width characters of a Chinese input method into ASCII.
    QString t = result.normalized(QString::NormalizationForm_KC);
    t.replace(QChar(0x2265), QLatin1String(">=")).replace(QChar(0x2267), QLatin1String(">=")).replace(QChar(0x2A7E), QLatin1String(">="));
    t.replace(QChar(0x2264), QLatin1String("<=")).replace(QChar(0x2266), QLatin1String("<=")).replace(QChar(0x2A7D), QLatin1String("<="));
    t.replace(QChar(0x2212), u'-');
    return t.trimmed();
}

std::optional<double> comparableResult(const QString &result)
{
    QString t = normaliseResultText(result);
    double adjust = 0;
    if (t.contains(u'>')) {
        t.remove(u'>').remove(u'=');
        adjust = 0.0001;
    } else if (t.contains(u'<')) {
        t.remove(u'<').remove(u'=');
        adjust = -0.0001;
    }
    const auto v = limitValue(t);
    if (!v)
        return std::nullopt;
    return *v + adjust;
}

namespace {

// The side of the limits a read result lies on: "↓" below the lower, "↑" above the upper, "" else.
QString sideOf(double result, const QString &low, const QString &high)
{
    if (const auto l = limitValue(low); l && result < *l)
        return QStringLiteral("↓");
    if (const auto h = limitValue(high); h && result > *h)
        return QStringLiteral("↑");
    return {};
}

} // namespace

QString abnormalFlag(const QString &result, const QString &low, const QString &high)
{
    const auto r = comparableResult(result);
    return r ? sideOf(*r, low, high) : QString();
}

QString textAbnormalFlag(const QString &result, const QString &range)
{
    const QString r = normaliseResultText(result);
    const QString ref = normaliseResultText(range);
    if (r.isEmpty() || ref.isEmpty() || ref.contains(r))
        return {};
    return QStringLiteral("↑");
}

QString criticalDirection(const QString &result, const QString &criticalLow, const QString &criticalHigh)
{
    const auto r = comparableResult(result);
    return r ? sideOf(*r, criticalLow, criticalHigh) : QString();
}

bool beyondCriticalLimit(const QString &result, const QString &criticalLow, const QString &criticalHigh)
{
    return !criticalDirection(result, criticalLow, criticalHigh).isEmpty();
}

ResultJudgement judgeResult(const QString &result, ResultKind kind, const JudgedLimits &limits)
{
    ResultJudgement j;
    if (normaliseResultText(result).isEmpty())
        return j;
    // The result is read once; every limit is compared with the same number.
    const auto value = comparableResult(result);
    if (kind == ResultKind::Text) {
        j.reading = ResultReading::Read;
        j.JGZCBZ = textAbnormalFlag(result, limits.range);
        // A text item may still carry numeric critical limits (a titre): judged when the text is one.
        const QString critical = value ? sideOf(*value, limits.criticalLow, limits.criticalHigh) : QString();
        if (!critical.isEmpty()) {
            j.JGZCBZ = critical;
            j.SFCJJZ = QStringLiteral("Y");
        }
        return j;
    }
    if (!value) {
        j.reading = ResultReading::Unreadable;
        return j;
    }
    j.reading = ResultReading::Read;
    j.JGZCBZ = sideOf(*value, limits.low, limits.high);
    const QString critical = sideOf(*value, limits.criticalLow, limits.criticalHigh);
    if (!critical.isEmpty()) {
        j.JGZCBZ = critical;
        j.SFCJJZ = QStringLiteral("Y");
    }
    return j;
}

} // namespace lis::procs
