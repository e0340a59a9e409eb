#pragma once

#include "data/procs/TubeBarcodes.h"

#include <QDate>
#include <QRectF>
#include <QString>
#include <vector>

namespace lis {

class Database;
struct PageCanvas;

// Code 128 through libzint. All-digit codes of even length come out in code set C (two digits
// per symbol character), the numeric code set the tube labels use.
struct Code128 {
    // Bars as (start, width) in modules, left to right, quiet zones included in `modules`.
    std::vector<std::pair<int, int>> bars;
    int modules = 0; // total width in modules, with a quiet zone of 10 modules on each side
    int symbolModules = 0; // width of the symbol alone (start to stop)
    QString error; // zint's message when the text cannot be encoded
    bool isValid() const { return error.isEmpty() && !bars.empty(); }

    static Code128 encode(const QString &text);
    // Draws the bars centred in `rect` (device units), each module a whole number of device dots so
    // that every bar of one width prints equally wide. False when the rect is too narrow.
    bool paint(PageCanvas &canvas, const QRectF &rect) const;
};

// Tube barcode numbering: the house's one numbering lives with the server procedures that use it
// (SP_JY_JYTXM0); the label printing draws from the same.
using procs::barcodeSequenceName;
using procs::composeBarcode;
using procs::nextBarcode;

} // namespace lis
