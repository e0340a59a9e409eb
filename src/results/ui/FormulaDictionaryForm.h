#pragma once

#include "results/FormulaDictionary.h"
#include "ui/ui/DictionaryForm.h"

#include <functional>

class QComboBox;

namespace lis::results {
class FormulaEditorDialog;
}

namespace lis {

// "公式定义字典": an instrument's calculated items with their formulas. The grid only shows them;
// "编辑公式" opens the formula editor for the current item and "删除公式" clears its formula after
// asking (the report item stays).
class FormulaDictionaryForm : public DictionaryForm {
    Q_OBJECT
public:
    // `mayEdit` answers whether the user may change formulas at the moment of a command.
    FormulaDictionaryForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent = nullptr);

    QComboBox *instrumentBox() const { return m_instrument; }
    results::FormulaItemModel *items() const;
    QAction *editFormulaAction() const { return m_editFormula; }
    QAction *deleteFormulaAction() const { return m_deleteFormula; }
    void chooseInstrument(const QString &code);

    // Runs the editor; tests work the dialog here instead of its own event loop.
    std::function<void(results::FormulaEditorDialog &)> runEditor;

public slots:
    void editFormula();
    void deleteFormula();

private:
    // The current row, when the user may change formulas and a row is chosen (else told why); -1
    // otherwise.
    int chosenRow();

    QComboBox *m_instrument;
    QAction *m_editFormula;
    QAction *m_deleteFormula;
};

} // namespace lis
