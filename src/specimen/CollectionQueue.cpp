/*
 * Runs the calling queue of one machine's collection counter over the JY_PDJHB0 ticket table: the
 * machine number finds its counter row in BM_CKBM00, and each operation reads that row and then
 * moves tickets between JHBZ00 states inside a transaction. start opens the counter and fills it,
 * tick tops it up until the closing time and pauses it afterwards, and nextPatient advances the
 * called tickets and calls the next one. close and closeAtExit pause the counter and, if the user
 * agrees, send its held tickets back. QueueTicketModel displays the list tickets() returns for
 * this counter.
 */
#include "specimen/CollectionQueue.h"

#include "core/Interaction.h"
#include "data/Database.h"
#include "data/procs/QueueTickets.h"
#include "specimen/SpecimenTexts.h"

#include <QTime>
#include <algorithm>

namespace lis::specimen {

namespace {

// Appends one placeholder and one bound value per state, so the caller's earlier parameters must
// already be in params: counter then {"1","3"} gives "?,?" and params {counter, "1", "3"}.
QString inList(const QStringList &states, Params &params)
{
    QStringList marks;
    for (const QString &s : states) {
        marks << QStringLiteral("?");
        params << s;
    }
    return marks.join(u',');
}

// Only "8" and the states "1", "3" and "7" get a text; every other state shows blank.
QString stateText(const QString &state)
{
    if (state == u"8")
        return texts::queue::prepared();
    if (state == u"1" || state == u"3" || state == u"7")
        return texts::queue::collecting();
    return {};
}

// The order waiting tickets are taken in: priority first, then by numeric queue number (ticket 10
// after ticket 9).
const char *const kWaitingOrder = "ORDER BY DLHMYX DESC, CAST(DLH000 AS INTEGER), DLID00";

} // namespace

CollectionQueue::CollectionQueue(Database &db, qint64 machine, int callInterval)
    : m_db(db)
    , m_machine(machine)
    , m_callInterval(callInterval)
{
}

qint64 CollectionQueue::counter()
{
    // A machine of -1 or 0 has no counter.
    if (m_machine == -1 || m_machine == 0)
        return 0;
    const auto row = m_db.firstRow(QStringLiteral("SELECT CKBH00 FROM BM_CKBM00 WHERE FLAG00 = 'J' AND JQBH00 = ?"), { m_machine });
    // A missing row or a negative number also gives 0, so callers treat anything not positive as
    // no counter.
    return row ? std::max<qint64>(0, row->integer(QStringLiteral("CKBH00"))) : 0;
}

std::optional<CollectionQueue::CounterRow> CollectionQueue::counterRow()
{
    if (m_machine == -1 || m_machine == 0)
        return std::nullopt;
    const auto row = m_db.firstRow(
        QStringLiteral("SELECT CKBH00, ZT0000, CKLXID, CKMC00 FROM BM_CKBM00 WHERE FLAG00 = 'J' AND JQBH00 = ?"), { m_machine });
    // Unlike counter(), a zero or negative number gives nothing, so a returned row always has a
    // positive number.
    if (!row || row->integer(QStringLiteral("CKBH00")) <= 0)
        return std::nullopt;
    CounterRow c;
    c.number = row->integer(QStringLiteral("CKBH00"));
    c.state = row->text(QStringLiteral("ZT0000")).trimmed();
    c.queueType = row->integer(QStringLiteral("CKLXID"));
    c.name = row->text(QStringLiteral("CKMC00"));
    return c;
}

bool CollectionQueue::beforeClosingTime(Database &db, const QString &closingTime)
{
    // HH:mm:ss is tried first, then H:mm:ss for a one-digit hour; unparsable text falls back to
    // 23:59:59. The comparison uses the database server's clock: closing "9:30:00" and server time
    // 09:29:59 give true.
    QTime closing = QTime::fromString(closingTime.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!closing.isValid())
        closing = QTime::fromString(closingTime.trimmed(), QStringLiteral("H:mm:ss"));
    if (!closing.isValid())
        closing = QTime(23, 59, 59);
    return db.serverNow().time() < closing;
}

QString CollectionQueue::now()
{
    return m_db.serverTime();
}

int CollectionQueue::countAtCounter(qint64 counter, const QStringList &states)
{
    Params p { counter };
    const QString in = inList(states, p);
    return int(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_PDJHB0 WHERE CYCKBH = ? AND JHBZ00 IN (%1)").arg(in), p).toLongLong());
}

qint64 CollectionQueue::takeWaiting(const CounterRow &c, const QString &state, const QString &time)
{
    const QString today = m_db.serverDate();
    // Today's tickets in state '0' for the counter's queue type, priority first; on PostgreSQL the
    // picked row is locked and rows other sessions have locked are skipped.
    const QString pick = QStringLiteral("SELECT DLID00 FROM JY_PDJHB0 WHERE JHBZ00 = '0' AND DLLXID = ? AND PHRQ00 = ? %1 LIMIT 1%2")
                             .arg(QLatin1String(kWaitingOrder), m_db.isPostgres() ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString());
    // A ticket another counter took between the pick and the update no longer waits: the update
    // misses it and the next one is picked.
    for (;;) {
        const auto row = m_db.firstRow(pick, { c.queueType, today });
        if (!row)
            return 0;
        const qint64 id = row->integer(QStringLiteral("DLID00"));
        const int taken = m_db.exec(QStringLiteral("UPDATE JY_PDJHB0 SET JHBZ00 = ?, CYCKBH = ?, CKMC00 = ?, DJSJ00 = ?, HJSJJG = ? "
                                                   "WHERE DLID00 = ? AND JHBZ00 = '0'"),
            { state, c.number, c.name, time, m_callInterval, id });
        // The update repeats the state test, so it changes at most one row; the ticket id is
        // returned, and 0 when nothing waits.
        if (taken == 1)
            return id;
    }
}

void CollectionQueue::open()
{
    if (!hasCounter())
        return;
    Transaction tx(m_db);
    // Sets the counter state to '0', the only state in which fill and nextPatient take waiting
    // tickets.
    m_db.exec(QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '0' WHERE FLAG00 = 'J' AND JQBH00 = ?"), { m_machine });
    tx.commit();
}

int CollectionQueue::fill(int target)
{
    if (!hasCounter())
        return 0;
    Transaction tx(m_db);
    // The target is capped by SF_JY_PDJHRS for this machine.
    const int limit = std::min(target, procs::SF_JY_PDJHRS(m_db, m_machine));
    const auto c = counterRow();
    if (!c || c->state != u"0")
        return 0;
    // Tickets already held count towards the cap, so fill only tops up.
    int held = countAtCounter(c->number, { QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("8") });
    int taken = 0;
    while (held < limit) {
        // Prepared a second ahead, so that it sorts after a ticket called in the same second.
        const QString later = m_db.serverNow().addSecs(1).toString(QStringLiteral("HH:mm:ss"));
        const qint64 id = takeWaiting(*c, QStringLiteral("8"), later);
        if (id == 0)
            break;
        // With nothing held, the first ticket taken goes to '1' and the second to '3', and later
        // ones stay '8': a cap of 3 and nothing held gives one '1', one '3' and one '8'.
        if (held == 0 || held == 1)
            m_db.exec(QStringLiteral("UPDATE JY_PDJHB0 SET JHBZ00 = ?, DJSJ00 = ? WHERE DLID00 = ?"),
                { held == 0 ? QStringLiteral("1") : QStringLiteral("3"), now(), id });
        ++held;
        ++taken;
    }
    tx.commit();
    return taken;
}

void CollectionQueue::nextPatient()
{
    if (!hasCounter())
        return;
    Transaction tx(m_db);
    const auto c = counterRow();
    if (!c)
        return;
    const int limit = procs::SF_JY_PDJHRS(m_db, m_machine);
    // Counted before the updates below, so the room test uses the counts as they stood on entry.
    const int calledOrPrepared = countAtCounter(c->number, { QStringLiteral("3"), QStringLiteral("8") });
    // A state-'2' counter with no ticket in states 7, 8, 9, 1 or 3 changes nothing.
    if (c->state == u"2"
        && countAtCounter(
               c->number, { QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("3") })
            == 0)
        return;
    const QString today = m_db.serverDate();
    // In state '0' or '2', today's tickets in '1' or '7' move to '2' and those in '3' move up to
    // '1'.
    if (c->state == u"0" || c->state == u"2") {
        m_db.exec(QStringLiteral("UPDATE JY_PDJHB0 SET JHBZ00 = '2' WHERE CYCKBH = ? AND PHRQ00 = ? AND JHBZ00 IN ('1', '7')"),
            { c->number, today });
        m_db.exec(
            QStringLiteral("UPDATE JY_PDJHB0 SET JHBZ00 = '1' WHERE CYCKBH = ? AND PHRQ00 = ? AND JHBZ00 = '3'"), { c->number, today });
    }
    // Calls the earliest prepared ticket by DJSJ00, optionally priority only, stamping it '3' with
    // the current time; false when none is prepared.
    const auto callOldestPrepared = [&](bool priorityOnly) {
        const auto row = m_db.firstRow(QStringLiteral("SELECT DLID00 FROM JY_PDJHB0 WHERE CYCKBH = ? AND JHBZ00 = '8'%1 "
                                                      "ORDER BY DJSJ00, DLHMYX DESC, CAST(DLH000 AS INTEGER), DLID00 LIMIT 1")
                                           .arg(priorityOnly ? QStringLiteral(" AND DLHMYX = '1'") : QString()),
            { c->number });
        if (!row)
            return false;
        m_db.exec(QStringLiteral("UPDATE JY_PDJHB0 SET JHBZ00 = '3', DJSJ00 = ? WHERE DLID00 = ?"),
            { now(), row->integer(QStringLiteral("DLID00")) });
        return true;
    };
    bool callDirectly = false;
    // A prepared priority ticket is called first; failing that, a waiting priority ticket with
    // room at the counter is taken directly below instead of calling a prepared ordinary one.
    if (!callOldestPrepared(true)) {
        const bool priorityWaits = m_db.firstRow(QStringLiteral("SELECT DLID00 FROM JY_PDJHB0 WHERE JHBZ00 = '0' AND DLHMYX = '1' "
                                                                "AND DLLXID = ? AND PHRQ00 = ? LIMIT 1"),
                                           { c->queueType, today })
                                       .has_value();
        if (!priorityWaits || limit <= calledOrPrepared)
            callOldestPrepared(false);
        else
            callDirectly = true;
    }
    // Only an open counter ('0') with room takes a new ticket: as '3' when calling directly,
    // otherwise as '8' to refill the prepared slot.
    if (c->state == u"0" && limit > calledOrPrepared)
        takeWaiting(*c, callDirectly ? QStringLiteral("3") : QStringLiteral("8"), now());
    tx.commit();
}

void CollectionQueue::callAgain()
{
    const qint64 number = counter();
    if (number <= 0)
        return;
    Transaction tx(m_db);
    // Sets JHCS00 to 0 on this counter's tickets in '1'; without a counter nothing happens.
    m_db.exec(QStringLiteral("UPDATE JY_PDJHB0 SET JHCS00 = 0 WHERE CYCKBH = ? AND JHBZ00 = '1'"), { number });
    tx.commit();
}

bool CollectionQueue::markCardRead(qint64 patientId)
{
    const qint64 number = counter();
    if (number <= 0)
        return false;
    Transaction tx(m_db);
    const auto rows
        = m_db.rows(QStringLiteral("SELECT DLID00 FROM JY_PDJHB0 WHERE CYCKBH = ? AND BRID00 = ? AND JHBZ00 = '1'"), { number, patientId });
    // The patient must hold exactly one '1' ticket here; none or several change nothing and return
    // false.
    if (rows.size() != 1)
        return false;
    // Moves that ticket to '7'; the state test in the update keeps a ticket changed meanwhile from
    // being marked.
    const int marked = m_db.exec(QStringLiteral("UPDATE JY_PDJHB0 SET JHBZ00 = '7' WHERE DLID00 = ? AND JHBZ00 = '1'"),
        { rows.front().integer(QStringLiteral("DLID00")) });
    tx.commit();
    return marked == 1;
}

void CollectionQueue::pause()
{
    if (!hasCounter())
        return;
    Transaction tx(m_db);
    m_db.exec(
        QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '2' WHERE FLAG00 = 'J' AND JQBH00 = ? AND ZT0000 IN ('0', '1')"), { m_machine });
    tx.commit();
}

void CollectionQueue::close(Interaction &ui)
{
    const qint64 number = counter();
    if (number <= 0)
        return;
    // Paused first so nothing refills the counter while the user is asked.
    pause();
    if (countAtCounter(number, { QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("3") }) == 0)
        return;
    if (!ui.ask(texts::queue::clearQueueQuestion(), texts::queue::questionCaption()))
        return;
    Transaction tx(m_db);
    // On yes, '8' and '3' tickets lose their counter and go back to waiting '0', while '1' and '7'
    // tickets move to '2'.
    m_db.exec(QStringLiteral("UPDATE JY_PDJHB0 SET CYCKBH = NULL, JHBZ00 = '0', CKMC00 = NULL, DJSJ00 = NULL, HJSJJG = NULL "
                             "WHERE CYCKBH = ? AND JHBZ00 IN ('8', '3')"),
        { number });
    m_db.exec(QStringLiteral("UPDATE JY_PDJHB0 SET JHBZ00 = '2' WHERE CYCKBH = ? AND JHBZ00 IN ('1', '7')"), { number });
    tx.commit();
}

std::vector<QueueTicket> CollectionQueue::tickets()
{
    std::vector<QueueTicket> out;
    const qint64 number = counter();
    if (number <= 0)
        return out;
    // Lists this counter's tickets except state '2': other states first, then '3', then '8', each
    // by DJSJ00 and id; the left join leaves the name empty when no patient row matches.
    m_db.forEach(QStringLiteral("SELECT a.DLID00, a.CKMC00, a.DLH000, b.BRXM00, a.JHBZ00 FROM JY_PDJHB0 a "
                                "LEFT JOIN BM_BRXXB0 b ON b.BRID00 = a.BRID00 WHERE a.CYCKBH = ? AND a.JHBZ00 <> '2' "
                                "ORDER BY CASE a.JHBZ00 WHEN '3' THEN 1 WHEN '8' THEN 2 ELSE 0 END, a.DJSJ00, a.DLID00"),
        { number }, [&](const Row &r) {
            QueueTicket t;
            t.id = r.integer(QStringLiteral("DLID00"));
            t.counterName = r.text(QStringLiteral("CKMC00")).trimmed();
            t.number = r.text(QStringLiteral("DLH000")).trimmed();
            t.patientName = r.text(QStringLiteral("BRXM00")).trimmed();
            t.state = r.text(QStringLiteral("JHBZ00")).trimmed();
            t.stateText = stateText(t.state);
            out.push_back(std::move(t));
        });
    return out;
}

bool CollectionQueue::isOpen()
{
    const auto c = counterRow();
    // Open means counter state '0' or '1'; no counter row counts as closed.
    return c && (c->state == u"0" || c->state == u"1");
}

bool CollectionQueue::start(int target, const QString &closingTime)
{
    // Refuses without a counter or after the closing time; otherwise opens and fills, whatever
    // number fill takes.
    if (!hasCounter() || !beforeClosingTime(m_db, closingTime))
        return false;
    open();
    fill(target);
    return true;
}

bool CollectionQueue::tick(int target, const QString &closingTime)
{
    // After the closing time the counter is paused and false returned; before it, the counter is
    // topped up to the target.
    if (!beforeClosingTime(m_db, closingTime)) {
        pause();
        return false;
    }
    fill(target);
    return true;
}

void CollectionQueue::closeAtExit(Interaction &ui)
{
    // A paused or missing counter is left alone, so close's question is only asked for an open
    // one.
    if (isOpen())
        close(ui);
}

void QueueTicketModel::setTickets(std::vector<QueueTicket> tickets)
{
    // Replaces the list inside a model reset, so views re-read it whole.
    beginResetModel();
    m_tickets = std::move(tickets);
    endResetModel();
}

int QueueTicketModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tickets.size());
}

int QueueTicketModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QueueTicketModel::data(const QModelIndex &index, int role) const
{
    // Gives the display text of each column and centres the number and state columns; any other
    // role or cell gives nothing.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const QueueTicket &t = m_tickets[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (Column(index.column())) {
        case CounterName:
            return t.counterName;
        case Number:
            return t.number;
        case PatientName:
            return t.patientName;
        case State:
            return t.stateText;
        case ColumnCount:
            break;
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Number || index.column() == State))
        return int(Qt::AlignCenter);
    return {};
}

QVariant QueueTicketModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case CounterName:
        return texts::queue::counterColumn();
    case Number:
        return texts::queue::numberColumn();
    case PatientName:
        return texts::queue::patientColumn();
    case State:
        return texts::queue::stateColumn();
    default:
        return {};
    }
}

} // namespace lis::specimen
