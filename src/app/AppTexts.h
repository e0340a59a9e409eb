/*
 * Supplies each fixed text of the shell as a small inline function in a namespace per screen. Each
 * call returns a fresh QString built from a QStringLiteral, and the few that take a value splice
 * it in, either by concatenation or through QString::arg with a %1 placeholder. Two namespaces are
 * only aliases into the core and ui text headers included above, so those texts are reached under
 * the same lis::app::texts prefix. Nothing keeps state, so calls may come in any order.
 */
#pragma once

#include "core/CoreTexts.h"
#include "ui/UiTexts.h"

#include <QString>
#include <QStringList>

// Texts the shell shows: login, password, group choice, main window, notices, parameter screens, query tool.
// One naming style throughout the house: lis::<feature>::texts::<topic>::<name>(), each a function
// returning the text exactly as the user sees it, so windows and tests use the same words.

// Texts of the login windows.
namespace lis::app::texts::login {
inline QString title()
{
    return QStringLiteral("系统友好登陆");
}
inline QString systemTitle()
{
    // The single spaces between the characters belong to the text and spread the title out;
    // removing them changes what users and tests compare against.
    return QStringLiteral("检 验 管 理 系 统");
}
// The colon is full-width but the closing exclamation mark is ASCII.
inline QString queryReplicaNotice()
{
    return QStringLiteral("请注意：您当前登录的是查询库!");
}
// The limit of five failed logins exists only in this wording; nothing in this function enforces
// it, so the text must follow any change to the real limit.
inline QString tooManyAttempts()
{
    return QStringLiteral("五次登录不成功,退出系统!");
}
inline QString superRefused()
{
    // The backslashes keep the double quotes around the role name inside the C++ literal.
    return QStringLiteral("该系统不能以\"超级用户\"的身份登录！");
}
inline QString enterWorkNumber()
{
    // Asks for the user name and gives the badge number, in full-width parentheses, as what to
    // type.
    return QStringLiteral("请输入用户名（胸卡号）！");
}
inline QString chooseDepartment()
{
    return QStringLiteral("请选择正确的部门！");
}
inline QString noSubsystemRight()
{
    return QStringLiteral("该员工无权操作该系统！");
}
inline QString noReviewRight()
{
    return QStringLiteral("该员工无检验审核权限！");
}
inline QString windowRefused()
{
    return QStringLiteral("无权在该部门操作该系统！");
}
// Paired with escapeCaption; exitQuestion and exitCaption below form a second, differently worded
// exit confirmation.
inline QString escapeQuestion()
{
    return QStringLiteral("真得要退出该系统吗?");
}
inline QString escapeCaption()
{
    return QStringLiteral("退出系统");
}
inline QString exitQuestion()
{
    // The four leading and three trailing spaces belong to the returned text, so comparisons must
    // not trim it.
    return QStringLiteral("    要退出该系统吗?   ");
}
inline QString exitCaption()
{
    return QStringLiteral("确认");
}
inline QString warningCaption()
{
    return QStringLiteral("警告");
}
inline QString okButton()
{
    // The ampersand marks Y as the mnemonic: Qt underlines it, Alt+Y presses the button, and the
    // ampersand itself is not shown.
    return QStringLiteral("确定(&Y)");
}
inline QString exitButton()
{
    return QStringLiteral("退出(&X)");
}
inline QString unlockButton()
{
    // Carries the same &Y mnemonic as okButton.
    return QStringLiteral("解锁(&Y)");
}
inline QString switchCaption()
{
    return QStringLiteral("注销");
}
inline QString lockCaption(const QString &staffName)
{
    // Places the name between a fixed prefix and suffix with no spaces; for staffName "A01" it
    // returns "该系统被A01锁定".
    return QStringLiteral("该系统被") + staffName + QStringLiteral("锁定");
}
// Declared without an inline body; it takes a hospital identifier to build its message.
QString unknownHospital(const QString &hospitalId);
// Label text of a user-check result code (empty for success).
QString forCode(qint64 code);
inline QString userLabel()
{
    // When the QLabel has a buddy widget, Alt+U moves focus to it; the label ends in a full-width
    // colon.
    return QStringLiteral("用户名(&U)：");
}
inline QString passwordLabel()
{
    // The two ASCII spaces inside the word pad it, as in departmentLabel, toward the width of the
    // three-character user label.
    return QStringLiteral("密  码(&P)：");
}
inline QString departmentLabel()
{
    return QStringLiteral("科  室(&D)：");
}
} // namespace lis::app::texts::login

