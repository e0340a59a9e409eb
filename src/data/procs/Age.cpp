#include "data/procs/Age.h"

#include "data/Database.h"

#include <QRegularExpression>

namespace lis::procs {

QString Age::unitName() const
{
    switch (unit) {
    case AgeUnit::Years:
        return QStringLiteral("岁");
    case AgeUnit::Months:
        return QStringLiteral("月");
    case AgeUnit::Days:
        return QStringLiteral("天");
    }
    return {};
}

QString Age::viewUnitCode() const
{
    switch (unit) {
    case AgeUnit::Years:
        return QStringLiteral("0");
    case AgeUnit::Months:
        return QStringLiteral("1");
    case AgeUnit::Days:
        return QStringLiteral("2");
    }
    return {};
}

QDate parseDateText(const QString &text)
{
    QString digits = text.trimmed();
    digits.remove(u'-').remove(u'.').remove(u'/');
    if (digits.size() < 8)
        return {};
    return QDate::fromString(digits.left(8), QStringLiteral("yyyyMMdd"));
}

int completedUnits(const QDate &birth, const QDate &reference, AgeUnit unit)
{
    if (!birth.isValid() || !reference.isValid() || birth > reference)
        return -1;
    switch (unit) {
    case AgeUnit::Days:
        return static_cast<int>(birth.daysTo(reference));
    case AgeUnit::Months: {
        int months = (reference.year() - birth.year()) * 12 + reference.month() - birth.month();
        // QDate::addMonths keeps the day or clamps it to the month's last day.
        while (months > 0 && birth.addMonths(months) > reference)
            --months;
        return months;
    }
    case AgeUnit::Years: {
        int years = reference.year() - birth.year();
        while (years > 0 && birth.addYears(years) > reference)
            --years;
        return years;
    }
    }
    return -1;
}

std::optional<Age> ageAt(const QDate &birth, const QDate &reference)
{
    const int years = completedUnits(birth, reference, AgeUnit::Years);
    if (years < 0)
        return std::nullopt;
    if (years >= 1)
        return Age { years, AgeUnit::Years };
    const int months = completedUnits(birth, reference, AgeUnit::Months);
    if (months >= 1)
        return Age { months, AgeUnit::Months };
    return Age { completedUnits(birth, reference, AgeUnit::Days), AgeUnit::Days };
}

std::optional<AgeSpan> parseAgeText(const QString &text)
{
    QString t = text.trimmed().toUpper();
    t.remove(u' ');
    if (t.isEmpty())
        return std::nullopt;
    // A bare number is an age in years.
    static const QRegularExpression bare(QStringLiteral("^\\d{1,3}$"));
    if (bare.match(t).hasMatch())
        return AgeSpan { t.toInt(), 0, 0 };
    static const QRegularExpression part(QStringLiteral("(\\d{1,4})(岁|周岁|Y|个月|月|M|天|日|D)"));
    AgeSpan span;
    qsizetype pos = 0;
    bool any = false;
    auto it = part.globalMatch(t);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedStart() != pos)
            return std::nullopt; // something between the parts that is not an age
        pos = m.capturedEnd();
        const int n = m.captured(1).toInt();
        const QString unit = m.captured(2);
        if (unit == u"岁" || unit == u"周岁" || unit == u"Y")
            span.years += n;
        else if (unit == u"个月" || unit == u"月" || unit == u"M")
            span.months += n;
        else
            span.days += n;
        any = true;
    }
    if (!any || pos != t.size() || span.years > 200)
        return std::nullopt;
    return span;
}

QString ageTextFromBirthDate(const QString &birthDate, const QDate &reference)
{
    const auto age = ageAt(parseDateText(birthDate), reference);
    return age ? age->text() : QString();
}

QString birthDateFromAgeText(const QString &ageText, const QDate &reference)
{
    const auto span = parseAgeText(ageText);
    if (!span || !reference.isValid())
        return {};
    return reference.addYears(-span->years).addMonths(-span->months).addDays(-span->days).toString(QStringLiteral("yyyyMMdd"));
}

static QDate serverDay(Database &db)
{
    return QDate::fromString(db.serverDate(), QStringLiteral("yyyyMMdd"));
}

QString SF_JY_CSRQTONL(Database &db, const QString &birthDate)
{
    if (birthDate.trimmed().isEmpty())
        return {};
    return ageTextFromBirthDate(birthDate, serverDay(db));
}

QString SF_JY_NLTOCSRQ(Database &db, const QString &ageText)
{
    if (ageText.trimmed().isEmpty())
        return {};
    return birthDateFromAgeText(ageText, serverDay(db));
}

} // namespace lis::procs
