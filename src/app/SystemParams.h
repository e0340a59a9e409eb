#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace lis {

class Database;
class Interaction;
struct ShellUserSettings;

// ---- Personal settings (TfrmSysParams, "系统参数设置") ----

namespace personal_text {
inline QString caption()
{
    return QStringLiteral("系统参数设置");
}
inline QString inputMethodGroup()
{
    return QStringLiteral("汉字输入法设置");
}
inline QString lookupGroup()
{
    return QStringLiteral("辅助输入法设置");
}
inline QString searchColumnLabel()
{
    return QStringLiteral("查询方式");
}
inline QString directionLabel()
{
    return QStringLiteral("匹配方向");
}
inline QString rowLimitLabel()
{
    return QStringLiteral("返回记录");
}
inline QString rowLimitSuffix()
{
    return QStringLiteral("数");
}
inline QString printerGroup()
{
    return QStringLiteral("打印机设置");
}
inline QString inpatientBarcodePrinter()
{
    return QStringLiteral("住院条码打印机");
}
inline QString outpatientBarcodePrinter()
{
    return QStringLiteral("门诊条码打印机");
}
inline QString reportPrinter()
{
    return QStringLiteral("报告单打印机");
}
inline QString specimenPrinter()
{
    return QStringLiteral("标本打印机");
}
inline QString collectionGroup()
{
    return QStringLiteral("标本采集信息显示顺序");
}
inline QString collectionRemark()
{
    return QStringLiteral("采集信息显示顺序");
}
inline QString up()
{
    return QStringLiteral("上移(&U)");
}
inline QString down()
{
    return QStringLiteral("下移(&D)");
}
inline QString ok()
{
    return QStringLiteral("确定(&Q)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&C)");
}
inline QString prefixMatch()
{
    return QStringLiteral("向后模糊匹配");
}
inline QString bothSidesMatch()
{
    return QStringLiteral("前后模糊匹配");
}
inline QString emptyInputMethod()
{
    return QStringLiteral("请输入汉字输入法的内容!");
}
inline QString invalidInputMethod()
{
    return QStringLiteral("所选择的汉字输入法不是有效的输入法,请重新输入!");
}
inline QString emptySearchColumn()
{
    return QStringLiteral("请输入辅助输入法的查询方式!");
}
inline QString invalidSearchColumn()
{
    return QStringLiteral("所选择的辅助输入法的查询方式不是有效的方式,请重新输入!");
}
inline QString emptyDirection()
{
    return QStringLiteral("请输入匹配方向!");
}
} // namespace personal_text

// Search columns of the look-up edit as the screen offers them.
QStringList searchColumnChoices(); // "编码", "名称", "拼音码", "五笔码", "所有"
QStringList directionChoices(); // "向后模糊匹配", "前后模糊匹配"
// Items of the specimen-collection information, in their standard order.
QStringList defaultCollectionInfoItems();

// Chinese input methods of this workstation: the input method framework the desktop runs
// (QT_IM_MODULE, XMODIFIERS, GTK_IM_MODULE) and the frameworks installed on PATH, plus "系统默认".
QStringList workstationInputMethods();
// What the input method list offers: the workstation's input methods and, after them, the one the
// user has stored when the workstation does not have it, so the screen can be saved as first shown.
QStringList inputMethodChoices(const QStringList &workstation, const QString &stored);

// The screen's values.
struct PersonalSettings {
    QString inputMethod;
    QString searchColumn;
    QString direction; // "向后模糊匹配" or "前后模糊匹配"
    int rowLimit = 30;
    QString inpatientBarcodePrinter;
    QString outpatientBarcodePrinter;
    QString reportPrinter;
    QString specimenPrinter;
    QStringList collectionOrder;
};

// On show: the user's current settings (kept by the main window) and the collection order stored
// for the user; items the user has no position for follow in their standard order.
PersonalSettings loadPersonalSettings(Database &db, qint64 staffId, const ShellUserSettings &current);
// The first refusal message, or nothing when the values may be saved.
std::optional<QString> checkPersonalSettings(const PersonalSettings &s, const QStringList &inputMethods);
// "确定(&Q)": checks (messages through `ui`), then the input settings through SP_BQ_YHCS00, the four
// printers and the collection order, in one transaction. On success the session's settings are
// updated and true is returned.
bool savePersonalSettings(
    Database &db, Interaction &ui, qint64 staffId, const PersonalSettings &s, const QStringList &inputMethods, ShellUserSettings &session);

// ---- Laboratory parameter table (TfrmJY_SystemParam, "用户系统参数设置") ----

namespace labparam_text {
inline QString caption()
{
    return QStringLiteral("用户系统参数设置");
}
inline QString nameColumn()
{
    return QStringLiteral("名称");
}
inline QString valueColumn()
{
    return QStringLiteral("值");
}
inline QString remarkColumn()
{
    return QStringLiteral("备注");
}
inline QString edit()
{
    return QStringLiteral("修改(&E)");
}
inline QString save()
{
    return QStringLiteral("保存(&S)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&C)");
}
inline QString refresh()
{
    return QStringLiteral("刷新(&R)");
}
inline QString exit()
{
    return QStringLiteral("退出(&X)");
}
inline QString query()
{
    return QStringLiteral("查询");
}
inline QString saved()
{
    return QStringLiteral("保存成功!");
}
inline QString tooLong(const QString &name)
{
    return QStringLiteral("参数") + name + QStringLiteral("的值太长(最多500个字符)!");
}
inline QString unsavedChanges()
{
    return QStringLiteral("参数已修改但未保存,确定放弃修改吗?");
}
} // namespace labparam_text

struct LabParameter {
    QString name;
    QString value;
    QString remark; // first 100 characters
};

enum class LabParameterField { Name, Value, Remark };
QStringList labParameterFieldChoices(); // "名称", "值", "备注"

// The laboratory parameters (JY_ names and YS_ZHXMXZ); with a text, only those whose chosen column
// contains it. Ordered by name.
std::vector<LabParameter> queryLabParameters(Database &db, LabParameterField field = LabParameterField::Name, const QString &text = {});

// "保存(&S)": writes the changed values (name -> value) in one transaction. Refused with a message
// when a value is too long; returns whether it saved.
bool saveLabParameters(Database &db, Interaction &ui, const std::vector<std::pair<QString, QString>> &changes);

} // namespace lis
