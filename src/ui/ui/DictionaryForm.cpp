/*
 * Shows one or more dictionary tables as grids, with Add, Delete, Edit, Save, Cancel, Refresh and
 * Exit commands and three modes: browse, add and edit. Each page pairs a TableModel with a
 * sort/filter proxy, a DictionaryGrid and a DictionaryDelegate. The delegate maps proxy indexes
 * back to the model and builds combo, look-up or validated text editors from the page's
 * DictionaryConfig. Edits stay cached in the current page's model until save applies them and the
 * rows are read again; the other pages stay read-only meanwhile. Page switches and closing are
 * refused or questioned while edits are pending.
 */
#include "ui/ui/DictionaryForm.h"

#include "core/TableModel.h"
#include "ui/UiTexts.h"
#include "ui/ui/LookupEdit.h"
#include "ui/ui/WidgetInteraction.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace lis {

namespace {
// The grid's colour in browse mode, as every dictionary window shows a read-only grid: the house
// colour $E8F3FF, written as the window system writes colours (blue, green, red from the high byte),
// a light cream, read the same way as the row colours of the dictionaries.
const QColor kBrowseColour(0xFF, 0xF3, 0xE8);

// Gives the first pick configured for the column, or null when the column has none.
const DictionaryPick *pickFor(const DictionaryConfig &config, int column)
{
    for (const auto &p : config.picks)
        if (p.column == column)
            return &p;
    return nullptr;
}

// Gives the first choice list configured for the column, or null.
const DictionaryChoice *choiceFor(const DictionaryConfig &config, int column)
{
    for (const auto &c : config.choices)
        if (c.column == column)
            return &c;
    return nullptr;
}

// A flag counts as set when its trimmed text is Y in either case; anything else, empty text
// included, counts as unset.
bool isYes(const QVariant &v)
{
    return v.toString().trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
}
} // namespace

// ---- delegate ----

DictionaryDelegate::DictionaryDelegate(DictionaryForm *form, int page)
    : QStyledItemDelegate(form)
    , m_form(form)
    , m_page(page)
{
}

// Chooses the editor in a fixed order: flag columns get none, then a choice list, then a look-up
// (only when there is a database), else a plain line edit. The config and the model are addressed
// by source row and column, since the proxy's rows differ after sorting or filtering.
QWidget *DictionaryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QModelIndex source = m_form->proxy(m_page)->mapToSource(index);
    const DictionaryConfig &config = m_form->config(m_page);
    QWidget *editor = nullptr;
    if (config.checkColumns.contains(source.column()))
        return nullptr; // toggled by a click or the space bar, without an editor
    if (const DictionaryChoice *choice = choiceFor(config, source.column())) {
        auto *combo = new QComboBox(parent);
        // With freeText the user may type a value that is not in the list.
        combo->setEditable(choice->freeText);
        // Each item shows its caption and carries its code as item data, which setEditorData and
        // setModelData match on.
        for (const auto &[code, caption] : choice->items)
            combo->addItem(caption, code);
        editor = combo;
    } else if (const DictionaryPick *pick = pickFor(config, source.column()); pick && m_form->context().db) {
        auto *edit = new LookupEdit(parent);
        // A copy, so adjust can tailor the look-up to this row without changing the page's config.
        LookupConfig lookup = pick->lookup;
        if (pick->adjust)
            pick->adjust(lookup, *m_form->model(m_page), source.row());
        edit->setLookup(*m_form->context().db, lookup);
        if (m_form->context().lookupPreferences)
            edit->applyPreferences(m_form->context().lookupPreferences());
        // A chosen row is written at once, so the copied columns show while the cell is still open.
        connect(edit, &LookupEdit::rowChosen, this, [this, edit] { emit const_cast<DictionaryDelegate *>(this)->commitData(edit); });
        editor = edit;
    } else {
        // Every cell is edited as text: the model converts it to the column's type. (A spin box
        // would round a result value to its own number of decimals.)
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        // The config's key filter may give a character class for this cell. When it gives none,
        // the column type supplies one: Integer allows digits and minus, Number allows digits,
        // point, exponent and signs.
        QString allowed = config.keyFilter ? config.keyFilter(*m_form->model(m_page), source.row(), source.column()) : QString();
        const auto type = m_form->model(m_page)->columns()[size_t(source.column())].type;
        if (allowed.isEmpty() && type == TableColumn::Type::Integer)
            allowed = QStringLiteral("[0-9-]");
        else if (allowed.isEmpty() && type == TableColumn::Type::Number)
            allowed = QStringLiteral("[0-9.eE+-]");
        // The class is repeated as a whole, so with [0-9-] the editor accepts "12-3" and "" but
        // rejects "1a". The filter is grouped before the star, so one with alternatives repeats as
        // a unit.
        if (!allowed.isEmpty())
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(?:%1)*").arg(allowed)), line));
        editor = line;
    }
    // Kept for the grid's commitEditing and discardEditing, which reach the open editor through
    // the delegate.
    m_editor = editor;
    return editor;
}

void DictionaryDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<LookupEdit *>(editor)) {
        // Filling the text must not open the hint window: it opens when the user types.
        const QSignalBlocker block(edit);
        edit->setText(index.data(Qt::EditRole).toString());
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QString value = index.data(Qt::EditRole).toString();
        // Matches on the stored code. An unknown code is shown as typed text in a free-text list
        // and as no selection otherwise.
        const int at = combo->findData(value);
        if (at >= 0)
            combo->setCurrentIndex(at);
        else if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(-1);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DictionaryDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A listed caption stores its code; a free-text list stores what was typed.
        const int at = combo->isEditable() ? combo->findText(combo->currentText()) : combo->currentIndex();
        if (at >= 0)
            model->setData(index, combo->itemData(at), Qt::EditRole);
        else if (combo->isEditable())
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    auto *edit = qobject_cast<LookupEdit *>(editor);
    if (!edit) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            model->setData(index, line->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QModelIndex source = m_form->proxy(m_page)->mapToSource(index);
    const DictionaryPick *pick = pickFor(m_form->config(m_page), source.column());
    // When a row was chosen from the look-up and the pick has a fill map, each mapped look-up
    // column is written straight into its model column. The edited cell changes only if the map
    // names it.
    if (pick && edit->chosenRow() && !pick->fill.empty()) {
        for (const auto &[lookupColumn, modelColumn] : pick->fill)
            m_form->model(m_page)->setValue(source.row(), modelColumn, edit->chosenValue(lookupColumn));
        return;
    }
    // Otherwise the typed text is stored, also when a row was chosen but the pick has no fill map.
    model->setData(index, edit->text(), Qt::EditRole);
}

QColor DictionaryDelegate::rowColour(const QModelIndex &index) const
{
    const DictionaryConfig &config = m_form->config(m_page);
    // An invalid colour leaves the style's own background in place.
    if (!config.rowColour || !index.isValid())
        return {};
    const QModelIndex source = m_form->proxy(m_page)->mapToSource(index);
    return config.rowColour(*m_form->model(m_page), source.row());
}

QString DictionaryDelegate::displayedText(const QModelIndex &index) const
{
    const QModelIndex source = m_form->proxy(m_page)->mapToSource(index);
    const DictionaryConfig &config = m_form->config(m_page);
    const QString value = index.data(Qt::DisplayRole).toString();
    // Flag columns show no text, since the check indicator stands for them. Choice columns show
    // the caption of the stored code, or the code itself when no item matches.
    if (config.checkColumns.contains(source.column()))
        return {};
    if (const DictionaryChoice *choice = choiceFor(config, source.column()))
        for (const auto &[code, caption] : choice->items)
            if (code == value)
                return caption;
    return value;
}

void DictionaryDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor colour = rowColour(index);
    if (colour.isValid())
        option->backgroundBrush = colour;
    const QModelIndex source = m_form->proxy(m_page)->mapToSource(index);
    const DictionaryConfig &config = m_form->config(m_page);
    if (config.checkColumns.contains(source.column())) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        // The check state is read from the Y/N value on each paint. The text is cleared so that
        // only the box shows, centred.
        option->checkState = isYes(index.data(Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
        option->displayAlignment = Qt::AlignCenter;
    } else if (choiceFor(config, source.column())) {
        option->text = displayedText(index);
    }
}

bool DictionaryDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QModelIndex source = m_form->proxy(m_page)->mapToSource(index);
    // Flag cells are toggled here rather than through an editor; other columns keep the default
    // handling.
    if (!m_form->config(m_page).checkColumns.contains(source.column()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Cells the model does not flag as editable ignore clicks and keys.
    if (!(model->flags(index) & Qt::ItemIsEditable))
        return false;
    // A click anywhere in the cell or the space bar turns the flag over.
    const bool click = event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    if (!click && !space)
        return event->type() == QEvent::MouseButtonDblClick; // no editor opens on a flag
    // Y becomes N, and anything else, empty text included, becomes Y.
    return model->setData(index, isYes(index.data(Qt::EditRole)) ? QStringLiteral("N") : QStringLiteral("Y"), Qt::EditRole);
}

// ---- grid ----

void DictionaryGrid::commitEditing()
{
    auto *delegate = qobject_cast<DictionaryDelegate *>(itemDelegate());
    // Does nothing unless an editor is open. Otherwise it writes the editor's value to the model
    // and closes the editor, as the commands do before they act on the rows.
    if (state() != EditingState || !delegate || !delegate->currentEditor())
        return;
    QWidget *editor = delegate->currentEditor();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DictionaryGrid::discardEditing()
{
    auto *delegate = qobject_cast<DictionaryDelegate *>(itemDelegate());
    if (state() != EditingState || !delegate || !delegate->currentEditor())
        return;
    // Closes the editor without writing its value.
    closeEditor(delegate->currentEditor(), QAbstractItemDelegate::RevertModelCache);
}

void DictionaryGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Any RevertModelCache hint, from discardEditing or from Escape in the editor, becomes NoHint.
    // Closing one editor therefore never reverts the other cached edits; only cancel does that.
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::RevertModelCache ? QAbstractItemDelegate::NoHint : hint);
}

// ---- form ----

DictionaryForm::DictionaryForm(
    const QString &formName, BaseFormContext context, TableModel *model, DictionaryConfig config, QWidget *parent)
    : BaseForm(formName, std::move(context), parent)
{
    // Always made, so setInteraction(nullptr) has something to fall back on.
    m_ownInteraction = std::make_unique<WidgetInteraction>(this);
    // The opener's message boxes when it hands some (the main window's), else the form's own.
    m_interaction = this->context().ui ? this->context().ui : m_ownInteraction.get();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The order of this list must follow the Command enum, since action() indexes m_actions by the
    // command's value.
    const std::pair<Command, QString> commands[] = {
        { Command::Add, ui::texts::dictionary::addAction() },
        { Command::Delete, ui::texts::dictionary::deleteAction() },
        { Command::Edit, ui::texts::dictionary::editAction() },
        { Command::Save, ui::texts::dictionary::saveAction() },
        { Command::Cancel, ui::texts::dictionary::cancelAction() },
        { Command::Refresh, ui::texts::dictionary::refreshAction() },
        { Command::Exit, ui::texts::dictionary::exitAction() },
    };
    for (const auto &[command, text] : commands) {
        auto *a = m_toolBar->addAction(text);
        // Tool buttons drop the "&"; the accelerator still works as Alt + the letter.
        a->setShortcut(QKeySequence::mnemonic(text));
        // The shortcuts act only while focus is inside this form, so two open dictionary windows
        // do not compete for the same Alt keys.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Added to the form as well, so the widget-with-children context covers the whole form and
        // not just the tool bar.
        addAction(a);
        m_actions.push_back(a);
    }
    connect(action(Command::Add), &QAction::triggered, this, &DictionaryForm::add);
    connect(action(Command::Delete), &QAction::triggered, this, &DictionaryForm::deleteSelected);
    connect(action(Command::Edit), &QAction::triggered, this, &DictionaryForm::edit);
    connect(action(Command::Save), &QAction::triggered, this, &DictionaryForm::save);
    connect(action(Command::Cancel), &QAction::triggered, this, &DictionaryForm::cancel);
    connect(action(Command::Refresh), &QAction::triggered, this, &DictionaryForm::refresh);
    connect(action(Command::Exit), &QAction::triggered, this, &QWidget::close);
    m_layout->addWidget(m_toolBar);

    m_top = new QVBoxLayout;
    m_layout->addLayout(m_top);

    // Page 0 is built from the constructor's model. Its config also decides editing rights and
    // refusal texts for every page (see editingAllowed and mayChangePage).
    m_pages.push_back(makePage(model, std::move(config), 0));
    Page &first = m_pages.front();
    if (first.search) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(first.config.searchCaption, this);
        label->setBuddy(first.search);
        row->addWidget(label);
        row->addWidget(first.search, 1);
        m_top->addLayout(row);
    }
    m_body = first.grid;
    // Records where the grid sits, so that setBody can put a replacement widget in the same place.
    m_bodyIndex = m_layout->count();
    m_layout->addWidget(first.grid, 1);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_modeLabel = new QLabel(this);
    m_hintLabel = new QLabel(this);
    m_modeLabel->setMinimumWidth(80);
    status->addWidget(m_modeLabel);
    status->addWidget(m_hintLabel, 1);
    m_layout->addWidget(status);

    // Ctrl+Delete works only while adding or editing; in browse mode only the Delete command
    // deletes.
    auto *deleteKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
    deleteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (m_mode != Mode::Browse)
            deleteSelected();
    });

    // Browse mode comes first, so the model is read-only before the rows are first read.
    setMode(Mode::Browse);
    reload();
}

