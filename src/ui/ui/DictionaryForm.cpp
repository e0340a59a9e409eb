#include "ui/ui/DictionaryForm.h"

#include "core/TableModel.h"
#include "ui/UiTexts.h"
#include "ui/ui/LookupEdit.h"
#include "ui/ui/WidgetInteraction.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
// The grid's colour in browse mode, as every dictionary window shows a read-only grid.
const QColor kBrowseColour(0xE8, 0xF3, 0xFF);

const DictionaryPick *pickFor(const DictionaryConfig &config, int column)
{
    for (const auto &p : config.picks)
        if (p.column == column)
            return &p;
    return nullptr;
}
} // namespace

// ---- delegate ----

DictionaryDelegate::DictionaryDelegate(DictionaryForm *form)
    : QStyledItemDelegate(form)
    , m_form(form)
{
}

QWidget *DictionaryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QModelIndex source = m_form->proxy()->mapToSource(index);
    const DictionaryConfig &config = m_form->config();
    QWidget *editor = nullptr;
    if (const DictionaryPick *pick = pickFor(config, source.column()); pick && m_form->context().db) {
        auto *edit = new LookupEdit(parent);
        LookupConfig lookup = pick->lookup;
        if (pick->adjust)
            pick->adjust(lookup, *m_form->model(), source.row());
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
        QString allowed = config.keyFilter ? config.keyFilter(*m_form->model(), source.row(), source.column()) : QString();
        const auto type = m_form->model()->columns()[size_t(source.column())].type;
        if (allowed.isEmpty() && type == TableColumn::Type::Integer)
            allowed = QStringLiteral("[0-9-]");
        else if (allowed.isEmpty() && type == TableColumn::Type::Number)
            allowed = QStringLiteral("[0-9.eE+-]");
        if (!allowed.isEmpty())
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(?:%1)*").arg(allowed)), line));
        editor = line;
    }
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
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DictionaryDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<LookupEdit *>(editor);
    if (!edit) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            model->setData(index, line->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QModelIndex source = m_form->proxy()->mapToSource(index);
    const DictionaryPick *pick = pickFor(m_form->config(), source.column());
    if (pick && edit->chosenRow() && !pick->fill.empty()) {
        for (const auto &[lookupColumn, modelColumn] : pick->fill)
            m_form->model()->setValue(source.row(), modelColumn, edit->chosenValue(lookupColumn));
        return;
    }
    model->setData(index, edit->text(), Qt::EditRole);
}

QColor DictionaryDelegate::rowColour(const QModelIndex &index) const
{
    const DictionaryConfig &config = m_form->config();
    if (!config.rowColour || !index.isValid())
        return {};
    const QModelIndex source = m_form->proxy()->mapToSource(index);
    return config.rowColour(*m_form->model(), source.row());
}

void DictionaryDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor colour = rowColour(index);
    if (colour.isValid())
        option->backgroundBrush = colour;
}

// ---- grid ----

void DictionaryGrid::commitEditing()
{
    auto *delegate = qobject_cast<DictionaryDelegate *>(itemDelegate());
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
    closeEditor(delegate->currentEditor(), QAbstractItemDelegate::RevertModelCache);
}

void DictionaryGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::RevertModelCache ? QAbstractItemDelegate::NoHint : hint);
}

// ---- form ----

