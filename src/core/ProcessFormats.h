#pragma once

#include <QString>

namespace lis {

// Process-wide date and time formats: every date text shown or handed to a form is written
// "yyyy.MM.dd" (separator "."), times "HH:mm:ss" (separator ":"). Windows show dates this way,
// grids and date pickers alike; the database keeps them as YYYYMMDD text.
struct ProcessFormats {
    static QString shortDate() { return QStringLiteral("yyyy.MM.dd"); }
    static QString longTime() { return QStringLiteral("HH:mm:ss"); }
    static QChar dateSeparator() { return u'.'; }
    static QChar timeSeparator() { return u':'; }
    // A stored YYYYMMDD text as the process writes dates; a text that is not such a date is
    // returned as it is.
    static QString showDate(const QString &yyyymmdd);
};

} // namespace lis
