#include "data/procs/ResultRelease.h"

#include "data/Database.h"
#include "data/SqlText.h"

namespace lis::procs {

namespace {

// The columns the working and the final table share, SHR000 apart (the reviewer is set on the way).
const QString kShared = QStringLiteral(
    "JYYWID, PYRQ00, YBH000, TXM000, ZLXMID, BGXMID, YQDH00, JYJG00, YSJYJG, OD0000, JGDW00, CKXX00, CKSX00, CKFW00, JGZCBZ, "
    "JJZSX0, JJZXX0, SFCJJZ, SFDY00, FSBZ00, SECTOR, CUPNUM, PHOTO1, PHOTO2, PHOTO3, YQJCRQ, BGRQ00, BGSJ00, CZR000, HBHYBH, JGBZ00");

// The re-check record keeps these columns of a working row.
const QString kRecheck = QStringLiteral(
    "JYYWID, YBH000, TXM000, PYRQ00, ZLXMID, BGXMID, YSJYJG, JYJG00, OD0000, JGDW00, CKXX00, CKSX00, CKFW00, JGZCBZ, YQDH00, "
    "FSBZ00, SECTOR, CUPNUM, PHOTO1, PHOTO2, PHOTO3, SFDY00, BGRQ00, YQJCRQ, BGSJ00, JJZSX0, JJZXX0, SFCJJZ");

// Result images travel as these pseudo items.
constexpr qint64 kFirstImageItem = 999988;

const QString kSequence = QStringLiteral("SEQ_JY_JYJG00_JGID00");

} // namespace

int moveReviewedResults(Database &db, const QString &pyrq00, const QString &ybh000, qint64 reviewer)
{
    const QString moved = QStringLiteral("FROM JY_JYJG00_TEMP AS t WHERE t.PYRQ00 = ? AND t.YBH000 = ? AND (t.BGXMID >= ? OR t.JYYWID IN "
                                         "(SELECT JYYWID FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 = '6'))");
    const Params which { pyrq00, ybh000, kFirstImageItem, pyrq00, ybh000 };
    if (db.isPostgres()) {
        // One statement takes the rows out and puts them in, so exactly the rows deleted are copied,
        // whatever another workstation adds meanwhile; nextval in the select list is evaluated after
        // the sort, so the ids rise with BGXMID.
        return db.exec(QStringLiteral("WITH moved AS (DELETE %2 RETURNING t.*) INSERT INTO JY_JYJG00 (JGID00, %1, SHR000) "
                                      "SELECT nextval(CAST(? AS regclass)), %1, ? FROM moved ORDER BY BGXMID")
                           .arg(kShared, moved),
            which + Params { kSequence.toLower(), reviewer });
    }
    // SQLite writes one transaction at a time, so the rows counted are the rows copied and deleted;
    // the sequence table gives their ids as one block, in item order.
    const int count = int(db.scalar(QStringLiteral("SELECT COUNT(*) ") + moved, which).toLongLong());
    if (count == 0)
        return 0;
    const qint64 first = db.reserve(kSequence, count);
    db.exec(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, %1, SHR000) SELECT ? + ROW_NUMBER() OVER (ORDER BY t.BGXMID) - 1, %1, ? %2")
                .arg(kShared, moved),
        Params { first, reviewer } + which);
    db.exec(QStringLiteral("DELETE ") + moved, which);
    return count;
}

int returnResultsToWorking(Database &db, const QString &pyrq00, const QString &ybh000)
{
    const Params sample { pyrq00, ybh000 };
    db.exec(QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID IN "
                           "(SELECT BGXMID FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ?)"),
        sample + sample);
    QString select = kShared;
    select.replace(QStringLiteral("SECTOR, CUPNUM"), QStringLiteral("COALESCE(SECTOR, 0), COALESCE(CUPNUM, 0)"));
    const int copied = db.exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (%1) SELECT %2 FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ?")
                                   .arg(kShared, select),
        sample);
    db.exec(QStringLiteral("DELETE FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ?"), sample);
    return copied;
}

std::map<QString, std::vector<CriticalResult>> criticalResults(Database &db, const QString &pyrq00, const QStringList &samples, bool finalTable)
{
    std::map<QString, std::vector<CriticalResult>> out;
    if (samples.isEmpty())
        return out;
    Params params { pyrq00 };
    for (const QString &s : samples)
        params << s;
    db.forEach(QStringLiteral("SELECT YBH000, BGXMID, BGXMMC, JYJG00, JGZCBZ, JJZSX0, JJZXX0 FROM %1 WHERE PYRQ00 = ? AND YBH000 IN (%2) "
                              "AND JYYWID > 0 AND SFCJJZ = 'Y' ORDER BY YBH000, DYSX00, BGXMID")
                   .arg(finalTable ? QStringLiteral("VW_JY_JYJG00") : QStringLiteral("VW_JY_JYJG00_TEMP"), placeholders(size_t(samples.size()))),
        params, [&](const Row &r) {
            out[r.text(QStringLiteral("YBH000")).trimmed()].push_back({ r.integer(QStringLiteral("BGXMID")),
                r.text(QStringLiteral("BGXMMC")).trimmed(), r.text(QStringLiteral("JYJG00")).trimmed(), r.text(QStringLiteral("JGZCBZ")).trimmed(),
                r.text(QStringLiteral("JJZSX0")).trimmed(), r.text(QStringLiteral("JJZXX0")).trimmed() });
        });
    return out;
}

std::vector<CriticalResult> criticalResults(Database &db, const QString &pyrq00, const QString &ybh000, bool finalTable)
{
    auto bySample = criticalResults(db, pyrq00, QStringList { ybh000 }, finalTable);
    return bySample.empty() ? std::vector<CriticalResult> {} : std::move(bySample.begin()->second);
}

int recordRecheck(Database &db, const QString &pyrq00, const QString &ybh000, qint64 askedBy)
{
    const int number = int(db.scalar(QStringLiteral("SELECT COALESCE(MAX(FCXH00), 0) + 1 FROM JY_FCJL00 WHERE PYRQ00 = ? AND YBH000 = ?"),
                                  { pyrq00, ybh000 })
            .toLongLong());
    const int copied = db.exec(QStringLiteral("INSERT INTO JY_FCJL00 (%1, CZR000, FCXH00) SELECT %1, ?, ? FROM JY_JYJG00_TEMP "
                                              "WHERE PYRQ00 = ? AND YBH000 = ? AND JYYWID > 0 AND SFCJJZ = 'Y'")
                                   .arg(kRecheck),
        { askedBy, number, pyrq00, ybh000 });
    return copied > 0 ? number : 0;
}

} // namespace lis::procs
