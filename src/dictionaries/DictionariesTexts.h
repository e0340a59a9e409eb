/*
 * Supplies every user-visible string of the dictionary maintenance windows as small inline
 * functions, grouped by window in nested namespaces, so callers write calls such as
 * t::permission::typeEmpty(). Each function builds its QString from a QStringLiteral, so the text
 * is fixed at compile time and nothing is loaded or translated at run time. The rule messages are
 * listed in the same order as the checks that return them in the models. The limits stated in the
 * permission and group messages repeat constants of PermissionModel and ProfessionalGroupModel, so
 * a change on either side must be made on both.
 */
#pragma once

#include <QString>

// Texts of the dictionary maintenance windows, one function per text as the user sees it.

namespace lis::dictionaries::texts::reportItems {
// Title of the report item window; itemPage and referencePage below caption its two pages, the
// item grid and the reference value grid of the selected item.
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
// Both labels end in their own colon, so the caller must not add another one.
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
    // Returned by ReportItemModel::checkRow, which walks its table of required columns and stops
    // at the first blank one, so at most one of these messages shows per check.
    return QStringLiteral("结果类型不能空!");
}
inline QString precisionRequired()
{
    return QStringLiteral("精度不能空!");
}
// The three switch messages follow the checker's order (age, specimen, sex), which differs from
// the grid's column order (specimen, age, sex).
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
// ReportItemModel::setData refills pinyin and wubi whenever the Chinese name is edited, so these
// two messages appear only when a named row still has blank codes.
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
    // ReferenceValueModel::checkRow raises the sex and specimen messages only when the selected
    // item's matching switch is Y; the print message applies to every reference row.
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
// Shown only when both age bounds are blank; a row with just a lower or just an upper bound passes
// this check.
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
// Headers of the ReportItemModel and ReferenceValueModel grids; id() heads the item number column
// in both grids.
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
// The four reference switch headers share a prefix that is separated by a pipe character; the pipe
// is part of the caption text given to TableColumn.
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
// Heads the reference row's own key column ID0000; ReferenceValueModel::hiddenColumns always hides
// it, together with the item number column.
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
// These are only column headers; the hint words a user can choose come from lowLimitHints and
// highLimitHints in ReportItems.cpp.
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
// Captions for sexCodes: code M takes male and code F takes female, while code W has an empty
// caption and therefore no text here.
inline QString male()
{
    return QStringLiteral("男");
}
inline QString female()
{
    return QStringLiteral("女");
}
// Captions for the Y, M and D codes of ageUnitCodes.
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
// Captions for codes -1 and -2 of precisionCodes; precisions 0 to 4 use a format pattern such as
// 0.00 as their caption instead of a text from here.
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
// Texts of the add dialog; unlike the grid headers, the switch captions further down are written
// out as full phrases.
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
// The & marks the following letter as the Qt keyboard mnemonic, so this button answers to Alt+Q
// and cancel answers to Alt+C; the other (&X) texts in this header work the same way.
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
    // checkDraft returns these in this order. orderRequired is also returned when the order field
    // holds text that is not a whole number, because the check parses the field with toLongLong.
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

// What every administration dictionary shares.
namespace lis::dictionaries::texts::common {
// The %1 takes the column caption, so flagYesNo(group::inUseFlag()) gives 使用标志只能是Y或N!.
// ProfessionalGroupModel returns this message when admin::isFlag rejects the in-use value.
inline QString flagYesNo(const QString &caption)
{
    return QStringLiteral("%1只能是Y或N!").arg(caption);
}
// The in-use value that ProfessionalGroupModel::newRowDefaults sets on new rows.
inline QString yes()
{
    return QStringLiteral("Y");
}
} // namespace lis::dictionaries::texts::common

// 标本来源字典 (BM_BBZD00).
namespace lis::dictionaries::texts::specimen {
inline QString caption()
{
    return QStringLiteral("标本来源字典");
}
inline QString code()
{
    return QStringLiteral("标本编码");
}
inline QString name()
{
    return QStringLiteral("标本名称");
}
inline QString englishName()
{
    return QStringLiteral("英文名称");
}
inline QString valid()
{
    return QStringLiteral("有效标志");
}
inline QString codeEmpty()
{
    return QStringLiteral("标本编码不能为空!");
}
inline QString codeTooLong()
{
    return QStringLiteral("标本编码最多5位，请检查!");
}
inline QString nameEmpty()
{
    return QStringLiteral("标本名称不能为空!");
}
inline QString duplicateCode()
{
    return QStringLiteral("这个标本编码已经存在");
}
inline QString inUse()
{
    return QStringLiteral("该标本已被仪器、申请项目或参考值使用，不能删除或修改编码!");
}
} // namespace lis::dictionaries::texts::specimen

