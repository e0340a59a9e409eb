#pragma once

#include <QString>

// Texts core shows on behalf of every feature: the system's message caption and the opener's error.
// One naming style throughout the house: lis::<feature>::texts::<topic>::<name>(), each a function
// returning the text exactly as the user sees it, so windows and tests use the same words.

namespace lis::core::texts::messages {
// Caption of warnings, errors and information unless a flow names another.
inline QString systemCaption()
{
    return QStringLiteral("检 验 管 理 系 统");
}
} // namespace lis::core::texts::messages

namespace lis::core::texts::registry {
// A form name nobody registered; `function` is the caption of the action that asked, when known.
inline QString formNotAvailable(const QString &formName, const QString &function)
{
    if (function.isEmpty())
        return QStringLiteral("功能窗体“T%1”在本系统中不存在,无法打开!").arg(formName);
    return QStringLiteral("“%1”功能(窗体 T%2)在本系统中不存在,无法打开!").arg(function, formName);
}
} // namespace lis::core::texts::registry
