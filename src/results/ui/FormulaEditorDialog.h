#pragma once

#include "results/Formula.h"
#include "results/FormulaDictionary.h"

#include <QDialog>
#include <QList>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace lis {
class Database;
class Interaction;
} // namespace lis

namespace lis::results {

// "公式修改": the formula of one calculated item built with buttons (operators, parentheses, the
// logarithm, digits and the instrument's items, at most five of them), tried out with typed operand
// values in the test panel and stored by "确 定" once it passes its checks.
class FormulaEditorDialog : public QDialog {
    Q_OBJECT
public:
    // `item` the calculated item, `caption` how it is named ("name(id)"), `formula` its stored text.
    FormulaEditorDialog(Database &db, Interaction &ui, qint64 item, const QString &caption, const QString &formula,
        std::vector<OperandChoice> operands, QWidget *parent = nullptr);

    QString formula() const { return m_draft.text(); }
    QLineEdit *formulaBox() const { return m_formula; }
    QListWidget *operandList() const { return m_operands; }
    QListWidget *digitList() const { return m_digits; }
    // The button that appends `token` ("(", ")", "+", "-", "*", "/", "^", "Lg").
    QPushButton *tokenButton(const QString &token) const;
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *testButton() const { return m_test; }
    QPushButton *computeButton() const { return m_compute; }
    QPushButton *okButton() const { return m_ok; }
    // The test panel's operand boxes (five; those beyond the formula's operands hidden).
    const QList<QLineEdit *> &valueBoxes() const { return m_values; }
    QLabel *resultLabel() const { return m_result; }
    QWidget *testPanel() const { return m_testPanel; }

public slots:
    void appendToken(const QString &token);
    // Appends the item of `row` of the item list; a sixth item is refused.
    void appendOperand(int row);
    void clearFormula();
    // "测 试": the operand boxes of the formula's items.
    void showTest();
    // "计 算": the formula evaluated with the typed values.
    void compute();
    // "确 定": stores the formula and closes; refused with a message (and nothing stored) otherwise.
    void confirm();

private:
    void showFormula();

    Database &m_db;
    Interaction &m_ui;
    qint64 m_item;
    std::vector<OperandChoice> m_choices;
    formula::FormulaDraft m_draft;
    QLineEdit *m_formula;
    QListWidget *m_operands;
    QListWidget *m_digits;
    QList<QPushButton *> m_tokens;
    QPushButton *m_clear, *m_test, *m_compute, *m_ok;
    QWidget *m_testPanel;
    QList<QLabel *> m_valueLabels;
    QList<QLineEdit *> m_values;
    QLabel *m_result;
};

} // namespace lis::results