namespace lis::app::texts::password {
inline QString changeCaption()
{
    return QStringLiteral("修改密码");
}
inline QString confirmCaption()
{
    return QStringLiteral("密码确认");
}
inline QString expiredTitle()
{
    return QStringLiteral("密码到期，请重新设置密码");
}
// One of three password kinds named here: the login password, a second password and the IC card
// password.
inline QString loginPassword()
{
    return QStringLiteral("登录密码");
}
inline QString secondPassword()
{
    return QStringLiteral("第二个密码");
}
inline QString icCardPassword()
{
    return QStringLiteral("IC卡密码");
}
inline QString passwordLabel()
{
    return QStringLiteral("密码：");
}
inline QString oldLabel()
{
    return QStringLiteral("旧密码：");
}
inline QString newLabel()
{
    return QStringLiteral("新密码：");
}
inline QString repeatLabel()
{
    return QStringLiteral("再确认：");
}
inline QString oldWrong()
{
    // Both failure texts close with the same clause saying the change failed.
    return QStringLiteral("旧密码输入有误，修改失败！");
}
inline QString mismatch()
{
    return QStringLiteral("新密码两次输入不一致，修改失败！");
}
inline QString emptyQuestion()
{
    // A confirmation question with no question mark, for setting an empty password.
    return QStringLiteral("真的要把密码改为空吗");
}
inline QString changed()
{
    return QStringLiteral("密码修改成功！");
}
inline QString wrongPassword()
{
    // urgent::wrongPassword returns identical words through its own function.
    return QStringLiteral("密码错误！");
}
} // namespace lis::app::texts::password

// The colleague check and the cancellation reason live with the staff check in core.
namespace lis::app::texts {
namespace colleague = lis::core::texts::colleague;
} // namespace lis::app::texts

namespace lis::app::texts::reviewer {
inline QString caption()
{
    return QStringLiteral("审核用户登陆窗口");
}
inline QString userLabel()
{
    return QStringLiteral("用 户 名：");
}
inline QString passwordLabel()
{
    return QStringLiteral("密    码：");
}
// Written "(Q)" without an ampersand, so Qt shows the Q literally and sets no Alt mnemonic, unlike
// exitButton with &T.
inline QString okButton()
{
    return QStringLiteral("确认(Q)");
}
inline QString exitButton()
{
    return QStringLiteral("退出(&T)");
}
inline QString statusPrefix()
{
    // Ends in an ASCII colon and holds no value; whatever follows is appended by the caller.
    return QStringLiteral("审核:");
}
} // namespace lis::app::texts::reviewer

namespace lis::app::texts::session {
inline QString chooseWindow()
{
    return QStringLiteral("请选择服务窗口");
}
inline QString windowCaption()
{
    return QStringLiteral("窗口登记");
}
inline QString windowBusy()
{
    // The \r\n splits the message into two lines; each ends in a full-width exclamation mark.
    return QStringLiteral("可能还在工作中！\r\n请确认该窗口已退出工作！");
}
} // namespace lis::app::texts::session

namespace lis::app::texts::group {
inline QString caption()
{
    return QStringLiteral("选择检验小组");
}
inline QString prompt()
{
    return QStringLiteral("请选择本次工作的检验小组：");
}
// Line under the list: the team the session has now (Escape keeps it).
inline QString currentLabel()
{
    return QStringLiteral("当前小组：");
}
inline QString okButton()
{
    return QStringLiteral("确定(&O)");
}
inline QString cancelButton()
{
    return QStringLiteral("取消(&C)");
}
inline QString noneChosen()
{
    // Placeholder in full-width parentheses for a session with no team.
    return QStringLiteral("（未选择小组）");
}
inline QString statusPrefix()
{
    return QStringLiteral("小组:");
}
// Shown instead of the list when there is nothing to choose.
inline QString noGroups()
{
    return QStringLiteral("没有可选择的检验小组，请在\u201c用户小组维护\u201d中设置！");
}
} // namespace lis::app::texts::group

