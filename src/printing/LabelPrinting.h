#pragma once

#include "printing/PrintDocument.h"
#include "printing/PrintingTexts.h"
#include "printing/ReportPrinting.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {

class Database;

// An order list as the collection windows pass it: "'0'" followed by ",'<YJDJH0>'" per order.
// Returns the order numbers ('0' dropped); nullopt when the text is not such a list, so nothing
// from it ever reaches SQL but parsed numbers.
std::optional<std::vector<qint64>> parseOrderList(const QString &list);
QString makeOrderList(const std::vector<qint64> &orders);

// One tube label, from the rows of VW_JY_TXMCJD that share a barcode.
struct TubeLabel {
    QString barcode; // TXM000
    QStringList lines; // JBXX00, JBXX01, JBXX02: the patient lines
    QString items; // XMMC00 of the tube's requests, joined by "、"
};

// The tubes that carry the given orders, one label per barcode, in barcode order. Every request in
// such a tube counts, also those of orders not in the list; returned and deleted requests do not.
std::vector<TubeLabel> loadTubeLabels(Database &db, const std::vector<qint64> &orders);

// 48 mm x 32 mm labels, one per page (the layout of PRINT_TXM): the three patient lines, the Code
// 128 bars of the barcode without text of their own, centred, the item names stretched over the
// height that is left, and the barcode as text centred under them.
class LabelDocument : public PrintDocument {
public:
    explicit LabelDocument(std::vector<TubeLabel> labels)
        : m_labels(std::move(labels))
    {
    }
    QString title() const override { return QStringLiteral("条形码标签"); }
    QPageLayout pageLayout() const override;
    int pageCount() const override { return int(m_labels.size()); }
    void paintPage(PageCanvas &canvas, int page) const override;
    const std::vector<TubeLabel> &labels() const { return m_labels; }

    // Where each part goes on a label, in mm from its top-left corner.
    static QRectF lineRectMm(int line) { return QRectF(1.5, 0.8 + 3.4 * line, 45, 3.4); }
    static QRectF barsRectMm() { return QRectF(1, 11.2, 46, 8.8); }
    static QRectF itemsRectMm() { return QRectF(1.5, 20.4, 45, 7.6); }
    static QRectF barcodeTextRectMm() { return QRectF(1, 28.1, 46, 3.4); }

private:
    std::vector<TubeLabel> m_labels;
};

// A list on one or more pages: a title, a few header lines, a table and foot lines. Serves the
// barcode receipt and the pickup voucher.
class ListDocument : public PrintDocument {
public:
    QString heading;
    QStringList headerLines;
    QStringList columnTitles;
    std::vector<double> columnWidths; // mm; 0 shares the rest
    std::vector<QStringList> rows;
    QStringList footLines;
    QPageLayout layout;

    QString title() const override { return heading; }
    QPageLayout pageLayout() const override { return layout; }
    int pageCount() const override;
    void paintPage(PageCanvas &canvas, int page) const override;

private:
    int rowsPerPage() const;
};

// Generates the barcodes of the listed orders (tubes grouped by patient visit, barcode category and
// specimen; rows that have a barcode keep it), stores them on the request rows (state 0 -> 1 with
// collection date, time and collector) and prints one label per tube. The barcodes are stored only
// when the labels went out, and no transaction is open while they print: a failed output leaves the
// rows as they were, and when another workstation labelled the tubes meanwhile its labels hold. (PrintTxmDll's TxmPrint.)
bool txmPrint(const PrintEnvironment &env, const QString &orderList, qint64 staffId);
// The receipt listing the barcodes of the listed orders. (HZDTxmPrint.)
bool hzdTxmPrint(const PrintEnvironment &env, const QString &orderList, qint64 staffId);
// The patient's pickup voucher for the listed orders: hospital short name + "检验取单凭证", the
// collection time, one line per tube with pickup place and time, and the two fixed foot lines of
// JY_QDSJ00 (-2, -1). (QueryResult's HzdPrint.)
bool hzdPrint(const PrintEnvironment &env, const QString &registrationNo, const QString &orderList);

// The documents the three calls print, for previews and tests.
std::unique_ptr<ListDocument> makeBarcodeReceipt(Database &db, const std::vector<qint64> &orders);
std::unique_ptr<ListDocument> makePickupVoucher(Database &db, const QString &registrationNo, const std::vector<qint64> &orders);

} // namespace lis
