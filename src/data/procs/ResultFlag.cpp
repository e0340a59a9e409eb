#include "data/procs/ResultFlag.h"

#include <cmath>

namespace lis::procs {

std::optional<double> limitValue(const QString &text)
{
    bool ok = false;
    const double v = normaliseResultText(text).toDouble(&ok);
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

QString abnormalFlag(const QString &result, const QString &low, const QString &high)
{
    const auto r = comparableResult(result);
    if (!r)
        return {};
    if (const auto l = limitValue(low); l && *r < *l)
        return QStringLiteral("↓");
    if (const auto h = limitValue(high); h && *r > *h)
        return QStringLiteral("↑");
    return {};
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
    if (!r)
        return {};
    if (const auto l = limitValue(criticalLow); l && *r < *l)
        return QStringLiteral("↓");
    if (const auto h = limitValue(criticalHigh); h && *r > *h)
        return QStringLiteral("↑");
    return {};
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
    if (kind == ResultKind::Text) {
        j.reading = ResultReading::Read;
        j.JGZCBZ = textAbnormalFlag(result, limits.range);
        // A text item may still carry numeric critical limits (a titre): judged when the text is one.
        const QString critical = criticalDirection(result, limits.criticalLow, limits.criticalHigh);
        if (!critical.isEmpty()) {
            j.JGZCBZ = critical;
            j.SFCJJZ = QStringLiteral("Y");
        }
        return j;
    }
    if (!comparableResult(result)) {
        j.reading = ResultReading::Unreadable;
        return j;
    }
    j.reading = ResultReading::Read;
    j.JGZCBZ = abnormalFlag(result, limits.low, limits.high);
    const QString critical = criticalDirection(result, limits.criticalLow, limits.criticalHigh);
    if (!critical.isEmpty()) {
        j.JGZCBZ = critical;
        j.SFCJJZ = QStringLiteral("Y");
    }
    return j;
}

} // namespace lis::procs
