/*
 * Unit tests for the formula module. They cover check, evaluate, toPostfix, operandValues,
 * itemReferences, roundedText and the FormulaDraft builder. The tests treat check and evaluate as
 * a pair: every formula that passes check also evaluates, and every refused formula gets the same
 * message from both. Operand values reach evaluate as the text built by operandValues, so kValues
 * feeds every bracketed item the tests use.
 */
#include "results/Formula.h"
#include "results/ResultsTexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lis::test {
namespace {

using namespace lis::results::formula;
namespace texts = lis::results::texts::formula;

// Item 1003 is zero so it can be used to divide by zero. Item 1004 is a large value that must
// still evaluate normally.
const QString kValues = operandValues({ { 1001, 4.5 }, { 1002, 2 }, { 1003, 0 }, { 1004, 1000000 } });

struct Valid {
    const char *formula;
    double expected;
};

TEST(FormulaTest, EvaluatesByPrecedenceAndAssociativity)
{
    // The cases pin the rules. ^ groups to the right, so 2^3^2 is 2^9 = 512. - and / group to the
    // left, so 2-3-4 is -5. Lg binds tighter than *, so Lg100*3 is 2 × 3 = 6. Spaces are ignored.
    const Valid cases[] = {
        { "2+3*4", 14 },
        { "(2+3)*4", 20 },
        { "2^3^2", 512 },
        { "Lg100", 2 },
        { "10/4", 2.5 },
        { "5.5", 5.5 },
        { "2-3-4", -5 },
        { "16/4/2", 2 },
        { "2*3^2", 18 },
        { "10-2^2*2", 2 },
        { "(1+2)*(3+4)", 21 },
        { "12.25*2", 24.5 },
        { "Lg100*3", 6 },
        { "Lg(10*10)+1", 3 },
        { "LgLg10000000000", 1 },
        { "2^Lg100", 4 },
        { "2^0", 1 },
        { "0^3", 0 },
        { " 2 + 3 ", 5 },
        { "[1001]/[1002]", 2.25 },
        { "([1001]+[1002])*[1003]", 0 },
        { "[1001]*2-[1002]^2", 5 },
        // A real operand of a million is a value like any other.
        { "[1004]+1", 1000001 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(check(QString::fromUtf8(c.formula)), QString());
        const Evaluation e = evaluate(QString::fromUtf8(c.formula), kValues);
        ASSERT_TRUE(e.ok) << e.message.toStdString();
        EXPECT_DOUBLE_EQ(e.value, c.expected);
        EXPECT_TRUE(e.message.isEmpty());
    }
}

TEST(FormulaTest, ConvertsToPostfix)
{
    // Each operand is closed by "#" and the output ends with one more "#". Lg appears as "g" after
    // its operand, as in "100#g".
    const std::pair<const char *, const char *> cases[] = {
        { "2+3*4", "2#3#4#*+#" },
        { "(2+3)*4", "2#3#+4#*#" },
        { "2^3^2", "2#3#2#^^#" },
        { "2-3+4", "2#3#-4#+#" },
        { "Lg100*2", "100#g2#*#" },
        { "[1001]/[1002]", "[1001]#[1002]#/#" },
        { "5.5", "5.5##" },
    };
    for (const auto &[formula, postfix] : cases)
        EXPECT_EQ(toPostfix(QString::fromUtf8(formula)), QString::fromUtf8(postfix)) << formula;
}

TEST(FormulaTest, RefusesWithTheCheckMessages)
{
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    // Each case shows the first fault the check reports, quoting the two adjacent characters
    // involved. Lg is quoted as its "g".
    const std::pair<const char *, QString> cases[] = {
        { "", texts::tooShort() },
        { "5", texts::tooShort() },
        { "  5 ", texts::tooShort() },
        { ")2+3(", texts::closeBeforeOpen() },
        // A ")" that closes nothing is refused even after an earlier "(".
        { "(2+3))+(4", texts::closeBeforeOpen() },
        { "2*()", texts::missingOperand(s("("), s(")")) },
        { "[]+2", texts::missingOperand(s("["), s("]")) },
        { "(2)(3)", texts::missingOperator(s(")"), s("(")) },
        { "2(3)", texts::missingOperator(s("2"), s("(")) },
        { "2[1001]", texts::missingOperator(s("2"), s("[")) },
        { "(2)3", texts::missingOperator(s(")"), s("3")) },
        { "[1001]2", texts::missingOperator(s("]"), s("2")) },
        { "[1001][1002]", texts::missingOperator(s("]"), s("[")) },
        { "2Lg100", texts::missingOperator(s("2"), s("g")) },
        { "2+*3", texts::operatorRepeated(s("+"), s("*")) },
        { "(2+)*3", texts::operatorRepeated(s("+"), s(")")) },
        { "2^-1", texts::operatorRepeated(s("^"), s("-")) },
        { "(-2)*3", texts::openBeforeOperator(s("("), s("-")) },
        { "2+3*", texts::missingNumberAfter(s("*")) },
        { "Lg", texts::missingNumberAfter(s("g")) },
        { "((2+3)", texts::bracketCount() },
        // Letters, malformed operands and an operator without its left operand.
        { "2+a", texts::formulaError() },
        { "A1+2", texts::formulaError() },
        { "lg100", texts::formulaError() },
        { "-2+3", texts::formulaError() },
        { "1.2.3+1", texts::formulaError() },
        { "[1.5]+1", texts::formulaError() },
        { "[[1001]]+1", texts::formulaError() },
    };
    for (const auto &[formula, message] : cases) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(check(QString::fromUtf8(formula)), message);
        const Evaluation e = evaluate(QString::fromUtf8(formula), kValues);
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.message, message);
    }
    // The message keeps its exact spacing around the quoted characters.
    EXPECT_EQ(texts::missingOperator(s(")"), s("(")), QStringLiteral("在  )  和   (  之间缺少运算符号"));
}