// 专业组别维护 (BM_JYZYZB).
namespace lis::dictionaries::texts::group {
inline QString caption()
{
    return QStringLiteral("专业组别维护");
}
inline QString id()
{
    return QStringLiteral("组别编号");
}
inline QString name()
{
    return QStringLiteral("组别名称");
}
inline QString inUseFlag()
{
    return QStringLiteral("使用标志");
}
inline QString badId()
{
    // States the range that ProfessionalGroupModel::checkRow enforces, 1 up to kMaxId 9999, so a
    // number of 0 or 10000 both produce this message.
    return QStringLiteral("组别编号为1到4位数字，请检查!");
}
inline QString nameEmpty()
{
    return QStringLiteral("组别名称不能为空!");
}
inline QString duplicateId()
{
    return QStringLiteral("这个组别编号已经存在");
}
inline QString duplicateName()
{
    return QStringLiteral("这个组别名称已经存在");
}
// Returned both for deleting a group and for renumbering a saved one, when idInUse still finds the
// old number in JY_JYYQZD or BM_ZLZD00.
inline QString inUse()
{
    return QStringLiteral("该组别已被仪器或申请项目使用，不能删除或修改编号!");
}
} // namespace lis::dictionaries::texts::group

// 用户小组维护: the test teams (JY_JYXZSZ) and their members (JY_XZRY00).
namespace lis::dictionaries::texts::team {
inline QString caption()
{
    return QStringLiteral("用户小组维护");
}
inline QString teamsTitle()
{
    return QStringLiteral("检验小组");
}
inline QString membersTitle()
{
    return QStringLiteral("小组成员");
}
inline QString code()
{
    return QStringLiteral("小组编号");
}
inline QString name()
{
    return QStringLiteral("小组名称");
}
inline QString valid()
{
    return QStringLiteral("有效标志");
}
inline QString codeEmpty()
{
    return QStringLiteral("小组编号不能为空!");
}
inline QString codeTooLong()
{
    return QStringLiteral("小组编号最多20位，请检查!");
}
inline QString nameEmpty()
{
    return QStringLiteral("小组名称不能为空!");
}
inline QString duplicateCode()
{
    return QStringLiteral("这个小组编号已经存在");
}
inline QString inUse()
{
    return QStringLiteral("该小组还有成员或仪器，不能删除或修改编号!");
}
inline QString workNumber()
{
    return QStringLiteral("工号");
}
inline QString staffName()
{
    return QStringLiteral("姓名");
}
inline QString staffId()
{
    return QStringLiteral("员工编号");
}
inline QString staffEmpty()
{
    return QStringLiteral("请选择小组成员!");
}
inline QString unknownStaff()
{
    return QStringLiteral("该员工不存在!");
}
inline QString duplicateMember()
{
    return QStringLiteral("该员工已是这个小组的成员");
}
inline QString chooseTeamFirst()
{
    return QStringLiteral("请先选择一个已保存的检验小组!");
}
} // namespace lis::dictionaries::texts::team

