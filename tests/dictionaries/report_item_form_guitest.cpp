/*
 * Drives the report item dictionary form through real widgets over the demo database, playing the
 * part of a user. The fixture builds a ReportItemForm for XS with a ScriptedInteraction. That
 * interaction records every message and returns queued answers to questions, and fatal model
 * testers watch the item model, the reference model and the first two proxies. Helpers reach the
 * live cell editors through the focus widget, so the form must be shown and active before any of
 * them runs. The tests cover opening the form and the edit right, the reference page following the
 * current item, flags and colours, the add dialog, deletes, and save refusals.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "app/AppContext.h"
#include "app/ui/MainWindow.h"
#include "core/Identifiers.h"
#include "core/Registry.h"
#include "data/procs/ReferenceFill.h"
#include "dictionaries/DictionariesTexts.h"
#include "dictionaries/ui/DictionariesForms.h"
#include "dictionaries/ui/ReportItemAddDialog.h"
#include "dictionaries/ui/ReportItemForm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTest>
#include <QValidator>

namespace lis::test {
namespace {

using namespace lis::dictionaries;
namespace rt = lis::dictionaries::texts::reportItems;

// Turns a UTF-8 literal into a QString, so the Chinese captions compare exactly with what the form
// shows.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

class ReportItemFormTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        // Staff 1 is the one the menu test shows holding the edit right, so every form here may
        // enter Edit and Add.
        session.staffId = 1;
    }
    void TearDown() override
    {
        // The testers watch models reached through the form, so they are dropped before the form
        // is destroyed.
        testers.clear();
        if (form) {
            // The form is detached from the scripted interaction and kept from deleting itself on
            // close. Its destruction then neither posts messages nor deletes it a second time. The
            // QPointer is null if the form is already gone.
            form->setInteraction(nullptr);
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            delete form.data();
        }
        DbTest::TearDown();
    }
    void open()
    {
        // The form gets the fixture's database and session, so staff 1's rights apply.
        form = new ReportItemForm(BaseFormContext { &db(), &session, {} }, {});
        form->setInteraction(&ui);
        // The testers are in Fatal mode, so any break of the model contract during a test aborts
        // it at the signal that broke it.
        for (QAbstractItemModel *m :
            { static_cast<QAbstractItemModel *>(form->items()), static_cast<QAbstractItemModel *>(form->references()),
                static_cast<QAbstractItemModel *>(form->proxy(0)), static_cast<QAbstractItemModel *>(form->proxy(1)) })
            testers.push_back(std::make_unique<QAbstractItemModelTester>(m, QAbstractItemModelTester::FailureReportingMode::Fatal));
        form->resize(1200, 650);
        form->show();
        // The window is made active so the editors opened by the helpers take keyboard focus and
        // QApplication::focusWidget finds them.
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // Every test below starts on instrument XS, whose items the demo database holds in print
        // order.
        ASSERT_TRUE(form->chooseInstrument(QStringLiteral("XS")));
    }
    // Looks up the row whose Id column text equals the id. chooseItem asserts that the row exists.
    int itemRow(qint64 id) { return form->items()->findRow(ReportItemModel::Id, QString::number(id)); }
    void chooseItem(qint64 id)
    {
        const int row = itemRow(id);
        ASSERT_GE(row, 0);
        // The item page is named explicitly, and the assertion checks that moving the cell also
        // moved the form's current item.
        form->focusCell(ReportItemForm::ItemPage, row, ReportItemModel::ChineseName);
        ASSERT_EQ(form->currentItemRow(), row);
    }
    void showReferences()
    {
        form->tabs()->setCurrentIndex(1);
        ASSERT_EQ(form->currentPage(), int(ReportItemForm::ReferencePage));
    }
    // Types into a cell of the current page as a user does: the editor opens, takes the text, Tab.
    void typeInto(int row, int column, const QString &text)
    {
        // Without a page argument, focusCell works on whichever page is current.
        form->focusCell(row, column);
        form->grid()->edit(form->grid()->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // The editor opens holding the old value, so it is cleared before the keys are sent.
        editor->clear();
        QTest::keyClicks(editor, text);
        // Tab commits the editor's text to the model and moves on, the path a user's edit takes.
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    void pick(int row, int column, const QString &caption)
    {
        form->focusCell(row, column);
        form->grid()->edit(form->grid()->currentIndex());
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        ASSERT_NE(combo, nullptr);
        // findText matches the whole caption, so a missing caption fails here with that caption
        // printed.
        const int at = combo->findText(caption);
        ASSERT_GE(at, 0) << caption.toStdString();
        combo->setCurrentIndex(at);
        // Changing the combo index only changes the editor, and commitEditing writes the choice to
        // the model.
        form->grid()->commitEditing();
    }
    // Returns the database column names of the reference columns not hidden on the reference page,
    // in model column order.
    QStringList visibleReferenceColumns()
    {
        QStringList out;
        for (int c = 0; c < form->references()->columnCount(); ++c)
            if (!form->grid(ReportItemForm::ReferencePage)->isColumnHidden(c))
                out << form->references()->columns()[size_t(c)].name;
        return out;
    }

    Session session;
    ScriptedInteraction ui;
    // A QPointer, so TearDown sees null when the form has already been deleted.
    QPointer<ReportItemForm> form;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(ReportItemFormTest, OpensFromItsMenuEntryAndChangesNeedTheModuleRight)
{
    // Staff 1 has the dictionary's module right and staff 2 does not. Each gets a fresh main
    // window over a second connection.
    for (const auto &[staff, allowed] : { std::pair { 1, true }, std::pair { 2, false } }) {
        SCOPED_TRACE(staff);
        AppContext app;
        app.db = openSecond();
        app.session.staffId = staff;
        app.session.departmentId = 301;
        app.params = Parameters::fromPairs({});
        Registry registry;
        registerShell(registry);
        registerDictionaries(registry);
        MainWindow w(app, std::move(registry), MainWindowHooks {}, &ui);
        ASSERT_TRUE(w.prepare());
        QAction *entry = w.action(actions::reportItemDictionary());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->isEnabled(), allowed);
        // A disabled action cannot be triggered, so for staff 2 the form is opened by name. It
        // still opens, for browsing only.
        if (allowed)
            entry->trigger();
        else
            w.childShow(forms::reportItemDictionary()); // another window opening it by name
        ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
        auto *opened = qobject_cast<ReportItemForm *>(w.mdiArea()->subWindowList().first()->widget());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->windowTitle(), u("仪器项目字典"));
        EXPECT_EQ(opened->tabs()->tabText(0), u("报告项目字典"));
        EXPECT_EQ(opened->tabs()->tabText(1), u("项目参考值"));
        EXPECT_GT(opened->items()->rowCount(), 0);
        opened->setInteraction(&ui);
        // Staff 2's edit and add each post one warning, which is where the two messages counted
        // below come from.
        const size_t before = ui.messages.size();
        opened->edit();
        if (!allowed)
            opened->add();
        if (allowed) {
            EXPECT_EQ(opened->mode(), DictionaryForm::Mode::Edit);
            // Edit mode is left before the main window goes out of scope.
            opened->cancel();
        } else {
            EXPECT_EQ(opened->mode(), DictionaryForm::Mode::Browse);
            ASSERT_EQ(ui.messages.size(), before + 2);
            EXPECT_EQ(ui.messages.back().kind, QStringLiteral("warn"));
            EXPECT_EQ(ui.messages.back().text, rt::noEditRight());
        }
        // The main window is destroyed at the end of each pass, while the fixture's interaction
        // lives on.
        opened->setInteraction(nullptr);
    }
}

TEST_F(ReportItemFormTest, ReferencePageFollowsTheCurrentItemAndItsSwitches)
{
    open();
    EXPECT_EQ(form->instrumentBox()->currentText(), u("XS|血球仪"));
    ASSERT_GT(form->items()->rowCount(), 10);
    EXPECT_EQ(form->items()->text(0, ReportItemModel::ChineseName), u("白细胞计数")); // print order
    EXPECT_EQ(form->currentItemRow(), 0);
    // The item page shows the Id but hides the instrument, which the instrument box fixes. The
    // list on the reference page hides the Id.
    EXPECT_FALSE(form->grid(ReportItemForm::ItemPage)->isColumnHidden(ReportItemModel::Id));
    EXPECT_TRUE(form->grid(ReportItemForm::ItemPage)->isColumnHidden(ReportItemModel::Instrument));
    EXPECT_TRUE(form->grid(ReportItemForm::ItemListPage)->isColumnHidden(ReportItemModel::Id));

    // Item 1001 depends on age alone: eight reference rows, showing the age bounds and unit but no
    // sex or specimen column.
    chooseItem(1001); // by age only
    EXPECT_EQ(form->references()->rowCount(), 8);
    EXPECT_EQ(visibleReferenceColumns(),
        (QStringList { "NLXX00", "NLSX00", "NLDW00", "CKXX00", "CKSX00", "CKFW00", "CKZDY0", "XXTS00", "SXTS00", "JJZSX0", "JJZXX0" }));
    // Codes show their captions.
    showReferences();
    // The search box belongs to the item page, so it hides while the reference page is current.
    EXPECT_FALSE(form->searchBox(ReportItemForm::ItemPage)->isVisible()); // it searches the item page only
    const QModelIndex unit = form->proxy(1)->index(0, ReferenceValueModel::AgeUnit);
    EXPECT_EQ(form->delegate(1)->displayedText(unit), u("日"));

    // The list below moves the current item; both item grids agree.
    form->focusCell(ReportItemForm::ItemListPage, itemRow(1012), ReportItemModel::ChineseName); // by sex only
    EXPECT_EQ(form->currentItemRow(), itemRow(1012));
    EXPECT_EQ(form->currentRow(ReportItemForm::ItemPage), itemRow(1012));
    EXPECT_EQ(form->references()->rowCount(), 2);
    EXPECT_TRUE(visibleReferenceColumns().contains(QStringLiteral("XBDM00")));
    EXPECT_FALSE(visibleReferenceColumns().contains(QStringLiteral("NLXX00")));
    EXPECT_EQ(form->delegate(1)->displayedText(form->proxy(1)->index(0, ReferenceValueModel::Sex)), u("男"));

    // While the reference rows are edited, the page, the item and the instrument stay.
    form->edit();
    EXPECT_FALSE(form->grid(ReportItemForm::ItemListPage)->isEnabled());
    EXPECT_FALSE(form->instrumentBox()->isEnabled());
    form->tabs()->setCurrentIndex(0);
    EXPECT_EQ(form->tabs()->currentIndex(), 1);
    EXPECT_EQ(ui.lastText(), u("请先保存当前窗口！"));
    form->cancel();
    form->tabs()->setCurrentIndex(0);
    EXPECT_EQ(form->currentPage(), int(ReportItemForm::ItemPage));

    // Another instrument: its items, in print order.
    ASSERT_TRUE(form->chooseInstrument(QStringLiteral("LX")));
    ASSERT_GT(form->items()->rowCount(), 0);
    for (int row = 0; row < form->items()->rowCount(); ++row)
        EXPECT_EQ(form->items()->text(row, ReportItemModel::Instrument), QStringLiteral("LX"));
}

TEST_F(ReportItemFormTest, ItemGridShowsFlagsAsCheckBoxesColoursRowsAndChecksBeforeSaving)
{
    // Both flags are set before open, so the loaded rows carry them. 1002 is out of use, 1003 has
    // SFZHXM set and 1004 is left plain.
    db().exec(QStringLiteral("UPDATE JY_BGXMZD SET SYBZ00 = 'N' WHERE BGXMID = 1002"));
    db().exec(QStringLiteral("UPDATE JY_BGXMZD SET SFZHXM = 'Y' WHERE BGXMID = 1003"));
    open();
    const QModelIndex unused = form->proxy(0)->index(itemRow(1002), 0);
    EXPECT_EQ(form->delegate(0)->rowColour(unused), QColor(0xFF, 0x80, 0xFF));
    EXPECT_EQ(form->delegate(0)->rowColour(form->proxy(0)->index(itemRow(1003), 0)), QColor(0x80, 0x80, 0xFF));
    EXPECT_FALSE(form->delegate(0)->rowColour(form->proxy(0)->index(itemRow(1004), 0)).isValid());
    // The list on the reference page marks only the items out of use.
    EXPECT_EQ(form->delegate(2)->rowColour(form->proxy(2)->index(itemRow(1002), 0)), QColor(0xFF, 0x80, 0xFF));
    EXPECT_FALSE(form->delegate(2)->rowColour(form->proxy(2)->index(itemRow(1003), 0)).isValid());
    EXPECT_EQ(form->delegate(0)->displayedText(form->proxy(0)->index(itemRow(1004), ReportItemModel::ResultType)), u("数值型"));
    // Precision is stored as a digit count and shown as a format. The pick of 0.00 below stores 2.
    EXPECT_EQ(form->delegate(0)->displayedText(form->proxy(0)->index(itemRow(1004), ReportItemModel::Precision)), u("0.0"));

    form->edit();
    const int row = itemRow(1004);
    // A click on a flag turns it over.
    form->focusCell(row, ReportItemModel::BySex);
    const QRect cell = form->grid()->visualRect(form->grid()->currentIndex());
    QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(form->items()->text(row, ReportItemModel::BySex), QStringLiteral("Y"));
    // A name typed in the grid brings its codes.
    form->focusCell(row, ReportItemModel::ChineseName);
    form->grid()->edit(form->grid()->currentIndex());
    auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(name, nullptr);
    name->setText(u("单核细胞比率"));
    QTest::keyClick(name, Qt::Key_Tab);
    // The Tab that commits the name also fills the pinyin initials from it.
    EXPECT_EQ(form->items()->text(row, ReportItemModel::Pinyin), QStringLiteral("DHXBBL"));
    // The precision emptied: refused with the focus on it, the edits and the mode kept.
    form->items()->setValue(row, ReportItemModel::Precision, QString());
    EXPECT_FALSE(form->save());
    EXPECT_EQ(ui.lastText(), rt::precisionRequired());
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Edit);
    EXPECT_EQ(form->currentRow(), row);
    EXPECT_EQ(form->grid()->currentIndex().column(), int(ReportItemModel::Precision));
    pick(row, ReportItemModel::Precision, u("0.00"));
    ASSERT_TRUE(form->save());
    const auto stored = db().firstRow(QStringLiteral("SELECT ZWMC00, JD0000, CKZXB0, PYSM00 FROM JY_BGXMZD WHERE BGXMID = 1004"));
    EXPECT_EQ(stored->text(QStringLiteral("ZWMC00")), u("单核细胞比率"));
    EXPECT_EQ(stored->text(QStringLiteral("JD0000")), QStringLiteral("2"));
    EXPECT_EQ(stored->text(QStringLiteral("CKZXB0")), QStringLiteral("Y"));
    EXPECT_EQ(stored->text(QStringLiteral("PYSM00")), QStringLiteral("DHXBBL"));

    // The name search finds % and _ as typed.
    form->edit();
    form->items()->setData(form->items()->index(itemRow(1005), ReportItemModel::ChineseName), u("嗜酸_50%"));
    ASSERT_TRUE(form->save());
    form->searchBox(0)->setText(QStringLiteral("_50%"));
    ASSERT_EQ(form->proxy(0)->rowCount(), 1);
    EXPECT_EQ(form->proxy(0)->index(0, ReportItemModel::Id).data().toLongLong(), 1005);
}

TEST_F(ReportItemFormTest, AddDialogChecksItsFieldsThenTheNewItemGetsTwoReferenceRowsAndANewResultTheirRange)
{
    open();
    std::vector<QString> warnings;
    // The form calls this hook with the dialog before it runs. The checks inside therefore happen
    // while the add is in progress, and add() returns once the dialog is closed.
    form->beforeAddDialog = [&](QDialog &d) {
        auto &dialog = static_cast<ReportItemAddDialog &>(d);
        EXPECT_EQ(dialog.windowTitle(), u("仪器项目增加"));
        EXPECT_EQ(dialog.draft().instrument, QStringLiteral("XS"));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // An empty dialog stops at the first check, the Chinese name, and the focus lands in that
        // field.
        dialog.confirm();
        EXPECT_EQ(ui.lastText(), u("中文名称不能为空！"));
        EXPECT_TRUE(dialog.chineseNameEdit()->hasFocus());
        QTest::keyClicks(dialog.chineseNameEdit(), QStringLiteral("HbA1c"));
        dialog.chineseNameEdit()->setText(u("糖化血红蛋白"));
        // setText does not emit editingFinished, so the signal is sent by hand to run the
        // name-to-codes step done on leaving the field.
        emit dialog.chineseNameEdit()->editingFinished(); // leaving the field
        EXPECT_EQ(dialog.pinyinEdit()->text(), QStringLiteral("THXHDB"));
        EXPECT_FALSE(dialog.wubiEdit()->text().isEmpty());
        dialog.field(DraftProblem::Field::StandardCode)->setText(QStringLiteral("HBA1C"));
        dialog.field(DraftProblem::Field::Channel)->setText(QStringLiteral("31"));
        dialog.confirm();
        EXPECT_EQ(ui.lastText(), u("结果类型不能为空！"));
        dialog.resultTypeBox()->setCurrentIndex(dialog.resultTypeBox()->findText(u("数值型")));
        dialog.precisionBox()->setCurrentIndex(dialog.precisionBox()->findText(QStringLiteral("0.0")));
        dialog.confirm();
        EXPECT_EQ(ui.lastText(), u("顺序不能为空！"));
        EXPECT_TRUE(dialog.orderEdit()->hasFocus());
        // The order edit takes digits only: 9x9 becomes 99, which also makes the new item the last
        // by print order.
        QTest::keyClicks(dialog.orderEdit(), QStringLiteral("9x9"));
        EXPECT_EQ(dialog.orderEdit()->text(), QStringLiteral("99"));
        for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
            if (box->text() == u("参考值与性别相关"))
                box->setChecked(true);
        dialog.confirm();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    };
    form->add();
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Browse);
    QApplication::setActiveWindow(form);
    // The item is found by the standard code typed in the dialog.
    const qint64 item = db().scalar(QStringLiteral("SELECT BGXMID FROM JY_BGXMZD WHERE BZBM00 = 'HBA1C'")).toLongLong();
    ASSERT_GT(item, 0);
    // The concatenation packs three flags: sex Y from the checkbox, age N left unchecked, and in
    // use Y.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT CKZXB0 || CKZNL0 || SYBZ00 FROM JY_BGXMZD WHERE BGXMID = ?"), { item }),
        QStringLiteral("YNY"));
    // The new item is shown and current; it is the last by its order.
    EXPECT_EQ(form->currentItemRow(), itemRow(item));
    EXPECT_EQ(form->currentItemRow(), form->items()->rowCount() - 1);

    // Two reference rows, typed on the reference page.
    showReferences();
    EXPECT_EQ(form->references()->rowCount(), 0);
    // The new item depends on sex, so the sex column comes first among the visible ones.
    EXPECT_EQ(visibleReferenceColumns().first(), QStringLiteral("XBDM00"));
    // On the reference page, add enters Add mode and appends row 0.
    form->add();
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Add);
    pick(0, ReferenceValueModel::Sex, u("男"));
    // The item's result type is numeric, so the limit editor drops the letter: 4.0a is stored as
    // 4.0.
    typeInto(0, ReferenceValueModel::Low, QStringLiteral("4.0a"));
    typeInto(0, ReferenceValueModel::High, QStringLiteral("6.0"));
    typeInto(0, ReferenceValueModel::Range, QStringLiteral("4.0-6.0"));
    EXPECT_EQ(form->references()->text(0, ReferenceValueModel::Low), QStringLiteral("4.0")); // digits and the point only
    form->add();
    typeInto(1, ReferenceValueModel::Low, QStringLiteral("3.8"));
    typeInto(1, ReferenceValueModel::High, QStringLiteral("5.8"));
    typeInto(1, ReferenceValueModel::Range, QStringLiteral("3.8-5.8"));
    // The second row has no sex yet.
    EXPECT_FALSE(form->save());
    EXPECT_EQ(ui.lastText(), rt::referenceSexRequired());
    EXPECT_EQ(form->currentRow(), 1);
    EXPECT_EQ(form->grid()->currentIndex().column(), int(ReferenceValueModel::Sex));
    pick(1, ReferenceValueModel::Sex, u("女"));
    ASSERT_TRUE(form->save());
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Browse);
    // Both typed rows were stored with CKZDY0 'Y', though neither was set on the page.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XMCKZ0 WHERE BGXMID = ? AND CKZDY0 = 'Y'"), { item }).toInt(), 2);

    // A woman's new result of the item gets the women's range.
    db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, BRXM00, XB0000, CSRQ00, BBID00, YQDH00, YBH000, PYRQ00, JGZT00) "
                             "VALUES (990001, '测试', 'F', '19800101', '01', 'XS', 'XS9001', '20260101', '2')"));
    db().exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00) "
                             "VALUES (990001, '20260101', 'XS9001', ?, 'XS', '6.1')"),
        { item });
    const auto fill = procs::fillReference(db(), QStringLiteral("20260101"), QStringLiteral("XS9001"), item);
    ASSERT_TRUE(fill.has_value());
    EXPECT_EQ(fill->CKFW00, QStringLiteral("3.8-5.8"));
    EXPECT_FALSE(fill->JGZCBZ.isEmpty()); // 6.1 is above the women's range
}

TEST_F(ReportItemFormTest, AddDialogCancelAsksBeforeItCloses)
{
    open();
    const int before = db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_BGXMZD")).toInt();
    // The dialog is shown so that isVisible can tell whether reject closed it.
    form->beforeAddDialog = [&](QDialog &dialog) {
        dialog.show();
        static_cast<ReportItemAddDialog &>(dialog).chineseNameEdit()->setText(u("未存项目"));
        // Each question takes the next queued answer. A refusal keeps the dialog open, and only a
        // confirmed reject closes it as Rejected.
        ui.answers = { false };
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.messages.back().kind, QStringLiteral("ask"));
        EXPECT_EQ(ui.messages.back().text, u("确定退出吗"));
        EXPECT_EQ(ui.messages.back().caption, u("提示"));
        ui.answers = { true };
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    };
    form->add();
    // The name typed in the cancelled dialog left no row behind.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_BGXMZD")).toInt(), before);
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Browse);
}

TEST_F(ReportItemFormTest, DeletesOnlyTheCurrentReferenceRowButSeveralItemsAtOnce)
{
    open();
    chooseItem(1001);
    showReferences();
    ASSERT_EQ(form->references()->rowCount(), 8);
    const qint64 third = form->references()->value(2, ReferenceValueModel::Id).toLongLong();
    form->focusCell(2, ReferenceValueModel::Low);
    // The whole grid is selected, yet on the reference page only the current row, the third, is
    // deleted after one question.
    form->grid()->selectAll();
    ui.answers = { true };
    form->deleteSelected();
    EXPECT_EQ(ui.texts_of("askOkCancel"), QStringList { u("确定删除吗？") });
    EXPECT_EQ(ui.lastText(), u("删除成功!"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XMCKZ0 WHERE BGXMID = 1001")).toInt(), 7);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XMCKZ0 WHERE ID0000 = ?"), { third }).toInt(), 0);
    EXPECT_EQ(form->references()->rowCount(), 7);

    form->tabs()->setCurrentIndex(0);
    // The selection is cleared first so exactly the two rows for 1010 and 1011 are selected. With
    // more than one row the form asks the several-records question and deletes them all, and 1009
    // stays.
    form->grid()->selectionModel()->clearSelection();
    const QModelIndex a = form->proxy(0)->index(itemRow(1010), 0), b = form->proxy(0)->index(itemRow(1011), 0);
    form->grid()->setCurrentIndex(a);
    form->grid()->selectionModel()->select(a, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->grid()->selectionModel()->select(b, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ui.answers = { true };
    form->deleteSelected();
    EXPECT_EQ(ui.texts_of("askOkCancel").last(), u("您确定要一次删除多条记录吗？"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_BGXMZD WHERE BGXMID IN (1010, 1011)")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_BGXMZD WHERE BGXMID = 1009")).toInt(), 1);
}

TEST_F(ReportItemFormTest, AgeRulesAndARefusedSaveKeepTheEditsAndTheMode)
{
    open();
    chooseItem(1001); // by age
    showReferences();
    form->edit();
    const int row = 0;
    // Item 1001 depends on age, so a row with neither bound is refused with the focus on the lower
    // bound. One bound, here the upper 30, is enough.
    form->references()->setValue(row, ReferenceValueModel::AgeLow, QVariant());
    form->references()->setValue(row, ReferenceValueModel::AgeHigh, QVariant());
    EXPECT_FALSE(form->save());
    EXPECT_EQ(ui.lastText(), rt::referenceAgeBoundRequired());
    EXPECT_EQ(form->grid()->currentIndex().column(), int(ReferenceValueModel::AgeLow));
    typeInto(row, ReferenceValueModel::AgeHigh, QStringLiteral("30"));

    // The database refuses (its table is gone for the moment): its message, the edits and the mode stay.
    db().exec(QStringLiteral("ALTER TABLE JY_XMCKZ0 RENAME TO JY_XMCKZ0_AWAY"));
    EXPECT_FALSE(form->save());
    EXPECT_EQ(ui.messages.back().kind, QStringLiteral("error"));
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Edit);
    EXPECT_DOUBLE_EQ(form->references()->value(row, ReferenceValueModel::AgeHigh).toDouble(), 30);
    db().exec(QStringLiteral("ALTER TABLE JY_XMCKZ0_AWAY RENAME TO JY_XMCKZ0"));
    ASSERT_TRUE(form->save());
    // The lower bound was stored as NULL, shown as -1 by COALESCE, so the expected text is -1/30.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COALESCE(NLXX00, -1) || '/' || NLSX00 FROM JY_XMCKZ0 WHERE ID0000 = ?"),
                  { form->references()->value(row, ReferenceValueModel::Id) }),
        QStringLiteral("-1/30"));
}

} // namespace
} // namespace lis::test
