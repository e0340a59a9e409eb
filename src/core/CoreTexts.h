#pragma once

#include "data/DbError.h"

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

namespace lis::core::texts::tableModel {
// The row was changed or deleted by another workstation since this one read it.
inline QString rowChangedElsewhere()
{
    return QStringLiteral("该记录已被其他用户修改或删除，请刷新后再修改!");
}
// The database refused the save: the first line of its own message.
inline QString databaseRefused(const DbError &error)
{
    const QString text = error.engineText().trimmed();
    const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return first.isEmpty() ? QStringLiteral("数据库拒绝保存。") : first;
}
// A value that does not convert to the column's type, with the column's caption.
inline QString badValue(const QString &caption)
{
    return QStringLiteral("%1的值不正确!").arg(caption);
}
} // namespace lis::core::texts::tableModel

// The colleague check (TfrmJY_UserCheck) and the cancellation reason (TFrmJY_Password).
namespace lis::core::texts::colleague {
inline QString caption()
{
    return QStringLiteral("用户确认");
}
inline QString workNumberLabel()
{
    return QStringLiteral("工号：");
}
inline QString passwordLabel()
{
    return QStringLiteral("密码：");
}
inline QString notAllowed()
{
    return QStringLiteral("对不起，您的权限不够!");
}
inline QString wrongPassword()
{
    return QStringLiteral("密码不对!");
}
// Cancellation reason (TFrmJY_Password)
inline QString reasonCaption()
{
    return QStringLiteral("撤销原因");
}
inline QString enterWorkNumber()
{
    return QStringLiteral("请输入工号");
}
inline QString reasonLabel()
{
    return QStringLiteral("撤销原因：");
}
inline QString unknownWorkNumber()
{
    return QStringLiteral("不存在该工号,请重新输入");
}
inline QString reasonMissing()
{
    return QStringLiteral("请填写撤销原因!");
}
inline QString hintCaption()
{
    return QStringLiteral("提示");
}
inline QString labelColon()
{
    return QStringLiteral("：");
}
} // namespace lis::core::texts::colleague
