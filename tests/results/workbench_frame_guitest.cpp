/*
 * Checks that a patient's open request is matched to a new sample through the workbench's matching
 * panel. The fixture logs in, opens the workbench from its main-window action and hands it the
 * test's ui for answers and messages. The test picks an open request, shows the panel by switching
 * the list state, searches by patient number, ticks the request with the keyboard and confirms. It
 * then reads the database to see the request numbered as sample 98 with result rows stored, and
 * finds that sample in the to-review list.
 */
#include "ResultsWindowTest.h"

#include "core/Identifiers.h"
#include "results/ResultsTexts.h"
#include "results/ui/MatchingPanel.h"
#include "results/ui/WorkbenchForm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace lis::test {
namespace {

using results::ListState;
using results::MatchingModel;
using results::MatchingPanel;
using results::WorkbenchForm;

// The frame of the workbench (matching, header, search) opened from the main window of the demo
// hospital by the demo's laboratory head, who holds every right.
class WorkbenchFrameTest : public ResultsWindowTest {
protected:
    void SetUp() override
    {
        ResultsWindowTest::SetUp();
        app.session.staffName = QStringLiteral("张伟");
        login(1, "0001");
        // Stops here if login failed fatally, since the helper's assertion only returns from the
        // helper.
        if (HasFatalFailure())
            return;
        QAction *entry = window->action(QStringLiteral("Act_LIS_JYJG_JYJGCL"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        form = sub ? qobject_cast<WorkbenchForm *>(sub->widget()) : nullptr;
        ASSERT_NE(form, nullptr);
        form->setInteraction(&ui);
    }
    QPushButton *button(QWidget *parent, const QString &text)
    {
        // Searches all descendants and returns the first push button whose text matches exactly,
        // or null when none does.
        for (QPushButton *b : parent->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    WorkbenchForm *form = nullptr;
};

TEST_F(WorkbenchFrameTest, APatientsRequestIsMatchedToASampleThroughThePanel)
{
    // An open request of the demo with a report item on an instrument.
    const auto open = db().firstRow(
        QStringLiteral("SELECT y.JYYWID, y.ZYHGHH, y.MZZYBZ, d.YQDH00 FROM JY_YW0000 y JOIN JY_ZLBGDY d ON d.ZLXMID = y.ZLXMID "
                       "WHERE y.JGZT00 < '3' AND y.SFBZ00 <> '6' AND y.ZYHGHH IS NOT NULL ORDER BY y.JYYWID"));
    ASSERT_TRUE(open);
    const QString instrument = open->text(QStringLiteral("YQDH00"));
    form->instrumentBox()->setCurrentIndex(form->instrumentBox()->findData(instrument));
    // Confirms the instrument exists in the box; a failed findData would leave another instrument
    // current.
    ASSERT_EQ(form->currentInstrument(), instrument);

    MatchingPanel *panel = form->matchingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isHidden()); // only in the state 对 应
    form->setState(ListState::Matching);
    EXPECT_FALSE(panel->isHidden());
    // Local tester, so it is destroyed at the end of the test before the fixture's tear-down.
    QAbstractItemModelTester tester(panel->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    QTest::keyClicks(panel->sampleBox(), QStringLiteral("98765")); // a fifth digit is not taken
    EXPECT_EQ(panel->sampleBox()->text(), QStringLiteral("9876"));
    // setText skips typing but stays within the four-digit limit shown above.
    panel->sampleBox()->setText(QStringLiteral("98"));
    // MZZYBZ 1 selects the second patient type, any other value the first.
    panel->patientTypeBox()->setCurrentIndex(open->text(QStringLiteral("MZZYBZ")) == u"1" ? 1 : 0);
    QTest::keyClicks(panel->patientBox(), open->text(QStringLiteral("ZYHGHH")));
    QTest::keyClick(panel->patientBox(), Qt::Key_Return);
    ASSERT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList {});
    ASSERT_GT(panel->model()->rowCount(), 0);
    // Focus moves to the grid after the search so the Space key below reaches it.
    EXPECT_TRUE(panel->grid()->hasFocus());
    int row = -1;
    // The loop keeps the last matching candidate, and its index is used as a model row, so
    // candidates and model rows must share their order.
    for (int r = 0; r < int(panel->matching().candidates().size()); ++r)
        if (panel->matching().candidates()[size_t(r)].id == open->integer(QStringLiteral("JYYWID")))
            row = r;
    ASSERT_GE(row, 0);

    // Ticked with the keyboard; an uncharged request asks about the green channel first.
    ui.answers.push_back(true);
    panel->grid()->setCurrentIndex(panel->model()->index(row, MatchingModel::Tick));
    // Space on the current Tick cell toggles its check state.
    QTest::keyClick(panel->grid(), Qt::Key_Space);
    EXPECT_EQ(panel->model()->index(row, MatchingModel::Tick).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    QPushButton *ok = button(panel, results::texts::matching::confirmButton());
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList {});

    const QString sample = instrument + QStringLiteral("0098");
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT YBH000 FROM JY_YW0000 WHERE JYYWID = ?"), { open->integer(QStringLiteral("JYYWID")) }),
        sample);
    // After confirming, JGZT00 is expected to be 5.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = ?"), { open->integer(QStringLiteral("JYYWID")) }),
        QStringLiteral("5"));
    // scalarText returns the count as text, so it is compared with the string 0.
    EXPECT_NE(db().scalarText(
                  QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ?"), { form->currentDate(), sample }),
        QStringLiteral("0"));
    // The matched sample waits under 待审核 with its header.
    form->setState(ListState::ToReview);
    EXPECT_TRUE(panel->isHidden());
    // Asserted because the header and result checks below need the sample selected.
    ASSERT_TRUE(form->selectSample(sample));
    EXPECT_EQ(form->headerValue(QStringLiteral("ZYHGHH")), open->text(QStringLiteral("ZYHGHH")));
    EXPECT_GT(form->results()->rowCount(), 0);
}

} // namespace
} // namespace lis::test
