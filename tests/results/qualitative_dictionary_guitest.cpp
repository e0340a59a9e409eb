/*
 * GUI tests for the qualitative result dictionary window: choosing an instrument in the combo box
 * fills the item grid, the current item picks whose results the result grid shows, and add, save
 * and delete then write those results. open attaches a fatal model tester to the items model,
 * shown reads what the grid shows including unsaved rows, and stored reads the committed JY_LBJGMB
 * rows in XH0000 order. Comparing the two lets each test tell what the form holds apart from what
 * reached the database. User 1 logs in with the maintenance right and user 2 without it.
 */
#include "ResultsWindowTest.h"

#include "core/Identifiers.h"
#include "results/ui/QualitativeResultDictionary.h"
#include "ui/ui/LookupEdit.h"

#include <QComboBox>
#include <QTableView>

namespace lis::test {
namespace {

using results::QualitativeResultModel;

class QualitativeWindowTest : public ResultsWindowTest {
protected:
    // Returns null when the menu action yields no form. The tester is added only for a real form
    // and is kept in testers, so every later reset or insert of the items model is checked for the
    // rest of the test.
    QualitativeResultForm *open()
    {
        auto *form = openFromMenu<QualitativeResultForm>(actions::qualitativeResultDictionary());
        if (form)
            testers.push_back(
                std::make_unique<QAbstractItemModelTester>(form->items(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        return form;
    }
    QStringList shown(QualitativeResultForm *form)
    {
        QStringList out;
        for (int r = 0; r < form->model()->rowCount(); ++r)
            out << form->model()->text(r, QualitativeResultModel::Result);
        return out;
    }
    // Reads the table directly rather than the form's model, so unsaved or refused edits never
    // show up here.
    QStringList stored(qint64 item)
    {
        QStringList out;
        for (const Row &r : db().rows(QStringLiteral("SELECT JYJG00 FROM JY_LBJGMB WHERE BGXMID = ? ORDER BY XH0000"), { item }))
            out << r.text("JYJG00");
        return out;
    }
};

TEST_F(QualitativeWindowTest, TheInstrumentsItemsAndTheCurrentItemsResults)
{
    login(1, "0001");
    auto *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), forms::qualitativeResultDictionary());
    // The demo data has five instruments, and each caption joins the code and the name with "|".
    ASSERT_EQ(form->instrumentBox()->count(), 5);
    EXPECT_EQ(form->instrumentBox()->itemText(0), QStringLiteral("BA|细菌室"));

    // Selecting by the instrument code's data reloads the item grid, and the result grid follows
    // the first item.
    form->instrumentBox()->setCurrentIndex(form->instrumentBox()->findData(QStringLiteral("UF")));
    ASSERT_EQ(form->items()->rowCount(), 8); // the dipstick items, not the counted ones
    EXPECT_EQ(form->items()->text(0, results::ListItemModel::ChineseName), QStringLiteral("尿蛋白"));
    EXPECT_EQ(form->results()->item(), 3005);
    EXPECT_EQ(shown(form), (QStringList { "阴性", "弱阳性", "阳性" }));

    // Moving in the item grid shows that item's results.
    form->itemGrid()->setCurrentIndex(form->items()->index(3, results::ListItemModel::ChineseName));
    EXPECT_EQ(form->results()->item(), 3008);
    // Switching instruments resets the results to the new instrument's first item rather than
    // keeping the grid row.
    form->instrumentBox()->setCurrentIndex(form->instrumentBox()->findData(QStringLiteral("SG")));
    EXPECT_EQ(form->results()->item(), 5001);
    EXPECT_EQ(shown(form), (QStringList { "A型", "B型", "O型", "AB型" }));
}

TEST_F(QualitativeWindowTest, AResultIsPickedFromThePhrasesAndARepeatIsRefused)
{
    login(1, "0001");
    auto *form = open();
    ASSERT_NE(form, nullptr);
    form->chooseInstrument(QStringLiteral("UF"));
    ASSERT_EQ(form->results()->item(), 3005);

    form->add();
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Add);
    // While the results are edited the instrument and the item stay.
    EXPECT_FALSE(form->instrumentBox()->isEnabled());
    EXPECT_FALSE(form->itemGrid()->isEnabled());
    // The new row is appended last, and its Order is one past the highest shown: three results
    // give 4.
    const int row = form->model()->rowCount() - 1;
    EXPECT_EQ(form->model()->value(row, QualitativeResultModel::Order).toInt(), 4);
    // The result cell takes the typing at once.
    EXPECT_EQ(form->currentRow(), row);
    EXPECT_EQ(form->grid()->currentIndex().column(), int(QualitativeResultModel::Result));
    EXPECT_NE(qobject_cast<LookupEdit *>(QApplication::focusWidget()), nullptr);

