/*
 * Drives the main window on the demo database as a user would: logging in, opening each "字典维护"
 * entry, editing in the dictionary forms and granting staff rights. The fixture builds a
 * MainWindow from registered dictionary and result forms for a chosen staff member.
 * ScriptedInteraction records the warnings and questions the forms raise and supplies queued text
 * answers. Tests check form state through the forms' models, modes and actions, and check stored
 * rows through the test's own connection. A login without module rights must leave menu entries
 * disabled and make every editing command refuse.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "app/AppContext.h"
#include "app/ui/MainWindow.h"
#include "core/Identifiers.h"
#include "dictionaries/DictionariesTexts.h"
#include "dictionaries/SpecimenSourceModel.h"
#include "dictionaries/StaffRightModel.h"
#include "dictionaries/ui/AdminForms.h"
#include "dictionaries/ui/DictionariesForms.h"
#include "results/ui/ResultsForms.h"
#include "ui/UiTexts.h"
#include "ui/ui/LookupEdit.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSortFilterProxyModel>
#include <QTest>

using namespace lis;
using namespace lis::test;
namespace t = lis::dictionaries::texts;

namespace {

// A dictionary window and the entry of the "字典维护" menu that opens it.
struct Entry {
    QString menuEntry; // action name, or the menu item's id
    QString formName;
};

// Nine entries; a test that walks them expects one MDI window per entry at the end.
std::vector<Entry> entries()
{
    return {
        { actions::reportItemDictionary(), forms::reportItemDictionary() },
        { actions::professionalGroups(), forms::professionalGroups() },
        { actions::specimenSources(), forms::specimenSources() },
        { actions::requestReportMapping(), forms::requestReportMapping() },
        { actions::rightsDictionary(), forms::permissionDictionary() },
        { actions::staffRights(), forms::staffRights() },
        { actions::userGroups(), forms::userGroups() },
        { actions::instrumentDictionary(), forms::instrumentDictionary() },
        { actions::qualitativeResultDictionary(), forms::qualitativeResultDictionary() },
    };
}

// The dictionary forms of a window (the user groups window holds two).
std::vector<DictionaryForm *> dictionaryFormsOf(QWidget *window)
{
    // Most windows are a single form; others are searched for their child forms.
    if (auto *form = qobject_cast<DictionaryForm *>(window))
        return { form };
    std::vector<DictionaryForm *> out;
    for (DictionaryForm *form : window->findChildren<DictionaryForm *>())
        out.push_back(form);
    return out;
}

} // namespace

class DictionaryMenuTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        // The window works on its own connection from openSecond, while the tests read through
        // db().
        app.db = openSecond();
        app.params = Parameters::fromPairs({});
    }
    void logIn(qint64 staffId, const char *workNumber)
    {
        app.session.staffId = staffId;
        app.session.workNumber = QString::fromLatin1(workNumber);
        app.session.departmentId = 301;
        Registry registry;
        // Forms must be registered before the window is built, because the registry is moved into
        // it.
        registerDictionaries(registry);
        registerResults(registry);
        window = std::make_unique<MainWindow>(app, std::move(registry), MainWindowHooks {}, &ui);
        // prepare must succeed before the window is shown.
        ASSERT_TRUE(window->prepare());
        window->resize(1366, 768);
        window->show();
        // Waits until the window is on screen so that focus and key events reach its widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        if (window) {
            // Sub-windows are closed before the main window is destroyed.
            window->mdiArea()->closeAllSubWindows();
            window.reset();
        }
        DbTest::TearDown();
    }
    // The entry as the "字典维护" menu holds it.
    QAction *menuEntry(const QString &id)
    {
        // Looks for a top-level menu by its visible title, then for an entry by its objectName.
        for (QAction *top : window->menuBar()->actions())
            if (top->menu() && top->text() == QStringLiteral("字典维护"))
                for (QAction *a : top->menu()->actions())
                    if (a->objectName() == id)
                        return a;
        return nullptr;
    }
    QWidget *activeForm() const
    {
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        // Null when no sub-window is active.
        return sub ? sub->widget() : nullptr;
    }

    AppContext app;
    ScriptedInteraction ui;
    std::unique_ptr<MainWindow> window;
};

TEST_F(DictionaryMenuTest, TheAdministratorOpensEveryDictionaryFromItsMenuEntryAndMayEditIt)
{
    // Staff 1 with work number 0001 is logged in as the administrator.
    logIn(1, "0001");
    for (const Entry &e : entries()) {
        SCOPED_TRACE(e.formName.toStdString());
        QAction *entry = menuEntry(e.menuEntry);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        QWidget *form = activeForm();
        ASSERT_NE(form, nullptr);
        // Object names are compared without regard to case.
        EXPECT_EQ(form->objectName().toUpper(), e.formName.toUpper());
        EXPECT_FALSE(form->windowTitle().isEmpty());
        const auto halves = dictionaryFormsOf(form);
        ASSERT_FALSE(halves.empty());
        for (DictionaryForm *half : halves) {
            // A tester is attached to each half's model while Edit is triggered and cancelled.
            QAbstractItemModelTester check(half->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            half->action(DictionaryForm::Command::Edit)->trigger();
            EXPECT_EQ(half->mode(), DictionaryForm::Mode::Edit);
            // Cancelling returns the half to browse mode before the next window opens.
            half->cancel();
        }
        // Opening it again brings the same window forward.
        entry->trigger();
        EXPECT_EQ(activeForm(), form);
    }
    // One sub-window per entry, so triggering an entry a second time opened nothing new.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), int(entries().size()));
    // Nothing opened or edited above raised a message.
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText().toStdString();

    // The lists show the demo hospital's rows; the search takes % and _ as the characters they are.
    auto *specimens = qobject_cast<DictionaryForm *>(window->childShow(forms::specimenSources()));
    ASSERT_NE(specimens, nullptr);
    // 9 specimen rows in the demo data.
    EXPECT_EQ(specimens->model()->rowCount(), 9);
    specimens->add();
    specimens->grid()->discardEditing();
    const int added = specimens->model()->rowCount() - 1;
    specimens->model()->setValue(added, SpecimenSourceModel::Code, QStringLiteral("10"));
    specimens->model()->setValue(added, SpecimenSourceModel::Name, QStringLiteral("胸水_100%"));
    ASSERT_TRUE(specimens->save()) << ui.lastText().toStdString();
    // "_1" and "%" each match only the new name. As LIKE wildcards, "%" would have matched every
    // row.
    specimens->searchBox()->setText(QStringLiteral("_1"));
    EXPECT_EQ(specimens->proxy()->rowCount(), 1);
    specimens->searchBox()->setText(QStringLiteral("%"));
    EXPECT_EQ(specimens->proxy()->rowCount(), 1);
    specimens->searchBox()->clear();

    // The permission dictionary already holds every right the system checks: nothing is added.
    auto *permissions = qobject_cast<DictionaryForm *>(window->childShow(forms::permissionDictionary()));
    ASSERT_NE(permissions, nullptr);
    const int rights = permissions->model()->rowCount();
    // The action is looked up by its object name inside the form.
    QAction *standard = permissions->findChild<QAction *>(QStringLiteral("actAddStandard"));
    ASSERT_NE(standard, nullptr);
    standard->trigger();
    // The only effect is the message: the mode, the row count and the dirty flag are unchanged.
    EXPECT_EQ(ui.lastText(), t::permission::nothingMissing());
    EXPECT_EQ(permissions->mode(), DictionaryForm::Mode::Browse);
    EXPECT_EQ(permissions->model()->rowCount(), rights);
    EXPECT_FALSE(permissions->model()->isDirty());
    ui.messages.clear();
    auto *mapping = qobject_cast<RequestReportMapForm *>(window->childShow(forms::requestReportMapping()));
    ASSERT_NE(mapping, nullptr);
    // The mapping window opens on BA; choosing LX in the box reloads the list for LX.
    EXPECT_EQ(mapping->instrumentBox()->currentData().toString(), QStringLiteral("BA"));
    mapping->instrumentBox()->setCurrentIndex(mapping->instrumentBox()->findData(QStringLiteral("LX")));
    EXPECT_GT(mapping->model()->rowCount(), 0);

    // The user groups window: the members follow the team; "退出" of either half closes the window.
    auto *groups = qobject_cast<UserGroupsForm *>(window->childShow(forms::userGroups()));
    ASSERT_NE(groups, nullptr);
    // Focusing a team row loads that team's members: one for 02, with work number 1001 in column
    // 2, and none for 03.
    groups->teams()->focusCell(groups->teams()->model()->findRow(0, QStringLiteral("02")), 0);
    ASSERT_EQ(groups->members()->model()->rowCount(), 1);
    EXPECT_EQ(groups->members()->model()->text(0, 2), QStringLiteral("1001"));
    groups->teams()->focusCell(groups->teams()->model()->findRow(0, QStringLiteral("03")), 0);
    EXPECT_EQ(groups->members()->model()->rowCount(), 0);
    const int open = window->mdiArea()->subWindowList().size();
    // Exit on the members half closes the whole window. The deferred delete is processed before
    // sub-windows are counted again.
    groups->members()->action(DictionaryForm::Command::Exit)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), open - 1);
}

TEST_F(DictionaryMenuTest, AStaffRightGrantedInTheWindowIsSavedForTheChosenStaffMember)
{
    logIn(1, "0001");
    auto *rights = qobject_cast<StaffRightsForm *>(window->childShow(forms::staffRights()));
    ASSERT_NE(rights, nullptr);
    // Nobody chosen: nothing listed, and nothing can be added.
    EXPECT_EQ(rights->model()->rowCount(), 0);
    // With no staff chosen, add warns and stays in browse mode.
    rights->add();
    EXPECT_EQ(ui.lastText(), t::staffRight::chooseStaffFirst());
    EXPECT_EQ(rights->mode(), DictionaryForm::Mode::Browse);

    // The staff member is picked by work number in the look-up edit.
    rights->staffEdit()->setFocus();
    // Typing work number 2001 and pressing Return chooses staff 4.
    QTest::keyClicks(rights->staffEdit(), QStringLiteral("2001"));
    QTest::keyClick(rights->staffEdit(), Qt::Key_Return);
    ASSERT_EQ(rights->rights()->staff(), 4);
    EXPECT_EQ(rights->model()->rowCount(), 0);

    // The queued "uf" answers the instrument question that grantAll asks.
    ui.texts.push_back(QStringLiteral("uf"));
    rights->grantAll();
    // grantAll leaves the form in Add mode with staged rows, which save then writes.
    EXPECT_EQ(rights->mode(), DictionaryForm::Mode::Add);
    ASSERT_GT(rights->model()->rowCount(), 0);
    ASSERT_TRUE(rights->save());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM VW_JY_YGQXZD WHERE YGBH00 = 4 AND YQDH00 = 'UF' AND QXGNDH = 'CXSH'")),
        QStringLiteral("1"));

    // While edits are pending another staff member cannot be chosen.
    rights->add();
    ASSERT_EQ(rights->mode(), DictionaryForm::Mode::Add);
    // chooseStaff is refused while edits are pending; after cancel it switches to staff 2 and
    // loads that member's rights.
    EXPECT_FALSE(rights->chooseStaff(2));
    EXPECT_EQ(rights->rights()->staff(), 4);
    rights->cancel();
    EXPECT_TRUE(rights->chooseStaff(2));
    EXPECT_GT(rights->model()->rowCount(), 0);
}

TEST_F(DictionaryMenuTest, WithoutTheModuleRightTheEntriesAreOffAndTheWindowsRefuseEditing)
{
    // Staff 2, work number 1001.
    logIn(2, "1001"); // the technician: no dictionary modules
    for (const Entry &e : entries()) {
        SCOPED_TRACE(e.formName.toStdString());
        QAction *entry = menuEntry(e.menuEntry);
        ASSERT_NE(entry, nullptr);
        // The user groups entry is a menu item without an action of its own: module rights leave
        // it on, and the window refuses the editing instead.
        EXPECT_EQ(entry->isEnabled(), e.menuEntry == actions::userGroups());
        // childShow opens the window directly, bypassing the disabled menu entry.
        QWidget *form = window->childShow(e.formName);
        ASSERT_NE(form, nullptr);
        for (DictionaryForm *half : dictionaryFormsOf(form)) {
            const int rows = half->model()->rowCount();
            for (auto command : { DictionaryForm::Command::Add, DictionaryForm::Command::Edit, DictionaryForm::Command::Delete })
                EXPECT_FALSE(half->action(command)->isEnabled());
            // The commands refuse even when reached another way (a short-cut, the window's own code).
            ui.messages.clear();
            // Row 0 is focused so that delete has a target.
            half->focusCell(0, -1);
            half->add();
            half->edit();
            half->deleteSelected();
            EXPECT_EQ(half->mode(), DictionaryForm::Mode::Browse);
            // A form's own editRefusal text wins; without one the default no-edit-right text is
            // used.
            const QString refusal
                = half->config().editRefusal.isEmpty() ? ui::texts::dictionary::noEditRight() : half->config().editRefusal;
            // Three warnings, one each for add, edit and delete, and no confirmation is asked.
            EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList(3, refusal));
            EXPECT_TRUE(ui.texts_of(QStringLiteral("askOkCancel")).isEmpty());
            // No row was added or deleted.
            EXPECT_EQ(half->model()->rowCount(), rows);
        }
    }
}
