// The whole road through the windows, offscreen, on the demo hospital: each demo user opens the
// window of their step from the main window's menu and does it with the keyboard and buttons.

#include "FeatureWindowTest.h"

#include "data/procs/OrderExecution.h"
#include "printing/PrintDocument.h"
#include "results/ui/ResultsForms.h"
#include "results/ui/ReviewCommands.h"
#include "results/ui/WorkbenchForm.h"
#include "specimen/ui/CollectionForm.h"
#include "specimen/ui/SignInForm.h"
#include "specimen/ui/SpecimenForms.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>

namespace lis::test {
namespace {

// Registers the specimen and results features together, so the main window's menu holds the
// collection, sign-in and workbench actions that the single test walks through.
void registerRoad(Registry &registry)
{
    registerSpecimen(registry);
    registerResults(registry);
}

// Each test starts with one outpatient visit and one blood-count request already ordered. It then
// acts as a demo user through open(), which logs in and opens a window from the main menu.
class RoadWindowTest : public FeatureWindowTest {
protected:
    RoadWindowTest()
        : FeatureWindowTest(registerRoad)
    {
    }
    void SetUp() override
    {
        // The base SetUp runs first because the inserts below need db() and the main window in
        // place.
        FeatureWindowTest::SetUp();
        // Numbered from the hospital system's sequences, as its registration desk numbers them.
        const qint64 patient = db().nextval(QStringLiteral("SQ_BM_BRXXB0_BRID00"));
        visit = db().nextval(QStringLiteral("SQ_SF_BRXXB0_GHID00"));
        db().exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ, FBBH00) VALUES (?, '路遥', 'M', '19750601', 1)"), { patient });
        db().exec(QStringLiteral("INSERT INTO SF_BRXXB0 (GHID00, GHH000, BRID00, XM0000, XB0000, CSRQ00, GHRQ00, KSBH00) VALUES "
                                 "(?, '2099000001', ?, '路遥', 'M', '19750601', ?, 101)"),
            { visit, patient, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) });
        // The request is saved through the doctor-station procedure on a second connection. It is
        // committed there, so the laboratory windows find it as an already ordered request.
        procs::RequestOrder r;
        r.pzlxmid = 70001; // 血常规, purple tube, analyser XS
        r.pghid00 = visit;
        r.pkdys00 = 101;
        r.pkdksbh = 101;
        r.pyjksbh = 301;
        r.Pczy000 = 101;
        auto clinic = openSecond(); // the doctor station's own connection
        Transaction tx(*clinic);
        order = procs::SP_YS_JYSQWH(*clinic, r);
        tx.commit();
    }
    // Logs in and sets the department and parameters, replacing any earlier ones. It then triggers
    // the named menu action and returns the active subwindow's widget cast to Form. It returns
    // nullptr after a fatal login failure, a missing or disabled action, or a widget of another
    // type, so each caller asserts on the result.
    template <typename Form> Form *open(qint64 staff, const char *workNumber, qint64 department, const char *action,
        std::vector<std::pair<QString, QString>> params = {})
    {
        login(staff, workNumber);
        // An ASSERT failing inside login() only returns from login(), so the failure has to be
        // checked again here.
        if (HasFatalFailure())
            return nullptr;
        app.session.departmentId = department;
        app.params = Parameters::fromPairs(params);
        QAction *entry = window->action(QString::fromLatin1(action));
        if (!entry || !entry->isEnabled())
            return nullptr;
        entry->trigger();
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        Form *form = sub ? qobject_cast<Form *>(sub->widget()) : nullptr;
        // Routes the form's messages and questions to the scripted ui, whose last text the
        // expectations print on failure.
        if (form)
            form->setInteraction(&ui);
        return form;
    }
    QString state()
    {
        return db().scalarText(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { order }, QStringLiteral("<none>"));
    }
    QString requestColumn(const char *column)
    {
        // The column name is spliced into the SQL text rather than bound, so only literal column
        // names are passed in.
        return db().scalarText(QStringLiteral("SELECT %1 FROM JY_YW0000 WHERE YJDJH0 = ?").arg(QLatin1String(column)), { order },
            QStringLiteral("<none>"));
    }
    // Focus, the code and then Return, as a barcode scanner types into the box.
    void scanInto(QLineEdit *box, const QString &code)
    {
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }

    qint64 order = 0;
    qint64 visit = 0;
    const QString barcode = QStringLiteral("1099000042");
    // Shared by the collection form and the review commands; the print step checks that pages
    // reached it.
    ImageSink sink { 40 };
};

