/*
 * Edits barcode categories in a dictionary grid on the first tab, and on a second tab shows a tree
 * of treatment items beside a table of categories for whichever node is current. The tree is built
 * from the flat node vector m_nodes. Each tree item carries its node's ID and its index into that
 * vector, and itemChanged, showItem and findNext all go back to m_nodes through that index.
 * Changing the current node ends in itemChanged, which loads the category table for the node's ID.
 * Choosing a lookup row, stepping through the find box and refreshing on the mapping tab all reach
 * it by making a node current. The colour column opens a colour chooser, which tests can replace,
 * and writes the chosen colour back into the cell as text.
 */
#include "specimen/ui/BarcodeCategoryForm.h"

#include "core/CoreTexts.h"
#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "data/DbError.h"
#include "specimen/CollectionModels.h"
#include "specimen/SpecimenTexts.h"
#include "ui/UiTexts.h"
#include "ui/ui/LookupEdit.h"

#include <QAction>
#include <QColorDialog>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolBar>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace lis {

using specimen::BarcodeCategoryModel;
namespace txt = specimen::texts::barcodeCategories;

namespace {

constexpr int kItemRole = Qt::UserRole; // the item's ZLXMID
constexpr int kNodeRole = Qt::UserRole + 2; // the node's place in the list of nodes

// Grid settings for the categories page: InUse is drawn as a check column, and the key filter
// gives the pattern "[0-9]" to the Prefix and Substitute columns and an empty pattern to every
// other column.
DictionaryConfig categoryConfig(std::function<bool()> mayEdit)
{
    DictionaryConfig c;
    c.gridName = QStringLiteral("categories");
    c.checkColumns = { BarcodeCategoryModel::InUse };
    c.keyFilter = [](const TableModel &, int, int column) {
        return column == BarcodeCategoryModel::Prefix || column == BarcodeCategoryModel::Substitute ? QStringLiteral("[0-9]")
                                                                                                      : QString();
    };
    c.mayEdit = std::move(mayEdit);
    c.pageRefusal = txt::saveFirst();
    return c;
}

// The colour column: painted in the tube's colour, changed only through the colour dialog.
class TubeColourDelegate : public DictionaryDelegate {
public:
    using DictionaryDelegate::DictionaryDelegate;
    // Returning nullptr means no in-cell editor ever opens, whatever the edit trigger; the
    // double-click connection in the constructor does the change instead.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        DictionaryDelegate::initStyleOption(option, index);
        // The colour is parsed from the cell's edit text; when tubeColour yields an invalid colour
        // the cell keeps the base delegate's look.
        const QColor colour = specimen::tubeColour(index.data(Qt::EditRole).toString());
        if (!colour.isValid())
            return;
        // Text turns white below HSL lightness 128 on a 0–255 scale: pure red (255,0,0) has
        // lightness 127 and gets white text, while white (255,255,255) at 255 gets black.
        option->backgroundBrush = colour;
        // The numbers stay readable on a dark tube.
        option->palette.setColor(QPalette::Text, colour.lightness() < 128 ? Qt::white : Qt::black);
    }
};

// The item search over the laboratory's treatment items: code, short name, pinyin and Wubi.
LookupConfig itemLookup()
{
    LookupConfig c;
    c.table = QStringLiteral("VW_BM_ZLZD00");
    c.fields = { { QStringLiteral("ZLXMBH"), txt::itemCode(), 90 }, { QStringLiteral("ZLXMJC"), txt::itemName(), 160 },
        { QStringLiteral("PYSM00"), txt::pinyin(), 70 }, { QStringLiteral("ZLXMID"), QStringLiteral("ID"), 60, false } };
    c.codeColumn = QStringLiteral("ZLXMBH");
    c.nameColumn = QStringLiteral("ZLXMJC");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.filter = { { QStringLiteral("LBBH00"), { QStringLiteral("4") } } };
    c.searchColumn = LookupColumn::All;
    return c;
}

} // namespace