    // The phrase picker: typing the pinyin "kyi" lists the phrase 可疑(±); choosing copies it and its codes.
    form->focusCell(row, QualitativeResultModel::Result);
    // Editing the focused Result cell opens the LookupEdit editor, which becomes the focus widget.
    form->grid()->edit(form->grid()->currentIndex());
    auto *pick = qobject_cast<LookupEdit *>(QApplication::focusWidget());
    ASSERT_NE(pick, nullptr);
    QTest::keyClicks(pick, QStringLiteral("ky"));
    ASSERT_TRUE(pick->isPopupVisible());
    // The first listed phrase is taken, and commitEditing writes the editor's value into the model
    // before the cells are read.
    pick->chooseRow(0);
    form->grid()->commitEditing();
    EXPECT_EQ(form->model()->text(row, QualitativeResultModel::Result), QStringLiteral("可疑(±)"));
    EXPECT_EQ(form->model()->text(row, QualitativeResultModel::Pinyin), QStringLiteral("KY"));
    // Only non-empty is checked, showing that the phrase's Wubi code was copied along with the
    // text.
    EXPECT_FALSE(form->model()->text(row, QualitativeResultModel::Wubi).isEmpty());

    // The same text again is refused before anything is written, the focus on the repeat.
    form->add();
    const int repeat = form->model()->rowCount() - 1;
    typeInto(form, repeat, QualitativeResultModel::Result, QStringLiteral("阳性"));
    // The save fails on the unsaved repeat, and the unchanged stored list proves nothing was
    // written, not even the valid pick.
    EXPECT_FALSE(form->save());
    EXPECT_EQ(ui.lastText(), QStringLiteral("检验结果重复!"));
    EXPECT_EQ(form->currentRow(), repeat);
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Add);
    EXPECT_EQ(stored(3005), (QStringList { "阴性", "弱阳性", "阳性" }));

    // Without the repeat the pick is stored for the item.
    form->focusCell(repeat, QualitativeResultModel::Result);
    // The queued answer confirms the delete prompt, so removing the unsaved repeat row leaves only
    // the pick for save.
    ui.answers = { true };
    form->deleteSelected();
    ASSERT_TRUE(form->save());
    EXPECT_EQ(stored(3005), (QStringList { "阴性", "弱阳性", "阳性", "可疑(±)" }));
    // A successful save leaves the editing mode, so the instrument box is usable again.
    EXPECT_TRUE(form->instrumentBox()->isEnabled());

    // Delete asks, removes the item's row of that text only.
    form->focusCell(form->model()->findRow(QualitativeResultModel::Result, QStringLiteral("阴性")), QualitativeResultModel::Result);
    ui.answers = { true };
    form->deleteSelected();
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("删除成功!"));
    EXPECT_EQ(stored(3005), (QStringList { "弱阳性", "阳性", "可疑(±)" }));
    // Item 3006 keeps its own row with the same text, so the delete matched both item and text.
    EXPECT_EQ(stored(3006).first(), QStringLiteral("阴性"));
}

TEST_F(QualitativeWindowTest, WithoutTheModuleRightTheListsOnlyBrowse)
{
    // User 2 lacks the right, so the menu action is disabled and the form is opened through
    // childShow, with its messages routed to ui.
    login(2, "1001");
    EXPECT_FALSE(window->action(actions::qualitativeResultDictionary())->isEnabled());
    auto *form = qobject_cast<QualitativeResultForm *>(window->childShow(forms::qualitativeResultDictionary()));
    ASSERT_NE(form, nullptr);
    form->setInteraction(&ui);
    form->chooseInstrument(QStringLiteral("UF"));
    EXPECT_EQ(form->model()->rowCount(), 3);
    form->add();
    form->edit();
    // Add and edit each warn once, and the form stays in Browse with nothing written.
    EXPECT_EQ(ui.texts_of("warn"), (QStringList { "您没有项目结果字典的维护权限！", "您没有项目结果字典的维护权限！" }));
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Browse);
    EXPECT_EQ(stored(3005).size(), 3);
}

} // namespace
} // namespace lis::test
