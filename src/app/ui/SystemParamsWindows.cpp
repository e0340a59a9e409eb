/*
 * Two settings forms. PersonalSettingsWindow loads the staff member's settings once, shows the
 * input method, lookup options, four printers and an orderable collection list, and writes them
 * all back through savePersonalSettings when OK is pressed. LabParameterWindow lists parameters as
 * name, value and remark rows; the value column can be edited only in edit mode. Each value item
 * keeps its loaded text under Qt::UserRole, which is the baseline for change detection, saving and
 * cancelling. When an Interaction is given, both forms and their base form ask through it;
 * database errors are shown through MessageDialog.
 */
#include "app/ui/SystemParamsWindows.h"

#include "core/Identifiers.h"

#include "app/AppContext.h"
#include "app/MainWindowSession.h"
#include "ui/ui/DialogParts.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MessageDialog.h"
#include "ui/ui/GridSizing.h"
#include "ui/ui/WidgetInteraction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace lis {

namespace {
// The base form asks through the window's own message boxes (a test's script) when it has them.
BaseFormContext baseFormContextAsking(const FormContext &context, Interaction *ui)
{
    // A given Interaction replaces the one from the context; with null, the context's own is kept.
    BaseFormContext out = baseFormContext(context);
    if (ui)
        out.ui = ui;
    return out;
}
} // namespace

// ---- TfrmSysParams ----

PersonalSettingsWindow::PersonalSettingsWindow(const FormContext &context, QWidget *parent, Interaction *ui)
    : BaseForm(forms::personalSettings(), baseFormContextAsking(context, ui), parent)
    , m_context(context)
    , m_ui(givenOrOwnInteraction(this, ui, m_ownUi))
{
    setWindowTitle(app::texts::personalSettings::caption());
    // Settings are read once here; the window never reloads them while it is open.
    const PersonalSettings current = loadPersonalSettings(m_context.database(), m_context.session.staffId, m_context.shell.user);
    // The choices are kept in m_inputMethods because save passes the same list to
    // savePersonalSettings.
    m_inputMethods = inputMethodChoices(workstationInputMethods(), current.inputMethod);

    auto *inputGroup = new QGroupBox(app::texts::personalSettings::inputMethodGroup(), this);
    m_inputMethod = new QComboBox(inputGroup);
    m_inputMethod->setObjectName(QStringLiteral("edInputMethod"));
    m_inputMethod->setEditable(true);
    m_inputMethod->addItems(m_inputMethods);
    // indexOf gives -1 when the trimmed saved method is not in the list, and the clamp then
    // selects the first entry.
    m_inputMethod->setCurrentIndex(std::max(0, int(m_inputMethods.indexOf(current.inputMethod.trimmed()))));
    (new QHBoxLayout(inputGroup))->addWidget(m_inputMethod);

    auto *lookupGroup = new QGroupBox(app::texts::personalSettings::lookupGroup(), this);
    auto *lookupForm = new QFormLayout(lookupGroup);
    m_searchColumn = new QComboBox(lookupGroup);
    m_searchColumn->setObjectName(QStringLiteral("edInputMethodType"));
    m_searchColumn->setEditable(true);
    m_searchColumn->addItems(searchColumnChoices());
    // This combo is editable, so a saved value that is not among the choices still shows as text.
    // The direction combo below is not editable, so an unknown value leaves its first item
    // selected.
    m_searchColumn->setCurrentText(current.searchColumn);
    m_direction = new QComboBox(lookupGroup);
    m_direction->setObjectName(QStringLiteral("edPPFX00"));
    m_direction->addItems(directionChoices());
    m_direction->setCurrentText(current.direction);
    m_rowLimit = new QSpinBox(lookupGroup);
    m_rowLimit->setObjectName(QStringLiteral("edJLS000"));
    // QSpinBox clamps the loaded value into 1..999, so a stored 0 shows as 1.
    m_rowLimit->setRange(1, 999);
    m_rowLimit->setValue(current.rowLimit);
    m_rowLimit->setSuffix(QStringLiteral(" ") + app::texts::personalSettings::rowLimitSuffix());
    lookupForm->addRow(app::texts::personalSettings::searchColumnLabel(), m_searchColumn);
    lookupForm->addRow(app::texts::personalSettings::directionLabel(), m_direction);
    lookupForm->addRow(app::texts::personalSettings::rowLimitLabel(), m_rowLimit);

    auto *printerGroup = new QGroupBox(app::texts::personalSettings::printerGroup(), this);
    auto *printerForm = new QFormLayout(printerGroup);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    const QString labels[4]
        = { app::texts::personalSettings::inpatientBarcodePrinter(), app::texts::personalSettings::outpatientBarcodePrinter(),
              app::texts::personalSettings::reportPrinter(), app::texts::personalSettings::specimenPrinter() };
    const QString values[4]
        = { current.inpatientBarcodePrinter, current.outpatientBarcodePrinter, current.reportPrinter, current.specimenPrinter };
    // Array slots are fixed: 0 inpatient barcode, 1 outpatient barcode, 2 report, 3 specimen.
    // save() reads the same slots.
    for (int i = 0; i < 4; ++i) {
        m_printers[i] = new QComboBox(printerGroup);
        m_printers[i]->setEditable(true);
        m_printers[i]->addItems(printers);
        // An empty saved printer falls back to the system's default printer name.
        m_printers[i]->setCurrentText(values[i].isEmpty() ? QPrinterInfo::defaultPrinterName() : values[i]);
        printerForm->addRow(labels[i], m_printers[i]);
    }

    auto *collectionGroup = new QGroupBox(app::texts::personalSettings::collectionGroup(), this);
    auto *collectionRow = new QHBoxLayout(collectionGroup);
    m_collection = new QListWidget(collectionGroup);
    m_collection->addItems(current.collectionOrder);
    // Selecting the first row lets the up and down buttons work without a click first.
    if (m_collection->count())
        m_collection->setCurrentRow(0);
    auto *upDown = new QVBoxLayout;
    auto *up = new QPushButton(app::texts::personalSettings::up(), collectionGroup);
    auto *down = new QPushButton(app::texts::personalSettings::down(), collectionGroup);
    upDown->addWidget(up);
    upDown->addWidget(down);
    upDown->addStretch();
    collectionRow->addWidget(m_collection, 1);
    collectionRow->addLayout(upDown);
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });

    m_ok = new QPushButton(app::texts::personalSettings::ok(), this);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(app::texts::personalSettings::cancel(), this);
    // The window closes only when saving succeeded; a failure keeps it open with the user's
    // entries.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (save())
            close();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto *left = new QVBoxLayout;
    left->addWidget(inputGroup);
    left->addWidget(lookupGroup);
    left->addWidget(printerGroup);
    left->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addWidget(collectionGroup, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(buttons);
}

