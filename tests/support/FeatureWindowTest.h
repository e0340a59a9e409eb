/*
 * Runs a feature's windows inside a real main window over the demo database. login opens a second
 * connection into the application context, registers the shell and then the feature into a
 * registry, and shows and exposes the window. openFromMenu opens a form through its menu action,
 * then attaches the scripted interaction and a fatal model tester to it. TearDown destroys the
 * testers, then the window, then the database.
 */
#pragma once

#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "app/AppContext.h"
#include "app/MainWindowActions.h"
#include "app/ui/MainWindow.h"
#include "core/Registry.h"
#include "ui/ui/DictionaryForm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace lis::test {

// A feature's windows opened from the main window of the demo hospital, as a user of the demo: the
// feature's fixture names the registration that adds its windows.
class FeatureWindowTest : public DemoDbTest {
protected:
    using Registration = void (*)(Registry &);
    // The feature's registration function is stored here and called on each login, after the
    // shell's own registration.
    explicit FeatureWindowTest(Registration registerFeature)
        : m_registerFeature(registerFeature)
    {
    }

    void login(qint64 staffId, const char *workNumber)
    {
        // A second connection, so the window works through its own connection while db() stays
        // free for the test's checks.
        app.db = openSecond();
        app.session.staffId = staffId;
        app.session.workNumber = QString::fromLatin1(workNumber);
        app.session.departmentId = 301;
        app.params = Parameters::fromPairs({});
        Registry registry;
        registerShell(registry);
        m_registerFeature(registry);
        // The registry is moved into the window, and ui answers the window's message boxes.
        window = std::make_unique<MainWindow>(app, std::move(registry), MainWindowHooks {}, &ui);
        // A failed ASSERT here returns only from login; a test that goes on after calling it has
        // to check for a fatal failure itself.
        ASSERT_TRUE(window->prepare());
        window->resize(1366, 768);
        window->show();
        // Made the active window so that key clicks and focus reach it.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The testers watch the forms' models, so they are destroyed before the window and its
        // forms, and the window is destroyed before the base class closes and drops the database.
        testers.clear();
        window.reset();
        DemoDbTest::TearDown();
    }
    // Opens the form through its menu entry, with this test's message boxes.
    template <typename Form> Form *openFromMenu(const QString &action)
    {
        QAction *entry = window->action(action);
        // Returns null without triggering anything when the action is unknown or disabled.
        if (!entry || !entry->isEnabled())
            return nullptr;
        entry->trigger();
        // The new form is taken from the active subwindow; a widget of any other type gives null.
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        auto *form = sub ? qobject_cast<Form *>(sub->widget()) : nullptr;
        if (form) {
            form->setInteraction(&ui);
            // In Fatal mode, the first model inconsistency seen later in the test aborts it.
            testers.push_back(
                std::make_unique<QAbstractItemModelTester>(form->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
        return form;
    }
    void typeInto(DictionaryForm *form, int row, int column, const QString &text)
    {
        form->focusCell(row, column);
        // Opens the cell's editor, which must take focus as a line edit; the text is set in one go
        // and Tab commits it.
        form->grid()->edit(form->grid()->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    AppContext app;
    ScriptedInteraction ui;
    std::unique_ptr<MainWindow> window;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

private:
    // Set once by the derived fixture's constructor.
    Registration m_registerFeature;
};

} // namespace lis::test
