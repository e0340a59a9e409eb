/*
 * GUI tests of the sign-in list windows, run on the demo data of the SpecimenWindowTest fixture
 * after logging in. The tests open windows through menu actions, drive their widgets and print
 * through a PdfSink into a temporary directory, checking that the file is not empty. Row counts
 * are compared with counts read by direct SQL. The button helper matches exact texts, so the tests
 * depend on the texts in SpecimenTexts.
 */
#include "SpecimenWindowTest.h"

#include "printing/PrintDocument.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/SignInListDialog.h"
#include "specimen/ui/SignInForm.h"
#include "specimen/ui/SignInListForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

using namespace lis;
using namespace lis::specimen;
namespace w = lis::specimen::texts::signInListWindow;

namespace {

class SignInListFormTest : public test::SpecimenWindowTest {
protected:
    QString cell(const QString &sql, const Params &p = {}) { return db().scalarText(sql, p, QStringLiteral("<none>")); }
    // Returns the first push button whose text equals text exactly, or null when there is none.
    static QPushButton *button(QWidget *window, const QString &text)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

TEST_F(SignInListFormTest, ChooseASheetAndItsRangeListTheLinesAndPrintThemToPdf)
{
    login(2, "1001"); // 李娜 of the laboratory
    auto *form = openFromMenu<SignInListForm>(QStringLiteral("Act_LIS_JYSQ_JYQSDY"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), w::windowTitle());
    form->setReportsDir(QStringLiteral(LIS_SOURCE_REPORTS_DIR));
    QTemporaryDir dir;
    PdfSink pdf(dir.filePath(QStringLiteral("sheet.pdf")));
    form->setPrintSink(&pdf);

    // The sheet decides which choices it takes.
    EXPECT_TRUE(form->departmentTick()->isEnabled());
    EXPECT_FALSE(form->patientChoice()->isEnabled());
    EXPECT_FALSE(form->groupChoice()->isEnabled());
    form->sheetChoice()->setCurrentIndex(form->sheetChoice()->findData(int(SheetKind::WorkSheet)));
    EXPECT_FALSE(form->departmentTick()->isEnabled());
    EXPECT_TRUE(form->patientChoice()->isEnabled());
    EXPECT_TRUE(form->groupChoice()->isEnabled());
    // The choice goes back to SpecimenSignIn for the search below.
    form->sheetChoice()->setCurrentIndex(form->sheetChoice()->findData(int(SheetKind::SpecimenSignIn)));

    // The day of the demo's latest inpatient sign-in.
    const QString day = cell(QStringLiteral("SELECT MAX(BBSDRQ) FROM JY_YW0000 WHERE MZZYBZ = '1' AND JGZT00 IN ('2', '4', '5', '6', '8')"));
    ASSERT_NE(day, QStringLiteral("<none>"));
    const QDate date = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
    form->fromEdit()->setDate(date);
    form->toEdit()->setDate(date);
    button(form, w::find())->click();
    ASSERT_GT(form->model()->rowCount(), 0) << ui.lastText().toStdString();
    const int expected = cell(QStringLiteral("SELECT COUNT(DISTINCT COALESCE(TXM000, CAST(JYYWID AS TEXT))) FROM JY_YW0000 WHERE MZZYBZ = '1' "
                                             "AND JGZT00 IN ('2', '4', '5', '6', '8') AND BBSDRQ = ?"),
        { day })
                             .toInt();
    EXPECT_EQ(form->model()->rowCount(), expected);

    // The PDF is checked for size only, not content.
    button(form, w::print())->click();
    EXPECT_GT(QFileInfo(pdf.path()).size(), 0) << ui.lastText().toStdString();

    // A range that ends before it starts is refused.
    form->toEdit()->setDate(date.addDays(-1));
    const QString before = ui.lastText();
    button(form, w::find())->click();
    EXPECT_EQ(ui.lastText(), texts::signInLists::badRange());
    EXPECT_NE(before, ui.lastText());
}

TEST_F(SignInListFormTest, TheSignInListDialogPrintsAWardsListAndStampsItsRows)
{
    login(2, "1001");
    // A ward's inpatient tube signed in today and still waiting for its sample number.
    const QString tube = cell(QStringLiteral("SELECT MIN(TXM000) FROM JY_YW0000 WHERE MZZYBZ = '1' AND TXM000 IS NOT NULL AND SQBQ00 IS NOT NULL "
                                             "AND JGZT00 IN ('1', '2', '4')"));
    ASSERT_NE(tube, QStringLiteral("<none>"));
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2', BBSDRQ = ?, BBSDSJ = '08:00:00', QSDYRQ = NULL WHERE TXM000 = ?"),
        { db().serverDate(), tube });
    const qint64 ward = cell(QStringLiteral("SELECT MIN(SQBQ00) FROM JY_YW0000 WHERE TXM000 = ?"), { tube }).toLongLong();

    SignInListDialog dialog(*app.db, app.session, window.get());
    dialog.setInteraction(&ui);
    dialog.setReportsDir(QStringLiteral(LIS_SOURCE_REPORTS_DIR));
    QTemporaryDir dir;
    PdfSink pdf(dir.filePath(QStringLiteral("list.pdf")));
    dialog.setPrintSink(&pdf);
    // Choosing the ward fills the model, which must list the tube.
    dialog.wardChoice()->setCurrentIndex(dialog.wardChoice()->findData(ward));
    ASSERT_GE(dialog.wardChoice()->currentIndex(), 0);
    ASSERT_GT(dialog.model()->rowCount(), 0);
    bool listed = false;
    for (const SheetLine &l : dialog.model()->lines())
        listed = listed || l.fields.value(QStringLiteral("TXM000")) == tube;
    EXPECT_TRUE(listed);

    // Printing stamps QSDYRQ on every row of the tube, and no row of any other ward has a stamp.
    ASSERT_TRUE(dialog.print()) << ui.lastText().toStdString();
    EXPECT_GT(QFileInfo(pdf.path()).size(), 0);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = ? AND QSDYRQ IS NULL"), { tube }), QStringLiteral("0"));
    // Rows of other wards are not touched.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE QSDYRQ IS NOT NULL AND SQBQ00 <> ?"), { ward }),
        QStringLiteral("0"));
}

TEST_F(SignInListFormTest, TheSignInWindowOffersTheSignInListButton)
{
    login(2, "1001");
    // The sign-in window must carry the list button, visible within the form.
    auto *form = openFromMenu<SignInForm>(QStringLiteral("Act_LIS_JYSQ_JYSQDBH"));
    ASSERT_NE(form, nullptr);
    QPushButton *list = button(form, w::signInListButton());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisibleTo(form));
}

} // namespace
