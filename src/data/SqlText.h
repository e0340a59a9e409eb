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

} // namespace lis
