/*
 * Backs the collection window's two tables. PatientListModel shows a patient list handed to it
 * whole through setPatients. CollectionRowsModel reads and edits the rows a Collection owns, held
 * by reference, so the Collection must outlive the model, and each change to its row list must be
 * followed by reset, or by refreshCells when only cell values changed. A row's state code decides
 * which cells are editable and how the barcode cell is coloured, the charge state colours the
 * amount, and tubeColour turns the stored text into the prefix colours.
 */
#include "specimen/CollectionModels.h"

#include <QColor>
#include <QStringList>

namespace lis::specimen {

namespace {
// Blank for zero so the count columns show only non-zero counts: 0 gives an empty cell, 3 gives
// "3".
QString countText(int n)
{
    return n == 0 ? QString() : QString::number(n);
}
} // namespace

// Accepts exactly three comma-separated integers, each trimmed and 0 to 255, so " 12, 34 ,56"
// gives that colour while "12,34" or "12,34,300" give an invalid QColor that callers test with
// isValid.
QColor tubeColour(const QString &rgb)
{
    const QStringList parts = rgb.split(u',');
    if (parts.size() != 3)
        return {};
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > 255)
            return {};
    }
    return QColor(v[0], v[1], v[2]);
}

// Replaces the whole list inside a model reset, so views re-read everything and lose their
// selection.
void PatientListModel::setPatients(std::vector<PatientListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QVariant PatientListModel::data(const QModelIndex &index, int role) const
{
    // Only the display role has values here; every other role gives an empty QVariant.
    if (!index.isValid() || index.row() >= int(m_rows.size()) || role != Qt::DisplayRole)
        return {};
    const PatientListRow &p = m_rows[size_t(index.row())];
    switch (index.column()) {
    case Name:
        return p.name;
    case Bed:
        return p.bed;
    case Uncollected:
        return countText(p.uncollected);
    case Collected:
        return countText(p.collected);
    case Returned:
        return countText(p.returned);
    case Urgent:
        return countText(p.urgent);
    case Number:
        return p.number;
    }
    return {};
}

QVariant PatientListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must match the Column enum; a section outside 0 to ColumnCount-1 gives an empty
    // value.
    static const char *const titles[] = { "姓名", "床号", "未采", "已采", "退回", "急诊", "住院号" };
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

// Starts with a light grey returned colour until setReturnedColour replaces it.
CollectionRowsModel::CollectionRowsModel(Collection &collection, QObject *parent)
    : QAbstractTableModel(parent)
    , m_collection(collection)
    , m_returnedColour(QColor(240, 240, 240))
{
}

// The rows live in the Collection, so an empty reset pair is enough to make views re-read rows and
// cells after the Collection changed its row list.
void CollectionRowsModel::reset()
{
    beginResetModel();
    endResetModel();
}

void CollectionRowsModel::refreshCells()
{
    // Skipped on an empty grid, where index(-1, ...) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int CollectionRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_collection.rows().size());
}

QColor CollectionRowsModel::reviewedColour()
{
    return QColor(0, 200, 0);
}
QColor CollectionRowsModel::signedInColour()
{
    return QColor(192, 192, 192);
}
QColor CollectionRowsModel::chargedColour()
{
    return QColor(0, 200, 0);
}
QColor CollectionRowsModel::unchargedColour()
{
    return QColor(192, 192, 192);
}

QVariant CollectionRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CollectionRow &r = m_collection.rows()[size_t(index.row())];
    // Roles are tested in order: the check state of the tick column, background by column, text
    // colour on the prefix, then display and edit text; any other role gives nothing.
    if (role == Qt::CheckStateRole && index.column() == Ticked)
        return r.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::BackgroundRole) {
        switch (index.column()) {
        case Barcode:
            // States "6" and "8" get the reviewed colour, "2", "4" and "5" the signed-in colour,
            // "3" and "7" the returned colour, and every other state no background.
            if (r.state == u"6" || r.state == u"8")
                return reviewedColour();
            if (r.state == u"2" || r.state == u"4" || r.state == u"5")
                return signedInColour();
            if (r.state == u"3" || r.state == u"7")
                return m_returnedColour;
            return {};
        case Amount:
            // Charge state "2" or "3" gives the charged colour; anything else, empty included, the
            // uncharged one.
            return r.chargeState == u"2" || r.chargeState == u"3" ? chargedColour() : unchargedColour();
        case Prefix: {
            const QColor c = tubeColour(r.colour);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && index.column() == Prefix) {
        const QColor c = tubeColour(r.colour);
        // White text only on a valid tube colour with lightness under 110: "0,0,128" has lightness
        // 64 and gets white, while a light or invalid colour keeps the view's default.
        return c.isValid() && c.lightness() < 110 ? QVariant(QColor(Qt::white)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Item:
        return r.itemName;
    case Ticked:
        // The check box carries the tick, so the cell shows no text; the edit role gives "Y" or
        // "N".
        return role == Qt::EditRole ? QVariant(r.ticked ? QStringLiteral("Y") : QStringLiteral("N")) : QVariant();
    case Prefix:
        return r.prefix;
    case Urgent:
        return r.urgent;
    case Barcode:
        return r.barcode;
    case Doctor:
        return r.doctor;
    case Amount:
        // Always two decimals: 12.5 shows as 12.50.
        return QString::number(r.amount, 'f', 2);
    case Specimen:
        return r.specimen;
    case Quantity:
        return r.quantity;
    case Remark:
        return r.remark;
    case Requirement:
        return r.requirement;
    case RequestDate:
        return r.requestDate;
    case ReturnReason:
        return r.returnReason;
    case PickupSerial:
        return r.pickupSerial;
    }
    return {};
}

bool CollectionRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Goes through flags, so only rows in state "0" or "3" accept a tick or an edit.
    if (!index.isValid() || index.row() >= rowCount() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    CollectionRow &r = m_collection.editableRows()[size_t(index.row())];
    if (index.column() == Ticked && role == Qt::CheckStateRole) {
        // Any value but Qt::Checked unticks the row.
        r.ticked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, { role });
        emit ticksChanged();
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    // Trimmed first; Urgent takes only "Y" or "N" and otherwise returns false with the row
    // unchanged, while the other three cells are clipped to 10, 16 and 100 characters.
    const QString text = value.toString().trimmed();
    switch (index.column()) {
    case Urgent:
        if (text != u"Y" && text != u"N")
            return false;
        r.urgent = text;
        break;
    case Quantity:
        r.quantity = text.left(10);
        break;
    case Remark:
        r.remark = text.left(16);
        break;
    case Requirement:
        r.requirement = text.left(100);
        break;
    default:
        return false;
    }
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

Qt::ItemFlags CollectionRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CollectionRow &r = m_collection.rows()[size_t(index.row())];
    // A row is open only in state "0" or "3"; only then are the tick and the four text columns
    // changeable.
    const bool open = r.state == u"0" || r.state == u"3";
    if (index.column() == Ticked && open)
        f |= Qt::ItemIsUserCheckable;
    if (open && (index.column() == Urgent || index.column() == Quantity || index.column() == Remark || index.column() == Requirement))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant CollectionRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must match the Column enum.
    static const char *const titles[] = { "检验项目", "采集", "前缀", "急诊", "条形码", "医生", "金额", "标本", "采集量", "采集备注",
        "采集要求", "开单日期", "退回原因", "取单序号" };
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

} // namespace lis::specimen
