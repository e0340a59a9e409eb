#pragma once

#include <functional>

class QPageLayout;
class QPrinter;
class QString;
class QWidget;

namespace lis {

// Draws a document on the printer; false with `error` set when it could not.
using PrinterPainter = std::function<bool(QPrinter &, QString *error)>;

// A print preview of what `paint` draws, from which the user prints. True only when the user printed
// from it and the drawing succeeded; closing the preview prints nothing. A drawing fault is returned
// in `error` (empty when the user just closed the preview).
bool previewAndPrint(QWidget *parent, const QPageLayout &layout, const QString &title, const PrinterPainter &paint, QString *error);

// Straight to a printer chosen in the system's print dialog; a cancelled dialog prints nothing and
// leaves `error` empty.
bool printThroughDialog(QWidget *parent, const QPageLayout &layout, const QString &title, const PrinterPainter &paint, QString *error);

} // namespace lis
