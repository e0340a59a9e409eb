#pragma once

#include <QString>

// Texts of the result processing windows, one function per text as the user sees it.

// The instrument dictionary ("仪器定义字典") and its add dialog ("仪器定义增加").
namespace lis::results::texts::instruments {
inline QString windowTitle()
{
    return QStringLiteral("仪器定义字典");
}
inline QString addDialogTitle()
{
    return QStringLiteral("仪器定义增加");
}
inline QString searchLabel()
{
    return QStringLiteral("仪器名称");
}
// Editing needs the module right of the window's menu entry.
inline QString noEditRight()
{
    return QStringLiteral("您没有仪器定义字典的维护权限！");
}

// The add dialog's checks, in the order they are made.
inline QString codeLength()
{
    return QStringLiteral("仪器代号为2位长度，请检查!");
}
inline QString codeExists()
{
    return QStringLiteral("这个仪器代号已经存在");
}
// "<field>不完整，请填写完整" for a required field of the dialog left empty.
inline QString incomplete(const QString &field)
{
    return field + QStringLiteral("不完整，请填写完整");
}
// The grid's save rules.
inline QString nameEmpty()
{
    return QStringLiteral("仪器名称不能空!");
}
inline QString shortNameEmpty()
{
    return QStringLiteral("仪器简称不能空!");
}
inline QString hostEmpty()
{
    return QStringLiteral("相联主机不能空!");
}
inline QString duplexEmpty()
{
    return QStringLiteral("双工标志不能空!");
}
inline QString comPortEmpty()
{
    return QStringLiteral("COM口不能空!");
}
inline QString classLetterEmpty()
{
    return QStringLiteral("分类字母不能空!");
}
inline QString inUseEmpty()
{
    return QStringLiteral("有效标志不能空!");
}

inline QString confirm()
{
    return QStringLiteral("确定(&Q)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&C)");
}
inline QString leaveQuestion()
{
    return QStringLiteral("确定退出吗");
}
inline QString leaveCaption()
{
    return QStringLiteral("提示");
}
inline QString chooseColour()
{
    return QStringLiteral("选择...");
}
} // namespace lis::results::texts::instruments

// Column captions of the instrument dictionary, as its grid and dialog show them.
namespace lis::results::texts::instrumentColumns {
inline QString code()
{
    return QStringLiteral("仪器代号");
}
inline QString name()
{
    return QStringLiteral("仪器名称");
}
inline QString shortName()
{
    return QStringLiteral("仪器简称");
}
inline QString testGroup()
{
    return QStringLiteral("检验小组");
}
inline QString specialtyGroup()
{
    return QStringLiteral("专业组别");
}
inline QString specialtyGroupName()
{
    return QStringLiteral("专业组名称");
}
inline QString testGroupName()
{
    return QStringLiteral("小组名称");
}
inline QString specimenName()
{
    return QStringLiteral("标本名称");
}
inline QString host()
{
    return QStringLiteral("相联主机");
}
inline QString duplex()
{
    return QStringLiteral("双工标志");
}
inline QString comPort()
{
    return QStringLiteral("COM口");
}
inline QString baudRate()
{
    return QStringLiteral("波 特 率");
}
inline QString dataBits()
{
    return QStringLiteral("数 据 位");
}
inline QString parity()
{
    return QStringLiteral("校 验 位");
}
inline QString stopBits()
{
    return QStringLiteral("停 止 位");
}
inline QString state()
{
    return QStringLiteral("运行状态");
}
inline QString linkDate()
{
    return QStringLiteral("联机日期");
}
inline QString classLetter()
{
    return QStringLiteral("分类字母");
}
inline QString manufacturer()
{
    return QStringLiteral("制造厂家");
}
inline QString reagentMaker()
{
    return QStringLiteral("试剂产家");
}
inline QString description()
{
    return QStringLiteral("仪器说明");
}
inline QString inUse()
{
    return QStringLiteral("有效标志");
}
inline QString specimen()
{
    return QStringLiteral("仪器标本");
}
inline QString reportStyle()
{
    return QStringLiteral("报告样式");
}
inline QString reportStyleName()
{
    return QStringLiteral("样式名称");
}
inline QString reportColour()
{
    return QStringLiteral("报告颜色");
}
inline QString reportPrinter()
{
    return QStringLiteral("报告打印机");
}
inline QString oneBarcodeOneSample()
{
    return QStringLiteral("同条码同样本");
}
inline QString barcodeMode()
{
    return QStringLiteral("条码方式");
}
// The names the "<field>不完整" messages use, where they differ from the captions.
inline QString baudRateField()
{
    return QStringLiteral("波特率");
}
inline QString dataBitsField()
{
    return QStringLiteral("数据位");
}
inline QString parityField()
{
    return QStringLiteral("校验位");
}
inline QString stopBitsField()
{
    return QStringLiteral("停止位");
}
} // namespace lis::results::texts::instrumentColumns

// Captions of the instrument's fixed code lists.
namespace lis::results::texts::instrumentCodes {
inline QString noParity()
{
    return QStringLiteral("无校验");
}
inline QString oddParity()
{
    return QStringLiteral("奇校验");
}
inline QString evenParity()
{
    return QStringLiteral("偶校验");
}
inline QString markParity()
{
    return QStringLiteral("标记");
}
inline QString spaceParity()
{
    return QStringLiteral("间隔");
}
} // namespace lis::results::texts::instrumentCodes

// The qualitative result dictionary ("项目检验结果字典").
namespace lis::results::texts::qualitative {
inline QString windowTitle()
{
    return QStringLiteral("项目检验结果字典");
}
inline QString instrumentLabel()
{
    return QStringLiteral("仪器类别");
}
inline QString resultsLabel()
{
    return QStringLiteral("列表结果");
}
inline QString duplicate()
{
    return QStringLiteral("检验结果重复!");
}
// "增加" while the instrument has no list item to add a result to.
inline QString chooseItemFirst()
{
    return QStringLiteral("请先选择检验项目!");
}
inline QString noEditRight()
{
    return QStringLiteral("您没有项目结果字典的维护权限！");
}
} // namespace lis::results::texts::qualitative

// Column captions of the qualitative result dictionary's grids.
namespace lis::results::texts::qualitativeColumns {
inline QString item()
{
    return QStringLiteral("项目ID");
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
inline QString order()
{
    return QStringLiteral("序号");
}
inline QString result()
{
    return QStringLiteral("检验结果");
}
inline QString pinyin()
{
    return QStringLiteral("拼音首码");
}
inline QString wubi()
{
    return QStringLiteral("五笔首码");
}
inline QString phrase()
{
    return QStringLiteral("常用结果");
}
} // namespace lis::results::texts::qualitativeColumns
