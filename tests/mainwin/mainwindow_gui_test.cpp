#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "app/AppContext.h"
#include "app/MainWindowActions.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SystemParamsWindows.h"
#include "printing/ui/PrintingForms.h"
#include "printing/ui/PrintingWindows.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace lis;
using namespace lis::test;

namespace {
QString u(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

class MainWindowGuiTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        app.db = openSecond();
        app.session.staffId = 2; // 1001 检验技师
        app.session.workNumber = QStringLiteral("1001");
        app.session.staffName = u("李娜");
        app.session.departmentId = 301;
        app.session.departmentName = u("检验科");
        app.params = Parameters::fromPairs({});
    }
    std::unique_ptr<MainWindow> makeWindow()
    {
        Registry registry;
        registry.addForm(QStringLiteral("FrmJY_jyjgcl_NEW"), [this](const FormContext &, QWidget *parent) -> QWidget * {
            ++created;
            return new QLabel(QStringLiteral("workbench"), parent);
        });
        registerShell(registry);
        auto w = std::make_unique<MainWindow>(app, std::move(registry), MainWindowHooks {}, &ui);
        EXPECT_TRUE(w->prepare());
        return w;
    }
    AppContext app;
    ScriptedInteraction ui;
    int created = 0;
};

TEST_F(MainWindowGuiTest, SameActionTwiceBringsTheFirstWindowForward)
{
    auto w = makeWindow();
    QAction *workbench = w->action(QStringLiteral("Act_LIS_JYJG_JYJGCL"));
    ASSERT_TRUE(workbench && workbench->isEnabled());
    workbench->trigger();
    ASSERT_EQ(w->mdiArea()->subWindowList().size(), 1);
    QWidget *first = w->mdiArea()->subWindowList().first()->widget();
    EXPECT_EQ(first->objectName(), QStringLiteral("FrmJY_jyjgcl_NEW"));
    ASSERT_NE(w->childShow(QStringLiteral("frmsysparams")), nullptr); // the personal settings screen
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 2);
    workbench->trigger();
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(w->mdiArea()->activeSubWindow()->widget(), first);
    EXPECT_EQ(w->childShow(QStringLiteral("FRMJY_JYJGCL_new")), first);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowGuiTest, UnregisteredFormReportsAndOpensNothing)
{
    auto w = makeWindow();
    w->action(QStringLiteral("Act_LIS_JYJG_JYJGHB"))->trigger(); // sample merge: not registered here
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    ASSERT_EQ(ui.texts_of(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(ui.texts_of(QStringLiteral("error")).first().contains(u("样本合并转移")));
    EXPECT_EQ(w->childShow(QStringLiteral("NoSuchForm")), nullptr);
}

TEST_F(MainWindowGuiTest, ActionsFollowTheModuleRightsAndMenusStayUsable)
{
    auto w = makeWindow();
    EXPECT_FALSE(w->action(QStringLiteral("Act_LIS_ZDWH_BGXMZD"))->isEnabled());
    EXPECT_FALSE(w->action(QStringLiteral("Act_LIS_SJGL_SJRK00"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("Act_LIS_SJGL_SJKCCX"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("Action_XT_exit00"))->isEnabled());
    EXPECT_TRUE(w->menuItem(actions::tile())->isEnabled());
    EXPECT_TRUE(w->menuItem(actions::about())->isEnabled());
    EXPECT_FALSE(w->menuItem(actions::sqlTool())->isEnabled());
    EXPECT_NE(w->menuItem(actions::notices()), nullptr);
    EXPECT_FALSE(w->action(QStringLiteral("Act_LIS_CKBRTX"))->isVisible());
    EXPECT_FALSE(w->shellState().photoPermission);
    QStringList titles;
    for (QAction *m : w->menuBar()->actions())
        if (m->isVisible())
            titles << m->text();
    EXPECT_EQ(titles.first(), u("系统维护(&U)"));
    EXPECT_EQ(titles.last(), u("帮助(&H)"));
    EXPECT_EQ(w->statusPanel(0)->text(), u("李娜"));
    EXPECT_FALSE(w->statusPanel(1)->isVisibleTo(w.get()));
    EXPECT_EQ(w->statusPanel(2)->text(), u("检验科"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}:\\d{2}:\\d{2}$")).match(w->statusPanel(5)->text()).hasMatch())
        << w->statusPanel(5)->text().toStdString();
}

TEST_F(MainWindowGuiTest, ToolBarCaptionsStayWhateverTheRights)
{
    auto w = makeWindow();
    const auto captions = [&w] {
        QStringList out;
        for (QAction *a : w->toolBar()->actions())
            if (!a->isSeparator())
                if (auto *button = qobject_cast<QToolButton *>(w->toolBar()->widgetForAction(a)))
                    out << button->text();
        return out;
    };
    const QStringList fixed { u("标本采集"), u("标本签收"), u("检验结果处理"), u("细菌结果处理"), u("试剂入库"), u("试剂出库"), u("计算器"),
        u("暂时锁定系统"), u("系统注销"), u("退出") };
    EXPECT_EQ(captions(), fixed);

    // The stock-in button follows its action's right, under the same caption.
    QAction *stockIn = w->action(QStringLiteral("Act_LIS_SJGL_SJRK00"));
    QAction *stockInButton = w->QObject::findChild<QAction *>(QStringLiteral("tb_Act_LIS_SJGL_SJRK00"));
    ASSERT_NE(stockInButton, nullptr);
    ASSERT_FALSE(stockIn->isEnabled());
    EXPECT_FALSE(stockInButton->isEnabled());
    stockIn->setEnabled(true);
    EXPECT_TRUE(stockInButton->isEnabled());
    EXPECT_EQ(captions(), fixed);
    int fired = 0;
    QObject::connect(stockIn, &QAction::triggered, [&fired] { ++fired; });
    stockInButton->trigger();
    EXPECT_EQ(fired, 1);

    // A new session applies the rights afresh: the captions do not move.
    ASSERT_TRUE(w->prepare());
    EXPECT_FALSE(stockInButton->isEnabled());
    EXPECT_EQ(captions(), fixed);
}

TEST_F(MainWindowGuiTest, WardGetsTheUrgentReportQuestionAndTheBox)
{
    app.session.departmentId = 201; // a ward: not a laboratory department
    auto w = makeWindow();
    ASSERT_FALSE(app.lab.isLabDepartment);
    const QString today = db().serverDate();
    db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, SQKS00, SQBQ00, JGZT00, YXBZ00, PYRQ00) VALUES (990001, 0, 201, '6', 'Y', ?)"),
        { today });
    ui.answers = { false, true };
    w->pollUrgentReports();
    ASSERT_EQ(ui.texts_of(QStringLiteral("ask")), QStringList { u("急诊-危急值 检验报告已完成,请查收!!!") });
    EXPECT_EQ(ui.messages.back().caption, u("询问"));
    EXPECT_FALSE(w->notificationBox()->isVisibleTo(w.get()));
    w->pollUrgentReports();
    EXPECT_TRUE(w->notificationBox()->isVisibleTo(w.get()));
    // Pending: no second question while the box is open.
    w->pollUrgentReports();
    EXPECT_EQ(ui.texts_of(QStringLiteral("ask")).size(), 2);
    w->confirmReportTaker(QStringLiteral("9999"), QStringLiteral("x"));
    EXPECT_EQ(ui.messages.back().text, u("不存在该工号,请重新输入"));
    EXPECT_TRUE(w->notificationBox()->isVisibleTo(w.get()));
}

namespace {
template <typename W> QList<W *> openWindows()
{
    QList<W *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *match = qobject_cast<W *>(w); match && match->isVisible())
            out << match;
    return out;
}
} // namespace

// The printing library's windows open through the registry by the names the actions give: the
// result query for the laboratory, "查找不到记录!" for a ward without released reports, and the
// inpatient label window with the ward of the session.
TEST_F(MainWindowGuiTest, PrintingWindowsOpenByTheirNames)
{
    EXPECT_EQ(findAction(QStringLiteral("Act_LIS_TJCX_JYJGCX"))->formName, QStringLiteral("QueryJgFromLis"));
    EXPECT_EQ(findAction(QStringLiteral("Act_LIS_TXM_ZYPRINT"))->formName, QStringLiteral("PrintTXM"));
    Registry registry;
    registerPrinting(registry);
    MainWindow w(app, std::move(registry), MainWindowHooks {}, &ui);
    ASSERT_TRUE(w.prepare());
    ASSERT_TRUE(app.lab.isLabDepartment);

    EXPECT_EQ(w.childShow(QStringLiteral("queryjgfromlis"), u("检验结果查询")), nullptr);
    const auto queries = openWindows<ResultQueryWindow>();
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries.first()->parentWidget(), &w);
    EXPECT_GT(queries.first()->model()->rowCount(), 0); // the demo's reviewed samples
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    queries.first()->close();

    app.session.departmentId = 990; // a ward nobody reported to
    app.lab.isLabDepartment = false;
    EXPECT_EQ(w.childShow(QStringLiteral("QueryJgFromLis"), u("检验结果查询")), nullptr);
    EXPECT_TRUE(openWindows<ResultQueryWindow>().isEmpty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.back().kind, QStringLiteral("inform"));
    EXPECT_EQ(ui.messages.back().text, u("查找不到记录!"));

    // The label window is a child window like the others, not modal; opening it again brings it
    // to the front.
    app.session.departmentId = 201;
    auto *labels = qobject_cast<InpatientLabelWindow *>(w.childShow(QStringLiteral("PrintTXM"), u("住院条形码打印")));
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->windowTitle(), u("住院条形码打印"));
    EXPECT_EQ(labels->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.mdiArea()->subWindowList().first()->widget(), labels);
    EXPECT_EQ(w.childShow(QStringLiteral("printtxm")), labels);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A child form that closes itself (its own cancel button) leaves no empty frame behind.
TEST_F(MainWindowGuiTest, FormClosingItselfTakesItsFrameAlong)
{
    auto w = makeWindow();
    QWidget *form = w->childShow(QStringLiteral("frmSysParams"));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(w->mdiArea()->subWindowList().size(), 1);
    form->close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
}

// The main window runs every action and menu item through the registry: a handler a feature
// registered runs with the action's caption, its form and an opener; without a handler the action
// opens the form it names; the window's own commands are handlers as well.
TEST_F(MainWindowGuiTest, ActionsAndMenuItemsDispatchThroughTheRegistry)
{
    Registry registry;
    registerShell(registry);
    QStringList calls;
    registry.addAction(QStringLiteral("Act_LIS_JYJG_JYJGHB"), [&](const ActionCall &call) {
        calls << call.name + QLatin1Char('|') + call.caption + QLatin1Char('|') + call.formName;
        EXPECT_EQ(call.context.session.staffId, 2);
        EXPECT_TRUE(call.context.isConnected());
        ASSERT_TRUE(call.open);
        // The opener reports an unknown form as the main window does.
        EXPECT_EQ(call.open(call.formName, call.caption), nullptr);
        EXPECT_NE(call.open(forms::personalSettings(), call.caption), nullptr);
    });
    registry.addAction(actions::userGroups(), [&](const ActionCall &call) { calls << call.name + QLatin1Char('|') + call.formName; });
    registry.addForm(forms::resultWorkbench(), [](const FormContext &, QWidget *parent) -> QWidget * { return new QLabel(parent); });
    MainWindow w(app, std::move(registry), MainWindowHooks {}, &ui);
    ASSERT_TRUE(w.prepare());

    w.action(QStringLiteral("Act_LIS_JYJG_JYJGHB"))->trigger();
    w.menuItem(actions::userGroups())->trigger();
    EXPECT_EQ(calls, (QStringList { u("Act_LIS_JYJG_JYJGHB|样本合并转移|FrmJY_jyjghb"), u("N_XZRYWH|FrmJY_XZRYWH") }));
    ASSERT_EQ(ui.texts_of(QStringLiteral("error")).size(), 1);
    EXPECT_EQ(ui.texts_of(QStringLiteral("error")).first(), u("“样本合并转移”功能(窗体 TFrmJY_jyjghb)在本系统中不存在,无法打开!"));
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.mdiArea()->subWindowList().first()->widget()->objectName(), forms::personalSettings());

    // Without a handler the action opens its form; the window's own commands stay handlers.
    w.action(QStringLiteral("Act_LIS_JYJG_JYJGCL"))->trigger();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->objectName(), forms::resultWorkbench());
    w.menuItem(actions::closeAll())->trigger();
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(w.toolBar()->isVisibleTo(&w));
    w.action(actions::toolBar())->trigger(); // unchecks: the tool bar hides
    EXPECT_FALSE(w.toolBar()->isVisibleTo(&w));
    // The lock without its dialog reports the missing form with the action's caption.
    w.action(actions::lock())->trigger();
    EXPECT_EQ(ui.texts_of(QStringLiteral("error")).last(), u("“暂时锁定系统”功能(窗体 TfrmLogout)在本系统中不存在,无法打开!"));
}

