/*
 * Holds the main window's static action table, its menus and its tool bar, plus helpers that look
 * actions up by name. buildActions() and buildMenus() are each built once into function-local
 * statics. Menus and the tool bar refer to actions by name, and findAction() resolves a name to
 * its ActionDef through a lazily built hash index. Menu and tool-bar entries that are not actions
 * use ids from actions::, and toolBarHint() and isSessionAction() give extra per-name behaviour.
 */
#include "app/MainWindowActions.h"

#include <QHash>

namespace lis {

namespace {

// Builds an action that opens a form; kind and visibility keep ActionDef's defaults, and the UTF-8
// literals become QStrings.
ActionDef form(const char *name, const char *caption, const char *category, const char *formName)
{
    ActionDef a;
    a.name = QString::fromUtf8(name);
    a.caption = QString::fromUtf8(caption);
    a.category = QString::fromUtf8(category);
    a.formName = QString::fromUtf8(formName);
    return a;
}

// Builds an action with an empty form name; several callers set formName afterwards.
ActionDef special(const char *name, const char *caption, const char *category, ActionKind kind = ActionKind::Special)
{
    ActionDef a = form(name, caption, category, "");
    a.kind = kind;
    return a;
}

// Table order is kept as built: findAction() indexes positions in this vector.
std::vector<ActionDef> buildActions()
{
    std::vector<ActionDef> a;
    a.push_back(special("Action_XT_login0", "系统注销", "系统维护"));
    a.push_back(special("Action_XT_exit00", "退 出(Alt+F4)", "系统维护"));
    a.back().shortcut = QStringLiteral("Alt+F4");
    a.push_back(special("Action_XT_Password", "修改用户口令", "系统维护"));
    a.back().formName = QStringLiteral("frmChangePasswd");
    a.push_back(special("Action_XT_lock00", "暂时锁定系统", "系统维护"));
    // Sets the lock action's shortcut to Ctrl+F1.
    a.back().shortcut = QStringLiteral("Ctrl+F1"); // key code 16496: Ctrl + VK_F1
    a.push_back(special("Action_XT_toolbar", "显示快捷方式", "系统维护"));
    a.back().menuText = QStringLiteral("快捷方式显示");
    a.push_back(special("Act_LIS_JYSQ_JYSQDRR", "检验申请录入", "检验申请"));
    a.push_back(form("Act_LIS_JYSQ_JYSQDBH", "检验标本签收", "检验申请", "FrmJY_jydxg"));
    a.push_back(form("Act_LIS_JYJG_JYJGCL", "检验结果处理", "检验结果", "FrmJY_jyjgcl_NEW"));
    a.push_back(special("Act_LIS_TJCX_JYJGCX", "检验结果查询", "统计查询"));
    a.back().formName = QStringLiteral("QueryJgFromLis");
    a.push_back(form("Act_LIS_TJCX_GZLCX", "工作量统计", "统计查询", "FrmJY_GZLCX"));
    a.push_back(form("Act_LIS_ZDWH_SQXMZD", "申请项目字典", "字典维护", "frmJY_ZLZDWH"));
    a.push_back(form("Act_LIS_ZDWH_BGXMZD", "报告项目字典", "字典维护", "frmJY_bgxmzd_new"));
    a.push_back(form("Act_LIS_ZDWH_BBZD", "标本来源字典", "字典维护", "frmJY_Bbzdwh"));
    a.push_back(form("Act_LIS_ZDWH_QDSJWH", "取单相关维护", "字典维护", "frmJY_QDPZ"));
    a.push_back(form("Act_LIS_ZDWH_LBXJGZD", "项目结果字典", "字典维护", "frmzd_lbxjyjgzd"));
    a.push_back(form("Act_LIS_ZDWH_GSDYZD", "公式定义字典", "字典维护", "frmJY_gsdyzd"));
    a.push_back(form("Act_LIS_ZDWH_YQDYZD", "仪器定义字典", "字典维护", "frmJY_YQDYZD"));
    a.push_back(form("Act_LIS_DZZD_SQDZBGXMZD", "申请对照报告项目", "字典维护", "frmJY_ZLBGDY"));
    a.push_back(form("Act_LIS_ZLKZ_ZKBBKZ", "质控标本定义", "质量控制", "frmJY_ZKBBDY"));
    // The quality-control sample definition is both unavailable and hidden, and no menu below
    // lists it.
    a.back().kind = ActionKind::Unavailable;
    a.back().visible = false;
    a.push_back(form("Act_LIS_ZLKZ_BBCSKZ", "标本参数定义", "质量控制", "FrmJY_BBCSDY"));
    a.push_back(form("Act_LIS_ZLKZ_ZKJGCL", "质控结果处理", "质量控制", "FrmJY_ZKJGCL"));
    a.push_back(form("Act_LIS_JYSQ_JYbbCJ", "检验标本采集", "检验申请", "FrmJY_jybbcj"));
    a.push_back(form("Act_LIS_JYJG_JYJGHB", "样本合并转移", "检验结果", "FrmJY_jyjghb"));
    a.push_back(form("Act_LIS_ZDWH_XZWH", "专业组别维护", "字典维护", "FrmJY_XZWH"));
    a.push_back(form("Act_LIS_ZDWH_TMLBDY", "条形码类别定义", "字典维护", "FrmJY_TMLBDY"));
    a.push_back(form("Act_LIS_TJCX_BBXXCX", "标本信息查询", "统计查询", "FrmJY_BBXXCX"));
    a.push_back(form("Act_LIS_TJCX_JYSJHZ", "检验数据汇总", "统计查询", "FrmJY_JYSJHZ"));
    a.push_back(form("Act_LIS_TJCX_YXTJ", "阳性统计", "统计查询", "FrmJY_YXTJ"));
    a.push_back(form("Act_LIS_TJCX_JYFYCX", "检验费用查询", "统计查询", "FrmJY_JYFYCX"));
    a.push_back(form("Act_LIS_TJCX_JYYWCX", "检验业务查询", "统计查询", "FrmJY_JYYWCX"));
    a.push_back(form("Act_LIS_SJGL_SJMCWH", "试剂名称维护", "试剂管理", "FrmJY_SJMCWH"));
    a.push_back(form("Act_LIS_SJGL_SJRK00", "试剂入库管理", "试剂管理", "FrmJY_SJRK00"));
    a.push_back(form("Act_LIS_SJGL_SJCK00", "试剂出库管理", "试剂管理", "FrmJY_SJCK00"));
    a.push_back(form("Act_LIS_ZDWH_XJZDWH", "细菌字典维护", "字典维护", "FrmJY_XJZDWH"));
    a.push_back(form("Act_LIS_ZDWH_KSSZD0", "抗生素字典维护", "字典维护", "FrmJY_KSSZD0"));
    a.push_back(form("Act_LIS_ZDWH_XJKSFZ", "细菌抗生素分组", "字典维护", "FrmJY_XJKSFZ"));
    // Microbiology results are entered on the result workbench; the action stays so that module
    // rights and the tool bar keep their shape, and reports that the form is not part of this system.
    a.push_back(form("Act_LIS_JYJG_XJJGCL", "细菌结果处理", "检验结果", "Frm_JY_XJJGCL"));
    // Unlike the entry above, this one stays visible; it also appears in toolBarEntries().
    a.back().kind = ActionKind::Unavailable;
    a.push_back(form("ActionSysParams", "系统参数设置", "字典维护", "frmSysParams"));
    a.push_back(form("Act_LIS_ZLKZ_ZKPIC0", "质控L-J图形", "质量控制", "frmJY_ZKTX00"));
    a.push_back(form("Act_LIS_JYSQ_JYQSDY", "签收单打印", "检验申请", "frmJY_BBQSDY"));
    a.push_back(form("Act_LIS_TJCX_JYSKQD", "检验刷卡取单", "统计查询", "FrmJY_SKQD"));
    a.push_back(form("Act_LIS_ZDWH_YGQXWH", "员工权限维护", "字典维护", "frmJY_ygQXWH"));
    a.push_back(form("Act_LIS_ZDWH_QXZDWH", "权限字典维护", "字典维护", "frmJY_QXZD00"));
    a.push_back(form("Act_LIS_TJCX_DSFCX0", "待收费查询", "统计查询", "frmJY_DSFCX0"));
    a.push_back(form("Act_LIS_TXM_MZPRINT", "门诊条形码打印", "条形码", "frmJY_MZPRINTTXM"));
    // A hidden menu-header action named like the bar-code menu.
    a.push_back(special("Act_LIS_TXM", "条形码", "条形码", ActionKind::MenuHeader));
    a.back().visible = false;
    a.push_back(form("Act_LIS_TJCX_CXYBCX", "撤销样本查询", "统计查询", "frmJY_CXRZ00"));
    a.push_back(form("Act_LIS_TJCX_XJFBTJ", "细菌分布统计", "统计查询", "FrmJY_XJFBTJ"));
    a.push_back(form("Act_LIS_ZDWH_JSXJDY", "菌属细菌对应", "字典维护", "FrmJY_JSXJDY"));
    a.push_back(form("Act_LIS_ZDWH_BBBZZD", "标本备注字典", "字典维护", "FrmJY_BBBZZD"));
    a.push_back(form("Action_XT_ICKJ00", "卡具设置", "系统维护", "FrmICK_DKJXX"));
    a.push_back(form("Act_LIS_ZDWH_SGCJZD", "试管厂家字典", "字典维护", "FrmJY_SGCJZD"));
    a.push_back(form("Act_LIS_JYJG_JGTSCL", "结果特殊处理", "检验结果", "frmJY_TSJGCL"));
    // The only action given OpenModal in this table.
    a.back().kind = ActionKind::OpenModal;
    a.push_back(form("Act_LIS_TJCX_CZRZCX", "操作日志查询", "统计查询", "FrmJY_BrXxCzRz"));
    a.push_back(special("Act_LIS_TXM_ZYPRINT", "住院条形码打印", "条形码"));
    a.back().formName = QStringLiteral("PrintTXM");
    a.push_back(form("Act_LIS_TJCX_TZXXCX", "体症信息查询", "统计查询", "FrmJY_TZXXCX"));
    a.push_back(form("Act_LIS_SJGL_SJXMDY", "试剂项目对应", "试剂管理", "FrmJY_SJXMDY"));
    a.push_back(form("Act_LIS_ZDWH_JYXMSC", "检验项目手册", "字典维护", "FrmJY_JYXMSC"));
    a.push_back(form("Act_LIS_ZDWH_SBGLWH", "设备管理", "设备管理", "FrmJY_SBGLWH"));
    a.push_back(form("Act_LIS_TJCX_WSWCX", "微生物查询", "统计查询", "FrmJY_WSWCX"));
    a.push_back(form("Act_LIS_JYSQ_ZYbbCJ", "检验标本采集(住院)", "检验申请", "FrmJY_jybbcj"));
    a.push_back(form("Act_LIS_ZDWH_MGDWH", "敏感度维护", "字典维护", "FrmJY_MGDWH"));
    a.push_back(form("act_LIS_ZDWH_XTCSSZ", "用户系统参数设置", "字典维护", "frmJY_SystemParam"));
    a.push_back(form("Act_LIS_TJCX_WHONETGL", "WHONET管理", "统计查询", "frmJY_WHONETGL"));
    a.push_back(form("Act_LIS_SJGL_SJGYS", "试剂供应商", "试剂管理", "frmJY_SJGYS"));
    a.push_back(form("Act_LIS_TJCX_WJZCX", "危急值结果查询", "统计查询", "frmJY_WJZCX"));
    a.push_back(form("Act_LIS_SJGL_SJPD00", "试剂盘点管理", "试剂管理", "FrmJY_SJPD00"));
    a.push_back(form("Act_LIS_SJGL_SJYJ00", "试剂结存管理", "试剂管理", "FrmJY_SJJC00"));
    a.push_back(form("Act_LIS_SJGL_SJKCCX", "试剂库存查询", "试剂管理", "FrmJY_SJKCCX"));
    a.push_back(form("Act_LIS_SJGL_SJSXBJ", "试剂失效报警", "试剂管理", "FrmJY_SJSXBJ"));
    a.push_back(form("Act_LIS_SJGL_SJCRKCX", "试剂出入库查询", "试剂管理", "FrmJY_SJCRKCX"));
    a.push_back(form("Act_LIS_SJGL_SJQLDSR", "请领单输入", "试剂管理", "frmWZ_QLDSR"));
    a.push_back(form("Act_LIS_SJGL_SJQLDQR", "请领单确认", "试剂管理", "frmWZ_QLDQR"));
    a.push_back(form("Act_LIS_SJGL_SJPDCX", "试剂盘点查询", "试剂管理", "frmJY_SJPDCX"));
    a.push_back(form("Act_LIS_TJCX_TMLSCZCX", "条码历史操作查询", "统计查询", "frmJY_TMLSCZCX"));
    a.push_back(form("Act_LIS_TJCX_LSJGDBCX", "历史结果对比查询", "统计查询", "frmJY_LSJGDBCX"));
    a.push_back(form("Act_LIS_JYSQ_HGBBQS", "护工标本签收", "检验申请", "FrmJY_HGBBQS"));
    a.push_back(form("Act_LIS_ZLKZ_ZKZFTX", "质控Z-分图", "质量控制", "FrmJY_ZKZFTX"));
    // These two permission-only actions use their name as caption and stay hidden.
    a.push_back(special("Act_LIS_CKBRTX", "Act_LIS_CKBRTX", "检验申请", ActionKind::PermissionOnly));
    a.back().visible = false;
    a.push_back(special("Act_LIS_DYXGZKJG", "Act_LIS_DYXGZKJG", "检验结果", ActionKind::PermissionOnly));
    a.back().visible = false;
    a.push_back(form("Act_LIS_JYYQCZYBCX", "Act_LIS_JYYQCZYBCX", "统计查询", "frmJY_YBCZCX"));
    // The caption is the internal name here, so menuText supplies the readable label.
    a.back().menuText = QStringLiteral("检验重做样本查询");
    return a;
}

// Names an entry in the action table; the caption and form fields stay empty.
MenuEntry act(const char *name)
{
    return MenuEntry { MenuEntry::Kind::Action, QString::fromUtf8(name), {}, {} };
}
// A menu entry outside the action table, identified by an id from actions::, with its caption and
// optional form name.
MenuEntry item(const QString &id, const char *caption, const char *formName = "")
{
    return MenuEntry { MenuEntry::Kind::Item, id, QString::fromUtf8(caption), QString::fromUtf8(formName) };
}
// Returns a default-constructed MenuEntry, which buildMenus() places between groups of entries.
MenuEntry sep()
{
    return MenuEntry {};
}

std::vector<MenuDef> buildMenus()
{
    std::vector<MenuDef> m;
    // The system menu mixes table actions with the reviewer login and logout items, which are not
    // in the action table.
    m.push_back({ QStringLiteral("系统维护(&U)"),
        { act("Action_XT_toolbar"), item(actions::reviewerLogin(), "审核用户登录", "frmSHRDL"),
            item(actions::reviewerLogout(), "审核用户退出"), act("Action_XT_Password"), act("ActionSysParams"), act("Action_XT_lock00"),
            act("Action_XT_ICKJ00"), act("Action_XT_login0"), sep(), act("Action_XT_exit00") } });
    m.push_back({ QStringLiteral("检验申请"),
        { act("Act_LIS_JYSQ_JYSQDRR"), sep(), act("Act_LIS_JYSQ_JYbbCJ"), act("Act_LIS_JYSQ_HGBBQS"), act("Act_LIS_JYSQ_JYSQDBH"),
            item(actions::signInQuery(), "标本签收查询", "FrmJY_QSCX"), act("Act_LIS_JYSQ_ZYbbCJ"), sep(), act("Act_LIS_JYSQ_JYQSDY") } });
    m.push_back({ QStringLiteral("条形码"), { act("Act_LIS_TXM_MZPRINT"), act("Act_LIS_TXM_ZYPRINT") } });
    m.push_back({ QStringLiteral("检验结果"), { act("Act_LIS_JYJG_JYJGCL"), act("Act_LIS_JYJG_JYJGHB"), act("Act_LIS_JYJG_JGTSCL") } });
    m.push_back({ QStringLiteral("试剂管理"),
        { act("Act_LIS_SJGL_SJQLDSR"), act("Act_LIS_SJGL_SJQLDQR"), sep(), act("Act_LIS_SJGL_SJGYS"), act("Act_LIS_SJGL_SJMCWH"),
            act("Act_LIS_SJGL_SJXMDY"), sep(), act("Act_LIS_SJGL_SJRK00"), act("Act_LIS_SJGL_SJCK00"), sep(), act("Act_LIS_SJGL_SJPD00"),
            act("Act_LIS_SJGL_SJYJ00"), sep(), act("Act_LIS_SJGL_SJKCCX"), act("Act_LIS_SJGL_SJSXBJ"), act("Act_LIS_SJGL_SJPDCX"),
            act("Act_LIS_SJGL_SJCRKCX") } });
    m.push_back({ QStringLiteral("设备管理"), { act("Act_LIS_ZDWH_SBGLWH") } });
    // The menu titles are independent of the actions' category strings; this menu uses a title
    // that differs from the category "统计查询".
    m.push_back({ QStringLiteral("查询统计"),
        { act("Act_LIS_TJCX_JYYWCX"), act("Act_LIS_TJCX_JYJGCX"), act("Act_LIS_TJCX_BBXXCX"), act("Act_LIS_TJCX_JYFYCX"),
            act("Act_LIS_TJCX_JYSKQD"), act("Act_LIS_TJCX_CXYBCX"), act("Act_LIS_TJCX_DSFCX0"), act("Act_LIS_TJCX_TZXXCX"),
            act("Act_LIS_TJCX_LSJGDBCX"), act("Act_LIS_JYYQCZYBCX"), sep(), act("Act_LIS_TJCX_JYSJHZ"), act("Act_LIS_TJCX_GZLCX"),
            act("Act_LIS_TJCX_YXTJ"), act("Act_LIS_TJCX_WJZCX"), sep(), act("Act_LIS_TJCX_XJFBTJ"), act("Act_LIS_TJCX_WSWCX"),
            act("Act_LIS_TJCX_WHONETGL"), sep(), act("Act_LIS_TJCX_CZRZCX"), act("Act_LIS_TJCX_TMLSCZCX") } });
    m.push_back({ QStringLiteral("质量控制"),
        { act("Act_LIS_ZLKZ_BBCSKZ"), act("Act_LIS_ZLKZ_ZKJGCL"), act("Act_LIS_ZLKZ_ZKPIC0"), act("Act_LIS_ZLKZ_ZKZFTX") } });
    m.push_back({ QStringLiteral("字典维护"),
        { act("Act_LIS_ZDWH_XZWH"), act("Act_LIS_ZDWH_SQXMZD"), sep(), act("Act_LIS_ZDWH_YQDYZD"), act("Act_LIS_ZDWH_BGXMZD"),
            act("Act_LIS_DZZD_SQDZBGXMZD"), act("Act_LIS_ZDWH_JYXMSC"), sep(), act("Act_LIS_ZDWH_SGCJZD"), act("Act_LIS_ZDWH_BBZD"),
            act("Act_LIS_ZDWH_BBBZZD"), act("Act_LIS_ZDWH_GSDYZD"), act("Act_LIS_ZDWH_TMLBDY"), act("Act_LIS_ZDWH_LBXJGZD"),
            act("Act_LIS_ZDWH_QDSJWH"), sep(), act("Act_LIS_ZDWH_XJZDWH"), act("Act_LIS_ZDWH_KSSZD0"), act("Act_LIS_ZDWH_JSXJDY"),
            act("Act_LIS_ZDWH_XJKSFZ"), act("Act_LIS_ZDWH_MGDWH"), sep(), act("Act_LIS_ZDWH_QXZDWH"), act("Act_LIS_ZDWH_YGQXWH"),
            act("act_LIS_ZDWH_XTCSSZ"), item(actions::userGroups(), "用户小组维护", "FrmJY_XZRYWH") } });
    m.push_back({ QStringLiteral("窗口(&W)"),
        { item(actions::tile(), "平    铺"), item(actions::cascade(), "重    叠"), item(actions::closeAll(), "关闭所有窗口") } });
    m.push_back({ QStringLiteral("帮助(&H)"),
        { item(actions::sqlTool(), "辅助查询工具"), sep(), item(actions::calculator(), "计算器"),
            item(actions::about(), "关于检验系统...") } });
    return m;
}

} // namespace

const std::vector<ActionDef> &mainActions()
{
    // Built once on first call; function-local static initialisation is thread-safe in C++11.
    // Pointers from findAction() stay valid because the vector never changes afterwards.
    static const std::vector<ActionDef> actions = buildActions();
    return actions;
}

const ActionDef *findAction(const QString &name)
{
    // If a name were to repeat, QHash::insert would keep the later index.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &all = mainActions();
        for (int i = 0; i < int(all.size()); ++i)
            h.insert(all[i].name, i);
        return h;
    }();
    const auto it = index.constFind(name);
    // An unknown name gives nullptr, so callers must check the result.
    return it == index.constEnd() ? nullptr : &mainActions()[*it];
}