// 权限字典维护 (JY_QXZD00).
namespace lis::dictionaries::texts::permission {
inline QString caption()
{
    return QStringLiteral("权限字典维护");
}
inline QString id()
{
    return QStringLiteral("权限编号");
}
inline QString type()
{
    return QStringLiteral("权限类型");
}
inline QString functionCode()
{
    return QStringLiteral("功能代号");
}
inline QString functionName()
{
    return QStringLiteral("功能名称");
}
inline QString description()
{
    return QStringLiteral("功能说明");
}
inline QString typeEmpty()
{
    return QStringLiteral("权限类型不能为空!");
}
// typeTooLong and codeTooLong repeat PermissionModel's kTypeLength of 8 and kCodeLength of 20, so
// these texts must change along with those constants.
inline QString typeTooLong()
{
    return QStringLiteral("权限类型最多8位，请检查!");
}
inline QString codeEmpty()
{
    return QStringLiteral("功能代号不能为空!");
}
inline QString codeTooLong()
{
    return QStringLiteral("功能代号最多20位，请检查!");
}
inline QString nameEmpty()
{
    return QStringLiteral("功能名称不能为空!");
}
// Raised when another row already holds the same type and code pair; normalised upper-cases both
// values, so ab and AB collide.
inline QString duplicate()
{
    return QStringLiteral("这个权限类型下的功能代号已经存在");
}
// Shown when deleting a right, and when changing the type or code of a saved right, while
// JY_YGQXZD still references its number.
inline QString granted()
{
    return QStringLiteral("该权限已授予员工，请先在员工权限维护中收回，不能删除!");
}
// Caption of the action that runs PermissionModel::addMissingStandardRights.
inline QString addStandard()
{
    return QStringLiteral("补全系统权限(&B)");
}
inline QString nothingMissing()
{
    return QStringLiteral("系统使用的权限都已在字典中。");
}
} // namespace lis::dictionaries::texts::permission

// 员工权限维护 (JY_YGQXZD).
namespace lis::dictionaries::texts::staffRight {
inline QString caption()
{
    return QStringLiteral("员工权限维护");
}
inline QString staff()
{
    return QStringLiteral("员工(&Y):");
}
inline QString instrument()
{
    return QStringLiteral("仪器");
}
inline QString instrumentName()
{
    return QStringLiteral("仪器名称");
}
inline QString allInstruments()
{
    return QStringLiteral("不分仪器");
}
inline QString noInstrument()
{
    // The code that the grant-all prompt asks for when a right is not tied to one instrument; it
    // has the two-character length that badInstrumentLength demands.
    return QStringLiteral("$$");
}
inline QString chooseStaffFirst()
{
    return QStringLiteral("请先选择员工!");
}
inline QString noStaffChosen()
{
    return QStringLiteral("(未选择员工)");
}
inline QString badInstrumentLength()
{
    return QStringLiteral("仪器代号为2位长度，请检查!");
}
inline QString unknownInstrument()
{
    return QStringLiteral("这个仪器代号不存在");
}
inline QString rightEmpty()
{
    return QStringLiteral("请选择权限!");
}
inline QString unknownRight()
{
    return QStringLiteral("这个权限不在权限字典中");
}
inline QString duplicate()
{
    return QStringLiteral("该员工在这个仪器上已有这个权限");
}
inline QString grantAll()
{
    return QStringLiteral("授予全部(&G)");
}
inline QString grantAllPrompt()
{
    return QStringLiteral("请输入仪器代号(不分仪器的权限输入$$):");
}
} // namespace lis::dictionaries::texts::staffRight

// 申请对照报告项目 (JY_ZLBGDY).
namespace lis::dictionaries::texts::mapping {
inline QString caption()
{
    return QStringLiteral("申请对照报告项目");
}
inline QString instrumentChoice()
{
    return QStringLiteral("仪器(&Y):");
}
inline QString requestItemId()
{
    return QStringLiteral("申请项目编号");
}
inline QString requestItem()
{
    return QStringLiteral("申请项目");
}
inline QString instrument()
{
    return QStringLiteral("仪器");
}
inline QString reportItemId()
{
    return QStringLiteral("报告项目编号");
}
inline QString reportItem()
{
    return QStringLiteral("报告项目");
}
inline QString requestEmpty()
{
    return QStringLiteral("请选择申请项目!");
}
inline QString unknownRequest()
{
    return QStringLiteral("这个申请项目不存在");
}
inline QString reportEmpty()
{
    return QStringLiteral("请选择报告项目!");
}
inline QString reportNotOfInstrument()
{
    return QStringLiteral("这个报告项目不属于该仪器");
}
inline QString badInstrumentLength()
{
    // Same text as staffRight::badInstrumentLength, kept as a separate function for the mapping
    // window.
    return QStringLiteral("仪器代号为2位长度，请检查!");
}
inline QString duplicate()
{
    return QStringLiteral("这个申请项目已对照该报告项目");
}
inline QString chooseInstrumentFirst()
{
    return QStringLiteral("请先选择仪器!");
}
} // namespace lis::dictionaries::texts::mapping
