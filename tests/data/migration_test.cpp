/*
 * Checks the schema migration runner against empty, older, foreign, newer and half-migrated
 * databases. Snapshot records the table list, sequence list and register version, so a test can
 * prove a run changed nothing. laterStep builds a second release on top of initialSchema to
 * exercise an upgrade. Tests pass an explicit migration list to migrate, inspectSchema and
 * checkSchema, or call them without one and compare against latestSchemaVersion.
 */
#include "DbTest.h"

#include "data/Migrations.h"
#include "data/schema/SchemaSteps.h"

#include <set>

using namespace lis;
using lis::test::EmptyDatabase;

namespace {

// Everything a refused migrate must leave alone: the object list and the register.
struct Snapshot {
    std::vector<QString> objects;
    std::vector<QString> sequences;
    QString version;
    static Snapshot of(Database &db)
    {
        // The version stays empty when XT_DBMS00 is absent, so databases without the register
        // still compare equal before and after.
        Snapshot s { db.tables(), db.sequences(), {} };
        if (db.tableExists(QStringLiteral("XT_DBMS00")))
            s.version = db.scalarText(QStringLiteral("SELECT DBBB00 FROM XT_DBMS00"), {}, QString());
        return s;
    }
    bool operator==(const Snapshot &o) const { return objects == o.objects && sequences == o.sequences && version == o.version; }
};

// A later release: a column on the request table (which forces the views to be rebuilt), a new table
// with its sequence and index, and a data change that fills the new column for existing rows.
Migration laterStep()
{
    Migration m;
    m.description = QStringLiteral("test step");
    // The throwaway table "X" only parses the column text. Its first column, CSBZ00 with default
    // 'N', is the one added, which is why request 2 later reads N.
    m.addedColumns.push_back({ QStringLiteral("JY_YW0000"), table(QStringLiteral("X"), QStringLiteral("CSBZ00 T1='N'")).columns.front() });
    m.tables.push_back(table(QStringLiteral("JY_CSB000"), QStringLiteral("CSID00 I!, CSMC00 T20"), QStringLiteral("CSID00")));
    m.sequences.push_back({ QStringLiteral("SEQ_JY_CSB000_CSID00"), 1 });
    m.indexes.push_back(index(QStringLiteral("IX_JY_CSB000_MC"), QStringLiteral("JY_CSB000"), QStringLiteral("CSMC00")));
    // The data step runs after the column exists and sets 'Y' only where JGZT00 is '6', so request
    // 1 reads Y.
    m.data = [](Database &db) { db.exec(QStringLiteral("UPDATE JY_YW0000 SET CSBZ00 = 'Y' WHERE JGZT00 = '6'")); };
    return m;
}

TEST(MigrationTest, VersionTextsAreThoseTheStartUpCheckExpects)
{
    EXPECT_EQ(schemaVersionText(1), QStringLiteral("05.00.120416"));
    EXPECT_EQ(schemaVersionText(2), QStringLiteral("05.00.120417"));
    EXPECT_EQ(schemaVersionFromText(QStringLiteral("05.00.120416")), 1);
    // Every text that is not a known version maps to -1, including a lower one, a truncated one,
    // an empty one and one with a non-digit suffix.
    for (const char *foreign : { "04.00.130101", "05.00.120415", "05.00", "", "05.00.12041x" })
        EXPECT_EQ(schemaVersionFromText(QString::fromLatin1(foreign)), -1) << foreign;
}

TEST(MigrationTest, EmptyDatabaseGetsTheLatestSchemaAndASecondRunChangesNothing)
{
    EmptyDatabase empty;
    auto db = empty.open();
    EXPECT_EQ(inspectSchema(*db).state, SchemaStatus::State::Empty);
    QStringList lines;
    const int version = migrate(*db, MigrationProgress { [&](const QString &line) { lines << line; } });
    EXPECT_EQ(version, latestSchemaVersion());
    // Each applied step reports one progress line, so an empty database yields exactly
    // latestSchemaVersion lines.
    EXPECT_EQ(lines.size(), latestSchemaVersion());
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 WHERE SYZT00 = '1'")), schemaVersionText(latestSchemaVersion()));
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00")), QStringLiteral("1"));
    EXPECT_TRUE(checkSchema(*db).healthy());

    // A second migrate on an up-to-date database must return the same version and leave tables,
    // sequences and version text identical.
    const Snapshot before = Snapshot::of(*db);
    EXPECT_EQ(migrate(*db), latestSchemaVersion());
    EXPECT_TRUE(Snapshot::of(*db) == before);
}

TEST(MigrationTest, UpgradeFromAnOlderReleaseKeepsEveryRow)
{
    EmptyDatabase empty;
    auto db = empty.open();
    const std::vector<Migration> release1 = { initialSchema() };
    // With only the initial schema, the database stops at version 1 with text 05.00.120416 before
    // any rows go in.
    ASSERT_EQ(migrate(*db, release1), 1);
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT DBBB00 FROM XT_DBMS00")), QStringLiteral("05.00.120416"));
    db->exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRCSRQ) VALUES (1, '病人甲', '19900101')"));
    db->exec(QStringLiteral(
        "INSERT INTO JY_YW0000 (JYYWID, BRID00, BRXM00, JGZT00, SQRQ00, CSRQ00) VALUES (1, 1, '病人甲', '6', '20240315', '19900101'), "
        "(2, 1, '病人甲', '0', '20240315', '19900101')"));
    db->exec(QStringLiteral(
        "INSERT INTO JY_JYJG00 (JGID00, JYYWID, PYRQ00, YBH000, BGXMID, JYJG00) VALUES (1, 1, '20240315', 'XS0001', 11, '5.1')"));
    // Explicit ids, as a bulk load writes them: the sequences are moved past them.
    db->advanceSequence(QStringLiteral("SEQ_JY_YW0000_LSID00"), 2);
    db->advanceSequence(QStringLiteral("SEQ_JY_JYJG00_JGID00"), 1);
    db->advanceSequence(QStringLiteral("SQ_BM_BRXXB0_BRID00"), 1);
    const qint64 nextBefore = db->nextval(QStringLiteral("SEQ_JY_YW0000_LSID00"));

