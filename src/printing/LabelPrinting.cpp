/*
 * Prints the tube labels, the barcode receipt and the pickup voucher for lists of order numbers.
 * Callers pass quoted, comma-joined order lists that `parseOrderList` turns into numbers.
 * `loadTubes` groups the rows of a view into one entry per barcode, for labels and for receipt
 * lines. `txmPrint` draws new tube numbers, renders the labels from a rolled-back trial store, and
 * stores the numbers only after the labels went out. The receipt and the voucher are ListDocuments
 * built by their `make…` functions, printed through `printList` and paginated by `ListDocument`.
 */
#include "printing/LabelPrinting.h"
#include "data/SqlText.h"
#include "printing/ReportPrinting.h"

#include "core/Interaction.h"
#include "data/Database.h"
#include "data/procs/TubeBarcodes.h"
#include "printing/Barcode.h"

#include <QPageSize>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace lis {

namespace {

// An eight-character value is cut 4-2-2 and joined with dashes; a value of any other length,
// including an empty one, is returned unchanged.
QString dashedDate(const QString &d)
{
    return d.size() == 8 ? d.left(4) + u'-' + d.mid(4, 2) + u'-' + d.mid(6, 2) : d;
}

// Binds the order numbers in list order, one per placeholder made by
// `placeholders(orders.size())`.
Params orderParams(const std::vector<qint64> &orders)
{
    Params p;
    for (qint64 o : orders)
        p << o;
    return p;
}

QFont labelFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The tubes that carry the given orders, one entry per barcode in barcode order, read from `view`
// (one row per request, returned and deleted requests left out). `start` fills an entry from the
// first row of its barcode; the item names of all its rows (`itemColumn`) are joined by "、",
// each once. Tube has the members `barcode` and `items`; `view` and the columns are our own names.
template <class Tube>
std::vector<Tube> loadTubes(Database &db, const std::vector<qint64> &orders, const QString &view, const QString &columns,
    const QString &itemColumn, const std::function<Tube(const Row &)> &start)
{
    std::vector<Tube> tubes;
    // With no orders there is no query, so no empty IN () list is ever built.
    if (orders.empty())
        return tubes;
    // Only the order numbers are bound as parameters; the view and column names are spliced into
    // the SQL text. Sorting by barcode puts each tube's rows next to each other, and the grouping
    // below depends on that.
    const QString sql = QStringLiteral("SELECT TXM000, %1, %2 FROM %3 WHERE TXM000 IN "
                                       "(SELECT TXM000 FROM JY_YW0000 WHERE YJDJH0 IN (%4) AND TXM000 IS NOT NULL AND TXM000 <> '') "
                                       "AND JGZT00 NOT IN ('3', '7') ORDER BY TXM000, JYYWID")
                            .arg(columns, itemColumn, view, placeholders(orders.size()));
    for (const Row &r : db.rows(sql, orderParams(orders))) {
        const QString code = r.text(QStringLiteral("TXM000")).trimmed();
        // A new entry starts whenever the barcode differs from the last entry's, so each barcode
        // yields one entry.
        if (tubes.empty() || tubes.back().barcode != code) {
            Tube t = start(r);
            t.barcode = code;
            tubes.push_back(std::move(t));
        }
        Tube &t = tubes.back();
        const QString item = r.text(itemColumn).trimmed();
        // Example: the items "A、B" and a row item "B" stay "A、B"; a row item "C" makes "A、B、C".
        // Empty item names are skipped.
        if (!item.isEmpty() && !t.items.split(u'、').contains(item))
            t.items = t.items.isEmpty() ? item : t.items + u'、' + item;
    }
    return tubes;
}

// What the barcode receipt lists per tube.
struct TubeSummary {
    QString barcode, name, sexAge, patientNo, specimen, items, collectedAt;
};

std::vector<TubeSummary> loadTubeSummaries(Database &db, const std::vector<qint64> &orders)
{
    return loadTubes<TubeSummary>(db, orders, QStringLiteral("VW_JY_YW0000"),
        QStringLiteral("BRXM00, XBMC00, NL0000, NLDWMC, ZYHGHH, BBMC00, BBCYRQ, BBCYSJ"), QStringLiteral("ZLXMJC"), [](const Row &r) {
            TubeSummary t;
            t.name = r.text(QStringLiteral("BRXM00")).trimmed();
            const QString age = r.text(QStringLiteral("NL0000")).trimmed();
            // Example: sex S, age 30 and unit U give "S 30U"; an empty age gives "S" alone, and
            // the unit is dropped with it.
            t.sexAge
                = (r.text(QStringLiteral("XBMC00")).trimmed() + u' ' + (age.isEmpty() ? QString() : age + r.text(QStringLiteral("NLDWMC"))))
                      .trimmed();
            t.patientNo = r.text(QStringLiteral("ZYHGHH")).trimmed();
            t.specimen = r.text(QStringLiteral("BBMC00")).trimmed();
            // A missing date or time leaves the other part alone, since the trim removes the
            // joining space.
            t.collectedAt
                = (dashedDate(r.text(QStringLiteral("BBCYRQ")).trimmed()) + u' ' + r.text(QStringLiteral("BBCYSJ")).trimmed()).trimmed();
            return t;
        });
}

// Sends a document to the output; a failure the output explains is shown.
// Prints a barcode list (receipt or voucher); a list without a single barcode is not printed.
bool printList(const PrintEnvironment &env, const std::function<std::unique_ptr<ListDocument>()> &make)
{
    // Building the document may query the database, so a DbError raised while building it is
    // reported here like one raised while sending it.
    try {
        const auto doc = make();
        if (doc->rows.empty()) {
            env.ui.warn(printing::texts::label::noBarcodes());
            return false;
        }
        return sendToSink(env, *doc);
    } catch (const DbError &e) {
        env.ui.error(e.engineText());
        return false;
    }
}

} // namespace

