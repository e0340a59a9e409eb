/*
 * GUI test of sample review on the results workbench, with the administrator logged in. SetUp
 * triggers the workbench action, takes the form from the active MDI subwindow and routes its
 * messages to ui. The test numbers a signed-in tube by scanning and marks one result beyond a
 * critical limit in the temporary results table. It then reviews the sample and answers the modal
 * critical-value dialog from a timer. Finally it checks the database states, the sample's move
 * between the list states, and the day's critical-value query.
 */
#include "ResultsWindowTest.h"

#include "app/ui/MainWindow.h"
#include "results/ResultsTexts.h"
#include "results/ui/ReviewCommands.h"
#include "results/ui/CriticalQueryForm.h"
#include "results/ui/ReviewDialogs.h"
#include "results/ui/WorkbenchForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace lis::test {
namespace {

namespace tr = results::texts::review;
using results::CriticalValuesDialog;
using results::WorkbenchForm;

// The workbench of the demo hospital, its administrator (every right) at work.
class ReviewWindowTest : public ResultsWindowTest {
protected:
    void SetUp() override
    {
        ResultsWindowTest::SetUp();
        login(1, "0001");
        // A fatal failure in login stops SetUp before the window is used.
        if (HasFatalFailure())
            return;
        window->action(QStringLiteral("Act_LIS_JYJG_JYJGCL"))->trigger();
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        form = sub ? qobject_cast<WorkbenchForm *>(sub->widget()) : nullptr;
        ASSERT_NE(form, nullptr);
        form->setInteraction(&ui);
    }

    WorkbenchForm *form = nullptr;
};

TEST_F(ReviewWindowTest, ReviewingASampleWithACriticalResultShowsTheTreeAndReleasesIt)
{
    // A signed-in tube numbered by scanning, one of its results beyond the critical limit.
    const auto tube = db().firstRow(QStringLiteral("SELECT y.TXM000, d.YQDH00 FROM JY_YW0000 y JOIN JY_ZLBGDY d ON d.ZLXMID = y.ZLXMID "
                                                   "WHERE y.JGZT00 = '2' AND y.TXM000 IS NOT NULL ORDER BY y.JYYWID"));
    ASSERT_TRUE(tube);
    const QString instrument = tube->text(QStringLiteral("YQDH00"));
    form->instrumentBox()->setCurrentIndex(form->instrumentBox()->findData(instrument));
    // The sample number is typed before the barcode is scanned. The sample id is then the
    // instrument code plus the number padded to four digits: "98" gives code + "0098".
    QTest::keyClicks(form->sampleNumberBox(), QStringLiteral("98"));
    QTest::keyClicks(form->barcodeBox(), tube->text(QStringLiteral("TXM000")));
    QTest::keyClick(form->barcodeBox(), Qt::Key_Return);
    const QString sample = instrument + QStringLiteral("0098");
    ASSERT_EQ(form->results()->rowCount() > 0, true);
    const qint64 item = form->results()->row(0).bgxmid;
    // Marks the first result of this sample and day as critical (value 99, flag ↑, limit 30,
    // SFCJJZ 'Y'), and refreshList makes the form reread it.
    db().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = '99', JGZCBZ = '↑', JJZSX0 = '30', SFCJJZ = 'Y' "
                             "WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
        { form->currentDate(), sample, item });
    form->refreshList();

    results::ReviewCommands *commands = form->reviewCommands();
    ASSERT_NE(commands, nullptr);
    EXPECT_TRUE(commands->reviewButton()->isEnabled());
    EXPECT_TRUE(commands->cancelButton()->isEnabled());

    // The dialog is answered when it shows; what it showed is kept.
    QStringList lines;
    QString caption;
    bool answered = false;
    // Runs from the event loop while the review click is blocked in the modal dialog. Until that
    // dialog is active it polls again every 20 ms. It then records the title, the root line and
    // the root's child lines and confirms. It captures itself by reference so it can reschedule
    // itself.
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<CriticalValuesDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        caption = dialog->windowTitle();
        QTreeWidgetItem *root = dialog->tree()->topLevelItem(0);
        lines << root->text(0);
        for (int i = 0; i < root->childCount(); ++i)
            lines << root->child(i)->text(0);
        answered = true;
        dialog->confirmButton()->click();
    };
    // This is scheduled before the click because the click does not return until the dialog has
    // closed.
    QTimer::singleShot(0, answer);
    commands->reviewButton()->click();

    ASSERT_TRUE(answered);
    EXPECT_EQ(caption, tr::criticalCaption());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], tr::criticalRoot());
    EXPECT_EQ(lines[1], tr::criticalTitle());
    // The result line ends with the value, the flag and the limit in fixed-width columns.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("99       ↑     30"))) << lines[2].toStdString();
    EXPECT_TRUE(ui.texts_of(QStringLiteral("inform")).contains(tr::printCriticalLater()));
    // A minimum of '6' means no row of the sample is left in an earlier state after the review.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT MIN(JGZT00) FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ?"), { form->currentDate(), sample }),
        QStringLiteral("6"));
    // The critical mark set in the temporary table is carried into JY_JYJG00 when the sample is
    // released.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SFCJJZ FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
                  { form->currentDate(), sample, item }),
        QStringLiteral("Y"));
    // The reviewed sample has left the list of samples to review.
    EXPECT_EQ(form->sampleList()->findSample(sample), -1);

    // In the list of reviewed samples it can be found again; range printing applies there, not review.
    form->setState(results::ListState::Reviewed);
    EXPECT_GE(form->sampleList()->findSample(sample), 0);
    EXPECT_FALSE(commands->reviewButton()->isEnabled());

    // The critical-value query of the day lists the released result.
    QAction *query = window->action(QStringLiteral("Act_LIS_TJCX_WJZCX"));
    ASSERT_NE(query, nullptr);
    query->trigger();
    QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
    auto *queryForm = sub ? qobject_cast<results::CriticalQueryForm *>(sub->widget()) : nullptr;
    ASSERT_NE(queryForm, nullptr);
    EXPECT_EQ(queryForm->windowTitle(), results::texts::criticalQuery::caption());
    // The query range is just the workbench's day, and currentDate is in yyyyMMdd form.
    queryForm->fromDate()->setDate(QDate::fromString(form->currentDate(), QStringLiteral("yyyyMMdd")));
    queryForm->toDate()->setDate(QDate::fromString(form->currentDate(), QStringLiteral("yyyyMMdd")));
    queryForm->query();
    const results::CriticalQueryModel *rows = queryForm->model(results::CriticalPage::Critical);
    bool listed = false;
    // Any row matching the sample, the result 99 and state 6 counts.
    for (int r = 0; r < rows->rowCount(); ++r)
        listed = listed || (rows->row(r).ybh000 == sample && rows->row(r).result == u"99" && rows->row(r).state == u"6");
    EXPECT_TRUE(listed);
}

} // namespace
} // namespace lis::test
