/*
 * Drives the look-up edit, the base form and the grid search dialog with simulated keys in a real
 * widget tree. A fixture seeds staff rows into the test database and attaches a LookupEdit to the
 * staff catalogue. Typed text opens a numbered popup, and navigation keys or a scanned code choose
 * a row, which is then emitted through rowChosen. The form tests feed per-user look-up preferences
 * through BaseFormContext and check saved column widths across a close and reopen. The last test
 * steps a GridSearchDialog over a GridFilterProxy.
 */
#include "DbTest.h"

#include "core/Session.h"
#include "ui/LookupCatalog.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/GridSearchDialog.h"
#include "ui/ui/LookupEdit.h"
#include "ui/ui/LookupPopup.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace lis::test {
namespace {

// Five active staff (CZBZ00 '1'); the pinyin codes ZS, ZS and ZSX all start with "zs", which the
// tests rely on.
class LookupEditTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const QList<QStringList> staff = {
            { "400", "ZS01", "张三", "ZS" },
            { "401", "ZS02", "张顺", "ZS" },
            { "402", "LS01", "李四", "LS" },
            { "403", "ZSX9", "周思雪", "ZSX" },
            { "404", "W404", "王五", "WW" },
        };
        for (const auto &s : staff)
            db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, PYSM00, CZBZ00) VALUES (?, ?, ?, ?, '1')"),
                { s[0].toLongLong(), s[1], s[2], s[3] });
        // The edit has no parent; it is reset in TearDown before the base fixture, since it was
        // given db() in setLookup.
        edit = std::make_unique<LookupEdit>();
        edit->setLookup(db(), lookups::staff());
        edit->show();
        edit->setFocus();
    }
    void TearDown() override
    {
        edit.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<LookupEdit> edit;
};