TEST(FormulaTest, FailsOnDivisionByZeroMissingOperandsAndNonRealValues)
{
    // Dividing by the zero item 1003 fails with the division-by-zero text.
    Evaluation e = evaluate(QStringLiteral("[1001]/[1003]"), kValues);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.message, QStringLiteral("除零错误!"));

    e = evaluate(QStringLiteral("10/(2-2)+1"), QString());
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.message, texts::divideByZero());

    // An item with no value fails with missingItem set to its id and an empty message, which
    // separates it from a malformed formula.
    e = evaluate(QStringLiteral("[1001]+[1009]"), kValues);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.missingItem, 1009);
    EXPECT_TRUE(e.message.isEmpty());

    // An entry the list cannot read counts as absent.
    e = evaluate(QStringLiteral("[7]*2"), QStringLiteral("7|abc*"));
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.missingItem, 7);

    // The log of zero, the log of a negative number and a negative base raised to a fractional
    // power are refused with the generic error.
    for (const char *f : { "Lg0+1", "Lg(1-2)", "(0-8)^0.5" }) {
        e = evaluate(QString::fromUtf8(f), QString());
        EXPECT_FALSE(e.ok) << f;
        EXPECT_EQ(e.message, texts::formulaError()) << f;
    }
}

TEST(FormulaTest, OperandValuesAndReferences)
{
    // Each entry is written as id|value followed by "*", in the given order, with values in their
    // shortest text.
    EXPECT_EQ(operandValues({ { 1001, 4.5 }, { 1002, 0 }, { 7, -0.25 } }), QStringLiteral("1001|4.5*1002|0*7|-0.25*"));
    EXPECT_EQ(evaluate(QStringLiteral("[7]*4"), operandValues({ { 7, -0.25 } })).value, -1);
    // Each id is listed once, in the order it first appears.
    EXPECT_EQ(itemReferences(QStringLiteral("[12]+[7]*[12]-Lg[3]")), (QList<qint64> { 12, 7, 3 }));
    EXPECT_TRUE(itemReferences(QStringLiteral("2+3")).isEmpty());
}

TEST(FormulaTest, RoundsOnTheDecimalText)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    // Positive halves round up and trailing zeros are dropped, so 9.995 becomes "10" and 2.5 stays
    // "2.5".
    const Case cases[] = {
        { 1.235, 2, "1.24" },
        // Binary fractions sit just below these halves; the decimal text does not.
        { 1.005, 2, "1.01" },
        { 2.675, 2, "2.68" },
        { 0.045, 2, "0.05" },
        { 1.234, 2, "1.23" },
        { 1.2349, 2, "1.23" },
        { 0.0449, 2, "0.04" },
        { 9.995, 2, "10" },
        { 99.96, 1, "100" },
        { 0.5, 0, "1" },
        { 123, 0, "123" },
        { 2.5, 2, "2.5" },
        { 14, 4, "14" },
        // Negative values: a half goes toward zero, anything past it to the nearer number.
        { -1.235, 2, "-1.23" },
        { -1.236, 2, "-1.24" },
        { -1.2351, 2, "-1.24" },
        { -1.234, 2, "-1.23" },
        { -0.004, 2, "0" },
        // Stored unrounded: zero, and the counting and power-of-ten precisions.
        { 0, 2, "0" },
        { 1.23456, -1, "1.23456" },
        { 1.23456, -2, "1.23456" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundedText(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value << " to " << c.decimals;
}

TEST(FormulaTest, DraftTakesAtMostFiveItems)
{
    // A draft holds at most five distinct items. Repeating an item takes no new slot, and
    // operandSlots pads unused slots with 0.
    FormulaDraft draft;
    for (qint64 id : { 11, 12, 13, 14, 15 }) {
        EXPECT_TRUE(draft.appendItem(id).isEmpty());
        draft.append(QStringLiteral("+"));
    }
    // The same item again takes no new slot.
    EXPECT_TRUE(draft.appendItem(12).isEmpty());
    const QString before = draft.text();
    // The sixth distinct item is refused with this message and the text is left unchanged.
    EXPECT_EQ(draft.appendItem(16), QStringLiteral("计算项目不能超过5个！"));
    EXPECT_EQ(draft.text(), before);
    EXPECT_EQ(draft.text(), QStringLiteral("[11]+[12]+[13]+[14]+[15]+[12]"));
    EXPECT_EQ(draft.operandSlots(), (QList<qint64> { 11, 12, 13, 14, 15 }));
    EXPECT_EQ(check(draft.text()), QString());

    draft.clear();
    EXPECT_TRUE(draft.text().isEmpty());
    EXPECT_TRUE(draft.appendItem(16).isEmpty());
    EXPECT_EQ(draft.operandSlots(), (QList<qint64> { 16, 0, 0, 0, 0 }));

    // A draft built from stored text and slots keeps those slots as given.
    FormulaDraft stored(QStringLiteral("[1]+[2]"), { 1, 2, 0, 0, 0 });
    EXPECT_EQ(stored.operandSlots(), (QList<qint64> { 1, 2, 0, 0, 0 }));
}

} // namespace
} // namespace lis::test
