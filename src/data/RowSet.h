#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QSqlRecord;
class QSqlQuery;

namespace lis {

// The storage behind the rows of one result (see Row): the columns once, the values as the path
// that fetched them holds them. Each engine's path has its own kind; all read alike.
class RowSet {
public:
    struct Columns {
        QStringList names;
        std::vector<QMetaType> types;
        // Upper-case name to position; the first of two columns of one name wins.
        QHash<QString, int> index;

        void add(const QString &name, QMetaType type);
        void finish(); // builds the index once every column is added
        int position(const QString &column) const;
    };

    explicit RowSet(std::shared_ptr<const Columns> columns)
        : m_columns(std::move(columns))
    {
    }
    virtual ~RowSet();
    RowSet(const RowSet &) = delete;
    RowSet &operator=(const RowSet &) = delete;

    const Columns &columns() const { return *m_columns; }
    int columnCount() const { return int(m_columns->names.size()); }
    virtual QVariant value(int row, int column) const = 0;
    virtual bool isNull(int row, int column) const { return value(row, column).isNull(); }
    // NULL as a null text.
    virtual QString text(int row, int column) const;
    // Forgets the rows held so far, so a set no row refers to any more serves the next rows.
    virtual void clear() = 0;

private:
    std::shared_ptr<const Columns> m_columns;
};

// Rows held as QVariants: the driver's path (statements without values) and single rows.
class VariantRowSet final : public RowSet {
public:
    using RowSet::RowSet;
    static std::shared_ptr<const Columns> columnsOf(const QSqlRecord &record);
    // Appends the query's current row; returns its number.
    int append(const QSqlQuery &query);
    QVariant value(int row, int column) const override { return m_values[size_t(row * columnCount() + column)]; }
    void clear() override { m_values.clear(); }

private:
    std::vector<QVariant> m_values;
};

} // namespace lis
