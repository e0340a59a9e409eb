#include "data/demo/DemoWriter.h"

#include "data/schema/SchemaSteps.h"

namespace lis::demo {

RowWriter::RowWriter(Database &db, const SchemaModel &model, const QString &table, const QStringList &columns, int maxRowsPerStatement)
    : m_db(db)
    , m_table(table)
    , m_columns(columns)
{
    const TableDef *def = model.findTable(table);
    if (!def)
        throw DbError(DbError::Kind::Other, QStringLiteral("demo data: the schema has no table %1").arg(table));
    for (const QString &c : columns) {
        auto it = std::find_if(
            def->columns.begin(), def->columns.end(), [&](const ColumnDef &d) { return d.name.compare(c, Qt::CaseInsensitive) == 0; });
        if (it == def->columns.end())
            throw DbError(DbError::Kind::Other, QStringLiteral("demo data: table %1 has no column %2").arg(table, c));
        m_types.push_back(it->type);
    }
    // Stay well below the engines' limits on bound values per statement.
    m_batch = std::max(1, std::min(maxRowsPerStatement, 900 / int(columns.size())));
}

RowWriter::~RowWriter() = default;

QVariant RowWriter::convert(const QVariant &value, int column) const
{
    switch (m_types[column]) {
    case ColumnType::Text:
        if (value.isNull())
            return QVariant(QMetaType::fromType<QString>());
        return value.toString();
    case ColumnType::Integer:
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            return QVariant(QMetaType::fromType<qlonglong>());
        return value.toLongLong();
    case ColumnType::Number:
    case ColumnType::Real:
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            return QVariant(QMetaType::fromType<double>());
        return value.toDouble();
    case ColumnType::Blob:
        return value.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(value.toByteArray());
    }
    return value;
}

void RowWriter::add(const QVariantList &values)
{
    if (values.size() != m_columns.size())
        throw DbError(DbError::Kind::Other,
            QStringLiteral("demo data: %1 values for %2 columns of %3").arg(values.size()).arg(m_columns.size()).arg(m_table));
    for (int i = 0; i < values.size(); ++i)
        m_pending.push_back(convert(values.at(i), i));
    if (m_pending.size() >= m_batch * m_columns.size())
        flush();
}

Statement &RowWriter::statementFor(int rows)
{
    std::unique_ptr<Statement> &slot = rows == 1 ? m_single : m_multi;
    if (!slot) {
        const QString one = u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
        const QString sql
            = QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(m_table, m_columns.join(u','), QStringList(rows, one).join(u','));
        slot = std::make_unique<Statement>(m_db, sql);
    }
    return *slot;
}

void RowWriter::flush()
{
    const int width = int(m_columns.size());
    int offset = 0;
    const int total = int(m_pending.size()) / width;
    while (total - offset / width >= m_batch && m_batch > 1) {
        statementFor(m_batch).exec(m_pending.mid(offset, m_batch * width));
        offset += m_batch * width;
        m_written += m_batch;
    }
    while (offset < m_pending.size()) {
        statementFor(1).exec(m_pending.mid(offset, width));
        offset += width;
        ++m_written;
    }
    m_pending.clear();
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
    m_next = std::max(inTable + 1, fromSequence);
}

void IdBlock::sync()
{
    if (!m_sequence.isEmpty() && m_next > 1)
        m_db.advanceSequence(m_sequence, m_next - 1);
}

void advanceAllSequences(Database &db)
{
    for (const auto &o : sequenceOwners()) {
        if (!db.tableExists(o.table) || !db.sequenceExists(o.sequence))
            continue;
        const QVariant max = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(o.column, o.table));
        if (!max.isNull())
            db.advanceSequence(o.sequence, max.toLongLong());
    }
}

} // namespace lis::demo
