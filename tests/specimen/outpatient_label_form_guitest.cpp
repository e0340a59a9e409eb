/*
 * Drives the outpatient label window end to end through its real widgets, the way a user at the
 * collection room would. The test logs in, opens the window from the menu, loads a patient by
 * number and has the grid refuse a typed barcode. It then checks the pop-up menu, prints labels
 * into a PDF file and signs the tube in at the counter box. Each step depends on the state the
 * previous one left: the barcode printed is read from the form's label rows and scanned into the
 * sign-in box. The database state column is read after printing and again after signing in.
 */
#include "SpecimenWindowTest.h"

#include "printing/PrintDocument.h"
#include "specimen/SpecimenTexts.h"
#include "specimen/ui/OutpatientLabelForm.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace lis;
using namespace lis::specimen;
namespace ot = lis::specimen::texts::outpatientLabels;

namespace {

class OutpatientLabelFormTest : public test::SpecimenWindowTest {
protected:
    QString cell(const QString &sql, const Params &p = {}) { return db().scalarText(sql, p, QStringLiteral("<none>")); }
};

TEST_F(OutpatientLabelFormTest, TypeTheNumberCheckATypedBarcodePrintLabelsToPdfAndSignTheTubeIn)
{
    login(5, "3001"); // 陈敏 of the outpatient blood-collection room
    auto *form = openFromMenu<OutpatientLabelForm>(QStringLiteral("Act_LIS_TXM_MZPRINT"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), ot::windowTitle());
    QTemporaryDir dir;
    // The PDF sink stands in for the printer, so the print step leaves a file whose size proves
    // that labels were produced; the file lives in a temporary directory owned by the test.
    PdfSink pdf(dir.filePath(QStringLiteral("labels.pdf")));
    form->setPrintSink(&pdf);

    // The demo's outpatient with two waiting requests of one tube category, today.
    const QString number = cell(QStringLiteral("SELECT MIN(ZYHGHH) FROM (SELECT ZYHGHH FROM JY_YW0000 WHERE MZZYBZ = '0' AND JGZT00 = '0' "
                                               "AND SFTJ00 = 'N' AND SQRQ00 = ? GROUP BY ZYHGHH HAVING COUNT(*) >= 2) t"),
        { db().serverDate() });
    ASSERT_NE(number, QStringLiteral("<none>"));
    form->registrationBox()->setFocus();
    QTest::keyClicks(form->registrationBox(), number);
    QTest::keyClick(form->registrationBox(), Qt::Key_Return);
    // The last message is streamed so a failed load shows why no rows appeared.
    ASSERT_GE(form->model()->rowCount(), 2) << ui.lastText().toStdString();
    EXPECT_FALSE(form->headerValue(QStringLiteral("姓名")).isEmpty());

    // A barcode typed with a letter is refused and its cell emptied.
    const QModelIndex barcode = form->model()->index(0, LabelRowsModel::Barcode);
    form->grid()->setCurrentIndex(barcode);
    form->grid()->edit(barcode);
    // The delegate creates its line edit inside the viewport when editing starts, so it is looked
    // up there rather than kept as a pointer.
    auto *editor = form->grid()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("20A3480001"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits the editor's text from the event loop
    // A letter fails the same length-and-digits check as a wrong length, so the message is
    // badLength; the refused cell is then left empty.
    EXPECT_EQ(ui.lastText(), ot::badLength());
    EXPECT_TRUE(barcode.data().toString().isEmpty());

    // The pop-up menu offers the four commands.
    QStringList commands;
    // Separators are skipped so only the command texts are compared, in menu order.
    for (QAction *a : form->gridMenu()->actions())
        if (!a->isSeparator())
            commands << a->text();
    EXPECT_EQ(commands,
        (QStringList { QStringLiteral("单条清除条码"), QStringLiteral("小组清除条码"), QStringLiteral("单条条码生成"),
            QStringLiteral("小组条码生成") }));

    // 打印 numbers the ticked tubes and prints their labels into the PDF.
    QPushButton *printButton = nullptr;
    // The button is found by its caption; if several matched, the last one would be used.
    for (QPushButton *b : form->findChildren<QPushButton *>())
        if (b->text() == texts::outpatientLabelsWindow::print())
            printButton = b;
    ASSERT_NE(printButton, nullptr);
    printButton->click();
    ASSERT_TRUE(QFileInfo(pdf.path()).size() > 0) << ui.lastText().toStdString();
    QString code;
    // Any row with a saved barcode will do, since printing stored a barcode on every ticked tube;
    // the last one found is kept.
    for (const LabelRow &r : form->labels().rows())
        if (!r.savedBarcode.isEmpty())
            code = r.savedBarcode;
    ASSERT_FALSE(code.isEmpty());
    // MIN over all rows of the tube is '1' only when none of them is still waiting at '0'.
    EXPECT_EQ(cell(QStringLiteral("SELECT MIN(JGZT00) FROM JY_YW0000 WHERE TXM000 = ?"), { code }), QStringLiteral("1"));

    // The counter's sign-in box takes the tube in.
    form->signInBox()->setFocus();
    QTest::keyClicks(form->signInBox(), code);
    QTest::keyClick(form->signInBox(), Qt::Key_Return);
    // On success, the message starts with the code followed by its collection time, and the box is
    // emptied for the next scan.
    EXPECT_TRUE(ui.lastText().startsWith(code + QStringLiteral("采集时间为"))) << ui.lastText().toStdString();
    EXPECT_TRUE(form->signInBox()->text().isEmpty());
    EXPECT_EQ(cell(QStringLiteral("SELECT MIN(JGZT00) FROM JY_YW0000 WHERE TXM000 = ?"), { code }), QStringLiteral("2"));
    // A second scan of the same tube is refused; the box keeps the code selected so the next scan
    // replaces it.
    QTest::keyClicks(form->signInBox(), code);
    QTest::keyClick(form->signInBox(), Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), ot::alreadySignedIn());
    EXPECT_EQ(form->signInBox()->selectedText(), code);
}

} // namespace
