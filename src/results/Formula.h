#pragma once

#include <QList>
#include <QString>

#include <utility>

// The formula language of calculated report items: numbers, item references "[id]", the operators
// + - * / ^ (power, right-associative), the prefix common logarithm "Lg" and parentheses. A formula
// is checked, turned into postfix and evaluated against the operand values of one sample.
namespace lis::results::formula {

// At most this many distinct items a formula may use (the XMID01..XMID05 slots).
inline constexpr int kMaxOperands = 5;

// The syntax check: an empty text when the formula may be evaluated, else the message to show.
QString check(const QString &formula);

// The postfix form of a checked formula: each operand followed by "#", operators as their character
// ("g" for Lg), and a closing "#". "2+3*4" gives "2#3#4#*+#".
QString toPostfix(const QString &formula);

// The operand values list handed to the evaluator: "id|value*" per operand.
QString operandValues(const QList<std::pair<qint64, double>> &values);

// The distinct item ids a formula refers to, in the order they first appear.
QList<qint64> itemReferences(const QString &formula);

struct Evaluation {
    bool ok = false;
    double value = 0;
    QString message; // the message to show when the check or the evaluation failed
    qint64 missingItem = 0; // an item the formula refers to that the values list lacks
};

// Checks the formula, converts it and evaluates it with the values list. A referred item absent from
// the list, a division by zero or a value that is not a real number (Lg of zero, a negative number
// to a fractional power) fails the evaluation.
Evaluation evaluate(const QString &formula, const QString &values);

// The text a calculated value is stored as, rounded to `decimals` places on its decimal digits: a
// half rounds up, so 1.235 gives "1.24" and -1.235 gives "-1.23". A value of 0 and a negative
// precision (the counting and power-of-ten formats) keep the value unrounded.
QString roundedText(double value, int decimals);

// The formula as the editor builds it from its buttons: tokens are appended, each new item takes
// the next free operand slot, and an item beyond the fifth is refused.
class FormulaDraft {
public:
    FormulaDraft() = default;
    FormulaDraft(const QString &text, const QList<qint64> &items);

    void append(const QString &token) { m_text += token; }
    // Appends "[id]"; an item not yet in a slot takes the next free one. A sixth distinct item
    // appends nothing and returns the message.
    QString appendItem(qint64 id);
    void clear();

    const QString &text() const { return m_text; }
    // The operand slots XMID01..XMID05 in order; slots not used are 0.
    QList<qint64> operandSlots() const;

private:
    QString m_text;
    QList<qint64> m_items;
};

} // namespace lis::results::formula