// The request's state is expected to read 1 after collection, 2 after sign-in, 4 after numbering,
// 6 after review and 8 after printing.
TEST_F(RoadWindowTest, CollectedSignedInNumberedTypedReviewedAndPrintedThroughTheWindows)
{
    // 陈敏 (3001) at the blood-draw counter picks the patient, scans a purple tube and saves. The draw
    // room counts among the laboratory's departments, so its counter works on outpatients.
    {
        // JY_JYKSBH lists both 301 and 302, which lets the draw room 302 work as a laboratory
        // department.
        auto *form = open<specimen::CollectionForm>(5, "3001", 302, "Act_LIS_JYSQ_JYbbCJ", { { QStringLiteral("JY_JYKSBH"), QStringLiteral("301,302") } });
        ASSERT_NE(form, nullptr);
        form->setPrintSink(&sink);
        int row = -1;
        // Finds the walk-in by visit id. It stays -1 if the visit is not listed, which the next
        // assertion reports.
        for (int i = 0; i < form->patientModel()->rowCount(); ++i)
            if (form->patientModel()->patients()[size_t(i)].visitId == visit)
                row = i;
        ASSERT_GE(row, 0) << "the walk-in is not among " << form->patientModel()->rowCount() << " listed patients";
        form->patientGrid()->setCurrentIndex(form->patientModel()->index(row, 0));
        ASSERT_EQ(form->collection().patient().name, QStringLiteral("路遥"));
        scanInto(form->barcodeBox(), barcode);
        form->save();
        EXPECT_EQ(state(), QStringLiteral("1")) << ui.lastText().toStdString();
        // Checks barcode and collector in one comparison, expecting "1099000042/5" for staff 5.
        EXPECT_EQ(requestColumn("TXM000") + QLatin1Char('/') + requestColumn("BBCJR0"), barcode + QStringLiteral("/5"));
    }
    // 李娜 (1001) of the laboratory signs the tube in.
    {
        // JY_MZSFQS set to Y lets this sign-in accept outpatient tubes.
        auto *form = open<specimen::SignInForm>(2, "1001", 301, "Act_LIS_JYSQ_JYSQDBH", { { QStringLiteral("JY_MZSFQS"), QStringLiteral("Y") } });
        ASSERT_NE(form, nullptr);
        scanInto(form->scanBox(), barcode);
        ASSERT_EQ(form->model()->rowCount(), 1) << ui.lastText().toStdString();
        form->save();
        EXPECT_EQ(state(), QStringLiteral("2")) << ui.lastText().toStdString();
        EXPECT_EQ(requestColumn("BBSDR0"), QStringLiteral("2"));
    }
    // She numbers it on the haematology analyser and types the first results with the keyboard.
    QString sample;
    {
        auto *form = open<results::WorkbenchForm>(2, "1001", 301, "Act_LIS_JYJG_JYJGCL");
        ASSERT_NE(form, nullptr);
        // findData returns -1 when XS is absent, and the following assertion catches that.
        form->instrumentBox()->setCurrentIndex(form->instrumentBox()->findData(QStringLiteral("XS")));
        ASSERT_EQ(form->currentInstrument(), QStringLiteral("XS"));
        form->sampleNumberBox()->setFocus();
        QTest::keyClicks(form->sampleNumberBox(), QStringLiteral("77"));
        QTest::keyClick(form->sampleNumberBox(), Qt::Key_Return);
        QTest::keyClicks(form->barcodeBox(), barcode);
        QTest::keyClick(form->barcodeBox(), Qt::Key_Return);
        // Written out by hand as the instrument code followed by 77 padded to four digits,
        // matching what the workbench is expected to assign.
        sample = QStringLiteral("XS0077");
        EXPECT_EQ(form->headerValue(QStringLiteral("TXM000")), barcode);
        EXPECT_EQ(state(), QStringLiteral("4"));
        ASSERT_GT(form->results()->rowCount(), 3);
        // Three results typed in a run: each Enter saves and moves one item on.
        const int first = form->resultGrid()->currentIndex().row();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(form->resultGrid()->hasFocus());
            // The key opens an editor that takes the focus. Return on that editor commits the
            // value and moves down one row.
            QTest::keyClick(form->resultGrid(), Qt::Key_5);
            QWidget *editor = QApplication::focusWidget();
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_Return);
            // Lets queued events run before the next key, so the grid has its focus and current
            // row back.
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(form->results()->index(first + i, results::ResultRowsModel::Result).data().toString(), QStringLiteral("5")) << i;
        EXPECT_EQ(form->resultGrid()->currentIndex().row(), first + 3);
        // The typed values are expected in the temporary results table, keyed by the sample id
        // built above.
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = ? AND JYJG00 = '5'"), { sample }),
            QStringLiteral("3"));
    }
    // 王芳 (1002) reviews the sample and prints the report.
    {
        auto *form = open<results::WorkbenchForm>(3, "1002", 301, "Act_LIS_JYJG_JYJGCL");
        ASSERT_NE(form, nullptr);
        form->instrumentBox()->setCurrentIndex(form->instrumentBox()->findData(QStringLiteral("XS")));
        // Returns -1 when the sample is not in the current list.
        const int row = form->sampleList()->findSample(sample);
        ASSERT_GE(row, 0);
        form->sampleGrid()->setCurrentIndex(form->sampleList()->index(row, 0));
        results::ReviewCommands *commands = form->reviewCommands();
        ASSERT_NE(commands, nullptr);
        commands->setPrintSink(&sink);
        ui.answers.assign(8, true); // the empty items are deleted before review
        ASSERT_TRUE(commands->reviewButton()->isEnabled());
        commands->reviewButton()->click();
        EXPECT_EQ(state(), QStringLiteral("6")) << ui.lastText().toStdString();
        // After review, the three rows are expected in the final results table, with staff 3
        // recorded as reviewer.
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00 WHERE YBH000 = ? AND JYJG00 = '5' AND SHR000 = 3"), { sample }),
            QStringLiteral("3"));
        // The reviewed sample is no longer in the to-review list, so the list is switched to
        // reviewed and the sample is found again before printing.
        form->setState(results::ListState::Reviewed);
        const int reviewed = form->sampleList()->findSample(sample);
        ASSERT_GE(reviewed, 0);
        form->sampleGrid()->setCurrentIndex(form->sampleList()->index(reviewed, 0));
        ASSERT_TRUE(commands->printButton()->isEnabled());
        commands->printButton()->click();
        // Printing through the shared sink leaves its pages there, and the request's state then
        // reads 8.
        EXPECT_FALSE(sink.pages.empty());
        EXPECT_EQ(state(), QStringLiteral("8")) << ui.lastText().toStdString();
    }
}

} // namespace
} // namespace lis::test
