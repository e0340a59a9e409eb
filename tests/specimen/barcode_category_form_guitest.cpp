/*
 * Drives the barcode category window of the demo hospital through its menu, as a logged-in user.
 * open() attaches a fatal QAbstractItemModelTester to the form's item-category model. cell() maps
 * a source row and column through the form's proxy to the grid rectangle used for pixel checks and
 * mouse clicks. The first test covers the category tab: colour painting, adding and saving with
 * validation, refusing to change tabs with unsaved edits, the colour chooser, and confirmed
 * deletion. The second covers the mapping tab's tree, ticks written at once, a non-requestable
 * item and the find dialog.
 */
#include "SpecimenWindowTest.h"

#include "core/Identifiers.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/BarcodeCategoryForm.h"
#include "ui/UiTexts.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

namespace lis::test {
namespace {

using specimen::BarcodeCategoryModel;
namespace txt = specimen::texts::barcodeCategories;

class BarcodeCategoryWindowTest : public SpecimenWindowTest {
protected:
    BarcodeCategoryForm *open()
    {
        auto *form = openFromMenu<BarcodeCategoryForm>(actions::barcodeCategories());
        // The tester is made only when the window opened, and it is kept in testers so it watches
        // the model for the rest of the test.
        if (form)
            testers.push_back(
                std::make_unique<QAbstractItemModelTester>(form->categories(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        return form;
    }
    QRect cell(BarcodeCategoryForm *form, int row, int column)
    {
        // The grid shows the proxy, so the source index is mapped first; without it the rectangle
        // could belong to another row once the proxy reorders rows.
        return form->grid()->visualRect(form->proxy()->mapFromSource(form->model()->index(row, column)));
    }
};

TEST_F(BarcodeCategoryWindowTest, CategoriesAreEditedWithTheColourDialogAndTheTabWaitsForTheSave)
{
    login(1, "0001");
    auto *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), forms::barcodeCategories());
    EXPECT_EQ(form->windowTitle(), txt::windowTitle());
    ASSERT_EQ(form->tabs()->count(), 2);
    EXPECT_EQ(form->tabs()->tabText(1), txt::mappingTab());
    TableModel *m = form->model();
    // The demo database holds six categories.
    ASSERT_EQ(m->rowCount(), 6);
    EXPECT_EQ(form->modeText(), ui::texts::dictionary::browseMode());

    // The colour cell is painted in the tube's colour (紫帽管 128,0,128), at its edge beside the text.
    const int purple = m->findRow(BarcodeCategoryModel::Prefix, QStringLiteral("10"));
    ASSERT_GE(purple, 0);
    // The viewport is grabbed because visualRect is in viewport coordinates, so the pixel
    // positions match.
    const QImage shot = form->grid()->viewport()->grab().toImage();
    const QRect colourCell = cell(form, purple, BarcodeCategoryModel::Colour);
    // Two pixels in from the left edge, at mid height, falls on the colour swatch, not the text.
    EXPECT_EQ(QColor(shot.pixel(colourCell.left() + 2, colourCell.center().y())), QColor(128, 0, 128));

    form->add();
    EXPECT_EQ(form->modeText(), ui::texts::dictionary::addMode());
    EXPECT_EQ(form->hintText(), ui::texts::dictionary::deleteHint());
    // The added row is the last one of the source model.
    const int row = m->rowCount() - 1;
    form->grid()->discardEditing();
    typeInto(form, row, BarcodeCategoryModel::Prefix, QStringLiteral("70"));
    // The save is refused and the table still holds its six rows.
    EXPECT_FALSE(form->save()) << "a prefix without a name";
    EXPECT_EQ(ui.lastText(), txt::nameEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_TXMLB0")).toInt(), 6);

    // Leaving the tab with the edits unsaved is refused.
    form->tabs()->setCurrentIndex(BarcodeCategoryForm::MappingTab);
    // The tab widget snaps back to the category tab and shows saveFirst.
    EXPECT_EQ(form->tabs()->currentIndex(), int(BarcodeCategoryForm::CategoryTab));
    EXPECT_EQ(ui.lastText(), txt::saveFirst());
    EXPECT_TRUE(form->action(DictionaryForm::Command::Save)->isEnabled()) << "still editing the categories";
    EXPECT_TRUE(form->action(DictionaryForm::Command::Add)->isEnabled());

    typeInto(form, row, BarcodeCategoryModel::Name, QStringLiteral("蓝帽管"));
    QColor offered;
    // The chooser is replaced so that no real dialog opens: it records the colour offered and
    // returns a fixed one.
    form->setColourChooser([&offered](const QColor &initial) -> std::optional<QColor> {
        offered = initial;
        return QColor(30, 144, 255);
    });
    const QRect newColour = cell(form, row, BarcodeCategoryModel::Colour);
    // The click selects the cell and the double click opens the chooser.
    QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {}, newColour.center());
    QTest::mouseDClick(form->grid()->viewport(), Qt::LeftButton, {}, newColour.center());
    // The new row has no colour yet, so the chooser is given an invalid QColor.
    EXPECT_FALSE(offered.isValid()) << "a row without a colour offers none";
    // The chosen colour is kept as "r,g,b" text.
    EXPECT_EQ(m->text(row, BarcodeCategoryModel::Colour), QStringLiteral("30,144,255"));
    ASSERT_TRUE(form->save());
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Browse);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT TXMYSZ FROM JY_TXMLB0 WHERE TXMQZ0 = '70'")), QStringLiteral("30,144,255"));
    // A new category is saved as in use, though the test never set it.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SYBZ00 FROM JY_TXMLB0 WHERE TXMQZ0 = '70'")), QStringLiteral("Y"));

