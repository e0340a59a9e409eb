#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace lis {
class Database;
}

namespace lis::procs {

// The database side of releasing results: a reviewed sample's result rows leave the working table
// JY_JYJG00_TEMP for the final table JY_JYJG00, and a withdrawn review brings them back. Each call
// runs inside the caller's transaction, so the request update and the move stand or fall together.

// Moves the working rows of the sample's reviewed requests (state 6) into JY_JYJG00, each with a new
// JGID00 from SEQ_JY_JYJG00_JGID00 and the reviewer in SHR000, keeping every other column as it
// stood (result, raw result, unit, limits, abnormal flag, critical limits and mark, images, rack and
// cup, times, editor). The sample's result images (pseudo items 999988 to 999999) go along, bound or
// not, since a reviewed sample's images are read from the final table. Instrument rows no request
// is bound to stay in the working table. Returns the number of rows moved.
int moveReviewedResults(Database &db, const QString &pyrq00, const QString &ybh000, qint64 reviewer);

// Copies the sample's final rows back into the working table and deletes them from JY_JYJG00
// (a withdrawn review). Every column comes back, the binding (TXM000, SFDY00, FSBZ00) included, so
// the rows are the same bound rows as before the review; SHR000 is cleared and a missing rack or cup
// becomes 0. A working row of the same item that arrived meanwhile (an instrument sending again
// after the review) gives way to the reviewed row. Returns the number of rows copied back.
int returnResultsToWorking(Database &db, const QString &pyrq00, const QString &ybh000);

// One critical result of a sample (SFCJJZ "Y", as the flag rule stored it).
struct CriticalResult {
    qint64 bgxmid = 0;
    QString name; // BGXMMC
    QString result; // JYJG00
    QString flag; // JGZCBZ: "↑" or "↓"
    QString upper, lower; // JJZSX0, JJZXX0
    bool operator==(const CriticalResult &) const = default;
};
// The critical rows of a sample bound to requests, from the working or the final table, in print order.
std::vector<CriticalResult> criticalResults(Database &db, const QString &pyrq00, const QString &ybh000, bool finalTable = false);
// The same for several samples of a day in one read, by sample number (trimmed); a sample without
// critical rows has no entry.
std::map<QString, std::vector<CriticalResult>> criticalResults(Database &db, const QString &pyrq00, const QStringList &samples, bool finalTable = false);

// The re-check record (JY_FCJL00): a copy of the sample's critical working rows as they stand, with
// who asked and the sample's next re-check number (1 for the first). Returns that number, or 0 when
// the sample has no critical row to copy.
int recordRecheck(Database &db, const QString &pyrq00, const QString &ybh000, qint64 askedBy);

} // namespace lis::procs
