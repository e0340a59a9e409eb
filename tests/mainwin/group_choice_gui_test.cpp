/*
 * Drives the team choice dialog with synthetic keys. A zero-delay timer is queued before exec();
 * it fires inside the dialog's event loop, finds the active modal dialog and sends key presses to
 * its list. The first test checks the dialog's contents and what Enter and Escape return. The
 * fixture tests run MainWindow::prepare() with a hook that calls runGroupChoice, over a database
 * whose team tables are replaced. They check the session's team and status panel 4 as the
 * JY_SFCYXZDL parameter is switched.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "app/AppContext.h"
#include "app/ui/GroupChoiceDialog.h"
#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

using namespace lis;
using namespace lis::test;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Two valid teams with currentRow 1, so a dialog built from this offer starts on the second team.
GroupChoiceOffer twoTeams()
{
    GroupChoiceOffer offer;
    offer.groups = { { QStringLiteral("01"), u("生化组") }, { QStringLiteral("02"), u("免疫组") } };
    offer.currentRow = 1;
    return offer;
}

// sendEvent delivers synchronously, so the press and the release have both been handled by the
// time this returns.
void press(QWidget *w, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// Presses keys in the modal dialog once it is up.
void pressInDialog(Qt::Key first, Qt::Key then)
{
    // The timer only fires once an event loop runs, which is inside exec(); this call must
    // therefore come before exec() is called.
    QTimer::singleShot(0, [first, then] {
        auto *dialog = qobject_cast<GroupChoiceDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Key_unknown means no first key is sent, only `then`.
        if (first != Qt::Key_unknown)
            press(dialog->list(), first);
        press(dialog->list(), then);
    });
}

} // namespace

TEST(GroupChoiceDialogGui, EnterTakesTheHighlightedTeamEscapeNone)
{
    {
        GroupChoiceDialog dialog(twoTeams());
        EXPECT_EQ(dialog.windowTitle(), u("选择检验小组"));
        ASSERT_EQ(dialog.list()->count(), 2);
        EXPECT_EQ(dialog.list()->item(0)->text(), u("01 | 生化组"));
        EXPECT_EQ(dialog.list()->currentRow(), 1); // starts on the current team
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblCurrent"))->text(), u("当前小组：") + app::texts::group::noneChosen());
        // Up moves the highlight from row 1 to row 0, and Return accepts, so chosenRow becomes 0.
        pressInDialog(Qt::Key_Up, Qt::Key_Return);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenRow(), 0);
    }
    {
        GroupChoiceDialog dialog(twoTeams());
        // Escape rejects the dialog, and chosenRow is -1 even though Up had moved the highlight.
        pressInDialog(Qt::Key_Up, Qt::Key_Escape);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(dialog.chosenRow(), -1);
    }
}

// Uses a second connection as the app database and logs in staff 2 without a department team. The
// fixture switches on the start-up choice through JY_SFCYXZDL and leaves exactly two valid teams.
class GroupChoiceMainWindowTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        app.db = openSecond();
        app.session.staffId = 2; // 1001
        app.session.workNumber = QStringLiteral("1001");
        app.session.staffName = u("李娜");
        app.session.departmentId = 301;
        app.params = Parameters::fromPairs({});
        // With the value 'Y', prepare() asks for a team; the test later sets it to 'N' to keep the
        // dialog shut.
        db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('JY_SFCYXZDL', 'Y', '999')"));
        // The fixture's own teams replace the demo hospital's; 1001 starts in no team.
        db().exec(QStringLiteral("DELETE FROM JY_XZRY00"));
        db().exec(QStringLiteral("DELETE FROM JY_JYXZSZ"));
        db().exec(QStringLiteral("INSERT INTO JY_JYXZSZ (XZBH00, XZMC00, YXBZ00) VALUES ('01', ?, 'Y'), ('02', ?, 'Y')"),
            { u("生化组"), u("免疫组") });
    }
    AppContext app;
    ScriptedInteraction ui;
};

TEST_F(GroupChoiceMainWindowTest, StartUpOpensTheChoiceAndTheStatusBarShowsTheTeam)
{
    int asked = 0;
    MainWindowHooks hooks;
    // Counts calls, queues Down then Return, and runs the real runGroupChoice. With no team chosen
    // the offer starts on row 0, so Down selects row 1, team 02.
    hooks.groupChoice = [&](QWidget *parent) {
        ++asked;
        pressInDialog(Qt::Key_Down, Qt::Key_Return);
        return runGroupChoice(app.database(), app.session, ui, parent);
    };
    MainWindow w(app, Registry {}, hooks, &ui);
    ASSERT_TRUE(w.prepare());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(app.session.testGroupCode, QStringLiteral("02"));
    EXPECT_EQ(w.statusPanel(4)->text(), u("小组:免疫组"));

    // Without the setting the dialog stays shut and the team stays as long as the user may keep it.
    db().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'N' WHERE NAME00 = 'JY_SFCYXZDL'"));
    // With the setting off, prepare() does not call the hook, and the chosen team survives.
    ASSERT_TRUE(w.prepare());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.statusPanel(4)->text(), u("小组:免疫组"));
    // Once staff 2 is a member of team 01 only, the next prepare() drops team 02, and the status
    // panel empties.
    db().exec(QStringLiteral("INSERT INTO JY_XZRY00 (XZBH00, YGBH00) VALUES ('01', 2)"));
    ASSERT_TRUE(w.prepare());
    EXPECT_FALSE(app.session.hasTestGroup());
    EXPECT_TRUE(w.statusPanel(4)->text().isEmpty());
}

TEST_F(GroupChoiceMainWindowTest, NoTeamsTellsTheUserAndKeepsNone)
{
    db().exec(QStringLiteral("DELETE FROM JY_XZRY00"));
    db().exec(QStringLiteral("DELETE FROM JY_JYXZSZ"));
    // With no teams at all, runGroupChoice returns false and only raises one warning; no dialog
    // timer is queued here.
    EXPECT_FALSE(runGroupChoice(app.database(), app.session, ui, nullptr));
    ASSERT_EQ(ui.texts_of(QStringLiteral("warn")).size(), 1);
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")).first(), app::texts::group::noGroups());
    EXPECT_FALSE(app.session.hasTestGroup());
}
