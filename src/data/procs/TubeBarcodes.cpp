/*
 * Hands out tube barcodes and writes them onto waiting requests. nextBarcode draws a serial from a
 * sequence per category, combines it with the server date through composeBarcode, and draws again
 * past codes already on a request. planTubes groups the waiting, unlabelled requests of orders
 * into tubes by visit, category and specimen. SP_JY_JYTXM0 checks its parameters, plans the tubes,
 * draws one barcode per tube and writes it only onto rows that are still unlabelled. Helpers lock
 * a barcode, give a tube's collection time and give the current tube maker's prefix.
 */
#include "data/procs/TubeBarcodes.h"
#include "data/SqlText.h"

#include "data/Database.h"

#include <map>
#include <optional>
#include <tuple>

namespace lis::procs {

namespace {

bool isPrefix(const QString &prefix)
{
    // A prefix must be two ASCII letters or digits; isLetterOrNumber alone would also let
    // non-ASCII characters through.
    if (prefix.size() != 2)
        return false;
    for (QChar c : prefix)
        if (!(c.unicode() < 128 && c.isLetterOrNumber()))
            return false;
    return true;
}

// "123" or "1,123,124": order numbers only, each at most 18 digits; nullopt for anything else.
std::optional<std::vector<qint64>> orderNumbers(const QString &text)
{
    std::vector<qint64> out;
    for (const QString &part : text.split(u',')) {
        const QString p = part.trimmed();
        // Empty parts fail, so a trailing comma as in "1," rejects the whole text; the 18-digit
        // limit keeps toLongLong within qint64.
        if (p.isEmpty() || p.size() > 18)
            return std::nullopt;
        for (QChar c : p)
            if (!(c >= u'0' && c <= u'9'))
                return std::nullopt;
        out.push_back(p.toLongLong());
    }
    return out;
}

} // namespace

QString composeBarcode(const QString &prefix, const QDate &day, qint64 serial)
{
    // Example: prefix "11", a year ending in 5, day 347 and serial 12 give "11", "5", "347",
    // "0012". Serial 10012 gives the same code.
    const int yearDigit = day.year() % 10;
    return prefix + QString::number(yearDigit) + QStringLiteral("%1").arg(day.dayOfYear(), 3, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(serial % 10000, 4, 10, QLatin1Char('0'));
}

QString barcodeSequenceName(const QString &prefix)
{
    return QStringLiteral("SEQ_JY_TXM000_") + prefix.toUpper();
}

void lockBarcode(Database &db, const QString &barcode)
{
    // Outside PostgreSQL or outside a transaction this does nothing. The key carries a "TXM000:"
    // tag, so it differs from the sequence-name key locked in nextBarcode.
    if (db.isPostgres() && db.transactionDepth() > 0)
        db.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), { QStringLiteral("TXM000:") + barcode });
}

QString nextBarcode(Database &db, const QString &prefix)
{
    if (!isPrefix(prefix))
        throw DbError::application(QStringLiteral("条形码类别前缀无效: %1").arg(prefix));
    const QString sequence = barcodeSequenceName(prefix);
    if (!db.sequenceExists(sequence)) {
        // Two workstations numbering the first tube of a category at once would both create the
        // sequence; PostgreSQL refuses the second CREATE even with IF NOT EXISTS. The lock lets one
        // create it while the other waits and then finds it.
        if (db.isPostgres() && db.transactionDepth() > 0)
            db.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), { sequence });
        // The check is repeated after the lock, so the workstation that waited finds the sequence
        // the other one created.
        if (!db.sequenceExists(sequence))
            db.createSequence(sequence, 1);
    }
    const QDate day = QDate::fromString(db.serverDate(), QStringLiteral("yyyyMMdd"));
    // Example: a sequence value of 20000 gives serial 0, which is skipped, and 20001 gives 1. The
    // attempt cap bounds the loop, and when it runs out the day counts as used up.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const qint64 serial = db.nextval(sequence) % 10000;
        if (serial == 0)
            continue;
        const QString code = composeBarcode(prefix, day, serial);
        // A code is accepted as free only when no request row carries it.
        if (!db.firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE TXM000 = ? LIMIT 1"), { code }))
            return code;
    }
    throw DbError::application(QStringLiteral("条形码类别 %1 今日的条形码已用完").arg(prefix));
}