// Builds both pages, the find box and the tab and refresh wiring, then reads the tree last, once
// m_tree, m_treeModel and m_categories exist for itemChanged to use.
BarcodeCategoryForm::BarcodeCategoryForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent)
    : DictionaryForm(forms::barcodeCategories(), context, new BarcodeCategoryModel(*context.db), categoryConfig(mayEdit), parent)
{
    setWindowTitle(txt::windowTitle());
    Database &db = *context.db;
    // Default chooser: the dialog starts on white when the cell holds no valid colour, and a
    // cancelled dialog returns an invalid colour, which becomes nullopt so chooseColour writes
    // nothing.
    m_chooseColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::white), this, txt::colour());
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };

    // Page one: the categories, the colour cell painted and chosen in the colour dialog.
    grid()->setItemDelegateForColumn(BarcodeCategoryModel::Colour, new TubeColourDelegate(this, 0));
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The grid shows a proxy, so the view index is mapped to the source before the column is
        // tested; chooseColour indexes model(0) by source row, and a sorted view would otherwise
        // pick the wrong category.
        const QModelIndex source = proxy(0)->mapToSource(index);
        if (source.column() == BarcodeCategoryModel::Colour)
            chooseColour(source.row());
    });

    // Page two: the item tree, the search over the items, and the ticks of the chosen item.
    auto *mapping = new QWidget(this);
    auto *split = new QSplitter(Qt::Horizontal, mapping);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(txt::itemSearch(), left);
    m_search = new LookupEdit(left);
    m_search->setLookup(db, itemLookup());
    // Saved lookup preferences are applied only when the context supplies a callback for them.
    if (context.lookupPreferences)
        m_search->applyPreferences(context.lookupPreferences());
    searchLabel->setBuddy(m_search);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    leftLayout->addLayout(searchRow);
    m_treeModel = new QStandardItemModel(this);
    m_tree = new QTreeView(left);
    m_tree->setModel(m_treeModel);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setUniformRowHeights(true);
    leftLayout->addWidget(m_tree, 1);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_itemLabel = new QLabel(txt::chooseItem(), right);
    m_itemLabel->setObjectName(QStringLiteral("itemLabel"));
    rightLayout->addWidget(m_itemLabel);
    // The model gets a callback rather than an Interaction object, so each message goes through
    // whatever interaction() returns at that moment.
    m_categories = new specimen::ItemCategoryModel(db, [this]() -> Interaction & { return interaction(); }, this);
    // The ticks obey the same editingAllowed check as the grid, and refuse with the first page's
    // refusal text, or the dictionary default when that text is empty.
    m_categories->setMayEdit([this] { return editingAllowed(); },
        config(0).editRefusal.isEmpty() ? ui::texts::dictionary::noEditRight() : config(0).editRefusal);
    m_categoryView = new QTableView(right);
    m_categoryView->setModel(m_categories);
    m_categoryView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_categoryView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_categoryView->horizontalHeader()->setStretchLastSection(true);
    // Row height is the font height plus 8 pixels.
    m_categoryView->verticalHeader()->setDefaultSectionSize(m_categoryView->fontMetrics().height() + 8);
    keepColumnWidths(m_categoryView, QStringLiteral("itemCategories"));
    rightLayout->addWidget(m_categoryView, 1);
    split->addWidget(left);
    split->addWidget(right);
    // Resizing splits extra width 3:2 between the tree and the category table.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *mappingLayout = new QVBoxLayout(mapping);
    mappingLayout->setContentsMargins(0, 0, 0, 0);
    mappingLayout->addWidget(split);

    // 项目查找定位: a small box that stays open while the user steps through the matches.
    m_findDialog = new QDialog(this);
    m_findDialog->setWindowTitle(txt::findAction());
    auto *findLayout = new QHBoxLayout(m_findDialog);
    m_findText = new QLineEdit(m_findDialog);
    auto *next = new QPushButton(txt::findNext(), m_findDialog);
    // As the dialog's default button, Next is pressed by Enter in the text field, so the user can
    // keep pressing Enter to step through matches.
    next->setDefault(true);
    findLayout->addWidget(m_findText, 1);
    findLayout->addWidget(next);
    connect(next, &QPushButton::clicked, this, &BarcodeCategoryForm::findNext);
    auto *findAction = new QAction(txt::findAction(), this);
    findAction->setShortcut(QKeySequence::Find);
    // Added to the mapping page with WidgetWithChildrenShortcut, the Find shortcut fires only
    // while focus is inside that page.
    findAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    mapping->addAction(findAction);
    connect(findAction, &QAction::triggered, this, &BarcodeCategoryForm::openFind);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this, findAction](const QPoint &at) {
        QMenu menu(this);
        // The context menu offers the same action object, so it shares the shortcut and the
        // openFind connection.
        menu.addAction(findAction);
        menu.exec(m_tree->viewport()->mapToGlobal(at));
    });

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(grid(0), txt::categoryTab());
    m_tabs->addTab(mapping, txt::mappingTab());
    setBody(m_tabs);
    guardPages(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        // The tab shown now: a refused change has already gone back to the categories.
        const bool categories = m_tabs->currentIndex() == CategoryTab;
        // The tool bar edits the categories; on the mapping each tick is its own save.
        const bool allowed = categories && editingAllowed();
        action(Command::Add)->setEnabled(allowed);
        action(Command::Delete)->setEnabled(allowed);
        // Edit also needs Browse mode, so it stays off while a category row is being edited.
        action(Command::Edit)->setEnabled(allowed && mode() == Mode::Browse);
        if (!categories)
            itemChanged(); // categories may have been added or put out of use meanwhile
    });
    // On the mapping, 刷新 reads the items and the chosen item's categories again.
    connect(action(Command::Refresh), &QAction::triggered, this, [this] {
        // On the categories tab this handler does nothing.
        if (m_tabs->currentIndex() != MappingTab)
            return;
        const QModelIndex current = m_tree->currentIndex();
        // The current item ID is taken before readTree clears the model, because the clear
        // invalidates the index. If that ID is 0 or no longer in the tree, itemChanged runs
        // directly and shows the state for whatever is current then.
        const qint64 id = current.isValid() ? current.data(kItemRole).toLongLong() : 0;
        readTree();
        if (id == 0 || !showItem(id))
            itemChanged();
    });

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { itemChanged(); });
    // showItem's result is ignored: an ID that is not in the tree leaves the selection as it was.
    connect(m_search, &LookupEdit::rowChosen, this, [this] { showItem(m_search->chosenValue(QStringLiteral("ZLXMID")).toLongLong()); });

    readTree();
}

