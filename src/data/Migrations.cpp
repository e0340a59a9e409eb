/*
 * Keeps the schema as an ordered list of steps, numbered 1..n by position, and replays them into a
 * SchemaModel of what any version should contain. inspectSchema reads the live catalogue and the
 * version register XT_DBMS00 and sorts the database into empty, foreign, newer, half-migrated,
 * older or current. migrate refuses the foreign, newer and half-migrated cases. Otherwise it
 * applies each pending step in its own transaction, together with the new version text.
 * checkSchema joins the engine's integrity checks with a comparison of live objects against the
 * model and a check that each sequence stands above the ids already stored under it.
 */
#include "data/Migrations.h"

#include "data/Database.h"
#include "data/schema/SchemaSteps.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

namespace lis {

const std::vector<Migration> &migrations()
{
    // Built once, on first use. Each step's version is set to its 1-based position whatever
    // schemaSteps gave, so the latest version is simply the list's length.
    static const std::vector<Migration> all = [] {
        std::vector<Migration> list = schemaSteps();
        for (size_t i = 0; i < list.size(); ++i)
            list[i].version = int(i) + 1;
        return list;
    }();
    return all;
}

int latestSchemaVersion()
{
    return int(migrations().size());
}

static constexpr int kVersionBase = 120415; // version 1 is "05.00.120416"

QString schemaVersionText(int version)
{
    // The number is zero-padded to six digits: version 1 gives 120416, "05.00.120416"; version 3
    // gives "05.00.120418". The fixed width also keeps text ordering equal to numeric ordering.
    return QStringLiteral("05.00.%1").arg(kVersionBase + version, 6, 10, QLatin1Char('0'));
}

int schemaVersionFromText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^05\.00\.(\d{6})$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    // "05.00.120416" gives 120416 - 120415 = 1. "05.00.120415" gives 0 and is rejected, as is any
    // text not matching the whole pattern after trimming.
    const int v = m.captured(1).toInt() - kVersionBase;
    return v >= 1 ? v : -1;
}

// A view a step redefines keeps its place, so the views built on it are still created after it.
static void replaceOrAppend(std::vector<ViewDef> &views, const ViewDef &view)
{
    // Names match without regard to case, so a redefinition of "v_x" replaces "V_X" in place.
    const auto it = std::find_if(
        views.begin(), views.end(), [&](const ViewDef &old) { return old.name.compare(view.name, Qt::CaseInsensitive) == 0; });
    if (it != views.end())
        *it = view;
    else
        views.push_back(view);
}

// The steps numbered 1..n: the list itself when it is numbered so already (the program's own),
// otherwise a numbered copy kept in `copy`.
static const std::vector<Migration> &numbered(const std::vector<Migration> &steps, std::vector<Migration> &copy)
{
    // Versions 1,2,3 pass through by reference. Versions 0,0,0 or 1,3 get renumbered 1,2,3 in
    // `copy`. The returned reference may point into `copy`, so the caller must keep it alive while
    // using the result.
    bool inOrder = true;
    for (size_t i = 0; i < steps.size() && inOrder; ++i)
        inOrder = steps[i].version == int(i) + 1;
    if (inOrder)
        return steps;
    copy = steps;
    for (size_t i = 0; i < copy.size(); ++i)
        copy[i].version = int(i) + 1;
    return copy;
}

// Counts steps by position, not by their version field; a negative upToVersion replays them all.
// Within a step the order is fixed: new tables first, so a step's added columns can reach its own
// tables, then sequences. Dropped indexes go before new ones, so a step can redefine an index
// under the same name. Dropped views go before new views. An added column for a table absent from
// the model is silently ignored.
SchemaModel schemaModel(const std::vector<Migration> &steps, int upToVersion)
{
    SchemaModel model;
    int version = 0;
    for (const auto &m : steps) {
        ++version;
        if (upToVersion >= 0 && version > upToVersion)
            break;
        for (const auto &t : m.tables)
            model.tables.push_back(t);
        for (const auto &[tableName, column] : m.addedColumns) {
            for (auto &t : model.tables)
                if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
                    t.columns.push_back(column);
        }
        for (const auto &s : m.sequences)
            model.sequences.push_back(s);
        for (const auto &name : m.droppedIndexes)
            std::erase_if(model.indexes, [&](const IndexDef &i) { return i.name.compare(name, Qt::CaseInsensitive) == 0; });
        for (const auto &i : m.indexes)
            model.indexes.push_back(i);
        for (const auto &f : m.functions)
            model.functions.push_back(f); // a later step may replace a body; the name stays
        for (const auto &name : m.droppedViews)
            std::erase_if(model.views, [&](const ViewDef &v) { return v.name.compare(name, Qt::CaseInsensitive) == 0; });
        for (const auto &v : m.views)
            replaceOrAppend(model.views, v);
    }
    return model;
}

