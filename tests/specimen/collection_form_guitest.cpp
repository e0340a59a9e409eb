/*
 * Drives the specimen collection window of the demo hospital as the blood-collection clerk.
 * openCollection() logs in, sets the laboratory department and whether a pickup voucher is
 * printed, opens the window from the menu and sends printing to sink, whose last title and pages
 * the tests read. pickTwoTubeOutpatient() walks the patient grid until the chosen patient's
 * waiting requests hold two rows with prefix '20'. The tests cover scanning one tube onto two
 * requests, saving and undoing, the voucher, the uncollected list and window size, and a
 * collection counter whose queue is run from the panel and cleared when the window closes.
 */
#include "SpecimenWindowTest.h"

#include "data/procs/QueueTickets.h"
#include "printing/PrintDocument.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/CollectionForm.h"
#include "specimen/ui/QueuePanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace lis;
using namespace lis::specimen;

namespace {

class CollectionFormTest : public test::SpecimenWindowTest {
protected:
    CollectionForm *openCollection(bool voucher = false)
    {
        login(5, "3001"); // 陈敏 of the outpatient blood-collection room
        // The clerk counts as laboratory staff here, so the outpatient choice is shown.
        app.params = Parameters::fromPairs({ { QStringLiteral("JY_JYKSBH"), QStringLiteral("301") },
            { QStringLiteral("JY_BBCJ_SFDYBRXX"), voucher ? QStringLiteral("Y") : QStringLiteral("N") } });
        auto *form = openFromMenu<CollectionForm>(QStringLiteral("Act_LIS_JYSQ_JYbbCJ"));
        if (form)
            form->setPrintSink(&sink);
        return form;
    }
    // Selects the outpatient whose waiting requests include two of the yellow category.
    int pickTwoTubeOutpatient(CollectionForm *form)
    {
        for (int i = 0; i < form->patientModel()->rowCount(); ++i) {
            // Making a row current chooses that patient, which refills the collection rows that
            // are counted below.
            form->patientGrid()->setCurrentIndex(form->patientModel()->index(i, 0));
            int yellow = 0;
            for (const auto &r : form->collection().rows())
                yellow += r.prefix == u"20" ? 1 : 0;
            // Returns the first patient with exactly two yellow rows, or -1 when no patient has
            // them.
            if (yellow == 2)
                return i;
        }
        return -1;
    }
    QString cell(const QString &sql, const Params &p = {}) { return db().scalarText(sql, p, QStringLiteral("<none>")); }
    ImageSink sink { 50 };
};

TEST_F(CollectionFormTest, PickAnOutpatientScanOneTubeOntoTwoRequestsSaveAndUndo)
{
    CollectionForm *form = openCollection();
    ASSERT_NE(form, nullptr);
    QAbstractItemModelTester patientsTester(form->patientModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(form->outpatientChoice()->isVisible());
    ASSERT_TRUE(form->outpatientChoice()->isChecked());
    ASSERT_GE(pickTwoTubeOutpatient(form), 0);
    const QString number = form->collection().patient().number;
    EXPECT_EQ(form->headerValue(QStringLiteral("姓名")), form->collection().patient().name);
    // The header's name must be filled, not just equal to an empty patient name.
    EXPECT_FALSE(form->headerValue(QStringLiteral("姓名")).isEmpty());
    for (const auto &r : form->collection().rows())
        EXPECT_TRUE(r.ticked);

    // A bad scan is refused and selected for the next one.
    form->barcodeBox()->setFocus();
    // The scan starts with the yellow prefix but holds letters; the form shows badBarcode and
    // selects the text so the next scan replaces it.
    QTest::keyClicks(form->barcodeBox(), QStringLiteral("20ABC"));
    QTest::keyClick(form->barcodeBox(), Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), texts::collection::badBarcode());
    EXPECT_EQ(form->barcodeBox()->selectedText(), QStringLiteral("20ABC"));

    // A well-formed yellow code: it is put on both yellow requests and the box is cleared for the
    // next scan.
    const QString tube = QStringLiteral("2099000001");
    QTest::keyClicks(form->barcodeBox(), tube);
    QTest::keyClick(form->barcodeBox(), Qt::Key_Return);
    EXPECT_TRUE(form->barcodeBox()->text().isEmpty());
    int onTube = 0;
    for (int r = 0; r < form->model()->rowCount(); ++r)
        onTube += form->model()->index(r, CollectionRowsModel::Barcode).data().toString() == tube ? 1 : 0;
    EXPECT_EQ(onTube, 2);
    EXPECT_TRUE(form->hasUnsavedEdits());

    // Other requests of the patient without a tube are unticked before saving.
    for (int r = 0; r < form->model()->rowCount(); ++r)
        if (form->model()->index(r, CollectionRowsModel::Barcode).data().toString().isEmpty())
            form->model()->setData(form->model()->index(r, CollectionRowsModel::Ticked), Qt::Unchecked, Qt::CheckStateRole);
    // After saving, exactly the two tubed rows hold the barcode with JGZT00 '1' and BBCJR0 set to
    // the clerk logged in as 5.
    form->save();
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = ? AND JGZT00 = '1' AND BBCJR0 = 5 AND ZYHGHH = ?"),
                  { tube, number }),
        QStringLiteral("2"));
    EXPECT_FALSE(form->hasUnsavedEdits());

    // Seen collected under 已采集, then undone.
    form->filterButton(ListFilter::Collected)->click();
    int row = -1;
    for (int r = 0; r < form->model()->rowCount(); ++r)
        if (form->model()->index(r, CollectionRowsModel::Barcode).data().toString() == tube)
            row = r;
    ASSERT_GE(row, 0);
    // A collected row's amount cell is drawn in chargedColour.
    EXPECT_EQ(form->model()->index(row, CollectionRowsModel::Amount).data(Qt::BackgroundRole).value<QColor>(),
        CollectionRowsModel::chargedColour());
    // undo acts on the request grid's current row.
    form->requestGrid()->setCurrentIndex(form->model()->index(row, 0));
    form->undo();
    // Undoing one row reverts both requests that shared the tube: each is back at JGZT00 '0' with
    // no barcode.
    EXPECT_EQ(cell(QStringLiteral(
                       "SELECT COUNT(*) FROM JY_YW0000 WHERE ZYHGHH = ? AND JGZT00 = '0' AND TXM000 IS NULL AND ZLXMID IN (70002, 70003)"),
                  { number }),
        QStringLiteral("2"));
}