PersonalSettingsWindow::~PersonalSettingsWindow() = default;

// Moves the current entry one place. It does nothing with no selection or at either end: row 0
// with delta -1 gives target -1 and returns. Row 2 of 5 with delta 1 takes the item out and
// reinserts it at 3.
void PersonalSettingsWindow::move(int delta)
{
    const int row = m_collection->currentRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= m_collection->count())
        return;
    QListWidgetItem *item = m_collection->takeItem(row);
    m_collection->insertItem(target, item);
    m_collection->setCurrentRow(target);
}

bool PersonalSettingsWindow::save()
{
    PersonalSettings s;
    s.inputMethod = m_inputMethod->currentText();
    s.searchColumn = m_searchColumn->currentText();
    s.direction = m_direction->currentText();
    s.rowLimit = m_rowLimit->value();
    s.inpatientBarcodePrinter = m_printers[0]->currentText();
    s.outpatientBarcodePrinter = m_printers[1]->currentText();
    s.reportPrinter = m_printers[2]->currentText();
    s.specimenPrinter = m_printers[3]->currentText();
    // The collection order is saved exactly as the list shows it.
    for (int i = 0; i < m_collection->count(); ++i)
        s.collectionOrder << m_collection->item(i)->text();
    try {
        // The boolean from savePersonalSettings decides whether the window closes; a DbError is
        // shown and counts as a failed save.
        return savePersonalSettings(m_context.database(), *m_ui, m_context.session.staffId, s, m_inputMethods, m_context.shell.user);
    } catch (const DbError &e) {
        MessageDialog::showDbError(e, {}, {}, {}, this);
        return false;
    }
}

// ---- TfrmJY_SystemParam ----

