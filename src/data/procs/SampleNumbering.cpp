/*
 * Binds a tube's lab requests to a sample number on an instrument, adds missing calculated result
 * rows for a sample, and takes requests off a sample again. numberByBarcode and unnumber each open
 * a transaction and lock the instrument row through lockInstrument before locking request rows, so
 * concurrent callers on one instrument take turns, and every decision rests on rows read after
 * those locks. Numbering updates the requests, then creates or binds rows in JY_JYJG00_TEMP and
 * fills their reference columns. Unnumbering clears the request fields, unbinds those rows and
 * deletes microbiology rows. insertCalculatedItems reads first and opens a transaction only when
 * rows are missing.
 */
#include "data/procs/SampleNumbering.h"
#include "data/SqlText.h"

#include "data/Database.h"
#include "data/procs/ReferenceFill.h"

#include <QSet>
#include <map>

namespace lis::procs {

namespace {

// States in this set count as holding a sample number, both when finding a tube already numbered
// and when checking whether a sample number is taken. The state is trimmed first, so padded values
// still match.
bool inUseState(const QString &state)
{
    static const QSet<QString> states
        = { QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("9") };
    return states.contains(state.trimmed());
}

// A laboratory switch as the server reads it: "Y" is on, anything else (or no row) off.
bool switchOn(Database &db, const QString &name)
{
    // VALUE0 is trimmed and upper-cased before the comparison, so "y" and " Y " also count as on;
    // with no row the empty default is returned, which is off.
    return db.scalarText(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = ? ORDER BY VALUE0 DESC"), { name }, QString())
               .trimmed()
               .toUpper()
        == u"Y";
}

// A copy of one JY_YW0000 row of the tube with every text trimmed, so the later comparisons
// against "3", "6" or "Y" need no handling of padding.
struct Request {
    qint64 id = 0;
    QString state, charge, patientType, healthCheck, signedInDate, sample, date, barcode;
};

// One report item that a request has on the instrument, with the default result and unit used when
// its result row is created or bound; its texts are kept untrimmed.
struct Item {
    qint64 request = 0;
    qint64 treatment = 0;
    qint64 item = 0;
    QString defaultResult, unit, barcode;
};

// Both numbering and calculated items use this insert. When a row already exists for the same test
// date, sample and report item, the insert does nothing and its affected count is 0, so callers
// count only rows actually inserted.
const QString kTempInsert
    = QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, FSBZ00, SFDY00, ZLXMID, BGXMID, JYJG00, JGDW00, YQDH00) "
                     "VALUES (?, ?, ?, ?, 'Y', 'Y', ?, ?, ?, ?, ?) ON CONFLICT (PYRQ00, YBH000, BGXMID) DO NOTHING");

} // namespace

std::optional<QString> lockInstrument(Database &db, const QString &instrument)
{
    // The dialect's lock clause is appended, and the enclosing transaction holds the lock.
    const auto row
        = db.firstRow(QStringLiteral("SELECT YQDH00, FROMYQ FROM JY_JYYQZD WHERE YQDH00 = ?") + db.dialect().forUpdate(), { instrument });
    if (!row)
        return std::nullopt;
    // An instrument with no FROMYQ gives an empty string rather than nullopt, so callers can tell
    // "no instrument" apart from "no source instrument".
    return row->text(QStringLiteral("FROMYQ")).trimmed();
}

// Example: "AB0012" passes, while "AB12", "AB00X2" and a code with a non-ASCII letter fail.
bool isSampleNumber(const QString &ybh000)
{
    if (ybh000.size() != 6)
        return false;
    // isLetterOrNumber also accepts non-ASCII letters and digits, which is why the code-point
    // limit is checked separately.
    for (int i = 0; i < 2; ++i)
        if (!ybh000.at(i).isLetterOrNumber() || ybh000.at(i).unicode() > 127)
            return false;
    for (int i = 2; i < 6; ++i)
        if (ybh000.at(i) < u'0' || ybh000.at(i) > u'9')
            return false;
    return true;
}

