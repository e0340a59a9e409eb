#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {
class Database;
class Interaction;
} // namespace lis

namespace lis::specimen {

// One ticket held by a counter, as the queue panel lists it.
struct QueueTicket {
    qint64 id = 0;
    QString counterName; // CKMC00
    QString number; // DLH000
    QString patientName; // BRXM00
    QString state; // JHBZ00
    QString stateText; // 采集 / 准备
};

// The queue of the laboratory collection counter run by one workstation (its machine number,
// Lis.INI HJPZ/DNJQDZ). Tickets are issued elsewhere; the counter takes waiting tickets of its
// queue type, calls them and lets them go. Every operation is one transaction committed at its
// end. A machine without a laboratory counter (-1, 0 or no BM_CKBM00 row) makes every operation a
// no-op and shows no tickets.
//
// Several counters share the ticket table: a waiting ticket is taken with a conditional update
// that only succeeds while it still waits (on PostgreSQL the candidate row is also locked with
// SKIP LOCKED, so a second counter moves straight on to the next ticket; SQLite serialises
// writers), so two counters never both hold one ticket.
class CollectionQueue {
public:
    // `callInterval` is written to HJSJJG with every assignment (Lis.INI HJPZ/THHJSJJG).
    CollectionQueue(Database &db, qint64 machine, int callInterval = 10);

    // The counter's number (CKBH00), 0 when the machine runs none.
    qint64 counter();
    bool hasCounter() { return counter() > 0; }

    // Whether `closingTime` (HH:MM:SS, Lis.INI HJPZ/CKZTSJ) lies ahead on the server's clock.
    // An unreadable time counts as the default 23:59:59.
    static bool beforeClosingTime(Database &db, const QString &closingTime);

    // Opens the counter (state 0).
    void open();
    // Tops the open counter up to `target` tickets (1, 3, 7, 8), at most SF_JY_PDJHRS; an empty
    // counter gets its first ticket straight to the counter (1), the second is called (3), the
    // rest are prepared (8). Returns how many tickets it took.
    int fill(int target);
    // Lets the patients at the counter go, calls the next prepared ticket (priority first) and,
    // while the counter is open and below its limit, takes one more waiting ticket.
    void nextPatient();
    // Has the tickets at the counter called again (call count back to 0).
    void callAgain();
    // The patient's card was read: their one ticket at the counter becomes 7. Returns whether a
    // ticket was marked.
    bool markCardRead(qint64 patientId);
    // Closes the counter for new tickets (state 2); tickets already held stay.
    void pause();
    // Pauses, then, when the counter still holds tickets, asks whether to clear the queue: yes
    // sends prepared and called tickets back to waiting and ends those at the counter. The
    // question is asked with no transaction open.
    void close(Interaction &ui);
    // The counter's tickets that are not done.
    std::vector<QueueTicket> tickets();

    // Whether the counter takes new tickets (state 0 or 1).
    bool isOpen();
    // The collection window is shown: before the closing time the counter opens and is filled to
    // `target`. Returns whether it opened.
    bool start(int target, const QString &closingTime);
    // The queue timer: before the closing time the open counter is topped up to `target`; once the
    // closing time has passed it is paused (the tickets it holds stay). Returns whether the closing
    // time still lies ahead.
    bool tick(int target, const QString &closingTime);
    // The program ends: a counter the collection window left open is closed as the window would
    // close it (the question included); a counter already closed is left alone, so the clerk is not
    // asked twice.
    void closeAtExit(Interaction &ui);

private:
    struct CounterRow {
        qint64 number = 0;
        QString state;
        qint64 queueType = 0;
        QString name;
    };
    std::optional<CounterRow> counterRow();
    int countAtCounter(qint64 counter, const QStringList &states);
    qint64 takeWaiting(const CounterRow &c, const QString &state, const QString &time);
    QString now();

    Database &m_db;
    qint64 m_machine;
    int m_callInterval;
};

// The panel 排队叫号信息: the tickets a counter holds, read-only.
class QueueTicketModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CounterName, Number, PatientName, State, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setTickets(std::vector<QueueTicket> tickets);
    const std::vector<QueueTicket> &tickets() const { return m_tickets; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<QueueTicket> m_tickets;
};

} // namespace lis::specimen
