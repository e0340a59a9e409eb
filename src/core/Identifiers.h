#pragma once

#include <QString>

// Names under which forms and actions are registered and looked up. A feature registers its forms
// and handlers under these names; the shell's menus name them. Form names are the class names
// without the leading "T"; action names are the component names module rights switch on.

namespace lis::forms {
inline QString resultQuery()
{
    return QStringLiteral("QueryJgFromLis"); // 检验结果查询 (printing)
}
inline QString inpatientLabels()
{
    return QStringLiteral("PrintTXM"); // 住院条形码打印 (printing)
}
inline QString personalSettings()
{
    return QStringLiteral("frmSysParams");
}
inline QString labParameters()
{
    return QStringLiteral("frmJY_SystemParam");
}
inline QString changePassword()
{
    return QStringLiteral("frmChangePasswd");
}
inline QString logout()
{
    return QStringLiteral("frmLogout");
}
inline QString reviewerLogin()
{
    return QStringLiteral("frmSHRDL");
}
inline QString userGroups()
{
    return QStringLiteral("FrmJY_XZRYWH"); // 用户小组维护 (dictionaries)
}
inline QString staffRights()
{
    return QStringLiteral("frmJY_ygQXWH"); // 员工权限维护 (dictionaries)
}
inline QString permissionDictionary()
{
    return QStringLiteral("frmJY_QXZD00"); // 权限字典维护 (dictionaries)
}
inline QString requestReportMapping()
{
    return QStringLiteral("frmJY_ZLBGDY"); // 申请对照报告项目 (dictionaries)
}
inline QString specimenSources()
{
    return QStringLiteral("frmJY_Bbzdwh"); // 标本来源字典 (dictionaries)
}
inline QString professionalGroups()
{
    return QStringLiteral("FrmJY_XZWH"); // 专业组别维护 (dictionaries)
}
inline QString resultWorkbench()
{
    return QStringLiteral("FrmJY_jyjgcl_NEW");
}
inline QString sqlTool()
{
    return QStringLiteral("frmMZSF_SqlInput"); // 辅助查询工具
}
// Request entry ("检验单申请") and the order maintenance window, which request entry opens by the
// subsystem's version.
inline QString requestEntry()
{
    return QStringLiteral("FrmJY_JYDSQ");
}
inline QString orderMaintenance()
{
    return QStringLiteral("FrmYJ_XMWH");
}
// The health-check registration form request entry opens in the modes "VXJYJK" and "TOHIS".
inline QString healthCheckRegistration()
{
    return QStringLiteral("FrmJY_TJDJ");
}
inline QString instrumentDictionary()
{
    return QStringLiteral("frmJY_YQDYZD"); // 仪器定义字典 (results)
}
inline QString qualitativeResultDictionary()
{
    return QStringLiteral("frmzd_lbxjyjgzd"); // 项目结果字典 (results)
}
inline QString criticalValueQuery()
{
    return QStringLiteral("frmJY_WJZCX"); // 危急值（超警戒值）结果查询 (results)
}
inline QString reportItemDictionary()
{
    return QStringLiteral("frmJY_bgxmzd_new"); // 报告项目字典 (dictionaries)
}
inline QString reportItemAdd()
{
    return QStringLiteral("frmJY_bgxmadd_new"); // 仪器项目增加, opened by the report item dictionary
}
inline QString pickupRules()
{
    return QStringLiteral("frmJY_QDPZ"); // 项目时间维护 (specimen)
}
inline QString specimenCollection()
{
    return QStringLiteral("FrmJY_jybbcj"); // 检验标本采集 (specimen)
}
inline QString outpatientLabels()
{
    return QStringLiteral("frmJY_MZPRINTTXM"); // 门诊条码打印 (specimen)
}
inline QString barcodeCategories()
{
    return QStringLiteral("FrmJY_TMLBDY"); // 条形码类别定义 (specimen)
}
inline QString specimenSignIn()
{
    return QStringLiteral("FrmJY_jydxg"); // 检验标本签收 (specimen)
}
inline QString orderlySignIn()
{
    return QStringLiteral("FrmJY_HGBBQS"); // 护工标本签收 (specimen)
}
inline QString signInQuery()
{
    return QStringLiteral("FrmJY_QSCX"); // 标本签收查询 (specimen)
}
inline QString signInListPrinting()
{
    return QStringLiteral("frmJY_BBQSDY"); // 签收单打印 (specimen)
}
inline QString formulaDictionary()
{
    return QStringLiteral("frmJY_gsdyzd"); // 公式定义字典 (results)
}
} // namespace lis::forms

