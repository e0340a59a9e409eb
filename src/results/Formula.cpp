/*
 * Checks, converts and evaluates the formulas of calculated report items, and formats the values
 * they give. A formula is normalized first: white space is dropped and "Lg" is folded to "g". It
 * is then cut into tokens. check applies rules to each pair of neighbouring characters, then calls
 * wellFormed, which converts the formula to postfix and simulates the operand stack. evaluate
 * calls check before it walks the postfix, because that walk reads its stack without bounds
 * checks. roundedText rounds on the decimal digits of the shortest text, and FormulaDraft collects
 * the editor's text with up to kMaxOperands distinct item slots.
 */
#include "results/Formula.h"

#include "results/ResultsTexts.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <vector>

namespace lis::results::formula {

namespace texts = lis::results::texts::formula;

namespace {

bool isOperator(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^';
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
// Operand runs take brackets together with digits, so "[12]" is one token; "2[3]" would also be
// one token, and the pair rules and operand patterns reject it.
bool isOperandChar(QChar c)
{
    return isDigit(c) || c == u'.' || c == u'[' || c == u']';
}

// The formula as the check and the conversion read it: white space dropped and "Lg" folded into
// its "g". An empty optional when the text holds a character the language does not know.
std::optional<QString> normalized(const QString &formula)
{
    QString out;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar c = formula.at(i);
        if (c.isSpace())
            continue;
        // Only an "L" directly followed by "g" is accepted; a lone "g" or "L" is rejected below,
        // so every "g" in the output stands for Lg.
        if (c == u'L' && i + 1 < formula.size() && formula.at(i + 1) == u'g') {
            out += u'g';
            ++i;
            continue;
        }
        if (!isOperandChar(c) && !isOperator(c) && c != u'(' && c != u')')
            return std::nullopt;
        out += c;
    }
    return out;
}

struct Token {
    enum Kind { Operand, Operator, Open, Close } kind;
    QString text;
};

std::vector<Token> tokens(const QString &s)
{
    // Every character that is not an operand or a parenthesis becomes a one-character Operator
    // token, "g" included: "g[3]+2.5" gives Operator g, Operand "[3]", Operator "+", Operand
    // "2.5".
    std::vector<Token> out;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (isOperandChar(c)) {
            qsizetype j = i;
            while (j < s.size() && isOperandChar(s.at(j)))
                ++j;
            out.push_back({ Token::Operand, s.mid(i, j - i) });
            i = j;
            continue;
        }
        if (c == u'(')
            out.push_back({ Token::Open, c });
        else if (c == u')')
            out.push_back({ Token::Close, c });
        else
            out.push_back({ Token::Operator, c });
        ++i;
    }
    return out;
}

const QRegularExpression &numberPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\d+(\\.\\d+)?$"));
    return re;
}
const QRegularExpression &referencePattern()
{
    static const QRegularExpression re(QStringLiteral("^\\[(\\d+)\\]$"));
    return re;
}

// Operator precedence conversion over the normalized text.
QString postfixOf(const QString &s)
{
    QString out;
    QString stack;
    for (const Token &t : tokens(s)) {
        switch (t.kind) {
        case Token::Operand:
            // Each operand ends with "#" so neighbouring numbers stay apart in the output.
            out += t.text + u'#';
            break;
        case Token::Open:
            stack += u'(';
            break;
        case Token::Close:
            while (!stack.isEmpty() && stack.back() != u'(') {
                out += stack.back();
                stack.chop(1);
            }
            // An unmatched ")" simply drops out here; check refuses such text before any
            // evaluation.
            if (!stack.isEmpty())
                stack.chop(1);
            break;
        case Token::Operator: {
            const QChar op = t.text.at(0);
            // "*" and "/" first pop operators that bind as tight or tighter, so "2^3*4" gives
            // "2#3#^4#*#". "+" and "-" pop everything down to the nearest "(", which makes them
            // left-associative: "5-2-1" gives "5#2#-1#-#". Since "g" and "^" pop nothing, "Lg2^3"
            // gives "2#3#^g#", the logarithm of the power.
            if (op == u'*' || op == u'/') {
                while (!stack.isEmpty() && (stack.back() == u'*' || stack.back() == u'/' || stack.back() == u'^' || stack.back() == u'g')) {
                    out += stack.back();
                    stack.chop(1);
                }
            } else if (op == u'+' || op == u'-') {
                while (!stack.isEmpty() && stack.back() != u'(') {
                    out += stack.back();
                    stack.chop(1);
                }
            }
            // "^" and Lg bind tightest and are pushed as they come.
            stack += op;
            break;
        }
        }
    }
    while (!stack.isEmpty()) {
        out += stack.back();
        stack.chop(1);
    }
    // Readers loop while i + 1 < size, so this closing "#" is never read as an operand.
    return out + u'#';
}

