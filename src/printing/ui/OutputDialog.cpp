/*
 * Chooses where a document goes and sends it there. DialogSink::print is the entry point. With no
 * installed printer it informs the user and asks for a PDF path. Otherwise it shows OutputDialog,
 * whose combo box holds the printer names plus two marker entries, ":preview" and ":pdf", stored
 * as item data; kind() maps the chosen data back to a Kind. Each path ends in PdfSink,
 * PreviewSink, or a QPrinter painted through paintDocument. The boolean result tells whether
 * output went through.
 */
#include "printing/ui/OutputDialog.h"
#include "printing/PrintingTexts.h"

#include "printing/ReportPrinting.h"
#include "ui/ui/PrintPreview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace lis {

namespace {
QString askPdfPath(QWidget *parent, const QString &title)
{
    // The save dialog opens in the user's Documents folder and suggests the document title as the
    // file name.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(
        parent, printing::texts::output::saveCaption(), dir + u'/' + title + QStringLiteral(".pdf"), printing::texts::output::pdfFilter());
    // Appends ".pdf" when the chosen name lacks it; the check ignores case, so "report.PDF" is
    // kept. An empty path means the user cancelled and is returned unchanged.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

// The title and page layout are copied onto the printer before painting, so the job name and the
// paper and orientation follow the document.
bool toPrinter(const PrintDocument &doc, QPrinter &printer, QString *error)
{
    printer.setDocName(doc.title());
    printer.setPageLayout(doc.pageLayout());
    return paintDocument(doc, printer, error);
}
} // namespace

OutputDialog::OutputDialog(const QString &documentTitle, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(printing::texts::output::caption());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(documentTitle, this));
    auto *form = new QFormLayout;
    m_target = new QComboBox(this);
    // Item text and data are both the printer name, so printerName() can read the data directly.
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
        m_target->addItem(info.printerName(), info.printerName());
    const QString def = QPrinterInfo::defaultPrinterName();
    // Selects the system default printer when one is set; otherwise the first entry stays current.
    if (!def.isEmpty())
        m_target->setCurrentIndex(m_target->findData(def));
    m_target->addItem(printing::texts::output::preview(), QStringLiteral(":preview"));
    m_target->addItem(printing::texts::output::pdf(), QStringLiteral(":pdf"));
    auto *label = new QLabel(printing::texts::output::targetLabel(), this);
    label->setBuddy(m_target);
    form->addRow(label, m_target);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(printing::texts::output::ok());
    buttons->button(QDialogButtonBox::Cancel)->setText(printing::texts::output::cancel());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Any data other than the two markers is taken to be a printer name.
OutputDialog::Kind OutputDialog::kind() const
{
    const QString data = m_target->currentData().toString();
    if (data == QLatin1String(":preview"))
        return Kind::Preview;
    if (data == QLatin1String(":pdf"))
        return Kind::Pdf;
    return Kind::Printer;
}

QString OutputDialog::printerName() const
{
    return m_target->currentData().toString();
}

bool PreviewSink::print(const PrintDocument &doc, QString *error)
{
    // Only a preview that was printed from counts as printed.
    return previewAndPrint(m_parent, doc.pageLayout(), printing::texts::output::previewCaption(doc.title()),
        [&doc](QPrinter &p, QString *fault) { return paintDocument(doc, p, fault); }, error);
}

bool DialogSink::print(const PrintDocument &doc, QString *error)
{
    // Without a printer, cancelling the save dialog returns false with no error text set.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer on this workstation: offer a PDF file instead.
        m_ui.inform(printing::texts::windows::noPrinter());
        const QString path = askPdfPath(m_parent, doc.title());
        if (path.isEmpty())
            return false;
        return PdfSink(path).print(doc, error);
    }
    OutputDialog dialog(doc.title(), m_parent);
    // Cancelling the output dialog returns false and leaves the error untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    switch (dialog.kind()) {
    case OutputDialog::Kind::Pdf: {
        const QString path = askPdfPath(m_parent, doc.title());
        // An empty path short-circuits, so PdfSink is never built for a cancelled save.
        return !path.isEmpty() && PdfSink(path).print(doc, error);
    }
    case OutputDialog::Kind::Preview:
        return PreviewSink(m_parent).print(doc, error);
    case OutputDialog::Kind::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(dialog.printerName());
        // When the chosen name does not yield a valid printer, the error names it and nothing is
        // painted.
        if (!printer.isValid()) {
            if (error)
                *error = printing::texts::output::printerUnavailable(dialog.printerName());
            return false;
        }
        return toPrinter(doc, printer, error);
    }
    }
    // Every case above returns, so this line is reached only for a Kind outside the three.
    return false;
}

} // namespace lis
