#include "printing/Barcode.h"

#include "data/Database.h"
#include "printing/PrintDocument.h"

#include <QPainter>
#include <cmath>
#include <zint.h>

namespace lis {

namespace {
constexpr int kQuietZone = 10;

// libzint 2.11 keeps the modules of a row bit-packed, least significant bit first (later versions
// add ZBarcode_Is_Set for this).
bool moduleIsSet(const zint_symbol *symbol, int row, int column)
{
    return (symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1;
}
} // namespace

Code128 Code128::encode(const QString &text)
{
    Code128 out;
    const QByteArray data = text.toLatin1();
    if (text.isEmpty() || data.size() != text.size()) {
        out.error = QStringLiteral("条形码内容无效: %1").arg(text);
        return out;
    }
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0; // the label prints the text itself, below the bars
    symbol->input_mode = DATA_MODE;
    const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.constData()), data.size());
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromLatin1(symbol->errtxt);
        ZBarcode_Delete(symbol);
        return out;
    }
    // Row 0 of the encoded symbol holds the modules; runs of dark modules are bars.
    out.symbolModules = symbol->width;
    out.modules = symbol->width + 2 * kQuietZone;
    int runStart = -1;
    for (int x = 0; x <= symbol->width; ++x) {
        const bool dark = x < symbol->width && moduleIsSet(symbol, 0, x);
        if (dark && runStart < 0)
            runStart = x;
        if (!dark && runStart >= 0) {
            out.bars.emplace_back(runStart + kQuietZone, x - runStart);
            runStart = -1;
        }
    }
    ZBarcode_Delete(symbol);
    return out;
}

bool Code128::paint(PageCanvas &canvas, const QRectF &rect) const
{
    if (!isValid())
        return false;
    const int moduleDots = int(std::floor(rect.width() / modules));
    if (moduleDots < 1)
        return false;
    const double left = std::round(rect.left() + (rect.width() - double(moduleDots) * modules) / 2);
    const double top = std::round(rect.top());
    const double height = std::round(rect.height());
    for (const auto &[start, width] : bars)
        canvas.painter.fillRect(QRectF(left + double(start) * moduleDots, top, double(width) * moduleDots, height), Qt::black);
    return true;
}

} // namespace lis