// Rebuilds the tree from the database. On a DbError the message is shown and m_nodes is emptied,
// leaving a tree with only its header.
void BarcodeCategoryForm::readTree()
{
    try {
        m_nodes = specimen::BarcodeMapping(*context().db).treatmentTree();
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
        m_nodes.clear();
    }
    m_treeModel->clear();
    m_treeModel->setHorizontalHeaderLabels({ txt::treeTitle() });
    std::vector<QStandardItem *> items;
    items.reserve(m_nodes.size());
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const specimen::TreatmentNode &n = m_nodes[i];
        // Shows "code name", or the name alone when the code is empty.
        auto *item = new QStandardItem(n.code.isEmpty() ? n.name : n.code + QLatin1Char(' ') + n.name);
        item->setData(n.id, kItemRole);
        item->setData(int(i), kNodeRole);
        // items runs parallel to m_nodes, so n.parent indexes the parent's QStandardItem. This
        // needs every parent index to be below its child's; a negative parent puts the node under
        // the root.
        items.push_back(item);
        // Nodes come in reading order: the parent's item already stands.
        (n.parent >= 0 ? items[size_t(n.parent)] : m_treeModel->invisibleRootItem())->appendRow(item);
    }
    // Only the top level is expanded.
    m_tree->expandToDepth(0);
}

