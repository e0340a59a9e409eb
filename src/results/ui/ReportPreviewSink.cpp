/*
 * Sends a document to the print preview, with a callback that paints it onto the printer the
 * preview supplies.
 */
#include "results/ui/ReportPreviewSink.h"

#include "ui/ui/PrintPreview.h"

#include <QPrinter>

namespace lis::results {

bool ReportPreviewSink::print(const PrintDocument &doc, QString *error)
{
    return previewAndPrint(m_parent, doc.pageLayout(), doc.title(),
        [&doc](QPrinter &p, QString *fault) { return paintDocument(doc, p, fault); }, error);
}

} // namespace lis::results
