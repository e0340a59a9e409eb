/*
 * Wraps a caller's drawing function in Qt's print preview or print dialog. Both use a
 * high-resolution printer, and prepare gives it the page layout and document name before any
 * dialog opens.
 */
#include "ui/ui/PrintPreview.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace lis {

namespace {

void prepare(QPrinter &printer, const QPageLayout &layout, const QString &title)
{
    printer.setPageLayout(layout);
    printer.setDocName(title);
}

} // namespace

bool previewAndPrint(QWidget *parent, const QPageLayout &layout, const QString &title, const PrinterPainter &paint, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, layout, title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    // The preview draws once for the screen and once more for the printer: the last drawing counts.
    QString fault;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *p) {
        // The fault is cleared before each drawing, so only the latest drawing decides the result;
        // the painter's boolean return value is not read here.
        fault.clear();
        paint(*p, &fault);
    });
    const bool printed = preview.exec() == QDialog::Accepted && fault.isEmpty();
    if (error)
        *error = fault;
    return printed;
}

bool printThroughDialog(QWidget *parent, const QPageLayout &layout, const QString &title, const PrinterPainter &paint, QString *error)
{
    // The error is cleared first, so a cancelled dialog leaves no old message behind.
    if (error)
        error->clear();
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, layout, title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return paint(printer, error);
}

} // namespace lis
