/*
 * Implements the age rule on the client: reading date and age texts, counting completed years,
 * months or days, and converting both ways. parseDateText and parseAgeText turn texts into a QDate
 * or an AgeSpan. completedUnits counts units, and ageAt picks the largest unit that is at least 1.
 * The SF_ wrappers do the same on the server's day.
 */
#include "data/procs/Age.h"

#include "data/Database.h"

#include <QRegularExpression>

namespace lis::procs {

namespace {

// The blanks trimmed from date and age texts: ASCII white space, the no-break space and the
// ideographic space a Chinese input method types. The server functions trim the same set.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == QChar(0x00A0) || c == QChar(0x3000);
}

// Trims only the set isBlank accepts, so an ideographic space left by a Chinese input method is
// removed as well.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// The earliest birth date taken as real; earlier ones are placeholders for "unknown".
const QDate kEarliestBirth(1900, 1, 1);

} // namespace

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
    // Reached only for a unit value outside the three enumerators.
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
    // The stored form, eight digits, read without the clean-up below (the views read it per row).
    if (text.size() == 8) {
        // Example: "20240230" passes the digit check, but QDate(2024, 2, 30) is invalid, so no
        // date is returned.
        int value[8];
        bool digitsOnly = true;
        for (int i = 0; i < 8 && digitsOnly; ++i) {
            const char16_t c = text.at(i).unicode();
            digitsOnly = c >= u'0' && c <= u'9';
            value[i] = c - u'0';
        }
        if (digitsOnly) {
            const int y = value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3];
            const int m = value[4] * 10 + value[5];
            const int d = value[6] * 10 + value[7];
            if (y < 1 || m < 1 || m > 12 || d < 1)
                return {};
            const QDate date(y, m, d);
            // The day comparison rejects any date QDate would accept with a different day than the
            // one written.
            return date.isValid() && date.day() == d ? date : QDate();
        }
    }
    QString digits = trimBlanks(text);
    // Example: " 2024/03/05 10:00" becomes "20240305 10:00" and is cut to "20240305". "2024-3-5"
    // leaves six digits and gives no date.
    digits.remove(u'-').remove(u'.').remove(u'/');
    if (digits.size() < 8)
        return {};
    digits.truncate(8);
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return {};
    const int y = digits.left(4).toInt();
    const int m = digits.mid(4, 2).toInt();
    const int d = digits.mid(6, 2).toInt();
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return {};
    const QDate date(y, m, d);
    return date.isValid() && date.day() == d ? date : QDate();
}

bool isKnownBirthDate(const QDate &birth)
{
    return birth.isValid() && birth >= kEarliestBirth;
}

int completedUnits(const QDate &birth, const QDate &reference, AgeUnit unit)
{
    if (!isKnownBirthDate(birth) || !reference.isValid() || birth > reference)
        return -1;
    // Month and day compared as numbers, exactly as MMDD and DD compare as text: an anniversary on
    // a day the month lacks is reached the day after the month's last day.
    const int years = reference.year() - birth.year();
    switch (unit) {
    case AgeUnit::Days:
        // Days are counted exactly, with no anniversary rule.
        return static_cast<int>(birth.daysTo(reference));
    case AgeUnit::Months:
        // Example: born 15 June 2023, on 10 March 2024: 12 + 3 - 6 - 1 = 8 completed months.
        return years * 12 + reference.month() - birth.month() - (reference.day() < birth.day() ? 1 : 0);
    case AgeUnit::Years: {
        const bool beforeBirthday = reference.month() * 100 + reference.day() < birth.month() * 100 + birth.day();
        return years - (beforeBirthday ? 1 : 0);
    }
    }
    return -1;
}

std::optional<Age> ageAt(const QDate &birth, const QDate &reference)
{
    const int years = completedUnits(birth, reference, AgeUnit::Years);
    if (years < 0)
        return std::nullopt;
    // Falls through to months and then days only under a year, so the unit shown is the largest
    // one that is at least 1.
    if (years >= 1)
        return Age { years, AgeUnit::Years };
    const int months = completedUnits(birth, reference, AgeUnit::Months);
    if (months >= 1)
        return Age { months, AgeUnit::Months };
    return Age { completedUnits(birth, reference, AgeUnit::Days), AgeUnit::Days };
}

std::optional<AgeSpan> parseAgeText(const QString &text)
{
    QString t = trimBlanks(text).toUpper();
    // Only ASCII spaces inside the text are removed; toUpper lets "35y" match the letter Y.
    t.remove(u' ');
    if (t.isEmpty())
        return std::nullopt;
    AgeSpan span;
    // A bare number is an age in years.
    static const QRegularExpression bare(QStringLiteral("^[0-9]{1,3}$"));
    // Up to three bare digits are years; "1000" matches neither pattern and gives nothing.
    if (bare.match(t).hasMatch()) {
        span.years = t.toInt();
    } else {
        static const QRegularExpression part(QStringLiteral("([0-9]{1,4})(岁|周岁|Y|个月|月|M|天|日|D)"));
        qsizetype pos = 0;
        auto it = part.globalMatch(t);
        while (it.hasNext()) {
            const auto m = it.next();
            // Every part must start where the previous one ended, so "约35岁" fails at its first
            // part. The longer units are listed before their suffixes ("周岁" before "岁", "个月"
            // before "月").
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
        }
        // pos 0 means no part matched at all; a pos short of the end means trailing text that is
        // not an age.
        if (pos == 0 || pos != t.size())
            return std::nullopt;
    }
    if (span.years > 200)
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
    // Example: on 31 March 2024, "1月" gives 29 February 2024, because QDate::addMonths falls back
    // to the month's last day.
    const QDate birth = reference.addYears(-span->years).addMonths(-span->months).addDays(-span->days);
    if (!isKnownBirthDate(birth))
        return {};
    return birth.toString(QStringLiteral("yyyyMMdd"));
}

static QDate serverDay(Database &db)
{
    // An unreadable server date gives an invalid reference, and the callers then return an empty
    // text.
    return QDate::fromString(db.serverDate(), QStringLiteral("yyyyMMdd"));
}

QString SF_JY_CSRQTONL(Database &db, const QString &birthDate)
{
    // A blank argument answers empty without asking the server for its date.
    if (trimBlanks(birthDate).isEmpty())
        return {};
    return ageTextFromBirthDate(birthDate, serverDay(db));
}

QString SF_JY_NLTOCSRQ(Database &db, const QString &ageText)
{
    if (trimBlanks(ageText).isEmpty())
        return {};
    return birthDateFromAgeText(ageText, serverDay(db));
}

} // namespace lis::procs