SchemaModel schemaModel(int upToVersion)
{
    return schemaModel(migrations(), upToVersion);
}

namespace {

// What the live database holds, read in a few catalogue queries and compared in C++.
// Names compared without regard to case: PostgreSQL reports our upper-case names in lower case.
struct NoCase {
    // Makes every NameSet and the column map case-insensitive, so "xt_dbms00" and "XT_DBMS00" are
    // one entry.
    bool operator()(const QString &a, const QString &b) const { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
};
using NameSet = std::set<QString, NoCase>;

struct Catalogue {
    NameSet tables; // tables and views
    NameSet sequences;
    NameSet functions; // PostgreSQL only (SQLite's live in the program)
    // Lets missingObjects tell which function names the batch query already answered, so it looks
    // up only the others one by one.
    NameSet functionsAsked; // the names the function read looked for
    std::map<QString, NameSet, NoCase> columns; // table -> columns
};

// Function names go to the server as one comma-joined string, lower-cased because PostgreSQL
// reports them so. They are split there, which keeps the read to one query. Column names are read
// only when columnsToo is set, since the version inspection needs object names alone.
Catalogue readCatalogue(Database &db, const SchemaModel &model, bool columnsToo)
{
    Catalogue c;
    for (const auto &t : db.tables())
        c.tables.insert(t);
    for (const auto &s : db.sequences())
        c.sequences.insert(s);
    if (db.isPostgres() && !model.functions.empty()) {
        QStringList wanted;
        for (const auto &f : model.functions) {
            wanted << f.name.toLower();
            c.functionsAsked.insert(f.name);
        }
        db.forEach(QStringLiteral("SELECT DISTINCT proname FROM pg_proc WHERE proname = ANY (string_to_array(?, ',')) "
                                  "AND pg_function_is_visible(oid)"),
            { wanted.join(u',') }, [&](const Row &r) { c.functions.insert(r.text(0)); });
    }
    if (columnsToo) {
        // A table's columns come together: its set is looked up once for them.
        NameSet *columns = nullptr;
        QString table;
        const auto add = [&](const Row &r) {
            const QString name = r.text(0);
            // The comparison here is case-sensitive while the map is not. A differing spelling
            // only repeats the lookup and reaches the same set.
            if (!columns || name != table) {
                table = name;
                columns = &c.columns[table];
            }
            columns->insert(r.text(1));
        };
        if (db.isPostgres())
            db.forEach(QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                      "JOIN pg_namespace n ON n.oid = c.relnamespace ")
                    + kPostgresOwnRelations + QStringLiteral(" AND a.attnum > 0 AND NOT a.attisdropped"),
                {}, add);
        else
            // Tables only: a view whose definition no longer compiles would fail the whole read.
            db.forEach(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table'"),
                {}, add);
    }
    return c;
}

// A missing table yields one line, and its columns are then skipped rather than listed one by one.
// Views are looked up among the tables because the catalogue's table set includes views.
std::vector<QString> missingObjects(Database &db, const SchemaModel &model, const Catalogue &live, bool columnsToo)
{
    std::vector<QString> missing;
    for (const auto &t : model.tables) {
        if (!live.tables.count(t.name)) {
            missing.push_back(QStringLiteral("table %1 is missing").arg(t.name));
            continue;
        }
        if (!columnsToo)
            continue;
        const auto found = live.columns.find(t.name);
        for (const auto &c : t.columns)
            if (found == live.columns.end() || !found->second.count(c.name))
                missing.push_back(QStringLiteral("column %1.%2 is missing").arg(t.name, c.name));
    }
    for (const auto &v : model.views)
        if (!live.tables.count(v.name))
            missing.push_back(QStringLiteral("view %1 is missing").arg(v.name));
    for (const auto &s : model.sequences)
        if (!live.sequences.count(s.name))
            missing.push_back(QStringLiteral("sequence %1 is missing").arg(s.name));
    // On SQLite the functions live in the program, registered on every connection.
    if (db.isPostgres())
        for (const auto &f : model.functions) {
            // A function the batch read did not ask about is looked up by its own query. This
            // happens when the model passed here holds a name the catalogue was not read for.
            const bool found = live.functionsAsked.count(f.name)
                ? live.functions.count(f.name) > 0
                : db.scalar(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = ? AND pg_function_is_visible(oid) LIMIT 1"),
                        { f.name.toLower() })
                      .isValid();
            if (!found)
                missing.push_back(QStringLiteral("function %1 is missing").arg(f.name));
        }
    return missing;
}

} // namespace

