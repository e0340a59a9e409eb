/*
 * Edits one database table through a cached grid model and writes the changes back in one
 * transaction. select builds the SELECT from the column list and filter and fills m_rows, which
 * views show and edit, and m_readRows, the snapshot that revert returns to; each Record keeps
 * original and current values with per-column edited flags, and removed stored rows wait in
 * m_deleted. apply runs the virtual checkRow rules, then deletes, inserts and updates, with the
 * values as read serving as conditions so that changes made elsewhere are detected; on a conflict
 * or database error the cached rows are restored. deleteRowsNow deletes listed rows at once,
 * outside that cycle. dirtyChanged is emitted only when the dirty state flips.
 */
#include "core/TableModel.h"

#include <algorithm>

namespace lis {

namespace {
// Thrown inside the saving transaction when a row no longer matches what was read.
struct RowConflict {
    // Row index of the update that matched nothing, or -1 for a pending deletion, which has no row
    // in the view any more.
    int row;
};
} // namespace

TableModel::TableModel(Database &db, QString table, std::vector<TableColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
{
    // Columns computed from an expression are never written: insert, update and the key condition
    // all skip columns that are not stored.
    for (TableColumn &c : m_columns)
        if (!c.expression.isEmpty())
            c.stored = false;
}

int TableModel::columnIndex(const QString &name) const
{
    // Case-insensitive; the first matching column wins, -1 when none matches.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TableModel::setFilter(const QString &where, const Params &params)
{
    // Takes effect at the next select(); the params bind the ? marks in the condition, in order.
    m_where = where;
    m_whereParams = params;
}

QVariant TableModel::convert(const QVariant &value, TableColumn::Type type, bool *ok) const
{
    // Null stays null with ok true; for numeric columns blank text is null as well, not a failure.
    if (ok)
        *ok = true;
    if (value.isNull())
        return {};
    switch (type) {
    case TableColumn::Type::Text:
        return value.toString();
    // Examples: "12" gives 12; "12.0" fails toLongLong but passes the double check and gives 12;
    // "12.5" fails because 12.5 differs from 12, so ok is false.
    case TableColumn::Type::Integer: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return {};
        bool good = false;
        qlonglong n = s.toLongLong(&good);
        if (!good) {
            // A number column read as 12.0 is still the integer 12.
            const double d = s.toDouble(&good);
            good = good && d == double(qlonglong(d));
            n = qlonglong(d);
        }
        if (!good) {
            if (ok)
                *ok = false;
            return {};
        }
        return n;
    }
    case TableColumn::Type::Number: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return {};
        bool good = false;
        const double d = s.toDouble(&good);
        if (!good) {
            if (ok)
                *ok = false;
            return {};
        }
        return d;
    }
    }
    return {};
}

void TableModel::select()
{
    QStringList names;
    for (const auto &c : m_columns)
        names << (c.expression.isEmpty() ? c.name : QStringLiteral("(%1) AS %2").arg(c.expression, c.name));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), m_table);
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_where;
    if (!m_orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_orderBy;
    std::vector<Record> rows;
    // Read values are converted by column type without an ok flag, so a value the type refuses
    // becomes null; original and current start equal with no edit flags.
    m_db.forEach(sql, m_whereParams, [&](const Row &row) {
        Record r;
        for (size_t i = 0; i < m_columns.size(); ++i)
            r.original << convert(row.value(int(i)), m_columns[i].type);
        r.current = r.original;
        r.edited.assign(m_columns.size(), false);
        rows.push_back(std::move(r));
    });
    // The dirty state is taken before the reset so notifyDirty can tell whether it flipped.
    const bool before = isDirty();
    beginResetModel();
    // m_rows gets a copy and m_readRows keeps the rows as read for revert(); pending deletions are
    // dropped, so a select discards unsaved work.
    m_rows = rows;
    m_readRows = std::move(rows);
    m_deleted.clear();
    m_conflictRow = -1;
    endResetModel();
    notifyDirty(before);
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const QVariant &v = m_rows[size_t(index.row())].current[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        // Integer and number columns are right-aligned; text columns keep the view's default.
        if (m_columns[size_t(index.column())].type != TableColumn::Type::Text)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only EditRole on an editable cell passes, and the value goes through setValue so view edits
    // get the same normalising and type checks as edits made in code.
    if (role != Qt::EditRole || !index.isValid() || index.model() != this || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return setValue(index.row(), index.column(), value);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // A cell is editable only while the model is not read-only and its column is editable.
    if (!m_readOnly && m_columns[size_t(index.column())].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[size_t(section)].caption.isEmpty() ? m_columns[size_t(section)].name : m_columns[size_t(section)].caption;
        return {};
    }
    if (section < 0 || section >= rowCount())
        return {};
    if (role == Qt::DisplayRole) {
        // The row header marks new and changed rows, as the system's grids do.
        switch (rowState(section)) {
        case RowState::Inserted:
            return QStringLiteral("*");
        case RowState::Changed:
            return QStringLiteral("!");
        case RowState::Clean:
            return QString::number(section + 1);
        }
    }
    return {};
}

bool TableModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // row equal to rowCount appends; nothing is inserted while the model is read-only.
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1 || m_readOnly)
        return false;
    const bool before = isDirty();
    beginInsertRows({}, row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        Record r;
        // New rows start all null and flagged inserted, with no original values, which is why
        // originalValue answers null for them and no key condition is ever built from them.
        r.inserted = true;
        for (size_t c = 0; c < m_columns.size(); ++c)
            r.current << QVariant();
        r.edited.assign(m_columns.size(), false);
        m_rows.insert(m_rows.begin() + row + i, std::move(r));
    }
    endInsertRows();
    // Defaults are set only after endInsertRows, so the hook addresses rows that views already
    // know.
    for (int i = 0; i < count; ++i)
        newRowDefaults(row + i);
    notifyDirty(before);
    return true;
}

