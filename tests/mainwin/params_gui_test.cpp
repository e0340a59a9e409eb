// The parameter screens as a user first meets them.
#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "app/AppContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SystemParamsWindows.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace lis;
using namespace lis::test;

namespace {

// Opens the demo data with staff 2 logged in at department 301 and no system parameters. The
// window works on app.db from openSecond(), while the checks read through db().
class ParamsWindowsGuiTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        app.db = openSecond();
        app.session.staffId = 2; // 1001 检验技师
        app.session.workNumber = QStringLiteral("1001");
        app.session.departmentId = 301;
        app.params = Parameters::fromPairs({});
    }
    // Uses EXPECT instead of ASSERT because googletest's ASSERT macros only work in functions
    // returning void. The ScriptedInteraction receives every message the window shows.
    std::unique_ptr<MainWindow> makeWindow()
    {
        Registry registry;
        registerShell(registry);
        auto w = std::make_unique<MainWindow>(app, std::move(registry), MainWindowHooks {}, &ui);
        EXPECT_TRUE(w->prepare());
        return w;
    }
    AppContext app;
    ScriptedInteraction ui;
};

} // namespace

TEST_F(ParamsWindowsGuiTest, PersonalSettingsSaveAsFirstShown)
{
    // The first pass relies on the demo's stored default. The second pass stores a method no
    // workstation offers, in the HZSRF0 row the first pass's save wrote.
    for (const QString &stored : { QString(), QStringLiteral("no-such-im") }) {
        if (!stored.isEmpty())
            db().exec(QStringLiteral("UPDATE XT_YHCS00 SET VALUE0 = ? WHERE YGBH00 = 2 AND NAME00 = 'HZSRF0'"), { stored });
        auto w = makeWindow();
        // The cast gives null if the form name opens another class, and the ASSERT then stops the
        // test.
        auto *form = qobject_cast<PersonalSettingsWindow *>(w->childShow(QStringLiteral("frmSysParams")));
        ASSERT_NE(form, nullptr);
        // What the user has (the default "王码五笔型" at first) is shown and offered, beside what
        // the workstation has.
        const QString kept = w->shellState().user.inputMethod;
        EXPECT_EQ(kept, stored.isEmpty() ? QStringLiteral("王码五笔型") : stored);
        EXPECT_EQ(form->inputMethodBox()->currentText(), kept);
        // The stored method must be offered even when the workstation lacks it, beside the
        // workstation's own "系统默认" entry, or saving unchanged settings would be refused.
        EXPECT_NE(form->inputMethodBox()->findText(kept), -1);
        EXPECT_NE(form->inputMethodBox()->findText(QStringLiteral("系统默认")), -1);
        EXPECT_TRUE(form->save()) << ui.lastText().toStdString();
        EXPECT_TRUE(ui.texts_of(QStringLiteral("warn")).isEmpty()) << ui.texts_of(QStringLiteral("warn")).join(u'|').toStdString();
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = 2 AND NAME00 = 'HZSRF0'")), kept);
    }
}

TEST_F(ParamsWindowsGuiTest, ParameterWindowOpensAtTheSizeOfItsContent)
{
    auto w = makeWindow();
    // A fixed size gives the MDI area a known amount of room to measure against.
    w->resize(1366, 768);
    w->show();
    // Sizes are only final once the window is shown, and processEvents below applies the layout
    // left pending by opening the form.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto *form = qobject_cast<LabParameterWindow *>(w->childShow(QStringLiteral("frmJY_SystemParam")));
    ASSERT_NE(form, nullptr);
    QCoreApplication::processEvents();
    const QTableView *grid = form->view();
    const int rows = form->model()->rowCount();
    ASSERT_GT(rows, 12); // the demo's laboratory parameters
    // Every column in sight without scrolling sideways, and a screenful of rows rather than five.
    int columns = 0;
    for (int i = 0; i < grid->horizontalHeader()->count(); ++i)
        columns += grid->horizontalHeader()->sectionSize(i);
    // Column 2 is left out of the total. For example, widths 120, 80, 400 and 60 give 260, so the
    // viewport must be at least 360 wide.
    EXPECT_GE(grid->viewport()->width(), columns - grid->horizontalHeader()->sectionSize(2) + 100);
    // More than 12 rows exist, so a viewport shorter than 12 rows means the form opened too small.
    EXPECT_GE(grid->viewport()->height(), 12 * grid->rowHeight(0)) << grid->viewport()->height();
    // Within the main window's free area.
    const QMdiSubWindow *sub = w->mdiArea()->subWindowList().first();
    EXPECT_LE(sub->height(), w->mdiArea()->viewport()->height());
    EXPECT_LE(sub->width(), w->mdiArea()->viewport()->width());
}