TubePlan planTubes(Database &db, const std::vector<qint64> &orders, qint64 patientId)
{
    TubePlan plan;
    // With no orders the plan is empty and no query runs.
    if (orders.empty())
        return plan;
    Params params;
    for (qint64 o : orders)
        params << o;
    QString sql = QStringLiteral("SELECT JYYWID, ZYGHID, BRID00, MZZYBZ, BBID00, TXM000, TXMQZ0, JGZT00, ZLXMJC FROM VW_JY_YW0000 "
                                 "WHERE YJDJH0 IN (%1) AND JGZT00 NOT IN ('3', '7') AND COALESCE(SFBZ00, '0') <> '6'")
                      .arg(placeholders(orders.size()));
    if (patientId > 0) {
        sql += QStringLiteral(" AND BRID00 = ?");
        params << patientId;
    }
    sql += QStringLiteral(" ORDER BY JYYWID");
    std::map<std::tuple<QString, QString, QString>, size_t> index;
    for (const Row &r : db.rows(sql, params)) {
        // Labelled rows keep their barcode and are only flagged; rows in any state other than
        // exactly "0" are dropped before grouping.
        if (!r.text(QStringLiteral("TXM000")).trimmed().isEmpty()) {
            plan.anyLabelled = true;
            continue;
        }
        if (r.text(QStringLiteral("JGZT00")) != QLatin1String("0"))
            continue;
        const QString prefix = r.text(QStringLiteral("TXMQZ0")).trimmed();
        if (prefix.isEmpty()) {
            const QString item = r.text(QStringLiteral("ZLXMJC")).trimmed();
            if (!plan.uncategorised.contains(item))
                plan.uncategorised << item;
            continue;
        }
        // The visit is patient type, visit id and patient joined together; with category and
        // specimen it forms the key of a tube. index maps each key to the tube's position, so
        // tubes keep their first-seen JYYWID order.
        const QString visit
            = r.text(QStringLiteral("MZZYBZ")) + u':' + r.text(QStringLiteral("ZYGHID")) + u':' + r.text(QStringLiteral("BRID00"));
        const auto key = std::make_tuple(visit, prefix, r.text(QStringLiteral("BBID00")).trimmed());
        auto at = index.find(key);
        if (at == index.end()) {
            at = index.emplace(key, plan.tubes.size()).first;
            plan.tubes.push_back({ prefix, {} });
        }
        plan.tubes[at->second].requests.push_back(r.integer(QStringLiteral("JYYWID")));
    }
    return plan;
}

GeneratedBarcodes SP_JY_JYTXM0(Database &db, const BarcodeGeneration &args)
{
    const QString mode = args.PDCXCS0.trimmed().toUpper();
    std::optional<std::vector<qint64>> orders;
    qint64 patient = 0;
    if (mode == u"Y") {
        orders = orderNumbers(args.PYJDJH0);
        // Mode "Y" accepts exactly one order number; any mode other than "Y" or "N" leaves orders
        // empty, and the call fails below.
        if (orders && orders->size() != 1)
            orders.reset();
    } else if (mode == u"N") {
        // "1," heads the list so that it is never empty; the patient keeps the group to its rows.
        orders = orderNumbers(args.PYJDJH0);
        // Example: "1,123,124" with PBRID00 "55" plans orders 123 and 124 for patient 55. "1" on
        // its own leaves an empty list, which yields no tubes.
        if (orders && !orders->empty())
            orders->erase(orders->begin());
        bool ok = false;
        patient = args.PBRID00.trimmed().toLongLong(&ok);
        if (!ok || patient <= 0)
            orders.reset();
    }
    if (!orders)
        throw DbError::application(QStringLiteral("条形码生成参数无效"));
    GeneratedBarcodes out;
    const TubePlan plan = planTubes(db, *orders, patient);
    out.uncategorised = plan.uncategorised;
    // The update matches only rows that are still waiting and unlabelled, so any affected count
    // other than 1 means another workstation got there first, and the whole call fails.
    Statement update(
        db, QStringLiteral("UPDATE JY_YW0000 SET TXM000 = ? WHERE JYYWID = ? AND JGZT00 = '0' AND (TXM000 IS NULL OR TXM000 = '')"));
    for (const TubeToNumber &tube : plan.tubes) {
        const QString code = nextBarcode(db, tube.prefix);
        for (qint64 id : tube.requests)
            if (update.exec({ code, id }) != 1)
                throw DbError::application(QStringLiteral("所选项目已被其他工作站处理，请刷新后重试!"));
        out.barcodes << code;
    }
    return out;
}

QString SF_JY_JSCYSJ(Database &db, const QString &barcode)
{
    const QString today = db.serverDate();
    const auto labelled = db.firstRow(QStringLiteral("SELECT MIN(BBCYSJ) AS BBCYSJ FROM JY_YW0000 WHERE TXM000 = ? AND JGZT00 = '1' "
                                                     "AND BBCYRQ = ? AND BBCYSJ IS NOT NULL AND BBCYSJ <> ''"),
        { barcode, today });
    // MIN picks the earliest time among today's state-1 rows for the barcode; when there is none,
    // or the time is empty, the server's time is used.
    const QString time = labelled ? labelled->text(QStringLiteral("BBCYSJ")).trimmed() : QString();
    return time.isEmpty() ? db.serverTime() : time;
}

QString currentTubeMakerPrefix(Database &db)
{
    const QString prefix
        = db.scalarText(QStringLiteral("SELECT QZ0000 FROM JY_SGCJZD WHERE DQZY00 = 'Y' ORDER BY SGCJID"), {}, QString()).trimmed();
    // When no maker is current, or its prefix is empty, the result is "NO".
    return prefix.isEmpty() ? QStringLiteral("NO") : prefix;
}

} // namespace lis::procs