// The structure the neighbour rules cannot see: every operand a number or one item reference, and
// every operator finding its operands (a leading "-" has no left operand, "Lg" needs one after it).
bool wellFormed(const QString &s)
{
    // The operand patterns reject forms the pair rules let through, such as "1.", "1.2.3" or a
    // bracket holding anything but digits.
    for (const Token &t : tokens(s)) {
        if (t.kind == Token::Operand && !numberPattern().match(t.text).hasMatch() && !referencePattern().match(t.text).hasMatch())
            return false;
    }
    int depth = 0;
    const QString postfix = postfixOf(s);
    // Counts values on a simulated stack: an operand adds one, Lg needs one, and a binary operator
    // needs two and leaves one. "-2" becomes "2#-#", where "-" finds only one value, so a leading
    // minus fails. A complete formula leaves exactly one value.
    for (qsizetype i = 0; i + 1 < postfix.size(); ++i) {
        const QChar c = postfix.at(i);
        if (isOperandChar(c)) {
            // Moves to the operand's "#"; the loop's own step then moves past it.
            while (postfix.at(i) != u'#')
                ++i;
            ++depth;
        } else if (c == u'g') {
            if (depth < 1)
                return false;
        } else {
            if (depth < 2)
                return false;
            --depth;
        }
    }
    return depth == 1;
}

QString shortest(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

QString check(const QString &formula)
{
    // A formula with one visible character, even a single digit, is refused as too short.
    if (formula.trimmed().size() <= 1)
        return texts::tooShort();
    const auto s = normalized(formula);
    if (!s)
        return texts::formulaError();
    // The "#" sentinel lets the last real character be paired with an end marker, which the
    // missing-number rule below relies on.
    const QString text = *s + u'#';
    int depth = 0;
    int opens = 0;
    int closes = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar d = text.at(i + 1);
        const QString x(c);
        const QString y(d);
        if (c == u'(') {
            ++opens;
            ++depth;
        } else if (c == u')') {
            ++closes;
            // Any ")" that closes nothing, not only one before the first "(".
            if (--depth < 0)
                return texts::closeBeforeOpen();
        }
        if ((c == u'(' && d == u')') || (c == u'[' && d == u']'))
            return texts::missingOperand(x, y);
        const bool closing = c == u')' || c == u']';
        const bool opening = d == u'(' || d == u'[' || d == u'g';
        // A closing bracket followed by an opening one or a digit, or a number followed by an
        // opening one, lacks an operator: "(2)(3)", "[1]2" and "2Lg3" all fail here.
        if ((closing && (opening || isDigit(d))) || ((isDigit(c) || c == u'.') && opening))
            return texts::missingOperator(x, y);
        // An operator or Lg followed by another operator or ")" counts as repeated, so "2+-3" and
        // "Lg-2" fail; "(" right after an operator is allowed.
        if ((isOperator(c) || c == u'g') && (isOperator(d) || d == u')'))
            return texts::operatorRepeated(x, y);
        if (c == u'(' && isOperator(d))
            return texts::openBeforeOperator(x, y);
        if ((isOperator(c) || c == u'g') && d == u'#')
            return texts::missingNumberAfter(x);
    }
    // The counts can still differ when depth never falls below zero: "((2)" has two opens and one
    // close.
    if (opens != closes)
        return texts::bracketCount();
    // Runs after every rule that names a place in the text, to catch what neighbour pairs cannot
    // see.
    if (!wellFormed(*s))
        return texts::formulaError();
    return {};
}

QString toPostfix(const QString &formula)
{
    const auto s = normalized(formula);
    return s ? postfixOf(*s) : QString();
}

QString operandValues(const QList<std::pair<qint64, double>> &values)
{
    QString out;
    for (const auto &[id, value] : values)
        out += QString::number(id) + u'|' + shortest(value) + u'*';
    return out;
}

QList<qint64> itemReferences(const QString &formula)
{
    // Reads the text as given, not normalized; "[3]+[1]*[3]" gives {3, 1}.
    static const QRegularExpression re(QStringLiteral("\\[(\\d+)\\]"));
    QList<qint64> out;
    for (auto it = re.globalMatch(formula); it.hasNext();) {
        const qint64 id = it.next().captured(1).toLongLong();
        if (!out.contains(id))
            out.append(id);
    }
    return out;
}

