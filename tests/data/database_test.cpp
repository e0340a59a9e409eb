/*
 * Checks the Database wrapper on whichever engine the run uses, through the DbTest fixture's db()
 * connection and the extra connections openSecond() opens. The cases cover bound parameters and
 * LIKE escaping, Transaction objects that roll back when left uncommitted and nest as savepoints,
 * the kind and engine text a DbError carries, sequences, the pinnable server clock, and what a
 * second connection sees. Several cases end by checking that transactionDepth() is back to 0, so a
 * Transaction left open by a failure shows up as a test failure.
 */
#include "DbTest.h"

#include "data/Migrations.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

using namespace lis;
using lis::test::DbTest;

namespace {

// Adds nothing to DbTest; TEST_F needs a fixture class of its own to name the suite.
class DatabaseTest : public DbTest {};

TEST_F(DatabaseTest, TextWithSqlMetacharactersIsStoredAndFoundAsPlainText)
{
    // Each string holds a quote, backslashes, LIKE wildcards, a statement separator with a comment
    // marker, an always-true fragment, or CJK text with double quotes; bound as parameters, each
    // must come back unchanged.
    const QStringList nasty = {QStringLiteral("O'Brien"),       QStringLiteral("a\\b\\"),           QStringLiteral("100%_done"),
                               QStringLiteral("x; DROP TABLE BM_BBZD00; --"), QStringLiteral("' OR '1'='1"), QStringLiteral("血液\"标本\"")};
    // i++ gives keys Z0 to Z5, one row per name, so every lookup below must find exactly one row.
    int i = 0;
    for (const QString &name : nasty)
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES (?, ?)"), {QStringLiteral("Z%1").arg(i++), name});
    for (const QString &name : nasty) {
        // The QString() fallback means a missing row yields an empty string, which equals none of
        // the names, rather than the "0" scalarText gives without a fallback.
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BBMC00 FROM BM_BBZD00 WHERE BBMC00 = ?"), {name}, QString()), name);
        const QString like = QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00 WHERE BBMC00 LIKE ? ESCAPE '\\'");
        // A count of exactly 1 shows the escaped pattern matched the name literally, including the
        // backslashes of "a\\b\\", which ESCAPE '\\' would otherwise read as escape characters.
        EXPECT_EQ(db().scalar(like, {Dialect::escapeLike(name)}).toInt(), 1) << name.toStdString();
    }
    // A bare '%' pattern, escaped, matches only the row that holds a percent sign.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00 WHERE BBMC00 LIKE ? ESCAPE '\\'"),
                          {u'%' + Dialect::escapeLike(QStringLiteral("%_")) + u'%'})
                  .toInt(),
              1);
    EXPECT_TRUE(db().tableExists(QStringLiteral("BM_BBZD00")));
}