LabParameterWindow::LabParameterWindow(const FormContext &context, QWidget *parent, Interaction *ui)
    : BaseForm(forms::labParameters(), baseFormContextAsking(context, ui), parent)
    , m_context(context)
    , m_ui(givenOrOwnInteraction(this, ui, m_ownUi))
{
    setWindowTitle(app::texts::labParameters::caption());

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *edit = tools->addAction(app::texts::labParameters::edit());
    QAction *saveAction = tools->addAction(app::texts::labParameters::save());
    QAction *cancelAction = tools->addAction(app::texts::labParameters::cancel());
    QAction *refreshAction = tools->addAction(app::texts::labParameters::refresh());
    QAction *query = tools->addAction(app::texts::labParameters::query());
    QAction *exitAction = tools->addAction(app::texts::labParameters::exit());
    // Only the edit and save actions get object names.
    edit->setObjectName(QStringLiteral("TBtnEdit"));
    saveAction->setObjectName(QStringLiteral("TBtnSave"));

    m_queryBar = new QWidget(this);
    auto *qh = new QHBoxLayout(m_queryBar);
    qh->setContentsMargins(0, 0, 0, 0);
    m_queryField = new QComboBox(m_queryBar);
    m_queryField->addItems(labParameterFieldChoices());
    m_queryText = new QLineEdit(m_queryBar);
    auto *run = new QPushButton(app::texts::labParameters::query(), m_queryBar);
    qh->addWidget(m_queryField);
    qh->addWidget(m_queryText, 1);
    qh->addWidget(run);
    // The query bar stays hidden until the Query action toggles it.
    m_queryBar->hide();

    m_model = new QStandardItemModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("DBGridEh1"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->hide();

    auto *v = new QVBoxLayout(this);
    v->addWidget(tools);
    v->addWidget(m_queryBar);
    v->addWidget(m_view, 1);

    connect(edit, &QAction::triggered, this, [this] { setEditing(true); });
    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    connect(cancelAction, &QAction::triggered, this, &LabParameterWindow::cancel);
    connect(refreshAction, &QAction::triggered, this, &LabParameterWindow::refresh);
    connect(query, &QAction::triggered, this, [this] {
        m_queryBar->setVisible(!m_queryBar->isVisible());
        if (m_queryBar->isVisible())
            m_queryText->setFocus();
    });
    // Run remembers the field and text and refreshes; Enter in the text box clicks Run.
    connect(run, &QPushButton::clicked, this, [this] { runQuery(m_queryField->currentIndex(), m_queryText->text()); });
    connect(m_queryText, &QLineEdit::returnPressed, run, &QPushButton::click);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    keepColumnWidths(m_view, m_view->objectName());
    // The grid is filled as the window is built, which also leaves it in view mode.
    refresh();
}

// A row counts as changed when the value cell's text differs from the loaded text kept under
// UserRole. Every row has three items, as refresh builds them.
bool LabParameterWindow::hasUnsavedEdits() const
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QStandardItem *value = m_model->item(r, 1);
        if (value->text() != value->data(Qt::UserRole).toString())
            return true;
    }
    return false;
}

LabParameterWindow::~LabParameterWindow() = default;

QSize LabParameterWindow::sizeHint() const
{
    return windowSizeAroundGrid(QWidget::sizeHint(), m_view, 12, 20);
}

void LabParameterWindow::runQuery(int field, const QString &text)
{
    // Remembered so the Refresh action repeats the same filter.
    m_lastField = field;
    m_lastText = text;
    refresh();
}

void LabParameterWindow::refresh()
{
    std::vector<LabParameter> rows;
    try {
        // The field index is clamped to 0..2, so -1 (no combo selection) becomes 0 and the
        // LabParameterField is always in range.
        rows = queryLabParameters(m_context.database(), LabParameterField(qBound(0, m_lastField, 2)), m_lastText);
    } catch (const DbError &e) {
        MessageDialog::showDbError(e, {}, {}, {}, this);
        // On a database error the grid keeps its previous rows.
        return;
    }
    // clear() also drops the header labels, so they are set again from the field choices.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(labParameterFieldChoices());
    for (const LabParameter &p : rows) {
        auto *name = new QStandardItem(p.name);
        name->setEditable(false);
        auto *value = new QStandardItem(p.value);
        // The loaded value is stored as the baseline that hasUnsavedEdits, save and cancel compare
        // against.
        value->setData(p.value, Qt::UserRole);
        auto *remark = new QStandardItem(p.remark);
        remark->setEditable(false);
        // Name and remark are read-only, so even in edit mode only the value column can change.
        m_model->appendRow({ name, value, remark });
    }
    fitColumnsToContents(m_view);
    // Reloading discards any unsaved edits, and the window always returns to view mode.
    setEditing(false);
}

void LabParameterWindow::setEditing(bool on)
{
    m_editing = on;
    // In edit mode any click or key starts editing a value cell.
    m_view->setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    // The value column shows the mode.
    const QBrush brush = on ? QBrush(QColor(255, 255, 200)) : QBrush();
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->item(r, 1)->setBackground(brush);
    if (on && m_model->rowCount())
        m_view->setCurrentIndex(m_model->index(qMax(0, m_view->currentIndex().row()), 1));
}

bool LabParameterWindow::save()
{
    // Collects name and new value pairs for changed rows only; saveLabParameters receives the list
    // even when it is empty.
    std::vector<std::pair<QString, QString>> changes;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QStandardItem *value = m_model->item(r, 1);
        if (value->text() != value->data(Qt::UserRole).toString())
            changes.emplace_back(m_model->item(r, 0)->text(), value->text());
    }
    try {
        // When saveLabParameters reports false, the edits and the edit mode are left as they are.
        if (!saveLabParameters(m_context.database(), *m_ui, changes))
            return false;
    } catch (const DbError &e) {
        MessageDialog::showDbError(e, {}, {}, {}, this);
        return false;
    }
    // After a successful save every baseline takes the current text, so hasUnsavedEdits() becomes
    // false.
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->item(r, 1)->setData(m_model->item(r, 1)->text(), Qt::UserRole);
    setEditing(false);
    return true;
}

void LabParameterWindow::cancel()
{
    // Cancel restores every value from its baseline without touching the database.
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->item(r, 1)->setText(m_model->item(r, 1)->data(Qt::UserRole).toString());
    setEditing(false);
}

} // namespace lis