namespace lis::actions {
inline QString switchUser()
{
    return QStringLiteral("Action_XT_login0");
}
inline QString exit()
{
    return QStringLiteral("Action_XT_exit00");
}
inline QString changePassword()
{
    return QStringLiteral("Action_XT_Password");
}
inline QString lock()
{
    return QStringLiteral("Action_XT_lock00");
}
inline QString toolBar()
{
    return QStringLiteral("Action_XT_toolbar");
}
inline QString requestEntry()
{
    return QStringLiteral("Act_LIS_JYSQ_JYSQDRR");
}
inline QString resultQuery()
{
    return QStringLiteral("Act_LIS_TJCX_JYJGCX");
}
inline QString inpatientLabels()
{
    return QStringLiteral("Act_LIS_TXM_ZYPRINT");
}
inline QString rightsDictionary()
{
    return QStringLiteral("Act_LIS_ZDWH_QXZDWH"); // also the permission for the query tool
}
inline QString instrumentDictionary()
{
    return QStringLiteral("Act_LIS_ZDWH_YQDYZD"); // its module right lets the user change instruments
}
inline QString pickupRules()
{
    return QStringLiteral("Act_LIS_ZDWH_QDSJWH"); // its module right lets the user change pickup rules
}
inline QString qualitativeResultDictionary()
{
    return QStringLiteral("Act_LIS_ZDWH_LBXJGZD"); // its module right lets the user change result lists
}
inline QString barcodeCategories()
{
    return QStringLiteral("Act_LIS_ZDWH_TMLBDY"); // its module right lets the user change categories and mappings
}
inline QString formulaDictionary()
{
    return QStringLiteral("Act_LIS_ZDWH_GSDYZD"); // its module right lets the user change formulas
}
inline QString staffRights()
{
    return QStringLiteral("Act_LIS_ZDWH_YGQXWH");
}
inline QString requestReportMapping()
{
    return QStringLiteral("Act_LIS_DZZD_SQDZBGXMZD");
}
inline QString specimenSources()
{
    return QStringLiteral("Act_LIS_ZDWH_BBZD");
}
// Also keeps the user groups ("用户小组维护"), whose menu entry has no action of its own.
inline QString professionalGroups()
{
    return QStringLiteral("Act_LIS_ZDWH_XZWH");
}
inline QString photoPermission()
{
    return QStringLiteral("Act_LIS_CKBRTX"); // no handler: patient photographs may be viewed
}

// Entries of the main window's menus that are not actions of the action list; they dispatch the
// same way.
inline QString reviewerLogin()
{
    return QStringLiteral("N56"); // "审核用户登录"
}
inline QString reviewerLogout()
{
    return QStringLiteral("N57"); // "审核用户退出"
}
inline QString userGroups()
{
    return QStringLiteral("N_XZRYWH"); // "用户小组维护"
}
inline QString signInQuery()
{
    return QStringLiteral("N_QSCX"); // "标本签收查询"
}
// The sign-in's menu entry; its module right lets the sign-in query return specimens.
inline QString specimenSignIn()
{
    return QStringLiteral("Act_LIS_JYSQ_JYSQDBH");
}
inline QString tile()
{
    return QStringLiteral("N_TILE");
}
inline QString cascade()
{
    return QStringLiteral("N_CASCADE");
}
inline QString closeAll()
{
    return QStringLiteral("N_CLOSEALL");
}
inline QString sqlTool()
{
    return QStringLiteral("N_SQLTOOL");
}
inline QString calculator()
{
    return QStringLiteral("N_CALC");
}
inline QString about()
{
    return QStringLiteral("N_ABOUT");
}
inline QString notices()
{
    return QStringLiteral("N_NOTICES");
}
inline QString skin()
{
    return QStringLiteral("N_SKIN");
}
// The menu entry of the report item dictionary; its module right allows changing the dictionary.
inline QString reportItemDictionary()
{
    return QStringLiteral("Act_LIS_ZDWH_BGXMZD");
}
} // namespace lis::actions
