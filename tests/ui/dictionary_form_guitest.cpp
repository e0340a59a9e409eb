/*
 * Drives a DictionaryForm over a throwaway table through its toolbar, keys and commands, with
 * scripted message boxes. The tests check modes, validation, deletion, guarded closing, pick
 * lists, key filters, row colours, stored column widths and edit rights. SetUp creates the table
 * with three rows and one staff member, builds the form from a configuration, and wraps both the
 * model and its sort proxy in fatal model testers. stored() reads the table straight from the
 * database, so assertions see what was committed rather than what the form shows.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "core/Session.h"
#include "core/TableModel.h"
#include "ui/LookupCatalog.h"
#include "ui/UiTexts.h"
#include "ui/ui/DictionaryForm.h"
#include "ui/ui/LookupEdit.h"
#include "ui/ui/LookupPopup.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QValidator>

namespace lis::test {
namespace {

// A dictionary of this test: code, name, a staff member picked from the staff list (number and
// name copied from the chosen row), a price that takes only digits and a point, and an in-use flag.
class PriceModel : public TableModel {
public:
    // These indices must follow the order of the column list passed to TableModel below.
    enum Column { Code, Name, Staff, StaffName, Price, InUse };
    explicit PriceModel(Database &db)
        : TableModel(db, QStringLiteral("XT_TMDL01"),
            {
                { QStringLiteral("DM0000"), QStringLiteral("代码"), TableColumn::Type::Text, true },
                { QStringLiteral("MC0000"), QStringLiteral("名称") },
                { QStringLiteral("YGBH00"), QStringLiteral("员工"), TableColumn::Type::Integer },
                { QStringLiteral("YGXM00"), QStringLiteral("姓名") },
                { QStringLiteral("JG0000"), QStringLiteral("价格"), TableColumn::Type::Number },
                { QStringLiteral("SYBZ00"), QStringLiteral("使用") },
            })
    {
        // Sorts by code, which fixes the row order A1, B2, C3 that the tests rely on.
        setOrderBy(QStringLiteral("DM0000"));
    }

protected:
    // Checks the row at save time; the first empty required field yields a problem naming its
    // cell, which the save test sees as a single warning with focus moved to that cell.
    std::optional<CellProblem> checkRow(int row) const override
    {
        if (text(row, Code).isEmpty())
            return problem(row, Code, QStringLiteral("代码不能空!"));
        if (text(row, Name).isEmpty())
            return problem(row, Name, QStringLiteral("名称不能空!"));
        return std::nullopt;
    }
    // New rows start as in use, so only the code and name need typing before a row can be saved.
    void newRowDefaults(int row) override { setValue(row, InUse, QStringLiteral("Y")); }
};

class DictionaryFormTest : public DbTest {
protected:
    void SetUp() override
    {
        // Calls the base SetUp first, since it provides the fresh database the table is created
        // in.
        DbTest::SetUp();
        // Uses plain column types that both engines accept; DOUBLE PRECISION backs the Number
        // column.
        db().exec(QStringLiteral("CREATE TABLE XT_TMDL01 (DM0000 VARCHAR(20) NOT NULL PRIMARY KEY, MC0000 VARCHAR(60) NOT NULL, "
                                 "YGBH00 INTEGER, YGXM00 VARCHAR(40), JG0000 DOUBLE PRECISION, SYBZ00 VARCHAR(1))"));
        // Inserts three rows with no staff member; B2 is marked not in use for the row colour
        // check.
        for (const QVariantList &r :
            { QVariantList { "A1", "甲", 1.5, "Y" }, QVariantList { "B2", "乙", 2.0, "N" }, QVariantList { "C3", "丙", 3.0, "Y" } })
            db().exec(QStringLiteral("INSERT INTO XT_TMDL01 (DM0000, MC0000, JG0000, SYBZ00) VALUES (?, ?, ?, ?)"), r);
        // Adds one staff member whose PYSM00 value ZS matches the zs that the pick tests type.
        db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, PYSM00, CZBZ00) VALUES (401, 'ZS01', '张三', 'ZS', '1')"));
        session.staffId = 401;

        DictionaryConfig config;
        // Allows several selected rows to be deleted at once, which the delete test uses.
        config.multiDelete = true;
        config.searchColumn = PriceModel::Name;
        config.searchCaption = QStringLiteral("名称");
        // Choosing a staff row copies its YGBH00 into Staff and its ZWXM00 into StaffName.
        config.picks.push_back({ PriceModel::Staff, lookups::staff(),
            { { QStringLiteral("YGBH00"), PriceModel::Staff }, { QStringLiteral("ZWXM00"), PriceModel::StaffName } } });
        // Gives a character class only for the price column and no filter elsewhere; for example,
        // typing 1a2.5x into the price leaves 12.5.
        config.keyFilter
            = [](const TableModel &, int, int column) { return column == PriceModel::Price ? QStringLiteral("[0-9.]") : QString(); };
        // Rows whose in-use flag is N get the colour; every other row gets an invalid colour,
        // which means the default.
        config.rowColour = [](const TableModel &m, int row) {
            return m.text(row, PriceModel::InUse) == QStringLiteral("N") ? QColor(0xFF, 0x80, 0xFF) : QColor();
        };
        BaseFormContext context { &db(), &session, {} };
        // The form takes the model, and a QPointer holds the form so TearDown can tell whether a
        // test already closed and deleted it.
        form = new DictionaryForm(QStringLiteral("frmTestDict"), context, new PriceModel(db()), config);
        form->setInteraction(&ui);
        // Testers on both the source model and the sort/filter proxy catch inconsistent model
        // signals throughout each test.
        tester = std::make_unique<QAbstractItemModelTester>(form->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        proxyTester = std::make_unique<QAbstractItemModelTester>(form->proxy(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        form->resize(800, 500);
        form->show();
        QApplication::setActiveWindow(form);
        // The window must be exposed before editors open and key clicks reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void TearDown() override
    {
        // Destroys the testers first, while the models they watch still exist.
        tester.reset();
        proxyTester.reset();
        // Skipped when the QPointer is null; otherwise the interaction is detached and
        // delete-on-close turned off so the form is deleted exactly once, here.
        if (form) {
            form->setInteraction(nullptr);
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            delete form.data();
        }
        DbTest::TearDown();
    }
    QStringList stored()
    {
        QStringList out;
        // Reads straight from the table, so only committed rows count, each as code=name, for
        // example A1=甲.
        for (const Row &r : db().rows(QStringLiteral("SELECT DM0000, MC0000 FROM XT_TMDL01 ORDER BY DM0000")))
            out << r.text("DM0000") + "=" + r.text("MC0000");
        return out;
    }
    void typeInto(int row, int column, const QString &text)
    {
        form->focusCell(row, column);
        // Opens the editor of the focused cell so that the editor becomes the focus widget; Tab
        // then commits the text and moves on.
        form->grid()->edit(form->grid()->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Chinese cannot be typed as key clicks: the input method's result lands as text.
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Tab);
    }

    Session session;
    ScriptedInteraction ui;
    QPointer<DictionaryForm> form;
    std::unique_ptr<QAbstractItemModelTester> tester, proxyTester;
};

TEST_F(DictionaryFormTest, ToolBarAndModesShowTheSystemsTextsAndBrowseIsReadOnly)
{
    // Collects the captions in toolbar order, including their mnemonic markers.
    QStringList captions;
    for (QAction *a : form->toolBar()->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList { "增加(&A)", "删除(&D)", "修改(&E)", "保存(&S)", "取消(&C)", "刷新(&R)", "退出(&X)" }));
    EXPECT_EQ(form->action(DictionaryForm::Command::Save)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));

    // In browse mode all three rows show, no cell is editable, save is disabled and sorting is on.
    ASSERT_EQ(form->proxy()->rowCount(), 3);
    // The rows in the model's order until the user sorts by a title.
    EXPECT_EQ(form->proxy()->index(0, PriceModel::Code).data().toString(), QStringLiteral("A1"));
    EXPECT_EQ(form->modeText(), QStringLiteral("浏览"));
    EXPECT_TRUE(form->hintText().isEmpty());
    EXPECT_FALSE(form->proxy()->flags(form->proxy()->index(0, PriceModel::Name)) & Qt::ItemIsEditable);
    EXPECT_FALSE(form->action(DictionaryForm::Command::Save)->isEnabled());
    EXPECT_TRUE(form->grid()->isSortingEnabled());

    // Alt+E: edit mode, cells editable, the delete hint shown, sorting off.
    form->grid()->setFocus();
    // Alt+E is the edit command's shortcut, sent to the grid.
    QTest::keyClick(form->grid(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Edit);
    EXPECT_EQ(form->modeText(), QStringLiteral("修改"));
    EXPECT_EQ(form->hintText(), QStringLiteral("CTRL+DEL键，删除当前记录！"));
    EXPECT_TRUE(form->proxy()->flags(form->proxy()->index(0, PriceModel::Name)) & Qt::ItemIsEditable);
    EXPECT_FALSE(form->grid()->isSortingEnabled());
    form->cancel();
    // Add appends a row to the model and cancel removes it again, so the row count goes 3, 4, 3.
    form->add();
    EXPECT_EQ(form->modeText(), QStringLiteral("增加"));
    EXPECT_EQ(form->model()->rowCount(), 4);
    form->cancel();
    EXPECT_EQ(form->modeText(), QStringLiteral("浏览"));
    EXPECT_EQ(form->model()->rowCount(), 3);
}

TEST_F(DictionaryFormTest, SaveChecksTheRowsFocusesTheOffendingCellAndKeepsTheEdits)
{
    form->add();
    // The appended row is the last row of the source model.
    const int row = form->model()->rowCount() - 1;
    typeInto(row, PriceModel::Code, QStringLiteral("D4"));
    ASSERT_EQ(form->model()->text(row, PriceModel::Code), QStringLiteral("D4"));

    // checkRow finds the empty name: one warning, add mode kept, focus on the name cell and
    // nothing written.
    EXPECT_FALSE(form->save());
    EXPECT_EQ(ui.texts_of("warn"), QStringList { QStringLiteral("名称不能空!") });
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Add);
    EXPECT_EQ(form->currentRow(), row);
    EXPECT_EQ(form->grid()->currentIndex().column(), int(PriceModel::Name));
    EXPECT_EQ(stored(), (QStringList { "A1=甲", "B2=乙", "C3=丙" }));

    // The name holds a quote, an underscore and a percent sign, characters that matter in SQL
    // literals and LIKE patterns.
    typeInto(row, PriceModel::Name, QStringLiteral("丁's_%"));
    // A duplicate code is the database's refusal: its message, the mode and the edits stay.
    typeInto(row, PriceModel::Code, QStringLiteral("A1"));
    // Code A1 collides with the primary key, and the database's refusal arrives as a single error
    // message.
    EXPECT_FALSE(form->save());
    ASSERT_EQ(ui.texts_of("error").size(), 1);
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Add);
    EXPECT_EQ(form->model()->text(row, PriceModel::Name), QStringLiteral("丁's_%"));

    typeInto(row, PriceModel::Code, QStringLiteral("D4"));
    // Alt+S saves through the toolbar shortcut, and a successful save returns the form to browse
    // mode.
    QTest::keyClick(form->grid(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Browse);
    EXPECT_EQ(stored(), (QStringList { "A1=甲", "B2=乙", "C3=丙", "D4=丁's_%" }));

    // The search box finds the name as typed.
    form->searchBox()->setText(QStringLiteral("_%"));
    // Only D4's name contains _% literally, so the search matches these as plain text, not as
    // wildcards.
    ASSERT_EQ(form->proxy()->rowCount(), 1);
    EXPECT_EQ(form->proxy()->index(0, PriceModel::Code).data().toString(), QStringLiteral("D4"));
}

TEST_F(DictionaryFormTest, DeleteAsksThenDeletesTheChosenRows)
{
    // Row 1 is B2.
    form->focusCell(1, PriceModel::Name);
    // A scripted no answers the confirmation, which empties the answer queue again.
    ui.answers = { false };
    form->deleteSelected();
    EXPECT_EQ(stored().size(), 3);
    // Exactly one message is recorded: the OK/Cancel confirmation, with its text and caption.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, QStringLiteral("askOkCancel"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("确定删除吗？"));
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("删除警告"));

    ui.answers = { true };
    // This time the answer is yes, so B2 is deleted and a success message follows.
    form->deleteSelected();
    EXPECT_EQ(stored(), (QStringList { "A1=甲", "C3=丙" }));
    EXPECT_EQ(ui.lastText(), QStringLiteral("删除成功!"));

    // Several rows at once where the dictionary allows it, after its own question.
    form->grid()->selectAll();
    // Two questions are asked but the queue holds only one yes; the other finds the queue empty,
    // and an empty queue answers askOkCancel with yes.
    ui.answers = { true };
    form->deleteSelected();
    EXPECT_TRUE(ui.texts_of("askOkCancel").contains(QStringLiteral("您确定要一次删除多条记录吗？")));
    EXPECT_TRUE(stored().isEmpty());

    // Ctrl+Del deletes only while editing.
    db().exec(QStringLiteral("INSERT INTO XT_TMDL01 (DM0000, MC0000) VALUES ('E5', '戊')"));
    form->refresh();
    form->focusCell(0, PriceModel::Name);
    const size_t before = ui.messages.size();
    // In browse mode Ctrl+Del does nothing, and no question is asked.
    QTest::keyClick(form->grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ui.messages.size(), before);
    form->edit();
    ui.answers = { true };
    // In edit mode the same keys ask first, and the scripted yes deletes E5.
    QTest::keyClick(form->grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(DictionaryFormTest, ClosingOrChangingPageWhileEditingIsRefusedUntilSaved)
{
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("一"));
    tabs.addTab(new QWidget, QStringLiteral("二"));
    // The form watches the tab widget and undoes page changes while it holds unsaved edits.
    form->guardPages(&tabs);

    form->edit();
    typeInto(0, PriceModel::Name, QStringLiteral("甲改"));
    // The change is undone, so the current page stays at 0 and a warning is recorded.
    tabs.setCurrentIndex(1);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("请先保存当前窗口！"));

    // A scripted no to the save question leaves close refused and the edit in the model unsaved.
    ui.answers = { false };
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ui.lastText(), QStringLiteral("数据已修改，是否保存？"));
    EXPECT_EQ(form->model()->text(0, PriceModel::Name), QStringLiteral("甲改"));

    ui.answers = { true };
    // Delete-on-close is turned off so the form survives the close for the checks that follow.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // A yes saves first; then the close succeeds and the tab change is allowed again.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(stored().first(), QStringLiteral("A1=甲改"));
    tabs.setCurrentIndex(1);
    EXPECT_EQ(tabs.currentIndex(), 1);
}

TEST_F(DictionaryFormTest, PickListsKeyFiltersAndRowColoursComeFromTheConfiguration)
{
    form->edit();
    // The staff column is picked from the staff list; the chosen row fills number and name.
    form->focusCell(0, PriceModel::Staff);
    form->grid()->edit(form->grid()->currentIndex());
    auto *pick = qobject_cast<LookupEdit *>(QApplication::focusWidget());
    ASSERT_NE(pick, nullptr);
    QTest::keyClicks(pick, QStringLiteral("zs"));
    ASSERT_TRUE(pick->isPopupVisible());
    pick->chooseRow(0);
    // commitEditing writes the open editor's value into the model.
    form->grid()->commitEditing();
    EXPECT_EQ(form->model()->value(0, PriceModel::Staff).toLongLong(), 401);
    EXPECT_EQ(form->model()->text(0, PriceModel::StaffName), QStringLiteral("张三"));

    // The price takes digits and the point only.
    form->focusCell(0, PriceModel::Price);
    form->grid()->edit(form->grid()->currentIndex());
    auto *price = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(price, nullptr);
    ASSERT_NE(price->validator(), nullptr);
    price->clear();
    // The key filter's validator drops the letters, leaving 12.5.
    QTest::keyClicks(price, QStringLiteral("1a2.5x"));
    EXPECT_EQ(price->text(), QStringLiteral("12.5"));
    form->grid()->commitEditing();
    EXPECT_DOUBLE_EQ(form->model()->value(0, PriceModel::Price).toDouble(), 12.5);

    // Proxy row 1 is B2, whose in-use flag is N.
    EXPECT_EQ(form->delegate()->rowColour(form->proxy()->index(1, 0)), QColor(0xFF, 0x80, 0xFF)); // B2 not in use
    EXPECT_FALSE(form->delegate()->rowColour(form->proxy()->index(0, 0)).isValid());

    // Saving writes the picked staff name to the table.
    ASSERT_TRUE(form->save());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT YGXM00 FROM XT_TMDL01 WHERE DM0000 = 'A1'")), QStringLiteral("张三"));
}

TEST_F(DictionaryFormTest, ColumnWidthsAreKeptPerUser)
{
    // The width of 211 pixels is stored when the form closes.
    form->grid()->horizontalHeader()->resizeSection(PriceModel::Name, 211);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(form->close());

    // A new form with the same name and session but an empty configuration gets the stored width
    // back.
    DictionaryForm again(QStringLiteral("frmTestDict"), BaseFormContext { &db(), &session, {} }, new PriceModel(db()), DictionaryConfig {});
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.grid()->horizontalHeader()->sectionSize(PriceModel::Name), 211);
}

TEST_F(DictionaryFormTest, WithoutTheRightTheFormOnlyBrowsesAndRefusesEveryChange)
{
    bool right = false;
    DictionaryConfig config;
    // While mayEdit returns false, Add, Delete and Edit are disabled, and editRefusal is the
    // warning each refused command shows.
    config.mayEdit = [&right] { return right; };
    config.editRefusal = QStringLiteral("没有权限!");
    DictionaryForm other(QStringLiteral("frmTestDict"), BaseFormContext { &db(), &session, {} }, new PriceModel(db()), config);
    other.setAttribute(Qt::WA_DeleteOnClose, false);
    other.setInteraction(&ui);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_FALSE(other.action(DictionaryForm::Command::Add)->isEnabled());
    EXPECT_FALSE(other.action(DictionaryForm::Command::Delete)->isEnabled());
    EXPECT_FALSE(other.action(DictionaryForm::Command::Edit)->isEnabled());

    // The commands themselves refuse too (a short-cut, a call from the window's own code).
    other.add();
    other.edit();
    other.focusCell(0, PriceModel::Name);
    other.deleteSelected();
    EXPECT_EQ(ui.texts_of("warn"), (QStringList { "没有权限!", "没有权限!", "没有权限!" }));
    EXPECT_EQ(other.mode(), DictionaryForm::Mode::Browse);
    EXPECT_EQ(other.model()->rowCount(), 3);
    EXPECT_EQ(stored().size(), 3);
    EXPECT_FALSE(other.proxy()->flags(other.proxy()->index(0, PriceModel::Name)) & Qt::ItemIsEditable);

    // The right is asked at the command, not once at opening.
    right = true;
    // With the right now granted, the same form enters edit mode.
    other.edit();
    EXPECT_EQ(other.mode(), DictionaryForm::Mode::Edit);
    other.cancel();
}

TEST_F(DictionaryFormTest, PicksAreTailoredToTheRowBeingEdited)
{
    DictionaryConfig config;
    // The staff pick offers only the staff member whose number the row's order column names.
    DictionaryPick pick { PriceModel::Staff, lookups::staff(), { { QStringLiteral("YGBH00"), PriceModel::Staff } } };
    // adjust runs for the row being edited and adds a filter that keeps only staff whose YGBH00
    // equals that row's Price value, here 402 for A1.
    pick.adjust = [](LookupConfig &lookup, const TableModel &model, int row) {
        lookup.filter.push_back({ QStringLiteral("YGBH00"), { model.value(row, PriceModel::Price).toLongLong() } });
    };
    config.picks.push_back(pick);
    // A second staff member also has ZS, so the filter rather than the typed text decides which
    // one is offered.
    db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, PYSM00, CZBZ00) VALUES (402, 'ZS02', '张四', 'ZS', '1')"));
    // Row A1's price, 402, is the value the filter reads.
    db().exec(QStringLiteral("UPDATE XT_TMDL01 SET JG0000 = 402 WHERE DM0000 = 'A1'"));
    DictionaryForm guarded(QStringLiteral("frmTestDict2"), BaseFormContext { &db(), &session, {} }, new PriceModel(db()), config);
    guarded.setAttribute(Qt::WA_DeleteOnClose, false);
    guarded.setInteraction(&ui);
    guarded.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&guarded));
    guarded.edit();
    ASSERT_EQ(guarded.mode(), DictionaryForm::Mode::Edit);
    guarded.focusCell(0, PriceModel::Staff);
    guarded.grid()->edit(guarded.grid()->currentIndex());
    auto *edit = qobject_cast<LookupEdit *>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("zs"));
    ASSERT_TRUE(edit->isPopupVisible());
    EXPECT_EQ(edit->popup()->rowCount(), 1); // 张三 (401) is not offered
    edit->chooseRow(0);
    guarded.grid()->commitEditing();
    // The pick copied 402 into the Staff column.
    EXPECT_EQ(guarded.model()->value(0, PriceModel::Staff).toLongLong(), 402);
    guarded.cancel();
}

TEST_F(DictionaryFormTest, EscapeInACellDropsOnlyThatCellsTypingNotTheUnsavedRows)
{
    form->edit();
    typeInto(0, PriceModel::Name, QStringLiteral("甲2"));
    // Add during editing keeps the edited row and moves focus to the new row's code editor.
    form->add();
    auto *code = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(code, nullptr);
    code->setText(QStringLiteral("D4"));
    QTest::keyClick(code, Qt::Key_Tab);
    // Typing into another cell and leaving it with Escape.
    form->focusCell(1, PriceModel::Name);
    form->grid()->edit(form->grid()->currentIndex());
    auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("不要"));
    // Escape drops only this editor's text: B2 keeps its name, while A1's edit and the inserted
    // row stay.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(form->model()->text(1, PriceModel::Name), QStringLiteral("乙"));
    EXPECT_EQ(form->model()->text(0, PriceModel::Name), QStringLiteral("甲2"));
    ASSERT_EQ(form->model()->rowCount(), 4);
    EXPECT_EQ(form->model()->rowState(3), TableModel::RowState::Inserted);
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Add);
    // Cancel discards both the inserted row and A1's change, leaving a model with no pending
    // changes.
    form->cancel();
    EXPECT_EQ(form->model()->rowCount(), 3);
    EXPECT_FALSE(form->model()->isDirty());
}

} // namespace
} // namespace lis::test
