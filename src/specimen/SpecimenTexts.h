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
