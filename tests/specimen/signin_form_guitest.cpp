/*
 * GUI tests that drive the sign-in window the way a user does: they open it from its menu action,
 * type barcodes into the scan box followed by Return, and then check the line model, the grid
 * selection, the focus and the messages. The first test also picks a return action and a reason
 * through the grid's editors, saves, and reads the resulting states back from the database. The
 * second test opens the orderly variant and checks that closing it with unsaved lines asks first.
 * It then marks a tube signed in directly in the database and finds it by barcode in the sign-in
 * query form. login, openFromMenu, db, ui and window come from the base fixture, and the tests
 * rely on the demo data holding suitable tubes.
 */
#include "SpecimenWindowTest.h"

#include "printing/PrintDocument.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/SignInForm.h"
#include "specimen/ui/SignInQueryForm.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

using namespace lis;
using namespace lis::specimen;

namespace {

// Helpers shared by both tests. They find tubes in the demo data, read back a tube's state, and
// type a barcode into the form.
class SignInFormTest : public test::SpecimenWindowTest {
protected:
    // Two collected inpatient tubes of the demo whose rows are all waiting for the laboratory.
    QStringList waitingTubes()
    {
        // The query keeps barcodes of rows whose MZZYBZ is '1' and whose order has executing
        // department 301. It groups the rows by barcode, and requiring both MIN and MAX of the
        // state to be '1' means every row of the tube is in state 1. The result is ordered so that
        // repeated runs pick the same two tubes.
        QStringList out;
        db().forEach(QStringLiteral("SELECT y.TXM000 FROM JY_YW0000 y JOIN YJ_YW0000 o ON o.YJDJH0 = y.YJDJH0 "
                                    "WHERE y.TXM000 IS NOT NULL AND y.MZZYBZ = '1' AND o.YJKSBH = 301 "
                                    "GROUP BY y.TXM000 HAVING MIN(y.JGZT00) = '1' AND MAX(y.JGZT00) = '1' ORDER BY y.TXM000 LIMIT 2"),
            {}, [&](const Row &r) { out << r.text(QStringLiteral("TXM000")).trimmed(); });
        return out;
    }
    QString states(const QString &code)
    {
        // Concatenating MIN and MAX gives two characters. A tube whose rows are all in state 2
        // gives "22", while a tube with rows in states 1 and 3 would give "13". So one comparison
        // checks that every row shares the expected state.
        return db().scalarText(QStringLiteral("SELECT MIN(JGZT00) || MAX(JGZT00) FROM JY_YW0000 WHERE TXM000 = ?"), { code });
    }
    void scan(SignInForm *form, const QString &code)
    {
        // The barcode is typed key by key and then Return is pressed, because the form handles the
        // scan on Return and not on text changes.
        QTest::keyClicks(form->scanBox(), code);
        QTest::keyClick(form->scanBox(), Qt::Key_Return);
    }
};

// Covers the scan box staying usable for continuous scanning: duplicate scans, a refused scan, a
// return chosen in the grid, and the save.
TEST_F(SignInFormTest, ScanTwiceRefuseAndSaveWithTheFocusInTheScanBox)
{
    login(2, "1001"); // 李娜, a technician of the laboratory
    // The object name of the menu action decides the variant. The second test opens another action
    // and gets the orderly title and no number box.
    auto *form = openFromMenu<SignInForm>(QStringLiteral("Act_LIS_JYSQ_JYSQDBH"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), texts::signInWindow::signInTitle());
    const QStringList tubes = waitingTubes();
    // The rest of the test indexes tubes[1], so the demo data must offer at least two waiting
    // tubes.
    ASSERT_EQ(tubes.size(), 2);

    // The focus is placed first so that the focus check after the scans shows the form keeps it in
    // the scan box.
    form->scanBox()->setFocus();
    scan(form, tubes[0]);
    scan(form, tubes[1]);
    // After each accepted scan the box is emptied, keeps the focus, and the new line becomes
    // current. Here that is row 1, and its request rows fill the lower model.
    ASSERT_EQ(form->model()->rowCount(), 2);
    EXPECT_TRUE(form->scanBox()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->scanBox());
    EXPECT_EQ(form->grid()->currentIndex().row(), 1);
    EXPECT_GT(form->requestModel()->rowCount(), 0); // the current line's request rows below

    // The first tube again: its line is selected, nothing added.
    scan(form, tubes[0]);
    // Scanning a listed tube moves the current row back to its line (row 0) instead of adding a
    // second line.
    EXPECT_EQ(form->model()->rowCount(), 2);
    EXPECT_EQ(form->grid()->currentIndex().row(), 0);

    // A refused scan is said and selected, so the next scan replaces it.
    ui.messages.clear();
    // A barcode that no demo tube carries; it is refused with the "tube not found" text.
    scan(form, QStringLiteral("0000000000"));
    EXPECT_EQ(ui.lastText(), texts::signIn::tubeMissing());
    // The refused text stays in the box fully selected, so the next typed barcode overwrites it.
    EXPECT_EQ(form->scanBox()->selectedText(), QStringLiteral("0000000000"));

    // The second line goes back with a reason picked in the grid.
    const QModelIndex action = form->model()->index(1, SignInLinesModel::Action);
    form->grid()->setCurrentIndex(action);
    form->grid()->edit(action);
    auto *box = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(1);
    const QModelIndex reason = form->model()->index(1, SignInLinesModel::Reason);
    form->grid()->setCurrentIndex(reason);
    form->grid()->edit(reason);
    box = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    // The reason combo is editable, so free text is set as the reason rather than a listed entry.
    box->setEditText(QStringLiteral("血液凝固"));
    // Moving the focus back to the scan box closes the open editor, and a Qt item delegate commits
    // the editor's data when it loses focus. Without this step the reason would not reach the
    // model before saving.
    form->scanBox()->setFocus();
    EXPECT_EQ(form->model()->index(1, SignInLinesModel::Action).data().toString(), texts::signInWindow::returnAction());

    ui.messages.clear();
    // A successful save says nothing and empties the grid. The scanned tube's rows all reach state
    // 2 ("22"), the returned tube's rows reach state 3 ("33") and carry the typed reason, and the
    // focus returns to the scan box.
    form->save();
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(form->model()->rowCount(), 0);
    EXPECT_EQ(states(tubes[0]), QStringLiteral("22"));
    EXPECT_EQ(states(tubes[1]), QStringLiteral("33"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT MIN(THYY00) FROM JY_YW0000 WHERE TXM000 = ?"), { tubes[1] }), QStringLiteral("血液凝固"));
    EXPECT_EQ(QApplication::focusWidget(), form->scanBox());
}

// The orderly variant has no number box, asks before closing with unsaved lines, and its signed-in
// tubes are found by the sign-in query.
TEST_F(SignInFormTest, TheOrderlyWindowAsksBeforeLosingItsLinesAndTheQueryListsTheSignedIn)
{
    login(1, "0001");
    auto *form = openFromMenu<SignInForm>(QStringLiteral("Act_LIS_JYSQ_HGBBQS"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), texts::signInWindow::orderlyTitle());
    EXPECT_EQ(form->numberBox(), nullptr);
    const QStringList tubes = waitingTubes();
    // This test needs only one waiting tube.
    ASSERT_FALSE(tubes.isEmpty());
    scan(form, tubes[0]);
    ASSERT_EQ(form->model()->rowCount(), 1);
    // The scripted interaction answers "no" to the next question, so closing must be refused.
    ui.answers = { false };
    QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
    // Closing the active sub-window with one unsaved line triggers the unsaved-lines question with
    // its caption. The "no" answer keeps the window, so the MDI area still holds exactly one
    // sub-window.
    sub->close();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, texts::signIn::unsavedQuestion());
    EXPECT_EQ(ui.messages.back().caption, texts::signIn::questionCaption());
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1); // still open with its line

    // The sign-in query opens from its menu entry and lists by barcode.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2', BBSDRQ = '20260101', BBSDSJ = '09:00:00' WHERE TXM000 = ?"), { tubes[0] });
    QAction *entry = nullptr;
    // All actions of the main window are searched by object name; if more than one matched, the
    // last one would be used.
    for (QAction *a : window->findChildren<QAction *>())
        if (a->objectName() == actions::signInQuery())
            entry = a;
    ASSERT_NE(entry, nullptr);
    // Triggering the action opens the query as the active sub-window, which is where the form is
    // taken from.
    entry->trigger();
    auto *query = qobject_cast<SignInQueryForm *>(window->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(query, nullptr);
    // The query reports through the scripted interaction, so its messages are captured instead of
    // shown.
    query->setInteraction(&ui);
    // In fatal mode the model tester aborts the test on any inconsistent signal or index while the
    // query refills the model.
    QAbstractItemModelTester tester(query->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(query->fromBox()->time(), QTime(8, 30, 0));
    EXPECT_EQ(query->toBox()->time(), QTime(10, 30, 0));
    // Return in the barcode box runs the query for that barcode, and the first column of the first
    // row holds the barcode.
    QTest::keyClicks(query->barcodeBox(), tubes[0]);
    QTest::keyClick(query->barcodeBox(), Qt::Key_Return);
    EXPECT_GT(query->model()->rowCount(), 0);
    EXPECT_EQ(query->model()->index(0, 0).data().toString(), tubes[0]);
}

} // namespace
