#pragma once

#include <QString>

namespace lis {

// Texts of the dictionary form: its tool bar, status bar and questions.
namespace dictionaryText {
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

// Leaving a page or the window while editing.
inline QString saveFirst()
{
    return QStringLiteral("请先保存当前窗口！");
}
inline QString saveChangesQuestion()
{
    return QStringLiteral("数据已修改，是否保存？");
}
} // namespace dictionaryText

} // namespace lis
