/*
 * Holds the user-visible texts of the specimen windows as inline functions that return
 * QStringLiteral values, grouped in one namespace per window. Each window has a messages namespace
 * and a companion namespace for its captions. Functions that take arguments build the text with
 * QString::arg or by concatenation, and a few return templates whose %1 and %2 the caller must
 * fill. Some texts appear in more than one namespace, so changing one leaves its twins unchanged.
 * columnCaption is the one lookup: it maps a field name to the caption shown above a list column.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <utility>

// Texts of the specimen windows, one function per text as the user sees it.

// Queue calling at a laboratory collection counter ("排队叫号信息").
namespace lis::specimen::texts::queue {
// Same text as collectionWindow::queuePanel; the two are separate functions, so a change to one
// does not reach the other.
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
// The same question caption also appears as pickup::questionCaption, signIn::questionCaption,
// outpatientLabels::question and requestEntry::askCaption.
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
// Refuses an add when nothing is ticked; the change action has its own wording in
// nothingTickedForChange.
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
// One text covers both a missing time and a missing place, so the user is not told which of the
// two is empty.
inline QString assignmentIncomplete()
{
    return QStringLiteral("时间或地点不能为空!");
}
inline QString numberEmpty()
{
    return QStringLiteral("序号不能为空!");
}
// Shorter than timeEmpty: it says only that the time is empty, without the pickup wording.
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
// These two return the refusal wording only; the check that a time or place is still assigned
// happens outside this header.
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
// The tab captions for times and places have the same wording as the column captions time() and
// place() further down, but each is a separate function.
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
// Same text as barcodeCategories::inUse.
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
// Plain caption with no mnemonic and no colon, unlike barcodeCategories::itemSearch.
inline QString itemSearch()
{
    return QStringLiteral("项目检索");
}
} // namespace lis::specimen::texts::pickupWindow

// Specimen collection ("检验标本采集").
namespace lis::specimen::texts::collection {
inline QString windowTitle()
{
    return QStringLiteral("检验标本采集");
}
inline QString hint()
{
    return QStringLiteral("提示");
}
// Same wording as outpatientLabels::badLength.
inline QString badBarcode()
{
    return QStringLiteral("试管条形编码的格式不对!请检查是否输入正确！");
}
// arg puts the patient's name between the escaped double quotes; a name N gives
// 该试管已经被"N"病人使用,标本已处理，请更换试管!.
inline QString tubeProcessed(const QString &name)
{
    return QStringLiteral("该试管已经被\"%1\"病人使用,标本已处理，请更换试管!").arg(name);
}
// Opens the same way as tubeProcessed, but asks whether the current patient should take the tube
// instead of refusing it.
inline QString takeOverQuestion(const QString &name)
{
    return QStringLiteral("该试管已经被\"%1\"病人使用,是否改由当前病人使用").arg(name);
}
inline QString replaceQuestion()
{
    return QStringLiteral("该项目已经有条形码,是否要替换条形码？");
}
inline QString noMatch()
{
    return QStringLiteral("没选中相应项目或者拿错管或者该试管已使用，请核对!");
}
inline QString barcodeRequired()
{
    return QStringLiteral("选中的检验项目必须刷条形码！");
}
inline QString insertCard()
{
    return QStringLiteral("请插卡操作");
}
inline QString cardMismatch()
{
    return QStringLiteral("采集信息与卡信息不一致，请重新读卡操作");
}
inline QString readFailed()
{
    return QStringLiteral("读卡失败，请重读！");
}
// Built by concatenation, so the amount appears exactly as passed, with no formatting: 12.5 stays
// 12.5, followed by a space and 元.
inline QString arrears(const QString &amount)
{
    return QStringLiteral("病人金额不够，请先补交：") + amount + QStringLiteral(" 元后再操作！");
}
// Same wording as outpatientLabels::tubeInLaboratory.
inline QString alreadySent()
{
    return QStringLiteral("该样本已经送检,不能再撤销");
}
inline QString chargeFailed()
{
    return QStringLiteral("收费出错");
}
inline QString tubeChargeFailed()
{
    return QStringLiteral("试管收费出错");
}
inline QString hisNotConfigured()
{
    return QStringLiteral("外部HIS收费接口未配置，请联系管理员！");
}
inline QString cardReaderNotConfigured()
{
    return QStringLiteral("读卡器未配置");
}
inline QString cameraNotConfigured()
{
    return QStringLiteral("摄像头未配置，未保存病人照片");
}
// Another workstation put the tube on another patient's rows while this one scanned it.
inline QString tubeTakenMeanwhile(const QString &name)
{
    // Unlike tubeProcessed, this text asks only for another tube and says nothing about the
    // specimen being processed.
    return QStringLiteral("该试管已经被\"%1\"病人使用,请更换试管!").arg(name);
}
// Another workstation collected or changed the row while this one had it on screen.
inline QString rowChangedMeanwhile(const QString &item)
{
    // The item goes inside the square brackets; an item X gives 检验项目[X]已被其他工作站处理,请刷新后重新操作!.
    return QStringLiteral("检验项目[%1]已被其他工作站处理,请刷新后重新操作!").arg(item);
}
inline QString nothingTicked()
{
    return QStringLiteral("没有选中要采集的检验项目!");
}
inline QString wardImportFailed()
{
    return QStringLiteral("提取病区检验单出错！");
}
inline QString inpatientNumberTooLong()
{
    // The eleven digits are written into the text itself, so no length constant changes this
    // message.
    return QStringLiteral("输入住院号有误！住院号是11位！");
}
inline QString deliveryListTitle()
{
    return QStringLiteral("病区送检单");
}
inline QString uncollectedListTitle()
{
    return QStringLiteral("未采集检验申请单");
}
inline QString period(const QString &from, const QString &to)
{
    // The two-argument arg fills %1 and %2 in one pass, so a % sign inside from is not replaced
    // again; from A and to B give 申请日期：A-B.
    return QStringLiteral("申请日期：%1-%2").arg(from, to);
}
} // namespace lis::specimen::texts::collection

// Captions of the collection window.
namespace lis::specimen::texts::collectionWindow {
inline QString requestDate()
{
    return QStringLiteral("申请日期");
}
inline QString dateTo()
{
    return QStringLiteral("至");
}
inline QString search()
{
    return QStringLiteral("检索");
}
inline QString outpatient()
{
    return QStringLiteral("门诊");
}
inline QString inpatient()
{
    return QStringLiteral("住院");
}
inline QString ward()
{
    return QStringLiteral("病区");
}
inline QString number()
{
    return QStringLiteral("号码");
}
inline QString name()
{
    return QStringLiteral("姓名");
}
inline QString inpatientNo()
{
    return QStringLiteral("住院号");
}
inline QString recordNo()
{
    return QStringLiteral("病历号");
}
inline QString sex()
{
    return QStringLiteral("性别");
}
inline QString category()
{
    return QStringLiteral("类别");
}
inline QString cardNo()
{
    return QStringLiteral("卡号");
}
inline QString readCard()
{
    return QStringLiteral("读卡");
}
inline QString age()
{
    return QStringLiteral("年龄");
}
inline QString feeClass()
{
    return QStringLiteral("费别");
}
inline QString bed()
{
    return QStringLiteral("床号");
}
inline QString department()
{
    return QStringLiteral("科别");
}
inline QString diagnosis()
{
    return QStringLiteral("诊断");
}
inline QString balance()
{
    return QStringLiteral("余额");
}
inline QString waiting()
{
    return QStringLiteral("待采集");
}
inline QString collected()
{
    return QStringLiteral("已采集");
}
inline QString returned()
{
    return QStringLiteral("被退回");
}
inline QString barcode()
{
    return QStringLiteral("条形码");
}
inline QString arrears()
{
    return QStringLiteral("欠费");
}
inline QString amount()
{
    return QStringLiteral("金额");
}
inline QString pickupSerial()
{
    return QStringLiteral("取单序号");
}
inline QString queuePanel()
{
    return QStringLiteral("排队叫号信息");
}
// The &N marks a keyboard mnemonic: Qt shows the N underlined, drops the &, and Alt+N triggers the
// button.
inline QString nextPatient()
{
    return QStringLiteral("下一位(&N)");
}
inline QString callAgain()
{
    return QStringLiteral("重呼(&H)");
}
inline QString deliveryPrint()
{
    return QStringLiteral("送检打印(&P)");
}
inline QString save()
{
    return QStringLiteral("保存(&S)");
}
inline QString remove()
{
    return QStringLiteral("删除(&D)");
}
inline QString signOff()
{
    return QStringLiteral("签发(&E)");
}
inline QString refresh()
{
    return QStringLiteral("刷新(&R)");
}
inline QString selectAll()
{
    return QStringLiteral("全选(&A)");
}
inline QString exit()
{
    return QStringLiteral("退出(&X)");
}
inline QString bloodDraw()
{
    return QStringLiteral("抽血");
}
inline QString drawCount()
{
    return QStringLiteral("数量");
}
inline QString stopValid()
{
    return QStringLiteral("停止是否有效");
}
inline QString uncollectedPrint()
{
    return QStringLiteral("未采集检验申请单打印");
}
// These return legend texts only; no colour is set here.
inline QString legendReviewed()
{
    return QStringLiteral("已审核");
}
inline QString legendSignedIn()
{
    return QStringLiteral("已签收");
}
inline QString legendCharged()
{
    return QStringLiteral("已收费");
}
inline QString legendUncharged()
{
    return QStringLiteral("未收费");
}
inline QString patientBox()
{
    return QStringLiteral("病人信息");
}
inline QString conditionBox()
{
    return QStringLiteral("条件");
}
inline QString photo()
{
    return QStringLiteral("病人照片");
}
} // namespace lis::specimen::texts::collectionWindow

// The outpatient barcode printing window: its messages, exactly as the user sees them.
namespace lis::specimen::texts::outpatientLabels {
inline QString windowTitle()
{
    return QStringLiteral("门诊条码打印");
}
inline QString noRequests()
{
    return QStringLiteral("该人员检验信息不存在！");
}
inline QString invalidCard()
{
    return QStringLiteral("无效卡");
}
inline QString printError()
{
    return QStringLiteral("print error");
}
inline QString nothingTicked()
{
    return QStringLiteral("请选择要打印的项目!");
}
// Same wording as collection::badBarcode.
inline QString badLength()
{
    return QStringLiteral("试管条形编码的格式不对!请检查是否输入正确！");
}
inline QString noCategory()
{
    return QStringLiteral("该项目没有分配条形码类别，请与系统管理员联系!");
}
inline QString wrongColour()
{
    return QStringLiteral("试管条形编码的颜色不对!请检查是否拿错试管！");
}
inline QString tubeInUse()
{
    return QStringLiteral("该管已占用!请检查是否拿错试管！");
}
inline QString clearSingleQuestion(const QString &code)
{
    // Concatenated with no space around the code; code C gives 确定要清除条形码C吗？.
    return QStringLiteral("确定要清除条形码") + code + QStringLiteral("吗？");
}
inline QString clearGroupQuestion(const QString &code)
{
    // Same pattern with 小组 before the code, used for clearing a whole group.
    return QStringLiteral("确定要清除小组条形码") + code + QStringLiteral("吗？");
}
inline QString clearTickedQuestion()
{
    return QStringLiteral("确定要清除选中的条形码吗？");
}
inline QString question()
{
    return QStringLiteral("询问");
}
inline QString hint()
{
    return QStringLiteral("提示");
}
inline QString nothingToClear()
{
    return QStringLiteral("请选择要清除的条码！");
}
inline QString alreadySignedIn()
{
    return QStringLiteral("该条形码已经签收了。");
}
inline QString invalidSignIn()
{
    return QStringLiteral("无效条码，请确认是否是门诊标本并且条码是否正确。");
}
inline QString signedIn(const QString &code, const QString &when)
{
    // Code first, then the wording, then the time, with no separator; code C and time T give
    // C采集时间为T, and the time is placed as passed, without formatting.
    return code + QStringLiteral("采集时间为") + when;
}
inline QString tubeInLaboratory()
{
    // Same wording as collection::alreadySent.
    return QStringLiteral("该样本已经送检,不能再撤销");
}
inline QString nothingToSave()
{
    return QStringLiteral("没有需要保存的条形码!");
}
inline QString noBarcodeOnRow()
{
    return QStringLiteral("该项目还没有条形码!");
}
inline QString noRegistration()
{
    return QStringLiteral("该病人没有挂号信息，不能开采血项目!");
}
inline QString noPatient()
{
    return QStringLiteral("请先输入病人的门诊号!");
}
inline QString bloodDrawOrdered(const QString &item)
{
    // Concatenated, so the item text follows the full-width colon as given.
    return QStringLiteral("已开采血项目：") + item;
}
inline QString deliveryListTitle()
{
    return QStringLiteral("送检单");
}
inline QString nothingToDeliver()
{
    return QStringLiteral("所选时间内没有待送检的标本!");
}
inline QString signedOff(int n)
{
    // QString::number prints n as is, so 3 gives 3 个项目已签发 and 0 gives 0 个项目已签发; there is no
    // separate singular wording.
    return QString::number(n) + QStringLiteral(" 个项目已签发");
}
} // namespace lis::specimen::texts::outpatientLabels

// Captions of the outpatient barcode printing window.
namespace lis::specimen::texts::outpatientLabelsWindow {
inline QString registrationNo()
{
    // Mnemonic H plus a full-width colon inside the text, so a label built from it needs no colon
    // of its own.
    return QStringLiteral("门诊号(&H)：");
}
inline QString readCard()
{
    return QStringLiteral("读卡(&K)");
}
inline QString from()
{
    // Both range captions carry their own full-width colon.
    return QStringLiteral("开始：");
}
inline QString to()
{
    return QStringLiteral("结束：");
}
inline QString find()
{
    return QStringLiteral("检索(&R)");
}
inline QString name()
{
    return QStringLiteral("姓名");
}
inline QString sex()
{
    return QStringLiteral("性别");
}
inline QString age()
{
    return QStringLiteral("年龄");
}
inline QString recordNo()
{
    return QStringLiteral("病历号");
}
inline QString feeClass()
{
    return QStringLiteral("费别");
}
inline QString department()
{
    return QStringLiteral("科别");
}
inline QString balance()
{
    return QStringLiteral("余额");
}
inline QString diagnosis()
{
    return QStringLiteral("诊断");
}
inline QString patientBox()
{
    return QStringLiteral("病人信息");
}
inline QString relatedItems()
{
    return QStringLiteral("相关采血项目");
}
inline QString print()
{
    return QStringLiteral("打印(&P)");
}
inline QString save()
{
    return QStringLiteral("保存(&S)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&D)");
}
inline QString signOff()
{
    return QStringLiteral("签发(&E)");
}
inline QString exit()
{
    return QStringLiteral("退出(&X)");
}
inline QString deliveryPrint()
{
    return QStringLiteral("送检打印");
}
inline QString clearSingle()
{
    return QStringLiteral("单条清除条码");
}
inline QString clearGroup()
{
    return QStringLiteral("小组清除条码");
}
inline QString generateSingle()
{
    return QStringLiteral("单条条码生成");
}
inline QString generateGroup()
{
    return QStringLiteral("小组条码生成");
}
inline QString signInBox()
{
    return QStringLiteral("标本条形码");
}
inline QString colItem()
{
    return QStringLiteral("检验项目");
}
inline QString colTick()
{
    // Same text as queue::collecting, but a separate function.
    return QStringLiteral("采集");
}
inline QString colPrefix()
{
    return QStringLiteral("前缀");
}
inline QString colBarcode()
{
    return QStringLiteral("条形码");
}
inline QString colSpecimen()
{
    return QStringLiteral("标本");
}
inline QString colQuantity()
{
    return QStringLiteral("采集量");
}
inline QString colRequirement()
{
    return QStringLiteral("采集要求");
}
inline QString colAmount()
{
    return QStringLiteral("金额");
}
inline QString colDate()
{
    return QStringLiteral("开单日期");
}
inline QString colDoctor()
{
    return QStringLiteral("医生");
}
inline QString colGroup()
{
    return QStringLiteral("分组号");
}
inline QString colState()
{
    return QStringLiteral("状态");
}
inline QString waiting()
{
    // The two state texts of a row: waiting to print and printed.
    return QStringLiteral("待打印");
}
inline QString printed()
{
    return QStringLiteral("已打印");
}
} // namespace lis::specimen::texts::outpatientLabelsWindow

// Barcode categories and the categories of each requestable item ("条形码类别定义").
namespace lis::specimen::texts::barcodeCategories {
inline QString windowTitle()
{
    return QStringLiteral("条形码类别定义");
}
inline QString categoryTab()
{
    return QStringLiteral("条形码类别");
}
inline QString mappingTab()
{
    return QStringLiteral("项目与条形码对照");
}
inline QString prefix()
{
    return QStringLiteral("前缀");
}
inline QString name()
{
    return QStringLiteral("条码名称");
}
inline QString description()
{
    return QStringLiteral("描述");
}
inline QString additive()
{
    return QStringLiteral("添加剂");
}
inline QString volume()
{
    return QStringLiteral("标本采集量");
}
inline QString colour()
{
    return QStringLiteral("颜色");
}
inline QString inUse()
{
    return QStringLiteral("使用");
}
inline QString specimenNote()
{
    return QStringLiteral("标本说明");
}
inline QString length()
{
    // Caption only; the length of a barcode is entered in this column, and this header does not
    // check it.
    return QStringLiteral("条码长度");
}
inline QString substitute()
{
    return QStringLiteral("替代条码");
}
inline QString mapped()
{
    return QStringLiteral("对照");
}
inline QString nameEmpty()
{
    return QStringLiteral("条形码名称不能空!");
}
inline QString prefixEmpty()
{
    return QStringLiteral("条形码前缀不能空!");
}
// Barcodes are printed in Code 128's numeric set: all digits, so a prefix is two digits.
inline QString prefixNotDigits()
{
    return QStringLiteral("条形码前缀必须是两位数字!");
}
inline QString prefixTaken()
{
    return QStringLiteral("条形码前缀已存在!");
}
inline QString substituteNotDigits()
{
    // States the same two-digit rule as prefixNotDigits, for the substitute code.
    return QStringLiteral("替代条码必须是两位数字!");
}
// A category still given to items: deleting it would leave their requests with a dead prefix.
inline QString categoryMapped(int items)
{
    // arg with an int prints the count in decimal; 3 gives 该条形码类别已对照3个项目，请先取消对照再删除!.
    return QStringLiteral("该条形码类别已对照%1个项目，请先取消对照再删除!").arg(items);
}
inline QString saveFirst()
{
    return QStringLiteral("请先保存当前窗体！");
}
inline QString notRequestable()
{
    return QStringLiteral("非申请项目");
}
inline QString categoryNotInUse()
{
    // Refuses mapping an item to a category that is switched off.
    return QStringLiteral("该条形码类别未使用，不能对照!");
}
inline QString treeTitle()
{
    return QStringLiteral("诊疗项目");
}
inline QString itemSearch()
{
    // Carries the mnemonic F and a colon, unlike pickupWindow::itemSearch.
    return QStringLiteral("项目检索(&F):");
}
inline QString findAction()
{
    return QStringLiteral("项目查找定位");
}
inline QString findNext()
{
    // Mnemonic N for stepping to the next match.
    return QStringLiteral("下一个(&N)");
}
inline QString findPrompt()
{
    return QStringLiteral("请输入查找关键字");
}
inline QString notFound()
{
    return QStringLiteral("没有找到符合条件的项目!");
}
inline QString itemCode()
{
    return QStringLiteral("编码");
}
inline QString itemName()
{
    return QStringLiteral("项目名称");
}
inline QString pinyin()
{
    return QStringLiteral("拼音码");
}
inline QString chooseItem()
{
    return QStringLiteral("请在左边选择项目");
}
} // namespace lis::specimen::texts::barcodeCategories

// Specimen sign-in, the orderly hand-over and the sign-in query: messages.
namespace lis::specimen::texts::signIn {
inline QString tubeMissing()
{
    return QStringLiteral("该条形码的标本不存在!");
}
inline QString otherDepartment()
{
    // Refusal for a tube whose item belongs to another department.
    return QStringLiteral("非本科室项目！");
}
inline QString tubeReturned()
{
    return QStringLiteral("该条形码的标本已被退回!");
}
inline QString tubeDeleted()
{
    return QStringLiteral("该条形码的标本已被删除!");
}
inline QString alreadySignedIn()
{
    return QStringLiteral("该条形码的标本已签收!");
}
inline QString examinationNeedsNoSignIn()
{
    // This text and outpatientNeedsNoSignIn give the two patient kinds that need no sign-in:
    // health-check specimens and outpatients.
    return QStringLiteral("体检标本无需签收!");
}
inline QString outpatientNeedsNoSignIn()
{
    return QStringLiteral("门诊病人无需签收!");
}
inline QString cancelledInHis()
{
    return QStringLiteral("该条码对应的检验医嘱已在HIS中删除，不能签收！");
}
inline QString externalOrdersNotConfigured()
{
    // The interface name in parentheses is part of the text the user sees.
    return QStringLiteral("外部HIS医嘱接口(VXJYJK)未配置，请联系管理员！");
}
inline QString nothingForNumber()
{
    return QStringLiteral("该号码没有待签收的检验申请!");
}
inline QString reasonEmpty()
{
    // SignInLinesModel::setData trims the typed reason and keeps up to forty characters, so a
    // reason of spaces only is stored empty.
    return QStringLiteral("退还原因不能为空！");
}
inline QString returnQuestion()
{
    return QStringLiteral("退还标本吗？");
}
inline QString questionCaption()
{
    return QStringLiteral("询问");
}
inline QString hintCaption()
{
    return QStringLiteral("提示");
}
inline QString resultsExist()
{
    return QStringLiteral("该请撤消该标本再退还");
}
inline QString noLongerSignedIn()
{
    // Asks the user to query again because the specimen's state has changed since it was listed.
    return QStringLiteral("该标本已不是已签收状态，请重新查询!");
}
inline QString orderlyCaption()
{
    return QStringLiteral("请输入工号和密码");
}
inline QString wrongPassword()
{
    return QStringLiteral("密码不正确,请重新输入");
}
inline QString nothingToHandOver()
{
    return QStringLiteral("没有需要交接的标本!");
}
inline QString unsavedQuestion()
{
    return QStringLiteral("数据尚未保存，是否退出？");
}
inline QString receiptLayoutMissing()
{
    // The layout file name is written into the text.
    return QStringLiteral("没有JY_BBTHHZD.fr3摸版！");
}
inline QString noRight()
{
    return QStringLiteral("对不起，您没有标本签收的权限!");
}
inline QString receiptTitle()
{
    return QStringLiteral("标本退还回执单");
}
// The save stopped at a line: what was saved before it stays saved.
inline QString saveStoppedAt(const QString &line)
{
    // With line set to tubeLine("B"), the message reads 条形码 B 未能保存，保存已停止；之前的标本已保存。.
    return QStringLiteral("%1 未能保存，保存已停止；之前的标本已保存。").arg(line);
}
inline QString orderLine(qint64 order)
{
    // arg with a qint64 prints every digit, with no grouping separators.
    return QStringLiteral("医嘱单 %1").arg(order);
}
inline QString tubeLine(const QString &barcode)
{
    // The barcode is placed after a space, exactly as passed.
    return QStringLiteral("条形码 %1").arg(barcode);
}
// The fixed return reasons the sign-in query offers besides the dictionary's.
inline QStringList queryReasons()
{
    // Seven fixed reasons in this order, with 其他 last; nothing here removes reasons that the
    // dictionary also holds.
    return { QStringLiteral("(容器)试管破裂"), QStringLiteral("血液凝固"), QStringLiteral("采集量不足"), QStringLiteral("条码号错误"),
        QStringLiteral("病人已出院"), QStringLiteral("余额不足"), QStringLiteral("其他") };
}
} // namespace lis::specimen::texts::signIn

// Captions of the sign-in windows.
namespace lis::specimen::texts::signInWindow {
inline QString signInTitle()
{
    return QStringLiteral("检验标本签收");
}
inline QString orderlyTitle()
{
    return QStringLiteral("护工标本签收");
}
inline QString queryTitle()
{
    return QStringLiteral("标本签收查询");
}
inline QString barcodeLabel()
{
    return QStringLiteral("标本条形码");
}
inline QString inpatientNumber()
{
    return QStringLiteral("住院号");
}
inline QString outpatientNumber()
{
    return QStringLiteral("门诊号");
}
inline QString save()
{
    return QStringLiteral("保存(&S)");
}
inline QString pending()
{
    return QStringLiteral("查看");
}
inline QString orderlyDelivery()
{
    return QStringLiteral("护工送检确认");
}
inline QString quit()
{
    return QStringLiteral("退出(&X)");
}
inline QString ticked()
{
    // Header of the Ticked column; same text as signInAction, which is a different function.
    return QStringLiteral("签收");
}
inline QString prefix()
{
    return QStringLiteral("前缀");
}
inline QString barcode()
{
    return QStringLiteral("条形码");
}
inline QString action()
{
    // Header of the Action column, whose cells show signInAction or returnAction.
    return QStringLiteral("签收/退还");
}
inline QString reason()
{
    return QStringLiteral("退还原因");
}
inline QString collector()
{
    return QStringLiteral("采集人");
}
inline QString collectedAt()
{
    return QStringLiteral("采集时间");
}
inline QString receiver()
{
    // Same text as signedInBy.
    return QStringLiteral("签收人");
}
inline QString receivedAt()
{
    return QStringLiteral("签收时间");
}
inline QString signInAction()
{
    // First entry of SignInLinesModel::actionChoices. setData finds the typed text with indexOf,
    // which takes the first match, so this text and returnAction's must stay different or a return
    // would be read as a sign-in.
    return QStringLiteral("签收");
}
inline QString returnAction()
{
    // Second entry of actionChoices; index 1 maps to SignInAction::Return in both data and
    // setData.
    return QStringLiteral("退还");
}
inline QString item()
{
    return QStringLiteral("检验项目");
}
inline QString specimen()
{
    return QStringLiteral("标本");
}
inline QString patient()
{
    return QStringLiteral("姓名");
}
inline QString number()
{
    return QStringLiteral("门诊住院号");
}
inline QString patientType()
{
    return QStringLiteral("病人类型");
}
inline QString department()
{
    return QStringLiteral("科室");
}
inline QString state()
{
    return QStringLiteral("状态");
}
inline QString requestedAt()
{
    return QStringLiteral("申请日期");
}
inline QString pendingTitle()
{
    return QStringLiteral("待签收标本");
}
inline QString requestingDepartment()
{
    return QStringLiteral("申请科室");
}
inline QString tubes()
{
    return QStringLiteral("标本数");
}
inline QString treatment()
{
    return QStringLiteral("诊疗项目");
}
inline QString executingDepartment()
{
    return QStringLiteral("执行科室");
}
inline QString ward()
{
    return QStringLiteral("病区");
}
inline QString from()
{
    return QStringLiteral("签收时间从");
}
inline QString to()
{
    return QStringLiteral("到");
}
inline QString query()
{
    return QStringLiteral("查询(&Q)");
}
inline QString all()
{
    return QStringLiteral("全部");
}
inline QString returnButton()
{
    return QStringLiteral("退还(&T)");
}
inline QString signedInBy()
{
    return QStringLiteral("签收人");
}
inline QString sampleNo()
{
    return QStringLiteral("样本号");
}
inline QString anyDepartment()
{
    // Written in parentheses, unlike all(), so the two texts differ even where both appear.
    return QStringLiteral("(全部)");
}
inline QString linesCount()
{
    // Template: the caller fills %1, e.g. arg(12) gives 共 12 个标本; left unfilled, the user sees %1.
    return QStringLiteral("共 %1 个标本");
}
inline QString handOverRecorded()
{
    return QStringLiteral("已记录护工交接");
}
inline QString savedSummary()
{
    // Two placeholders: .arg(3).arg(1) gives 签收 3 个，退还 1 个. arg(3, 1) would not fill both, because
    // with ints the second argument is a field width.
    return QStringLiteral("签收 %1 个，退还 %2 个");
}
inline QString rowsCount()
{
    // Template like linesCount; the caller fills %1 with the number of rows.
    return QStringLiteral("共 %1 条");
}
} // namespace lis::specimen::texts::signInWindow

// The printed lists of sign-in: the ward's sign-in list (签收打印) and the sheets of 签收单打印.
namespace lis::specimen::texts::signInLists {
inline QString specimenSignInSheet()
{
    return QStringLiteral("标本签收单");
}
inline QString workSheet()
{
    return QStringLiteral("上机操作单");
}
inline QString reportReceiptSheet()
{
    return QStringLiteral("报告签收单");
}
inline QString requestSheet()
{
    return QStringLiteral("申请单");
}
inline QString signInListTitle()
{
    return QStringLiteral("检验科标本签收单");
}
inline QString allWards()
{
    return QStringLiteral("全部病区");
}
inline QString allGroups()
{
    return QStringLiteral("全部组别");
}
inline QString allPatients()
{
    return QStringLiteral("全部病人");
}
inline QString outpatients()
{
    return QStringLiteral("门诊");
}
inline QString inpatients()
{
    return QStringLiteral("住院");
}
inline QString examinations()
{
    return QStringLiteral("体检");
}
// What a group name contains when its specimens are microbiology specimens.
inline QString microbiologyMark()
{
    return QStringLiteral("细菌");
}
inline QString microbiologyGroups()
{
    return QStringLiteral("细菌组别");
}
inline QString urgent()
{
    return QStringLiteral("急");
}
inline QString period(const QString &from, const QString &to)
{
    // Spaces around 至, unlike collection::period, so the two range texts are not interchangeable.
    return QStringLiteral("%1 至 %2").arg(from, to);
}
inline QString since(const QString &from)
{
    // A range with only a start: from A gives A 起.
    return QStringLiteral("%1 起").arg(from);
}
inline QString nothingToPrint()
{
    return QStringLiteral("没有需要打印的记录!");
}
inline QString chooseWard()
{
    return QStringLiteral("请选择病区!");
}
inline QString badRange()
{
    // Wording only; comparing the two times happens outside this header.
    return QStringLiteral("开始时间不能晚于结束时间!");
}
} // namespace lis::specimen::texts::signInLists

// The list printing window (签收单打印) and the sign-in list dialog (签收打印).
namespace lis::specimen::texts::signInListWindow {
inline QString windowTitle()
{
    return QStringLiteral("签收单打印");
}
inline QString dialogTitle()
{
    return QStringLiteral("签收打印");
}
inline QString signInListButton()
{
    // Uses the mnemonic P, the same as print() in this namespace.
    return QStringLiteral("签收打印(&P)");
}
inline QString sheet()
{
    return QStringLiteral("清单(&L)：");
}
inline QString from()
{
    return QStringLiteral("从(&F)：");
}
inline QString to()
{
    return QStringLiteral("至(&T)：");
}
inline QString withTime()
{
    // Mnemonic M for the time-range check.
    return QStringLiteral("按时间(&M)");
}
inline QString ward()
{
    return QStringLiteral("病区(&W)：");
}
inline QString patients()
{
    return QStringLiteral("病人类别(&K)：");
}
inline QString group()
{
    return QStringLiteral("专业组(&G)：");
}
inline QString byDepartment()
{
    return QStringLiteral("按科室分组(&D)");
}
inline QString microbiology()
{
    return QStringLiteral("细菌(&B)");
}
inline QString find()
{
    return QStringLiteral("查询(&Q)");
}
inline QString preview()
{
    return QStringLiteral("预览(&V)");
}
inline QString print()
{
    return QStringLiteral("打印(&P)");
}
inline QString exit()
{
    return QStringLiteral("退出(&X)");
}
inline QString signInSince(const QString &from)
{
    // The wording 昨天以来 is fixed; the date shown is whatever from holds, filled in by arg.
    return QStringLiteral("昨天以来签收的标本(%1 起)").arg(from);
}
// The captions of the list columns on screen.
inline QString columnCaption(const QString &field)
{
    // A static table of 21 field and caption pairs, built once; the captions are UTF-8 bytes in
    // plain char literals.
    static const std::pair<const char *, const char *> captions[] = { { "TXM000", "条形码" }, { "BRXM00", "姓名" },
        { "CH0000", "床号" }, { "ZYHGHH", "门诊/住院号" }, { "XMMC00", "检验项目" }, { "BBMC00", "标本" }, { "ZYZBMC", "专业组" },
        { "QSRQSJ", "签收时间" }, { "SDRXM0", "签收人" }, { "SQKSMC", "申请科室" }, { "BRLX00", "类别" }, { "SQBQMC", "病区" },
        { "YBH000", "样本号" }, { "BGRQSJ", "报告时间" }, { "JYRXM0", "审核者" }, { "SQRQSJ", "申请时间" }, { "SQYSXM", "申请医生" },
        { "JGZTMC", "状态" }, { "YXBZMC", "急" }, { "NL", "年龄" }, { "XBMC00", "性别" } };
    // Linear search with an exact, case-sensitive match against the Latin-1 field name; fromUtf8
    // is needed because reading the caption bytes as Latin-1 would garble the Chinese text.
    for (const auto &[name, caption] : captions)
        if (field == QLatin1String(name))
            return QString::fromUtf8(caption);
    // An unknown field comes back unchanged, so a column missing from the table still gets a
    // header: its raw field name.
    return field;
}
} // namespace lis::specimen::texts::signInListWindow

// Test request entry ("检验单申请"): messages.
namespace lis::specimen::texts::requestEntry {
inline QString windowTitle()
{
    return QStringLiteral("检验单申请");
}
// The order maintenance window (FrmYJ_XMWH): the same entry under its own caption.
inline QString orderMaintenanceTitle()
{
    return QStringLiteral("医技项目维护");
}
// The health-check registration form: the same entry, opened on the registration.
inline QString healthCheckTitle()
{
    // Same text as requestEntryWindow::healthCheckCaption.
    return QStringLiteral("体检人员登记");
}
inline QString hint()
{
    return QStringLiteral("提示");
}
inline QString askCaption()
{
    return QStringLiteral("询问");
}
inline QString noPatient()
{
    return QStringLiteral("该病人不存在！");
}
inline QString invalidCard()
{
    return QStringLiteral("无效卡");
}
inline QString noPatientToAdd()
{
    return QStringLiteral("病人基本信息为空，不能增加！");
}
inline QString specimenRequired()
{
    return QStringLiteral("标本不能为空");
}
inline QString doctorRequired()
{
    return QStringLiteral("开单医生不能为空");
}
inline QString departmentRequired()
{
    return QStringLiteral("开单科室不能为空");
}
inline QString itemRequired()
{
    return QStringLiteral("检验项目名称不能为空");
}
inline QString continueAdding()
{
    return QStringLiteral("是否继续增加新的检验单！");
}
inline QString notOwnRequest()
{
    // Refuses deleting an item that another physician requested.
    return QStringLiteral("该项目非本医师的申请检验项目，不能进行删除操作！");
}
inline QString notOwnDepartment()
{
    // Refuses executing an item of another department.
    return QStringLiteral("该项目非本科室项目，不能进行执行操作！");
}
inline QString executeMany()
{
    // Confirmation asked when executing more than one record at once.
    return QStringLiteral("您确定要一次执行多条记录吗？");
}
inline QString cancelDone()
{
    return QStringLiteral("撤消完成！");
}
inline QString alreadyProcessed()
{
    return QStringLiteral("已处理无法冲销！");
}
inline QString writeOffDone()
{
    return QStringLiteral("申请冲销完毕");
}
inline QString nothingChosen()
{
    return QStringLiteral("请先选择检验单！");
}
inline QString notExecuted()
{
    // The refusals for cancelling and for writing off an unexecuted item differ only in the verb.
    return QStringLiteral("该项目未执行，不能撤消！");
}
inline QString notExecutedWriteOff()
{
    return QStringLiteral("该项目未执行，不能冲销！");
}
inline QString nameRequired()
{
    return QStringLiteral("姓名不能为空！");
}
inline QString sexRequired()
{
    return QStringLiteral("性别不能为空！");
}
inline QString birthRequired()
{
    // The text says the birth date is incorrect, not that it is missing.
    return QStringLiteral("出生日期不正确！");
}
inline QString unsavedEntry()
{
    return QStringLiteral("当前检验单尚未保存，确定要放弃吗？");
}
// Deleting an order that is charged already.
inline QString chargedNoDelete(const QString &item)
{
    // The item goes between single quotes; an item X gives 检验单'X'已经收过费，不能删除！.
    return QStringLiteral("检验单'%1'已经收过费，不能删除！").arg(item);
}
inline QString deleteQuestion(const QString &item)
{
    // Same quoting as chargedNoDelete.
    return QStringLiteral("真的要删除'%1'吗?").arg(item);
}
inline QString executeQuestion(const QString &item)
{
    // A full-width colon separates the item, unlike cancelQuestion and writeOffQuestion.
    return QStringLiteral("是否执行项目：%1？").arg(item);
}
inline QString cancelQuestion(const QString &item)
{
    // No separator: an item X gives 是否撤消项目X.
    return QStringLiteral("是否撤消项目%1").arg(item);
}
inline QString writeOffQuestion(const QString &item)
{
    return QStringLiteral("是否冲销项目%1").arg(item);
}
} // namespace lis::specimen::texts::requestEntry

// Test request entry: captions.
namespace lis::specimen::texts::requestEntryWindow {
inline QString outpatient()
{
    return QStringLiteral("门诊");
}
inline QString inpatient()
{
    return QStringLiteral("住院");
}
inline QString registrationNo()
{
    // Differs from outpatientLabelsWindow::registrationNo in wording, and it has no mnemonic or
    // colon.
    return QStringLiteral("挂号号");
}
inline QString inpatientNo()
{
    return QStringLiteral("住院号");
}
inline QString readCard()
{
    return QStringLiteral("读卡(&K)");
}
inline QString add()
{
    // The mnemonics in this namespace, K A D E T S N H Z Q Y R X, are all different, so each Alt
    // key reaches only one button if all of them share a window.
    return QStringLiteral("增加(&A)");
}
inline QString remove()
{
    return QStringLiteral("删除(&D)");
}
inline QString change()
{
    return QStringLiteral("修改(&E)");
}
inline QString cancel()
{
    // No mnemonic here; D is already used by remove in this namespace.
    return QStringLiteral("取消");
}
inline QString healthCheck()
{
    return QStringLiteral("体检人员(&T)");
}
inline QString save()
{
    return QStringLiteral("保存(&S)");
}
inline QString execute()
{
    return QStringLiteral("执行(&N)");
}
inline QString executed()
{
    return QStringLiteral("已执行(&H)");
}
inline QString writeOff()
{
    return QStringLiteral("冲销(&Z)");
}
inline QString cancelExecution()
{
    return QStringLiteral("撤销(&Q)");
}
inline QString writtenOff()
{
    return QStringLiteral("已冲销(&Y)");
}
inline QString refresh()
{
    return QStringLiteral("刷新(&R)");
}
inline QString exit()
{
    return QStringLiteral("退出(&X)");
}
inline QString patientBox()
{
    return QStringLiteral("病人信息");
}
inline QString name()
{
    return QStringLiteral("姓名");
}
inline QString sex()
{
    return QStringLiteral("性别");
}
inline QString age()
{
    return QStringLiteral("年龄");
}
inline QString insurance()
{
    return QStringLiteral("医保类别");
}
inline QString feeClass()
{
    return QStringLiteral("费别");
}
inline QString balance()
{
    return QStringLiteral("余额");
}
inline QString bed()
{
    return QStringLiteral("床号");
}
inline QString recordNo()
{
    return QStringLiteral("病历号");
}
inline QString entryBox()
{
    return QStringLiteral("检验单");
}
inline QString diagnosis()
{
    return QStringLiteral("诊断");
}
inline QString remark()
{
    return QStringLiteral("备注");
}
inline QString specimen()
{
    return QStringLiteral("标本来源");
}
inline QString department()
{
    return QStringLiteral("开单科室");
}
inline QString doctor()
{
    return QStringLiteral("开单医生");
}
inline QString urgent()
{
    // Written with a space between its two characters, unlike colUrgent.
    return QStringLiteral("急 诊");
}
inline QString item()
{
    return QStringLiteral("检验项目");
}
inline QString subItems()
{
    return QStringLiteral("子项目");
}
inline QString all()
{
    return QStringLiteral("全选");
}
inline QString none()
{
    return QStringLiteral("全否");
}
inline QString from()
{
    // Same text as colDate.
    return QStringLiteral("开单日期");
}
inline QString to()
{
    return QStringLiteral("至");
}
inline QString colItem()
{
    return QStringLiteral("检验项目");
}
inline QString colState()
{
    return QStringLiteral("状态");
}
inline QString colQuantity()
{
    return QStringLiteral("数量");
}
inline QString colExecutedQuantity()
{
    return QStringLiteral("执行数量");
}
inline QString colUnit()
{
    return QStringLiteral("单位");
}
inline QString colSpecimen()
{
    return QStringLiteral("标本");
}
inline QString colUrgent()
{
    return QStringLiteral("急诊");
}
inline QString colDoctor()
{
    return QStringLiteral("开单医生");
}
inline QString colDepartment()
{
    return QStringLiteral("开单科室");
}
inline QString colExecDepartment()
{
    return QStringLiteral("执行科室");
}
inline QString colDate()
{
    return QStringLiteral("开单日期");
}
inline QString colTime()
{
    return QStringLiteral("开单时间");
}
inline QString colDiagnosis()
{
    return QStringLiteral("诊断");
}
inline QString colExecutor()
{
    return QStringLiteral("执行人");
}
inline QString colExecDate()
{
    return QStringLiteral("执行日期");
}
inline QString colOrder()
{
    return QStringLiteral("单据号");
}
inline QString colWrittenOff()
{
    return QStringLiteral("冲销单号");
}
inline QString colRemark()
{
    return QStringLiteral("备注");
}
inline QString colTick()
{
    return QStringLiteral("选择");
}
inline QString colSubItem()
{
    return QStringLiteral("子项目名称");
}
inline QString colResultUnit()
{
    return QStringLiteral("结果单位");
}
inline QString healthCheckCaption()
{
    return QStringLiteral("体检人员登记");
}
inline QString birthDate()
{
    return QStringLiteral("出生日期");
}
inline QString male()
{
    return QStringLiteral("男");
}
inline QString female()
{
    return QStringLiteral("女");
}
inline QString ok()
{
    return QStringLiteral("确定");
}
inline QString dialogCancel()
{
    // Same text as cancel(), without a mnemonic either.
    return QStringLiteral("取消");
}
inline QString codeColumn()
{
    return QStringLiteral("编码");
}
inline QString nameColumn()
{
    return QStringLiteral("名称");
}
inline QString pinyinColumn()
{
    return QStringLiteral("拼音码");
}
// The code, name, pinyin and price columns of a lookup list.
inline QString priceColumn()
{
    return QStringLiteral("单价");
}
} // namespace lis::specimen::texts::requestEntryWindow