// Example: "'0','12','12'" gives [12], because zero and repeats are dropped. "'0'" gives an empty
// list, while "12" unquoted, a blank string or any malformed part gives no list at all. At most 18
// digits always fit in qint64.
std::optional<std::vector<qint64>> parseOrderList(const QString &list)
{
    static const QRegularExpression item(QStringLiteral("^\\s*'(\\d{1,18})'\\s*$"));
    std::vector<qint64> orders;
    const QStringList parts = list.split(u',');
    if (list.trimmed().isEmpty())
        return std::nullopt;
    for (const QString &part : parts) {
        const auto m = item.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        const qint64 order = m.captured(1).toLongLong();
        if (order != 0 && std::find(orders.begin(), orders.end(), order) == orders.end())
            orders.push_back(order);
    }
    return orders;
}

// The list always starts with '0', so it is never empty. `parseOrderList` drops that zero again.
// Example: {5, 7} gives "'0','5','7'".
QString makeOrderList(const std::vector<qint64> &orders)
{
    QString list = QStringLiteral("'0'");
    for (qint64 o : orders)
        list += QStringLiteral(",'%1'").arg(o);
    return list;
}

std::vector<TubeLabel> loadTubeLabels(Database &db, const std::vector<qint64> &orders)
{
    // Each label keeps the first row's three patient lines and the joined item names of all rows
    // of its tube.
    return loadTubes<TubeLabel>(
        db, orders, QStringLiteral("VW_JY_TXMCJD"), QStringLiteral("JBXX00, JBXX01, JBXX02"), QStringLiteral("XMMC00"), [](const Row &r) {
            // The patient lines are the same on every row of a tube: the first row's serve the label.
            TubeLabel l;
            l.lines = { r.text(QStringLiteral("JBXX00")).trimmed(), r.text(QStringLiteral("JBXX01")).trimmed(),
                r.text(QStringLiteral("JBXX02")).trimmed() };
            return l;
        });
}