NumberingOutcome numberByBarcode(Database &db, const BarcodeNumbering &args)
{
    using Kind = NumberingOutcome::Kind;
    NumberingOutcome out;
    // The value is trimmed before validation, so " AB0012 " is accepted and the trimmed form is
    // what gets written.
    const QString ybh = args.sampleNumber.trimmed();
    const QString barcode = args.barcode.trimmed();
    // This is set before any early return so that every outcome reports a barcode; once requests
    // are found it is replaced by the stored form.
    out.barcode = barcode;
    if (!isSampleNumber(ybh)) {
        out.kind = Kind::BadSampleNumber;
        return out;
    }
    if (barcode.isEmpty()) {
        out.kind = Kind::UnknownBarcode;
        return out;
    }
    // The first two characters name the instrument, for example "AB" for "AB0012".
    const QString instrument = ybh.left(2);
    const QString date = args.testDate.trimmed();
    const QString prefix = args.collectionPrefix.trimmed();

    // Everything below runs inside this transaction, including the early returns; only the full
    // path reaches commit.
    Transaction tx(db);
    const auto from = lockInstrument(db, instrument);
    if (!from) {
        out.kind = Kind::UnknownInstrument;
        return out;
    }
    // When there is no source instrument, the item query below receives the instrument twice in
    // its IN list, so only the instrument's own items count.
    const QString fromInstrument = from->isEmpty() ? instrument : *from;

    // The tube's requests, locked; a tube labelled at another tube maker's workstation is another tube.
    std::vector<Request> requests;
    // The parameter list supplies the workstation prefix twice for the tube-maker condition. Rows
    // are locked in JYYWID order, after the instrument lock.
    db.forEach(QStringLiteral("SELECT JYYWID, JGZT00, SFBZ00, MZZYBZ, SFTJ00, BBSDRQ, YBH000, PYRQ00, TXM000 FROM JY_YW0000 "
                              "WHERE TXM000 = ? AND ") + tubeMakerMatches(QStringLiteral("SGCJQZ")) + QStringLiteral(" ORDER BY JYYWID")
            + db.dialect().forUpdate(),
        { barcode, prefix, prefix }, [&](const Row &r) {
            Request q;
            q.id = r.integer(QStringLiteral("JYYWID"));
            q.state = r.text(QStringLiteral("JGZT00")).trimmed();
            q.charge = r.text(QStringLiteral("SFBZ00")).trimmed();
            q.patientType = r.text(QStringLiteral("MZZYBZ")).trimmed();
            q.healthCheck = r.text(QStringLiteral("SFTJ00")).trimmed();
            q.signedInDate = r.text(QStringLiteral("BBSDRQ")).trimmed();
            q.sample = r.text(QStringLiteral("YBH000")).trimmed();
            q.date = r.text(QStringLiteral("PYRQ00")).trimmed();
            q.barcode = r.text(QStringLiteral("TXM000")).trimmed();
            requests.push_back(q);
        });
    if (requests.empty()) {
        out.kind = Kind::UnknownBarcode;
        return out;
    }
    // Later queries use the barcode as stored on the first request, not the caller's text.
    out.barcode = requests.front().barcode;

    // The report items of the tube's requests on this instrument (or the one it takes items from).
    std::map<qint64, std::vector<Item>> itemsOf;
    // Items marked SYBZ00 "N" are excluded and a null mark counts as usable. Requests with no item
    // here are skipped by the classification below.
    db.forEach(QStringLiteral("SELECT JYYWID, ZLXMID, BGXMID, QSZ000, DW0000, TXM000 FROM VW_JY_YWBG00 "
                              "WHERE TXM000 = ? AND YQDH00 IN (?, ?) AND COALESCE(SYBZ00, 'Y') <> 'N' ORDER BY JYYWID, DYSX00, BGXMID"),
        { out.barcode, instrument, fromInstrument }, [&](const Row &r) {
            Item i;
            i.request = r.integer(QStringLiteral("JYYWID"));
            i.treatment = r.integer(QStringLiteral("ZLXMID"));
            i.item = r.integer(QStringLiteral("BGXMID"));
            i.defaultResult = r.text(QStringLiteral("QSZ000"));
            i.unit = r.text(QStringLiteral("DW0000"));
            i.barcode = r.text(QStringLiteral("TXM000"));
            itemsOf[i.request].push_back(i);
        });

    std::vector<const Request *> open;
    const Request *numberedBefore = nullptr;
    bool anyReturned = false;
    bool anyCancelled = false;
    // Example: a tube with one request in state 3 and one in state 4 on sample AB0007 has no open
    // request. numberedBefore takes precedence, so the outcome is AlreadyNumbered rather than
    // Returned.
    for (const Request &q : requests) {
        if ((args.requestId && q.id != *args.requestId) || !itemsOf.count(q.id))
            continue;
        // States are compared as text, so "0", "1", "2" and an empty state all sort below "3". A
        // cancelled charge matters only while the request is still below "3", and only the first
        // numbered request found is reported.
        if (q.state == u"3")
            anyReturned = true;
        else if (q.charge == u"6" && q.state < QStringLiteral("3"))
            anyCancelled = true;
        else if (q.state < QStringLiteral("3"))
            open.push_back(&q);
        else if (inUseState(q.state) && !q.sample.isEmpty() && !numberedBefore)
            numberedBefore = &q;
    }
    if (open.empty()) {
        if (numberedBefore) {
            out.kind = Kind::AlreadyNumbered;
            out.otherSample = numberedBefore->sample;
            out.otherDate = numberedBefore->date;
        } else {
            // When nothing is open, the order of precedence is: already numbered, then returned,
            // then cancelled, and otherwise no usable item on the instrument.
            out.kind = anyReturned ? Kind::Returned : anyCancelled ? Kind::Cancelled : Kind::NoItemsOnInstrument;
        }
        return out;
    }

    // A tube that must be signed in is numbered only once the laboratory has it.
    const bool outpatientSignIn = switchOn(db, QStringLiteral("JY_MZSFQS"));
    const bool healthCheckSignIn = switchOn(db, QStringLiteral("JY_TJSFQS"));
    for (const Request *q : open) {
        // State "2" is treated as already signed in and never blocks numbering.
        if (q->state == u"2")
            continue;
        // Patient type "1" always needs sign-in. Otherwise the health-check switch applies when
        // SFTJ00 is "Y" and the outpatient switch when it is not. Example: type "0", SFTJ00 "N"
        // and JY_MZSFQS off means no sign-in is needed. A single request that needs sign-in stops
        // the whole tube before anything is written.
        const bool needsSignIn = q->patientType == u"1" || (q->healthCheck == u"Y" ? healthCheckSignIn : outpatientSignIn);
        if (needsSignIn) {
            out.kind = Kind::NotSignedIn;
            out.signedIn = QStringLiteral("N");
            return out;
        }
    }

    // The sample number must be free, or carry this tube only.
    QSet<qint64> tubeRequests;
    // This covers all of the tube's requests, not only the open ones, so rows the tube already has
    // on this sample do not count as taken.
    for (const Request &q : requests)
        tubeRequests.insert(q.id);
    bool taken = false;
    db.forEach(
        QStringLiteral("SELECT JYYWID, JGZT00, TXM000 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ?"), { date, ybh }, [&](const Row &r) {
            // Only the first conflicting row is reported, and rows in states outside the in-use
            // set do not hold the number.
            if (taken || !inUseState(r.text(QStringLiteral("JGZT00"))) || tubeRequests.contains(r.integer(QStringLiteral("JYYWID"))))
                return;
            taken = true;
            out.otherBarcode = r.text(QStringLiteral("TXM000")).trimmed();
        });
    // Reviewed results of a sample whose requests have gone (deleted elsewhere) still hold the number.
    if (!taken
        && db.firstRow(QStringLiteral("SELECT 1 FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? AND JYYWID > 0 LIMIT 1"), { date, ybh }))
        taken = true;
    if (taken) {
        out.kind = Kind::SampleInUse;
        return out;
    }

    const QString now = db.serverTime();
    Statement bind(db,
        QStringLiteral("UPDATE JY_YW0000 SET YBH000 = ?, YQDH00 = ?, PYRQ00 = ?, PYSJ00 = ?, JGZT00 = '4', BGR000 = ?, CZY000 = ?, "
                       "YXBZ00 = CASE WHEN ? = 'Y' THEN 'Y' ELSE COALESCE(YXBZ00, 'N') END WHERE JYYWID = ?"));
    for (const Request *q : open) {
        // The staff id goes to both reporter and operator. The urgent mark can only set YXBZ00 to
        // "Y"; a non-urgent call keeps the stored mark or defaults it to "N".
        bind.exec(
            { ybh, instrument, date, now, args.staffId, args.staffId, args.urgent ? QStringLiteral("Y") : QStringLiteral("N"), q->id });
        out.requests.push_back(q->id);
    }

    // Result rows: the instrument's rows already on the sample are bound, the others created.
    std::map<qint64, bool> existing; // BGXMID -> bound to a request
    // Rows with JYYWID 0, or with SFDY00 other than "Y", are instrument rows still waiting to be
    // bound.
    db.forEach(QStringLiteral("SELECT BGXMID, JYYWID, SFDY00 FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ?"), { date, ybh },
        [&](const Row &r) {
            existing[r.integer(QStringLiteral("BGXMID"))]
                = r.integer(QStringLiteral("JYYWID")) > 0 && r.text(QStringLiteral("SFDY00")).trimmed() == u"Y";
        });
    Statement insert(db, kTempInsert);
    Statement bindRow(db,
        QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYYWID = ?, TXM000 = ?, SFDY00 = 'Y', FSBZ00 = 'Y', ZLXMID = ?, "
                       "JYJG00 = COALESCE(JYJG00, ?), JGDW00 = ? WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"));
    for (const Request *q : open) {
        for (const Item &i : itemsOf[q->id]) {
            const auto it = existing.find(i.item);
            // An absent item is inserted and marked bound, so a second open request with the same
            // item creates nothing more. A present but unbound row is bound to this request and
            // keeps any result it already holds, because JYJG00 is filled only when null. A row
            // that is present and bound is left as it is.
            if (it == existing.end()) {
                out.rowsCreated += insert.exec({ i.request, ybh, date, i.barcode, i.treatment, i.item,
                    i.defaultResult.isEmpty() ? QVariant() : QVariant(i.defaultResult), i.unit, instrument });
                existing[i.item] = true;
            } else if (!it->second) {
                out.rowsBound += bindRow.exec({ i.request, i.barcode, i.treatment,
                    i.defaultResult.isEmpty() ? QVariant() : QVariant(i.defaultResult), i.unit, date, ybh, i.item });
                it->second = true;
            }
        }
    }
    // This runs after all rows exist, so every new or newly bound row gets its reference columns.
    fillSampleReferences(db, date, ybh);

    // The barcode's requests still in state 1 or 2 after the update are the ones this call did not
    // number; their short names are listed for the caller's warning.
    db.forEach(QStringLiteral("SELECT z.ZLXMJC FROM JY_YW0000 r LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = r.ZLXMID "
                              "WHERE r.TXM000 = ? AND r.JGZT00 IN ('1', '2') ORDER BY r.JYYWID"),
        { out.barcode }, [&](const Row &r) { out.untested << r.text(QStringLiteral("ZLXMJC")).trimmed(); });
    tx.commit();
    return out;
}

