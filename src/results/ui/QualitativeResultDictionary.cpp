/*
 * Builds the qualitative result dictionary: a DictionaryForm over a QualitativeResultModel, with a
 * grid of the chosen instrument's items (a ListItemModel) placed above it. Choosing an instrument
 * reloads its items and selects the first one; moving in the item grid hands that item's id to the
 * result model and reloads the lower grid. chooseInstrument and showItem act only in Browse mode,
 * and the modeChanged handler disables the instrument box and item grid outside Browse, so the
 * item whose results are being edited cannot change underneath them.
 */
#include "results/ui/QualitativeResultDictionary.h"

#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "data/DbError.h"
#include "results/ResultsTexts.h"
#include "results/ui/InstrumentChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace lis {

namespace msgs = results::texts::qualitative;
using results::QualitativeResultModel;

namespace {

// The phrases qualitative results are picked from (JY_DYFZB0, category '2'); choosing one copies
// its text and short codes into the row.
LookupConfig phraseLookup()
{
    namespace cols = results::texts::qualitativeColumns;
    LookupConfig c;
    c.table = QStringLiteral("JY_DYFZB0");
    c.fields = { { QStringLiteral("MC0000"), cols::phrase(), 140 }, { QStringLiteral("PYSM00"), cols::pinyin(), 70 },
        { QStringLiteral("WBSM00"), cols::wubi(), 70 } };
    // The phrase text serves as both code and name, so a pick yields the text itself; rows are
    // ordered by XH0000 and limited to LB0000 = "2".
    c.codeColumn = QStringLiteral("MC0000");
    c.nameColumn = QStringLiteral("MC0000");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.orderColumn = QStringLiteral("XH0000");
    c.filter = { { QStringLiteral("LB0000"), { QStringLiteral("2") } } };
    return c;
}

DictionaryConfig resultConfig(std::function<bool()> mayEdit)
{
    DictionaryConfig config;
    config.gridName = QStringLiteral("results");
    // Picking in the Result column copies MC0000 into Result, PYSM00 into Pinyin and WBSM00 into
    // Wubi.
    config.picks.push_back({ QualitativeResultModel::Result, phraseLookup(),
        { { QStringLiteral("MC0000"), QualitativeResultModel::Result }, { QStringLiteral("PYSM00"), QualitativeResultModel::Pinyin },
            { QStringLiteral("WBSM00"), QualitativeResultModel::Wubi } } });
    // The item is set by the form through setItem, so its column stays hidden.
    config.hiddenColumns = { QualitativeResultModel::Item };
    config.mayEdit = std::move(mayEdit);
    config.editRefusal = msgs::noEditRight();
    return config;
}

} // namespace

QualitativeResultForm::QualitativeResultForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent)
    : DictionaryForm(
        forms::qualitativeResultDictionary(), context, new QualitativeResultModel(*context.db), resultConfig(std::move(mayEdit)), parent)
{
    setWindowTitle(msgs::windowTitle());
    Database &db = *context.db;

    m_instrument = addInstrumentChoice(*this, msgs::instrumentLabel());

    m_items = new results::ListItemModel(db, this);
    m_itemGrid = new QTableView(this);
    m_itemGrid->setObjectName(QStringLiteral("items"));
    m_itemGrid->setModel(m_items);
    m_itemGrid->setColumnHidden(results::ListItemModel::Id, true);
    m_itemGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_itemGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemGrid->horizontalHeader()->setStretchLastSection(true);
    // Rows are the font's height plus 8 pixels, and the grid is at least eight rows high.
    m_itemGrid->verticalHeader()->setDefaultSectionSize(m_itemGrid->fontMetrics().height() + 8);
    m_itemGrid->setMinimumHeight(m_itemGrid->verticalHeader()->defaultSectionSize() * 8);
    topArea()->addWidget(m_itemGrid, 1);
    keepColumnWidths(m_itemGrid, QStringLiteral("items"));
    topArea()->addWidget(new QLabel(msgs::resultsLabel(), this));

    // chooseInstrument's own setCurrentIndex comes back through this connection with the same
    // code.
    connect(m_instrument, &QComboBox::currentIndexChanged, this, [this] { chooseInstrument(m_instrument->currentData().toString()); });
    connect(m_itemGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { showItem(current.row()); });
    // The results belong to the item shown: while they are edited, neither moves.
    connect(this, &DictionaryForm::modeChanged, this, [this](Mode mode) {
        m_instrument->setEnabled(mode == Mode::Browse);
        m_itemGrid->setEnabled(mode == Mode::Browse);
    });
    // With no instruments nothing is loaded, and both grids stay empty.
    if (m_instrument->count() > 0)
        chooseInstrument(m_instrument->currentData().toString());
}

QualitativeResultModel *QualitativeResultForm::results() const
{
    return static_cast<QualitativeResultModel *>(model());
}

void QualitativeResultForm::chooseInstrument(const QString &code)
{
    // Outside Browse the call changes nothing; the box is disabled then anyway.
    if (mode() != Mode::Browse)
        return;
    const int index = m_instrument->findData(code);
    // A known code that is not current only switches the box, and the signal calls back with the
    // same index now current; an unknown code (index -1) falls through and loads items for it
    // directly.
    if (index >= 0 && index != m_instrument->currentIndex()) {
        m_instrument->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    m_items->setInstrument(code);
    try {
        // A refused select is reported and the method carries on, so chooseItem(0) works on
        // whatever rows the model still holds.
        m_items->select();
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
    }
    chooseItem(0);
}

void QualitativeResultForm::chooseItem(int row)
{
    // An out-of-range row, such as 0 with no items, sets no current index, but showItem below
    // still clears the results to item 0.
    if (row >= 0 && row < m_items->rowCount())
        m_itemGrid->setCurrentIndex(m_items->index(row, results::ListItemModel::StandardCode));
    // Called directly as well, because currentRowChanged fires only when the row actually changes;
    // showItem's own check stops a second reload for the same item.
    showItem(row);
}

void QualitativeResultForm::showItem(int row)
{
    if (mode() != Mode::Browse)
        return;
    // Any row outside the item list maps to item 0, no item.
    const qint64 item = row >= 0 && row < m_items->rowCount() ? m_items->itemId(row) : 0;
    // The same non-zero item skips the reload; item 0 always reloads, so clearing always reaches
    // the lower grid.
    if (item == results()->item() && item != 0)
        return;
    results()->setItem(item);
    reload();
}

void QualitativeResultForm::addRecord()
{
    // A result needs an item to belong to, so the add is refused with a warning; the form returns
    // to Browse only when the model holds no unsaved changes.
    if (results()->item() == 0) {
        interaction().warn(msgs::chooseItemFirst());
        if (!model()->isDirty())
            setMode(Mode::Browse);
        return;
    }
    DictionaryForm::addRecord();
    // The result is what the user came to enter: its cell takes the typing (the order is preset).
    const int row = model()->rowCount() - 1;
    // An edit still open is committed before focus moves to the new row's Result cell, whose
    // editor is then opened so typing goes straight into it.
    grid()->commitEditing();
    focusCell(row, QualitativeResultModel::Result);
    grid()->edit(grid()->currentIndex());
}

} // namespace lis