DictionaryForm::DictionaryForm(
    const QString &formName, BaseFormContext context, TableModel *model, DictionaryConfig config, QWidget *parent)
    : BaseForm(formName, std::move(context), parent)
    , m_model(model)
    , m_config(std::move(config))
{
    m_model->setParent(this);
    m_ownInteraction = std::make_unique<WidgetInteraction>(this);
    // The opener's message boxes when it hands some (the main window's), else the form's own.
    m_interaction = this->context().ui ? this->context().ui : m_ownInteraction.get();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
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
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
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
    layout->addWidget(m_toolBar);

    m_top = new QVBoxLayout;
    layout->addLayout(m_top);
    if (m_config.searchColumn >= 0) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(m_config.searchCaption, this);
        m_search = new QLineEdit(this);
        label->setBuddy(m_search);
        row->addWidget(label);
        row->addWidget(m_search, 1);
        m_top->addLayout(row);
    }

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(Qt::EditRole);
    if (m_search) {
        m_proxy->setFilterKeyColumn(m_config.searchColumn);
        m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        // The typed text as it is: % and _ are characters, not patterns.
        connect(m_search, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    }

    m_grid = new DictionaryGrid(this);
    m_grid->setModel(m_proxy);
    m_delegate = new DictionaryDelegate(this);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setSelectionMode(m_config.multiDelete ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    // No sort column until the user clicks a title: the rows keep the model's order.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    for (int column : m_config.hiddenColumns)
        m_grid->setColumnHidden(column, true);
    layout->addWidget(m_grid, 1);
    keepColumnWidths(m_grid, m_config.gridName);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_modeLabel = new QLabel(this);
    m_hintLabel = new QLabel(this);
    m_modeLabel->setMinimumWidth(80);
    status->addWidget(m_modeLabel);
    status->addWidget(m_hintLabel, 1);
    layout->addWidget(status);

    auto *deleteKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
    deleteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (m_mode != Mode::Browse)
            deleteSelected();
    });

    setMode(Mode::Browse);
    reload();
}

DictionaryForm::~DictionaryForm() = default;

void DictionaryForm::setInteraction(Interaction *interaction)
{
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
    m_mode = mode;
    const bool editing = mode != Mode::Browse;
    m_model->setReadOnly(!editing);
    // Rows must not move under the user's hands while editing: sorting only in browse mode.
    m_grid->setSortingEnabled(!editing);
    m_proxy->setDynamicSortFilter(!editing);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, editing ? QWidget::palette().color(QPalette::Window) : kBrowseColour);
    m_grid->setPalette(palette);
    m_modeLabel->setText(mode == Mode::Browse ? ui::texts::dictionary::browseMode()
            : mode == Mode::Add               ? ui::texts::dictionary::addMode()
                                              : ui::texts::dictionary::editMode());
    m_hintLabel->setText(editing ? ui::texts::dictionary::deleteHint() : QString());
    updateActions();
    emit modeChanged(mode);
}

bool DictionaryForm::editingAllowed() const
{
    return !m_config.mayEdit || m_config.mayEdit();
}

bool DictionaryForm::checkEditingAllowed()
{
    if (editingAllowed())
        return true;
    interaction().warn(m_config.editRefusal.isEmpty() ? ui::texts::dictionary::noEditRight() : m_config.editRefusal);
    return false;
}

void DictionaryForm::updateActions()
{
    const bool editing = m_mode != Mode::Browse;
    const bool allowed = editingAllowed();
    action(Command::Add)->setEnabled(allowed);
    action(Command::Delete)->setEnabled(allowed);
    action(Command::Edit)->setEnabled(!editing && allowed);
    action(Command::Save)->setEnabled(editing);
    action(Command::Cancel)->setEnabled(editing);
}

int DictionaryForm::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_proxy->mapToSource(current).row() : -1;
}