    const std::vector<Migration> release2 = { initialSchema(), laterStep() };
    // Against the two-step list, the version-1 database reads as Older, and checkSchema reports it
    // unhealthy until migrate runs.
    EXPECT_EQ(inspectSchema(*db, release2).state, SchemaStatus::State::Older);
    EXPECT_FALSE(checkSchema(*db, release2).healthy()); // "run migrate"
    ASSERT_EQ(migrate(*db, release2), 2);
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT DBBB00 FROM XT_DBMS00")), QStringLiteral("05.00.120417"));

    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000")), QStringLiteral("2"));
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT JYJG00 FROM JY_JYJG00 WHERE JGID00 = 1")), QStringLiteral("5.1"));
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT CSBZ00 FROM JY_YW0000 WHERE JYYWID = 1")), QStringLiteral("Y"));
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT CSBZ00 FROM JY_YW0000 WHERE JYYWID = 2")), QStringLiteral("N"));
    // The views were rebuilt over the changed table and still compute their columns.
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT NL0000 FROM VW_JY_YW0000 WHERE JYYWID = 1")), QStringLiteral("34"));
    EXPECT_GT(db->nextval(QStringLiteral("SEQ_JY_YW0000_LSID00")), nextBefore);
    // The new sequence starts at 1, as declared in laterStep.
    EXPECT_EQ(db->nextval(QStringLiteral("SEQ_JY_CSB000_CSID00")), 1);
    const CheckReport after = checkSchema(*db, release2);
    EXPECT_TRUE(after.healthy()) << (after.problems.empty() ? std::string() : after.problems.front().toStdString());
}

TEST(MigrationTest, ForeignNewerAndHalfMigratedDatabasesAreRefusedUntouched)
{
    using S = SchemaStatus::State;
    // Each case names one kind of unacceptable database built on a fresh empty one. It gives the
    // state inspectSchema must report and a text the refusal must contain.
    struct Case {
        const char *name;
        std::function<void(Database &)> prepare;
        S state;
        const char *messagePart;
    };
    const std::vector<Case> cases = {
        { "another application's tables",
            [](Database &db) {
                db.exec(QStringLiteral("CREATE TABLE CUSTOMERS (ID INTEGER PRIMARY KEY, NAME TEXT)"));
                db.exec(QStringLiteral("INSERT INTO CUSTOMERS (ID, NAME) VALUES (1, 'kept')"));
            },
            S::NotOurs, "another application" },
        { "a register that is not ours",
            [](Database &db) {
                db.exec(QStringLiteral("CREATE TABLE XT_DBMS00 (SJKYH0 TEXT, SYZT00 TEXT, DBBB00 TEXT)"));
                db.exec(QStringLiteral("INSERT INTO XT_DBMS00 VALUES ('HIS', '1', '04.00.130101')"));
            },
            S::NotOurs, "04.00.130101" },
        { "a newer version",
            [](Database &db) {
                migrate(db);
                // A stored version one above the latest known makes the database Newer.
                db.exec(QStringLiteral("UPDATE XT_DBMS00 SET DBBB00 = ?"), { schemaVersionText(latestSchemaVersion() + 1) });
            },
            S::Newer, "newer" },
        { "a half-migrated one",
            [](Database &db) {
                migrate(db);
                // Dropping one table of a fully migrated schema makes it half-migrated; the
                // refusal must name that table.
                db.exec(QStringLiteral("DROP TABLE JY_QDDD00"));
            },
            S::HalfMigrated, "JY_QDDD00" },
    };
    for (const auto &c : cases) {
        EmptyDatabase empty;
        auto db = empty.open();
        c.prepare(*db);
        const Snapshot before = Snapshot::of(*db);
        EXPECT_EQ(inspectSchema(*db).state, c.state) << c.name;
        // migrate must throw a DbError whose engine text holds the case's text and "untouched";
        // returning normally counts as a failure.
        try {
            migrate(*db);
            ADD_FAILURE() << "migrate accepted " << c.name;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.engineText().contains(QString::fromLatin1(c.messagePart))) << c.name << ": " << e.what();
            EXPECT_TRUE(e.engineText().contains(QStringLiteral("untouched"))) << c.name;
        }
        // Snapshot equality proves the refusal came before any write; in the foreign-table case,
        // the existing row must also survive.
        EXPECT_TRUE(Snapshot::of(*db) == before) << c.name;
        const CheckReport report = checkSchema(*db);
        EXPECT_FALSE(report.healthy()) << c.name;
        if (db->tableExists(QStringLiteral("CUSTOMERS"))) {
            EXPECT_EQ(db->scalarText(QStringLiteral("SELECT NAME FROM CUSTOMERS WHERE ID = 1")), QStringLiteral("kept"));
        }
    }
}

} // namespace
