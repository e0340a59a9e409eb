/*
 * Shows one instrument's calculated items in a read-only dictionary grid and edits their formulas
 * through two actions of its own, which take the place of the base form's add, delete and edit
 * commands. The instrument combo box drives the model: chooseInstrument sets the instrument on the
 * FormulaItemModel and reloads. Editing and clearing both start with chosenRow and change the
 * database outside the grid, through the editor dialog's save or through clearFormula. Both then
 * reload and put the cursor back on the same item id, because a reload rebuilds the rows.
 */
#include "results/ui/FormulaDictionaryForm.h"

#include "core/CoreTexts.h"
#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "data/DbError.h"
#include "results/ResultsTexts.h"
#include "results/ui/FormulaEditorDialog.h"
#include "results/ui/InstrumentChoice.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>

namespace lis {

namespace msgs = results::texts::formulaDictionary;
using results::FormulaItemModel;

namespace {

// The operand loop counts on Operand1 to Operand5 being consecutive column numbers; only then are
// all five id columns hidden.
DictionaryConfig formulaConfig(std::function<bool()> mayEdit)
{
    DictionaryConfig c;
    c.gridName = QStringLiteral("formulas");
    // The names say what the ids mean: the bare ids stay out of sight.
    c.hiddenColumns = { FormulaItemModel::Name };
    for (int column = FormulaItemModel::Operand1; column <= FormulaItemModel::Operand5; ++column)
        c.hiddenColumns << column;
    c.mayEdit = std::move(mayEdit);
    c.editRefusal = msgs::noEditRight();
    return c;
}

} // namespace

FormulaDictionaryForm::FormulaDictionaryForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent)
    : DictionaryForm(forms::formulaDictionary(), context, new FormulaItemModel(*context.db), formulaConfig(std::move(mayEdit)), parent)
{
    setWindowTitle(msgs::windowTitle());

    // The grid is never edited in place: a formula is built in the editor and cleared as a whole,
    // so the tool bar offers those two in place of adding, deleting and changing rows.
    for (Command c : { Command::Add, Command::Delete, Command::Edit, Command::Save, Command::Cancel }) {
        action(c)->setVisible(false);
        action(c)->setEnabled(false);
    }
    QAction *refresh = action(Command::Refresh);
    // QKeySequence::mnemonic turns the '&' letter of each caption into an Alt shortcut. The
    // widget-with-children context limits that shortcut to this form, and adding the action to the
    // form keeps it live. Inserting before Refresh places both actions ahead of it on the tool
    // bar.
    m_editFormula = new QAction(msgs::editButton(), this);
    m_deleteFormula = new QAction(msgs::deleteButton(), this);
    for (QAction *a : { m_editFormula, m_deleteFormula }) {
        a->setShortcut(QKeySequence::mnemonic(a->text()));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        toolBar()->insertAction(refresh, a);
        addAction(a);
    }
    connect(m_editFormula, &QAction::triggered, this, &FormulaDictionaryForm::editFormula);
    connect(m_deleteFormula, &QAction::triggered, this, &FormulaDictionaryForm::deleteFormula);
    // The mode stays browse; the tool bar's own buttons must not come back with it.
    connect(this, &DictionaryForm::modeChanged, this, [this] {
        // This list must name the same five commands as the hiding loop above; a command left out
        // here could be re-enabled by a mode change.
        for (Command c : { Command::Add, Command::Delete, Command::Edit, Command::Save, Command::Cancel })
            action(c)->setEnabled(false);
    });
    connect(grid(), &QAbstractItemView::doubleClicked, this, &FormulaDictionaryForm::editFormula);

    m_instrument = addInstrumentChoice(*this, msgs::instrumentLabel());
    connect(m_instrument, &QComboBox::currentIndexChanged, this, [this] { chooseInstrument(m_instrument->currentData().toString()); });
    // addInstrumentChoice fills the box before the connect above, so its first selection reached
    // no slot here; this call loads the first instrument. With an empty box the grid is not
    // loaded.
    if (m_instrument->count() > 0)
        chooseInstrument(m_instrument->currentData().toString());
}

FormulaItemModel *FormulaDictionaryForm::items() const
{
    // The cast holds because the constructor hands the base a FormulaItemModel as its model.
    return static_cast<FormulaItemModel *>(model());
}

void FormulaDictionaryForm::chooseInstrument(const QString &code)
{
    // Keeps box and model in step. A code that is in the box but not current gets selected, and
    // that change calls back here with the same code, now current, so the model is set and
    // reloaded once. A code missing from the box (findData gives -1) is still set on the model,
    // and the box is left as it is.
    const int index = m_instrument->findData(code);
    if (index >= 0 && index != m_instrument->currentIndex()) {
        m_instrument->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    items()->setInstrument(code);
    reload();
    focusCell(0, FormulaItemModel::Caption);
}

int FormulaDictionaryForm::chosenRow()
{
    // When editing is refused, -1 is returned before the row is looked at; the warning below
    // covers only a missing row.
    if (!checkEditingAllowed())
        return -1;
    const int row = currentRow();
    if (row < 0)
        interaction().warn(msgs::chooseItemFirst());
    return row;
}

void FormulaDictionaryForm::editFormula()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    const qint64 item = items()->itemId(row);
    std::vector<results::OperandChoice> operands;
    try {
        // Operand choices are read before the dialog is built, so a database refusal shows the
        // error and no editor opens.
        operands = results::operandChoices(*context().db, items()->instrument());
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
        return;
    }
    results::FormulaEditorDialog editor(*context().db, interaction(), item, items()->text(row, FormulaItemModel::Caption),
        items()->text(row, FormulaItemModel::Formula), std::move(operands), this);
    if (runEditor)
        runEditor(editor);
    else
        editor.exec();
    // Only an accepted editor has stored a formula; a rejected one leaves the grid untouched.
    if (editor.result() != QDialog::Accepted)
        return;
    reload();
    focusCell(items()->findRow(FormulaItemModel::Item, QString::number(item)), FormulaItemModel::Formula);
}

void FormulaDictionaryForm::deleteFormula()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    if (!interaction().askOkCancel(ui::texts::dictionary::deleteQuestion(), ui::texts::dictionary::deleteCaption()))
        return;
    const qint64 item = items()->itemId(row);
    try {
        results::clearFormula(*context().db, item);
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
        return;
    }
    interaction().inform(ui::texts::dictionary::deleted());
    reload();
    // The item row stays after its formula is cleared, so it can be found again by its id.
    focusCell(items()->findRow(FormulaItemModel::Item, QString::number(item)), FormulaItemModel::Formula);
}

} // namespace lis
