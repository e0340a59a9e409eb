#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

namespace lis {

// "?, ?, ?": the marks of an IN list of n bound values (the values themselves are always bound).
inline QString placeholders(std::size_t n)
{
    QStringList marks;
    for (std::size_t i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The tube maker's prefix (SGCJQZ) a barcode is read with: a tube labelled at another tube maker's
// workstation is another tube, while rows stored without a prefix, or read where none is in force,
// match any. Binds the prefix in force twice: { prefix, prefix }.
inline QString tubeMakerMatches(const QString &column)
{
    return QStringLiteral("(? = '' OR %1 IS NULL OR %1 = '' OR %1 = ?)").arg(column);
}

} // namespace lis
