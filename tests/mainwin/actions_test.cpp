/*
 * Checks the main window's action table against a fixed list of name, caption and category
 * triples, row by row and in order. Selected entries are then looked up through findAction to
 * check their form names, kinds, shortcut and menu texts. The menu bar is checked for its title
 * order, and every visible action must be reachable from a menu or the tool bar while hidden ones
 * must not be. Last, moduleRightName is checked on how it cuts a name.
 */
#include "app/MainWindowActions.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace lis;

namespace {

// One expected row; the strings are raw UTF-8 bytes, so every comparison converts them through u()
// first.
struct Expected {
    const char *name;
    const char *caption;
    const char *category;
};

// The function vocabulary of the main window: every action with its caption and category.
const Expected kActions[] = {
    { "Action_XT_login0", "系统注销", "系统维护" },
    { "Action_XT_exit00", "退 出(Alt+F4)", "系统维护" },
    { "Action_XT_Password", "修改用户口令", "系统维护" },
    { "Action_XT_lock00", "暂时锁定系统", "系统维护" },
    { "Action_XT_toolbar", "显示快捷方式", "系统维护" },
    { "Act_LIS_JYSQ_JYSQDRR", "检验申请录入", "检验申请" },
    { "Act_LIS_JYSQ_JYSQDBH", "检验标本签收", "检验申请" },
    { "Act_LIS_JYJG_JYJGCL", "检验结果处理", "检验结果" },
    { "Act_LIS_TJCX_JYJGCX", "检验结果查询", "统计查询" },
    { "Act_LIS_TJCX_GZLCX", "工作量统计", "统计查询" },
    { "Act_LIS_ZDWH_SQXMZD", "申请项目字典", "字典维护" },
    { "Act_LIS_ZDWH_BGXMZD", "报告项目字典", "字典维护" },
    { "Act_LIS_ZDWH_BBZD", "标本来源字典", "字典维护" },
    { "Act_LIS_ZDWH_QDSJWH", "取单相关维护", "字典维护" },
    { "Act_LIS_ZDWH_LBXJGZD", "项目结果字典", "字典维护" },
    { "Act_LIS_ZDWH_GSDYZD", "公式定义字典", "字典维护" },
    { "Act_LIS_ZDWH_YQDYZD", "仪器定义字典", "字典维护" },
    { "Act_LIS_DZZD_SQDZBGXMZD", "申请对照报告项目", "字典维护" },
    { "Act_LIS_ZLKZ_ZKBBKZ", "质控标本定义", "质量控制" },
    { "Act_LIS_ZLKZ_BBCSKZ", "标本参数定义", "质量控制" },
    { "Act_LIS_ZLKZ_ZKJGCL", "质控结果处理", "质量控制" },
    { "Act_LIS_JYSQ_JYbbCJ", "检验标本采集", "检验申请" },
    { "Act_LIS_JYJG_JYJGHB", "样本合并转移", "检验结果" },
    { "Act_LIS_ZDWH_XZWH", "专业组别维护", "字典维护" },
    { "Act_LIS_ZDWH_TMLBDY", "条形码类别定义", "字典维护" },
    { "Act_LIS_TJCX_BBXXCX", "标本信息查询", "统计查询" },
    { "Act_LIS_TJCX_JYSJHZ", "检验数据汇总", "统计查询" },
    { "Act_LIS_TJCX_YXTJ", "阳性统计", "统计查询" },
    { "Act_LIS_TJCX_JYFYCX", "检验费用查询", "统计查询" },
    { "Act_LIS_TJCX_JYYWCX", "检验业务查询", "统计查询" },
    { "Act_LIS_SJGL_SJMCWH", "试剂名称维护", "试剂管理" },
    { "Act_LIS_SJGL_SJRK00", "试剂入库管理", "试剂管理" },
    { "Act_LIS_SJGL_SJCK00", "试剂出库管理", "试剂管理" },
    { "Act_LIS_ZDWH_XJZDWH", "细菌字典维护", "字典维护" },
    { "Act_LIS_ZDWH_KSSZD0", "抗生素字典维护", "字典维护" },
    { "Act_LIS_ZDWH_XJKSFZ", "细菌抗生素分组", "字典维护" },
    { "Act_LIS_JYJG_XJJGCL", "细菌结果处理", "检验结果" },
    { "ActionSysParams", "系统参数设置", "字典维护" },
    { "Act_LIS_ZLKZ_ZKPIC0", "质控L-J图形", "质量控制" },
    { "Act_LIS_JYSQ_JYQSDY", "签收单打印", "检验申请" },
    { "Act_LIS_TJCX_JYSKQD", "检验刷卡取单", "统计查询" },
    { "Act_LIS_ZDWH_YGQXWH", "员工权限维护", "字典维护" },
    { "Act_LIS_ZDWH_QXZDWH", "权限字典维护", "字典维护" },
    { "Act_LIS_TJCX_DSFCX0", "待收费查询", "统计查询" },
    { "Act_LIS_TXM_MZPRINT", "门诊条形码打印", "条形码" },
    { "Act_LIS_TXM", "条形码", "条形码" },
    { "Act_LIS_TJCX_CXYBCX", "撤销样本查询", "统计查询" },
    { "Act_LIS_TJCX_XJFBTJ", "细菌分布统计", "统计查询" },
    { "Act_LIS_ZDWH_JSXJDY", "菌属细菌对应", "字典维护" },
    { "Act_LIS_ZDWH_BBBZZD", "标本备注字典", "字典维护" },
    { "Action_XT_ICKJ00", "卡具设置", "系统维护" },
    { "Act_LIS_ZDWH_SGCJZD", "试管厂家字典", "字典维护" },
    { "Act_LIS_JYJG_JGTSCL", "结果特殊处理", "检验结果" },
    { "Act_LIS_TJCX_CZRZCX", "操作日志查询", "统计查询" },
    { "Act_LIS_TXM_ZYPRINT", "住院条形码打印", "条形码" },
    { "Act_LIS_TJCX_TZXXCX", "体症信息查询", "统计查询" },
    { "Act_LIS_SJGL_SJXMDY", "试剂项目对应", "试剂管理" },
    { "Act_LIS_ZDWH_JYXMSC", "检验项目手册", "字典维护" },
    { "Act_LIS_ZDWH_SBGLWH", "设备管理", "设备管理" },
    { "Act_LIS_TJCX_WSWCX", "微生物查询", "统计查询" },
    { "Act_LIS_JYSQ_ZYbbCJ", "检验标本采集(住院)", "检验申请" },
    { "Act_LIS_ZDWH_MGDWH", "敏感度维护", "字典维护" },
    { "act_LIS_ZDWH_XTCSSZ", "用户系统参数设置", "字典维护" },
    { "Act_LIS_TJCX_WHONETGL", "WHONET管理", "统计查询" },
    { "Act_LIS_SJGL_SJGYS", "试剂供应商", "试剂管理" },
    { "Act_LIS_TJCX_WJZCX", "危急值结果查询", "统计查询" },
    { "Act_LIS_SJGL_SJPD00", "试剂盘点管理", "试剂管理" },
    { "Act_LIS_SJGL_SJYJ00", "试剂结存管理", "试剂管理" },
    { "Act_LIS_SJGL_SJKCCX", "试剂库存查询", "试剂管理" },
    { "Act_LIS_SJGL_SJSXBJ", "试剂失效报警", "试剂管理" },
    { "Act_LIS_SJGL_SJCRKCX", "试剂出入库查询", "试剂管理" },
    { "Act_LIS_SJGL_SJQLDSR", "请领单输入", "试剂管理" },
    { "Act_LIS_SJGL_SJQLDQR", "请领单确认", "试剂管理" },
    { "Act_LIS_SJGL_SJPDCX", "试剂盘点查询", "试剂管理" },
    { "Act_LIS_TJCX_TMLSCZCX", "条码历史操作查询", "统计查询" },
    { "Act_LIS_TJCX_LSJGDBCX", "历史结果对比查询", "统计查询" },
    { "Act_LIS_JYSQ_HGBBQS", "护工标本签收", "检验申请" },
    { "Act_LIS_ZLKZ_ZKZFTX", "质控Z-分图", "质量控制" },
    { "Act_LIS_CKBRTX", "Act_LIS_CKBRTX", "检验申请" },
    { "Act_LIS_DYXGZKJG", "Act_LIS_DYXGZKJG", "检验结果" },
    { "Act_LIS_JYYQCZYBCX", "Act_LIS_JYYQCZYBCX", "统计查询" },
};

// Turns a UTF-8 literal into a QString so the non-ASCII captions and categories compare as text
// rather than as bytes.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(MainActions, TableMatchesTheFunctionVocabulary)
{
    const auto &actions = mainActions();
    // An ASSERT rather than an EXPECT, because the loop indexes kActions with the app table's
    // indices and would run past its end if the sizes differed.
    ASSERT_EQ(actions.size(), std::size(kActions));
    // Rows are compared by position, so reordering either table fails even when every entry is
    // still present.
    for (size_t i = 0; i < actions.size(); ++i) {
        // Tags every failure in this iteration with the action name, so a mismatched row can be
        // found without counting rows.
        SCOPED_TRACE(kActions[i].name);
        EXPECT_EQ(actions[i].name, u(kActions[i].name));
        EXPECT_EQ(actions[i].caption, u(kActions[i].caption));
        EXPECT_EQ(actions[i].category, u(kActions[i].category));
        ASSERT_NE(findAction(u(kActions[i].name)), nullptr);
    }
}

// Pairs some actions with their form names and kinds. Two actions share FrmJY_jybbcj, and an
// Unavailable action still carries a form name.
TEST(MainActions, FormNamesAndSpecialEntries)
{
    const struct {
        const char *action;
        const char *form;
        // The entries with an empty form name are the PermissionOnly and MenuHeader kinds.
        ActionKind kind;
    } cases[] = {
        { "Act_LIS_JYJG_JYJGCL", "FrmJY_jyjgcl_NEW", ActionKind::OpenForm },
        { "Act_LIS_JYSQ_ZYbbCJ", "FrmJY_jybbcj", ActionKind::OpenForm },
        { "Act_LIS_JYSQ_JYbbCJ", "FrmJY_jybbcj", ActionKind::OpenForm },
        { "ActionSysParams", "frmSysParams", ActionKind::OpenForm },
        { "act_LIS_ZDWH_XTCSSZ", "frmJY_SystemParam", ActionKind::OpenForm },
        { "Act_LIS_SJGL_SJYJ00", "FrmJY_SJJC00", ActionKind::OpenForm },
        { "Act_LIS_TJCX_CZRZCX", "FrmJY_BrXxCzRz", ActionKind::OpenForm },
        { "Act_LIS_JYYQCZYBCX", "frmJY_YBCZCX", ActionKind::OpenForm },
        { "Act_LIS_JYJG_JGTSCL", "frmJY_TSJGCL", ActionKind::OpenModal },
        { "Act_LIS_JYJG_XJJGCL", "Frm_JY_XJJGCL", ActionKind::Unavailable },
        { "Act_LIS_CKBRTX", "", ActionKind::PermissionOnly },
        { "Act_LIS_DYXGZKJG", "", ActionKind::PermissionOnly },
        { "Act_LIS_TXM", "", ActionKind::MenuHeader },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const ActionDef *a = findAction(u(c.action));
        // A failed ASSERT here leaves the whole test, so a->formName is never read through a null
        // pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->formName, u(c.form));
        EXPECT_EQ(a->kind, c.kind);
    }
    EXPECT_EQ(findAction(QStringLiteral("Action_XT_lock00"))->shortcut, QStringLiteral("Ctrl+F1"));
    // textInMenu need not equal the caption: for this action the caption is the bare action name,
    // while the menu text is a separate string.
    EXPECT_EQ(findAction(QStringLiteral("Act_LIS_JYYQCZYBCX"))->textInMenu(), u("检验重做样本查询"));
    // The menu text for the tool bar toggle differs from its caption in kActions, so menus must
    // use textInMenu and not the caption.
    EXPECT_EQ(findAction(QStringLiteral("Action_XT_toolbar"))->textInMenu(), u("快捷方式显示"));
    // The lower-cased spelling of an existing name finds nothing, since names compare exactly.
    EXPECT_EQ(findAction(QStringLiteral("act_lis_zdwh_xtcssz")), nullptr) << "component names compare exactly";
}

TEST(MainActions, MenusInOrderAndEveryVisibleActionReachable)
{
    QStringList titles;
    QSet<QString> reachable;
    // Walks all menus in order; only Action entries are checked and recorded, while separators and
    // other kinds are skipped.
    for (const MenuDef &m : mainMenus()) {
        titles << m.title;
        for (const MenuEntry &e : m.entries)
            if (e.kind == MenuEntry::Kind::Action) {
                // Every action a menu shows must exist in the table; an unknown id ends the test.
                ASSERT_NE(findAction(e.id), nullptr) << e.id.toStdString();
                reachable.insert(e.id);
            }
    }
    // Exactly eleven top-level titles in this order, including the mnemonic markers such as (&U).
    EXPECT_EQ(titles,
        (QStringList { u("系统维护(&U)"), u("检验申请"), u("条形码"), u("检验结果"), u("试剂管理"), u("设备管理"), u("查询统计"),
            u("质量控制"), u("字典维护"), u("窗口(&W)"), u("帮助(&H)") }));
    // Tool bar entries count as reachable only when findAction knows them, so tool bar items that
    // are not table actions are ignored.
    for (const QString &t : toolBarEntries())
        if (findAction(t))
            reachable.insert(t);
    // Two-way rule: a visible action must be reachable from a menu or the tool bar, and a hidden
    // action must not appear in either.
    for (const ActionDef &a : mainActions()) {
        if (a.visible)
            EXPECT_TRUE(reachable.contains(a.name)) << a.name.toStdString();
        else
            EXPECT_FALSE(reachable.contains(a.name)) << a.name.toStdString();
    }
    // The system menu in its order, with the reviewer items between the tool bar toggle and the password.
    const auto &system = mainMenus().front().entries;
    // Separators are written as "-" so the comparison also pins down where the separator sits,
    // here just before the exit action.
    QStringList ids;
    for (const auto &e : system)
        ids << (e.kind == MenuEntry::Kind::Separator ? QStringLiteral("-") : e.id);
    // The reviewer login and logout ids come from the actions helpers rather than from kActions,
    // and they sit between the tool bar toggle and the password action.
    EXPECT_EQ(ids,
        (QStringList { "Action_XT_toolbar", actions::reviewerLogin(), actions::reviewerLogout(), "Action_XT_Password", "ActionSysParams",
            "Action_XT_lock00", "Action_XT_ICKJ00", "Action_XT_login0", "-", "Action_XT_exit00" }));
    // For the result workbench the tool bar hint equals its caption; for specimen collection it is
    // a shorter text than the caption.
    EXPECT_EQ(toolBarHint(QStringLiteral("Act_LIS_JYJG_JYJGCL")), u("检验结果处理"));
    EXPECT_EQ(toolBarHint(QStringLiteral("Act_LIS_JYSQ_JYbbCJ")), u("标本采集"));
}

// The right name is the prefix before the first '(' or '&'; a name with neither comes back
// unchanged.
TEST(MainActions, ModuleRightNameCutsAtParenthesisOrAmpersand)
{
    EXPECT_EQ(moduleRightName(QStringLiteral("Act_X(1)")), QStringLiteral("Act_X"));
    // '&' is at index 5, before the '(', so the result is "Act_Y".
    EXPECT_EQ(moduleRightName(QStringLiteral("Act_Y&Z(")), QStringLiteral("Act_Y"));
    EXPECT_EQ(moduleRightName(QStringLiteral("Act_LIS_TXM")), QStringLiteral("Act_LIS_TXM"));
}