int insertCalculatedItems(Database &db, const QString &pyrq00, const QString &ybh000)
{
    // A malformed sample number returns 0 without running any query.
    if (!isSampleNumber(ybh000))
        return 0;
    const QString instrument = ybh000.left(2);
    // Moving through the list calls this for every sample: the usual answer (nothing missing) is one
    // read, with no transaction and no lock.
    const std::vector<Row> missing
        = db.rows(QStringLiteral("SELECT v.JYYWID, v.ZLXMID, v.TXM000, v.BGXMID, v.DW0000 FROM VW_JY_YWBG00 v "
                                 "WHERE v.PYRQ00 = ? AND v.YBH000 = ? AND v.JGZT00 IN ('4', '5') AND v.JGLX00 = 'C' "
                                 "AND COALESCE(v.SYBZ00, 'Y') <> 'N' "
                                 "AND (v.YQDH00 = ? OR v.YQDH00 = (SELECT i.FROMYQ FROM JY_JYYQZD i WHERE i.YQDH00 = ?)) "
                                 "AND NOT EXISTS (SELECT 1 FROM JY_JYJG00_TEMP t WHERE t.PYRQ00 = v.PYRQ00 AND t.YBH000 = v.YBH000 "
                                 "AND t.BGXMID = v.BGXMID) ORDER BY v.JYYWID, v.DYSX00"),
            { pyrq00, ybh000, instrument, instrument });
    // The query selects only type "C" items of requests in state 4 or 5 that have no row yet for
    // this date, sample and item, on the instrument or on its FROMYQ source.
    if (missing.empty())
        return 0;
    int added = 0;
    Transaction tx(db);
    Statement insert(db, kTempInsert);
    // The view can list the same item for several requests; the first by JYYWID is inserted and
    // the later ones are skipped.
    QSet<qint64> done;
    for (const Row &r : missing) {
        const qint64 item = r.integer(QStringLiteral("BGXMID"));
        if (done.contains(item))
            continue;
        done.insert(item);
        // Another workstation may add the same row at the same moment: the key keeps one.
        if (insert.exec({ r.integer(QStringLiteral("JYYWID")), ybh000, pyrq00, r.text(QStringLiteral("TXM000")),
                r.integer(QStringLiteral("ZLXMID")), item, QVariant(), r.text(QStringLiteral("DW0000")), instrument })
            > 0) {
            // Only a row this call actually inserted is counted and gets its reference filled; if
            // another workstation inserted it first, nothing is added.
            ++added;
            fillReference(db, pyrq00, ybh000, item);
        }
    }
    tx.commit();
    return added;
}

