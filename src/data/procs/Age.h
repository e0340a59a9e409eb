#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace lis {
class Database;
}

namespace lis::procs {

// Age units as the reference-value dictionary (JY_XMCKZ0.NLDW00) codes them.
enum class AgeUnit : char { Years = 'Y', Months = 'M', Days = 'D' };

// An age as shown and compared: a whole number in the largest sensible unit.
// Rules: one year or older → completed years ("35岁"); one month up to a year → completed months
// ("8月"); under a month → days ("12天", "0天" on the day of birth).
// A birthday on 29 February falls on 28 February in common years; a birthday on the 31st falls on
// the last day of shorter months (one month after 31 January is 28/29 February).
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

// Parses YYYYMMDD (also YYYY-MM-DD and YYYY.MM.DD); invalid text gives an invalid date.
QDate parseDateText(const QString &text);

// Age at `reference`; nothing when the birth date is invalid or after the reference date.
std::optional<Age> ageAt(const QDate &birth, const QDate &reference);
// Completed whole units between birth and reference (years, months, or days); -1 when the birth
// date is invalid or later than the reference. Used to place an age in a band of any unit.
int completedUnits(const QDate &birth, const QDate &reference, AgeUnit unit);

// Parses an age text: "35岁", "35", "8月", "8个月", "12天", "12日", "1岁3月", "2月10天"; also the
// unit letters Y/M/D ("35Y"). Nothing for text that is not an age.
struct AgeSpan {
    int years = 0;
    int months = 0;
    int days = 0;
};
std::optional<AgeSpan> parseAgeText(const QString &text);

// Age text for a birth date (YYYYMMDD), relative to `reference` (default: the server date);
// empty when the birth date is missing, invalid or in the future.
QString ageTextFromBirthDate(const QString &birthDate, const QDate &reference);
QString SF_JY_CSRQTONL(Database &db, const QString &birthDate);

// Birth date (YYYYMMDD) for an age text, counted back from `reference` (default: the server
// date); empty when the text is not an age.
QString birthDateFromAgeText(const QString &ageText, const QDate &reference);
QString SF_JY_NLTOCSRQ(Database &db, const QString &ageText);

} // namespace lis::procs
