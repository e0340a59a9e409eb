/*
 * Builds the report-item dictionary window on DictionaryForm from two models shown in three grids.
 * One item model feeds the item page and the read-only item list. A reference model feeds the
 * reference grid. The instrument box chooses which items `readItems` loads. A change of current
 * row in either item grid moves the other grid to the same row and reloads that item's reference
 * rows through `showItem`. `m_syncing` keeps that pair of moves from echoing back. Edits to an
 * item's switches re-apply the reference columns, and new items come from the add dialog.
 */
#include "dictionaries/ui/ReportItemForm.h"

#include "core/CoreTexts.h"
#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "dictionaries/DictionariesTexts.h"
#include "dictionaries/ui/ReportItemAddDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lis::dictionaries {

namespace rt = texts::reportItems;

namespace {

// Items not in use, and combined items, stand out in the item grids.
const QColor kNotInUse(0xFF, 0x80, 0xFF);
const QColor kCombined(0x80, 0x80, 0xFF);

// Turns a code list into (code, caption) pairs, the form that combo-box columns take as their
// choices.
std::vector<std::pair<QString, QString>> pairs(const CodeList &codes)
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto &c : codes)
        out.emplace_back(c.code, c.caption);
    return out;
}

// For plain text lists the stored value and the shown text are the same string.
std::vector<std::pair<QString, QString>> texts(const QStringList &list)
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto &t : list)
        out.emplace_back(t, t);
    return out;
}

// Only a trimmed "N" counts as not in use, so an empty or any other value leaves the row
// uncoloured.
bool notInUse(const TableModel &m, int row)
{
    return m.text(row, ReportItemModel::InUse).trimmed() == QLatin1String("N");
}

// Configuration of the first page's grid. Result-type choices need a database, so a null `db`
// leaves that column without a list.
DictionaryConfig itemConfig(Database *db, std::function<bool()> mayEdit)
{
    DictionaryConfig c;
    c.mayEdit = std::move(mayEdit);
    c.editRefusal = rt::noEditRight();
    c.gridName = QStringLiteral("items");
    c.multiDelete = true;
    c.searchColumn = ReportItemModel::ChineseName;
    c.searchCaption = rt::searchLabel();
    if (db)
        c.choices.push_back({ ReportItemModel::ResultType, pairs(resultTypes(*db)) });
    c.choices.push_back({ ReportItemModel::Precision, pairs(precisionCodes()) });
    c.checkColumns = ReportItemModel::flagColumns();
    c.hiddenColumns = { ReportItemModel::Instrument };
    // "Not in use" is tested first, so an unused combined item shows the not-in-use colour; an
    // invalid QColor leaves the row's colour unchanged.
    c.rowColour = [](const TableModel &m, int row) {
        if (notInUse(m, row))
            return kNotInUse;
        if (m.text(row, ReportItemModel::Combined).trimmed() == QLatin1String("Y"))
            return kCombined;
        return QColor();
    };
    return c;
}

DictionaryConfig referenceConfig(Database *db)
{
    using R = ReferenceValueModel;
    DictionaryConfig c;
    c.gridName = QStringLiteral("references");
    if (db)
        c.choices.push_back({ R::Specimen, pairs(specimens(*db)) });
    c.choices.push_back({ R::Sex, pairs(sexCodes()) });
    c.choices.push_back({ R::AgeUnit, pairs(ageUnitCodes()) });
    c.choices.push_back({ R::LowHint, texts(lowLimitHints()), true });
    c.choices.push_back({ R::HighHint, texts(highLimitHints()), true });
    c.checkColumns = R::flagColumns();
    c.hiddenColumns = { R::Id, R::Item };
    // Limits of numeric and calculated items are numbers.
    c.keyFilter = [](const TableModel &m, int, int column) {
        // The cast holds because this configuration is only given to the page built on
        // `m_references`.
        const auto &refs = static_cast<const ReferenceValueModel &>(m);
        // For Low and High of an item with numeric limits, key presses are limited to digits and
        // dots; an empty pattern places no limit on the other columns.
        return (column == R::Low || column == R::High) && refs.limitsNumeric() ? QStringLiteral("[0-9.]") : QString();
    };
    return c;
}