void DictionaryForm::focusCell(int row, int column)
{
    if (row < 0)
        return;
    if (column < 0 || m_grid->isColumnHidden(column)) {
        column = 0;
        while (column < m_model->columnCount() && m_grid->isColumnHidden(column))
            ++column;
    }
    const QModelIndex index = m_proxy->mapFromSource(m_model->index(row, column));
    if (!index.isValid())
        return;
    m_grid->setFocus();
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

bool DictionaryForm::reload()
{
    try {
        m_model->select();
        return true;
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
        return false;
    }
}

void DictionaryForm::addRecord()
{
    if (m_search)
        m_search->clear(); // a new, empty row must not be hidden by the search
    const int row = m_model->appendRow();
    if (row < 0)
        return;
    int column = 0;
    while (column < m_model->columnCount() && (m_grid->isColumnHidden(column) || !m_model->columns()[size_t(column)].editable))
        ++column;
    focusCell(row, column);
    m_grid->edit(m_grid->currentIndex());
}

void DictionaryForm::add()
{
    if (!checkEditingAllowed())
        return;
    if (m_mode == Mode::Browse || m_mode == Mode::Edit)
        setMode(Mode::Add);
    m_grid->commitEditing();
    addRecord();
}

void DictionaryForm::edit()
{
    if (m_mode != Mode::Browse || !checkEditingAllowed())
        return;
    setMode(Mode::Edit);
    m_grid->setFocus();
}

bool DictionaryForm::save()
{
    if (m_mode == Mode::Browse)
        return true;
    m_grid->commitEditing();
    const ApplyOutcome out = m_model->apply();
    switch (out.kind) {
    case ApplyOutcome::Kind::Saved:
        setMode(Mode::Browse);
        reload();
        return true;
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
    m_grid->discardEditing();
    m_model->revert();
    setMode(Mode::Browse);
}

void DictionaryForm::refresh()
{
    m_grid->commitEditing();
    if (m_mode != Mode::Browse && m_model->isDirty()) {
        // Refreshing would drop the edits: save them first, or stay.
        if (!interaction().ask(ui::texts::dictionary::saveChangesQuestion()) || !save())
            return;
    }
    if (m_mode != Mode::Browse)
        setMode(Mode::Browse);
    const int row = currentRow();
    reload();
    focusCell(std::min(row, m_model->rowCount() - 1), m_grid->currentIndex().column());
}

QList<int> DictionaryForm::rowsToDelete() const
{
    QList<int> rows;
    if (m_config.multiDelete) {
        std::set<int> seen;
        for (const QModelIndex &i : m_grid->selectionModel()->selectedIndexes())
            seen.insert(m_proxy->mapToSource(i).row());
        for (int r : seen)
            rows << r;
    }
    if (rows.size() <= 1) {
        rows.clear();
        if (currentRow() >= 0)
            rows << currentRow();
    }
    return rows;
}

void DictionaryForm::deleteSelected()
{
    if (!checkEditingAllowed())
        return;
    m_grid->commitEditing();
    const QList<int> rows = rowsToDelete();
    if (rows.isEmpty()) {
        interaction().warn(ui::texts::dictionary::nothingSelected());
        return;
    }
    const QString question = rows.size() > 1 ? ui::texts::dictionary::deleteManyQuestion() : ui::texts::dictionary::deleteQuestion();
    if (!interaction().askOkCancel(question, ui::texts::dictionary::deleteCaption()))
        return;
    const ApplyOutcome out = m_model->deleteRowsNow(rows);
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
    focusCell(std::min(rows.first(), m_model->rowCount() - 1), -1);
}

bool DictionaryForm::mayChangePage()
{
    if (m_mode == Mode::Browse)
        return true;
    interaction().warn(ui::texts::dictionary::saveFirst());
    return false;
}

void DictionaryForm::guardPages(QTabWidget *tabs)
{
    auto last = std::make_shared<int>(tabs->currentIndex());
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, last](int index) {
        if (m_pageGuard || index == *last)
            return;
        if (!mayChangePage()) {
            m_pageGuard = true;
            tabs->setCurrentIndex(*last);
            m_pageGuard = false;
            return;
        }
        *last = index;
    });
}

QSize DictionaryForm::sizeHint() const
{
    const QSize base = BaseForm::sizeHint();
    const QHeaderView *columns = m_grid->horizontalHeader();
    // The row numbers' column grows with the rows read later: room for four digits.
    int width = std::max(m_grid->verticalHeader()->sizeHint().width(), m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00000")))
        + 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    int last = -1;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c))
            last = c;
    for (int c = 0; c <= last; ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        // The last column stretches over what is left: its own width says nothing of its content.
        width += c == last && columns->stretchLastSection() ? std::max(columns->defaultSectionSize(), columns->sectionSizeHint(c))
                                                            : columns->sectionSize(c);
    }
    const int rows = std::clamp(m_model->rowCount(), 8, 18);
    const int gridHeight = columns->sizeHint().height() + rows * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth()
        + m_grid->horizontalScrollBar()->sizeHint().height();
    const int height = base.height() - m_grid->sizeHint().height() + gridHeight;
    return { std::max(base.width(), width), std::max(base.height(), height) };
}

void DictionaryForm::closeEvent(QCloseEvent *event)
{
    m_grid->commitEditing();
    if (m_mode != Mode::Browse) {
        if (m_model->isDirty()) {
            // Unsaved edits: saved on yes; on no the window stays open with them ("取消" drops them).
            if (!interaction().ask(ui::texts::dictionary::saveChangesQuestion()) || !save()) {
                event->ignore();
                return;
            }
        } else {
            setMode(Mode::Browse);
        }
    }
    BaseForm::closeEvent(event);
}

} // namespace lis
