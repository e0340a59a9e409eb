#include "ResultsWindowTest.h"

#include "app/AppContext.h"
#include "app/MainWindowActions.h"
#include "app/ui/MainWindow.h"
#include "core/Identifiers.h"
#include "results/ResultsTexts.h"
#include "results/ui/ResultsForms.h"
#include "results/ui/WorkbenchForm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

namespace lis::test {
namespace {

using results::ResultRowsModel;
using results::WorkbenchForm;

// The workbench opened from the main window of the demo hospital by a technician of the demo.
class WorkbenchWindowTest : public ResultsWindowTest {
protected:
    void SetUp() override
    {
        ResultsWindowTest::SetUp();
        app.session.staffName = QStringLiteral("张伟");
        login(1, "0001");
        if (HasFatalFailure())
            return;
        QAction *entry = window->action(QStringLiteral("Act_LIS_JYJG_JYJGCL"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        form = sub ? qobject_cast<WorkbenchForm *>(sub->widget()) : nullptr;
        ASSERT_NE(form, nullptr);
        form->setInteraction(&ui);
        samplesTester
            = std::make_unique<QAbstractItemModelTester>(form->sampleList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        resultsTester = std::make_unique<QAbstractItemModelTester>(form->results(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        samplesTester.reset();
        resultsTester.reset();
        ResultsWindowTest::TearDown();
    }
    // A signed-in tube of today with a blood count, and the instrument its items are on.
    std::pair<QString, QString> signedInTube()
    {
        const auto row = db().firstRow(
            QStringLiteral("SELECT y.TXM000, d.YQDH00 FROM JY_YW0000 y JOIN JY_ZLBGDY d ON d.ZLXMID = y.ZLXMID WHERE y.JGZT00 = '2' "
                           "AND y.TXM000 IS NOT NULL ORDER BY y.JYYWID"));
        return row ? std::pair { row->text(QStringLiteral("TXM000")), row->text(QStringLiteral("YQDH00")) }
                   : std::pair<QString, QString> {};
    }

    WorkbenchForm *form = nullptr;
    std::unique_ptr<QAbstractItemModelTester> samplesTester, resultsTester;
};

TEST_F(WorkbenchWindowTest, AScannedTubeIsNumberedShownAndItsResultsTypedWithTheKeyboard)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("检验结果处理"));
    EXPECT_EQ(form->objectName(), forms::resultWorkbench());
    EXPECT_EQ(form->currentState(), results::ListState::ToReview);
    EXPECT_EQ(form->countLabel()->text(), results::texts::workbench::sampleCount(form->sampleList()->rowCount()));

    const auto [barcode, instrument] = signedInTube();
    ASSERT_FALSE(barcode.isEmpty());
    form->instrumentBox()->setCurrentIndex(form->instrumentBox()->findData(instrument));
    ASSERT_EQ(form->currentInstrument(), instrument);
    const int before = form->sampleList()->rowCount();
    const QString expected = instrument + QStringLiteral("0099");

    // Sample number 99, then the scanner types the barcode and Enter.
    form->sampleNumberBox()->setFocus();
    QTest::keyClicks(form->sampleNumberBox(), QStringLiteral("99999")); // a fifth digit is not taken
    EXPECT_EQ(form->sampleNumberBox()->text(), QStringLiteral("9999"));
    form->sampleNumberBox()->clear();
    QTest::keyClicks(form->sampleNumberBox(), QStringLiteral("99"));
    QTest::keyClick(form->sampleNumberBox(), Qt::Key_Return);
    EXPECT_TRUE(form->barcodeBox()->hasFocus());
    QTest::keyClicks(form->barcodeBox(), barcode);
    QTest::keyClick(form->barcodeBox(), Qt::Key_Return);
    ASSERT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList {});

    EXPECT_EQ(form->sampleList()->rowCount(), before + 1);
    EXPECT_EQ(form->countLabel()->text(), results::texts::workbench::sampleCount(before + 1));
    const QModelIndex current = form->sampleGrid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(form->sampleList()->row(current.row()).ybh000, expected);
    EXPECT_EQ(form->headerValue(QStringLiteral("TXM000")), barcode);
    EXPECT_FALSE(form->headerValue(QStringLiteral("BRXM00")).isEmpty());
    ASSERT_GT(form->results()->rowCount(), 0);

    // The cursor waits on the first result; typing a number and Enter saves it and moves on.
    EXPECT_TRUE(form->resultGrid()->hasFocus());
    QModelIndex cell = form->resultGrid()->currentIndex();
    ASSERT_TRUE(cell.isValid());
    const int firstRow = cell.row();
    const qint64 item = form->results()->row(firstRow).bgxmid;
    const bool numeric = form->results()->row(firstRow).kind == u"N";
    // The first key opens the editor with it; the rest go into the editor.
    QTest::keyClick(form->resultGrid(), Qt::Key_9);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("a99"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor closes and saves after its own key handling
    const QString stored
        = db().scalarText(QStringLiteral("SELECT JYJG00 FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
            { form->currentDate(), expected, item }, QString());
    // A numeric cell drops the letter as it is typed.
    EXPECT_EQ(stored, numeric ? QStringLiteral("999") : QStringLiteral("9a99"));
    EXPECT_EQ(form->results()->index(firstRow, ResultRowsModel::Result).data().toString(), stored);
    // Exactly one row on.
    if (form->results()->rowCount() > firstRow + 1) {
        EXPECT_EQ(form->resultGrid()->currentIndex().row(), firstRow + 1);
    }
    // Scanning the same tube again is refused and the text selected for the next scan.
    QTest::keyClicks(form->barcodeBox(), barcode);
    QTest::keyClick(form->barcodeBox(), Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), results::texts::numbering::alreadyNumbered(expected, form->currentDate()));
    EXPECT_EQ(form->barcodeBox()->selectedText(), barcode);
}

} // namespace
} // namespace lis::test