// The parameter table is a base form: a changed value not yet saved makes closing ask first; "no"
// keeps the window and the edit, also when the main window closes; "yes" lets it go.
TEST_F(MainWindowGuiTest, UnsavedParameterEditsAskBeforeTheyAreLost)
{
    auto w = makeWindow();
    auto *form = qobject_cast<LabParameterWindow *>(w->childShow(forms::labParameters()));
    ASSERT_NE(form, nullptr);
    ASSERT_GT(form->model()->rowCount(), 0);
    EXPECT_FALSE(form->hasUnsavedEdits());
    form->setEditing(true);
    form->model()->item(0, 1)->setText(QStringLiteral("changed"));
    EXPECT_TRUE(form->hasUnsavedEdits());

    ui.answers = { false };
    EXPECT_FALSE(form->close());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.back().kind, QStringLiteral("ask"));
    EXPECT_EQ(ui.messages.back().text, u("数据尚未保存，是否退出？"));
    EXPECT_EQ(ui.messages.back().caption, u("询问"));
    EXPECT_EQ(form->model()->item(0, 1)->text(), QStringLiteral("changed"));

    // Leaving the program: yes to the closing question, no to losing the edit.
    ui.answers = { true, false };
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);

    form->cancel();
    EXPECT_FALSE(form->hasUnsavedEdits());
    const auto asked = ui.messages.size();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ui.messages.size(), asked);
}
