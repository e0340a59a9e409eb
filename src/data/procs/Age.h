#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace lis {
class Database;
}

namespace lis::procs {

// The laboratory's one age rule. Everything that shows or uses a patient's age goes through it:
// the request view (VW_JY_YW0000 calls SF_JY_NL0000/SF_JY_NLDW00), the age functions SQL calls,
// the patient header and the reference fill. On PostgreSQL the same rule is written once more as
// server functions (schema/AgeFunctions.cpp) and a test holds the two to the same answers.
//
// Completed units. A year is complete on the birthday, a month on the day of the month the patient
// was born on. A birthday the month does not have (29 February in a common year, the 31st in a
// month of 30 days) is reached on the first day of the following month: born 29 February 2000, the
// patient is 11 months old on 28 February 2001 and one year old on 1 March 2001; born 31 January,
// a baby is 29 days old on 29 February and one month old on 1 March. (The anniversary is not
// brought forward to a day the patient has not yet lived through; the count in text, MMDD against
// MMDD and DD against DD, gives exactly this.)
//
// Unknown age. A missing or malformed birth date, one after the reference day, and a placeholder
// date before 1900 (the hospital system writes "18000101" for an unknown birth date) give no age.
//
// The reference day depends on the use, and each caller states its own: the request view takes
// the test date once the sample is numbered, else the request date, else the server's day; the
// reference fill takes the test date; the patient header and SF_JY_CSRQTONL(birth) the server's
// day.

// Age units as the reference-value dictionary (JY_XMCKZ0.NLDW00) codes them.
enum class AgeUnit : char { Years = 'Y', Months = 'M', Days = 'D' };

// An age as shown and compared: a whole number in the largest sensible unit: one year or older,
// completed years ("35岁"); one month up to a year, completed months ("8月"); under a month, days
// ("12天", "0天" on the day of birth).
struct Age {
    int value = 0;
    AgeUnit unit = AgeUnit::Years;

    QChar unitCode() const { return QChar(static_cast<char>(unit)); } // Y / M / D
    QString unitName() const; // 岁 / 月 / 天
    // The request view's unit code NLDW00: "0" years, "1" months, "2" days.
    QString viewUnitCode() const;
    QString text() const { return QString::number(value) + unitName(); }
    bool operator==(const Age &) const = default;
};

// Parses YYYYMMDD (also YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD; anything after the eighth digit is
// ignored); an invalid date for anything else, including days the month does not have.
QDate parseDateText(const QString &text);

// A birth date that can give an age at all: valid and not a pre-1900 placeholder.
bool isKnownBirthDate(const QDate &birth);

// Age at `reference`; nothing when the age is unknown (see above).
std::optional<Age> ageAt(const QDate &birth, const QDate &reference);
// Completed whole units between birth and reference (years, months, or days); -1 when the age is
// unknown. Used to place an age in a reference band of any unit.
int completedUnits(const QDate &birth, const QDate &reference, AgeUnit unit);

// Parses an age text: "35岁", "35", "8月", "8个月", "12天", "12日", "1岁3月", "2月10天"; also the
// unit letters Y/M/D ("35Y"). Nothing for text that is not an age or counts more than 200 years.
struct AgeSpan {
    int years = 0;
    int months = 0;
    int days = 0;
};
std::optional<AgeSpan> parseAgeText(const QString &text);

// Age text for a birth date (YYYYMMDD) on the reference day; empty when the age is unknown.
QString ageTextFromBirthDate(const QString &birthDate, const QDate &reference);
// On the server's day.
QString SF_JY_CSRQTONL(Database &db, const QString &birthDate);

// Birth date (YYYYMMDD) for an age text, counted back from `reference`: years, then months, then
// days (a day the month lacks falls back to the month's last day, so the age read back on the
// reference day is the one given). Empty when the text is not an age or the date would lie before
// 1900.
QString birthDateFromAgeText(const QString &ageText, const QDate &reference);
// From the server's day.
QString SF_JY_NLTOCSRQ(Database &db, const QString &ageText);

} // namespace lis::procs
