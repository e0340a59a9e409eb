#pragma once

#include <QString>

// Texts of the specimen windows, one function per text as the user sees it.

// Queue calling at a laboratory collection counter ("排队叫号信息").
namespace lis::specimen::texts::queue {
inline QString panelTitle()
{
    return QStringLiteral("排队叫号信息");
}
inline QString counterColumn()
{
    return QStringLiteral("窗口名称");
}
inline QString numberColumn()
{
    return QStringLiteral("排队号");
}
inline QString patientColumn()
{
    return QStringLiteral("病人姓名");
}
inline QString stateColumn()
{
    return QStringLiteral("状态");
}
// A ticket at the counter or being called to it.
inline QString collecting()
{
    return QStringLiteral("采集");
}
// A ticket prepared for the counter, next in line.
inline QString prepared()
{
    return QStringLiteral("准备");
}
// Closing a counter that still holds tickets.
inline QString clearQueueQuestion()
{
    return QStringLiteral("是否要清空等待队列！");
}
inline QString questionCaption()
{
    return QStringLiteral("询问");
}
} // namespace lis::specimen::texts::queue

// Report pickup times, places and weekday prefixes ("项目时间维护").
namespace lis::specimen::texts::pickup {
inline QString windowTitle()
{
    return QStringLiteral("项目时间维护");
}
inline QString nothingTicked()
{
    return QStringLiteral("没有勾选，不能添加!");
}
inline QString nothingTickedForChange()
{
    return QStringLiteral("没勾选不能修改！");
}
inline QString timeEmpty()
{
    return QStringLiteral("取单时间不能为空!");
}
inline QString daysEmpty()
{
    return QStringLiteral("取单天数不能为空!");
}
// Type F without its weekday.
inline QString weekdayEmpty()
{
    return QStringLiteral("取单星期不能为空!");
}
inline QString assignmentIncomplete()
{
    return QStringLiteral("时间或地点不能为空!");
}
inline QString numberEmpty()
{
    return QStringLiteral("序号不能为空!");
}
inline QString ruleTextEmpty()
{
    return QStringLiteral("时间不能为空!");
}
inline QString typeEmpty()
{
    return QStringLiteral("类型不能为空!");
}
inline QString deleteQuestion()
{
    return QStringLiteral("您确定要删除记录吗？");
}
inline QString timeAssigned()
{
    return QStringLiteral("时间已分配，不可删除!");
}
inline QString placeAssigned()
{
    return QStringLiteral("地点已分配，不可删除!");
}
inline QString questionCaption()
{
    return QStringLiteral("询问");
}
} // namespace lis::specimen::texts::pickup

// Captions of the pickup window's tabs, grids and buttons.
namespace lis::specimen::texts::pickupWindow {
inline QString itemsTab()
{
    return QStringLiteral("项目维护");
}
inline QString timesAndPlacesTab()
{
    return QStringLiteral("时间地点维护");
}
inline QString timesTab()
{
    return QStringLiteral("时间");
}
inline QString placesTab()
{
    return QStringLiteral("地点");
}
inline QString prefixesTab()
{
    return QStringLiteral("取单前缀维护");
}
inline QString item()
{
    return QStringLiteral("项目");
}
inline QString itemName()
{
    return QStringLiteral("项目名称");
}
inline QString time()
{
    return QStringLiteral("时间");
}
inline QString place()
{
    return QStringLiteral("地点");
}
inline QString inUse()
{
    return QStringLiteral("使用");
}
inline QString number()
{
    return QStringLiteral("序号");
}
inline QString type()
{
    return QStringLiteral("类型");
}
inline QString weekday()
{
    return QStringLiteral("星期");
}
inline QString prefix()
{
    return QStringLiteral("前缀名称");
}
inline QString addRules()
{
    return QStringLiteral("添加");
}
inline QString changeRule()
{
    return QStringLiteral("修改");
}
inline QString itemSearch()
{
    return QStringLiteral("项目检索");
}
} // namespace lis::specimen::texts::pickupWindow
