/*
 * Maintains the table of barcode categories and the mapping of treatment items to those
 * categories. BarcodeCategoryModel is a TableModel over JY_TXMLB0, ordered and keyed by the
 * prefix; it checks each row before the base class writes it, and it refuses a delete while
 * JY_TXMDY0 still refers to the stored prefix. BarcodeMapping reads the treatment tree and one
 * item's categories, and writes each tick or untick straight to JY_TXMDY0 in its own transaction.
 * ItemCategoryModel puts one item's ItemCategories in front of a view: a checkbox change goes
 * through setMapped, and then setItem reloads and resets the whole list. findTreatmentNode
 * searches the flat list that treatmentTree returns.
 */
#include "specimen/BarcodeCategories.h"

#include "core/CoreTexts.h"
#include "core/Interaction.h"
#include "data/DbError.h"
#include "specimen/SpecimenTexts.h"

#include <QRegularExpression>
#include <functional>
#include <map>

namespace lis::specimen {

namespace txt = texts::barcodeCategories;

namespace {

// Pairs a Latin-1 database column name with a caption and leaves every other TableColumn field at
// its default; only the prefix column (key) and the length column (Integer) change those defaults.
TableColumn textColumn(const char *name, QString caption)
{
    return TableColumn { QString::fromLatin1(name), std::move(caption) };
}

bool isTwoDigits(const QString &text)
{
    // The pattern is compiled once and anchored at both ends, so only exactly two ASCII digits
    // match: "07" passes, while "7", "123" and "1a" fail.
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    return twoDigits.match(text).hasMatch();
}

} // namespace

// The column list comes from a lambda that runs at once, because the base constructor needs the
// vector before the body runs. Its order must follow the Column enum, because Prefix through
// Substitute (0 to 9) are used directly as column indexes.
BarcodeCategoryModel::BarcodeCategoryModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_TXMLB0"),
        [] {
            TableColumn prefix = textColumn("TXMQZ0", txt::prefix());
            prefix.key = true;
            TableColumn length { QStringLiteral("TXMCD0"), txt::length(), TableColumn::Type::Integer };
            return std::vector<TableColumn> { prefix, textColumn("TXMMC0", txt::name()), textColumn("TXMMS0", txt::description()),
                textColumn("TJJ000", txt::additive()), textColumn("YBTJ00", txt::volume()), textColumn("TXMYSZ", txt::colour()),
                textColumn("SYBZ00", txt::inUse()), textColumn("YBSM00", txt::specimenNote()), length,
                textColumn("TDTXM0", txt::substitute()) };
        }(),
        parent)
{
    // Rows load sorted by prefix.
    setOrderBy(QStringLiteral("TXMQZ0"));
}

Qt::ItemFlags BarcodeCategoryModel::flags(const QModelIndex &index) const
{
    // This only ever takes flags away from the base set, and only for the prefix of a row that is
    // already stored.
    Qt::ItemFlags f = TableModel::flags(index);
    // Requests and item mappings carry the prefix: a stored category keeps it.
    if (index.isValid() && index.column() == Prefix && rowState(index.row()) != RowState::Inserted)
        f &= ~Qt::ItemIsEditable;
    return f;
}

// Checks run in a fixed order and the first failure wins, so an empty prefix is reported before an
// empty name, and the two-digit rule applies only once both are filled. Values are trimmed first,
// so " 12 " passes as "12". Only inserted rows are compared for duplicates, against every other
// row in the model, unsaved ones included; two new rows both holding "05" each report prefixTaken.
// Stored rows cannot change their prefix, because flags() locks it.
std::optional<CellProblem> BarcodeCategoryModel::checkRow(int row) const
{
    const QString prefix = text(row, Prefix).trimmed();
    if (prefix.isEmpty())
        return problem(row, Prefix, txt::prefixEmpty());
    if (text(row, Name).trimmed().isEmpty())
        return problem(row, Name, txt::nameEmpty());
    if (!isTwoDigits(prefix))
        return problem(row, Prefix, txt::prefixNotDigits());
    // The substitute may stay empty; if it is filled, it must follow the same two-digit rule as
    // the prefix.
    const QString substitute = text(row, Substitute).trimmed();
    if (!substitute.isEmpty() && !isTwoDigits(substitute))
        return problem(row, Substitute, txt::substituteNotDigits());
    if (rowState(row) == RowState::Inserted)
        for (int other = 0; other < rowCount(); ++other)
            if (other != row && text(other, Prefix).trimmed() == prefix)
                return problem(row, Prefix, txt::prefixTaken());
    return std::nullopt;
}