SchemaStatus inspectSchema(Database &db)
{
    return inspectSchema(db, migrations());
}

// Overload working from a catalogue already read, so checkSchema can share one read between the
// inspection and the object comparison.
static SchemaStatus inspectSchema(Database &db, const std::vector<Migration> &steps, const Catalogue &live, const SchemaModel &latestModel);

SchemaStatus inspectSchema(Database &db, const std::vector<Migration> &steps)
{
    const SchemaModel latestModel = schemaModel(steps, int(steps.size()));
    // Read without columns: the inspection only checks that objects exist by name.
    return inspectSchema(db, steps, readCatalogue(db, latestModel, false), latestModel);
}

// `latestModel` is the model of every step, which the catalogue was read for.
static SchemaStatus inspectSchema(Database &db, const std::vector<Migration> &steps, const Catalogue &live, const SchemaModel &latestModel)
{
    const int latest = int(steps.size());
    SchemaStatus status;
    std::vector<QString> own;
    // A database whose only table is XT_SEQUENCE still counts as empty.
    for (const auto &t : live.tables)
        if (t != u"XT_SEQUENCE")
            own.push_back(t);
    if (own.empty()) {
        status.state = SchemaStatus::State::Empty;
        return status;
    }
    const bool hasRegister = live.tables.count(QStringLiteral("XT_DBMS00")) > 0;
    QString text;
    if (hasRegister) {
        // Takes the highest active register row. A register whose query fails, for example one
        // with other columns, leaves the text empty, and the database then counts as not ours.
        try {
            text = db.scalarText(
                QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 WHERE SYZT00 = '1' ORDER BY DBBB00 DESC LIMIT 1"), {}, QString());
        } catch (const DbError &) {
            text.clear();
        }
    }
    status.versionText = text;
    const int version = schemaVersionFromText(text);
    // The checks run in a fixed order. No register or an unparsable version means not ours. A
    // version above the program's means newer. Objects missing for the recorded version mean
    // half-migrated. Only then is the database current or older.
    if (!hasRegister || version < 0) {
        status.state = SchemaStatus::State::NotOurs;
        status.message = hasRegister
            ? QStringLiteral(
                "The database is not a laboratory database of this program (schema version \"%1\" is not ours); it was left untouched.")
                  .arg(text)
            : QStringLiteral(
                "The database already holds %1 tables of another application and no schema register (XT_DBMS00); it was left untouched.")
                  .arg(own.size());
        return status;
    }
    status.version = version;
    if (version > latest) {
        status.state = SchemaStatus::State::Newer;
        status.message = QStringLiteral(
            "The database has schema version %1, newer than this program's %2. Install the newer program; the database was left untouched.")
                             .arg(text, schemaVersionText(latest));
        return status;
    }
    // Compares against the model of the recorded version, so an older database is judged only by
    // what it should already hold. The latest model is reused rather than replayed.
    const auto missing = missingObjects(db, version == latest ? latestModel : schemaModel(steps, version), live, false);
    if (!missing.empty()) {
        status.state = SchemaStatus::State::HalfMigrated;
        status.message
            = QStringLiteral(
                "The database records schema version %1 but is incomplete (%2%3); it was left untouched. Restore it from a backup.")
                  .arg(text, missing.front(), missing.size() > 1 ? QStringLiteral(" and %1 more").arg(missing.size() - 1) : QString());
        return status;
    }
    status.state = version == latest ? SchemaStatus::State::Current : SchemaStatus::State::Older;
    return status;
}

// `before` is the model just before this step. Views this step drops go first. When the step adds
// views or columns, every earlier view is dropped in reverse declared order, so dependants go
// before what they depend on. Tables, columns, sequences, indexes and PostgreSQL functions follow.
// The surviving views are then recreated in declared order, and the step's data routine runs last.
static void applyStep(Database &db, const Migration &m, const SchemaModel &before)
{
    const Dialect &d = db.dialect();
    for (const auto &name : m.droppedViews)
        db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(name));
    // Views are recreated from scratch after table changes, in their declared order.
    std::vector<ViewDef> views = before.views;
    for (const auto &v : m.views)
        replaceOrAppend(views, v);
    // Removes from the rebuild list every view this step drops.
    std::erase_if(views, [&](const ViewDef &v) {
        for (const auto &n : m.droppedViews)
            if (n.compare(v.name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    });
    const bool touchesViews = !m.views.empty() || !m.addedColumns.empty();
    if (touchesViews)
        for (auto it = before.views.rbegin(); it != before.views.rend(); ++it)
            db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(it->name));
    for (const auto &t : m.tables)
        db.exec(createTableSql(d, t));
    for (const auto &[tableName, c] : m.addedColumns) {
        // A Text column of width 40 on PostgreSQL gives "NAME VARCHAR(40)". The default value is
        // appended as raw SQL text.
        QString col = c.name + u' ' + d.typeName(c.type, c.width);
        if (!c.defaultValue.isEmpty())
            col += QStringLiteral(" DEFAULT ") + c.defaultValue;
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(tableName, col));
    }
    for (const auto &s : m.sequences)
        db.createSequence(s.name, s.start);
    for (const auto &name : m.droppedIndexes)
        db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(name));
    for (const auto &i : m.indexes)
        db.exec(createIndexSql(i));
    // SQLite's functions are registered on each connection by the program, so only PostgreSQL
    // creates them here.
    if (db.isPostgres())
        for (const auto &f : m.functions)
            db.exec(f.postgres);
    if (touchesViews)
        for (const auto &v : views)
            db.exec(viewSql(d, v));
    if (m.data)
        m.data(db);
}

