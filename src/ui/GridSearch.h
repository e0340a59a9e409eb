#pragma once

#include <QAbstractItemModel>
#include <QDate>
#include <QSortFilterProxyModel>
#include <QString>
#include <optional>

namespace lis {

// The kind of a grid column as the search dialog treats it: one key text, or a range of dates or
// numbers that must convert to the column's type.
enum class GridColumnType { Text, Date, Float, Int, SmallInt };

// "float", "int", "smallint", "date" ("string" for text), as the conversion error names them.
QString gridColumnTypeName(GridColumnType type);
bool isRangeType(GridColumnType type);

// Start values of the search dialog's limits.
namespace gridsearch {
QDate defaultFromDate(); // 1990-01-01
QDate defaultToDate(); // 2050-12-31
QString defaultFromNumber(); // "-99999999"
QString defaultToNumber(); // "99999999"
} // namespace gridsearch

// One search condition on one column of a grid's model.
struct GridCriterion {
    int column = 0;
    GridColumnType type = GridColumnType::Text;
    QString text; // text columns: the key, found anywhere in the cell
    Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive;
    double low = 0, high = 0; // number columns, inclusive
    QDate from, to; // date columns, inclusive

    bool matches(const QVariant &cell) const;
};

// The outcome of the dialog's check: a criterion, or the message that names the column and type.
struct GridCriterionCheck {
    std::optional<GridCriterion> criterion;
    QString error;
};

GridCriterion textCriterion(int column, const QString &text, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
// Both limits must convert to the column's type; a first limit above the second is swapped.
GridCriterionCheck rangeCriterion(
    int column, const QString &columnCaption, GridColumnType type, const QString &fromText, const QString &toText);

// Reads a cell as a date: a QDate/QDateTime, or text YYYYMMDD or YYYY-MM-DD (with an optional time).
std::optional<QDate> cellDate(const QVariant &cell);

// The next (or previous) row from `fromRow` (exclusive) whose cell matches; wraps around once.
// -1 when no row matches.
int findRow(const QAbstractItemModel &model, const GridCriterion &criterion, int fromRow, bool forward);

// A grid's filter: rows whose cell matches the criterion; every row without one.
class GridFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setCriterion(std::optional<GridCriterion> criterion);
    const std::optional<GridCriterion> &criterion() const { return m_criterion; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    std::optional<GridCriterion> m_criterion;
};

} // namespace lis