bool TableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount() || m_readOnly)
        return false;
    const bool before = isDirty();
    beginRemoveRows({}, row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        Record &r = m_rows[size_t(row + i)];
        // Stored rows move to m_deleted and are deleted at apply(); inserted rows were never
        // stored, so they simply vanish.
        if (!r.inserted)
            m_deleted.push_back(std::move(r));
    }
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    notifyDirty(before);
    return true;
}

QVariant TableModel::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return m_rows[size_t(row)].current[column];
}

QVariant TableModel::originalValue(int row, int column) const
{
    // An inserted row has no original values, so it answers null.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || m_rows[size_t(row)].inserted)
        return {};
    return m_rows[size_t(row)].original[column];
}

bool TableModel::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    bool ok = true;
    // The hook's normalised value is converted to the column type; a value the type refuses leaves
    // the cell unchanged and returns false.
    const QVariant typed = convert(normalised(row, column, value), m_columns[size_t(column)].type, &ok);
    if (!ok)
        return false;
    Record &r = m_rows[size_t(row)];
    // Both value and nullness are compared, since a null variant can compare equal to an empty or
    // zero one; an unchanged value succeeds without signals.
    if (r.current[column] == typed && r.current[column].isNull() == typed.isNull())
        return true;
    const bool before = isDirty();
    r.current[column] = typed;
    // A stored row's flag clears when the value returns to what was read: original 5, set 7 marks
    // it edited, set 5 again leaves the row clean. Inserted rows are always flagged.
    r.edited[size_t(column)] = r.inserted || !(r.original[column] == typed && r.original[column].isNull() == typed.isNull());
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, { Qt::DisplayRole, Qt::EditRole });
    // The row header is refreshed because its marker may switch between the number and "!".
    emit headerDataChanged(Qt::Vertical, row, row);
    notifyDirty(before);
    return true;
}

int TableModel::appendRow()
{
    const int row = rowCount();
    // The index of the new row, or -1 when the insertion is refused.
    return insertRows(row, 1) ? row : -1;
}

void TableModel::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // Flags changed for every cell; views re-read them on the next paint or edit.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool TableModel::rowIsChanged(const Record &record) const
{
    return std::any_of(record.edited.begin(), record.edited.end(), [](bool e) { return e; });
}

TableModel::RowState TableModel::rowState(int row) const
{
    if (row < 0 || row >= rowCount())
        return RowState::Clean;
    const Record &r = m_rows[size_t(row)];
    if (r.inserted)
        return RowState::Inserted;
    return rowIsChanged(r) ? RowState::Changed : RowState::Clean;
}

bool TableModel::isDirty() const
{
    // Pending deletions alone make the model dirty.
    if (!m_deleted.empty())
        return true;
    return std::any_of(m_rows.begin(), m_rows.end(), [this](const Record &r) { return r.inserted || rowIsChanged(r); });
}

void TableModel::notifyDirty(bool before)
{
    const bool now = isDirty();
    if (now != before)
        emit dirtyChanged(now);
}