TEST_F(CollectionFormTest, APickupVoucherIsPrintedAfterTheSaveWhenTheLaboratoryAsksForOne)
{
    CollectionForm *form = openCollection(true);
    ASSERT_NE(form, nullptr);
    ASSERT_GE(pickTwoTubeOutpatient(form), 0);
    form->barcodeBox()->setText(QStringLiteral("2099000002"));
    // Setting the text and calling scan() stands in for typing and Return.
    form->scan();
    for (int r = 0; r < form->model()->rowCount(); ++r)
        if (form->model()->index(r, CollectionRowsModel::Barcode).data().toString().isEmpty())
            form->model()->setData(form->model()->index(r, CollectionRowsModel::Ticked), Qt::Unchecked, Qt::CheckStateRole);
    form->save();
    // The save prints one voucher page to the sink, titled with the pickup-voucher text.
    EXPECT_TRUE(sink.lastTitle.endsWith(QStringLiteral("检验取单凭证"))) << sink.lastTitle.toStdString();
    EXPECT_EQ(sink.pages.size(), 1u);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = '2099000002' AND JGZT00 = '1'")), QStringLiteral("2"));
}

TEST_F(CollectionFormTest, TheUncollectedListGoesToThePrinterAndTheWindowFitsTheScreen)
{
    CollectionForm *form = openCollection();
    ASSERT_NE(form, nullptr);
    // The inpatient choice is checked before printing the uncollected list.
    form->inpatientChoice()->setChecked(true);
    form->printUncollected();
    EXPECT_EQ(sink.lastTitle, texts::collection::uncollectedListTitle());
    EXPECT_FALSE(sink.pages.empty());
    // The minimum size hint fits within 1366 by 700.
    EXPECT_LE(form->minimumSizeHint().width(), 1366);
    EXPECT_LE(form->minimumSizeHint().height(), 700);
    // Not a collection counter: no queue, no panel, no stop box.
    EXPECT_EQ(form->queue(), nullptr);
    EXPECT_FALSE(form->queuePanel()->isVisible());
    EXPECT_FALSE(form->stopBox()->isVisible());
}