DictionaryConfig itemListConfig(Database *db)
{
    using I = ReportItemModel;
    DictionaryConfig c;
    c.gridName = QStringLiteral("itemList");
    if (db)
        c.choices.push_back({ I::ResultType, pairs(resultTypes(*db)) });
    c.choices.push_back({ I::Precision, pairs(precisionCodes()) });
    c.checkColumns = I::flagColumns();
    // The list to move between items: what names an item, and its switches.
    const QList<int> shown = { I::StandardCode, I::ChineseName, I::EnglishName, I::Channel, I::ResultType, I::Unit, I::BySpecimen, I::ByAge,
        I::BySex, I::InUse };
    // Every column up to Wubi that is not in `shown` is hidden; columns after Wubi are not touched
    // by this loop.
    for (int column = 0; column <= I::Wubi; ++column)
        if (!shown.contains(column))
            c.hiddenColumns << column;
    c.rowColour = [](const TableModel &m, int row) { return notInUse(m, row) ? kNotInUse : QColor(); };
    return c;
}

} // namespace

ReportItemForm::ReportItemForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent)
    : DictionaryForm(
        forms::reportItemDictionary(), context, new ReportItemModel(*context.db), itemConfig(context.db, std::move(mayEdit)), parent)
{
    setWindowTitle(rt::windowTitle());
    // The base class built the item page on the new ReportItemModel, so this cast takes back the
    // pointer that was created above.
    m_items = static_cast<ReportItemModel *>(model(ItemPage));
    m_references = new ReferenceValueModel(*context.db);
    // Pages are numbered in the order they are added: references become page 1 and the item list
    // page 2, matching the `Page` values, so these two calls must keep this order.
    addPage(m_references, referenceConfig(context.db));
    addPage(m_items, itemListConfig(context.db));

    // The instrument selector above the pages.
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(rt::instrumentLabel(), this);
    m_instrument = new QComboBox(this);
    m_instrument->setMinimumContentsLength(16);
    m_instrument->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const auto &i : activeInstruments(*context.db))
        m_instrument->addItem(i.caption, i.code);
    label->setBuddy(m_instrument);
    row->addWidget(label);
    row->addWidget(m_instrument);
    row->addStretch(1);
    // Above the item page's name search.
    topArea()->insertLayout(0, row);

    // Two pages: the items; the reference values above the list of items.
    m_tabs = new QTabWidget(this);
    auto *itemTab = new QWidget(m_tabs);
    auto *itemLayout = new QVBoxLayout(itemTab);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->addWidget(grid(ItemPage));
    m_tabs->addTab(itemTab, rt::itemPage());
    auto *split = new QSplitter(Qt::Vertical, m_tabs);
    split->addWidget(grid(ReferencePage));
    split->addWidget(grid(ItemListPage));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    m_tabs->addTab(split, rt::referencePage());
    setBody(m_tabs);
    // The item list is not guarded as a tab of its own; the mode handler below disables its grid
    // while editing instead.
    guardPages(m_tabs, { ItemPage, ReferencePage });

    // Both item grids follow one current item; its reference rows are shown.
    connect(this, &DictionaryForm::currentRowChanged, this, [this](int page, int itemRow) {
        if (page == ReferencePage || m_syncing)
            return;
        m_syncing = true;
        const int other = page == ItemPage ? ItemListPage : ItemPage;
        if (itemRow >= 0 && currentRow(other) != itemRow)
            focusCell(other, itemRow, grid(other)->currentIndex().column());
        m_syncing = false;
        showItem(itemRow);
    });
    connect(m_items, &QAbstractItemModel::modelReset, this, [this] {
        // Reset first, so no stale row is used while the model has no selection.
        m_itemRow = -1;
        if (m_items->rowCount() > 0) {
            // Selecting the first row lets the row-change handler above load its references; with
            // no rows left, the references are cleared directly.
            const QModelIndex first = proxy(ItemPage)->index(0, ReportItemModel::Id);
            grid(ItemPage)->setCurrentIndex(first);
        } else {
            showItem(-1);
        }
    });
    // An item's switches edited on the first page decide the reference page's columns and rules.
    connect(m_items, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // The reference rules are rebuilt only when the changed range covers the shown item, and
        // only while it is edited on the item page.
        if (m_itemRow >= from.row() && m_itemRow <= to.row() && mode() != Mode::Browse && currentPage() == ItemPage) {
            m_references->setItem(itemSwitches(*m_items, m_itemRow));
            applyReferenceColumns();
        }
    });
    connect(this, &DictionaryForm::modeChanged, this, [this](Mode mode) {
        // While anything is edited the instrument and the item stay as they are.
        m_instrument->setEnabled(mode == Mode::Browse);
        grid(ItemListPage)->setEnabled(mode == Mode::Browse);
    });
    // A change of instrument reloads the items, which resets the model and so picks the first
    // item.
    connect(m_instrument, &QComboBox::currentIndexChanged, this, [this] { readItems(); });
    // The name search filters the item page: it shows with that page only.
    connect(this, &DictionaryForm::currentPageChanged, this, [this](int page) {
        QLineEdit *search = searchBox(ItemPage);
        search->setVisible(page == ItemPage);
        // The search box's label is found as the label whose buddy is the search box, and it is
        // hidden with the box.
        for (QLabel *l : findChildren<QLabel *>())
            if (l->buddy() == search)
                l->setVisible(page == ItemPage);
    });

    readItems();
    // Room for the usual item names; the user's own widths, when kept, replace it when the window shows.
    const int nameWidth = grid(ItemPage)->fontMetrics().horizontalAdvance(QStringLiteral("中性粒细胞百分比")) + 12;
    for (int page : { int(ItemPage), int(ItemListPage) })
        grid(page)->setColumnWidth(ReportItemModel::ChineseName, nameWidth);
}

