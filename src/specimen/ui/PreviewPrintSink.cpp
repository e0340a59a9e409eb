/*
 * Two print sinks pass a document's page layout, title and a painter to the UI's preview helper or
 * print-dialog helper, and return that helper's result and error text unchanged.
 */
#include "specimen/ui/PreviewPrintSink.h"

#include "ui/ui/PrintPreview.h"

#include <QPrinter>

namespace lis::specimen {

namespace {

PrinterPainter painterOf(const PrintDocument &doc)
{
    // The painter refers to doc rather than holding its own copy, so it is used only within the
    // print call that receives doc.
    return [&doc](QPrinter &p, QString *error) { return paintDocument(doc, p, error); };
}

} // namespace

bool PreviewPrintSink::print(const PrintDocument &doc, QString *error)
{
    return previewAndPrint(m_parent, doc.pageLayout(), doc.title(), painterOf(doc), error);
}

bool PrinterDialogSink::print(const PrintDocument &doc, QString *error)
{
    return printThroughDialog(m_parent, doc.pageLayout(), doc.title(), painterOf(doc), error);
}

} // namespace lis::specimen
