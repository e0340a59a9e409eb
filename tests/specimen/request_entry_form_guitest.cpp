/*
 * Drives the request entry window through mouse and key events after a technician login. The tests
 * look up a patient by number, add an item by its code, save, execute, and try to close with an
 * entry unsaved. Patient numbers and item codes come from the demo database through MIN queries,
 * so the tests need at least one outpatient and one item in category '4'. Every opened window's
 * sub item model is put under a fatal model tester.
 */
#include "SpecimenWindowTest.h"

#include "specimen/SpecimenTexts.h"
#include "specimen/ui/RequestEntryForm.h"
#include "ui/ui/LookupEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

using namespace lis;
using namespace lis::specimen;
namespace rw = lis::specimen::texts::requestEntryWindow;
namespace rt = lis::specimen::texts::requestEntry;

namespace {

class RequestEntryFormTest : public test::SpecimenWindowTest {
protected:
    QString cell(const QString &sql, const Params &p = {}) { return db().scalarText(sql, p, QStringLiteral("<none>")); }
    RequestEntryForm *open()
    {
        login(2, "1001"); // 李娜, a technician of the laboratory
        auto *form = openFromMenu<RequestEntryForm>(QStringLiteral("Act_LIS_JYSQ_JYSQDRR"));
        // Only a window that the menu actually opened gets a tester.
        if (form)
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                form->subItemModel(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        return form;
    }
    void click(RequestEntryForm *form, const QString &caption)
    {
        QPushButton *b = form->button(caption);
        // A fatal assertion inside this helper returns only from the helper, so the calling test
        // goes on after a missing button.
        ASSERT_NE(b, nullptr) << caption.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

// The menu's request entry opens the window; a demo outpatient's number, 增加, an item typed by its
// code and 保存 write the order and its laboratory request in state "0".
TEST_F(RequestEntryFormTest, AddAnOrderForADemoOutpatient)
{
    auto *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle() == rt::windowTitle() || form->windowTitle() == rt::orderMaintenanceTitle());
    EXPECT_FALSE(form->isEditing());

    click(form, rw::add());
    // Add is refused while no patient is loaded.
    EXPECT_EQ(ui.lastText(), rt::noPatientToAdd());

    const QString number = cell(QStringLiteral("SELECT MIN(GHH000) FROM SF_BRXXB0"));
    const QString item = cell(QStringLiteral("SELECT MIN(ZLXMBH) FROM BM_ZLZD00 WHERE LBBH00 = '4'"));
    form->numberBox()->setFocus();
    QTest::keyClicks(form->numberBox(), number);
    QTest::keyClick(form->numberBox(), Qt::Key_Return);
    // Return in the number box looks the patient up. On failure, the last message shown is
    // printed.
    ASSERT_TRUE(form->entry().patient().valid) << ui.lastText().toStdString();
    EXPECT_FALSE(form->headerValue(rw::name()).isEmpty());
    const int before = form->model()->rowCount();

    click(form, rw::add());
    ASSERT_TRUE(form->isEditing());
    form->itemBox()->setFocus();
    QTest::keyClicks(form->itemBox(), item);
    QTest::keyClick(form->itemBox(), Qt::Key_Return);
    // Entering the item by its code must have filled the specimen box before saving.
    ASSERT_FALSE(form->specimenBox()->currentData().toString().isEmpty());
    form->remarkBox()->setText(QStringLiteral("空腹"));
    form->urgentBox()->setFocus();
    // Space ticks the focused urgent box, which the stored JZBZ00 value Y below confirms.
    QTest::keyClick(form->urgentBox(), Qt::Key_Space);

    ui.answers = { false }; // no further entry
    click(form, rw::save());
    // Saving asks whether to continue adding, and the queued no ends editing.
    EXPECT_EQ(ui.lastText(), rt::continueAdding());
    EXPECT_FALSE(form->isEditing());
    ASSERT_EQ(form->model()->rowCount(), before + 1);
    const QString order = form->model()->index(before, RequestOrderModel::Order).data().toString();
    // The order row is joined to its item. This compares the patient number, state "0", urgent
    // flag, remark and item code as one string.
    EXPECT_EQ(cell(QStringLiteral("SELECT y.ZYHGHH || '|' || y.XMZT00 || '|' || y.JZBZ00 || '|' || y.BZ0000 || '|' || z.ZLXMBH "
                                  "FROM YJ_YW0000 y JOIN BM_ZLZD00 z ON z.ZLXMID = y.ZLXMID WHERE y.YJDJH0 = ?"),
                  { order.toLongLong() }),
        QStringLiteral("%1|0|Y|空腹|%2").arg(number, item));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 || SFBZ00 || YXBZ00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { order.toLongLong() }),
        QStringLiteral("00Y"));

    // An entry in progress is not lost on close without a question; "no" keeps the window.
    click(form, rw::add());
    QTest::keyClicks(form->itemBox(), item);
    QTest::keyClick(form->itemBox(), Qt::Key_Return);
    ui.answers = { false };
    // The unsaved-entry question is answered no, so close() returns false and the window stays.
    // Cancel then drops the entry.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(ui.lastText(), rt::unsavedEntry());
    click(form, rw::cancel());
    EXPECT_FALSE(form->isEditing());
}

// Executing an order from the window moves it to the executed list.
TEST_F(RequestEntryFormTest, ExecuteFromTheWindow)
{
    auto *form = open();
    ASSERT_NE(form, nullptr);
    const QString number = cell(QStringLiteral("SELECT MIN(GHH000) FROM SF_BRXXB0"));
    QTest::keyClicks(form->numberBox(), number);
    QTest::keyClick(form->numberBox(), Qt::Key_Return);
    click(form, rw::add());
    QTest::keyClicks(form->itemBox(), cell(QStringLiteral("SELECT MIN(ZLXMBH) FROM BM_ZLZD00 WHERE LBBH00 = '4'")));
    QTest::keyClick(form->itemBox(), Qt::Key_Return);
    ui.answers = { false };
    click(form, rw::save());
    // The saved order is taken as the grid's last row.
    const int row = form->model()->rowCount() - 1;
    ASSERT_GE(row, 0);
    const qint64 order = form->model()->index(row, RequestOrderModel::Order).data().toLongLong();
    form->grid()->selectRow(row);
    click(form, rw::execute());
    // Executing moves the order's XMZT00 from "0" to "4".
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { order }), QStringLiteral("4"));
    QTest::mouseClick(form->button(rw::executed()), Qt::LeftButton);
    bool listed = false;
    // Every row of the executed list is scanned, since the test does not rely on where the order
    // appears.
    for (int r = 0; r < form->model()->rowCount(); ++r)
        listed = listed || form->model()->index(r, RequestOrderModel::Order).data().toLongLong() == order;
    EXPECT_TRUE(listed);
}

} // namespace