int migrate(Database &db, const MigrationProgress &progress)
{
    return migrate(db, migrations(), progress);
}

// Returns the version reached, which is the starting version when nothing is pending. An empty
// database starts from 0, so every step runs.
int migrate(Database &db, const std::vector<Migration> &stepList, const MigrationProgress &progress)
{
    std::vector<Migration> copy;
    const std::vector<Migration> &steps = numbered(stepList, copy);
    const SchemaStatus status = inspectSchema(db, steps);
    using S = SchemaStatus::State;
    if (status.state == S::NotOurs || status.state == S::Newer || status.state == S::HalfMigrated)
        throw DbError(DbError::Kind::Other, status.message);
    int from = status.state == S::Empty ? 0 : status.version;
    for (const auto &m : steps) {
        if (m.version <= from)
            continue;
        if (progress.step)
            progress.step(
                QStringLiteral("Applying schema step %1 (%2): %3").arg(m.version).arg(schemaVersionText(m.version), m.description));
        // Each step shares one transaction with its version record. Commit happens only once the
        // step and the record have both succeeded, so the register never names a step whose
        // objects were not all created.
        Transaction tx(db);
        applyStep(db, m, schemaModel(steps, m.version - 1));
        const int updated = db.exec(QStringLiteral("UPDATE XT_DBMS00 SET DBBB00 = ? WHERE SYZT00 = '1'"), { schemaVersionText(m.version) });
        // A database with no register row yet gets one inserted; later steps find it and update
        // it.
        if (updated == 0)
            db.exec(QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SYZT00, DBBB00) VALUES (?, '1', ?)"),
                { QStringLiteral("LIS"), schemaVersionText(m.version) });
        tx.commit();
        from = m.version;
    }
    // New tables and indexes start with statistics, so that the planner never guesses on a
    // database made or upgraded by the program.
    if (from != (status.state == S::Empty ? 0 : status.version))
        db.refreshStatistics(Database::Statistics::AfterLoad);
    return from;
}

CheckReport checkSchema(Database &db)
{
    return checkSchema(db, migrations());
}

static void checkSchemaObjects(Database &db, const std::vector<Migration> &steps, CheckReport &report);

// The integrity check runs first. A failure to read the schema is re-thrown when integrity found
// nothing, and recorded as a finding otherwise.
CheckReport checkSchema(Database &db, const std::vector<Migration> &stepList)
{
    std::vector<Migration> copy;
    const std::vector<Migration> &steps = numbered(stepList, copy);
    CheckReport report;
    const IntegrityReport integrity = checkIntegrity(db, IntegrityDepth::Full);
    report.problems = integrity.problems;
    report.notes = integrity.notes;
    try {
        checkSchemaObjects(db, steps, report);
    } catch (const DbError &e) {
        // On a damaged file the catalogue reads themselves may fail; the damage is the finding.
        if (integrity.healthy())
            throw;
        report.problems.push_back(QStringLiteral("the schema could not be read: %1").arg(e.engineText()));
    }
    return report;
}