DictionaryForm::~DictionaryForm() = default;

// Takes the model into the form and starts it read-only, then builds the proxy, grid and delegate
// around it. The delegate is given the page number so it can find this page's config.
DictionaryForm::Page DictionaryForm::makePage(TableModel *model, DictionaryConfig config, int number)
{
    Page p;
    p.model = model;
    p.config = std::move(config);
    model->setParent(this);
    model->setReadOnly(true);
    if (p.config.searchColumn >= 0)
        p.search = new QLineEdit(this);

    p.proxy = new QSortFilterProxyModel(this);
    p.proxy->setSourceModel(model);
    // Sorting on EditRole compares stored values, so choice columns sort by code rather than by
    // the caption shown.
    p.proxy->setSortRole(Qt::EditRole);
    if (p.search) {
        p.proxy->setFilterKeyColumn(p.config.searchColumn);
        p.proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        // The typed text as it is: % and _ are characters, not patterns.
        connect(p.search, &QLineEdit::textChanged, p.proxy, &QSortFilterProxyModel::setFilterFixedString);
    }

    p.grid = new DictionaryGrid(this);
    p.grid->setModel(p.proxy);
    p.delegate = new DictionaryDelegate(this, number);
    p.grid->setItemDelegate(p.delegate);
    // With multiDelete the user selects whole rows, several at once; otherwise single cells.
    p.grid->setSelectionMode(p.config.multiDelete ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    p.grid->setSelectionBehavior(p.config.multiDelete ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing into a cell start editing it, as far as the model allows.
    p.grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    p.grid->horizontalHeader()->setStretchLastSection(true);
    p.grid->verticalHeader()->setDefaultSectionSize(p.grid->fontMetrics().height() + 8);
    // No sort column until the user clicks a title: the rows keep the model's order.
    p.grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    p.grid->setSortingEnabled(true);
    for (int column : p.config.hiddenColumns)
        p.grid->setColumnHidden(column, true);
    keepColumnWidths(p.grid, p.config.gridName);
    QPalette palette = p.grid->palette();
    palette.setColor(QPalette::Base, kBrowseColour);
    p.grid->setPalette(palette);

    QSortFilterProxyModel *proxy = p.proxy;
    // Reports the page and the source row, or -1 when no row is current, so listeners need not
    // know the proxy.
    connect(p.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, number, proxy](const QModelIndex &current) {
        emit currentRowChanged(number, current.isValid() ? proxy->mapToSource(current).row() : -1);
    });
    return p;
}

int DictionaryForm::addPage(TableModel *model, DictionaryConfig config)
{
    const int number = int(m_pages.size());
    m_pages.push_back(makePage(model, std::move(config), number));
    try {
        // The new page's rows are read at once. A database refusal is reported, but the page is
        // still added and its number returned.
        model->select();
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
    }
    return number;
}

bool DictionaryForm::setCurrentPage(int page)
{
    if (page < 0 || page >= pageCount())
        return false;
    if (page == m_current)
        return true;
    // Leaving the current page while it is being edited is refused with a warning.
    if (!mayChangePage())
        return false;
    // Commits any open editor on the page being left; the new page then starts in browse mode.
    grid()->commitEditing();
    m_current = page;
    setMode(Mode::Browse);
    emit currentPageChanged(page);
    return true;
}

void DictionaryForm::setBody(QWidget *body)
{
    if (!body || body == m_body)
        return;
    // The first grid may already sit inside `body` (and so have left this layout).
    const int at = m_layout->indexOf(m_body);
    // Deleting the taken layout item frees the item, not the widget, which may now sit elsewhere.
    if (at >= 0)
        delete m_layout->takeAt(at);
    m_layout->insertWidget(m_bodyIndex, body, 1);
    m_body = body;
}

bool DictionaryForm::editingAllowed() const
{
    const DictionaryConfig &first = config(0);
    // Only page 0's mayEdit decides, for all pages; without one, editing is allowed.
    return !first.mayEdit || first.mayEdit();
}

bool DictionaryForm::checkEditingAllowed()
{
    if (editingAllowed())
        return true;
    const DictionaryConfig &first = config(0);
    interaction().warn(first.editRefusal.isEmpty() ? ui::texts::dictionary::noEditRight() : first.editRefusal);
    return false;
}

void DictionaryForm::setInteraction(Interaction *interaction)
{
    // Null restores the form's own Interaction.
    m_interaction = interaction ? interaction : m_ownInteraction.get();
}

Interaction &DictionaryForm::interaction() const
{
    return *m_interaction;
}

QAction *DictionaryForm::action(Command command) const
{
    return m_actions[size_t(command)];
}

QString DictionaryForm::modeText() const
{
    return m_modeLabel->text();
}

QString DictionaryForm::hintText() const
{
    return m_hintLabel->text();
}

void DictionaryForm::setMode(Mode mode)
{
    // Models are set read-only before the grids are repainted and the actions updated. modeChanged
    // is emitted last, so listeners see everything in the new mode.
    m_mode = mode;
    const bool editing = mode != Mode::Browse;
    // Only the current page is edited; the others show their rows read-only meanwhile.
    for (int page = 0; page < pageCount(); ++page)
        if (model(page) != model())
            model(page)->setReadOnly(true);
    model()->setReadOnly(!editing);
    paintGrids();
    m_modeLabel->setText(mode == Mode::Browse ? ui::texts::dictionary::browseMode()
            : mode == Mode::Add               ? ui::texts::dictionary::addMode()
                                              : ui::texts::dictionary::editMode());
    // In add or edit mode the status bar shows the delete hint; in browse mode it is empty.
    m_hintLabel->setText(editing ? ui::texts::dictionary::deleteHint() : QString());
    updateActions();
    emit modeChanged(mode);
}

void DictionaryForm::paintGrids()
{
    const bool editing = m_mode != Mode::Browse;
    for (int page = 0; page < pageCount(); ++page) {
        const bool edited = editing && page == m_current;
        // Rows must not move under the user's hands while editing: sorting only in browse mode.
        grid(page)->setSortingEnabled(!edited);
        // With dynamic sorting off, an edited value neither re-sorts nor re-filters the rows until
        // browse mode turns it back on.
        proxy(page)->setDynamicSortFilter(!edited);
        QPalette palette = grid(page)->palette();
        // The edited grid takes the window colour and the others the browse colour, so the page
        // under edit stands out.
        palette.setColor(QPalette::Base, edited ? QWidget::palette().color(QPalette::Window) : kBrowseColour);
        grid(page)->setPalette(palette);
    }
}

void DictionaryForm::updateActions()
{
    const bool editing = m_mode != Mode::Browse;
    const bool allowed = editingAllowed();
    // When editing is allowed, Add and Delete are open in any mode. Edit is open only in browse
    // mode, Save and Cancel only while editing.
    action(Command::Add)->setEnabled(allowed);
    action(Command::Delete)->setEnabled(allowed);
    action(Command::Edit)->setEnabled(!editing && allowed);
    action(Command::Save)->setEnabled(editing);
    action(Command::Cancel)->setEnabled(editing);
}

int DictionaryForm::currentRow(int page) const
{
    const QModelIndex current = grid(page)->currentIndex();
    // Maps the grid's current index back through the proxy; -1 when there is none.
    return current.isValid() ? proxy(page)->mapToSource(current).row() : -1;
}

void DictionaryForm::focusCell(int page, int row, int column)
{
    if (row < 0)
        return;
    DictionaryGrid *view = grid(page);
    TableModel *m = model(page);
    // A missing or hidden column falls back to the first visible one. If every column is hidden,
    // the column equals the column count, the index below is invalid and nothing happens.
    if (column < 0 || view->isColumnHidden(column)) {
        column = 0;
        while (column < m->columnCount() && view->isColumnHidden(column))
            ++column;
    }
    // A row hidden by the search filter has no proxy index, so it is not focused.
    const QModelIndex index = proxy(page)->mapFromSource(m->index(row, column));
    if (!index.isValid())
        return;
    view->setFocus();
    view->setCurrentIndex(index);
    view->scrollTo(index);
}

// Reads the current page's rows. A DbError is reported and gives false.
bool DictionaryForm::reload()
{
    try {
        model()->select();
        return true;
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
        return false;
    }
}

void DictionaryForm::addRecord()
{
    if (searchBox())
        searchBox()->clear(); // a new, empty row must not be hidden by the search
    TableModel *m = model();
    // A negative row means no row was added, so nothing is focused.
    const int row = m->appendRow();
    if (row < 0)
        return;
    // Starts in the first visible, editable column: with column 0 hidden and column 1 read-only,
    // the cursor lands on column 2.
    int column = 0;
    while (column < m->columnCount() && (grid()->isColumnHidden(column) || !m->columns()[size_t(column)].editable))
        ++column;
    focusCell(row, column);
    grid()->edit(grid()->currentIndex());
}

void DictionaryForm::add()
{
    if (!checkEditingAllowed())
        return;
    grid()->commitEditing();
    // When addOutsideGrid returns true the add was handled elsewhere, and the mode is left
    // unchanged.
    if (addOutsideGrid())
        return;
    // Browse and edit switch to add mode first; in add mode, repeated adds append further rows.
    if (m_mode == Mode::Browse || m_mode == Mode::Edit)
        setMode(Mode::Add);
    addRecord();
}

void DictionaryForm::edit()
{
    // Edit is refused outside browse mode.
    if (m_mode != Mode::Browse || !checkEditingAllowed())
        return;
    setMode(Mode::Edit);
    grid()->setFocus();
}

bool DictionaryForm::save()
{
    // Browse mode has nothing to save and counts as success. The open editor is committed next, so
    // its value is part of what apply writes.
    if (m_mode == Mode::Browse)
        return true;
    grid()->commitEditing();
    if (!checkEditingAllowed())
        return false;
    const ApplyOutcome out = model()->apply();
    // Each failed outcome keeps the form in its mode with its edits, warns or reports the error,
    // and moves the cursor to the offending cell.
    switch (out.kind) {
    case ApplyOutcome::Kind::Saved: {
        // Read back what was stored, staying on the row the user was on.
        const int row = currentRow();
        const int column = grid()->currentIndex().column();
        setMode(Mode::Browse);
        reload();
        // Row and column are remembered before the reload. If the list shrank, say to 5 rows with
        // the cursor on row 9, the cursor goes to row 4; an empty list gives -1, which focusCell
        // ignores.
        focusCell(std::min(row, model()->rowCount() - 1), column);
        return true;
    }
    case ApplyOutcome::Kind::Invalid:
        interaction().warn(out.problem.message);
        focusCell(out.problem.row, out.problem.column);
        return false;
    case ApplyOutcome::Kind::Conflict:
        interaction().warn(out.problem.message);
        focusCell(out.problem.row, out.problem.column);
        return false;
    case ApplyOutcome::Kind::DatabaseError:
        interaction().error(out.problem.message);
        focusCell(out.problem.row, out.problem.column);
        return false;
    }
    return false;
}

void DictionaryForm::cancel()
{
    // Closes any editor without storing its value, drops the model's cached edits with revert and
    // returns to browse mode, all without asking.
    grid()->discardEditing();
    model()->revert();
    setMode(Mode::Browse);
}

void DictionaryForm::refresh()
{
    grid()->commitEditing();
    // Only dirty edits ask first; edit mode with nothing changed is simply left.
    if (m_mode != Mode::Browse && model()->isDirty()) {
        // Refreshing would drop the edits: save them first, or stay.
        if (!interaction().ask(ui::texts::dictionary::saveChangesQuestion()) || !save())
            return;
    }
    if (m_mode != Mode::Browse)
        setMode(Mode::Browse);
    // The cursor stays on the same row number after the reload, clamped to the last row as in
    // save.
    const int row = currentRow();
    reload();
    focusCell(std::min(row, model()->rowCount() - 1), grid()->currentIndex().column());
}

QList<int> DictionaryForm::rowsToDelete() const
{
    QList<int> rows;
    // A row selection yields one index per column, so the selection is reduced to distinct source
    // rows in ascending order.
    if (config().multiDelete) {
        std::set<int> seen;
        for (const QModelIndex &i : grid()->selectionModel()->selectedIndexes())
            seen.insert(proxy()->mapToSource(i).row());
        for (int r : seen)
            rows << r;
    }
    // One selected row or none falls back to the current row, so a single delete targets the row
    // with the cursor.
    if (rows.size() <= 1) {
        rows.clear();
        if (currentRow() >= 0)
            rows << currentRow();
    }
    return rows;
}

void DictionaryForm::deleteSelected()
{
    grid()->commitEditing();
    if (!checkEditingAllowed())
        return;
    const QList<int> rows = rowsToDelete();
    if (rows.isEmpty()) {
        interaction().warn(ui::texts::dictionary::nothingSelected());
        return;
    }
    const QString question = rows.size() > 1 ? ui::texts::dictionary::deleteManyQuestion() : ui::texts::dictionary::deleteQuestion();
    if (!interaction().askOkCancel(question, ui::texts::dictionary::deleteCaption()))
        return;
    // The rows are deleted through the model at once, whatever the mode. A failure is reported as
    // an error for database errors and as a warning otherwise.
    const ApplyOutcome out = model()->deleteRowsNow(rows);
    if (!out.ok()) {
        if (out.kind == ApplyOutcome::Kind::DatabaseError)
            interaction().error(out.problem.message);
        else
            interaction().warn(out.problem.message);
        return;
    }
    interaction().inform(ui::texts::dictionary::deleted());
    // In browse mode the list is read again; while editing, the other cached edits stay.
    if (m_mode == Mode::Browse)
        reload();
    // The cursor goes to the first deleted row's position, clamped to the last row, in the first
    // visible column.
    focusCell(std::min(rows.first(), model()->rowCount() - 1), -1);
}

bool DictionaryForm::mayChangePage()
{
    if (m_mode == Mode::Browse)
        return true;
    // Only page 0's pageRefusal text is used, for every page.
    const QString &refusal = config(0).pageRefusal;
    interaction().warn(refusal.isEmpty() ? ui::texts::dictionary::saveFirst() : refusal);
    return false;
}

// Keeps a QTabWidget in step with the pages: pageOfTab maps a tab index to a page number, and a
// tab outside the map only checks that no edits are pending. A refused switch puts the previous
// tab back, and m_pageGuard stops that programmatic change from being checked again.
void DictionaryForm::guardPages(QTabWidget *tabs, QList<int> pageOfTab)
{
    // Shared by the lambda's copies, so the last accepted tab survives between calls.
    auto last = std::make_shared<int>(tabs->currentIndex());
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, last, pageOfTab](int index) {
        if (m_pageGuard || index == *last)
            return;
        const bool allowed = index >= 0 && index < pageOfTab.size() ? setCurrentPage(pageOfTab[index]) : mayChangePage();
        if (!allowed) {
            m_pageGuard = true;
            tabs->setCurrentIndex(*last);
            m_pageGuard = false;
            return;
        }
        *last = index;
    });
}

