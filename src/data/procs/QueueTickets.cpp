/*
 * Serves the laboratory collection queue in two ways. The first reads how many tickets a counter's
 * machine may hold, from the counter table and a system parameter. The second issues a batch of
 * numbered waiting tickets for today into the queue table. That batch runs in one transaction,
 * continuing numbering from today's highest ticket of the queue type.
 */
#include "data/procs/QueueTickets.h"

#include "data/Database.h"

#include <vector>

namespace lis::procs {

namespace {
constexpr int kDefaultTicketLimit = 2;
}

// The limit is 0 unless the machine is positive and runs a counter flagged 'J' with a positive
// counter number.
int queueTicketLimit(Database &db, qint64 machine)
{
    if (machine <= 0)
        return 0;
    const auto counter = db.firstRow(QStringLiteral("SELECT CKBH00 FROM BM_CKBM00 WHERE FLAG00 = 'J' AND JQBH00 = ?"), { machine });
    if (!counter || counter->integer(QStringLiteral("CKBH00")) <= 0)
        return 0;
    const auto param = db.firstRow(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'JY_PDJHRS'"));
    bool ok = false;
    // An absent parameter, text that is not an integer, or a value of 0 or less all fall back to
    // the default, e.g. "5 " gives 5 and "abc" gives 2.
    const int value = param ? param->text(QStringLiteral("VALUE0")).trimmed().toInt(&ok) : 0;
    return ok && value > 0 ? value : kDefaultTicketLimit;
}

int issueQueueTickets(Database &db, int count, qint64 queueType, int priorityEvery)
{
    if (count <= 0)
        return 0;
    Transaction tx(db);
    // The server date both selects today's tickets and stamps the new ones, so numbering restarts
    // each server day.
    const QString today = db.serverDate();
    // Ticket numbers are numeric texts; the highest of today's tickets of the type goes on.
    qint64 last = 0;
    // Numbers are compared as integers, not text, since text order would put "10" below "9".
    // Non-numeric ticket numbers are ignored.
    db.forEach(QStringLiteral("SELECT DLH000 FROM JY_PDJHB0 WHERE PHRQ00 = ? AND DLLXID = ?"), { today, queueType }, [&](const Row &r) {
        bool ok = false;
        const qint64 n = r.text(QStringLiteral("DLH000")).trimmed().toLongLong(&ok);
        if (ok && n > last)
            last = n;
    });
    std::vector<qint64> patients;
    // At most `count` patients are read, lowest ids first.
    db.forEach(QStringLiteral("SELECT BRID00 FROM BM_BRXXB0 ORDER BY BRID00 LIMIT ?"), { count },
        [&](const Row &r) { patients.push_back(r.integer(QStringLiteral("BRID00"))); });
    Statement insert(db,
        QStringLiteral("INSERT INTO JY_PDJHB0 (DLID00, DLH000, BRID00, DLLXID, DLHMYX, PHRQ00, JHBZ00, JHCS00) "
                       "VALUES (?, ?, ?, ?, ?, ?, '0', 0)"));
    for (int i = 0; i < count; ++i) {
        // With today's highest at 7 and count 3, the new numbers are 8, 9 and 10.
        const qint64 number = last + 1 + i;
        // Patients rotate: with 2 patients and 5 tickets the order is first, second, first,
        // second, first. With no patients BRID00 is written as null.
        const QVariant patient = patients.empty() ? QVariant() : QVariant(patients[size_t(i) % patients.size()]);
        // With priorityEvery 3, the 3rd, 6th, 9th … tickets get DLHMYX "1".
        const bool priority = priorityEvery > 0 && (i + 1) % priorityEvery == 0;
        insert.exec({ db.nextval(QStringLiteral("SQ_JY_PDJHB0_DLID00")), QString::number(number), patient, queueType,
            priority ? QStringLiteral("1") : QStringLiteral("0"), today });
    }
    tx.commit();
    return count;
}

} // namespace lis::procs