const std::vector<MenuDef> &mainMenus()
{
    static const std::vector<MenuDef> menus = buildMenus();
    return menus;
}

const QStringList &toolBarEntries()
{
    // A "-" entry marks a separator. The calculator id is not in the action table, and
    // Act_LIS_JYJG_XJJGCL is listed even though its kind is Unavailable.
    static const QStringList entries { QStringLiteral("Act_LIS_JYSQ_JYbbCJ"), QStringLiteral("Act_LIS_JYSQ_JYSQDBH"),
        QStringLiteral("Act_LIS_JYJG_JYJGCL"), QStringLiteral("Act_LIS_JYJG_XJJGCL"), QStringLiteral("-"),
        QStringLiteral("Act_LIS_SJGL_SJRK00"), QStringLiteral("Act_LIS_SJGL_SJCK00"), QStringLiteral("-"), actions::calculator(),
        QStringLiteral("Action_XT_lock00"), QStringLiteral("Action_XT_login0") };
    return entries;
}

QString toolBarHint(const QString &entry)
{
    // Short hints come first, the action caption second, and the entry itself last; for example,
    // "-" returns "-".
    if (entry == QLatin1String("Act_LIS_JYSQ_JYbbCJ"))
        return QStringLiteral("标本采集");
    if (entry == QLatin1String("Act_LIS_JYSQ_JYSQDBH"))
        return QStringLiteral("标本签收");
    if (entry == QLatin1String("Act_LIS_SJGL_SJRK00"))
        return QStringLiteral("试剂入库");
    if (entry == QLatin1String("Act_LIS_SJGL_SJCK00"))
        return QStringLiteral("试剂出库");
    if (entry == actions::calculator())
        return QStringLiteral("计算器");
    if (const ActionDef *a = findAction(entry))
        return a->caption;
    return entry;
}

bool isSessionAction(const QString &name)
{
    // Exactly the five system-menu actions named here count as session actions.
    return name == QLatin1String("Action_XT_login0") || name == QLatin1String("Action_XT_exit00")
        || name == QLatin1String("Action_XT_Password") || name == QLatin1String("Action_XT_lock00")
        || name == QLatin1String("Action_XT_toolbar");
}

QString moduleRightName(const QString &componentName)
{
    // Cuts at the earliest '(' or '&' and trims the rest. For example, "退 出(Alt+F4)" gives "退 出"
    // and "系统维护(&U)" gives "系统维护"; a name without either is only trimmed.
    int cut = componentName.size();
    for (const QChar c : { QLatin1Char('('), QLatin1Char('&') }) {
        const int at = componentName.indexOf(c);
        if (at >= 0 && at < cut)
            cut = at;
    }
    return componentName.left(cut).trimmed();
}

} // namespace lis
