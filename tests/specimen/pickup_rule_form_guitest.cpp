/*
 * Drives the pickup rule window from its menu entry. Opening it gives every requestable item one
 * row in JY_QDPZ00 and in the item grid. On the times tab, the add button refuses an empty panel
 * and appends one rule per ticked type. Choosing a rule row writes it back into the panels. The
 * fixture's fill helper ticks one type's panel and writes values into that panel's editors by
 * position.
 */
#include "SpecimenWindowTest.h"

#include "core/Identifiers.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/PickupRuleForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

namespace lis::test {
namespace {

using specimen::PickupTimeModel;

class PickupRuleWindowTest : public SpecimenWindowTest {
protected:
    PickupRuleForm *open() { return openFromMenu<PickupRuleForm>(actions::pickupRules()); }
    // Values go to editors by index, so values must not outnumber the panel's editors. An editor
    // that is not a QLineEdit is skipped and its value is dropped.
    void fill(PickupRuleForm *form, int type, const QStringList &values)
    {
        const auto &p = form->panel(type);
        p.tick->setChecked(true);
        for (int i = 0; i < values.size(); ++i)
            if (auto *edit = qobject_cast<QLineEdit *>(p.editors[i]))
                edit->setText(values[i]);
    }
};

TEST_F(PickupRuleWindowTest, ShowingGivesEveryItemItsRowAndThePanelWritesAndReadsRules)
{
    const int requestable = db().scalar(QStringLiteral("SELECT COUNT(*) FROM VW_BM_ZLZD00 WHERE LBBH00 = '4' AND SFYXSQ = 'Y'")).toInt();
    // At least one requestable item is needed, or the row count checks below would pass with
    // nothing to compare.
    ASSERT_GT(requestable, 0);
    login(1, "0001");
    auto *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), forms::pickupRules());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_QDPZ00")).toInt(), requestable);
    EXPECT_EQ(form->model(PickupRuleForm::ItemPage)->rowCount(), requestable);
    ASSERT_EQ(form->tabs()->count(), 3);
    EXPECT_EQ(form->tabs()->tabText(1), specimen::texts::pickupWindow::timesAndPlacesTab());

    form->tabs()->setCurrentIndex(1);
    EXPECT_EQ(form->currentPage(), PickupRuleForm::TimePage);
    const int before = form->model(PickupRuleForm::TimePage)->rowCount();
    // Nothing ticked: refused.
    form->findChild<QPushButton *>(QStringLiteral("addRules"))->click();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, specimen::texts::pickup::nothingTicked());
    // Panel 0 takes a single free text. Panel 1 takes five values, in the order the stored
    // sentence below shows: cut-off time, days, time, days, time.
    fill(form, 0, { QStringLiteral("当日16点后取") });
    fill(form, 1, { "16:00", "0", "09:00", "1", "10:00" });
    form->findChild<QPushButton *>(QStringLiteral("addRules"))->click();
    TableModel *times = form->model(PickupRuleForm::TimePage);
    ASSERT_EQ(times->rowCount(), before + 2);
    // The new rows follow the panels' order, A then B, so the B rule is the second of them, at
    // before + 1.
    const int bRow = before + 1;
    EXPECT_EQ(times->text(bRow, PickupTimeModel::Type), QStringLiteral("B"));
    EXPECT_EQ(times->text(bRow, PickupTimeModel::Text), QStringLiteral("若[16:00]后采集，则[0]天后[09:00]取，前则[1]天后[10:00]取。"));

    // Choosing the row fills the panel back: only its type ticked, its values in place.
    form->focusCell(PickupRuleForm::TimePage, before, PickupTimeModel::Text);
    // Focusing the A row first and then the B row checks that switching rows unticks the earlier
    // type and clears its editor, not only that the panel was filled once.
    form->focusCell(PickupRuleForm::TimePage, bRow, PickupTimeModel::Text);
    EXPECT_FALSE(form->panel(0).tick->isChecked());
    EXPECT_TRUE(form->panel(1).tick->isChecked());
    EXPECT_EQ(qobject_cast<QLineEdit *>(form->panel(1).editors[2])->text(), QStringLiteral("09:00"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(form->panel(0).editors[0])->text(), QString());
}

} // namespace
} // namespace lis::test
