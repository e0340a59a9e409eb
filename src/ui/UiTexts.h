#pragma once

#include <QString>

// Texts of the shared window parts: message boxes, look-up edit, grid search.
// One naming style throughout the house: lis::<feature>::texts::<topic>::<name>(), each a function
// returning the text exactly as the user sees it, so windows and tests use the same words.

namespace lis::ui::texts::gridSearch {
inline QString previous()
{
    return QStringLiteral("上一个(&P)");
}
inline QString next()
{
    return QStringLiteral("下一个(&N)");
}
inline QString caption()
{
    return QStringLiteral("查询条件");
}
inline QString textPrompt(const QString &columnCaption)
{
    return QStringLiteral("请输入您要查找的  ") + columnCaption;
}
inline QString rangePrompt()
{
    return QStringLiteral("请输入要查找的范围:");
}
inline QString fromLabel()
{
    return QStringLiteral("自:");
}
inline QString toLabel()
{
    return QStringLiteral("止:");
}
inline QString okText()
{
    return QStringLiteral("确定(&Q)");
}
inline QString cancelText()
{
    return QStringLiteral("取消");
}
inline QString caseSensitiveText()
{
    return QStringLiteral("区分大小写");
}
inline QString notFoundText(const QString &key)
{
    return QStringLiteral("找不到“%1”").arg(key);
}
} // namespace lis::ui::texts::gridSearch

namespace lis::ui::texts::lookup {
inline QString queryFailed()
{
    return QStringLiteral("查询失败：");
}
inline QString searchColumnSection()
{
    return QStringLiteral("查询方式 (Ctrl+M)");
}
inline QString directionSection()
{
    return QStringLiteral("匹配方向 (Ctrl+P)");
}
inline QString popupCaption()
{
    return QStringLiteral("辅助输入法提示");
}
// The line under the hint grid: search column, direction and the rows found.
inline QString status(const QString &column, const QString &direction, int rows)
{
    return QStringLiteral("%1 · %2   %3 条").arg(column, direction).arg(rows);
}
} // namespace lis::ui::texts::lookup

namespace lis::ui::texts::messageBoxes {
inline QString yes()
{
    return QStringLiteral("是(&Y)");
}
inline QString no()
{
    return QStringLiteral("否(&N)");
}
inline QString ok()
{
    return QStringLiteral("确定");
}
inline QString cancel()
{
    return QStringLiteral("取消");
}
inline QString workNumberLabel()
{
    return QStringLiteral("工号(&U)：");
}
inline QString passwordLabel()
{
    return QStringLiteral("密码(&P)：");
}
inline QString identityOk()
{
    return QStringLiteral("确定(&Y)");
}
inline QString identityCancel()
{
    return QStringLiteral("取消(&C)");
}
inline QString questionCaption()
{
    return QStringLiteral("询问");
}
} // namespace lis::ui::texts::messageBoxes

namespace lis::ui::texts::baseForm {
// Closing a form with edits not yet saved.
inline QString unsavedEditsQuestion()
{
    return QStringLiteral("数据尚未保存，是否退出？");
}
} // namespace lis::ui::texts::baseForm

// Texts of the dictionary form: its tool bar, status bar and questions.
namespace lis::ui::texts::dictionary {
inline QString addAction()
{
    return QStringLiteral("增加(&A)");
}
inline QString deleteAction()
{
    return QStringLiteral("删除(&D)");
}
inline QString editAction()
{
    return QStringLiteral("修改(&E)");
}
inline QString saveAction()
{
    return QStringLiteral("保存(&S)");
}
inline QString cancelAction()
{
    return QStringLiteral("取消(&C)");
}
inline QString refreshAction()
{
    return QStringLiteral("刷新(&R)");
}
inline QString exitAction()
{
    return QStringLiteral("退出(&X)");
}

// The mode in the status bar's first panel.
inline QString browseMode()
{
    return QStringLiteral("浏览");
}
inline QString addMode()
{
    return QStringLiteral("增加");
}
inline QString editMode()
{
    return QStringLiteral("修改");
}
// The second panel in add and edit mode.
inline QString deleteHint()
{
    return QStringLiteral("CTRL+DEL键，删除当前记录！");
}

inline QString deleteQuestion()
{
    return QStringLiteral("确定删除吗？");
}
inline QString deleteManyQuestion()
{
    return QStringLiteral("您确定要一次删除多条记录吗？");
}
inline QString deleteCaption()
{
    return QStringLiteral("删除警告");
}
inline QString deleted()
{
    return QStringLiteral("删除成功!");
}
inline QString nothingSelected()
{
    return QStringLiteral("请先选择要删除的记录!");
}
// A user without the right to change the dictionary.
inline QString noEditRight()
{
    return QStringLiteral("您没有维护该字典的权限!");
}

// Leaving a page or the window while editing.
inline QString saveFirst()
{
    return QStringLiteral("请先保存当前窗口！");
}
inline QString saveChangesQuestion()
{
    return QStringLiteral("数据已修改，是否保存？");
}
} // namespace lis::ui::texts::dictionary

// The OK and Cancel buttons of the shared dialog parts.
namespace lis::ui::texts::dialogs {
inline QString ok()
{
    return QStringLiteral("确定(&Y)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&C)");
}
} // namespace lis::ui::texts::dialogs