// Default hooks: no rules, no defaults and no preparation, and the value is kept as given.
std::optional<CellProblem> TableModel::checkRow(int) const
{
    return std::nullopt;
}
void TableModel::newRowDefaults(int) { }
void TableModel::beforeInsert(int, Database &) { }
void TableModel::beforeUpdate(int, Database &) { }
QVariant TableModel::normalised(int, int, const QVariant &value) const
{
    return value;
}
std::optional<CellProblem> TableModel::checkDelete(int) const
{
    return std::nullopt;
}

std::optional<CellProblem> TableModel::validate() const
{
    // Only inserted and changed rows are checked; the first problem wins, with its row filled in.
    for (int row = 0; row < rowCount(); ++row) {
        if (rowState(row) == RowState::Clean)
            continue;
        // Values the column type refuses never reach the cache, so the rules see typed values.
        if (auto p = checkRow(row)) {
            p->row = row;
            return p;
        }
    }
    return std::nullopt;
}

// "K1 = ? AND K2 IS NULL ..." over the key columns as read. A table without declared keys is
// identified by every stored column.
QString TableModel::keyCondition(const Record &record, Params &params) const
{
    // For keys ID read as 7 and CODE read as null the result is "ID = ? AND CODE IS NULL" with 7
    // appended to params. Original values are used, so the row is found as it was read even after
    // its key was edited, and params are appended after whatever the caller already put there.
    bool anyKey = std::any_of(m_columns.begin(), m_columns.end(), [](const TableColumn &c) { return c.key; });
    QStringList parts;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const TableColumn &c = m_columns[i];
        if (!c.stored || (anyKey && !c.key))
            continue;
        const QVariant &v = record.original[int(i)];
        if (v.isNull()) {
            parts << c.name + QStringLiteral(" IS NULL");
        } else {
            parts << c.name + QStringLiteral(" = ?");
            params << v;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

void TableModel::deleteStored(const Record &record)
{
    Params params;
    const QString where = keyCondition(record, params);
    // No row affected means the row is gone or its key changed since it was read.
    if (m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where), params) < 1)
        throw RowConflict { -1 };
}

void TableModel::insertStored(int row)
{
    // beforeInsert runs first so values it sets, such as keys, are written; every stored column is
    // inserted, nulls included.
    beforeInsert(row, m_db);
    const Record &r = m_rows[size_t(row)];
    QStringList names, marks;
    Params params;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].stored)
            continue;
        names << m_columns[i].name;
        marks << QStringLiteral("?");
        params << r.current[int(i)];
    }
    m_db.exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        params);
}

void TableModel::updateStored(int row)
{
    // Only stored columns this workstation edited are set; with none edited no statement runs.
    beforeUpdate(row, m_db);
    const Record &r = m_rows[size_t(row)];
    QStringList sets;
    Params params;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].stored || !r.edited[i])
            continue;
        sets << m_columns[i].name + QStringLiteral(" = ?");
        params << r.current[int(i)];
    }
    if (sets.isEmpty())
        return;
    // Parameters follow the ? marks: SET values first, then the key values, then the original
    // values of the edited columns.
    QString where = keyCondition(r, params);
    // The columns this workstation edited must still hold what it read: otherwise another
    // workstation changed them in between and this save would overwrite its work unseen.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const TableColumn &c = m_columns[i];
        // Key columns are already tested by keyCondition.
        if (!c.stored || !r.edited[i] || c.key)
            continue;
        const QVariant &v = r.original[int(i)];
        if (v.isNull()) {
            where += QStringLiteral(" AND ") + c.name + QStringLiteral(" IS NULL");
        } else {
            where += QStringLiteral(" AND ") + c.name + QStringLiteral(" = ?");
            params << v;
        }
    }
    // No row affected reports a conflict on this row.
    if (m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), where), params) < 1)
        throw RowConflict { row };
}