// Empty, foreign, newer and half-migrated databases stop after their one problem. An older
// database is reported and then checked, with columns, against the model of its own version.
static void checkSchemaObjects(Database &db, const std::vector<Migration> &steps, CheckReport &report)
{
    const int latest = int(steps.size());
    // One read of the catalogue serves both the version inspection and the object comparison.
    const SchemaModel latestModel = schemaModel(steps, latest);
    const Catalogue live = readCatalogue(db, latestModel, true);
    report.status = inspectSchema(db, steps, live, latestModel);
    using S = SchemaStatus::State;
    switch (report.status.state) {
    case S::Empty:
        report.problems.push_back(QStringLiteral("The database is empty: run init."));
        return;
    case S::NotOurs:
    case S::Newer:
    case S::HalfMigrated:
        report.problems.push_back(report.status.message);
        return;
    case S::Older:
        report.problems.push_back(
            QStringLiteral("Schema version %1 is older than %2: run migrate.").arg(report.status.versionText, schemaVersionText(latest)));
        break;
    case S::Current:
        break;
    }
    // The older model is replayed only when the version is not the latest; `model` refers to
    // whichever applies.
    const SchemaModel older = report.status.version == latest ? SchemaModel() : schemaModel(steps, report.status.version);
    const SchemaModel &model = report.status.version == latest ? latestModel : older;
    for (auto &p : missingObjects(db, model, live, true))
        report.problems.push_back(p);
    // Sequence health: the next number must lie above every id already stored under it. Every
    // link's stored maximum and sequence position come back from one statement.
    struct Link {
        const SequenceOwner *owner;
        qint64 maxId = 0;
        qint64 last = 0;
    };
    std::vector<Link> links;
    for (const auto &link : sequenceOwners()) {
        // Only links whose table and integer column this version has; a missing column is reported above.
        const TableDef *owner = model.findTable(link.table);
        // Links are skipped when their table is not in this version's model or their sequence is
        // absent from the live catalogue.
        if (!owner || !live.sequences.count(link.sequence.trimmed()))
            continue;
        const auto col = std::find_if(owner->columns.begin(), owner->columns.end(),
            [&](const ColumnDef &c) { return c.name.compare(link.column, Qt::CaseInsensitive) == 0; });
        if (col == owner->columns.end() || (col->type != ColumnType::Integer && col->type != ColumnType::Number))
            continue;
        const auto liveColumns = live.columns.find(link.table);
        if (liveColumns == live.columns.end() || !liveColumns->second.count(link.column))
            continue;
        links.push_back({ &link });
    }
    if (!links.empty()) {
        QStringList parts;
        Params params;
        for (size_t i = 0; i < links.size(); ++i) {
            const SequenceOwner &link = *links[i].owner;
            if (db.isPostgres()) {
                // The first column carries the link's index, so each row finds its link whatever
                // order UNION ALL returns. When is_called is false, last_value has not been handed
                // out yet: a fresh sequence starting at 1 counts as standing at 0.
                parts << QStringLiteral("SELECT CAST(? AS INTEGER), (SELECT COALESCE(MAX(%1), 0) FROM %2), "
                                        "(SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %3)")
                             .arg(link.column, link.table, link.sequence);
                params << qint64(i);
            } else {
                parts << QStringLiteral("SELECT CAST(? AS INTEGER), (SELECT COALESCE(MAX(%1), 0) FROM %2), "
                                        "(SELECT VALUE0 FROM XT_SEQUENCE WHERE NAME00 = ?)")
                             .arg(link.column, link.table);
                // SQLite keeps sequences as rows of XT_SEQUENCE under upper-case names.
                params << qint64(i) << link.sequence.toUpper();
            }
        }
        db.forEach(parts.join(QStringLiteral(" UNION ALL ")), params, [&](const Row &r) {
            const qint64 i = r.value(0).toLongLong();
            // A row whose index falls outside the list is ignored.
            if (i < 0 || i >= qint64(links.size()))
                return;
            links[size_t(i)].maxId = r.value(1).toLongLong();
            links[size_t(i)].last = r.value(2).toLongLong();
        });
    }
    // A sequence standing at 100 while the table holds id 105 is reported, since its next value,
    // 101, can collide.
    for (const Link &l : links)
        if (l.last < l.maxId)
            report.problems.push_back(QStringLiteral("sequence %1 stands at %2 but %3.%4 already holds %5: the next insert would collide")
                                          .arg(l.owner->sequence)
                                          .arg(l.last)
                                          .arg(l.owner->table, l.owner->column)
                                          .arg(l.maxId));
    report.notes.push_back(QStringLiteral("schema version %1 (%2 tables, %3 views, %4 sequences expected)")
                               .arg(report.status.versionText)
                               .arg(model.tables.size())
                               .arg(model.views.size())
                               .arg(model.sequences.size()));
}

