// The result workbench's and review's paths on the generated year, each through the workbench's
// own code beside the bare statements of the same rows:
//   待审核 list      the list of the busiest instrument day, as the list model reads it
//   move to sample   header, calculated items, rights, requested tests, QC mark, results and the
//                    previous result of every item (对比值 ticked)
//   save result      one typed result with the calculated items that use it
//   range review     500 samples through 结果批审, beside the same rows moved in one transaction
//   critical query   a month of the critical-value query
// Review writes: it runs on a copy of the year, whose samples are returned to 待审核 (untimed)
// before each run.

#include "ResultPaths.h"

#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/SampleNumbering.h"
#include "results/Calculation.h"
#include "results/CriticalQuery.h"
#include "results/ResultHistory.h"
#include "results/ResultRows.h"
#include "results/Review.h"
#include "results/SampleList.h"
#include "results/Workbench.h"

#include <QElapsedTimer>
#include <QVariant>
#include <algorithm>
#include <cstdio>

namespace lis::bench {

namespace {

QStringList texts(const QVariantList &values)
{
    QStringList v;
    for (const QVariant &p : values)
        v << (p.isNull() ? QString() : p.toString());
    return v;
}

// The bench answers every question yes and every choice with nothing; it never waits on a person.
class Unattended : public Interaction {
public:
    void warn(const QString &t, const QString &) override { last = t; }
    void error(const QString &t, const QString &) override { last = t; }
    void inform(const QString &t, const QString &) override { last = t; }
    bool ask(const QString &, const QString &) override { return true; }
    bool askDefaultNo(const QString &, const QString &) override { return true; }
    bool askOkCancel(const QString &, const QString &) override { return true; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> askChoice(const QString &, const QStringList &, const QString &) override { return std::nullopt; }
    std::optional<Identity> askIdentity(const QString &) override { return std::nullopt; }
    bool progress(const QString &, qint64, qint64) override { return true; }
    QString last;
};

class RangePrompts : public results::ReviewPrompts {
public:
    Range range;
    CriticalChoice showCriticalValues(const QString &, const std::vector<procs::CriticalResult> &) override
    {
        return CriticalChoice::Confirm;
    }
    std::optional<QString> askCancelReason() override { return std::nullopt; }
    std::optional<Range> askSampleRange() override { return range; }
};

// The instrument day with the most samples waiting for review.
results::SampleListQuery busiestToReview(Database &db)
{
    results::SampleListQuery q;
    q.state = results::ListState::ToReview;
    const auto r = db.firstRow(QStringLiteral("SELECT PYRQ00, YQDH00, COUNT(DISTINCT YBH000) AS N FROM JY_YW0000 "
                                              "WHERE JGZT00 IN ('4', '5') GROUP BY PYRQ00, YQDH00 ORDER BY 3 DESC, 1 DESC, 2 LIMIT 1"));
    if (r) {
        q.date = r->text(QStringLiteral("PYRQ00"));
        q.instrument = r->text(QStringLiteral("YQDH00"));
    }
    return q;
}

// A technician who may type and review results on the instrument.
qint64 technicianOf(Database &db, const QString &instrument)
{
    return db
        .scalar(QStringLiteral("SELECT MIN(g.YGBH00) FROM JY_YGQXZD g JOIN JY_QXZD00 q ON q.QXID00 = g.QXID00 "
                               "WHERE g.YQDH00 = ? AND q.QXGNDH = 'JGSH' AND EXISTS (SELECT 1 FROM JY_YGQXZD h JOIN JY_QXZD00 p "
                               "ON p.QXID00 = h.QXID00 WHERE h.YGBH00 = g.YGBH00 AND h.YQDH00 = g.YQDH00 AND p.QXGNDH = 'JGXG')"),
            { instrument })
        .toLongLong();
}

// What the bare side of moving to a sample reads: the header, the result rows and, per item, the
// previous result (the keys are taken once, untimed).
struct MoveKeys {
    QString date, sample;
    qint64 patient = 0;
    QList<qint64> items;
};

// The rows of both result tables: a sample waiting for review may hold rows reviewed already.
QString bareResultsOf(const char *table)
{
    return QStringLiteral(
        "SELECT r.JYYWID, r.BGXMID, r.ZLXMID, r.JYJG00, r.YSJYJG, r.OD0000, r.JGDW00, r.CKXX00, r.CKSX00, r.CKFW00, r.JGZCBZ, r.BGRQ00, "
        "r.BGSJ00, r.YQDH00, b.XTZY00, b.ZWMC00, b.DYSX00, b.JGLX00, b.JD0000, b.BZBM00, b.CKZBL0 FROM %1 r "
        "LEFT JOIN JY_BGXMZD b ON b.BGXMID = r.BGXMID WHERE r.PYRQ00 = ? AND r.YBH000 = ? AND r.JYYWID > 0")
        .arg(QLatin1String(table));
}
const QString kBareResults
    = bareResultsOf("JY_JYJG00_TEMP") + QStringLiteral(" UNION ALL ") + bareResultsOf("JY_JYJG00") + QStringLiteral(" ORDER BY 17, 2");

void benchListAndMove(const BenchEngine &e, Database &db, Bare &bare, const results::SampleListQuery &toReview)
{
    // 待审核 of a busy instrument day: the list model's read beside its statement run bare.
    const results::SampleListStatement list = results::sampleListStatement(toReview);
    results::SampleListModel model(db);
    qint64 rows = 0, bareRows = 0;
    TurnTimes t = medianMsInTurns(
        [&](int) {
            model.setQuery(toReview);
            rows = model.rowCount();
        },
        [&](int) { bareRows = bare.run(list.sql, texts(list.params)); });
    printRow(e.name, QStringLiteral("list 待审核 (%1 %2)").arg(toReview.instrument, toReview.date), t.ms, t.bareMs,
        QStringLiteral("%1/%2 rows").arg(rows).arg(bareRows));

    // Moving along the list: the workbench opens each sample and the grid loads it with 对比值.
    std::vector<MoveKeys> keys;
    for (int i = 0; i < model.rowCount() && keys.size() < 64; ++i) {
        MoveKeys k { model.row(i).pyrq00, model.row(i).ybh000, 0, {} };
        k.patient = db.scalar(QStringLiteral("SELECT MAX(BRID00) FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ?"), { k.date, k.sample })
                        .toLongLong();
        keys.push_back(k);
    }
    if (keys.empty())
        return;
    Session session;
    session.staffId = technicianOf(db, toReview.instrument);
    Unattended ui;
    results::Workbench bench(db, session, ui, {});
    results::ResultRowsModel grid(db, session, ui);
    grid.setCompareHistory(true);
    const auto k = [&](int i) -> MoveKeys & { return keys[size_t(i) % keys.size()]; };
    // Opening adds the calculated items a sample lacks once; the first round is not timed.
    for (const MoveKeys &m : keys)
        procs::insertCalculatedItems(db, m.date, m.sample);
    for (MoveKeys &m : keys)
        db.forEach(
            kBareResults, { m.date, m.sample, m.date, m.sample }, [&](const Row &r) { m.items << r.integer(QStringLiteral("BGXMID")); });
    int shown = 0;
    const auto program = [&](int i) {
        const MoveKeys &m = k(i);
        const results::OpenedSample opened = bench.openSample(toReview.instrument, results::ListState::ToReview, m.date, m.sample);
        grid.setEditable(opened.editable);
        // As the window does: the patient from the header; the confidentiality right is not read in 待审核.
        grid.load(m.date, m.sample,
            { results::ListState::ToReview, true, opened.header.found ? opened.header.row.integer(QStringLiteral("BRID00")) : 0 });
        shown = grid.rowCount();
    };
    const QString previous = results::previousResultSql(false, 0);
    // The reads the screen needs besides the rows: the calculated items the sample lacks, the right
    // to type results, the requested tests and the QC mark.
    const QString staff = QString::number(session.staffId), instrument = toReview.instrument;
    const auto bareMove = [&](int i) {
        const MoveKeys &m = k(i);
        bare.run(results::sampleHeaderSql(), { m.date, m.sample });
        bare.run(QStringLiteral("SELECT v.JYYWID, v.ZLXMID, v.TXM000, v.BGXMID, v.DW0000 FROM VW_JY_YWBG00 v "
                                "WHERE v.PYRQ00 = ? AND v.YBH000 = ? AND v.JGZT00 IN ('4', '5') AND v.JGLX00 = 'C' "
                                "AND COALESCE(v.SYBZ00, 'Y') <> 'N' "
                                "AND (v.YQDH00 = ? OR v.YQDH00 = (SELECT i.FROMYQ FROM JY_JYYQZD i WHERE i.YQDH00 = ?)) "
                                "AND NOT EXISTS (SELECT 1 FROM JY_JYJG00_TEMP t WHERE t.PYRQ00 = v.PYRQ00 AND t.YBH000 = v.YBH000 "
                                "AND t.BGXMID = v.BGXMID) ORDER BY v.JYYWID, v.DYSX00"),
            { m.date, m.sample, instrument, instrument });
        bare.run(
            QStringLiteral("SELECT 1 FROM VW_JY_YGQXZD WHERE YGBH00 = ? AND YQDH00 = ? AND QXLX00 = 'JGCL' AND QXGNDH = 'JGXG' LIMIT 1"),
            { staff, instrument });
        bare.run(QStringLiteral("SELECT z.ZLXMJC FROM JY_YW0000 y LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = y.ZLXMID "
                                "WHERE y.PYRQ00 = ? AND y.YBH000 = ? ORDER BY y.JYYWID"),
            { m.date, m.sample });
        bare.run(
            QStringLiteral("SELECT 1 FROM JY_ZLKZBB WHERE YQDH00 = ? AND YQDH00 || YBH000 = ? AND SFZY00 = 'Y'"), { instrument, m.sample });
        bareRows = bare.run(kBareResults, { m.date, m.sample, m.date, m.sample });
        for (qint64 item : m.items)
            bare.run(previous,
                { QString::number(m.patient), QString::number(item), m.date, m.sample, m.date, m.date, QStringLiteral("23:59:59") });
    };
    bareRows = 0;
    t = medianMsInTurns(program, bareMove);
    printRow(
        e.name, QStringLiteral("move to a sample (with 对比值)"), t.ms, t.bareMs, QStringLiteral("%1/%2 results").arg(shown).arg(bareRows));
}

// Saving a typed total protein: its row, its reference judgement and the calculated globulin and
// albumin/globulin ratio that use it.
void benchSave(const BenchEngine &e, Database &db, Bare &bare)
{
    constexpr qint64 kProtein = 2003;
    const auto sample
        = db.firstRow(QStringLiteral("SELECT r.PYRQ00, r.YBH000, r.YQDH00 FROM JY_JYJG00_TEMP r JOIN JY_YW0000 y ON y.JYYWID = r.JYYWID "
                                     "WHERE r.BGXMID = ? AND y.JGZT00 IN ('4', '5') AND EXISTS (SELECT 1 FROM JY_JYJG00_TEMP c "
                                     "WHERE c.PYRQ00 = r.PYRQ00 AND c.YBH000 = r.YBH000 AND c.BGXMID = 2005) "
                                     "ORDER BY r.PYRQ00 DESC, r.YBH000 LIMIT 1"),
            { kProtein });
    if (!sample) {
        std::fprintf(stderr, "%s: no total protein waiting for review\n", e.name.toUtf8().constData());
        return;
    }
    const QString date = sample->text(QStringLiteral("PYRQ00")), ybh = sample->text(QStringLiteral("YBH000"));
    Session session;
    session.staffId = technicianOf(db, sample->text(QStringLiteral("YQDH00")));
    Unattended ui;
    results::ResultRowsModel grid(db, session, ui);
    results::FormulaCalculation calculation(session, ui);
    grid.setCalculation(&calculation);
    grid.load(date, ybh, { results::ListState::ToReview, true });
    grid.setEditable(true);
    int row = -1;
    for (int i = 0; i < grid.rowCount(); ++i)
        if (grid.row(i).bgxmid == kProtein)
            row = i;
    if (row < 0)
        return;
    // Two values in turn, so every save writes and every calculated item changes.
    const QString values[] = { QStringLiteral("71.5"), QStringLiteral("68.2") };
    bool saved = true;
    const double ms = medianMs([&](int i) {
        saved = grid.saveResult(row, values[i % 2]).ok() && saved;
        // The grid reloads after the calculated items changed: find the row again.
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.row(r).bgxmid == kProtein)
                row = r;
    });
    // Bare: the same reads and writes: the operator read before the transaction (the question comes
    // before it), then in one transaction the writes, the formulas that use the item, the sample's
    // results, and per item its reference rows with what chooses among them (the item's switches,
    // the patient's sex and birth date, the specimen) and its judgement written.
    const QString begin = e.postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
    const QStringList sampleKey { date, ybh };
    const double bareMs = medianMs([&](int i) {
        const QString value = values[i % 2];
        bare.run(QStringLiteral("SELECT y.CZY000, s.ZWXM00 FROM JY_YW0000 y LEFT JOIN BM_YGBM00 s ON s.YGBH00 = y.CZY000 "
                                "WHERE y.PYRQ00 = ? AND y.YBH000 = ? AND y.CZY000 IS NOT NULL AND y.CZY000 <> ? ORDER BY y.JYYWID"),
            { date, ybh, QString::number(session.staffId) });
        bare.exec(begin);
        bare.run(QStringLiteral("UPDATE JY_YW0000 SET CZY000 = ? WHERE PYRQ00 = ? AND YBH000 = ? AND (CZY000 IS NULL OR CZY000 <> ?)"),
            { QString::number(session.staffId), date, ybh, QString::number(session.staffId) });
        bare.run(
            QStringLiteral(
                "UPDATE JY_JYJG00_TEMP SET JYJG00 = ?, CZR000 = ?, BGRQ00 = ?, BGSJ00 = ? WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
            { value, QString::number(session.staffId), QStringLiteral("20251231"), QStringLiteral("18:00:00"), date, ybh,
                QString::number(kProtein) });
        bare.run(QStringLiteral("SELECT * FROM VW_JY_GSJSZD WHERE JSGS00 LIKE ?"), { QStringLiteral("%[2003]%") });
        bare.run(QStringLiteral(
                     "SELECT r.BGXMID, r.JYJG00, b.JGLX00, b.JD0000 FROM JY_JYJG00_TEMP r LEFT JOIN JY_BGXMZD b ON b.BGXMID = r.BGXMID "
                     "WHERE r.PYRQ00 = ? AND r.YBH000 = ?"),
            sampleKey);
        for (const char *item : { "2003", "2005", "2006" }) {
            bare.run(QStringLiteral(
                         "SELECT r.JYJG00, i.CKZBB0, i.CKZNL0, i.CKZXB0, i.CKZBL0, i.JGLX00, y.XB0000, y.CSRQ00, y.BBID00, "
                         "x.ID0000, x.BBID00, x.XBDM00, x.NLXX00, x.NLSX00, x.NLDW00, x.CKXX00, x.CKSX00, x.CKFW00, x.JJZSX0, x.JJZXX0 "
                         "FROM JY_JYJG00_TEMP r LEFT JOIN JY_BGXMZD i ON i.BGXMID = r.BGXMID LEFT JOIN JY_YW0000 y ON y.JYYWID = r.JYYWID "
                         "LEFT JOIN JY_XMCKZ0 x ON x.BGXMID = r.BGXMID WHERE r.PYRQ00 = ? AND r.YBH000 = ? AND r.BGXMID = ?"),
                { date, ybh, QString::fromLatin1(item) });
            if (item != std::string_view("2003"))
                bare.run(QStringLiteral(
                             "UPDATE JY_JYJG00_TEMP SET JYJG00 = ?, BGRQ00 = ?, BGSJ00 = ? WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
                    { value, QStringLiteral("20251231"), QStringLiteral("18:00:00"), date, ybh, QString::fromLatin1(item) });
            bare.run(QStringLiteral("UPDATE JY_JYJG00_TEMP SET CKXX00 = ?, CKSX00 = ?, CKFW00 = ?, JGZCBZ = ?, SFCJJZ = ? "
                                    "WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
                { QStringLiteral("60"), QStringLiteral("80"), QStringLiteral("60-80"), QString(), QStringLiteral("N"), date, ybh,
                    QString::fromLatin1(item) });
        }
        bare.exec(QStringLiteral("COMMIT"));
    });
    printRow(e.name, QStringLiteral("save a result (+2 calculated)"), ms, bareMs,
        saved ? QStringLiteral("saved") : QStringLiteral("NOT SAVED: ") + ui.last);
}

// Returns the samples to 待审核 as cancelling a review does, without timing it.
void unreview(Database &db, const QString &date, const QString &from, const QString &to)
{
    Transaction tx(db);
    const Params range { date, from, to };
    db.exec(QStringLiteral(
                "INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, TXM000, ZLXMID, BGXMID, YQDH00, JYJG00, YSJYJG, OD0000, JGDW00, "
                "CKXX00, CKSX00, CKFW00, JGZCBZ, JJZSX0, JJZXX0, SFCJJZ, SFDY00, FSBZ00, SECTOR, CUPNUM, YQJCRQ, BGRQ00, BGSJ00, CZR000) "
                "SELECT JYYWID, PYRQ00, YBH000, TXM000, ZLXMID, BGXMID, YQDH00, JYJG00, YSJYJG, OD0000, JGDW00, CKXX00, CKSX00, CKFW00, "
                "JGZCBZ, JJZSX0, JJZXX0, 'N', SFDY00, FSBZ00, SECTOR, CUPNUM, YQJCRQ, BGRQ00, BGSJ00, CZR000 FROM JY_JYJG00 "
                "WHERE PYRQ00 = ? AND YBH000 BETWEEN ? AND ? ON CONFLICT (PYRQ00, YBH000, BGXMID) DO NOTHING"),
        range);
    db.exec(QStringLiteral("DELETE FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 BETWEEN ? AND ?"), range);
    db.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '4' WHERE PYRQ00 = ? AND YBH000 BETWEEN ? AND ? AND JGZT00 IN ('6', '8', '9')"),
        range);
    tx.commit();
}

void benchRangeReview(const BenchEngine &e, const QString &key)
{
    constexpr int kSamples = 500;
    {
        auto db = Database::open(e.target(key));
        db->pinServerNow(kPinnedNow);
        // The instrument day with the most numbered samples; its first 500 are reviewed.
        const auto day
            = db->firstRow(QStringLiteral("SELECT PYRQ00, YQDH00, COUNT(DISTINCT YBH000) AS N FROM JY_YW0000 WHERE YBH000 IS NOT NULL "
                                          "GROUP BY PYRQ00, YQDH00 ORDER BY 3 DESC, 1 DESC LIMIT 1"));
        if (!day || day->integer(QStringLiteral("N")) < 50) {
            std::fprintf(stderr, "%s: no busy instrument day to review\n", e.name.toUtf8().constData());
            return;
        }
        const QString date = day->text(QStringLiteral("PYRQ00")), instrument = day->text(QStringLiteral("YQDH00"));
        QStringList samples;
        db->forEach(
            QStringLiteral(
                "SELECT DISTINCT YBH000 FROM JY_YW0000 WHERE PYRQ00 = ? AND YQDH00 = ? AND YBH000 IS NOT NULL ORDER BY YBH000 LIMIT ?"),
            { date, instrument, kSamples }, [&](const Row &r) { samples << r.text(QStringLiteral("YBH000")).trimmed(); });
        const QString from = samples.first(), to = samples.last();
        Session session;
        session.staffId = technicianOf(*db, instrument);
        Unattended ui;
        RangePrompts prompts;
        prompts.range = { from.mid(2), to.mid(2) };
        results::ReviewSettings settings;
        results::Review review(*db, session, ui, prompts, settings);
        auto bare = e.bareBeside(key, *db);
        const QString begin = e.postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
        const QString shared
            = QStringLiteral("JYYWID, PYRQ00, YBH000, TXM000, ZLXMID, BGXMID, YQDH00, JYJG00, YSJYJG, OD0000, JGDW00, CKXX00, "
                             "CKSX00, CKFW00, JGZCBZ, JJZSX0, JJZXX0, SFCJJZ, SFDY00, FSBZ00, SECTOR, CUPNUM, PHOTO1, PHOTO2, "
                             "PHOTO3, YQJCRQ, BGRQ00, BGSJ00, CZR000, HBHYBH, JGBZ00");
        const QString staff = QString::number(session.staffId);
        std::vector<double> times, bareTimes;
        int reviewed = 0;
        for (int run = 0; run < 3; ++run) {
            unreview(*db, date, from, to);
            QElapsedTimer t;
            t.start();
            reviewed = review.reviewRange(instrument, date, samples).reviewed;
            times.push_back(t.nsecsElapsed() / 1e6);

            unreview(*db, date, from, to);
            // Bare: the same rows in one transaction, sample by sample: the requests set reviewed,
            // the result rows copied into the final table with new ids from the sequence (which moves
            // past them, as it must for the next review) and removed from the working one.
            QElapsedTimer b;
            b.start();
            bare->exec(begin);
            for (const QString &s : samples) {
                bare->run(
                    QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '6', BGJYR0 = ?, CBGRQ0 = ?, CBGSJ0 = ? WHERE PYRQ00 = ? AND YBH000 = ? "
                                   "AND JGZT00 IN ('4', '5')"),
                    { staff, QStringLiteral("20251231"), QStringLiteral("18:00:00"), date, s });
                if (e.postgres) {
                    bare->run(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, %1, SHR000) SELECT nextval('seq_jy_jyjg00_jgid00'), %1, ? "
                                             "FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY BGXMID")
                                  .arg(shared),
                        { staff, date, s });
                } else {
                    bare->run(
                        QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, %1, SHR000) SELECT (SELECT VALUE0 FROM XT_SEQUENCE WHERE NAME00 = "
                                       "'SEQ_JY_JYJG00_JGID00') + ROW_NUMBER() OVER (ORDER BY BGXMID), %1, ? "
                                       "FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ?")
                            .arg(shared),
                        { staff, date, s });
                    bare->run(
                        QStringLiteral("UPDATE XT_SEQUENCE SET VALUE0 = VALUE0 + changes() WHERE NAME00 = 'SEQ_JY_JYJG00_JGID00'"), {});
                }
                bare->run(QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ?"), { date, s });
            }
            bare->exec(QStringLiteral("COMMIT"));
            bareTimes.push_back(b.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::sort(bareTimes.begin(), bareTimes.end());
        printRow(e.name, QStringLiteral("range review %1 samples (%2 %3)").arg(samples.size()).arg(instrument, date), times[1],
            bareTimes[1], QStringLiteral("%1 reviewed").arg(reviewed));
    }
}

void benchCriticalQuery(const BenchEngine &e, Database &db, Bare &bare)
{
    results::CriticalQueryFilter f;
    f.dateFrom = QStringLiteral("20251201");
    f.dateTo = QStringLiteral("20251231");
    const results::CriticalQueryStatement st = results::criticalQueryStatement(f, results::CriticalPage::Critical);
    qint64 rows = 0, bareRows = 0;
    const TurnTimes t
        = medianMsInTurns([&](int) { rows = qint64(results::loadCriticalResults(db, f, results::CriticalPage::Critical).size()); },
            [&](int) { bareRows = bare.run(st.sql, texts(st.params)); }, 3, 20);
    printRow(
        e.name, QStringLiteral("critical-value query (a month)"), t.ms, t.bareMs, QStringLiteral("%1/%2 rows").arg(rows).arg(bareRows));
}

} // namespace

void benchResultPaths(const BenchEngine &e, int days, int perDay)
{
    // Saving, opening (the calculated items it adds) and review write: a copy of the year takes them.
    const QString key = QStringLiteral("work_") + yearKey(days, perDay);
    e.create(key, yearKey(days, perDay));
    {
        auto db = Database::open(e.target(key));
        db->pinServerNow(kPinnedNow);
        auto bare = e.bareBeside(key, *db);
        const results::SampleListQuery toReview = busiestToReview(*db);
        if (toReview.date.isEmpty()) {
            std::fprintf(stderr, "%s: no samples waiting for review\n", e.name.toUtf8().constData());
        } else {
            benchListAndMove(e, *db, *bare, toReview);
            benchSave(e, *db, *bare);
            benchCriticalQuery(e, *db, *bare);
        }
    }
    benchRangeReview(e, key);
    e.drop(key);
}

} // namespace lis::bench