QPageLayout LabelDocument::pageLayout() const
{
    // One 48 × 32 mm label per page, with no margins, so the label rectangles are measured from
    // the paper edge.
    return QPageLayout(QPageSize(QSizeF(48, 32), QPageSize::Millimeter, QStringLiteral("Label 48x32")), QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void LabelDocument::paintPage(PageCanvas &c, int page) const
{
    // Each page prints the label at the same index; `at` throws on a page beyond the labels.
    const TubeLabel &l = m_labels.at(page);
    const auto mm = [&c](const QRectF &r) { return c.rect(r.x(), r.y(), r.width(), r.height()); };
    // Three patient lines: the first bold at 8.5 pt, the others at 7.5 pt. A missing line prints
    // as empty text.
    for (int i = 0; i < 3; ++i)
        drawFittedText(c, mm(lineRectMm(i)), l.lines.value(i), labelFont(i == 0 ? 8.5 : 7.5, i == 0), Qt::AlignLeft | Qt::AlignVCenter);
    // The bars carry no text of their own: the barcode is printed once, under the item names.
    Code128::encode(l.barcode).paint(c, mm(barsRectMm()));
    drawFittedText(c, mm(itemsRectMm()), l.items, labelFont(7.5), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    drawFittedText(c, mm(barcodeTextRectMm()), l.barcode, labelFont(8), Qt::AlignHCenter | Qt::AlignVCenter);
}

int ListDocument::rowsPerPage() const
{
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    // Example: A5 with 10 mm margins leaves 190 mm. One header line and one foot line use 9 + 5 +
    // 6 + 5 + 4 = 29 mm, and (190 − 29) / 5.5 gives 29 rows. At least one row is allowed per page.
    const double used = 9 + headerLines.size() * 5.0 + 6 + footLines.size() * 5.0 + 4;
    return std::max(1, int((paint.height() - used) / 5.5));
}

int ListDocument::pageCount() const
{
    // Rounds up and gives at least one page: 30 rows at 29 per page make 2 pages, and no rows make
    // 1 page.
    return std::max(1, int((rows.size() + rowsPerPage() - 1) / rowsPerPage()));
}

void ListDocument::paintPage(PageCanvas &c, int page) const
{
    QPainter &p = c.painter;
    p.setPen(QPen(Qt::black, c.mm(0.25)));
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    const double left = paint.left(), width = paint.width();
    double y = paint.top();
    drawFittedText(c, c.rect(left, y, width, 8), heading, labelFont(13, true), Qt::AlignHCenter | Qt::AlignVCenter);
    y += 9;
    for (const QString &line : headerLines) {
        drawFittedText(c, c.rect(left, y, width, 5), line, labelFont(9), Qt::AlignLeft | Qt::AlignVCenter);
        y += 5;
    }
    std::vector<double> widths;
    double fixed = 0;
    int flexible = 0;
    // Positive widths are fixed millimetres; each zero or negative width shares what is left.
    // Example on the receipt: 128 mm less 28 + 18 + 36 leaves 46 mm for the items column, and
    // never less than 5 mm.
    for (double w : columnWidths) {
        fixed += w;
        flexible += w <= 0 ? 1 : 0;
    }
    for (int i = 0; i < columnTitles.size(); ++i) {
        const double w = i < int(columnWidths.size()) ? columnWidths[i] : 0;
        widths.push_back(w > 0 ? w : std::max(5.0, (width - fixed) / std::max(1, flexible)));
    }
    auto line = [&](const QStringList &cells, bool bold) {
        double x = left;
        for (int i = 0; i < int(widths.size()); ++i) {
            // Each cell is 0.8 mm narrower than its column, which keeps a gap between neighbouring
            // texts.
            drawFittedText(c, c.rect(x, y, widths[i] - 0.8, 5.5), cells.value(i), labelFont(9, bold), Qt::AlignLeft | Qt::AlignVCenter);
            x += widths[i];
        }
        y += 5.5;
    };
    // Rules are drawn above the titles, below the titles and below the page's rows. `y` is moved
    // forward by the `line` lambda as each row is drawn.
    p.drawLine(QPointF(c.mm(left), c.mm(y)), QPointF(c.mm(left + width), c.mm(y)));
    line(columnTitles, true);
    p.drawLine(QPointF(c.mm(left), c.mm(y)), QPointF(c.mm(left + width), c.mm(y)));
    const int per = rowsPerPage();
    for (int r = page * per; r < std::min(int(rows.size()), (page + 1) * per); ++r)
        line(rows[r], false);
    p.drawLine(QPointF(c.mm(left), c.mm(y)), QPointF(c.mm(left + width), c.mm(y)));
    y += 1;
    // Foot lines go only on the last page, under the final rule.
    if (page == pageCount() - 1)
        for (const QString &foot : footLines) {
            drawFittedText(c, c.rect(left, y, width, 5), foot, labelFont(8.5), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
            y += 5;
        }
}

bool txmPrint(const PrintEnvironment &env, const QString &orderList, qint64 staffId)
{
    const auto orders = parseOrderList(orderList);
    if (!orders) {
        env.ui.warn(printing::texts::label::badOrderList());
        return false;
    }
    // A list holding only zeros (such as "'0'") parses to no orders, and nothing is printed
    // without a warning.
    if (orders->empty())
        return false;
    Database &db = env.db;

    // Tubes still to number: the waiting rows without barcode, by visit, category and specimen, as
    // SP_JY_JYTXM0 numbers them.
    procs::TubePlan plan;
    try {
        plan = procs::planTubes(db, *orders);
    } catch (const DbError &e) {
        env.ui.error(e.engineText());
        return false;
    }
    if (!plan.uncategorised.isEmpty())
        env.ui.warn(printing::texts::label::noCategory(plan.uncategorised.join(u'、')));
    // Nothing left to number and no row already labelled means there is no label to print.
    if (plan.tubes.empty() && !plan.anyLabelled) {
        env.ui.warn(printing::texts::label::nothingToLabel());
        return false;
    }

    // No transaction stays open while the labels are out (a preview or a print dialog can stay on
    // screen for minutes and would hold the whole laboratory's writes): the tube numbers are taken
    // first, the labels are printed from a trial store that is rolled back, and only when they went
    // out are the numbers stored, in one short transaction that re-checks every row. Rows numbered
    // earlier (SP_JY_JYTXM0) and still waiting count as printed with the rest.
    try {
        // Each drawn number is paired with a pointer into `plan.tubes`. The pointers stay valid
        // because `plan` outlives every use of them.
        std::vector<std::pair<QString, const std::vector<qint64> *>> numbered;
        {
            // The numbers are committed in their own short transaction, and they stay taken
            // whatever happens later.
            Transaction take(db);
            for (const procs::TubeToNumber &tube : plan.tubes)
                numbered.emplace_back(nextBarcode(db, tube.prefix), &tube.requests);
            take.commit();
        }
        // Read once, so the trial store and the final store write the same stamp that the labels
        // were built from.
        const QString date = db.serverDate(), time = db.serverTime();
        const auto store = [&]() {
            Statement update(db,
                QStringLiteral("UPDATE JY_YW0000 SET TXM000 = ?, JGZT00 = '1', BBCYRQ = ?, BBCYSJ = ?, BBCJR0 = ? "
                               "WHERE JYYWID = ? AND JGZT00 = '0' AND (TXM000 IS NULL OR TXM000 = '')"));
            for (const auto &[code, ids] : numbered)
                for (qint64 id : *ids)
                    if (update.exec({ code, date, time, staffId, id }) != 1)
                        return false;
            Params stamp { date, time, staffId };
            stamp += orderParams(*orders);
            // Stamps the waiting rows of these orders that already had a barcode, so they count as
            // printed too.
            db.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '1', BBCYRQ = ?, BBCYSJ = ?, BBCJR0 = ? WHERE YJDJH0 IN (%1) "
                                   "AND JGZT00 = '0' AND TXM000 IS NOT NULL AND TXM000 <> ''")
                        .arg(placeholders(orders->size())),
                stamp);
            return true;
        };
        std::vector<TubeLabel> labels;
        {
            Transaction trial(db);
            if (!store()) {
                env.ui.warn(printing::texts::label::takenMeanwhile());
                return false; // the guard rolls back
            }
            // The labels are read inside the trial transaction, so the view already sees the new
            // barcodes.
            labels = loadTubeLabels(db, *orders);
        } // rolled back: nothing is stored before the labels are out
        LabelDocument doc(std::move(labels));
        if (doc.pageCount() == 0) {
            env.ui.warn(printing::texts::label::nothingToLabel());
            return false;
        }
        // A cancelled or failed print stores nothing; the drawn numbers stay unused.
        if (!sendToSink(env, doc))
            return false;
        Transaction tx(db);
        // The same checks run again, because the rows may have changed while the labels were
        // printing.
        if (!store()) {
            // Another workstation labelled these tubes while ours were printing: its labels hold.
            tx.rollback();
            env.ui.warn(printing::texts::label::printedButTaken());
            return false;
        }
        tx.commit();
    } catch (const DbError &e) {
        env.ui.error(e.engineText());
        return false;
    }
    return true;
}

std::unique_ptr<ListDocument> makeBarcodeReceipt(Database &db, const std::vector<qint64> &orders)
{
    auto doc = std::make_unique<ListDocument>();
    // A5 with 10 mm margins. The header comes from the first tube only, and the foot counts the
    // tubes. With no tubes, no header line or row is added, and `printList` then warns.
    doc->layout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    doc->heading = printedHospitalName(db, HospitalNameForm::Short) + QStringLiteral("检验条码回执单");
    doc->columnTitles = { QStringLiteral("条形码"), QStringLiteral("标本"), QStringLiteral("检验项目"), QStringLiteral("采集时间") };
    doc->columnWidths = { 28, 18, 0, 36 };
    const auto tubes = loadTubeSummaries(db, orders);
    if (!tubes.empty()) {
        const TubeSummary &first = tubes.front();
        doc->headerLines << QStringLiteral("姓名：%1  %2    门诊/住院号：%3").arg(first.name, first.sexAge, first.patientNo);
    }
    for (const TubeSummary &t : tubes)
        doc->rows.push_back({ t.barcode, t.specimen, t.items, t.collectedAt });
    doc->footLines << QStringLiteral("共 %1 管").arg(tubes.size());
    return doc;
}

bool hzdTxmPrint(const PrintEnvironment &env, const QString &orderList, qint64)
{
    const auto orders = parseOrderList(orderList);
    if (!orders) {
        env.ui.warn(printing::texts::label::badOrderList());
        return false;
    }
    return printList(env, [&] { return makeBarcodeReceipt(env.db, *orders); });
}

std::unique_ptr<ListDocument> makePickupVoucher(Database &db, const QString &registrationNo, const std::vector<qint64> &orders)
{
    auto doc = std::make_unique<ListDocument>();
    // A6 with 6 mm margins. With no orders the voucher is returned with no rows, so `printList`
    // refuses it.
    doc->layout = QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter);
    doc->heading = printedHospitalName(db, HospitalNameForm::Short) + QStringLiteral("检验取单凭证");
    doc->columnTitles = { QStringLiteral("条形码"), QStringLiteral("取单地点"), QStringLiteral("取单时间") };
    doc->columnWidths = { 24, 26, 0 };
    if (orders.empty())
        return doc;
    const Params params = orderParams(orders);
    const auto head
        = db.firstRow(QStringLiteral("SELECT BRXM00, BRLX00, ZYHGHH, BBCYRQ, BBCYSJ, QDXH00 FROM VW_JY_YW0000 WHERE YJDJH0 IN (%1) "
                                     "ORDER BY CASE WHEN BBCYRQ IS NULL THEN 1 ELSE 0 END, JYYWID")
                          .arg(placeholders(orders.size())),
            params);
    if (head) {
        // The patient-type label is the category's two characters spread apart: "门 诊号：".
        const QString type = head->text(QStringLiteral("BRLX00")).trimmed();
        const QString typeLabel = type.size() == 2 ? QString(type[0]) + u' ' + type[1] : type;
        const QString number = head->text(QStringLiteral("ZYHGHH")).trimmed();
        doc->headerLines << QStringLiteral("姓名：%1    %2号：%3")
                                .arg(head->text(QStringLiteral("BRXM00")).trimmed(), typeLabel, number.isEmpty() ? registrationNo : number);
        doc->headerLines << QStringLiteral("采集时间：%1 %2")
                                .arg(dashedDate(head->text(QStringLiteral("BBCYRQ")).trimmed()),
                                    head->text(QStringLiteral("BBCYSJ")).trimmed());
        const QString serial = head->text(QStringLiteral("QDXH00")).trimmed();
        if (!serial.isEmpty())
            doc->headerLines << QStringLiteral("取单序号：%1").arg(serial);
    }
    std::set<std::pair<QString, QString>> seen;
    db.forEach(QStringLiteral("SELECT DISTINCT b.TXM000 AS TXM000, d.DDMC00 AS DDMC00, t.SJ0000 AS SJ0000 FROM YJ_YW0000 a "
                              "JOIN JY_YW0000 b ON b.YJDJH0 = a.YJDJH0 "
                              "LEFT JOIN JY_QDPZ00 c ON c.ZLXMID = a.ZLXMID "
                              "LEFT JOIN JY_QDDD00 d ON d.DDID00 = c.DDID00 "
                              "LEFT JOIN JY_QDSJ00 t ON t.SJID00 = c.SJID00 "
                              "WHERE b.YJDJH0 IN (%1) AND b.TXM000 IS NOT NULL AND b.TXM000 <> '' ORDER BY b.TXM000")
                   .arg(placeholders(orders.size())),
        params, [&](const Row &r) {
            const QString code = r.text(QStringLiteral("TXM000")).trimmed();
            const QString place = r.text(QStringLiteral("DDMC00")).trimmed();
            // Rows are kept once per (barcode, place). A barcode whose items have two pickup
            // places gives two rows.
            if (seen.insert({ code, place }).second)
                doc->rows.push_back({ code, place, r.text(QStringLiteral("SJ0000")).trimmed() });
        });
    QStringList foot;
    db.forEach(QStringLiteral("SELECT SJ0000 FROM JY_QDSJ00 WHERE SJID00 IN (-2, -1) ORDER BY SJID00"), {},
        [&](const Row &r) { foot << r.text(QStringLiteral("SJ0000")).trimmed(); });
    // The two fixed time rows are joined by one space on a single foot line, empty texts left out.
    foot.removeAll(QString());
    if (!foot.isEmpty())
        doc->footLines << foot.join(u' ');
    return doc;
}

bool hzdPrint(const PrintEnvironment &env, const QString &registrationNo, const QString &orderList)
{
    // The collection window passes the bare comma-joined order numbers ("0" when empty); the
    // printing window passes the quoted list. Both are read as numbers only.
    std::optional<std::vector<qint64>> orders = parseOrderList(orderList);
    // Example: "12,15" fails the quoted parse, is requoted as "'12','15'" and gives [12, 15]. "0"
    // becomes "'0'", which gives an empty list, and the voucher then has no rows.
    if (!orders) {
        QStringList quoted;
        for (const QString &part : orderList.split(u','))
            quoted << u'\'' + part.trimmed() + u'\'';
        orders = parseOrderList(quoted.join(u','));
    }
    if (!orders) {
        env.ui.warn(printing::texts::label::badOrderList());
        return false;
    }
    return printList(env, [&] { return makePickupVoucher(env.db, registrationNo, *orders); });
}

} // namespace lis