// On SQLite, Full depth runs integrity_check and any other depth runs quick_check. Only a single
// "ok" line counts as healthy. On PostgreSQL one query reports invalid indexes, whether amcheck is
// installed and the checksum setting. When amcheck is installed, every valid B-tree index of the
// current schema is verified as well.
IntegrityReport checkIntegrity(Database &db, IntegrityDepth depth)
{
    IntegrityReport report;
    if (!db.isPostgres()) {
        const QString pragma = depth == IntegrityDepth::Full ? QStringLiteral("integrity_check") : QStringLiteral("quick_check");
        std::vector<QString> lines;
        try {
            // At most 20 lines: a badly damaged file would otherwise list every page.
            db.forEach(QStringLiteral("PRAGMA %1(20)").arg(pragma), {}, [&](const Row &r) { lines.push_back(r.value(0).toString()); });
        } catch (const DbError &e) {
            // A damaged header or page map is reported as an error of the pragma itself.
            lines.push_back(e.engineText());
        }
        if (lines.size() == 1 && lines.front() == u"ok")
            report.notes.push_back(QStringLiteral("SQLite %1: ok").arg(pragma));
        else
            for (const auto &l : lines)
                report.problems.push_back(QStringLiteral("SQLite %1: %2").arg(pragma, l));
        return report;
    }
    // Indexes left invalid by an interrupted build are skipped by the planner and never repaired.
    // One read brings them with whether amcheck is there and whether pages carry checksums.
    bool amcheck = false;
    QString checksums;
    db.forEach(QStringLiteral("SELECT 'I', c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                              "JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE n.nspname = current_schema() AND NOT (i.indisvalid AND i.indisready AND i.indislive) "
                              "UNION ALL SELECT 'A', extname FROM pg_extension WHERE extname = 'amcheck' "
                              "UNION ALL SELECT 'C', current_setting('data_checksums') ORDER BY 1, 2"),
        {}, [&](const Row &r) {
            const QString kind = r.value(0).toString();
            if (kind == u"I")
                report.problems.push_back(QStringLiteral("index %1 is invalid: rebuild it").arg(r.value(1).toString().toUpper()));
            else if (kind == u"A")
                amcheck = true;
            else
                checksums = r.value(1).toString();
        });
    // The report is still fresh here, so its problems can only be invalid indexes.
    if (report.problems.empty())
        report.notes.push_back(QStringLiteral("PostgreSQL catalogue: every index valid"));
    if (!amcheck) {
        report.notes.push_back(QStringLiteral("index structure not checked: the amcheck extension is not installed in this database "
                                              "(a superuser can run CREATE EXTENSION amcheck)"));
    } else {
        try {
            Transaction tx(db); // a failed check must not leave the session's transaction aborted
            const QVariant n
                = db.scalar(QStringLiteral("SELECT COUNT(bt_index_check(c.oid)) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                           "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_am a ON a.oid = c.relam "
                                           "WHERE n.nspname = current_schema() AND a.amname = 'btree' AND i.indisvalid AND i.indisready"));
            tx.commit();
            report.notes.push_back(QStringLiteral("amcheck: %1 B-tree indexes intact").arg(n.toLongLong()));
        } catch (const DbError &e) {
            // Lacking rights to run the check is a note rather than a problem; any other failure
            // of the check is a problem.
            if (e.engineText().contains(QStringLiteral("permission denied")))
                report.notes.push_back(QStringLiteral("index structure not checked: this account may not run amcheck's bt_index_check"));
            else
                report.problems.push_back(QStringLiteral("amcheck: %1").arg(e.engineText()));
        }
    }
    report.notes.push_back(checksums == u"on"
            ? QStringLiteral("table pages carry checksums: the server refuses a damaged page when it reads it")
            : QStringLiteral("the cluster keeps no page checksums: damaged table pages are not detectable here"));
    return report;
}

} // namespace lis