UnnumberOutcome unnumber(Database &db, const QString &pyrq00, const QString &ybh000, std::optional<qint64> requestId)
{
    UnnumberOutcome out;
    Transaction tx(db);
    // The instrument lock is taken only for a well-formed sample number, and its result is
    // ignored, so an unknown instrument does not stop un-numbering.
    if (isSampleNumber(ybh000))
        lockInstrument(db, ybh000.left(2));
    QString sql = QStringLiteral("SELECT JYYWID, TXM000, MZZYBZ, SFTJ00, BBSDRQ FROM JY_YW0000 "
                                 "WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 IN ('4', '5')");
    Params params { pyrq00, ybh000 };
    if (requestId) {
        sql += QStringLiteral(" AND JYYWID = ?");
        params << *requestId;
    }
    // Only requests in states 4 and 5 qualify; when requestId is given, only that request does.
    const std::vector<Row> rows = db.rows(sql + QStringLiteral(" ORDER BY JYYWID") + db.dialect().forUpdate(), params);
    if (rows.empty()) {
        out.kind = UnnumberOutcome::Kind::NotNumbered;
        return out;
    }
    const bool outpatientSignIn = switchOn(db, QStringLiteral("JY_MZSFQS"));
    Statement request(db,
        QStringLiteral("UPDATE JY_YW0000 SET YBH000 = NULL, PYRQ00 = NULL, PYSJ00 = NULL, CBGRQ0 = NULL, CBGSJ0 = NULL, JGZT00 = ? "
                       "WHERE JYYWID = ?"));
    Statement results(db,
        QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYYWID = 0, SFDY00 = 'N', ZLXMID = NULL, TXM000 = NULL, CKXX00 = NULL, "
                       "CKSX00 = NULL, CKFW00 = NULL, JGZCBZ = NULL, JJZSX0 = NULL, JJZXX0 = NULL, SFCJJZ = NULL, FSBZ00 = 'N' "
                       "WHERE PYRQ00 = ? AND YBH000 = ? AND JYYWID = ?"));
    for (const Row &r : rows) {
        const qint64 id = r.integer(QStringLiteral("JYYWID"));
        // Example: a barcoded request with MZZYBZ "0", SFTJ00 "N" and JY_MZSFQS off goes to "1".
        // With the switch on, it goes to "2" if BBSDRQ is set and to "1" otherwise.
        QString state;
        if (r.text(QStringLiteral("TXM000")).trimmed().isEmpty())
            state = QStringLiteral("0");
        else if (r.text(QStringLiteral("MZZYBZ")).trimmed() == u"0" && r.text(QStringLiteral("SFTJ00")).trimmed() != u"Y"
            && !outpatientSignIn)
            state = QStringLiteral("1");
        else
            state = r.text(QStringLiteral("BBSDRQ")).trimmed().isEmpty() ? QStringLiteral("1") : QStringLiteral("2");
        request.exec({ state, id });
        // The request's rows stay on the sample with JYYWID 0 and SFDY00 "N", which
        // numberByBarcode later treats as unbound and can bind again.
        results.exec({ pyrq00, ybh000, id });
        out.requests.push_back(id);
    }
    // Microbiology rows go with the requests; once no request is left on the sample, all of them.
    Statement micro(db, QStringLiteral("DELETE FROM JY_XJBGJG WHERE PYRQ00 = ? AND YBH000 = ? AND JYYWID = ?"));
    for (qint64 id : out.requests)
        micro.exec({ pyrq00, ybh000, id });
    // This runs after the requests have lost YBH000, so only requests in other states that are
    // still on the sample keep the remaining microbiology rows.
    if (!db.firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? LIMIT 1"), { pyrq00, ybh000 }))
        db.exec(QStringLiteral("DELETE FROM JY_XJBGJG WHERE PYRQ00 = ? AND YBH000 = ?"), { pyrq00, ybh000 });
    tx.commit();
    return out;
}

} // namespace lis::procs