// The demo's counter 1 on machine 1 (Lis.INI HJPZ): shown, the window opens the counter and takes
// tickets; 下一位 and 重呼 work from the panel; 停止是否有效 closes and reopens the counter; closing
// the window asks whether to clear the queue.
TEST_F(CollectionFormTest, ACollectionCounterRunsItsQueueFromThePanel)
{
    // Tickets are issued before the window opens, so the counter finds a waiting queue as soon as
    // it starts taking tickets.
    procs::issueQueueTickets(db(), 5, 1);
    app.config.lis.hjqlx = QStringLiteral("4");
    app.config.lis.dnjqdz = QStringLiteral("1");
    app.config.lis.xckxsrs = QStringLiteral("3");
    CollectionForm *form = openCollection();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->queue(), nullptr);
    QueuePanel *panel = form->queuePanel();
    QAbstractItemModelTester tester(panel->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Counts the tickets of counter 1 that are in one JHBZ00 state.
    const auto counter = [&](const char *state) {
        return cell(QStringLiteral("SELECT COUNT(*) FROM JY_PDJHB0 WHERE CYCKBH = 1 AND JHBZ00 = ?"), { QString::fromLatin1(state) });
    };
    // The panel should hold at most three rows, the same figure as xckxsrs, and never more than
    // SF_JY_PDJHRS reports.
    const int held = std::min(3, procs::SF_JY_PDJHRS(db(), 1));
    // ZT0000 is '0' while the counter is open and becomes '2' once it is stopped, as the checks
    // below show.
    EXPECT_EQ(cell(QStringLiteral("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 1")), QStringLiteral("0"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(form->stopBox()->isVisible());
    EXPECT_TRUE(form->queueTimer()->isActive());
    // The timer polls every 3000 ms.
    EXPECT_EQ(form->queueTimer()->interval(), 3000);
    ASSERT_EQ(panel->model()->rowCount(), held);
    EXPECT_EQ(panel->model()->index(0, QueueTicketModel::CounterName).data().toString(), QStringLiteral("采血1号窗口"));
    EXPECT_EQ(panel->model()->index(0, QueueTicketModel::Number).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(panel->model()->index(0, QueueTicketModel::State).data().toString(), texts::queue::collecting());
    EXPECT_FALSE(panel->model()->index(0, QueueTicketModel::PatientName).data().toString().isEmpty());
    EXPECT_EQ(panel->nextButton()->text(), QStringLiteral("下一位(&N)"));
    EXPECT_EQ(panel->callAgainButton()->text(), QStringLiteral("重呼(&H)"));

    // 重呼: the ticket at the counter is called again.
    db().exec(QStringLiteral("UPDATE JY_PDJHB0 SET JHCS00 = 4 WHERE CYCKBH = 1"));
    // JHCS00 was set to 4 just before, so the reset to 0 shows the ticket was called again.
    QTest::mouseClick(panel->callAgainButton(), Qt::LeftButton);
    EXPECT_EQ(cell(QStringLiteral("SELECT JHCS00 FROM JY_PDJHB0 WHERE DLH000 = '1'")), QStringLiteral("0"));
    // 下一位: ticket 1 is done, ticket 2 comes to the counter.
    QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
    // The finished ticket moves to JHBZ00 '2' and the next one takes '1'.
    EXPECT_EQ(cell(QStringLiteral("SELECT JHBZ00 FROM JY_PDJHB0 WHERE DLH000 = '1'")), QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("SELECT JHBZ00 FROM JY_PDJHB0 WHERE DLH000 = '2'")), QStringLiteral("1"));
    EXPECT_EQ(panel->model()->index(0, QueueTicketModel::Number).data().toString(), QStringLiteral("2"));

    // Stopped, the counter closes and the timer takes nothing; unticked, it opens again.
    form->stopBox()->click();
    EXPECT_EQ(cell(QStringLiteral("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 1")), QStringLiteral("2"));
    const QString waiting = cell(QStringLiteral("SELECT COUNT(*) FROM JY_PDJHB0 WHERE JHBZ00 = '0'"));
    // A tick while stopped takes no ticket, so the count of waiting tickets is unchanged.
    form->queueTick();
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_PDJHB0 WHERE JHBZ00 = '0'")), waiting);
    EXPECT_EQ(cell(QStringLiteral("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 1")), QStringLiteral("2"));
    form->stopBox()->click();
    EXPECT_EQ(cell(QStringLiteral("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 1")), QStringLiteral("0"));
    // Once reopened, the panel again holds the same number of rows.
    EXPECT_EQ(panel->model()->rowCount(), held);

    // Closing the window closes the counter; yes sends the called and prepared tickets back.
    ui.messages.clear();
    // The scripted answer is yes to the question about clearing the queue.
    ui.answers = { true };
    window->mdiArea()->closeAllSubWindows();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("是否要清空等待队列！"));
    EXPECT_EQ(ui.messages.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(cell(QStringLiteral("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 1")), QStringLiteral("2"));
    // No ticket of counter 1 is left in state '3', '8' or '1'.
    EXPECT_EQ(counter("3"), QStringLiteral("0"));
    EXPECT_EQ(counter("8"), QStringLiteral("0"));
    EXPECT_EQ(counter("1"), QStringLiteral("0"));
}

} // namespace
