#pragma once

#include <QString>

// Texts of the dictionary maintenance windows, one function per text as the user sees it.

namespace lis::dictionaries::texts::reportItems {
inline QString windowTitle()
{
    return QStringLiteral("仪器项目字典");
}
inline QString itemPage()
{
    return QStringLiteral("报告项目字典");
}
inline QString referencePage()
{
    return QStringLiteral("项目参考值");
}
inline QString instrumentLabel()
{
    return QStringLiteral("仪器类别:");
}
inline QString searchLabel()
{
    return QStringLiteral("中文名称:");
}
// Editing needs the module right of the window's menu entry.
inline QString noEditRight()
{
    return QStringLiteral("您没有报告项目字典的维护权限！");
}

// Item page save rules, in the order they are checked.
inline QString resultTypeRequired()
{
    return QStringLiteral("结果类型不能空!");
}
inline QString precisionRequired()
{
    return QStringLiteral("精度不能空!");
}
inline QString ageSwitchRequired()
{
    return QStringLiteral("参考值年龄不能空!");
}
inline QString specimenSwitchRequired()
{
    return QStringLiteral("参考值与标本不能空!");
}
inline QString sexSwitchRequired()
{
    return QStringLiteral("参考值与性别不能空!");
}
inline QString pinyinRequired()
{
    return QStringLiteral("拼音首码不能空!");
}
inline QString wubiRequired()
{
    return QStringLiteral("五笔首码不能空!");
}
inline QString inUseRequired()
{
    return QStringLiteral("使用标志不能空!");
}

// Reference page save rules, in the order they are checked.
inline QString referenceSexRequired()
{
    return QStringLiteral("参考值与性别相关的其性别不能为空!");
}
inline QString referenceSpecimenRequired()
{
    return QStringLiteral("参考值与标本相关的其标本不能为空!");
}
inline QString referencePrintRequired()
{
    return QStringLiteral("参考值打印不能为空!");
}
inline QString referenceAgeBoundRequired()
{
    return QStringLiteral("参考值与年龄相关的其年龄上限或下限不能为空!");
}
inline QString referenceAgeUnitRequired()
{
    return QStringLiteral("参考值与年龄相关的其年龄单位不能为空!");
}
} // namespace lis::dictionaries::texts::reportItems

// Column titles of the item and reference grids.
namespace lis::dictionaries::texts::reportItemColumns {
inline QString id()
{
    return QStringLiteral("项目ID");
}
inline QString instrument()
{
    return QStringLiteral("仪器");
}
inline QString standardCode()
{
    return QStringLiteral("标准编码");
}
inline QString channel()
{
    return QStringLiteral("仪器代码");
}
inline QString chineseName()
{
    return QStringLiteral("中文名称");
}
inline QString englishName()
{
    return QStringLiteral("英文名称");
}
inline QString resultType()
{
    return QStringLiteral("结果类型");
}
inline QString precision()
{
    return QStringLiteral("精度");
}
inline QString factor()
{
    return QStringLiteral("校正因子");
}
inline QString method()
{
    return QStringLiteral("检验方法");
}
inline QString unit()
{
    return QStringLiteral("单位");
}
inline QString bySpecimen()
{
    return QStringLiteral("参考值|标本");
}
inline QString byAge()
{
    return QStringLiteral("参考值|年龄");
}
inline QString bySex()
{
    return QStringLiteral("参考值|性别");
}
inline QString parallel()
{
    return QStringLiteral("参考值|并列");
}
inline QString defaultValue()
{
    return QStringLiteral("缺省值");
}
inline QString order()
{
    return QStringLiteral("顺序");
}
inline QString inUse()
{
    return QStringLiteral("使用标志");
}
inline QString combined()
{
    return QStringLiteral("组合项目");
}
inline QString interfaceNumber()
{
    return QStringLiteral("接口编号");
}
inline QString description()
{
    return QStringLiteral("项目说明");
}
inline QString pinyin()
{
    return QStringLiteral("拼音首码");
}
inline QString wubi()
{
    return QStringLiteral("五笔首码");
}
inline QString referenceId()
{
    return QStringLiteral("序号");
}
inline QString specimen()
{
    return QStringLiteral("标本");
}
inline QString sex()
{
    return QStringLiteral("性别");
}
inline QString ageLow()
{
    return QStringLiteral("年龄下限");
}
inline QString ageHigh()
{
    return QStringLiteral("年龄上限");
}
inline QString ageUnit()
{
    return QStringLiteral("年龄单位");
}
inline QString low()
{
    return QStringLiteral("参考下限");
}
inline QString high()
{
    return QStringLiteral("参考上限");
}
inline QString range()
{
    return QStringLiteral("参考范围");
}
inline QString print()
{
    return QStringLiteral("打印");
}
inline QString lowHint()
{
    return QStringLiteral("偏低提示");
}
inline QString highHint()
{
    return QStringLiteral("偏高提示");
}
inline QString criticalHigh()
{
    return QStringLiteral("警戒上限");
}
inline QString criticalLow()
{
    return QStringLiteral("警戒下限");
}
} // namespace lis::dictionaries::texts::reportItemColumns

