/*
 * Holds the fixed texts of the result processing windows as inline functions, grouped by window or
 * task in nested namespaces. Each call builds and returns a new QString or QStringList, and no
 * state is kept between calls. Texts with parameters splice the caller's values in by
 * concatenation or QString::arg, with no trimming or escaping. Some lists are read by position, as
 * ResultRowsModel::headerData reads resultColumns by section, so their order and length carry
 * meaning.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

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
    // Ends in the full-width exclamation mark "！", while the add dialog's checks and the grid's
    // save rules below end in ASCII "!". Each text keeps its own mark.
    return QStringLiteral("您没有仪器定义字典的维护权限！");
}

// The add dialog's checks, in the order they are made.
inline QString codeLength()
{
    // Refuses an instrument code that is not two characters long and asks the user to check it.
    return QStringLiteral("仪器代号为2位长度，请检查!");
}
inline QString codeExists()
{
    // The add dialog's message for a code that another instrument already uses.
    return QStringLiteral("这个仪器代号已经存在");
}
// "<field>不完整，请填写完整" for a required field of the dialog left empty.
inline QString incomplete(const QString &field)
{
    // The field name goes in front with no separator: incomplete(baudRateField()) gives
    // "波特率不完整，请填写完整". An empty field leaves only the suffix.
    return field + QStringLiteral("不完整，请填写完整");
}
// The grid's save rules.
inline QString nameEmpty()
{
    // Each save-rule message names one grid field that may not be left empty, and each ends in
    // ASCII "!".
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
    // The "&Q" makes Q the button's keyboard mnemonic under Qt's rule for & in widget texts.
    // cancel() uses "&C", so the two buttons do not share a key.
    return QStringLiteral("确定(&Q)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&C)");
}
inline QString leaveQuestion()
{
    // Asks whether to exit, with no question mark in the text itself. leaveCaption gives "提示", the
    // same word review::hintCaption returns.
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
    // The captions from baudRate to stopBits put a space between their characters. The
    // incomplete() messages use the unspaced names from baudRateField to stopBitsField instead.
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
    // One of five serial parity captions: none, odd, even, mark and space, each a separate
    // function.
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
    // The qualitative dictionary's message for a test result that repeats one already listed.
    return QStringLiteral("检验结果重复!");
}
// "增加" while the instrument has no list item to add a result to.
inline QString chooseItemFirst()
{
    return QStringLiteral("请先选择检验项目!");
}
inline QString noEditRight()
{
    // Ends in the full-width "！", like the instrument dictionary's noEditRight.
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

// The result workbench: its caption, lists, numbering and result entry.
namespace lis::results::texts::workbench {
inline QString caption()
{
    return QStringLiteral("检验结果处理");
}
inline QString sampleCount(int count)
{
    // QString::number writes the count without grouping: 1234 gives "检查样本总数：1234".
    return QStringLiteral("检查样本总数：") + QString::number(count);
}
inline QStringList stateChoices()
{
    // Five states, with 对 应 and 全 部 spaced. ResultFilter's comment names the matching state by the
    // same spaced 对 应.
    return { QStringLiteral("对 应"), QStringLiteral("待审核"), QStringLiteral("已审核"), QStringLiteral("已打印"),
        QStringLiteral("全 部") };
}
inline QStringList patientTypeChoices()
{
    // All, outpatient, inpatient and physical examination, with "所有" (all) first.
    return { QStringLiteral("所有"), QStringLiteral("门诊"), QStringLiteral("住院"), QStringLiteral("体检") };
}
inline QStringList sampleListColumns()
{
    // Five captions for the sample list: sample number, name, rack, cup and inpatient number. 姓 名
    // carries a space.
    return { QStringLiteral("样本号"), QStringLiteral("姓 名"), QStringLiteral("架"), QStringLiteral("杯"), QStringLiteral("住院号") };
}
inline QStringList resultColumns()
{
    // Eight captions, one per ResultRowsModel::Column from Marker to PreviousDate; the first is
    // empty because the marker column has no title. headerData gives an invalid QVariant for a
    // section beyond the list, so a new Column needs its caption here in the same position.
    return { QString(), QStringLiteral("项目"), QStringLiteral("结果"), QStringLiteral("单位"), QStringLiteral("参考值"),
        QStringLiteral("对比值"), QStringLiteral("比例"), QStringLiteral("日期") };
}
inline QString noInstrumentInGroup()
{
    return QStringLiteral("该专业组没有仪器，将无法操作，请联系管理员!");
}
inline QString chooseInstrument()
{
    return QStringLiteral("请选择仪器组别！");
}
inline QString badSampleNumber()
{
    // Asks for a sample number of 0 to 4 digits, the limit that header::sampleTooLong also states.
    return QStringLiteral("请输入0~4位标本号");
}
inline QString confidential()
{
    // Says the result is confidential and the user may not see it. For such users loadResults
    // drops the rows of requests whose SFJM00 is not 'N'.
    return QStringLiteral("该结果为机密结果，你没有权限查看！");
}
// The sample header on the left: the request view's column and its caption.
inline QList<QPair<QString, QString>> headerFields()
{
    // Twenty-one pairs of view column name and caption, in the order listed. The first member must
    // match a column of the request view exactly. YBH000 is the same column name loadResults
    // filters the sample by.
    return { { QStringLiteral("BRLX00"), QStringLiteral("类别") }, { QStringLiteral("ZYHGHH"), QStringLiteral("住院号") },
        { QStringLiteral("BRXM00"), QStringLiteral("姓名") }, { QStringLiteral("NL"), QStringLiteral("年龄") },
        { QStringLiteral("XBMC00"), QStringLiteral("性别") }, { QStringLiteral("FBMC00"), QStringLiteral("费别") },
        { QStringLiteral("SQKSMC"), QStringLiteral("科室") }, { QStringLiteral("CH0000"), QStringLiteral("床号") },
        { QStringLiteral("BBMC00"), QStringLiteral("标本") }, { QStringLiteral("SQYSXM"), QStringLiteral("送检医生") },
        { QStringLiteral("SQRQ00"), QStringLiteral("申请日期") }, { QStringLiteral("JYRXM0"), QStringLiteral("审核者") },
        { QStringLiteral("ZDMC00"), QStringLiteral("诊断") }, { QStringLiteral("CYRQSJ"), QStringLiteral("采集时间") },
        { QStringLiteral("QSRQSJ"), QStringLiteral("签收时间") }, { QStringLiteral("TXM000"), QStringLiteral("条形码") },
        { QStringLiteral("DYBZ00"), QStringLiteral("备注") }, { QStringLiteral("BBSM00"), QStringLiteral("采集备注") },
        { QStringLiteral("BBBZ00"), QStringLiteral("标本评语") }, { QStringLiteral("YBH000"), QStringLiteral("样本号") },
        { QStringLiteral("JGZTMC"), QStringLiteral("状态") } };
}
// The header's check boxes: the request's flag column and its caption.
inline QList<QPair<QString, QString>> headerFlags()
{
    // Four flag columns with their captions: urgent, confidential, epidemic report and research.
    // SFJM00 is the column loadResults tests for confidentiality, counting NULL as 'N'.
    return { { QStringLiteral("YXBZ00"), QStringLiteral("急诊") }, { QStringLiteral("SFJM00"), QStringLiteral("机密") },
        { QStringLiteral("SFYB00"), QStringLiteral("疫报") }, { QStringLiteral("SFKY00"), QStringLiteral("科研") } };
}
inline QString qcSample()
{
    // The caption that marks a quality-control sample.
    return QStringLiteral("质控标本");
}
inline QStringList searchBy()
{
    return { QStringLiteral("住院号"), QStringLiteral("姓名") };
}
inline QString searchLabel()
{
    return QStringLiteral("查找(&F)");
}
inline QString compareBox()
{
    // The comparison check box uses the same words as resultColumns' sixth caption, the Previous
    // column.
    return QStringLiteral("对比值");
}
inline QString listPage()
{
    return QStringLiteral("列表");
}
inline QString groupLabel()
{
    return QStringLiteral("专业组");
}
inline QString instrumentLabel()
{
    return QStringLiteral("仪器");
}
inline QString dateLabel()
{
    return QStringLiteral("日期");
}
inline QString patientTypeLabel()
{
    return QStringLiteral("过滤类别");
}
inline QString barcodeLabel()
{
    return QStringLiteral("条形码(&B)");
}
inline QString sampleNumberLabel()
{
    return QStringLiteral("样本号(&N)");
}
inline QString urgentBox()
{
    return QStringLiteral("急诊");
}
inline QString allGroups()
{
    return QStringLiteral("全部");
}
inline QString refreshButton()
{
    return QStringLiteral("刷新(&R)");
}
inline QString closeButton()
{
    return QStringLiteral("退出(&X)");
}
inline QString resultPage()
{
    // Same text as caption(), "检验结果处理"; the two are separate functions, so changing one leaves the
    // other as it is.
    return QStringLiteral("检验结果处理");
}
inline QString requestedTests(const QString &line)
{
    // Prefixes the line from requestedTestsLine: the names "A" and "B" give "申请项目：A|B". An empty
    // line leaves only the prefix.
    return QStringLiteral("申请项目：") + line;
}
} // namespace lis::results::texts::workbench

namespace lis::results::texts::numbering {
inline QString noRight()
{
    // The numbering refusals start here: no right on the instrument, a specimen not signed in,
    // unknown, returned or cancelled, or one already numbered.
    return QStringLiteral("您没有该仪器的排样权限");
}
inline QString notToday()
{
    // A question, not a refusal: it asks whether to number with a date that differs from the
    // system date.
    return QStringLiteral("排样日期不是系统日期，你确定用该日期排样吗？");
}
inline QString notSignedIn()
{
    return QStringLiteral("标本未签收，请签收标本！");
}
inline QString unknownBarcode()
{
    return QStringLiteral("该条形码的标本不存在!");
}
inline QString returned()
{
    return QStringLiteral("该条形码的标本已被退回!");
}
inline QString cancelled()
{
    return QStringLiteral("该条形码的检验申请已作废，不能排样！");
}
inline QString alreadyNumbered(const QString &sample, const QString &date)
{
    // The parameters come as (sample, date), but %1 takes the date and %2 the sample, so
    // alreadyNumbered(s, d) shows d before s. The two-string arg fills both in one pass, so a %
    // inside either value is not substituted again.
    return QStringLiteral("该条形码的标本已排样（%1 样本号%2），不能再排样！").arg(date, sample);
}
inline QString sampleInUse()
{
    return QStringLiteral("这个样本号已经对应，不能再对应！");
}
inline QString noItems()
{
    return QStringLiteral("申请项目没有对应检测项目不能排样！");
}
inline QString untested(const QStringList &names)
{
    // Joins the names with the ideographic comma "、": {"ALT","AST"} gives
    // "注意：还有[ALT、AST]项目还没有进行测试！". An empty list gives "[]".
    return QStringLiteral("注意：还有[") + names.join(QStringLiteral("、")) + QStringLiteral("]项目还没有进行测试！");
}
} // namespace lis::results::texts::numbering

// Numbering by matching (对应): the panel of a patient's open requests.
namespace lis::results::texts::matching {
inline QString panelTitle()
{
    return QStringLiteral("对应");
}
inline QString greenChannel()
{
    // Asks whether an uncharged item should go through the green channel. noGreenChannelRight is
    // the refusal for a user without that right.
    return QStringLiteral("该项目未收费，是否走绿色通道？");
}
inline QString noGreenChannelRight()
{
    return QStringLiteral("您没有绿色通道权限功能！");
}
inline QString nothingTicked()
{
    return QStringLiteral("没选定项目不能完成对应！");
}
inline QString noSample()
{
    return QStringLiteral("没指定样本不能完成对应！");
}
inline QString noPatient()
{
    return QStringLiteral("请输入住院号(门诊号)！");
}
inline QString leaveQuestion()
{
    return QStringLiteral("前一标本的对应还未确定，要确定吗？");
}
inline QString noUnnumberRight()
{
    return QStringLiteral("您没有该仪器的撤消排样权限");
}
inline QString requestTaken(const QString &test, const QString &date, const QString &sample)
{
    // Fills %1 with the test, %2 with the date and %3 with the sample, in the given order and in
    // one pass. The test name stands in full-width quotes “ ”.
    return QStringLiteral("申请项目“%1”已被其他工作站对应（%2 样本号%3），不能再对应！").arg(test, date, sample);
}
inline QString requestChanged(const QString &test)
{
    // Tells the user that another workstation handled the request and asks them to query again.
    return QStringLiteral("申请项目“%1”已被其他工作站处理，不能对应，请重新查询！").arg(test);
}
inline QStringList columns()
{
    // Seven column captions for the matching panel, the first a tick column "选择" and the last the
    // charge state "收费".
    return { QStringLiteral("选择"), QStringLiteral("项目"), QStringLiteral("姓名"), QStringLiteral("申请日期"), QStringLiteral("条形码"),
        QStringLiteral("状态"), QStringLiteral("收费") };
}
inline QString charged()
{
    return QStringLiteral("已收费");
}
inline QString notCharged()
{
    return QStringLiteral("未收费");
}
inline QString sampleLabel()
{
    return QStringLiteral("样本号");
}
inline QString patientTypeLabel()
{
    return QStringLiteral("类别");
}
inline QStringList patientTypes()
{
    // Two types only, outpatient and inpatient, unlike header::patientTypes, which adds physical
    // examination.
    return { QStringLiteral("门诊"), QStringLiteral("住院") };
}
inline QString patientNumberLabel()
{
    // The &H mnemonic marks the label. noPatient asks for the inpatient or outpatient number.
    return QStringLiteral("住院号(&H)");
}
inline QString listButton()
{
    return QStringLiteral("查询(&F)");
}
inline QString confirmButton()
{
    return QStringLiteral("确定(&O)");
}
inline QString cancelButton()
{
    return QStringLiteral("取消");
}
} // namespace lis::results::texts::matching

namespace lis::results::texts::entry {
inline QString operatorQuestion(const QString &name)
{
    // mayClaimSample passes the trimmed name of the other operator. When no staff row matches, the
    // name is empty and the sentence runs on without it. The text asks whether the sample, first
    // checked by that person, should pass to the current user.
    return QStringLiteral("此份标本由") + name + QStringLiteral("初审是否要改为你审核？");
}
inline QString operatorCaption()
{
    return QStringLiteral("修改提示");
}
inline QString changedElsewhere(const QString &item, const QString &value)
{
    // saveResult passes the other workstation's value as read, untrimmed, while odChangedElsewhere
    // gets a trimmed OD. Both say the change was not saved; this one also asks the user to check
    // and type again.
    return QStringLiteral("项目“%1”的结果已被其他工作站改为“%2”，你的修改没有保存，请核对后重新输入！").arg(item, value);
}
inline QString rowGone(const QString &item)
{
    // Returned by saveResult and saveOd when the row no longer exists.
    return QStringLiteral("项目“%1”已被其他工作站删除，你的修改没有保存！").arg(item);
}
inline QString notEditable()
{
    // The text refuseUnlessEditable sets for a row out of range, a grid not made editable, or a
    // final row: the state or rights do not allow changing results.
    return QStringLiteral("当前状态或权限不允许修改结果！");
}
inline QString odLabel()
{
    return QStringLiteral("OD值");
}
inline QString odNotNumber()
{
    return QStringLiteral("OD值必须是数字！");
}
inline QString odChangedElsewhere(const QString &item, const QString &value)
{
    return QStringLiteral("项目“%1”的OD值已被其他工作站改为“%2”，你的修改没有保存！").arg(item, value);
}
} // namespace lis::results::texts::entry

// Adding, deleting and defaulting the items of a sample.
namespace lis::results::texts::items {
inline QString noAddRight()
{
    return QStringLiteral("您没有该仪器的添加检查项目权限");
}
inline QString noDeleteRight()
{
    return QStringLiteral("您没有该仪器的删除检查项目权限");
}
inline QString nothingToAdd()
{
    return QStringLiteral("没有项目可以增加!");
}
inline QString addFailed()
{
    return QStringLiteral("新增项目出错");
}
inline QString noSample()
{
    return QStringLiteral("请先选择样本！");
}
inline QString reviewedItem()
{
    return QStringLiteral("该项目已审核，不能删除！");
}
inline QString deleteItemQuestion(const QString &name)
{
    // ASCII double quotes, with a space outside each, surround the name: "ALT" gives 确定要删除项目 "ALT"
    // 吗？.
    return QStringLiteral("确定要删除项目 \"") + name + QStringLiteral("\" 吗？");
}
inline QString deleteSampleQuestion(const QString &sample)
{
    return QStringLiteral("确定要删除标本 \"") + sample + QStringLiteral("\" 吗？");
}
inline QString addButton()
{
    return QStringLiteral("增加(&A)");
}
inline QString deleteButton()
{
    return QStringLiteral("删除(&D)");
}
inline QString defaultButton()
{
    return QStringLiteral("默认(&M)");
}
inline QString addDialogTitle()
{
    return QStringLiteral("增加项目");
}
inline QStringList addColumns()
{
    return { QStringLiteral("项目"), QStringLiteral("申请项目"), QStringLiteral("默认结果"), QStringLiteral("单位") };
}
inline QString selectAll()
{
    return QStringLiteral("全选(&S)");
}
} // namespace lis::results::texts::items

// The sample header: remarks, flags, diagnosis, patient data and the sample typed on the workbench.
namespace lis::results::texts::header {
inline QString noPatientRight()
{
    return QStringLiteral("您没有权限修改病人信息!");
}
inline QString patientLocked()
{
    return QStringLiteral("该状态不能修改病人信息!");
}
inline QString nameEmpty()
{
    return QStringLiteral("姓名不能为空!");
}
inline QString departmentEmpty()
{
    return QStringLiteral("科室不能为空!");
}
inline QString sampleEmpty()
{
    return QStringLiteral("样本号不能为空!");
}
inline QString sampleTooLong()
{
    // The four-character limit matches workbench::badSampleNumber's 0 to 4 digits.
    return QStringLiteral("样本号不能超过4位!");
}
inline QString sampleExists()
{
    return QStringLiteral("该样本号已经存在，请重新指定样本号!");
}
inline QString noInpatient()
{
    return QStringLiteral("住院不存在的人员不允许操作！");
}
inline QString badAge()
{
    return QStringLiteral("年龄输入不正确！");
}
inline QString editButton()
{
    // A single letter as the button's text. editTip gives the full wording, edit patient
    // information.
    return QStringLiteral("E");
}
inline QString editTip()
{
    return QStringLiteral("修改病人信息");
}
inline QString dialogTitle()
{
    return QStringLiteral("病人信息");
}
inline QString newSampleTitle()
{
    return QStringLiteral("新增标本");
}
inline QStringList patientTypes()
{
    return { QStringLiteral("门诊"), QStringLiteral("住院"), QStringLiteral("体检") };
}
inline QStringList sexes()
{
    // Three entries with an empty first one, so 男 sits at index 1 and 女 at index 2.
    return { QString(), QStringLiteral("男"), QStringLiteral("女") };
}
inline QStringList ageUnits()
{
    // Years, months and days, in that order.
    return { QStringLiteral("岁"), QStringLiteral("月"), QStringLiteral("天") };
}
inline QString typeLabel()
{
    return QStringLiteral("类别");
}
inline QString numberLabel()
{
    return QStringLiteral("住院号");
}
inline QString nameLabel()
{
    return QStringLiteral("姓名");
}
inline QString sexLabel()
{
    return QStringLiteral("性别");
}
inline QString ageLabel()
{
    return QStringLiteral("年龄");
}
inline QString departmentLabel()
{
    return QStringLiteral("科室");
}
inline QString bedLabel()
{
    return QStringLiteral("床号");
}
inline QString specimenLabel()
{
    return QStringLiteral("标本");
}
inline QString sampleLabel()
{
    return QStringLiteral("样本号");
}
inline QString diagnosisLabel()
{
    return QStringLiteral("诊断");
}
inline QString remarkLabel()
{
    return QStringLiteral("备注");
}
inline QString commentLabel()
{
    return QStringLiteral("标本评语");
}
} // namespace lis::results::texts::header

// 项目 on the workbench: the samples of the day whose patients have a request for an item.
namespace lis::results::texts::itemQuery {
inline QString button()
{
    return QStringLiteral("项目");
}
inline QString caption()
{
    return QStringLiteral("项目查询");
}
inline QString emptyText()
{
    return QStringLiteral("检索名称不能空！");
}
inline QString noTest(const QString &text)
{
    // The search text appears in full-width quotes exactly as given, without trimming.
    return QStringLiteral("没有名称含“%1”的检验项目！").arg(text);
}
inline QString chooseTest()
{
    return QStringLiteral("请选择项目：");
}
inline QString noSample(const QString &test)
{
    return QStringLiteral("当天没有申请“%1”的病人的样本！").arg(test);
}
inline QString chooseSample(const QString &test)
{
    return QStringLiteral("申请“%1”的病人当天的样本：").arg(test);
}
inline QString sampleLine(const QString &ybh000, const QString &name, const QString &patientNumber, const QString &state)
{
    // Four values with two spaces between each: ("0012", "X", "100", "待审核") gives "0012  X  100
    // 待审核".
    return QStringLiteral("%1  %2  %3  %4").arg(ybh000, name, patientNumber, state);
}
inline QString notListed(const QString &ybh000)
{
    // Says the sample is not among the instruments the user may view.
    return QStringLiteral("样本%1不在你可以查看的仪器中！").arg(ybh000);
}
} // namespace lis::results::texts::itemQuery

// The urine sediment page, the images page and the sample search of the workbench.
namespace lis::results::texts::sediment {
inline QString pageTitle()
{
    return QStringLiteral("沉渣镜检");
}
inline QString noSample()
{
    return QStringLiteral("没有样本号，无法保存！");
}
inline QString choicesTitle()
{
    return QStringLiteral("换算");
}
inline QString countsTitle()
{
    return QStringLiteral("镜检计数");
}
inline QStringList choiceLabels()
{
    // Five labels, each heading one of the lists below in the same order: staining, centrifuging,
    // dilution, urine volume and counting fields.
    return { QStringLiteral("染色"), QStringLiteral("离心"), QStringLiteral("稀释"), QStringLiteral("尿量"), QStringLiteral("计数") };
}
inline QStringList staining()
{
    return { QStringLiteral("不染色"), QStringLiteral("染色") };
}
inline QStringList centrifuging()
{
    // Here the positive choice comes first, centrifuged then not centrifuged, the reverse of
    // staining's order.
    return { QStringLiteral("离心"), QStringLiteral("不离心") };
}
inline QStringList dilution()
{
    // Eight entries, no dilution and then once to seven times, so an entry's index equals its
    // number of dilutions.
    return { QStringLiteral("不稀释"), QStringLiteral("一次"), QStringLiteral("两次"), QStringLiteral("三次"), QStringLiteral("四次"),
        QStringLiteral("五次"), QStringLiteral("六次"), QStringLiteral("七次") };
}
inline QStringList volume()
{
    return { QStringLiteral("2.5ml"), QStringLiteral("5ml"), QStringLiteral("10ml") };
}
inline QStringList fields()
{
    return { QStringLiteral("1小格"), QStringLiteral("2小格"), QStringLiteral("5小格"), QStringLiteral("10小格") };
}
inline QStringList countLabels()
{
    // Six count labels, padded with spaces: red cells, white cells, hyaline casts, fungi,
    // trichomonads and sperm.
    return { QStringLiteral("红 细 胞"), QStringLiteral("白 细 胞"), QStringLiteral("透明管型"), QStringLiteral("真  菌"),
        QStringLiteral("滴  虫"), QStringLiteral("精  子") };
}
inline QString factor(double f)
{
    // The 'g' format with 6 significant digits drops trailing zeros: 4.0 gives "系数：4", 2.5 gives
    // "系数：2.5" and 1.0/3 gives "系数：0.333333". ResultRowsModel's default factor is 4.0.
    return QStringLiteral("系数：") + QString::number(f, 'g', 6);
}
inline QString saveButton()
{
    return QStringLiteral("保存(&S)");
}
inline QString negative()
{
    return QStringLiteral("阴性");
}
inline QString positive()
{
    return QStringLiteral("阳性");
}
inline QString verdictLabel(const QString &verdict)
{
    // Joined with negative() or positive(): verdictLabel(positive()) gives "结果：阳性".
    return QStringLiteral("结果：") + verdict;
}
} // namespace lis::results::texts::sediment

namespace lis::results::texts::images {
inline QString pageTitle()
{
    return QStringLiteral("图像");
}
} // namespace lis::results::texts::images

// The formula language of calculated items: the syntax check, the evaluation and the editor.
namespace lis::results::texts::formula {
inline QString tooShort()
{
    return QStringLiteral("表达式长度不够");
}
inline QString closeBeforeOpen()
{
    return QStringLiteral("右括弧先于左括弧出现");
}
// The messages about two neighbouring characters x and y name both, spaced as the system shows them.
inline QString missingOperand(const QString &x, const QString &y)
{
    // For x "(" and y "+" the text is "在  (  和   +  之间缺少运算元素和符号": two spaces after 在, around x and
    // after y, and three after 和. The three messages below use the same spacing.
    return QStringLiteral("在  ") + x + QStringLiteral("  和   ") + y + QStringLiteral("  之间缺少运算元素和符号");
}
inline QString missingOperator(const QString &x, const QString &y)
{
    return QStringLiteral("在  ") + x + QStringLiteral("  和   ") + y + QStringLiteral("  之间缺少运算符号");
}
inline QString operatorRepeated(const QString &x, const QString &y)
{
    return QStringLiteral("在  ") + x + QStringLiteral("  和   ") + y + QStringLiteral("  之间运算符号或者与右括弧重复");
}
inline QString openBeforeOperator(const QString &x, const QString &y)
{
    return QStringLiteral("在  ") + x + QStringLiteral("  和   ") + y + QStringLiteral("  之间左括弧与符号重复");
}
inline QString missingNumberAfter(const QString &x)
{
    // Names one character only: x "*" gives "在  *  后缺少运算数字".
    return QStringLiteral("在  ") + x + QStringLiteral("  后缺少运算数字");
}
inline QString bracketCount()
{
    // Left and right brackets differ in number. closeBeforeOpen covers a right bracket that comes
    // first.
    return QStringLiteral("左右括弧数量不匹配");
}
inline QString divideByZero()
{
    return QStringLiteral("除零错误!");
}
// Any other fault of a formula: characters the language does not know, a malformed number or
// item reference, an operator without its left operand, a logarithm or power without a real value.
inline QString formulaError()
{
    return QStringLiteral("公式有错误");
}
inline QString tooManyItems()
{
    // States a limit of five calculation items.
    return QStringLiteral("计算项目不能超过5个！");
}
// "\"<item>\" 的计算公式不存在!"
inline QString formulaMissing(const QString &item)
{
    return QStringLiteral("\"") + item + QStringLiteral("\" 的计算公式不存在!");
}
// "\"<item>\" 缺少计算因子 \"<operand>\""
inline QString missingFactor(const QString &item, const QString &operand)
{
    // ("HGB", "RBC") gives "HGB" 缺少计算因子 "RBC", with ASCII quotes around both names.
    return QStringLiteral("\"") + item + QStringLiteral("\" 缺少计算因子 \"") + operand + QStringLiteral("\"");
}
} // namespace lis::results::texts::formula

// The formula dictionary ("公式定义字典"), its rules and its editor ("公式修改").
namespace lis::results::texts::formulaDictionary {
inline QString windowTitle()
{
    return QStringLiteral("公式定义字典");
}
inline QString instrumentLabel()
{
    return QStringLiteral("仪器类别:");
}
inline QString deleteButton()
{
    return QStringLiteral("删除公式(&D)");
}
inline QString editButton()
{
    return QStringLiteral("编辑公式(&E)");
}
inline QString emptyFormula()
{
    return QStringLiteral("计算公式不能空!");
}
// A formula naming a report item the dictionary does not have.
inline QString unknownItem(qint64 id)
{
    // unknownItem(1001) gives "项目代号 [1001] 不存在!", the id set in the square brackets that notes()
    // says formulas use for item codes.
    return QStringLiteral("项目代号 [") + QString::number(id) + QStringLiteral("] 不存在!");
}
inline QString chooseItemFirst()
{
    return QStringLiteral("请先选择计算项目!");
}
// The grid lists report items: deleting there clears a formula, never the item.
inline QString itemStays()
{
    return QStringLiteral("此处只能删除公式，报告项目请在报告项目字典中维护!");
}
inline QString noEditRight()
{
    return QStringLiteral("您没有修改公式定义字典的权限!");
}
// "name(id)", the dictionary's way of naming an item.
inline QString itemCaption(const QString &name, qint64 id)
{
    // itemCaption("ALT", 1001) gives "ALT(1001)", with ASCII brackets and no space.
    return name + u'(' + QString::number(id) + u')';
}
inline QString editorTitle()
{
    return QStringLiteral("公式编辑");
}
inline QString editorFormTitle()
{
    return QStringLiteral("公式修改");
}
inline QString itemLabel()
{
    return QStringLiteral("计算项目:");
}
inline QString formulaLabel()
{
    return QStringLiteral("计算公式:");
}
inline QString operandListLabel()
{
    return QStringLiteral("项目:");
}
inline QString digitListLabel()
{
    return QStringLiteral("数字:");
}
inline QString powerHint()
{
    // Hint words for power and logarithm.
    return QStringLiteral("幂次方");
}
inline QString logHint()
{
    return QStringLiteral("对数");
}
inline QString clearButton()
{
    // The editor's button texts put a space between their two characters and carry no mnemonic,
    // unlike deleteButton and editButton above.
    return QStringLiteral("清 除");
}
inline QString testButton()
{
    return QStringLiteral("测 试");
}
inline QString computeButton()
{
    return QStringLiteral("计 算");
}
inline QString okButton()
{
    return QStringLiteral("确 定");
}
inline QString cancelButton()
{
    return QStringLiteral("取 消");
}
inline QString resultLabel()
{
    return QStringLiteral("结果:");
}
inline QString editorEmpty()
{
    return QStringLiteral("检验公式不能为空");
}
inline QStringList notes()
{
    // A heading line and three rules: a formula may not contain other calculated items and must be
    // written in its original terms, item codes go inside [ and ], and an expression may be a
    // constant.
    return { QStringLiteral("说明："), QStringLiteral("1、计算公式中不可包括其它计算项目，若有需要，一律转换为最原始的计算公式。"),
        QStringLiteral("2、所有项目代号使用“[”和“]”括起来。"), QStringLiteral("3、表达式可以为一个常数。") };
}
} // namespace lis::results::texts::formulaDictionary

namespace lis::results::texts::formulaColumns {
inline QString item()
{
    return QStringLiteral("项目代码");
}
inline QString name()
{
    return QStringLiteral("项目名称");
}
inline QString caption()
{
    return QStringLiteral("计算项目");
}
inline QString formula()
{
    return QStringLiteral("计算公式");
}
inline QString operand(int slot)
{
    // The slot is written as given: operand(1) gives "因子1", and 0 or negative slots are not
    // refused.
    return QStringLiteral("因子%1").arg(slot);
}
inline QString operandName(int slot)
{
    // operandName(2) gives "计算因子2", the long form of operand(2).
    return QStringLiteral("计算因子%1").arg(slot);
}
} // namespace lis::results::texts::formulaColumns

// Review, critical values, printing and cancelling on the workbench.
namespace lis::results::texts::review {
inline QString identityCaption()
{
    return QStringLiteral("身份验证");
}
inline QString identityLabel()
{
    return QStringLiteral("检验人");
}
inline QString hintCaption()
{
    return QStringLiteral("提示");
}
inline QString noReviewRight()
{
    return QStringLiteral("您没有该仪器的结果审核权限");
}
inline QString emptyItems()
{
    return QStringLiteral("尚有项目没结果,是否审核？");
}
inline QString untested(const QString &barcode, const QStringList &names)
{
    // Like numbering::untested, but the barcode comes first in ASCII angle brackets: ("123",
    // {"ALT"}) gives "注意：条形码<123>还有[ALT]项目还没有进行测试！".
    return QStringLiteral("注意：条形码<") + barcode + QStringLiteral(">还有[") + names.join(QStringLiteral("、"))
        + QStringLiteral("]项目还没有进行测试！");
}
inline QString criticalCaption()
{
    // Ends in a space, which sets it apart from hintCaption's "提示".
    return QStringLiteral("提示 ");
}
inline QString criticalRoot()
{
    return QStringLiteral("超生命警戒值");
}
inline QString criticalTitle()
{
    // The runs of spaces between 项目, 结果 and 警戒值 are part of the text; changing them moves the
    // headings.
    return QStringLiteral("项目                       结果           警戒值");
}
inline QString recheck()
{
    return QStringLiteral("复查");
}
inline QString confirm()
{
    return QStringLiteral("确定");
}
inline QString printCriticalLater()
{
    return QStringLiteral("稍后可在危急值结果查询中打印信息！");
}
inline QString sampleChanged()
{
    return QStringLiteral("该标本已被其他工作站处理，请刷新列表后再操作！");
}
inline QString criticalChanged()
{
    return QStringLiteral("该标本的危急值结果已被修改，请重新审核！");
}
inline QString failed(const QString &engineText)
{
    // Appends the engine's text unchanged after the colon. The words say the operation failed and
    // the sample was left as it was.
    return QStringLiteral("操作失败，标本保持原样：") + engineText;
}
inline QString noPrintAfterFailure()
{
    return QStringLiteral("审核出错，不能自动打印!");
}
inline QString rangeCaption()
{
    return QStringLiteral("请输入样本号范围");
}
inline QString rangeFrom()
{
    return QStringLiteral("从");
}
inline QString rangeTo()
{
    return QStringLiteral("到");
}
inline QString rangeIncomplete()
{
    return QStringLiteral("样本号范围不完整");
}
inline QString rangeNotInteger()
{
    return QStringLiteral("请填写整数样本号");
}
inline QString rangeProgress(const QString &ybh000)
{
    return QStringLiteral("正在审核 ") + ybh000;
}
inline QString rangeDone(int reviewed, int skipped)
{
    // The chained arg calls fill %1 and then %2: rangeDone(3, 1) gives "批审完成：已审核 3 个标本，未审核 1 个。".
    return QStringLiteral("批审完成：已审核 %1 个标本，未审核 %2 个。").arg(reviewed).arg(skipped);
}
inline QString rangeEmpty()
{
    return QStringLiteral("该范围内没有待审核的标本！");
}
inline QString noPrintRight()
{
    return QStringLiteral("您没有该仪器的打印报告权限");
}
inline QString epidemicRegistered()
{
    return QStringLiteral("疫报是否已经登记了？");
}
inline QString noUnnumberRight()
{
    return QStringLiteral("您没有该仪器的撤消排样权限");
}
inline QString noCancelReviewRight()
{
    return QStringLiteral("您没有该仪器的撤消审核权限");
}
inline QString noCancelPrintRight()
{
    return QStringLiteral("您没有该仪器的撤消打印权限");
}
inline QString confidentialNoCancel()
{
    // The three cancel refusals that start here cover a confidential result, a report already
    // issued, and a result approved by another user.
    return QStringLiteral("该结果为机密结果，你没有权限撤消！");
}
inline QString reportOutNoCancel()
{
    return QStringLiteral("该报告单已经出报告了，你没有权限撤消！");
}
inline QString notYourReview()
{
    return QStringLiteral("该结果不是你审核，你没有权限撤消！");
}
inline QString confirmUnnumber(const QString &ybh000)
{
    // Wraps the sample number in ASCII double quotes, like items::deleteSampleQuestion.
    return QStringLiteral("确定要撤销标本 \"") + ybh000 + QStringLiteral("\" 的排样吗？");
}
inline QString nothingToCancel()
{
    return QStringLiteral("该状态下没有可撤销的操作！");
}
inline QString criticalQueryCaption()
{
    return QStringLiteral("危急值（超警戒值）结果查询");
}
inline QString reviewButton()
{
    return QStringLiteral("审核(&S)");
}
inline QString reviewPrintButton()
{
    return QStringLiteral("审核+打印");
}
inline QString rangeReviewButton()
{
    return QStringLiteral("结果批审");
}
inline QString printButton()
{
    return QStringLiteral("打印(&P)");
}
inline QString rangePrintButton()
{
    return QStringLiteral("批打");
}
inline QString cancelButton()
{
    return QStringLiteral("撤销");
}
inline QString reviewMenu()
{
    // Four spaces pad this menu text and five pad printMenu's; the widths are part of the texts.
    return QStringLiteral("审    核");
}
inline QString printMenu()
{
    return QStringLiteral("打     印");
}
inline QString cancelReviewMenu()
{
    return QStringLiteral("撤销审核");
}
} // namespace lis::results::texts::review

// "危急值（超警戒值）结果查询": critical results and notifiable-disease samples.
namespace lis::results::texts::criticalQuery {
inline QString caption()
{
    return QStringLiteral("危急值（超警戒值）结果查询");
}
inline QStringList columns()
{
    // Twenty-two captions. 警戒上限 comes before 警戒下限, the reverse of the reference limits 参考下限 then
    // 参考上限.
    return { QStringLiteral("排样日期"), QStringLiteral("样本号"), QStringLiteral("状态"), QStringLiteral("姓名"), QStringLiteral("性别"),
        QStringLiteral("年龄"), QStringLiteral("病历号"), QStringLiteral("科室"), QStringLiteral("条形码"), QStringLiteral("项目"),
        QStringLiteral("结果"), QStringLiteral("标志"), QStringLiteral("参考下限"), QStringLiteral("参考上限"), QStringLiteral("警戒上限"),
        QStringLiteral("警戒下限"), QStringLiteral("复查序号"), QStringLiteral("复查人"), QStringLiteral("签收时间"), QStringLiteral("报告时间"),
        QStringLiteral("查看人"), QStringLiteral("查看时间") };
}
inline QString criticalPage()
{
    return QStringLiteral("警戒值查询");
}
inline QString epidemicPage()
{
    return QStringLiteral("疫报查询");
}
inline QString dateLabel()
{
    return QStringLiteral("排样日期");
}
inline QString sampleLabel()
{
    return QStringLiteral("样本号");
}
inline QString recordLabel()
{
    return QStringLiteral("病历号");
}
inline QString ageLabel()
{
    return QStringLiteral("年龄");
}
inline QString sexLabel()
{
    return QStringLiteral("性别");
}
inline QStringList sexChoices()
{
    return { QStringLiteral("所有"), QStringLiteral("男性"), QStringLiteral("女性") };
}
inline QString patientTypeLabel()
{
    return QStringLiteral("病人类型");
}
inline QStringList patientTypeChoices()
{
    return { QStringLiteral("所有"), QStringLiteral("门诊"), QStringLiteral("住院") };
}
inline QString specimenLabel()
{
    return QStringLiteral("标本");
}
inline QString allSpecimens()
{
    // The all-specimens entry is wrapped in ASCII angle brackets.
    return QStringLiteral("<全部>");
}
inline QString instrumentBox()
{
    return QStringLiteral("仪器");
}
inline QString to()
{
    return QStringLiteral("至");
}
inline QString queryButton()
{
    return QStringLiteral("查询(&Q)");
}
inline QString printButton()
{
    return QStringLiteral("打印(&P)");
}
inline QString printOneButton()
{
    return QStringLiteral("单人打印");
}
inline QString closeButton()
{
    return QStringLiteral("退出(&X)");
}
inline QString count(int n)
{
    // count(5) gives "共 5 条", with a space on each side of the number.
    return QStringLiteral("共 %1 条").arg(n);
}
inline QString nothingSelected()
{
    return QStringLiteral("请先选择要打印的标本！");
}
inline QString printTitle()
{
    return QStringLiteral("危急值结果");
}
} // namespace lis::results::texts::criticalQuery
