// The printing windows as a user meets them.
#include "PrintingFixture.h"
#include "printing/ui/PrintingWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

using namespace lis;
using namespace lis::test;

namespace {

class PrintingWindowsTest : public PrintingTest {
protected:
    // Closes every modal window that comes up (a dialog is rejected, anything else closed) and
    // records their classes.
    void closeModalsAsTheyCome()
    {
        m_closer.setInterval(20);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            modals << QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_closer.start();
    }
    QStringList modals;
    QTimer m_closer;
};

int columnsWidth(const QTableView *view)
{
    return view->horizontalHeader()->length();
}

} // namespace

TEST_F(PrintingWindowsTest, ResultQueryShowsDatesAsTheShellWritesThem)
{
    ResultQueryWindow window(db(), QString());
    window.search();
    ASSERT_GT(window.model()->rowCount(), 0);
    EXPECT_EQ(window.model()->item(0, 0)->text(), QStringLiteral("2025.12.13"));
    for (const QDateEdit *picker : window.findChildren<QDateEdit *>())
        EXPECT_EQ(picker->displayFormat(), QStringLiteral("yyyy.MM.dd"));
    // Every accelerator label underlines its letter: none shows a literal "&".
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->text().contains(u'&')) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    }
}

TEST_F(PrintingWindowsTest, ResultQueryColumnsFillTheGridAfterPrinting)
{
    ResultQueryWindow window(db(), QString());
    window.resize(1200, 500);
    window.show();
    window.search();
    QCoreApplication::processEvents();
    const QTableView *grid = window.findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(columnsWidth(grid), grid->viewport()->width());
    grid->selectionModel()->select(window.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    closeModalsAsTheyCome();
    window.printSelected();
    QCoreApplication::processEvents();
    EXPECT_FALSE(modals.isEmpty());
    EXPECT_EQ(columnsWidth(grid), grid->viewport()->width());
    window.resize(1300, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(columnsWidth(grid), grid->viewport()->width());
}

TEST_F(PrintingWindowsTest, DoubleClickOnAReportOpensItsPreview)
{
    ResultQueryWindow window(db(), QString());
    window.search();
    ASSERT_GT(window.model()->rowCount(), 0);
    QTableView *grid = window.findChild<QTableView *>();
    closeModalsAsTheyCome();
    emit grid->doubleClicked(window.model()->index(0, 2));
    // Straight to the preview, no choice of output first; looking at it prints nothing.
    EXPECT_EQ(modals, QStringList { QStringLiteral("QPrintPreviewDialog") });
    EXPECT_EQ(state(101), QStringLiteral("6"));
    EXPECT_EQ(printCount(101), 0);
}

TEST_F(PrintingWindowsTest, LabelWindowSaysWhatItFoundAndWhenLabelsWentOut)
{
    {
        InpatientLabelWindow empty(db(), QStringLiteral("31"), 11);
        EXPECT_EQ(empty.model()->rowCount(), 0);
        EXPECT_EQ(empty.statusLabel()->text(), QStringLiteral("查找不到记录!"));
    }
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET MZZYBZ = '1', SQBQ00 = 30, CH0000 = '12' WHERE JYYWID IN (201, 202)"));
    InpatientLabelWindow window(db(), QStringLiteral("30"), 11);
    ASSERT_EQ(window.model()->rowCount(), 2);
    EXPECT_EQ(window.statusLabel()->text(), QStringLiteral("共 2 个检验项目"));
    // Only the order with a barcode category is ticked for a label (the other has none).
    window.model()->item(1, 0)->setCheckState(Qt::Unchecked);

    // The labels go to a PDF file here (no printer): the save dialog is answered, then the window
    // tells the user they went out.
    QStringList seen;
    const QString pdf = tmp.filePath(QStringLiteral("labels.pdf"));
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen << QString::fromLatin1(modal->metaObject()->className());
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.back() += u':' + box->text();
            box->accept();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            files->selectFile(pdf);
            if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(pdf); // the whole path: nothing left to the dialog's current folder
            static_cast<QDialog *>(files)->accept();
        } else if (auto *output = qobject_cast<QDialog *>(modal)) {
            // The choice of output when the workstation has printers: a PDF file.
            if (auto *target = output->findChild<QComboBox *>())
                target->setCurrentIndex(target->findData(QStringLiteral(":pdf")));
            output->accept();
        }
    });
    answer.start();
    window.printTicked();
    answer.stop();
    ASSERT_TRUE(QFile::exists(pdf)) << seen.join(u'|').toStdString();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), QStringLiteral("QMessageBox:条形码打印完成!"));
    EXPECT_EQ(state(201), QStringLiteral("1"));
    EXPECT_EQ(state(202), QStringLiteral("0"));
}
