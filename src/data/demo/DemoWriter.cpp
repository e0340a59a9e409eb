/*
 * Checks demo rows and ids against the schema. RowWriter looks up a table and its columns in the
 * SchemaModel once, then passes every row to a BulkWriter it owns. IdBlock starts above both the
 * column's largest stored id and its owning sequence. Its sync() and advanceAllSequences write the
 * ids back to the sequences.
 */
#include "data/demo/DemoWriter.h"

#include "data/schema/SchemaSteps.h"

namespace lis::demo {

RowWriter::RowWriter(
    Database &db, const SchemaModel &model, const QString &table, const QStringList &columns, BulkPipeline *pipeline)
{
    const TableDef *def = model.findTable(table);
    if (!def)
        throw DbError(DbError::Kind::Other, QStringLiteral("demo data: the schema has no table %1").arg(table));
    std::vector<BulkWriter::Column> typed;
    for (const QString &c : columns) {
        auto it = std::find_if(
            def->columns.begin(), def->columns.end(), [&](const ColumnDef &d) { return d.name.compare(c, Qt::CaseInsensitive) == 0; });
        if (it == def->columns.end())
            throw DbError(DbError::Kind::Other, QStringLiteral("demo data: table %1 has no column %2").arg(table, c));
        // Names are matched ignoring case but kept in the schema's spelling and with the schema's
        // type, in the caller's order, which is the order add() expects its values in.
        typed.push_back({ it->name, it->type });
    }
    m_bulk = BulkWriter::create(db, def->name, std::move(typed), pipeline);
}

RowWriter::~RowWriter() = default;

void RowWriter::add(const QVariantList &values)
{
    m_bulk->add(values);
}

void RowWriter::flush()
{
    m_bulk->flush();
}

qint64 RowWriter::written() const
{
    return m_bulk->rows();
}

const QString &RowWriter::table() const
{
    return m_bulk->table();
}

static QString owningSequence(const QString &table, const QString &column)
{
    for (const auto &o : sequenceOwners())
        if (o.table.compare(table, Qt::CaseInsensitive) == 0 && o.column.compare(column, Qt::CaseInsensitive) == 0)
            return o.sequence;
    return {};
}

IdBlock::IdBlock(Database &db, const QString &table, const QString &column)
    : m_db(db)
    , m_sequence(owningSequence(table, column))
{
    const qint64 inTable = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toLongLong();
    const qint64 fromSequence = m_sequence.isEmpty() ? 0 : db.nextval(m_sequence);
    // Example: a stored maximum of 41 and a sequence value of 30 give 42, while 41 and 50 give 50.
    // An empty table's MAX reads as 0, so the first id is at least 1.
    m_next = std::max(inTable + 1, fromSequence);
}

void IdBlock::sync()
{
    // m_next - 1 is the last id handed out; at 1 no id above 0 exists to move the sequence to.
    if (!m_sequence.isEmpty() && m_next > 1)
        m_db.advanceSequence(m_sequence, m_next - 1);
}

void advanceAllSequences(Database &db)
{
    for (const auto &o : sequenceOwners()) {
        if (!db.tableExists(o.table) || !db.sequenceExists(o.sequence))
            continue;
        const QVariant max = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(o.column, o.table));
        // A NULL maximum means an empty table, so its sequence is left untouched.
        if (!max.isNull())
            db.advanceSequence(o.sequence, max.toLongLong());
    }
}

} // namespace lis::demo
