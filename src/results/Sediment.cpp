/*
 * Turns the urine sediment page's list choices into one multiplier, converts typed counts by it,
 * reads back the stored counts of the six items and judges them as one text result. saveSediment
 * writes into the temporary result table inside one transaction and runs the reference fill after
 * each count it writes. sedimentResults reads that temporary table together with the final one.
 * sedimentVerdict only looks at the result, flag and upper-limit columns that sedimentResults
 * returns, so it is meant to run on the map after a save.
 */
#include "results/Sediment.h"

#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/ReferenceFill.h"
#include "data/procs/ResultFlag.h"
#include "results/ResultsTexts.h"

namespace lis::results {

namespace {

// Gives the element at index, or the first element for any index outside the list, negative ones
// included: pick({2.0, 1.0, 0.5}, 3) gives 2.0. The list must not be empty, since at[0] is read.
double pick(const std::initializer_list<double> values, int index)
{
    const auto *at = values.begin();
    return index >= 0 && index < int(values.size()) ? at[index] : at[0];
}

} // namespace

double sedimentFactor(const SedimentChoices &c)
{
    // With the default choices (0, 0, 0, 1, 0) every pick gives 1.0 and the factor is 4.0. With
    // volume 0 and fields 2 instead it is 4.0 x 2.0 x 0.2 = 1.6.
    return 4.0 * pick({ 1.0, 1.25 }, c.staining) * pick({ 1.0, 50.0 }, c.centrifuging)
        * pick({ 1.0, 4.1, 10.3, 12.6, 13.6, 17.8, 19.8, 22.3 }, c.dilution) * pick({ 2.0, 1.0, 0.5 }, c.volume)
        * pick({ 1.0, 0.5, 0.2, 0.1 }, c.fields);
}

QString convertSedimentCount(const QString &typed, double factor)
{
    const std::optional<double> n = procs::limitValue(typed);
    if (!n)
        return typed;
    // Rounds to two decimals, and 'g' with 12 digits drops trailing zeros: "3" x 1.6 is 4.8, "3" x
    // 5.0 prints "15", not "15.00".
    return QString::number(std::round(*n * factor * 100) / 100, 'g', 12);
}

std::map<qint64, SedimentCount> sedimentResults(Database &db, const QString &pyrq00, const QString &ybh000)
{
    std::map<qint64, SedimentCount> out;
    // The one statement is filled in twice, first for the temporary table and then for the final
    // one, so the parameter list repeats its four values in the same order. BETWEEN spans the
    // first to the last entry of kSedimentItems.
    const QString columns = QStringLiteral("SELECT BGXMID, JYJG00, JGZCBZ, CKSX00 FROM %1 WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID BETWEEN ? AND ?");
    db.forEach(columns.arg(QStringLiteral("JY_JYJG00_TEMP")) + QStringLiteral(" UNION ALL ") + columns.arg(QStringLiteral("JY_JYJG00")),
        { pyrq00, ybh000, kSedimentItems.front(), kSedimentItems.back(), pyrq00, ybh000, kSedimentItems.front(), kSedimentItems.back() },
        [&](const Row &r) {
            // One count per item: a later row for the same item replaces an earlier one from the
            // other table.
            out[r.integer(QStringLiteral("BGXMID"))] = { r.text(QStringLiteral("JYJG00")).trimmed(), r.text(QStringLiteral("JGZCBZ")).trimmed(),
                r.text(QStringLiteral("CKSX00")).trimmed() };
        });
    return out;
}

QString sedimentVerdict(const std::map<qint64, SedimentCount> &counts)
{
    // Set by the first non-empty result, so an empty map, or one whose results are all empty,
    // gives an empty verdict rather than negative.
    bool any = false;
    for (const auto &[item, c] : counts) {
        if (c.result.isEmpty())
            continue;
        any = true;
        // The first raised flag decides at once; the remaining items are not looked at.
        if (c.flag == u"↑")
            return texts::sediment::positive();
        const std::optional<double> n = procs::limitValue(c.result);
        // A count such as "2" with no upper limit is positive, while "2" with an upper limit and
        // no flag lets the loop go on. Non-numeric results never take this branch.
        if (c.upper.isEmpty() && n && *n > 0)
            return texts::sediment::positive();
    }
    return any ? texts::sediment::negative() : QString();
}

bool saveSediment(Database &db, const Session &session, Interaction &ui, const QString &instrument, const QString &pyrq00,
    const QString &ybh000, const std::array<QString, 6> &counts, double factor)
{
    // Warns and stops before a transaction is opened or anything is read.
    if (ybh000.isEmpty()) {
        ui.warn(texts::sediment::noSample());
        return false;
    }
    bool wrote = false;
    Transaction tx(db);
    // When a sample has several requests, the lowest JYYWID is used. With none, jyywid is 0, the
    // barcode and treatment item are bound as null and SFDY00 is written as "N".
    const auto request = db.firstRow(
        QStringLiteral("SELECT JYYWID, TXM000, ZLXMID FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY JYYWID LIMIT 1"),
        { pyrq00, ybh000 });
    const qint64 jyywid = request ? request->integer(QStringLiteral("JYYWID")) : 0;
    // Read once, so every count written in this call carries the same report date and time.
    const QString date = db.serverDate(), time = db.serverTime();
    for (size_t i = 0; i < kSedimentItems.size(); ++i) {
        const QString typed = counts[i].trimmed();
        if (typed.isEmpty())
            continue;
        const qint64 item = kSedimentItems[i];
        // Creates the item's row with the dictionary's unit only when the sample lacks it; an
        // existing row is kept as it is. An item missing from JY_BGXMZD gets no row, so the update
        // below touches nothing for it.
        db.exec(
            QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, FSBZ00, SFDY00, ZLXMID, BGXMID, JGDW00, YQDH00) "
                           "SELECT ?, ?, ?, ?, 'Y', ?, ?, b.BGXMID, b.DW0000, ? FROM JY_BGXMZD b WHERE b.BGXMID = ? "
                           "ON CONFLICT (PYRQ00, YBH000, BGXMID) DO NOTHING"),
            { jyywid, ybh000, pyrq00, request ? request->value(QStringLiteral("TXM000")) : QVariant(),
                jyywid > 0 ? QStringLiteral("Y") : QStringLiteral("N"), request ? request->value(QStringLiteral("ZLXMID")) : QVariant(),
                instrument, item });
        const int n = db.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = ?, CZR000 = ?, BGRQ00 = ?, BGSJ00 = ? "
                                             "WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
            { convertSedimentCount(typed, factor), session.staffId, date, time, pyrq00, ybh000, item });
        // The reference fill runs only for rows the update changed, and only those count towards
        // the return value.
        if (n > 0) {
            procs::fillReference(db, pyrq00, ybh000, item);
            wrote = true;
        }
    }
    tx.commit();
    return wrote;
}

} // namespace lis::results