// Counts mappings against originalValue, which is the prefix as stored and not an unsaved edit in
// the row. Any count above zero refuses the delete and shows that count.
std::optional<CellProblem> BarcodeCategoryModel::checkDelete(int row) const
{
    const int items = database()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM JY_TXMDY0 WHERE TXMQZ0 = ?"), { originalValue(row, Prefix) })
                          .toInt();
    if (items > 0)
        return problem(row, Prefix, txt::categoryMapped(items));
    return std::nullopt;
}

// New rows start in use with "Y", the value that categoriesOf and setMapped compare SYBZ00
// against.
void BarcodeCategoryModel::newRowDefaults(int row)
{
    setValue(row, InUse, QStringLiteral("Y"));
}

// Only the prefix and the substitute are trimmed before they are stored; every other column passes
// through as given.
QVariant BarcodeCategoryModel::normalised(int, int column, const QVariant &value) const
{
    if (column == Prefix || column == Substitute)
        return value.toString().trimmed();
    return value;
}

// For example, (255, 0, 128) gives "255,0,128"; the values are not range-checked.
QString tubeColourText(int red, int green, int blue)
{
    return QStringLiteral("%1,%2,%3").arg(red).arg(green).arg(blue);
}

// ---- mapping ----

BarcodeMapping::BarcodeMapping(Database &db)
    : m_db(db)
{
}

// Reads the group rows and the items in code order, then builds the parent links in memory. Each
// row's SJXMBH text is looked up among the read ids, and a row whose parent is unknown, or is
// itself, becomes a root. Example: A (id 1, no parent), B (id 2, parent "1") and C (id 3, parent
// "2") come out as [A parent -1 depth 0, B parent 0 depth 1, C parent 1 depth 2].
std::vector<TreatmentNode> BarcodeMapping::treatmentTree()
{
    // The raw parent key is kept next to the node only until it has been turned into an index in
    // the output.
    struct Read {
        TreatmentNode node;
        QString parentKey;
    };
    std::vector<Read> read;
    m_db.forEach(QStringLiteral("SELECT ZLXMID, ZLXMBH, ZLXMJC, ZLXMMC, SJXMBH FROM BM_ZLZD00 "
                                "WHERE LBBZ00 = '1' OR LBBH00 = '4' ORDER BY ZLXMBH, ZLXMID"),
        {}, [&](const Row &r) {
            Read x;
            x.node.id = r.integer(QStringLiteral("ZLXMID"));
            x.node.code = r.text(QStringLiteral("ZLXMBH")).trimmed();
            x.node.name = r.text(QStringLiteral("ZLXMJC")).trimmed();
            // The short name is preferred, and the full name is used only when the short name is
            // blank.
            if (x.node.name.isEmpty())
                x.node.name = r.text(QStringLiteral("ZLXMMC")).trimmed();
            x.parentKey = r.text(QStringLiteral("SJXMBH")).trimmed();
            read.push_back(std::move(x));
        });
    // Children of each read row (by position), in code order; rows whose parent is not read stand at
    // the top.
    std::map<QString, size_t> byId;
    // Keys are ids as decimal text, because SJXMBH is read as text; a parent key written any other
    // way finds nothing, and its row becomes a root. emplace keeps the first row when an id
    // repeats.
    for (size_t i = 0; i < read.size(); ++i)
        byId.emplace(QString::number(read[i].node.id), i);
    std::vector<std::vector<size_t>> children(read.size());
    std::vector<size_t> roots;
    for (size_t i = 0; i < read.size(); ++i) {
        const auto parent = byId.find(read[i].parentKey);
        if (parent == byId.end() || parent->second == i)
            roots.push_back(i);
        else
            children[parent->second].push_back(i);
    }
    std::vector<TreatmentNode> out;
    out.reserve(read.size());
    std::vector<bool> placed(read.size(), false);
    // Depth first, each parent before its children; a row is placed once even if the data loops.
    const std::function<void(size_t, int, int)> place = [&](size_t i, int parent, int depth) {
        if (placed[i])
            return;
        placed[i] = true;
        TreatmentNode node = read[i].node;
        node.parent = parent;
        node.depth = depth;
        // The index is taken before push_back because it is the slot this node is about to fill,
        // and its children record it as their parent.
        const int at = int(out.size());
        out.push_back(std::move(node));
        for (size_t child : children[i])
            place(child, at, depth + 1);
    };
    // Roots are placed in code order, since read is in code order.
    for (size_t r : roots)
        place(r, -1, 0);
    // Rows caught in a loop of parents have no way to the top: shown there.
    for (size_t i = 0; i < read.size(); ++i)
        place(i, -1, 0);
    return out;
}

