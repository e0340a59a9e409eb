#pragma once

#include "core/TableModel.h"

#include <QList>
#include <QString>
#include <vector>

namespace lis::results {

// The calculated items of one instrument with their formulas, as the formula dictionary lists
// them: every item that has a formula row, and every calculated item (type "C") without one yet.
// Read only: a formula is written through saveFormula and cleared through clearFormula, never by
// editing the grid, and no report item is ever deleted from here.
class FormulaItemModel : public TableModel {
    Q_OBJECT
public:
    enum Column {
        Item, // BGXMID
        Name, // BGXMMC
        Caption, // MC0000: "name(id)"
        Formula, // JSGS00
        Operand1, // XMID01..XMID05 as text
        Operand5 = Operand1 + 4,
        OperandName1, // MC0001..MC0005: "name(id)" or empty
        OperandName5 = OperandName1 + 4,
    };

    explicit FormulaItemModel(Database &db, QObject *parent = nullptr);
    void setInstrument(const QString &instrument);
    const QString &instrument() const { return m_instrument; }
    qint64 itemId(int row) const { return value(row, Item).toLongLong(); }
    // Whether the item of the row has a formula.
    bool hasFormula(int row) const { return !text(row, Formula).trimmed().isEmpty(); }

protected:
    std::optional<CellProblem> checkDelete(int row) const override;

private:
    QString m_instrument;
};

// A report item a formula may use: the instrument's items in use of type "N" or "C", named by
// their English name where they have one.
struct OperandChoice {
    qint64 id = 0;
    QString name;
};
std::vector<OperandChoice> operandChoices(Database &db, const QString &instrument);

// Why a formula may not be stored: it is empty, fails the syntax check, uses more than five
// items or names an item the report item dictionary does not have. Empty when it may be stored.
QString formulaProblem(Database &db, const QString &formula);

// Stores the formula of a calculated item: its row is made when it has none, and the operand slots
// XMID01..XMID05 take the items in the order the formula first names them. One short transaction;
// nothing is written when the formula has a problem (returned).
QString saveFormula(Database &db, qint64 bgxmid, const QString &formula);

// Clears the formula of an item (its operands and text); the row itself stays.
void clearFormula(Database &db, qint64 bgxmid);

// What the editor's test panel shows for the formula with the typed operand values (item id, text):
// the value, or "公式有错误" with `message` set to the reason when there is one to tell.
struct FormulaTest {
    QString shown;
    QString message;
};
FormulaTest testFormula(const QString &formula, const QList<std::pair<qint64, QString>> &typed);

} // namespace lis::results