    // In browse mode the colour dialog does not open.
    offered = QColor();
    form->chooseColour(m->findRow(BarcodeCategoryModel::Prefix, QStringLiteral("70")));
    // offered was reset just before, so staying invalid shows the chooser was not called.
    EXPECT_FALSE(offered.isValid());

    // Deleting asks first.
    form->edit();
    form->focusCell(m->findRow(BarcodeCategoryModel::Prefix, QStringLiteral("70")), BarcodeCategoryModel::Name);
    // Cleared so this deletion's messages can be counted: the question first, then the notice that
    // the row was deleted.
    ui.messages.clear();
    form->deleteSelected();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, ui::texts::dictionary::deleteQuestion());
    EXPECT_EQ(ui.messages[0].caption, ui::texts::dictionary::deleteCaption());
    EXPECT_EQ(ui.messages[1].text, ui::texts::dictionary::deleted());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_TXMLB0 WHERE TXMQZ0 = '70'")).toInt(), 0);
    // A category the demo's items use is kept.
    form->focusCell(purple, BarcodeCategoryModel::Name);
    // Purple is mapped by the demo's items, so the delete is refused and its row remains.
    form->deleteSelected();
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("该条形码类别已对照")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_TXMLB0 WHERE TXMQZ0 = '10'")).toInt(), 1);
    form->cancel();
}

TEST_F(BarcodeCategoryWindowTest, TheMappingTabTicksTheChosenItemsCategories)
{
    // A fee of a class that may not be requested, in the tree among the laboratory items' groups.
    db().exec(QStringLiteral("INSERT INTO BM_ZLXMLB (LBBH00, LBMC00, SFYXSQ) VALUES ('9', '挂号', 'N')"));
    // Item 900 gets LBBZ00 '1', as group rows have, in class '9', which is stored as not
    // requestable.
    db().exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBH00, LBBZ00) VALUES (900, '110000001', '挂号费', '9', '1')"));
    login(1, "0001");
    auto *form = open();
    ASSERT_NE(form, nullptr);
    form->tabs()->setCurrentIndex(BarcodeCategoryForm::MappingTab);
    ASSERT_EQ(form->tabs()->currentIndex(), int(BarcodeCategoryForm::MappingTab));
    // On the mapping tab, Add is disabled because ticks are written at once, while Exit stays
    // enabled.
    EXPECT_FALSE(form->action(DictionaryForm::Command::Add)->isEnabled()) << "the ticks save themselves";
    EXPECT_TRUE(form->action(DictionaryForm::Command::Exit)->isEnabled());
    EXPECT_EQ(form->nodes().size(), 15u);

    // 血常规 (70001) is in the purple tube.
    ASSERT_TRUE(form->showItem(70001));
    specimen::ItemCategoryModel *cats = form->categories();
    ASSERT_GT(cats->rowCount(), 1);
    // Mapped categories come first, so row 0 is the purple '10' and row 1 is one that is not
    // mapped.
    EXPECT_EQ(cats->category(0).prefix, QStringLiteral("10"));
    EXPECT_TRUE(cats->category(0).mapped);
    EXPECT_FALSE(cats->category(1).mapped);
    EXPECT_TRUE(form->itemLabel()->text().contains(QStringLiteral("血常规")));

    // Ticking a second category writes it at once.
    const QString second = cats->category(1).prefix;
    // Whatever category is second gets ticked and then unticked, which leaves only the original
    // mapping.
    ASSERT_TRUE(cats->setData(cats->index(1, specimen::ItemCategoryModel::Mapped), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_TXMDY0 WHERE ZLXMID = 70001 AND TXMQZ0 = ?"), { second }).toInt(), 1);
    ASSERT_TRUE(cats->setData(cats->index(1, specimen::ItemCategoryModel::Mapped), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_TXMDY0 WHERE ZLXMID = 70001")).toInt(), 1);

    // The fee offers nothing.
    ASSERT_TRUE(form->showItem(900));
    // The label shows the refusal instead of the item's name, and no categories are listed.
    EXPECT_EQ(form->itemLabel()->text(), txt::notRequestable());
    EXPECT_EQ(cats->rowCount(), 0);

    // 项目查找定位: an empty search is refused; 下一个 steps to the next match.
    form->openFind();
    auto *box = form->findDialog()->findChild<QLineEdit *>();
    ASSERT_NE(box, nullptr);
    box->clear();
    // With an empty box, findNext shows the prompt and moves nothing.
    form->findNext();
    EXPECT_EQ(ui.lastText(), txt::findPrompt());
    box->setText(QStringLiteral("尿常规"));
    // The first push button that findChild finds in the dialog starts the search.
    form->findDialog()->findChild<QPushButton *>()->click();
    // Both the tree's current index and the item label follow the match.
    const QModelIndex current = form->tree()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_TRUE(current.data().toString().contains(QStringLiteral("尿常规")));
    EXPECT_TRUE(form->itemLabel()->text().contains(QStringLiteral("尿常规")));
    form->findDialog()->hide();
}

} // namespace
} // namespace lis::test