// Inner join: an unknown item, an id below 100, or an item with no class row gives no row and so
// false. Only SFYXSQ of exactly "Y" after trimming counts.
bool BarcodeMapping::requestable(qint64 item)
{
    // Only items of a requestable class (ids from 100 up; lower ids are the tree's groups).
    const auto r = m_db.firstRow(QStringLiteral("SELECT b.SFYXSQ FROM BM_ZLZD00 a JOIN BM_ZLXMLB b ON a.LBBH00 = b.LBBH00 "
                                                "WHERE a.ZLXMID = ? AND a.ZLXMID >= 100"),
        { item });
    return r && r->text(QStringLiteral("SFYXSQ")).trimmed() == u"Y";
}

// An item of 0 or below comes back empty and not requestable without any query. Otherwise one
// query lists every category in use, with SFXY00 computed per category, sorted with mapped ones
// first, then by name and prefix. A mapped category that is no longer in use is not listed.
ItemCategories BarcodeMapping::categoriesOf(qint64 item)
{
    ItemCategories out;
    out.item = item;
    if (item <= 0 || !requestable(item))
        return out;
    out.requestable = true;
    m_db.forEach(QStringLiteral("SELECT c.TXMQZ0, c.TXMMC0, CASE WHEN EXISTS (SELECT 1 FROM JY_TXMDY0 d WHERE d.ZLXMID = ? "
                                "AND d.TXMQZ0 = c.TXMQZ0) THEN 'Y' ELSE 'N' END AS SFXY00 FROM JY_TXMLB0 c WHERE c.SYBZ00 = 'Y' "
                                "ORDER BY SFXY00 DESC, c.TXMMC0, c.TXMQZ0"),
        { item }, [&](const Row &r) {
            out.categories.push_back({ r.text(QStringLiteral("TXMQZ0")).trimmed(), r.text(QStringLiteral("TXMMC0")).trimmed(),
                r.text(QStringLiteral("SFXY00")) == u"Y" });
        });
    return out;
}

// Only mapping checks that the category is in use, so an untick can still remove a category that
// has since been taken out of use. A repeated tick is absorbed by ON CONFLICT DO NOTHING, and
// unticking an absent mapping deletes nothing; both return true. A DbError from the checks or the
// writes becomes a message and false.
bool BarcodeMapping::setMapped(Interaction &ui, qint64 item, const QString &prefix, bool mapped)
{
    try {
        if (!requestable(item)) {
            ui.warn(txt::notRequestable());
            return false;
        }
        if (mapped
            && m_db.scalarText(QStringLiteral("SELECT SYBZ00 FROM JY_TXMLB0 WHERE TXMQZ0 = ?"), { prefix }, QString()).trimmed()
                != u"Y") {
            ui.warn(txt::categoryNotInUse());
            return false;
        }
        Transaction tx(m_db);
        if (mapped)
            m_db.exec(QStringLiteral("INSERT INTO JY_TXMDY0 (ZLXMID, TXMQZ0) VALUES (?, ?) ON CONFLICT (ZLXMID, TXMQZ0) DO NOTHING"),
                { item, prefix });
        else
            m_db.exec(QStringLiteral("DELETE FROM JY_TXMDY0 WHERE ZLXMID = ? AND TXMQZ0 = ?"), { item, prefix });
        tx.commit();
        return true;
    } catch (const DbError &e) {
        ui.error(core::texts::tableModel::databaseRefused(e));
        return false;
    }
}

