#pragma once

#include "data/Schema.h"

#include <QString>
#include <functional>
#include <vector>

namespace lis {

class Database;

// Every step of the schema, oldest first. Later features append their own steps.
const std::vector<Migration> &migrations();
int latestSchemaVersion();
SchemaModel schemaModel(int upToVersion = -1);
// The same for an explicit list of steps (versions by position, 1-based); used to prove upgrades
// from an older release and by tools that replay a history.
SchemaModel schemaModel(const std::vector<Migration> &steps, int upToVersion = -1);

// Schema version text kept in XT_DBMS00.DBBB00: "aa.bb.cccccc". The third field grows with every
// migration, so a newer database compares greater as text, as the start-up check expects.
QString schemaVersionText(int version);
// -1 when the text is not a version this program wrote.
int schemaVersionFromText(const QString &text);

struct SchemaStatus {
    enum class State {
        Empty, // nothing in it: init may create the schema
        Current, // ours, at the latest version
        Older, // ours, at an older version: migrate upgrades it
        Newer, // ours, made by a newer program: refused
        NotOurs, // holds tables of another application: refused
        HalfMigrated, // ours, but objects of its recorded version are missing: refused
    };
    State state = State::Empty;
    int version = 0;
    QString versionText;
    QString message; // why it was refused, for the user
};

SchemaStatus inspectSchema(Database &db);
SchemaStatus inspectSchema(Database &db, const std::vector<Migration> &steps);

struct MigrationProgress {
    std::function<void(const QString &)> step; // a line per step applied
};

// Creates or upgrades the schema; each step runs in its own transaction with the version update,
// so a failure leaves the database at the last completed version. Throws DbError with a clear
// message when the database is refused.
int migrate(Database &db, const MigrationProgress &progress = {});
// Migrates along an explicit list of steps (versions by position). A database recorded at a version
// beyond the list is refused as newer.
int migrate(Database &db, const std::vector<Migration> &steps, const MigrationProgress &progress = {});

// Compares the live database with the schema of its recorded version.
struct CheckReport {
    SchemaStatus status;
    std::vector<QString> problems; // missing tables, columns, views, sequences, indexes; sequence health
    std::vector<QString> notes; // counts and the like
    bool healthy() const { return problems.empty() && status.state == SchemaStatus::State::Current; }
};
CheckReport checkSchema(Database &db);

// The engine's own check of the stored pages. SQLite: `PRAGMA integrity_check` (Full) or
// `quick_check` (Quick: pages and records, not index contents). PostgreSQL: invalid or unfinished
// indexes from the catalogue, the B-tree structure of every index where the amcheck extension is
// installed, and whether the cluster keeps page checksums.
enum class IntegrityDepth { Quick, Full };
struct IntegrityReport {
    std::vector<QString> problems;
    std::vector<QString> notes; // what was checked, and what could not be
    bool healthy() const { return problems.empty(); }
};
IntegrityReport checkIntegrity(Database &db, IntegrityDepth depth = IntegrityDepth::Full);
CheckReport checkSchema(Database &db, const std::vector<Migration> &steps);

} // namespace lis