void DictionaryForm::setChoices(int page, std::vector<DictionaryChoice> choices)
{
    // Replaces the page's code/caption lists. The repaint shows the new captions at once, while an
    // editor that is already open keeps its old items.
    m_pages[size_t(page)].config.choices = std::move(choices);
    grid(page)->viewport()->update();
}

QSize DictionaryForm::sizeHint() const
{
    // Widens the hint to the visible columns plus the row-number header and scroll bar, and
    // heightens it so the grid shows between 15 and 20 rows.
    const QSize base = BaseForm::sizeHint();
    const DictionaryGrid *view = grid(0);
    const QHeaderView *columns = view->horizontalHeader();
    // The row numbers' column grows with the rows read later: room for four digits.
    int width = std::max(view->verticalHeader()->sizeHint().width(), view->fontMetrics().horizontalAdvance(QStringLiteral("00000")))
        + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    // Finds the last visible column, which is the one the header stretches.
    int last = -1;
    for (int c = 0; c < model(0)->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            last = c;
    for (int c = 0; c <= last; ++c) {
        if (view->isColumnHidden(c))
            continue;
        // The last column stretches over what is left: its own width says nothing of its content.
        width += c == last && columns->stretchLastSection() ? std::max(columns->defaultSectionSize(), columns->sectionSizeHint(c))
                                                            : columns->sectionSize(c);
    }
    // A window opens a good page of rows tall even while its grid is still empty (a staff member not
    // chosen yet), and never taller than the main window holds at 1366x768.
    const int rows = std::clamp(model(0)->rowCount(), 15, 20);
    const int gridHeight = columns->sizeHint().height() + rows * view->verticalHeader()->defaultSectionSize() + 2 * view->frameWidth()
        + view->horizontalScrollBar()->sizeHint().height();
    // Swaps the grid's own height hint inside the base hint for the computed grid height.
    const int height = base.height() - view->sizeHint().height() + gridHeight;
    return { std::max(base.width(), width), std::max(base.height(), height) };
}

void DictionaryForm::closeEvent(QCloseEvent *event)
{
    // Commits any open editor first, so a value typed but not yet confirmed counts as an edit.
    grid()->commitEditing();
    if (m_mode != Mode::Browse) {
        if (model()->isDirty()) {
            // Unsaved edits: saved on yes; on no the window stays open with them ("取消" drops them).
            if (!interaction().ask(ui::texts::dictionary::saveChangesQuestion()) || !save()) {
                event->ignore();
                return;
            }
        } else {
            // Edit mode without changes is simply left before closing.
            setMode(Mode::Browse);
        }
    }
    // Reached only when the close was not refused above, so BaseForm's handling runs for accepted
    // closes only.
    BaseForm::closeEvent(event);
}

} // namespace lis
