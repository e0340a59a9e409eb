// The parameter screens as a user first meets them.
#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "app/AppContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SystemParamsWindows.h"

#include <QComboBox>

using namespace lis;
using namespace lis::test;

namespace {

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
    for (const QString &stored : { QString(), QStringLiteral("no-such-im") }) {
        if (!stored.isEmpty())
            db().exec(QStringLiteral("UPDATE XT_YHCS00 SET VALUE0 = ? WHERE YGBH00 = 2 AND NAME00 = 'HZSRF0'"), { stored });
        auto w = makeWindow();
        auto *form = qobject_cast<PersonalSettingsWindow *>(w->childShow(QStringLiteral("frmSysParams")));
        ASSERT_NE(form, nullptr);
        // What the user has (the default "王码五笔型" at first) is shown and offered, beside what
        // the workstation has.
        const QString kept = w->shellState().user.inputMethod;
        EXPECT_EQ(kept, stored.isEmpty() ? QStringLiteral("王码五笔型") : stored);
        EXPECT_EQ(form->inputMethodBox()->currentText(), kept);
        EXPECT_NE(form->inputMethodBox()->findText(kept), -1);
        EXPECT_NE(form->inputMethodBox()->findText(QStringLiteral("系统默认")), -1);
        EXPECT_TRUE(form->save()) << ui.lastText().toStdString();
        EXPECT_TRUE(ui.texts_of(QStringLiteral("warn")).isEmpty()) << ui.texts_of(QStringLiteral("warn")).join(u'|').toStdString();
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = 2 AND NAME00 = 'HZSRF0'")), kept);
    }
}
