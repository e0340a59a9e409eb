/*
 * Turns a stored eight-character YYYYMMDD text into the shown "yyyy.MM.dd" form; any other text
 * comes back untouched.
 */
#include "core/ProcessFormats.h"

#include <QDate>

namespace lis {

QString ProcessFormats::showDate(const QString &yyyymmdd)
{
    const QString text = yyyymmdd.trimmed();
    const QDate date = text.size() == 8 ? QDate::fromString(text, QStringLiteral("yyyyMMdd")) : QDate();
    return date.isValid() ? date.toString(shortDate()) : yyyymmdd;
}

} // namespace lis
