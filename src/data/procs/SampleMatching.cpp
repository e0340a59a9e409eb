/*
 * Binds a technician's chosen requests to one sample number inside a single transaction. It checks
 * the number, removes duplicate ids, locks the instrument row and then the requests, and re-reads
 * their state after the locks. Next it reads the requests' report items on the instrument (or the
 * instrument it takes items from), stamps the requests with state 5, and inserts a result row per
 * item or binds the unbound row already there. It can delete rows no request asks for, fills the
 * reference columns and, on the microbiology bench, starts a blood culture. Every failure returns
 * before the commit, so nothing is committed for that attempt.
 */
#include "data/procs/SampleMatching.h"
#include "data/SqlText.h"

#include "data/Database.h"
#include "data/procs/ReferenceFill.h"
#include "data/procs/SampleNumbering.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>

namespace lis::procs {

namespace {

// The same five states as inUseState below: one is used in SQL, the other on a row already read,
// and the two must stay in step.
const QString kInUse = QStringLiteral("'4', '5', '6', '8', '9'");

bool inUseState(const QString &state)
{
    static const QSet<QString> states
        = { QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("9") };
    return states.contains(state);
}

// One report item of a chosen request, as read from VW_JY_YWBG00. The barcode is trimmed; the
// default result and unit are kept as read.
struct Item {
    qint64 request = 0, treatment = 0, item = 0;
    QString defaultResult, unit, barcode;
};

// The blood culture bench: a new sample starts with "no growth" for the blood-culture bacterium,
// and microbiology rows already on the sample belong to the (first) matched request.
bool startBloodCulture(Database &db, const QString &date, const QString &ybh, qint64 request, qint64 treatment)
{
    // Runs before the bacterium checks, so the sample's existing microbiology rows are moved to
    // the request even when no row is added.
    db.exec(
        QStringLiteral("UPDATE JY_XJBGJG SET JYYWID = ?, ZLXMID = ? WHERE PYRQ00 = ? AND YBH000 = ?"), { request, treatment, date, ybh });
    // The lowest XJID00 whose name contains the blood-culture text; without one, nothing is
    // inserted.
    const auto bacterium = db.firstRow(
        QStringLiteral("SELECT XJID00 FROM JY_XJZD00 WHERE ZWMC00 LIKE ? ORDER BY XJID00 LIMIT 1"), { QStringLiteral("%血培养%") });
    if (!bacterium)
        return false;
    const qint64 xjid = bacterium->integer(QStringLiteral("XJID00"));
    // A sample that already has that bacterium does not get a second row.
    if (db.firstRow(QStringLiteral("SELECT 1 FROM JY_XJBGJG WHERE PYRQ00 = ? AND YBH000 = ? AND XJID00 = ? LIMIT 1"), { date, ybh, xjid }))
        return false;
    db.exec(QStringLiteral("INSERT INTO JY_XJBGJG (BGJGID, JYYWID, ZLXMID, YBH000, PYRQ00, BGRQ00, BGSJ00, XJID00, XJJG00, BGDH00) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '1')"),
        { db.nextval(QStringLiteral("SEQ_JY_XJBGJG_BGJGID")), request, treatment, ybh, date, db.serverDate(), db.serverTime(), xjid,
            QStringLiteral("无细菌生长") });
    return true;
}

} // namespace

bool sampleNumberInUse(Database &db, const QString &pyrq00, const QString &ybh000)
{
    if (db.firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 IN (%1) LIMIT 1").arg(kInUse),
            { pyrq00, ybh000 }))
        return true;
    // Reviewed results of a sample whose requests have gone elsewhere still hold the number.
    return db.firstRow(QStringLiteral("SELECT 1 FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? AND JYYWID > 0 LIMIT 1"), { pyrq00, ybh000 })
        .has_value();
}