void BarcodeCategoryForm::itemChanged()
{
    const QModelIndex current = m_tree->currentIndex();
    // The node index is range-checked against m_nodes, and id stays 0 when nothing valid is
    // current.
    const int node = current.isValid() ? current.data(kNodeRole).toInt() : -1;
    const qint64 id = node >= 0 && node < int(m_nodes.size()) ? m_nodes[size_t(node)].id : 0;
    try {
        m_categories->setItem(id);
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
        // If loading fails, the label keeps its previous text.
        return;
    }
    // A notice from the category model takes the label's place ahead of the item's name and is
    // drawn in red; otherwise the label uses the form's normal text colour.
    const QString notice = m_categories->notice();
    if (id == 0) {
        m_itemLabel->setText(txt::chooseItem());
    } else if (!notice.isEmpty()) {
        m_itemLabel->setText(notice);
    } else {
        // id is non-zero only when node was in range, so this index is valid.
        const specimen::TreatmentNode &n = m_nodes[size_t(node)];
        m_itemLabel->setText(n.code + QLatin1Char(' ') + n.name);
    }
    QPalette palette = m_itemLabel->palette();
    palette.setColor(QPalette::WindowText, notice.isEmpty() ? this->palette().color(QPalette::WindowText) : QColor(Qt::red));
    m_itemLabel->setPalette(palette);
}

// Takes the first node in m_nodes with this ID and finds its tree item by node index anywhere in
// the tree. Making it current fires currentChanged and so itemChanged.
bool BarcodeCategoryForm::showItem(qint64 id)
{
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].id != id)
            continue;
        // Stops at the first hit and searches all levels, not just the top one.
        const QModelIndexList found = m_treeModel->match(m_treeModel->index(0, 0), kNodeRole, int(i), 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            return false;
        m_tree->setCurrentIndex(found.first());
        m_tree->scrollTo(found.first());
        return true;
    }
    return false;
}

// The box is modeless: raise brings an already open box to the front, and selectAll lets new
// typing replace the last search.
void BarcodeCategoryForm::openFind()
{
    m_findDialog->show();
    m_findDialog->raise();
    m_findText->setFocus();
    m_findText->selectAll();
}

void BarcodeCategoryForm::findNext()
{
    const QString text = m_findText->text().trimmed();
    if (text.isEmpty()) {
        interaction().warn(txt::findPrompt());
        m_findText->setFocus();
        return;
    }
    const QModelIndex current = m_tree->currentIndex();
    // The search starts from the current node's index, or -1 when no node is current.
    const int after = current.isValid() ? current.data(kNodeRole).toInt() : -1;
    const int found = specimen::findTreatmentNode(m_nodes, text, after);
    if (found < 0) {
        interaction().warn(txt::notFound());
        return;
    }
    // The found index is turned into an ID, and showItem then selects the first node carrying that
    // ID.
    showItem(m_nodes[size_t(found)].id);
}

void BarcodeCategoryForm::chooseColour(int row)
{
    TableModel *m = model(0);
    // Out-of-range rows and colour cells the model does not flag editable return without opening
    // the dialog.
    if (row < 0 || row >= m->rowCount() || !(m->flags(m->index(row, BarcodeCategoryModel::Colour)) & Qt::ItemIsEditable))
        return;
    const std::optional<QColor> chosen = m_chooseColour(specimen::tubeColour(m->text(row, BarcodeCategoryModel::Colour)));
    if (!chosen)
        return;
    // Only red, green and blue are passed on; any alpha from the dialog is dropped.
    m->setValue(row, BarcodeCategoryModel::Colour, specimen::tubeColourText(chosen->red(), chosen->green(), chosen->blue()));
}

} // namespace lis