ApplyOutcome TableModel::apply()
{
    // Rules may read the database (a duplicate key, a code still in use): a refusal there is the
    // database's answer, not a crash of the window.
    try {
        // Rules run before any write.
        if (auto p = validate())
            return { ApplyOutcome::Kind::Invalid, *p };
    } catch (const DbError &e) {
        return { ApplyOutcome::Kind::DatabaseError, { -1, -1, core::texts::tableModel::databaseRefused(e) } };
    }
    // Nothing pending is a success without opening a transaction.
    if (!isDirty())
        return {};
    // Keys and values set by beforeInsert/beforeUpdate must not survive a failed save.
    const std::vector<Record> saved = m_rows;
    // current names the row being written when a database error is reported; it stays -1 while
    // pending deletions run.
    int current = -1;
    try {
        Transaction tx(m_db);
        // Pending deletions run first, then rows in view order; the first failure leaves by an
        // exception before commit().
        for (const Record &r : m_deleted)
            deleteStored(r);
        for (int row = 0; row < rowCount(); ++row) {
            current = row;
            if (m_rows[size_t(row)].inserted)
                insertStored(row);
            else if (rowIsChanged(m_rows[size_t(row)]))
                updateStored(row);
        }
        tx.commit();
    } catch (const RowConflict &c) {
        // The restored rows keep their edit flags and m_deleted is untouched, so the same changes
        // can be saved again.
        m_rows = saved;
        emit dataChanged(index(0, 0), index(std::max(0, rowCount() - 1), columnCount() - 1));
        return { ApplyOutcome::Kind::Conflict, { c.row, -1, core::texts::tableModel::rowChangedElsewhere() } };
    } catch (const DbError &e) {
        m_rows = saved;
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return { ApplyOutcome::Kind::DatabaseError, { current, -1, core::texts::tableModel::databaseRefused(e) } };
    }
    // What is stored now is what this workstation last read.
    for (Record &r : m_rows) {
        // After commit the current values become the originals and the snapshot is updated, so
        // revert() now returns to the saved state.
        r.original = r.current;
        r.inserted = false;
        r.edited.assign(m_columns.size(), false);
    }
    m_readRows = m_rows;
    m_deleted.clear();
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    // Emitted unconditionally because the model was dirty when the save began.
    emit dirtyChanged(false);
    return {};
}

void TableModel::revert()
{
    // Returns to the last select or apply: edits and inserted rows are dropped and rows removed in
    // the view come back.
    const bool before = isDirty();
    beginResetModel();
    m_rows = m_readRows;
    m_deleted.clear();
    endResetModel();
    notifyDirty(before);
}

ApplyOutcome TableModel::deleteRowsNow(QList<int> rows)
{
    // Sorted, de-duplicated and limited to existing rows: [5, 2, 5, -1] with four rows becomes
    // [2].
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([this](int r) { return r < 0 || r >= rowCount(); });
    if (rows.isEmpty())
        return {};
    try {
        for (int row : rows) {
            // Inserted rows have nothing stored, so they skip the checks and the DELETE but still
            // leave the view below.
            if (m_rows[size_t(row)].inserted)
                continue;
            if (auto p = checkDelete(row)) {
                p->row = row;
                return { ApplyOutcome::Kind::Invalid, *p };
            }
        }
    } catch (const DbError &e) {
        return { ApplyOutcome::Kind::DatabaseError, { -1, -1, core::texts::tableModel::databaseRefused(e) } };
    }
    int current = -1;
    try {
        // All deletions share one transaction: if any matches nothing, none is committed and the
        // view stays unchanged.
        Transaction tx(m_db);
        for (int row : rows) {
            current = row;
            const Record &r = m_rows[size_t(row)];
            if (r.inserted)
                continue;
            Params params;
            const QString where = keyCondition(r, params);
            if (m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where), params) < 1)
                throw RowConflict { row };
        }
        tx.commit();
    } catch (const RowConflict &c) {
        return { ApplyOutcome::Kind::Conflict, { c.row, -1, core::texts::tableModel::rowChangedElsewhere() } };
    } catch (const DbError &e) {
        return { ApplyOutcome::Kind::DatabaseError, { current, -1, core::texts::tableModel::databaseRefused(e) } };
    }
    // Unlike apply(), pending edits of other rows stay; only the listed rows leave.
    const bool before = isDirty();
    // From the last to the first, so the row numbers still to remove stay valid.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const int row = *it;
        // The row is gone from the database, so revert() must not bring it back either.
        const Record &r = m_rows[size_t(row)];
        if (!r.inserted) {
            // The snapshot record is found by equal original values, and only the first match is
            // removed, so of two identical read rows one stays.
            auto read = std::find_if(m_readRows.begin(), m_readRows.end(), [&](const Record &x) { return x.original == r.original; });
            if (read != m_readRows.end())
                m_readRows.erase(read);
        }
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    notifyDirty(before);
    return {};
}

int TableModel::findRow(int column, const QString &text) const
{
    // Compares the cell's text exactly; the first matching row wins, -1 when none matches.
    for (int row = 0; row < rowCount(); ++row)
        if (value(row, column).toString() == text)
            return row;
    return -1;
}

} // namespace lis
