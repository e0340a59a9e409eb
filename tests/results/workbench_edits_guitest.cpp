/*
 * Drives the results workbench through its widgets to check deleting and re-adding items, writing
 * header fields, numeric cell input, the sample search and the sediment factor. The fixture logs
 * in, opens the workbench from its main-window action and numbers a tube read from the database as
 * sample 97 on its instrument. A fatal model tester watches the result rows, so any inconsistent
 * model change the form makes aborts the test. Tests compare the form with rows read back from
 * JY_YW0000 and JY_JYJG00_TEMP, keyed by the form's current date and the sample id.
 */
#include "ResultsWindowTest.h"

#include "results/ResultsTexts.h"
#include "results/ui/SedimentPage.h"
#include "results/ui/WorkbenchForm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace lis::test {
namespace {

using results::ResultRowsModel;
using results::WorkbenchForm;

// The edits of a sample on the workbench of the demo hospital, by the demo's laboratory head, on a
// tube numbered for the test.
class WorkbenchEditsTest : public ResultsWindowTest {
protected:
    void SetUp() override
    {
        ResultsWindowTest::SetUp();
        // The login helper can fail fatally, but that only returns from the helper, so the check
        // stops SetUp from going on without a session.
        login(1, "0001");
        if (HasFatalFailure())
            return;
        window->action(QStringLiteral("Act_LIS_JYJG_JYJGCL"))->trigger();
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        // A missing sub-window and a widget of another type both leave form null, which the next
        // assertion stops on.
        form = sub ? qobject_cast<WorkbenchForm *>(sub->widget()) : nullptr;
        ASSERT_NE(form, nullptr);
        // The tests below queue answers on ui and read shown texts from it, so the form must be
        // given ui before any click.
        form->setInteraction(&ui);
        // Fatal mode makes any broken model contract end the test at once rather than only logging
        // it.
        tester = std::make_unique<QAbstractItemModelTester>(form->results(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Takes the lowest JYYWID request with JGZT00 '2', a barcode and a patient name, joined to
        // its report item to get the instrument code.
        const auto tube = db().firstRow(
            QStringLiteral("SELECT y.TXM000, d.YQDH00 FROM JY_YW0000 y JOIN JY_ZLBGDY d ON d.ZLXMID = y.ZLXMID WHERE y.JGZT00 = '2' "
                           "AND y.TXM000 IS NOT NULL AND y.BRXM00 IS NOT NULL ORDER BY y.JYYWID"));
        ASSERT_TRUE(tube);
        // findData matches the instrument code stored as item data, so numbering happens on the
        // tube's own instrument.
        form->instrumentBox()->setCurrentIndex(form->instrumentBox()->findData(tube->text(QStringLiteral("YQDH00"))));
        form->sampleNumberBox()->setText(QStringLiteral("97"));
        form->barcodeBox()->setText(tube->text(QStringLiteral("TXM000")));
        QTest::keyClick(form->barcodeBox(), Qt::Key_Return);
        // Enter in the barcode box numbers the tube; any warning at this point means no sample was
        // made and fails setup.
        ASSERT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList {});
        // The number is padded to four digits after the instrument code: a code XY gives XY0097.
        sample = form->currentInstrument() + QStringLiteral("0097");
        // At least two rows, so the deletion test still has rows left after removing one.
        ASSERT_GT(form->results()->rowCount(), 1);
    }
    void TearDown() override
    {
        // The tester is dropped first because it watches the results model, which the base
        // tear-down may destroy with the window.
        tester.reset();
        ResultsWindowTest::TearDown();
    }
    QString requestValue(const char *column)
    {
        // MAX gives a single value even when several requests share the date and sample; with no
        // row the empty QString is returned.
        return db().scalarText(QStringLiteral("SELECT MAX(%1) FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ?").arg(QLatin1String(column)),
            { form->currentDate(), sample }, QString());
    }
    int storedRows()
    {
        // Counts the saved result rows of this sample on the form's date, the rows deletion and
        // adding are expected to change.
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ?"), { form->currentDate(), sample })
            .toInt();
    }

    WorkbenchForm *form = nullptr;
    QString sample;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(WorkbenchEditsTest, ItemsAreDeletedFromTheGridAndAddedBackFromTheList)
{
    const int rows = form->results()->rowCount();
    const int stored = storedRows();
    // 删除 with the result grid focused deletes the current item, after the question.
    form->resultGrid()->setFocus();
    form->resultGrid()->setCurrentIndex(form->results()->index(0, ResultRowsModel::Result));
    const QString name = form->results()->row(0).name;
    // The queued true answers the delete question so the deletion goes ahead.
    ui.answers.push_back(true);
    form->deleteButton()->click();
    EXPECT_EQ(ui.lastText(), results::texts::items::deleteItemQuestion(name));
    EXPECT_EQ(form->results()->rowCount(), rows - 1);
    EXPECT_EQ(storedRows(), stored - 1);

    // 增加 offers it again; the chosen items come back.
    QStringList offered;
    // The chooser records every offered name and accepts all of them, so the grid grows by exactly
    // the number offered.
    form->setItemChooser([&](const std::vector<results::AddableItem> &items) {
        for (const results::AddableItem &i : items)
            offered << i.name;
        return std::optional(items);
    });
    form->addButton()->click();
    EXPECT_TRUE(offered.contains(name)) << offered.join(u',').toStdString();
    EXPECT_EQ(form->results()->rowCount(), rows - 1 + int(offered.size()));
    // Greater or equal because the items added back may store more rows than the single one
    // deleted.
    EXPECT_GE(storedRows(), stored);
}

TEST_F(WorkbenchEditsTest, HeaderFieldsAreWrittenAsTheyAreLeftAndNumericCellsRefuseAPastedText)
{
    QLineEdit *remark = form->headerEditor(QStringLiteral("DYBZ00"));
    ASSERT_NE(remark, nullptr);
    EXPECT_TRUE(remark->isEnabled());
    remark->setFocus();
    remark->insert(QStringLiteral("复查")); // typed through the input method
    QTest::keyClick(remark, Qt::Key_Tab); // leaving the field writes it
    EXPECT_EQ(requestValue("DYBZ00"), QStringLiteral("复查"));

    QCheckBox *research = form->flagBox(QStringLiteral("SFKY00"));
    ASSERT_NE(research, nullptr);
    research->click();
    // Ticking alone writes Y, with no need to leave the box as the text field does.
    EXPECT_EQ(requestValue("SFKY00"), QStringLiteral("Y"));

    // 对比值 adds the previous result to the grid's columns.
    EXPECT_EQ(form->results()->columnCount(), ResultRowsModel::ColumnCount);
    form->compareBox()->click();
    EXPECT_TRUE(form->results()->comparesHistory());

    // A numeric result: letters are dropped as typed, and a pasted text that is not a number is not pasted.
    int numeric = -1;
    // Stops at the first row of kind N; the condition in the loop head ends it once one is found.
    for (int r = 0; r < form->results()->rowCount() && numeric < 0; ++r)
        if (form->results()->row(r).kind == u"N")
            numeric = r;
    ASSERT_GE(numeric, 0);
    form->resultGrid()->setFocus();
    form->resultGrid()->setCurrentIndex(form->results()->index(numeric, ResultRowsModel::Result));
    // The key opens the editor holding 5; the pasted 1e5 is refused and the typed x dropped, so
    // the text stays 5.
    QTest::keyClick(form->resultGrid(), Qt::Key_5);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("1e5"));
    editor->paste();
    QTest::keyClicks(editor, QStringLiteral("x"));
    EXPECT_EQ(editor->text(), QStringLiteral("5"));
    // A number copied with blanks around it is taken without them.
    editor->clear();
    QApplication::clipboard()->setText(QStringLiteral(" 12.5 "));
    editor->paste();
    EXPECT_EQ(editor->text(), QStringLiteral("12.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor closes and saves after its own key handling
    EXPECT_EQ(form->results()->row(numeric).result, QStringLiteral("12.5"));
}

TEST_F(WorkbenchEditsTest, TheSearchPanelSelectsASampleAndTheSedimentChoicesMakeTheFactor)
{
    ASSERT_GT(form->sampleList()->rowCount(), 1);
    const int last = form->sampleList()->rowCount() - 1;
    const QString number = form->sampleList()->row(last).patientNumber;
    ASSERT_FALSE(number.isEmpty());
    // The test expects this first criterion to search by patient number, checked below against the
    // header field ZYHGHH.
    form->searchByBox()->setCurrentIndex(0);
    form->searchBox()->setText(number);
    QTest::keyClick(form->searchBox(), Qt::Key_Return);
    const int found = form->sampleGrid()->currentIndex().row();
    ASSERT_GE(found, 0);
    // Contains rather than equals, since the found row only has to include the typed number.
    EXPECT_TRUE(form->sampleList()->row(found).patientNumber.contains(number));
    EXPECT_EQ(form->headerValue(QStringLiteral("ZYHGHH")), form->sampleList()->row(found).patientNumber);

    results::SedimentPage *page = form->sedimentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->factorLabel()->text(), results::texts::sediment::factor(4.0));
    // The factor label follows the choice boxes at once, with no other step.
    page->choiceBox(0)->setCurrentIndex(1); // stained
    page->choiceBox(1)->setCurrentIndex(1); // not centrifuged
    EXPECT_EQ(page->factorLabel()->text(), results::texts::sediment::factor(250.0));
    EXPECT_FALSE(form->qcMark()->isVisible());
}

} // namespace
} // namespace lis::test