MatchingOutcome matchRequests(Database &db, const RequestMatching &args)
{
    using Kind = MatchingOutcome::Kind;
    MatchingOutcome out;
    const QString ybh = args.sampleNumber.trimmed();
    const QString date = args.testDate.trimmed();
    // Trimmed first; the instrument is the first two characters, e.g. "BA0012" gives "BA".
    if (!isSampleNumber(ybh)) {
        out.kind = Kind::BadSampleNumber;
        return out;
    }
    // Removes duplicates but keeps the ticking order, e.g. {7, 3, 7} becomes {7, 3}; the first id
    // later owns the blood-culture row.
    std::vector<qint64> ids;
    for (qint64 id : args.requests)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    if (ids.empty()) {
        out.kind = Kind::NothingChosen;
        return out;
    }
    const QString instrument = ybh.left(2);

    Transaction tx(db);
    const auto from = lockInstrument(db, instrument);
    if (!from) {
        out.kind = Kind::UnknownInstrument;
        return out;
    }
    // An empty code from lockInstrument means no other instrument is named, so both YQDH00
    // placeholders below get the same code.
    const QString fromInstrument = from->isEmpty() ? instrument : *from;

    // The chosen requests, locked, as they are now.
    Params idParams;
    for (qint64 id : ids)
        idParams << id;
    std::map<qint64, Row> requests;
    // Locked FOR UPDATE in the dialect's form; an id missing from the map was deleted meanwhile
    // and stops as RequestChanged.
    db.forEach(QStringLiteral("SELECT r.JYYWID, r.JGZT00, r.SFBZ00, r.YBH000, r.PYRQ00, r.TXM000, r.ZLXMID FROM JY_YW0000 r "
                              "WHERE r.JYYWID IN (%1) ORDER BY r.JYYWID")
                   .arg(placeholders(ids.size()))
            + db.dialect().forUpdate(),
        idParams, [&](const Row &r) { requests.emplace(r.integer(QStringLiteral("JYYWID")), r); });
    // Only called to name the request that stopped the matching.
    const auto nameOf = [&](qint64 id) {
        return db
            .scalarText(QStringLiteral("SELECT z.ZLXMJC FROM JY_YW0000 r LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = r.ZLXMID WHERE r.JYYWID = ?"),
                { id }, QString())
            .trimmed();
    };
    for (qint64 id : ids) {
        const auto it = requests.find(id);
        if (it == requests.end()) {
            out.kind = Kind::RequestChanged;
            out.request = id;
            return out;
        }
        const Row &r = it->second;
        const QString state = r.text(QStringLiteral("JGZT00")).trimmed();
        // Tested before the state check below, because states 4 to 9 also compare at or above "3"
        // and would otherwise be reported as changed rather than taken.
        if (inUseState(state)) {
            out.kind = Kind::RequestTaken;
            out.request = id;
            out.requestName = nameOf(id);
            out.otherSample = r.text(QStringLiteral("YBH000")).trimmed();
            out.otherDate = r.text(QStringLiteral("PYRQ00")).trimmed();
            return out;
        }
        // A text comparison, which follows digit order for one-character states: "3" and above, or
        // SFBZ00 "6", means the request is no longer open.
        if (state >= QStringLiteral("3") || r.text(QStringLiteral("SFBZ00")).trimmed() == u"6") {
            out.kind = Kind::RequestChanged;
            out.request = id;
            out.requestName = nameOf(id);
            return out;
        }
    }
    // Read after the locks, so a second workstation that waited sees the first one's binding.
    if (sampleNumberInUse(db, date, ybh)) {
        out.kind = Kind::SampleInUse;
        return out;
    }

    // The report items of the requests on this instrument (or the one it takes items from).
    std::map<qint64, std::vector<Item>> itemsOf;
    // An item with a NULL SYBZ00 counts as in use. Print order (DYSX00) sets the order in which
    // rows are created.
    db.forEach(QStringLiteral("SELECT JYYWID, ZLXMID, BGXMID, QSZ000, DW0000, TXM000 FROM VW_JY_YWBG00 "
                              "WHERE JYYWID IN (%1) AND YQDH00 IN (?, ?) AND COALESCE(SYBZ00, 'Y') <> 'N' ORDER BY JYYWID, DYSX00, BGXMID")
                   .arg(placeholders(ids.size())),
        idParams + Params { instrument, fromInstrument }, [&](const Row &r) {
            Item i;
            i.request = r.integer(QStringLiteral("JYYWID"));
            i.treatment = r.integer(QStringLiteral("ZLXMID"));
            i.item = r.integer(QStringLiteral("BGXMID"));
            i.defaultResult = r.text(QStringLiteral("QSZ000"));
            i.unit = r.text(QStringLiteral("DW0000"));
            i.barcode = r.text(QStringLiteral("TXM000")).trimmed();
            itemsOf[i.request].push_back(i);
        });
    // Checked for every request before anything is written, so a failure leaves no partial update.
    for (qint64 id : ids) {
        if (!itemsOf.count(id)) {
            out.kind = Kind::NoItemsOnInstrument;
            out.request = id;
            out.requestName = nameOf(id);
            return out;
        }
    }

    // Read once, so every request gets the same PYSJ00.
    const QString now = db.serverTime();
    Statement bind(db,
        QStringLiteral("UPDATE JY_YW0000 SET YBH000 = ?, YQDH00 = ?, BGR000 = ?, CZY000 = ?, PYRQ00 = ?, PYSJ00 = ?, JGZT00 = '5' "
                       "WHERE JYYWID = ?"));
    for (qint64 id : ids) {
        bind.exec({ ybh, instrument, args.staffId, args.staffId, date, now, id });
        out.requests.push_back(id);
    }

    // Covers every row on the sample, bound or not; this map decides between inserting and
    // binding, and later between keeping and dropping.
    std::map<qint64, bool> existing; // BGXMID -> bound to a request
    db.forEach(QStringLiteral("SELECT BGXMID, JYYWID, SFDY00 FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ?"), { date, ybh },
        [&](const Row &r) {
            existing[r.integer(QStringLiteral("BGXMID"))]
                = r.integer(QStringLiteral("JYYWID")) > 0 && r.text(QStringLiteral("SFDY00")).trimmed() == u"Y";
        });
    // A row that another writer inserted meanwhile hits the conflict and adds nothing to
    // rowsCreated.
    Statement insert(db,
        QStringLiteral(
            "INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, FSBZ00, SFDY00, ZLXMID, BGXMID, JYJG00, YSJYJG, "
            "JGDW00, YQDH00) VALUES (?, ?, ?, ?, 'Y', 'Y', ?, ?, ?, NULL, ?, ?) ON CONFLICT (PYRQ00, YBH000, BGXMID) DO NOTHING"));
    // COALESCE keeps a result the instrument already sent; the default result only fills an empty
    // one.
    Statement bindRow(db,
        QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYYWID = ?, TXM000 = ?, SFDY00 = 'Y', ZLXMID = ?, JYJG00 = COALESCE(JYJG00, ?), "
                       "JGDW00 = ? WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"));
    QSet<qint64> requested;
    for (qint64 id : ids) {
        // When two requests share an item, the first in ticking order takes the row. Marking it
        // bound stops the later request from rebinding it, e.g. requests 7 and 3 both asking for
        // item 120 leave the row on 7.
        for (const Item &i : itemsOf[id]) {
            requested.insert(i.item);
            // An empty default result or barcode is stored as NULL.
            const QVariant defaultResult = i.defaultResult.isEmpty() ? QVariant() : QVariant(i.defaultResult);
            const QVariant barcode = i.barcode.isEmpty() ? QVariant() : QVariant(i.barcode);
            const auto it = existing.find(i.item);
            if (it == existing.end()) {
                out.rowsCreated += insert.exec({ i.request, ybh, date, barcode, i.treatment, i.item, defaultResult, i.unit, instrument });
                existing[i.item] = true;
            } else if (!it->second) {
                out.rowsBound += bindRow.exec({ i.request, barcode, i.treatment, defaultResult, i.unit, date, ybh, i.item });
                it->second = true;
            }
        }
    }
    if (args.dropUnrequestedRows) {
        // Image rows (999988 and above) are not results and stay.
        Statement drop(db, QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"));
        // Both bound and unbound rows of unrequested items go; only items below the image range
        // are deleted.
        for (const auto &[item, bound] : existing)
            if (!requested.contains(item) && item < 999988)
                out.rowsDropped += drop.exec({ date, ybh, item });
    }
    // Comes after the rows exist, so newly inserted rows also get their reference columns.
    fillSampleReferences(db, date, ybh);

    // Only on the microbiology bench and only for instrument "BA"; the first ticked request owns
    // the row.
    if (args.microbiology && instrument == u"BA") {
        const Row &first = requests.at(ids.front());
        out.microbiologyRowCreated = startBloodCulture(db, date, ybh, ids.front(), first.integer(QStringLiteral("ZLXMID")));
    }
    tx.commit();
    return out;
}

} // namespace lis::procs