// Captions of the fixed code lists of the grids.
namespace lis::dictionaries::texts::reportItemCodes {
inline QString male()
{
    return QStringLiteral("男");
}
inline QString female()
{
    return QStringLiteral("女");
}
inline QString years()
{
    return QStringLiteral("岁");
}
inline QString months()
{
    return QStringLiteral("月");
}
inline QString days()
{
    return QStringLiteral("日");
}
inline QString counting()
{
    return QStringLiteral("计数(0.00)");
}
inline QString powerOfTen()
{
    return QStringLiteral("10的乘方");
}
} // namespace lis::dictionaries::texts::reportItemCodes

// The add-item dialog.
namespace lis::dictionaries::texts::reportItemAdd {
inline QString title()
{
    return QStringLiteral("仪器项目增加");
}
inline QString instrument()
{
    return QStringLiteral("仪器类别");
}
inline QString standardCode()
{
    return QStringLiteral("标准编码");
}
inline QString chineseName()
{
    return QStringLiteral("中文名称");
}
inline QString englishName()
{
    return QStringLiteral("英文名称");
}
inline QString description()
{
    return QStringLiteral("项目说明");
}
inline QString defaultValue()
{
    return QStringLiteral("缺省值");
}
inline QString pinyin()
{
    return QStringLiteral("拼音首码");
}
inline QString wubi()
{
    return QStringLiteral("五笔首码");
}
inline QString precision()
{
    return QStringLiteral("精度");
}
inline QString resultType()
{
    return QStringLiteral("结果类型");
}
inline QString method()
{
    return QStringLiteral("检验方法");
}
inline QString unit()
{
    return QStringLiteral("单位");
}
inline QString order()
{
    return QStringLiteral("顺序");
}
inline QString channel()
{
    return QStringLiteral("仪器代码");
}
inline QString factor()
{
    return QStringLiteral("校正因子");
}
inline QString byAge()
{
    return QStringLiteral("参考值与年龄相关");
}
inline QString bySex()
{
    return QStringLiteral("参考值与性别相关");
}
inline QString bySpecimen()
{
    return QStringLiteral("参考值与标本相关");
}
inline QString parallel()
{
    return QStringLiteral("参考值并列");
}
inline QString inUse()
{
    return QStringLiteral("使用标志");
}
inline QString ok()
{
    return QStringLiteral("确定(&Q)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&C)");
}
inline QString quitQuestion()
{
    return QStringLiteral("确定退出吗");
}
inline QString quitCaption()
{
    return QStringLiteral("提示");
}

// The checks of "确定", in the order they are made.
inline QString nameRequired()
{
    return QStringLiteral("中文名称不能为空！");
}
inline QString codeRequired()
{
    return QStringLiteral("标准编码不能为空！");
}
inline QString channelRequired()
{
    return QStringLiteral("仪器代码不能为空！");
}
inline QString resultTypeRequired()
{
    return QStringLiteral("结果类型不能为空！");
}
inline QString precisionRequired()
{
    return QStringLiteral("精度不能为空！");
}
inline QString orderRequired()
{
    return QStringLiteral("顺序不能为空！");
}
} // namespace lis::dictionaries::texts::reportItemAdd