TEST_F(DatabaseTest, TransactionRollsBackWhenLeftUncommittedAndNestsAsSavepoint)
{
    {
        // The outer Transaction is committed at the end of the block; the inner one nested in it
        // becomes a savepoint.
        Transaction tx(db());
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('A', 'kept')"));
        {
            // Destroyed without commit(), so only row B is undone and row A survives in the outer
            // transaction.
            Transaction inner(db());
            db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('B', 'dropped')"));
        }
        tx.commit();
    }
    {
        // Never committed, so row C is rolled back when tx leaves scope.
        Transaction tx(db());
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('C', 'never')"));
    }
    // Only row A remains: B was undone by its savepoint, C by the outer rollback.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")), QStringLiteral("1"));
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Transaction steps that travel with the next statement (PostgreSQL) still mean what they say: a
// statement that fails in a savepoint opened with it is undone to that savepoint, savepoints nothing
// ran in change nothing, and an outer rollback undoes a committed inner step.
TEST_F(DatabaseTest, SavepointsHoldWhateverRanInThem)
{
    const QString insert = QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES (?, ?)");
    {
        Transaction tx(db());
        {
            // A savepoint committed with nothing run in it must leave the outer transaction
            // unchanged.
            Transaction empty(db());
            empty.commit();
        }
        {
            // Dropped with nothing run in it; the rollback must not undo anything the outer
            // transaction holds.
            Transaction unused(db());
        }
        db().exec(insert, { QStringLiteral("A"), QStringLiteral("kept") });
        {
            Transaction inner(db());
            // On PostgreSQL a failed statement aborts the whole transaction unless it is rolled
            // back to a savepoint; leaving this scope must do that so the insert of B can still
            // run.
            EXPECT_THROW(db().exec(insert, { QStringLiteral("A"), QStringLiteral("twice") }), DbError);
        }
        db().exec(insert, { QStringLiteral("B"), QStringLiteral("kept") });
        {
            Transaction inner(db());
            db().exec(insert, { QStringLiteral("C"), QStringLiteral("kept") });
            inner.commit();
        }
        tx.commit();
    }
    {
        // The inner step is committed but the outer one never is, so row D must vanish with the
        // outer rollback.
        Transaction tx(db());
        Transaction inner(db());
        db().exec(insert, { QStringLiteral("D"), QStringLiteral("never") });
        inner.commit();
    }
    {
        Transaction tx(db());
        tx.commit();
    }
    QStringList kept;
    db().forEach(QStringLiteral("SELECT BBID00 FROM BM_BBZD00 WHERE BBMC00 <> ? ORDER BY BBID00"), { QStringLiteral("-") },
        [&](const Row &r) { kept << r.text(QStringLiteral("BBID00")); });
    // A, B and C are kept; the duplicate "twice" and D are gone.
    EXPECT_EQ(kept, (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    EXPECT_EQ(db().transactionDepth(), 0);
    // A second connection sees the committed rows: the commit reached the server.
    EXPECT_EQ(openSecond()->scalarText(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")), QStringLiteral("3"));
}

TEST_F(DatabaseTest, ErrorsCarryTheEngineTextAndKind)
{
    db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('A', 'x')"));
    try {
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('A', 'y')"));
        FAIL() << "duplicate key accepted";
    } catch (const DbError &e) {
        // A second row with key 'A' must be classified as a unique violation, not only fail.
        EXPECT_EQ(e.kind(), DbError::Kind::UniqueViolation);
        EXPECT_FALSE(e.engineText().isEmpty());
    }
    try {
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES (NULL, 'y')"));
        FAIL() << "null key accepted";
    } catch (const DbError &e) {
        // A NULL key is classified separately from a duplicate one.
        EXPECT_EQ(e.kind(), DbError::Kind::NotNull);
    }
    // Only the throw is checked here; the kind of an unknown-column error is not.
    EXPECT_THROW(db().exec(QStringLiteral("SELECT NOSUCHCOLUMN FROM BM_BBZD00")), DbError);
}

TEST_F(DatabaseTest, SequencesCountUpAndScalarTextFallsBackToZero)
{
    const qint64 a = db().nextval(QStringLiteral("SEQ_JY_YW0000_LSID00"));
    // The lower-case name reaches the same sequence, so names are matched without regard to case
    // on both engines.
    const qint64 b = db().nextval(QStringLiteral("seq_jy_yw0000_lsid00"));
    EXPECT_EQ(b, a + 1);
    EXPECT_THROW(db().nextval(QStringLiteral("SEQ_NO_SUCH")), DbError);
    // With no row and no fallback argument, scalarText returns "0".
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BBMC00 FROM BM_BBZD00 WHERE BBID00 = ?"), {QStringLiteral("none")}), QStringLiteral("0"));
}

TEST_F(DatabaseTest, ServerClockIsReadFromTheEngineAndCanBePinned)
{
    const QDateTime now = db().serverNow();
    ASSERT_TRUE(now.isValid());
    // The engine's clock must lie within 120 seconds of this machine's, in either direction.
    EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 120);
    // After pinning, the date and time readers return the pinned instant, formatted as yyyyMMdd
    // and HH:mm:ss.
    db().pinServerNow(QDateTime(QDate(2026, 3, 4), QTime(8, 30, 30)));
    EXPECT_EQ(db().serverDate(), QStringLiteral("20260304"));
    EXPECT_EQ(db().serverTime(), QStringLiteral("08:30:30"));
}

TEST_F(DatabaseTest, SecondConnectionSeesCommittedRowsOnly)
{
    auto other = openSecond();
    Transaction tx(db());
    db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('A', 'x')"));
    // The before-commit check runs only on PostgreSQL; on SQLite only the state after commit is
    // checked.
    if (db().isPostgres()) {
        EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")).toInt(), 0);
    }
    tx.commit();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")).toInt(), 1);
}

} // namespace

namespace {

// Reading the database file through another descriptor (a file dialog's mime probe, a backup
// copy) drops the process's SQLite locks. The workstation's later writes must still reach every
// other connection to the file.
TEST_F(DatabaseTest, WritesStayVisibleAfterTheFileWasReadThroughAnotherDescriptor)
{
    // The descriptor and lock handling under test exists only for the SQLite file.
    if (db().isPostgres())
        GTEST_SKIP() << "file locks concern the SQLite file only";
    {
        // Opening, reading and closing the file through a separate descriptor inside this block is
        // the step that can drop the process's locks.
        QFile probe(target());
        ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
        probe.read(100);
    }
    // Another process (a second workstation, lis-admin) opens and closes the file.
    QProcess child;
    // The child is this same test executable, started with LIS_TEST_CHILD_READ naming the database
    // file; it must finish within 30 seconds with exit code 0.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LIS_TEST_CHILD_READ"), target());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitCode(), 0);
    // The write comes after both the probe and the child process, so it is the write whose
    // visibility is in question.
    db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('W', 'after probe')"));
    // A connection opened only now must read the new row, showing the write reached the file
    // itself.
    auto third = openSecond();
    EXPECT_EQ(third->scalarText(QStringLiteral("SELECT BBMC00 FROM BM_BBZD00 WHERE BBID00 = 'W'"), {}, QString()), QStringLiteral("after probe"));
}

} // namespace