QSize ReportItemForm::sizeHint() const
{
    // Other instruments have more items than the first: as tall as a full page of rows.
    QSize size = DictionaryForm::sizeHint();
    // Example: with 5 items the count is clamped to 8, and 10 rows of height are added; with 30
    // items it is clamped to 18, and nothing is added.
    const int shown = std::clamp(m_items->rowCount(), 8, 18);
    size.rheight() += (18 - shown) * grid(ItemPage)->verticalHeader()->defaultSectionSize();
    return size;
}

bool ReportItemForm::chooseInstrument(const QString &code)
{
    // The search is by the instrument code stored as item data, not by the shown caption. Choosing
    // the instrument that is already current raises no change signal, so nothing is reloaded.
    const int at = m_instrument->findData(code);
    if (at < 0)
        return false;
    m_instrument->setCurrentIndex(at);
    return true;
}

void ReportItemForm::readItems()
{
    // A refused select is reported, and the model keeps whatever it held before.
    m_items->setInstrument(m_instrument->currentData().toString());
    try {
        m_items->select();
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
    }
}

void ReportItemForm::showItem(int row)
{
    // The early return also keeps `m_itemRow`, so the reference page keeps pointing at the item it
    // is editing.
    if (mode() != Mode::Browse && currentPage() == ReferencePage)
        return; // the reference rows being edited stay
    m_itemRow = row;
    m_references->setItem(itemSwitches(*m_items, row));
    try {
        m_references->select();
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
    }
    applyReferenceColumns();
}

void ReportItemForm::applyReferenceColumns()
{
    // The reference model decides which columns apply to the current item's switches; every
    // column's visibility is set again, so columns hidden for an earlier item come back.
    const QList<int> hidden = m_references->hiddenColumns();
    for (int column = 0; column < m_references->columnCount(); ++column)
        grid(ReferencePage)->setColumnHidden(column, hidden.contains(column));
}

bool ReportItemForm::addOutsideGrid()
{
    // On the reference page the result is true when no item is current and false when one is.
    if (currentPage() == ReferencePage)
        return m_itemRow < 0; // a reference row needs its item
    if (currentPage() != ItemPage)
        return true;
    ReportItemAddDialog dialog(*context().db, interaction(), m_instrument->currentData().toString(), this);
    // A hook replaces `exec`, so a hook that wants an item stored must run or accept the dialog
    // itself.
    if (beforeAddDialog)
        beforeAddDialog(dialog);
    else
        dialog.exec();
    // A stored id of 0 means nothing was saved, even when the dialog was accepted.
    if (dialog.result() != QDialog::Accepted || dialog.storedItem() == 0)
        return true;
    // The new item is stored: shown at once unless edits of other items are waiting.
    if (!m_items->isDirty()) {
        const QString instrument = dialog.draft().instrument;
        // Choosing another instrument reloads through the combo box's signal; for the same
        // instrument the items are reloaded directly. Either way the new row is then looked up by
        // its id.
        if (instrument != m_instrument->currentData().toString())
            chooseInstrument(instrument);
        else
            readItems();
        const int row = m_items->findRow(ReportItemModel::Id, QString::number(dialog.storedItem()));
        if (row >= 0)
            focusCell(ItemPage, row, ReportItemModel::ChineseName);
    }
    return true;
}

} // namespace lis::dictionaries
