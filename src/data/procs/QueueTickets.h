#pragma once

#include <QString>

namespace lis {
class Database;
}

namespace lis::procs {

// SF_JY_PDJHRS: how many tickets the laboratory collection counter run by `machine` may hold
// prepared or being called (states 8 and 3). 0 when the machine runs no laboratory counter.
// The laboratory sets the number in the system parameter JY_PDJHRS (default 2, at least 1).
int queueTicketLimit(Database &db, qint64 machine);
inline int SF_JY_PDJHRS(Database &db, qint64 machine)
{
    return queueTicketLimit(db, machine);
}

// Issues `count` waiting tickets for today of queue type `queueType`, as the ticket machine in the
// hall does: numbers continue after today's highest number of that type, patients are taken in
// turn from the outpatients on file (none when there are none), every `priorityEvery`-th ticket is
// a priority ticket (0: none). One transaction; returns the number of tickets issued.
int issueQueueTickets(Database &db, int count, qint64 queueType, int priorityEvery = 0);

} // namespace lis::procs
