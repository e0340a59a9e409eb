#include "specimen/ui/PreviewPrintSink.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace lis::specimen {

bool PreviewPrintSink::print(const PrintDocument &doc, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc.pageLayout());
    printer.setDocName(doc.title());
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(doc.title());
    QString fault;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *p) { paintDocument(doc, *p, &fault); });
    const bool printed = dialog.exec() == QDialog::Accepted && fault.isEmpty();
    if (error)
        *error = fault;
    return printed;
}

bool PrinterDialogSink::print(const PrintDocument &doc, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc.pageLayout());
    printer.setDocName(doc.title());
    QPrintDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(doc.title());
    if (dialog.exec() != QDialog::Accepted) {
        if (error)
            error->clear();
        return false;
    }
    return paintDocument(doc, printer, error);
}

} // namespace lis::specimen
