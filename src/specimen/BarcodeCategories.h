#pragma once

#include "core/TableModel.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>
#include <vector>

namespace lis {
class Interaction;
}

namespace lis::specimen {

// The barcode categories (JY_TXMLB0): the first two characters of a barcode name its category, which
// fixes the tube. A row needs a prefix of two digits (barcodes print in Code 128's numeric set) and
// a name; a stored prefix is not changed (requests and item mappings carry it); a category still
// given to items is not deleted.
class BarcodeCategoryModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Prefix, Name, Description, Additive, Volume, Colour, InUse, SpecimenNote, Length, Substitute };
    explicit BarcodeCategoryModel(Database &db, QObject *parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    std::optional<CellProblem> checkDelete(int row) const override;
    void newRowDefaults(int row) override;
    QVariant normalised(int row, int column, const QVariant &value) const override;
};

// "r,g,b" of a colour, as the category keeps its tube colour.
QString tubeColourText(int red, int green, int blue);

// One node of the treatment-item tree: the hierarchy of BM_ZLZD00 by SJXMBH (the parent's ZLXMID),
// with its group rows (LBBZ00 '1') and the laboratory items.
struct TreatmentNode {
    qint64 id = 0;
    QString code;
    QString name;
    int parent = -1; // index of the parent node in the list; -1 at the top
    int depth = 0;
};

// A category as the item mapping lists it: ticked when the item is mapped to it.
struct CategoryTick {
    QString prefix;
    QString name;
    bool mapped = false;
};

// What the mapping shows for an item: whether it may be requested, and the categories in use with
// the item's ticked first.
struct ItemCategories {
    qint64 item = 0;
    bool requestable = false;
    std::vector<CategoryTick> categories; // empty when not requestable
};

// The mapping of requestable treatment items to barcode categories (JY_TXMDY0). An item may have
// several categories; each tick or untick is written at once.
class BarcodeMapping {
public:
    explicit BarcodeMapping(Database &db);

    // The tree in reading order (every parent before its children, siblings by code).
    std::vector<TreatmentNode> treatmentTree();
    ItemCategories categoriesOf(qint64 item);
    // Maps or unmaps `prefix` for `item`; refused with a message when the item may not be requested
    // or the category is not in use. False when refused or the database refused.
    bool setMapped(Interaction &ui, qint64 item, const QString &prefix, bool mapped);

private:
    bool requestable(qint64 item);
    Database &m_db;
};

// The node after `after` (wrapping round to the top) whose code, name or short code holds `text`,
// ignoring case; -1 when none does.
int findTreatmentNode(const std::vector<TreatmentNode> &nodes, const QString &text, int after);

// The categories of one item with their ticks: ticking writes the mapping at once, and the list is
// read again (mapped first, then by name).
class ItemCategoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Mapped, Prefix, Name };
    ItemCategoryModel(Database &db, std::function<Interaction &()> ui, QObject *parent = nullptr);

    // Shows the categories of `item`; 0 for none. Throws DbError when the database refuses.
    void setItem(qint64 item);
    qint64 item() const { return m_state.item; }
    bool requestable() const { return m_state.requestable; }
    // What the label over the list says: "非申请项目" for an item that may not be requested.
    QString notice() const;
    const CategoryTick &category(int row) const { return m_state.categories[size_t(row)]; }
    // Whether the user may change the mapping, asked at every tick; refused with `refusal`.
    void setMayEdit(std::function<bool()> mayEdit, QString refusal);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    BarcodeMapping m_mapping;
    std::function<Interaction &()> m_ui;
    std::function<bool()> m_mayEdit;
    QString m_refusal;
    ItemCategories m_state;
};

} // namespace lis::specimen