TEST_F(LookupEditTest, TypingListsMatchesAndEnterHandsTheRowToTheForm)
{
    QSignalSpy chosen(edit.get(), &LookupEdit::rowChosen);
    QTest::keyClicks(edit.get(), QStringLiteral("zs"));
    ASSERT_TRUE(edit->isPopupVisible());
    ASSERT_EQ(edit->popup()->rowCount(), 3); // ZS, ZS, ZSX by pinyin
    // Row numbers in the vertical header start at 1, which is what Ctrl plus a digit refers to.
    EXPECT_EQ(edit->popup()->model()->headerData(0, Qt::Vertical).toInt(), 1);
    // Down moves from the first listed row to the second, ZS02, which Return then chooses.
    QTest::keyClick(edit.get(), Qt::Key_Down);
    QTest::keyClick(edit.get(), Qt::Key_Return);
    EXPECT_FALSE(edit->isPopupVisible());
    ASSERT_EQ(chosen.count(), 1);
    const QVariantMap row = chosen.at(0).at(0).toMap();
    EXPECT_EQ(row.value(QStringLiteral("XKH000")).toString(), QStringLiteral("ZS02"));
    EXPECT_EQ(row.value(QStringLiteral("YGBH00")).toLongLong(), 401);
    EXPECT_EQ(edit->text(), QStringLiteral("张顺"));
    // Choosing puts the name in the edit with the cursor after its two characters.
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(edit->chosenValues(), (QStringList { QStringLiteral("张顺"), "ZS02", "401", "" }));

    // PageDown goes to the last row, Up one back; Space chooses like Enter.
    edit->clear();
    QTest::keyClicks(edit.get(), QStringLiteral("zs"));
    QTest::keyClick(edit.get(), Qt::Key_PageDown);
    QTest::keyClick(edit.get(), Qt::Key_Up);
    QTest::keyClick(edit.get(), Qt::Key_Space);
    EXPECT_EQ(edit->chosenValue(QStringLiteral("XKH000")).toString(), QStringLiteral("ZS02"));

    // Ctrl + a digit chooses that row number.
    edit->clear();
    QTest::keyClicks(edit.get(), QStringLiteral("zs"));
    QTest::keyClick(edit.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(edit->chosenValue(QStringLiteral("XKH000")).toString(), QStringLiteral("ZSX9"));
    // One choice each from Return, Space and Ctrl+3 makes three signals in all.
    EXPECT_EQ(chosen.count(), 3);
}

// LS01 is chosen first, so the test can show that Escape leaves that choice and the typed "x" in
// place.
TEST_F(LookupEditTest, EscapeKeepsTheTypedTextAndTheLastChoice)
{
    QTest::keyClicks(edit.get(), QStringLiteral("ls"));
    QTest::keyClick(edit.get(), Qt::Key_Return);
    ASSERT_EQ(edit->chosenValue(QStringLiteral("XKH000")).toString(), QStringLiteral("LS01"));

    QSignalSpy chosen(edit.get(), &LookupEdit::rowChosen);
    QTest::keyClicks(edit.get(), QStringLiteral("x"));
    ASSERT_TRUE(edit->isPopupVisible());
    QTest::keyClick(edit.get(), Qt::Key_Escape);
    EXPECT_FALSE(edit->isPopupVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("李四x"));
    EXPECT_EQ(edit->chosenValue(QStringLiteral("XKH000")).toString(), QStringLiteral("LS01"));
    EXPECT_EQ(chosen.count(), 0);
}

// W404 is a work number, not a pinyin code, so Return must fall back to an exact code look-up to
// find 王五.
TEST_F(LookupEditTest, AScannedCodePicksItsRowDirectly)
{
    QSignalSpy chosen(edit.get(), &LookupEdit::rowChosen);
    // The pinyin search lists nothing for a work number; the code still finds its owner.
    QTest::keyClicks(edit.get(), QStringLiteral("W404"));
    EXPECT_EQ(edit->popup()->rowCount(), 0);
    QTest::keyClick(edit.get(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("王五"));

    // A text that is no code shows the list instead of passing as chosen.
    edit->clear();
    edit->hidePopup();
    edit->setText(QStringLiteral("zs"));
    // "zs" is no exact code, so Return opens the list and emits nothing.
    QTest::keyClick(edit.get(), Qt::Key_Return);
    EXPECT_TRUE(edit->isPopupVisible());
    EXPECT_EQ(chosen.count(), 1);
}

// Each Ctrl+M moves to the next search column: Pinyin, then Wubi, and Code after three presses.
// Ctrl+P changes the match direction.
TEST_F(LookupEditTest, CtrlMAndCtrlPCycleSearchColumnAndDirection)
{
    ASSERT_EQ(edit->config().searchColumn, LookupColumn::Pinyin);
    QTest::keyClick(edit.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit->config().searchColumn, LookupColumn::Wubi);
    QTest::keyClick(edit.get(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(edit.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit->config().searchColumn, LookupColumn::Code);
    QTest::keyClick(edit.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(edit->config().direction, MatchDirection::Contains);
    // Code search, both sides: "S0" is inside ZS01, ZS02 and LS01.
    QTest::keyClicks(edit.get(), QStringLiteral("s0"));
    // Contains on the code: ZS01, ZS02 and LS01 hold "S0"; W404 and ZSX9 do not.
    EXPECT_EQ(edit->popup()->rowCount(), 3);
}

TEST_F(LookupEditTest, FormAppliesLookupSettingsAndKeepsColumnWidthsPerUser)
{
    Session session;
    session.staffId = 400;
    LookupPreferences prefs;
    prefs.searchColumn = LookupColumn::Name;
    prefs.direction = MatchDirection::Contains;
    prefs.rowLimit = 2;
    // The preferences are read through a lambda that captures prefs by reference, so later edits
    // to prefs are what the form reads again.
    BaseFormContext context { &db(), &session, [&] { return prefs; } };

    QStandardItemModel model(3, 3);
    auto openForm = [&] {
        auto *form = new BaseForm(QStringLiteral("frmTest"), context);
        auto *layout = new QVBoxLayout(form);
        auto *look = new LookupEdit(form);
        look->setLookup(db(), lookups::staff());
        auto *first = new QLineEdit(form);
        auto *grid = new QTableView(form);
        grid->setModel(&model);
        layout->addWidget(first);
        layout->addWidget(look);
        layout->addWidget(grid);
        form->keepColumnWidths(grid, QStringLiteral("grid"));
        return form;
    };

    // A QPointer lets the test see the form being deleted after close.
    QPointer<BaseForm> form = openForm();
    form->show();
    auto *look = form->findChild<LookupEdit *>();
    EXPECT_EQ(look->config().searchColumn, LookupColumn::Name);
    EXPECT_EQ(look->config().direction, MatchDirection::Contains);
    EXPECT_EQ(look->config().rowLimit, 2);

    // Settings changed while the form is open reach it on the next activation.
    prefs.searchColumn = LookupColumn::All;
    // The form takes the preferences again on WindowActivate, not on each change to prefs.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form, &activate);
    EXPECT_EQ(look->config().searchColumn, LookupColumn::All);

    // Enter moves on where the form asks for it.
    form->setEnterMovesFocus(true);
    auto *first = form->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    QApplication::setActiveWindow(form);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    if (QApplication::focusWidget()) { // the offscreen platform gives focus only to an active window
        EXPECT_NE(QApplication::focusWidget(), first);
    }

    // The width is saved under the key "grid", and the reopened form for the same session restores
    // it.
    form->findChild<QTableView *>()->horizontalHeader()->resizeSection(1, 173);
    form->close();
    // Deletion after close is deferred, so posted DeferredDelete events must be run before
    // checking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()); // closing frees the window

    BaseForm *again = openForm();
    again->show();
    EXPECT_EQ(again->findChild<QTableView *>()->horizontalHeader()->sectionSize(1), 173);
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Four rows, two of which hold "zhang" in any case, with values 5, 50, 12 and 7.
TEST(GridSearchDialogTest, FiltersTheGridAndStepsThroughMatches)
{
    QStandardItemModel model;
    for (const auto &[name, value] :
        QList<QPair<QString, QString>> { { "张三", "5" }, { "Zhang", "50" }, { "李四", "12" }, { "zhangsan", "7" } })
        model.appendRow({ new QStandardItem(name), new QStandardItem(value) });
    GridFilterProxy proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    view.setModel(&proxy);

    GridSearchDialog text(&view, 0, GridColumnType::Text, QStringLiteral("姓名"));
    text.keyEdit()->setText(QStringLiteral("zhang"));
    // With no current row, findNext goes to the first match, row 1, then row 3. findPrevious goes
    // back to row 1.
    EXPECT_TRUE(text.findNext());
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_TRUE(text.findNext());
    EXPECT_EQ(view.currentIndex().row(), 3);
    EXPECT_TRUE(text.findPrevious());
    EXPECT_EQ(view.currentIndex().row(), 1);

    GridSearchDialog range(&view, 1, GridColumnType::Int, QStringLiteral("结果"));
    // A new Int range dialog starts with -99999999 as its lower limit.
    EXPECT_EQ(range.fromEdit()->text(), QStringLiteral("-99999999"));
    range.fromEdit()->setText(QStringLiteral("10"));
    range.toEdit()->setText(QStringLiteral("4")); // swapped to 4..10
    range.accept();
    EXPECT_EQ(range.result(), QDialog::Accepted);
    // The range 4..10 keeps the values 5 and 7.
    EXPECT_EQ(proxy.rowCount(), 2);
    range.reject(); // cancel leaves the grid unfiltered
    EXPECT_EQ(proxy.rowCount(), 4);

    GridSearchDialog dates(&view, 1, GridColumnType::Date, QStringLiteral("日期"));
    // Date columns get date editors preset to 1990-01-01 through 2050-12-31 instead of text
    // fields.
    EXPECT_EQ(dates.fromDate()->date(), QDate(1990, 1, 1));
    EXPECT_EQ(dates.toDate()->date(), QDate(2050, 12, 31));
    EXPECT_EQ(dates.windowTitle(), QStringLiteral("查询条件"));
}

} // namespace
} // namespace lis::test