Evaluation evaluate(const QString &formula, const QString &values)
{
    Evaluation result;
    result.message = check(formula);
    if (!result.message.isEmpty())
        return result;

    QHash<qint64, double> operands;
    // Entries without "|", or with an id or value that is not a number, are skipped; a repeated id
    // keeps its last value because QHash::insert replaces. "12|1.5*7|3*" maps 12 to 1.5 and 7 to
    // 3.
    for (const QString &entry : values.split(u'*', Qt::SkipEmptyParts)) {
        const qsizetype bar = entry.indexOf(u'|');
        bool idOk = false;
        bool valueOk = false;
        const qint64 id = entry.left(bar).trimmed().toLongLong(&idOk);
        const double value = entry.mid(bar + 1).trimmed().toDouble(&valueOk);
        if (bar > 0 && idOk && valueOk)
            operands.insert(id, value);
    }

    const QString postfix = toPostfix(formula);
    std::vector<double> stack;
    // The stack is read without size checks: the check passed above ensures each operator finds
    // its operands and exactly one value remains.
    for (qsizetype i = 0; i + 1 < postfix.size(); ++i) {
        const QChar c = postfix.at(i);
        if (isOperandChar(c)) {
            const qsizetype end = postfix.indexOf(u'#', i);
            const QString operand = postfix.mid(i, end - i);
            i = end;
            if (operand.startsWith(u'[')) {
                const qint64 id = operand.mid(1, operand.size() - 2).toLongLong();
                // An absent operand aborts; a real value of any size is used as it is.
                const auto found = operands.constFind(id);
                // A missing item leaves message empty and ok false; callers tell this case apart
                // by missingItem.
                if (found == operands.cend()) {
                    result.missingItem = id;
                    return result;
                }
                stack.push_back(*found);
            } else {
                stack.push_back(operand.toDouble());
            }
            continue;
        }
        if (c == u'g') {
            stack.back() = std::log10(stack.back());
        } else {
            const double b = stack.back();
            stack.pop_back();
            double &a = stack.back();
            switch (c.unicode()) {
            case u'+':
                a = a + b;
                break;
            case u'-':
                a = a - b;
                break;
            case u'*':
                a = a * b;
                break;
            case u'/':
                if (b == 0) {
                    result.message = texts::divideByZero();
                    return result;
                }
                a = a / b;
                break;
            default: // '^'
                // 0^0 gives 1 and 0 raised to a positive power gives 0; 0 raised to a negative
                // power reaches pow and gives infinity, which the finiteness test below turns into
                // formulaError.
                a = b == 0 ? 1.0 : (a == 0 && b > 0 ? 0.0 : std::pow(a, b));
                break;
            }
        }
        // Tested after each operator: Lg0 gives minus infinity and (0-8)^0.5 gives NaN, and both
        // end here.
        if (!std::isfinite(stack.back())) {
            result.message = texts::formulaError();
            return result;
        }
    }
    result.ok = true;
    result.value = stack.back();
    return result;
}

QString roundedText(double value, int decimals)
{
    // Zero, a negative precision and values that are not finite return the shortest text
    // unrounded.
    if (value == 0 || decimals < 0 || !std::isfinite(value))
        return shortest(value);
    const bool negative = value < 0;
    const QString text = shortest(std::fabs(value));
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // Pads so a digit after the last kept place always exists: 1.2 at 3 places gets fraction
    // "2000".
    if (fraction.size() < decimals + 1)
        fraction += QString(decimals + 1 - fraction.size(), u'0');
    QString digits = whole + fraction.left(decimals);
    const QChar next = fraction.at(decimals);
    const QString rest = fraction.mid(decimals + 1);
    // A half rounds up: away from zero for positive values, toward zero for negative ones; a
    // negative value past the half still rounds to the nearer number.
    const bool restNonZero = rest.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const bool away = negative ? (next > u'5' || (next == u'5' && restNonZero)) : next >= u'5';
    // Carry example: 9.996 at 2 places gives digits "999" and next digit "6". All nines become
    // zeros and a "1" is prepended, giving "1000", which splits into "10" and "00" and prints as
    // "10".
    if (away) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == u'9') {
            digits[i] = u'0';
            --i;
        }
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    QString out = digits.left(digits.size() - decimals);
    QString frac = digits.right(decimals);
    // Trailing zeros are dropped, so 1.2 at 3 places prints "1.2" and 2.5 at 0 places prints "3".
    while (frac.endsWith(u'0'))
        frac.chop(1);
    while (out.size() > 1 && out.startsWith(u'0'))
        out.remove(0, 1);
    if (!frac.isEmpty())
        out += u'.' + frac;
    // A negative value that rounds to zero prints "0", not "-0": -0.004 at 2 places gives "0".
    if (negative && out != QStringLiteral("0"))
        out.prepend(u'-');
    return out;
}

FormulaDraft::FormulaDraft(const QString &text, const QList<qint64> &items)
    : m_text(text)
{
    // Zero ids (empty slots) and duplicates are dropped; the number of items is not capped here.
    for (qint64 id : items)
        if (id != 0 && !m_items.contains(id))
            m_items.append(id);
}

QString FormulaDraft::appendItem(qint64 id)
{
    // An item already in a slot only adds text, so "[3]" may appear any number of times.
    if (!m_items.contains(id)) {
        if (m_items.size() >= kMaxOperands)
            return texts::tooManyItems();
        m_items.append(id);
    }
    m_text += u'[' + QString::number(id) + u']';
    return {};
}

void FormulaDraft::clear()
{
    m_text.clear();
    m_items.clear();
}

QList<qint64> FormulaDraft::operandSlots() const
{
    QList<qint64> out = m_items;
    // Pads with 0 to kMaxOperands entries: items {7, 3} give {7, 3, 0, 0, 0}.
    while (out.size() < kMaxOperands)
        out.append(0);
    return out;
}

} // namespace lis::results::formula