// Main-window texts.
namespace lis::app::texts::mainWindow {
inline QString caption()
{
    return QStringLiteral("检验信息管理系统");
}
inline QString closeQuestion()
{
    return QStringLiteral("确定退出检验信息管理系统吗?");
}
inline QString closeCaption()
{
    return QStringLiteral("退出确认");
}
inline QString reportMenu()
{
    return QStringLiteral("报表");
}
inline QString integratedReports()
{
    return QStringLiteral("集成报表");
}
inline QString noticesItem()
{
    return QStringLiteral("消息查询(&R)");
}
inline QString skinItem()
{
    return QStringLiteral("系统换肤");
}
inline QString closeTab()
{
    return QStringLiteral("关闭");
}
inline QString noCalculator()
{
    // Names the four calculator programs in parentheses, telling the user which programs count as
    // a calculator.
    return QStringLiteral("本机没有安装计算器程序(gnome-calculator、kcalc、galculator 或 xcalc)。");
}
inline QString helpMenuPrefix()
{
    return QStringLiteral("帮助");
}
inline QString toolBarTitle()
{
    return QStringLiteral("快捷方式");
}
inline QString closeButton()
{
    return QStringLiteral("退出");
}
inline QString closeHint()
{
    return QStringLiteral("退出系统");
}
inline QString boxWorkNumber()
{
    // The middle character is U+3000, the ideographic space, which gives this label and
    // boxPassword the same width.
    return QStringLiteral("工　号");
}
inline QString boxPassword()
{
    return QStringLiteral("密　码");
}
inline QString boxOk()
{
    return QStringLiteral("确定(&O)");
}
inline QString boxCancel()
{
    return QStringLiteral("取消(&C)");
}
inline QString boxLamp()
{
    return QStringLiteral("危急记录查询");
}
inline QString tabFont()
{
    // A font family name rather than a message; Qt substitutes another family when this one is not
    // installed.
    return QStringLiteral("宋体");
}
inline QString tabIconsFile()
{
    // A bitmap file name, not display text; it must match the file's name exactly, non-ASCII
    // characters included.
    return QStringLiteral("任务栏图标.bmp");
}
inline QString reviewerLogin()
{
    return QStringLiteral("审核用户登录");
}
inline QString requestEntry()
{
    return QStringLiteral("检验申请录入");
}
inline QString enterWorkNumber()
{
    return QStringLiteral("请输入工号");
}
inline QString workNumberCaption()
{
    return QStringLiteral("工号确认");
}
inline QString switchUser()
{
    return QStringLiteral("系统注销");
}
} // namespace lis::app::texts::mainWindow

namespace lis::app::texts::urgent {
inline QString question()
{
    return QStringLiteral("急诊-危急值 检验报告已完成,请查收!!!");
}
inline QString questionCaption()
{
    return QStringLiteral("询问");
}
inline QString unknownWorkNumber()
{
    return QStringLiteral("不存在该工号,请重新输入");
}
inline QString hintCaption()
{
    return QStringLiteral("提示");
}
inline QString wrongPassword()
{
    return QStringLiteral("密码错误！");
}
inline QString boxTitle()
{
    return QStringLiteral("请输入工号和密码");
}
inline QString listCaption()
{
    return QStringLiteral("急诊-危急值检验报告");
}
} // namespace lis::app::texts::urgent

namespace lis::app::texts::notices {
inline QString windowCaption()
{
    return QStringLiteral("系统消息提示");
}
inline QString popupCaption()
{
    return QStringLiteral("系统消息");
}
inline QString greeting(const QString &name)
{
    // Puts the name in full-width parentheses before the greeting; for name "A" it returns
    // "（A），您好".
    return QStringLiteral("（") + name + QStringLiteral("），您好");
}
inline QString markRead()
{
    return QStringLiteral("已阅读(&R)");
}
inline QString noNotices()
{
    return QStringLiteral("没有有效的系统消息");
}
inline QString later()
{
    return QStringLiteral("稍后(&L)");
}
inline QString columnName()
{
    // Column headers of the notice list, one word each; the order of these functions does not set
    // the order of the columns.
    return QStringLiteral("姓名");
}
inline QString columnKind()
{
    return QStringLiteral("类别");
}
inline QString columnBed()
{
    return QStringLiteral("床号");
}
inline QString columnBarcode()
{
    return QStringLiteral("条形码");
}
inline QString columnTestDate()
{
    return QStringLiteral("检验日期");
}
inline QString columnSample()
{
    return QStringLiteral("样本号");
}
inline QString columnItem()
{
    return QStringLiteral("项目");
}
inline QString columnState()
{
    return QStringLiteral("状态");
}
inline QString ok()
{
    return QStringLiteral("确定(&O)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&C)");
}
} // namespace lis::app::texts::notices

