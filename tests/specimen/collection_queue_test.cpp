/*
 * Tests the laboratory collection queue of a counter against a real database. SetUp pins the
 * server clock and seeds three counters, four patients and the holding limit. Each test creates
 * tickets with ticket() and drives CollectionQueue through open, fill, nextPatient, pause, close
 * and the timer calls. It then reads every ticket back through states() as "state@counter". The
 * codes seen here are 0 waiting, 8 prepared, 3 called, 1 at the counter, 7 card read and 2 moved
 * on. A counter reads 0 when open and 2 when paused or closed. The last tests cover issuing, the
 * panel model and two counters filling at once on separate connections.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "data/procs/QueueTickets.h"
#include "specimen/CollectionQueue.h"
#include "specimen/SpecimenTexts.h"

#include <QAbstractItemModelTester>
#include <QMap>
#include <atomic>
#include <thread>

using namespace lis;
using namespace lis::specimen;

namespace {

// The machine numbers match the JQBH00 of counters 1 and 2 seeded in SetUp, and kType matches
// their CKLXID, so tickets of this type belong to both laboratory counters.
constexpr qint64 kMachineA = 101;
constexpr qint64 kMachineB = 102;
constexpr qint64 kCounterA = 1;
constexpr qint64 kCounterB = 2;
constexpr qint64 kType = 5;

class CollectionQueueTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Stamps such as DJSJ00 are predictable only because the clock is pinned. The closing-time
        // tests compare against this 09:30:00.
        db().pinServerNow(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0)));
        // Counters 1 and 2 carry FLAG00 'J' and start in state '2', so a queue must open them
        // before it fills. Counter 3 carries 'G' and sits on machine 103, which the first test
        // uses as a counter of another kind.
        db().exec(QStringLiteral("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, FLAG00, JQBH00, ZT0000, CKLXID) VALUES "
                                 "(1, '采血1号窗口', 'J', 101, '2', 5), (2, '采血2号窗口', 'J', 102, '2', 5), "
                                 "(3, '挂号窗口', 'G', 103, '0', 5)"));
        db().exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00) VALUES (1, '张三'), (2, '李四'), (3, '王五'), (4, '赵六')"));
        // Three is the default cap on held tickets; individual tests raise it with setLimit.
        setLimit(3);
    }
    void setLimit(int n)
    {
        // Deleting first keeps exactly one JY_PDJHRS row. The queue reads this value as a cap that
        // overrides any larger fill target.
        db().exec(QStringLiteral("DELETE FROM XT_XTCS00 WHERE NAME00 = 'JY_PDJHRS'"));
        db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('JY_PDJHRS', ?, '999')"), { QString::number(n) });
    }
    // A waiting ticket of today; `day` overrides the date.
    void ticket(qint64 id, const char *number, qint64 patient, bool priority = false, const QString &day = QStringLiteral("20261213"),
        qint64 type = kType)
    {
        // Every ticket starts waiting ('0') with a call count of 3; the callAgain test relies on
        // that 3 to see which row was reset. DLHMYX '1' marks a priority ticket.
        db().exec(QStringLiteral("INSERT INTO JY_PDJHB0 (DLID00, DLH000, BRID00, DLLXID, DLHMYX, PHRQ00, JHBZ00, JHCS00) "
                                 "VALUES (?, ?, ?, ?, ?, ?, '0', 3)"),
            { id, QString::fromLatin1(number), patient, type, priority ? QStringLiteral("1") : QStringLiteral("0"), day });
    }
    // Ticket number -> state[@counter], for the whole table.
    QMap<QString, QString> states()
    {
        // The map is keyed by ticket number, so the tests keep numbers unique across days and
        // types.
        QMap<QString, QString> m;
        db().forEach(QStringLiteral("SELECT DLH000, JHBZ00, CYCKBH FROM JY_PDJHB0"), {}, [&](const Row &r) {
            QString s = r.text(QStringLiteral("JHBZ00"));
            // Only tickets bound to a counter get the "@counter" suffix, so a waiting ticket shows
            // its bare state.
            if (!r.isNull(QStringLiteral("CYCKBH")))
                s += u'@' + r.text(QStringLiteral("CYCKBH"));
            m[r.text(QStringLiteral("DLH000"))] = s;
        });
        return m;
    }
    QString counterState(qint64 counter)
    {
        return db().scalarText(QStringLiteral("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = ?"), { counter });
    }
};

using States = QMap<QString, QString>;

TEST_F(CollectionQueueTest, MachinesWithoutALaboratoryCounterDoNothing)
{
    // Each machine below must turn every call into a no-op. The final checks prove that the ticket
    // and counter 3 were untouched by all four passes.
    ticket(1, "1", 1);
    // -1 is the workstation default, 0 the missing row; 103 runs a counter of another kind.
    for (qint64 machine : { qint64(-1), qint64(0), qint64(99), qint64(103) }) {
        SCOPED_TRACE(machine);
        CollectionQueue q(db(), machine);
        EXPECT_EQ(q.counter(), 0);
        q.open();
        EXPECT_EQ(q.fill(3), 0);
        q.nextPatient();
        q.callAgain();
        EXPECT_FALSE(q.markCardRead(1));
        test::ScriptedInteraction ui;
        q.close(ui);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(q.tickets().empty());
        EXPECT_EQ(procs::SF_JY_PDJHRS(db(), machine), 0);
    }
    EXPECT_EQ(states(), (States { { "1", "0" } }));
    EXPECT_EQ(counterState(3), QStringLiteral("0"));
}

TEST_F(CollectionQueueTest, FillTakesPriorityFirstThenByNumericNumberUpToTheLimit)
{
    // Ordering is numeric, not textual: as strings "10" and "11" would sort before "9".
    ticket(1, "9", 1);
    ticket(2, "10", 2);
    ticket(3, "11", 3);
    ticket(4, "12", 4, true);
    // Ticket 5 is from another day and ticket 6 is of another type; both must still read '0' after
    // every fill.
    ticket(5, "1", 1, false, QStringLiteral("20261212")); // yesterday's ticket is never offered
    ticket(6, "2", 2, false, QStringLiteral("20261213"), kType + 1); // another queue type
    CollectionQueue q(db(), kMachineA);
    // fill returns how many tickets it newly took, here 0 because the counter is still in state
    // '2'.
    EXPECT_EQ(q.fill(3), 0) << "a closed counter is not filled";
    q.open();
    // Opening switches the counter from '2' to '0'.
    EXPECT_EQ(counterState(kCounterA), QStringLiteral("0"));
    EXPECT_EQ(q.fill(3), 3);
    // Empty counter: the first goes straight to the counter, the second is called, the rest prepared.
    EXPECT_EQ(states(), (States { { "12", "1@1" }, { "9", "3@1" }, { "10", "8@1" }, { "11", "0" }, { "1", "0" }, { "2", "0" } }));
    EXPECT_EQ(q.fill(3), 0) << "target reached";
    // The server's limit caps a larger target.
    EXPECT_EQ(q.fill(10), 0);
    setLimit(4);
    EXPECT_EQ(q.fill(10), 1);
    EXPECT_EQ(states().value(QStringLiteral("11")), QStringLiteral("8@1"));
    const auto row = db().firstRow(QStringLiteral("SELECT CKMC00, HJSJJG, DJSJ00 FROM JY_PDJHB0 WHERE DLH000 = '11'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("CKMC00")), QStringLiteral("采血1号窗口"));
    EXPECT_EQ(row->integer(QStringLiteral("HJSJJG")), 10);
    // The server clock reads 09:30:00, one second earlier than this stamp.
    EXPECT_EQ(row->text(QStringLiteral("DJSJ00")), QStringLiteral("09:30:01")) << "prepared tickets are stamped a second ahead";

    // The list runs from the counter down to the prepared tickets, so front is the priority ticket
    // and back is the last one prepared.
    const auto shown = q.tickets();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.front().number, QStringLiteral("12"));
    EXPECT_EQ(shown.front().patientName, QStringLiteral("赵六"));
    EXPECT_EQ(shown.front().stateText, texts::queue::collecting());
    EXPECT_EQ(shown.back().stateText, texts::queue::prepared());
}

TEST_F(CollectionQueueTest, NextPatientMovesEveryTicketOneStepAndTopsUp)
{
    for (int i = 1; i <= 5; ++i)
        ticket(i, QByteArray::number(i).constData(), i % 4 + 1);
    CollectionQueue q(db(), kMachineA);
    q.open();
    q.fill(3);
    EXPECT_EQ(states(), (States { { "1", "1@1" }, { "2", "3@1" }, { "3", "8@1" }, { "4", "0" }, { "5", "0" } }));
    q.nextPatient();
    // One nextPatient advances each held ticket one step: 1→2, 3→1, 8→3. It then tops up with one
    // waiting ticket as prepared.
    EXPECT_EQ(states(), (States { { "1", "2@1" }, { "2", "1@1" }, { "3", "3@1" }, { "4", "8@1" }, { "5", "0" } }));
    // A card read at the counter marks the patient's ticket; it still leaves at the next patient.
    const qint64 patientOf2 = db().scalar(QStringLiteral("SELECT BRID00 FROM JY_PDJHB0 WHERE DLH000 = '2'")).toLongLong();
    EXPECT_FALSE(q.markCardRead(patientOf2 == 1 ? 2 : 1));
    EXPECT_TRUE(q.markCardRead(patientOf2));
    // A card read turns the at-counter ticket into '7'. The next call still moves it to '2' like
    // any other.
    EXPECT_EQ(states().value(QStringLiteral("2")), QStringLiteral("7@1"));
    q.nextPatient();
    EXPECT_EQ(states(), (States { { "1", "2@1" }, { "2", "2@1" }, { "3", "1@1" }, { "4", "3@1" }, { "5", "8@1" } }));
    // Paused: the patients still move on, but no new ticket is taken.
    ticket(6, "6", 1);
    q.pause();
    // Pausing puts the counter back to '2', the same state a closed counter has.
    EXPECT_EQ(counterState(kCounterA), QStringLiteral("2"));
    EXPECT_EQ(q.fill(3), 0);
    q.nextPatient();
    EXPECT_EQ(states(), (States { { "1", "2@1" }, { "2", "2@1" }, { "3", "2@1" }, { "4", "1@1" }, { "5", "3@1" }, { "6", "0" } }));
    q.nextPatient();
    q.nextPatient();
    // Two more steps drain the counter completely: the list is empty and ticket 6 was never taken.
    EXPECT_EQ(states().value(QStringLiteral("5")), QStringLiteral("2@1"));
    EXPECT_TRUE(q.tickets().empty());
    EXPECT_EQ(states().value(QStringLiteral("6")), QStringLiteral("0"));
}

TEST_F(CollectionQueueTest, AWaitingPriorityTicketIsCalledDirectlyWhileTheCounterHasRoom)
{
    ticket(1, "1", 1);
    ticket(2, "2", 2);
    CollectionQueue q(db(), kMachineA);
    q.open();
    // Both tickets fit, so the second is called straight away and nothing is left to prepare.
    setLimit(3);
    q.fill(2);
    EXPECT_EQ(states(), (States { { "1", "1@1" }, { "2", "3@1" } }));
    ticket(3, "3", 3);
    ticket(4, "50", 4, true);
    // Room for one more (limit 3, one called): the priority ticket is called at once and the
    // ordinary ticket 3 keeps waiting.
    q.nextPatient();
    // Ticket 50 skips the prepared state and is called directly, while ordinary ticket 3 is not
    // taken in this step.
    EXPECT_EQ(states(), (States { { "1", "2@1" }, { "2", "1@1" }, { "3", "0" }, { "50", "3@1" } }));

    // A prepared priority ticket is called before an older prepared ordinary one.
    ticket(5, "60", 1, true);
    setLimit(4);
    // The counter holds 2 (at counter) and 50 (called), so the limit of 4 leaves room for two.
    // Both are prepared: the priority 60 ahead of the older ordinary 3.
    q.fill(4); // both prepared, the priority ticket first
    EXPECT_EQ(states().value(QStringLiteral("60")), QStringLiteral("8@1"));
    EXPECT_EQ(states().value(QStringLiteral("3")), QStringLiteral("8@1"));
    q.nextPatient();
    // The priority 60 is promoted to called; ticket 3 stays prepared.
    EXPECT_EQ(states().value(QStringLiteral("60")), QStringLiteral("3@1"));
    EXPECT_EQ(states().value(QStringLiteral("3")), QStringLiteral("8@1"));
}

TEST_F(CollectionQueueTest, CallAgainResetsTheCallCountOfTheTicketAtTheCounter)
{
    ticket(1, "1", 1);
    ticket(2, "2", 2);
    CollectionQueue q(db(), kMachineA);
    q.open();
    q.fill(2);
    q.callAgain();
    // Only the ticket at the counter (state '1') is reset. The called ticket keeps the seeded call
    // count of 3.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JHCS00 FROM JY_PDJHB0 WHERE DLH000 = '1'")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JHCS00 FROM JY_PDJHB0 WHERE DLH000 = '2'")).toInt(), 3);
}

TEST_F(CollectionQueueTest, CloseAsksAndClearsOnlyWhenConfirmedAndProgramExitAsksOnce)
{
    for (int i = 1; i <= 4; ++i)
        ticket(i, QByteArray::number(i).constData(), i);
    CollectionQueue q(db(), kMachineA);
    q.open();
    q.fill(3);
    {
        test::ScriptedInteraction ui;
        // The scripted user declines the question about clearing the waiting queue.
        ui.answers = { false };
        q.close(ui);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, QStringLiteral("ask"));
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("是否要清空等待队列！"));
        EXPECT_EQ(ui.messages[0].caption, QStringLiteral("询问"));
        // Even when declined, the counter is marked '2' and every held ticket keeps its state.
        EXPECT_EQ(counterState(kCounterA), QStringLiteral("2"));
        EXPECT_EQ(states(), (States { { "1", "1@1" }, { "2", "3@1" }, { "3", "8@1" }, { "4", "0" } }));
    }
    {
        // At program exit a counter the window already closed is not asked about again...
        test::ScriptedInteraction ui;
        // The counter is already closed, so exit asks nothing and changes nothing.
        q.closeAtExit(ui);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(states().value(QStringLiteral("2")), QStringLiteral("3@1"));
    }
    {
        // ...one left open is closed as the window closes it.
        q.open();
        test::ScriptedInteraction ui;
        ui.answers = { true };
        // With the counter open again, exit asks once, and the user confirms.
        q.closeAtExit(ui);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(counterState(kCounterA), QStringLiteral("2"));
        // Confirming sends the ticket at the counter to '2' and returns the called and prepared
        // tickets to waiting, without a counter.
        EXPECT_EQ(states(), (States { { "1", "2@1" }, { "2", "0" }, { "3", "0" }, { "4", "0" } }));
        const auto row = db().firstRow(QStringLiteral("SELECT CKMC00, DJSJ00, HJSJJG FROM JY_PDJHB0 WHERE DLH000 = '2'"));
        // A returned ticket also loses its counter name and HJSJJG.
        EXPECT_TRUE(row->text(QStringLiteral("CKMC00")).isEmpty());
        EXPECT_TRUE(row->isNull(QStringLiteral("HJSJJG")));
    }
    {
        test::ScriptedInteraction ui;
        q.close(ui);
        // Nothing is held any more, so close skips the question.
        EXPECT_TRUE(ui.messages.empty()) << "an empty counter closes without a question";
    }
}

TEST_F(CollectionQueueTest, ClosingTimeIsReadOnTheServerClock)
{
    // The server clock reads 09:30:00. Any later closing time counts as before it, and equal or
    // earlier does not.
    EXPECT_TRUE(CollectionQueue::beforeClosingTime(db(), QStringLiteral("23:59:59")));
    // An hour without a leading zero is still read as a time.
    EXPECT_TRUE(CollectionQueue::beforeClosingTime(db(), QStringLiteral("9:30:01")));
    EXPECT_FALSE(CollectionQueue::beforeClosingTime(db(), QStringLiteral("09:30:00")));
    EXPECT_FALSE(CollectionQueue::beforeClosingTime(db(), QStringLiteral("08:00:00")));
    // Text that is not a time is treated as not yet closed.
    EXPECT_TRUE(CollectionQueue::beforeClosingTime(db(), QStringLiteral("no time")));
}

// The window's life: shown before the closing time it opens and fills the counter; the timer tops
// it up; the first tick after the closing time pauses it, and the tickets it holds stay until the
// clerk moves them on.
TEST_F(CollectionQueueTest, TheTimerFillsBeforeTheClosingTimeAndPausesAfterIt)
{
    for (int i = 1; i <= 6; ++i)
        ticket(i, QByteArray::number(i).constData(), i % 4 + 1);
    CollectionQueue q(db(), kMachineA);
    // The window is shown after the closing time, so start leaves the counter paused ('2') and
    // takes no ticket.
    EXPECT_FALSE(q.start(3, QStringLiteral("09:00:00"))) << "shown after the closing time";
    EXPECT_EQ(counterState(kCounterA), QStringLiteral("2"));
    EXPECT_FALSE(q.isOpen());
    EXPECT_TRUE(q.tickets().empty());

    // start opens the counter and fills it to the target of 2. A later tick tops it up to its new
    // target of 3.
    EXPECT_TRUE(q.start(2, QStringLiteral("17:00:00")));
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(states(), (States { { "1", "1@1" }, { "2", "3@1" }, { "3", "0" }, { "4", "0" }, { "5", "0" }, { "6", "0" } }));
    EXPECT_TRUE(q.tick(3, QStringLiteral("17:00:00")));
    EXPECT_EQ(states().value(QStringLiteral("3")), QStringLiteral("8@1"));

    // Moving the server clock to the closing time makes the next tick return false and pause the
    // counter.
    db().pinServerNow(QDateTime(QDate(2026, 12, 13), QTime(17, 0, 0)));
    EXPECT_FALSE(q.tick(4, QStringLiteral("17:00:00")));
    EXPECT_EQ(counterState(kCounterA), QStringLiteral("2"));
    // A second tick after hours is also false, and the held tickets stay where they are.
    EXPECT_FALSE(q.tick(4, QStringLiteral("17:00:00")));
    EXPECT_EQ(states(), (States { { "1", "1@1" }, { "2", "3@1" }, { "3", "8@1" }, { "4", "0" }, { "5", "0" }, { "6", "0" } }))
        << "a paused counter takes no new ticket and keeps its own";
    q.nextPatient();
    EXPECT_EQ(states(), (States { { "1", "2@1" }, { "2", "1@1" }, { "3", "3@1" }, { "4", "0" }, { "5", "0" }, { "6", "0" } }));
    // After hours, start returns false and leaves the counter paused.
    EXPECT_FALSE(q.start(3, QStringLiteral("17:00:00"))) << "reopening the window after hours does not reopen the counter";
    EXPECT_EQ(counterState(kCounterA), QStringLiteral("2"));
}

TEST_F(CollectionQueueTest, ThePanelModelListsTheCountersTickets)
{
    ticket(1, "7", 1);
    ticket(2, "8", 2);
    ticket(3, "9", 3);
    CollectionQueue q(db(), kMachineA);
    q.open();
    q.fill(3);
    QueueTicketModel model;
    // Fatal mode aborts the test on any model contract violation raised while the model changes,
    // including by setTickets.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTickets(q.tickets());
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    const QStringList headers { QStringLiteral("窗口名称"), QStringLiteral("排队号"), QStringLiteral("病人姓名"), QStringLiteral("状态") };
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
    // At the counter, called, prepared.
    const QStringList expected[] = { { "采血1号窗口", "7", "张三", "采集" }, { "采血1号窗口", "8", "李四", "采集" },
        { "采血1号窗口", "9", "王五", "准备" } };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(model.index(r, c).data().toString(), expected[r][c]) << r << "," << c;
    model.setTickets({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(CollectionQueueTest, IssuedTicketsContinueTodaysNumbersAndAreTakenInOrder)
{
    // The clock is unpinned so the issued tickets and the query both use the real server date.
    db().pinServerNow(std::nullopt);
    const QString today = db().serverDate();
    ticket(1000, "7", 1, false, today);
    // Four new tickets are issued and continue after today's existing 7, giving 8 to 11. The
    // expected rows show 9 and 11 flagged priority.
    EXPECT_EQ(procs::issueQueueTickets(db(), 4, kType, 2), 4);
    std::vector<std::pair<QString, QString>> issued;
    db().forEach(QStringLiteral("SELECT DLH000, DLHMYX FROM JY_PDJHB0 WHERE PHRQ00 = ? AND JHBZ00 = '0' ORDER BY CAST(DLH000 AS INTEGER)"),
        { today }, [&](const Row &r) { issued.emplace_back(r.text(QStringLiteral("DLH000")), r.text(QStringLiteral("DLHMYX"))); });
    const std::vector<std::pair<QString, QString>> expected { { "7", "0" }, { "8", "0" }, { "9", "1" }, { "10", "0" }, { "11", "1" } };
    EXPECT_EQ(issued, expected);
    CollectionQueue q(db(), kMachineA);
    q.open();
    // Priority comes first: 9 goes to the counter and 11 is called, then the ordinary 7 is
    // prepared.
    EXPECT_EQ(q.fill(3), 3);
    EXPECT_EQ(states().value(QStringLiteral("9")), QStringLiteral("1@1"));
    EXPECT_EQ(states().value(QStringLiteral("11")), QStringLiteral("3@1"));
    EXPECT_EQ(states().value(QStringLiteral("7")), QStringLiteral("8@1"));
}

// Two counters filling at the same moment on their own connections: every ticket ends at exactly
// one counter, and each counter holds exactly the tickets it took.
TEST_F(CollectionQueueTest, TwoCountersFillingTogetherNeverShareATicket)
{
    db().pinServerNow(std::nullopt);
    const QString today = db().serverDate();
    constexpr int kPerCounter = 25;
    for (int i = 1; i <= 2 * kPerCounter; ++i)
        ticket(i, QByteArray::number(i).constData(), i % 4 + 1, i % 7 == 0, today);
    // The limit equals each counter's share, so together the two counters must take all 50.
    setLimit(kPerCounter);
    // Both counters are opened on the main connection before the threads start.
    CollectionQueue(db(), kMachineA).open();
    CollectionQueue(db(), kMachineB).open();

    std::atomic<int> ready { 0 };
    int taken[2] = { 0, 0 };
    QString failure[2];
    auto run = [&](int which, qint64 machine) {
        try {
            // Each thread opens its own connection. A DbError is caught into failure[] so it can
            // be reported after the threads join.
            auto conn = Database::open(target());
            CollectionQueue q(*conn, machine);
            ++ready;
            // This busy wait is the start barrier: neither counter fills until both queues are
            // built.
            while (ready.load() < 2) { }
            for (int n = 1; n <= kPerCounter; ++n)
                taken[which] += q.fill(n);
        } catch (const DbError &e) {
            failure[which] = e.engineText();
        }
    };
    std::thread a(run, 0, kMachineA);
    std::thread b(run, 1, kMachineB);
    a.join();
    b.join();
    EXPECT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    const auto held = [&](qint64 counter) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_PDJHB0 WHERE CYCKBH = ?"), { counter }).toInt();
    };
    EXPECT_EQ(held(kCounterA), taken[0]);
    EXPECT_EQ(held(kCounterB), taken[1]);
    EXPECT_EQ(taken[0], kPerCounter);
    EXPECT_EQ(taken[1], kPerCounter);
    // No waiting ticket is left, so each of the 50 was taken by exactly one counter.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_PDJHB0 WHERE JHBZ00 = '0'")).toInt(), 0);
}

// While one counter's fill is not yet committed, another counter is not held up by the ticket it
// locked: it takes the next one (PostgreSQL; SQLite lets only one writer in at a time).
TEST_F(CollectionQueueTest, ACounterPassesOverATicketAnotherCounterIsTaking)
{
    if (!db().isPostgres())
        GTEST_SKIP() << "SQLite serialises writers: the second counter waits for the first";
    db().pinServerNow(std::nullopt);
    const QString today = db().serverDate();
    ticket(1, "1", 1, false, today);
    ticket(2, "2", 2, false, today);
    CollectionQueue(db(), kMachineA).open();
    CollectionQueue(db(), kMachineB).open();
    auto other = openSecond();
    // The open transaction keeps counter A's fill uncommitted, so its locked ticket is still held
    // when counter B fills on the second connection.
    Transaction held(db());
    EXPECT_EQ(CollectionQueue(db(), kMachineA).fill(1), 1);
    // Counter B does not block on ticket 1; it takes ticket 2, as the final states show.
    EXPECT_EQ(CollectionQueue(*other, kMachineB).fill(1), 1);
    held.commit();
    EXPECT_EQ(states(), (States { { "1", "1@1" }, { "2", "1@2" } }));
}

} // namespace