// The search starts just after `after` and wraps, and a negative `after` starts at index 0.
// Example: with 5 nodes and after = 3, it visits 4, 0, 1, 2, 3, so the current node is checked
// last and a single match is found again. It compares only code and name, where name is the short
// name or, when that is blank, the full name.
int findTreatmentNode(const std::vector<TreatmentNode> &nodes, const QString &text, int after)
{
    const QString wanted = text.trimmed();
    const int n = int(nodes.size());
    if (wanted.isEmpty() || n == 0)
        return -1;
    for (int step = 1; step <= n; ++step) {
        const int i = ((after < 0 ? -1 : after) + step) % n;
        const TreatmentNode &node = nodes[size_t(i)];
        if (node.code.contains(wanted, Qt::CaseInsensitive) || node.name.contains(wanted, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// ---- the categories of one item ----

namespace {
// Accepts only top-level indexes of this model whose row is in range; callers check the column
// themselves.
bool isRowOf(const QAbstractItemModel *model, const QModelIndex &index)
{
    return index.isValid() && index.model() == model && !index.parent().isValid() && index.row() < model->rowCount();
}
} // namespace

// ui is a callable that yields the Interaction each time a message is needed.
ItemCategoryModel::ItemCategoryModel(Database &db, std::function<Interaction &()> ui, QObject *parent)
    : QAbstractTableModel(parent)
    , m_mapping(db)
    , m_ui(std::move(ui))
{
}

// The query runs before beginResetModel, so a DbError leaves the old state and the view untouched.
void ItemCategoryModel::setItem(qint64 item)
{
    ItemCategories state = m_mapping.categoriesOf(item);
    beginResetModel();
    m_state = std::move(state);
    endResetModel();
}

// An empty mayEdit means every tick is allowed (see setData).
void ItemCategoryModel::setMayEdit(std::function<bool()> mayEdit, QString refusal)
{
    m_mayEdit = std::move(mayEdit);
    m_refusal = std::move(refusal);
}

// A message appears only once a real item (id above 0) is chosen and it turns out not to be
// requestable; with no item the notice is empty.
QString ItemCategoryModel::notice() const
{
    return m_state.item > 0 && !m_state.requestable ? txt::notRequestable() : QString();
}

int ItemCategoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_state.categories.size());
}

int ItemCategoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

// The Mapped column answers with a check state and with "Y"/"N" for editing, but gives no display
// text; the other two columns give their text for both display and edit.
QVariant ItemCategoryModel::data(const QModelIndex &index, int role) const
{
    if (!isRowOf(this, index))
        return {};
    const CategoryTick &c = m_state.categories[size_t(index.row())];
    if (index.column() == Mapped) {
        if (role == Qt::CheckStateRole)
            return c.mapped ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return c.mapped ? QStringLiteral("Y") : QStringLiteral("N");
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == Prefix ? c.prefix : c.name;
    return {};
}

// Only check-state changes on the Mapped column are accepted, and the permission is asked before
// anything else. If the tick already matches, true is returned without touching the database.
// After a write the list is read again even when setMapped refused, so the view shows what is
// actually stored; a DbError from that reload is reported rather than thrown.
bool ItemCategoryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !isRowOf(this, index)
        || index.column() != Mapped)
        return false;
    // Any state other than Qt::Checked, PartiallyChecked included, counts as unmapped.
    const bool mapped = value.toInt() == Qt::Checked;
    if (m_mayEdit && !m_mayEdit()) {
        m_ui().warn(m_refusal);
        return false;
    }
    const CategoryTick c = m_state.categories[size_t(index.row())];
    if (c.mapped == mapped)
        return true;
    const bool done = m_mapping.setMapped(m_ui(), m_state.item, c.prefix, mapped);
    // Read again in every case: what the database holds now, in its order (mapped first).
    try {
        setItem(m_state.item);
    } catch (const DbError &e) {
        m_ui().error(core::texts::tableModel::databaseRefused(e));
    }
    return done;
}

// No cell is ever editable as text; only the Mapped column can be checked, and an index from
// elsewhere gets no flags.
Qt::ItemFlags ItemCategoryModel::flags(const QModelIndex &index) const
{
    if (!isRowOf(this, index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.column() == Mapped)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Only horizontal display captions are answered here; every other request goes to the base class.
QVariant ItemCategoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Mapped:
        return txt::mapped();
    case Prefix:
        return txt::prefix();
    case Name:
        return txt::name();
    default:
        return {};
    }
}

} // namespace lis::specimen
