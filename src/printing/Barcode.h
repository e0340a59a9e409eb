#pragma once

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

// Tube barcode numbering.
//
// A barcode is all digits (so the label prints it in code set C) and is laid out as
//
//     PP  YDDD  SSSS      e.g. 11 5347 0012
//
//   PP    the barcode category prefix (JY_TXMLB0.TXMQZ0), two characters: the category stays
//         recognisable from the first two characters, as everything downstream expects;
//   YDDD  last digit of the year and the day of the year (001-366) of the server date the tube is
//         labelled: two tubes of the same category get the same number only ten years apart;
//   SSSS  serial 0001-9999 drawn from the named business number SEQ_JY_TXM000_<PP> (one sequence
//         per category, created on first use), taken modulo 10000 and skipping 0000.
//
// Ten characters fit TXM000 (text 10). A number still in use by a request row is skipped, so the
// sequence may run round without handing out a barcode twice; when every serial of a day is in
// use the draw fails.
QString composeBarcode(const QString &prefix, const QDate &day, qint64 serial);
// Draws the next free barcode of a category on the server's date. Throws DbError when the prefix
// is not two digits or letters, or when the day's serials are used up.
QString nextBarcode(Database &db, const QString &prefix);
// The sequence that numbers a category's tubes.
QString barcodeSequenceName(const QString &prefix);

} // namespace lis
