#include "results/ui/ReportPreviewSink.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace lis::results {

bool ReportPreviewSink::print(const PrintDocument &doc, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc.pageLayout());
    printer.setDocName(doc.title());
    QPrintPreviewDialog preview(&printer, m_parent);
    preview.setWindowTitle(doc.title());
    QString fault;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *p) { paintDocument(doc, *p, &fault); });
    const bool printed = preview.exec() == QDialog::Accepted && fault.isEmpty();
    if (error)
        *error = fault;
    return printed;
}

} // namespace lis::results