namespace lis::app::texts::personalSettings {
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
    // prefixMatch and bothSidesMatch are the two choices of match direction: typed text matched at
    // the start of a value, or anywhere in it.
    return QStringLiteral("向后模糊匹配");
}
inline QString bothSidesMatch()
{
    return QStringLiteral("前后模糊匹配");
}
inline QString emptyInputMethod()
{
    // The checks come in pairs, an empty field and an invalid choice, for the input method and the
    // lookup column, plus one empty check for the match direction.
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
} // namespace lis::app::texts::personalSettings

namespace lis::app::texts::labParameters {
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
    // For name "P1" it returns "参数P1的值太长(最多500个字符)!"; the 500 appears only in this text, so the
    // length check must keep the same limit.
    return QStringLiteral("参数") + name + QStringLiteral("的值太长(最多500个字符)!");
}
inline QString unsavedChanges()
{
    return QStringLiteral("参数已修改但未保存,确定放弃修改吗?");
}
} // namespace lis::app::texts::labParameters

// The free query tool ("辅助查询工具") for administrators. It only reads: the statement must be a
// single SELECT (or WITH ... SELECT), and it runs in a read-only transaction (PostgreSQL) or with
// the connection switched to query-only (SQLite), so nothing can change whatever the text says.
namespace lis::app::texts::sqlTool {
inline QString caption()
{
    return QStringLiteral("辅助查询工具");
}
inline QString run()
{
    return QStringLiteral("执行(&E)");
}
inline QString close()
{
    return QStringLiteral("关闭(&C)");
}
inline QString empty()
{
    return QStringLiteral("请输入查询语句!");
}
inline QString onlySelect()
{
    return QStringLiteral("辅助查询工具只能执行一条查询语句(SELECT)!");
}
inline QString rowsShown(int n)
{
    // QString::arg replaces %1 with the decimal count; rowsShown(12) gives "共12条记录".
    return QStringLiteral("共%1条记录").arg(n);
}
inline QString rowsTruncated(int n)
{
    // Reports a cut-off result: rowsTruncated(500) gives "只显示前500条记录", naming only the number of
    // rows shown.
    return QStringLiteral("只显示前%1条记录").arg(n);
}
} // namespace lis::app::texts::sqlTool

namespace lis::app::texts::about {
inline QString caption()
{
    return QStringLiteral("关于检验系统");
}
inline QString programVersion()
{
    // The about labels end in ASCII colons and hold no value; the value shown beside each comes
    // from the caller.
    return QStringLiteral("程序版本:");
}
inline QString systemCode()
{
    return QStringLiteral("系统代码:");
}
inline QString database()
{
    return QStringLiteral("数据库:");
}
inline QString schemaVersion()
{
    return QStringLiteral("数据库版本:");
}
inline QString hospital()
{
    return QStringLiteral("医院:");
}
inline QString operatorLabel()
{
    return QStringLiteral("操作员:");
}
} // namespace lis::app::texts::about

namespace lis::app::texts {
namespace dialogs = lis::ui::texts::dialogs; // the OK and Cancel of the shared dialog parts
} // namespace lis::app::texts

namespace lis::app::texts::errorDialog {
inline QString ok()
{
    // Uses the &Q mnemonic, where the notice and group dialogs use &O for their OK buttons.
    return QStringLiteral("确定(&Q)");
}
inline QString print()
{
    return QStringLiteral("打印(&P)");
}
inline QString save()
{
    return QStringLiteral("保存(&S)");
}
inline QString adviceLabel()
{
    return QStringLiteral("建议：");
}
inline QString saved()
{
    return QStringLiteral("错误信息已保存。");
}
inline QString adviceInPrint()
{
    // Same words as adviceLabel with a leading newline, so in printed output the advice starts on
    // its own line.
    return QStringLiteral("\n建议：");
}
inline QString detailsClosed()
{
    // detailsClosed and detailsOpen are the two states of one label: the arrows follow the word
    // when details are hidden and come before it when they are shown.
    return QStringLiteral("详细情况>>>");
}
inline QString detailsOpen()
{
    return QStringLiteral("<<<详细情况");
}
inline QString errorNumber(const QString &number)
{
    // The number arrives as text and fills %1 after a full-width colon; "E1" gives "错误号：E1".
    return QStringLiteral("错误号：%1").arg(number);
}
} // namespace lis::app::texts::errorDialog

namespace lis::app::texts::connection {
inline QString noDatabaseFile(const QString &path)
{
    // Puts the path after the full-width colon; "/data/lis.db" gives "数据库文件不存在：/data/lis.db".
    return QStringLiteral("数据库文件不存在：%1").arg(path);
}
} // namespace lis::app::texts::connection
