/*
 * Tests calculated report items and their formula dictionary. computeItem evaluates one item's
 * stored formula over sampleResults. recomputeCalculated writes the rounded value into the working
 * row, with its flag, critical mark, operator and time, and clears a result that no longer holds.
 * The result grid model runs this through FormulaCalculation when an operand is edited. The
 * dictionary tests cover validation messages, the operand slots stored with a formula, the item
 * list model, operand choices and the editor's test panel. A last test checks every formula in the
 * demo database.
 */
#include "WorkbenchFixture.h"
#include "data/procs/ReferenceFill.h"
#include "data/procs/ResultFlag.h"
#include "results/Calculation.h"
#include "results/Formula.h"
#include "results/FormulaDictionary.h"
#include "results/ResultRows.h"
#include "results/ResultsTexts.h"

#include <QAbstractItemModelTester>

using namespace lis;
using namespace lis::results;

namespace {

namespace tf = results::texts::formula;
namespace td = results::texts::formulaDictionary;

// The blood count sample XS0001: white cells (101), haemoglobin (102), the calculated item 103 with
// two decimals, reference 320-360 and critical limits 100 and 500.
class CalculationTest : public test::WorkbenchTest {
protected:
    // Sets item 103 to two decimals, a 320–360 range and critical limits 100 and 500. Request 1
    // becomes XS0001 in state "4", reported by kMe, with empty working rows for 101–103. The
    // references are then filled so the rows carry the ranges the checks read.
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        exec("UPDATE JY_BGXMZD SET JD0000 = '2' WHERE BGXMID = 103");
        exec("UPDATE JY_XMCKZ0 SET JJZXX0 = '100', JJZSX0 = '500' WHERE BGXMID = 103");
        request({ .id = 1, .barcode = "11001", .state = "4", .sample = "XS0001", .reporter = kMe });
        for (qint64 item : { 101, 102, 103 })
            result("XS0001", item, 1, nullptr);
        procs::fillSampleReferences(db(), date(), sample());
    }
    static QString sample() { return QStringLiteral("XS0001"); }
    // An empty return from saveFormula means the formula was accepted and stored.
    void formula(qint64 item, const char *text) { ASSERT_EQ(saveFormula(db(), item, QString::fromUtf8(text)), QString()) << text; }
    // nullptr writes NULL, an operand with no result.
    void set(qint64 item, const char *value)
    {
        db().exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = ? WHERE YBH000 = ? AND BGXMID = ?"),
            { value ? QVariant(QString::fromUtf8(value)) : QVariant(), sample(), item });
    }
    // Dereferences the first row, so the row must exist.
    Row stored(qint64 item)
    {
        return *db().firstRow(QStringLiteral("SELECT * FROM JY_JYJG00_TEMP WHERE YBH000 = ? AND BGXMID = ?"), { sample(), item });
    }
    // By default only item 103 is named; std::nullopt leaves the choice of items to
    // recomputeCalculated.
    RecomputeOutcome recompute(std::optional<QList<qint64>> items = QList<qint64> { 103 })
    {
        return recomputeCalculated(db(), session, ui, date(), sample(), items);
    }
};

TEST_F(CalculationTest, ComputeItemFromTheSamplesResults)
{
    struct Case {
        const char *what;
        const char *formula; // nullptr: the item has no formula
        const char *wbc, *hgb;
        bool ok;
        double value;
        QString message;
    };
    const QString item = QStringLiteral("平均血红蛋白浓度");
    const Case cases[] = {
        { "two operands", "[102]/[101]", "6", "150", true, 25, {} },
        { "precedence and power", "[101]+[102]*2^2", "1", "2", true, 9, {} },
        { "a constant for every sample", "5.5", nullptr, nullptr, true, 5.5, {} },
        { "the logarithm", "Lg[102]", "1", "100", true, 2, {} },
        { "a full-width result is read as the number", "[102]-[101]", "１", "３", true, 2, {} },
        { "division by zero", "[102]/[101]", "0", "150", false, kCalculationFailed, tf::divideByZero() },
        { "an operand without a result", "[102]/[101]", nullptr, "150", false, kCalculationFailed,
            tf::missingFactor(item, QStringLiteral("白细胞")) },
        { "an operand whose result is not a number", "[102]/[101]", "6", "溶血", false, kCalculationFailed,
            tf::missingFactor(item, QStringLiteral("血红蛋白")) },
        { "an operand without a row", "[102]/[104]", "6", "150", false, kCalculationFailed,
            tf::missingFactor(item, QStringLiteral("血小板分布")) },
        { "no formula", nullptr, "6", "150", false, kCalculationFailed, tf::formulaMissing(item) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one sample and one item, so each case first replaces or clears the
        // formula.
        if (c.formula)
            formula(103, c.formula);
        else
            clearFormula(db(), 103);
        set(101, c.wbc);
        set(102, c.hgb);
        const ItemComputation out = computeItem(db(), sampleResults(db(), date(), sample()), 103);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_DOUBLE_EQ(out.value, c.value);
        EXPECT_EQ(out.message, c.message);
    }
}

TEST_F(CalculationTest, ACalculatedResultIsRoundedStoredAndJudgedLikeATypedOne)
{
    formula(103, "[102]/[101]");
    struct Case {
        const char *wbc, *hgb;
        QString stored, flag, critical;
    };
    const Case cases[] = {
        { "1", "340", QStringLiteral("340"), QString(), QStringLiteral("N") },
        { "2", "621.47", QStringLiteral("310.74"), QStringLiteral("↓"), QStringLiteral("N") }, // 310.735 rounds up
        { "1", "380", QStringLiteral("380"), QStringLiteral("↑"), QStringLiteral("N") },
        { "1", "1.235", QStringLiteral("1.24"), QStringLiteral("↓"), QStringLiteral("Y") },
        { "1", "600", QStringLiteral("600"), QStringLiteral("↑"), QStringLiteral("Y") },
        { "1", "360", QStringLiteral("360"), QString(), QStringLiteral("N") }, // a limit is normal
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hgb);
        set(101, c.wbc);
        set(102, c.hgb);
        const RecomputeOutcome out = recompute();
        EXPECT_TRUE(out.messages.isEmpty());
        const Row r = stored(103);
        EXPECT_EQ(r.text(QStringLiteral("JYJG00")), c.stored);
        EXPECT_EQ(r.text(QStringLiteral("JGZCBZ")), c.flag);
        EXPECT_EQ(r.text(QStringLiteral("SFCJJZ")), c.critical);
        EXPECT_EQ(r.text(QStringLiteral("CKFW00")), QStringLiteral("320-360"));
        // The one flag rule, as a typed result of the same text and limits is judged.
        const procs::ResultJudgement typed = procs::judgeResult(c.stored, procs::ResultKind::Numeric,
            { r.text(QStringLiteral("CKXX00")), r.text(QStringLiteral("CKSX00")), r.text(QStringLiteral("CKFW00")),
                r.text(QStringLiteral("JJZXX0")), r.text(QStringLiteral("JJZSX0")) });
        EXPECT_EQ(typed.JGZCBZ, c.flag);
        EXPECT_EQ(typed.SFCJJZ, c.critical);
        // The operator is the session's staff, and the date and time come from the pinned clock.
        EXPECT_EQ(r.integer(QStringLiteral("CZR000")), kMe);
        EXPECT_EQ(r.text(QStringLiteral("BGRQ00")), date());
        EXPECT_EQ(r.text(QStringLiteral("BGSJ00")), QStringLiteral("09:30:00"));
    }
    // The same value again changes nothing.
    EXPECT_TRUE(recompute().changed().empty());
}

TEST_F(CalculationTest, FailuresWriteNothingAndAStaleResultIsCleared)
{
    formula(103, "[102]/[101]");
    set(101, "0");
    set(102, "150");
    // Division by zero is both returned and shown to the user as a warning, and no value or
    // operator is written.
    RecomputeOutcome out = recompute();
    EXPECT_EQ(out.messages, QStringList { tf::divideByZero() });
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { tf::divideByZero() });
    EXPECT_TRUE(out.changed().empty());
    EXPECT_TRUE(stored(103).isNull(QStringLiteral("JYJG00")));
    EXPECT_TRUE(stored(103).isNull(QStringLiteral("CZR000")));

    // Computed once, then an operand goes: the old value does not stay as if it still held.
    set(101, "0.5");
    // 150 / 0.5 = 300, below 320, so "↓".
    ASSERT_EQ(recompute().changed(), std::vector<qint64> { 103 });
    EXPECT_EQ(stored(103).text(QStringLiteral("JYJG00")), QStringLiteral("300"));
    EXPECT_EQ(stored(103).text(QStringLiteral("JGZCBZ")), QStringLiteral("↓"));
    set(101, nullptr);
    // With an operand gone, the old 300 is cleared: the item counts as changed, its flag becomes
    // empty and its critical mark "N".
    out = recompute();
    EXPECT_EQ(out.messages, QStringList { tf::missingFactor(QStringLiteral("平均血红蛋白浓度"), QStringLiteral("白细胞")) });
    EXPECT_EQ(out.changed(), std::vector<qint64> { 103 });
    EXPECT_TRUE(stored(103).isNull(QStringLiteral("JYJG00")));
    EXPECT_EQ(stored(103).text(QStringLiteral("JGZCBZ")), QString());
    EXPECT_EQ(stored(103).text(QStringLiteral("SFCJJZ")), QStringLiteral("N"));
    // The other results are untouched.
    EXPECT_EQ(stored(102).text(QStringLiteral("JYJG00")), QStringLiteral("150"));
}

TEST_F(CalculationTest, WithoutAListOnlyEmptyCalculatedRowsAreComputed)
{
    // Item 106 is calculated with one decimal and already holds "7".
    exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, JD0000, DYSX00, SYBZ00) VALUES (106, 'XS', '比值', 'C', '1', 6, 'Y')");
    result("XS0001", 106, 1, "7");
    formula(103, "[102]/[101]");
    formula(106, "[101]*2");
    set(101, "2");
    set(102, "640");
    // With no list, only calculated rows that are still empty are computed. 103 gets 640 / 2 =
    // 320, while 106 keeps 7, though its formula would give 4.
    const RecomputeOutcome out = recompute(std::nullopt);
    EXPECT_EQ(out.changed(), std::vector<qint64> { 103 });
    EXPECT_EQ(stored(103).text(QStringLiteral("JYJG00")), QStringLiteral("320"));
    EXPECT_EQ(stored(106).text(QStringLiteral("JYJG00")), QStringLiteral("7"));
    // Named in the list, it is computed whatever it holds; an item that is not calculated never is.
    EXPECT_EQ(recompute(QList<qint64> { 106, 101 }).changed(), std::vector<qint64> { 106 });
    EXPECT_EQ(stored(106).text(QStringLiteral("JYJG00")), QStringLiteral("4"));
    EXPECT_EQ(stored(101).text(QStringLiteral("JYJG00")), QStringLiteral("2"));
    // formulasUsing finds every formula that refers to an item, here in item order 103 then 106.
    std::vector<qint64> using101;
    for (const ItemFormula &f : formulasUsing(db(), 101))
        using101.push_back(f.bgxmid);
    EXPECT_EQ(using101, (std::vector<qint64> { 103, 106 }));
    EXPECT_TRUE(formulasUsing(db(), 10).empty());
}

TEST_F(CalculationTest, SavingANumericResultOnTheGridComputesItsDependents)
{
    formula(103, "[102]/[101]");
    ResultRowsModel model(db(), session, ui);
    // Fatal mode ends the test on any model contract breach the tester detects during the edits
    // below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FormulaCalculation calculation(session, ui);
    model.setCalculation(&calculation);
    model.load(date(), sample(), { ListState::ToReview, false });
    model.setEditable(true);
    const auto rowOf = [&](qint64 item) {
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.row(r).bgxmid == item)
                return r;
        return -1;
    };
    // Editing an operand recomputes the items that use it. 101 has no result yet, so a warning is
    // shown and 103 stays empty.
    ASSERT_TRUE(model.setData(model.index(rowOf(102), ResultRowsModel::Result), QStringLiteral("700")));
    // The other operand is missing: told, nothing computed.
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")),
        QStringList { tf::missingFactor(QStringLiteral("平均血红蛋白浓度"), QStringLiteral("白细胞")) });
    EXPECT_EQ(model.row(rowOf(103)).result, QString());
    // 700 / 2 = 350, shown on the grid and stored.
    ASSERT_TRUE(model.setData(model.index(rowOf(101), ResultRowsModel::Result), QStringLiteral("2")));
    EXPECT_EQ(model.index(rowOf(103), ResultRowsModel::Result).data().toString(), QStringLiteral("350"));
    EXPECT_EQ(stored(103).text(QStringLiteral("JYJG00")), QStringLiteral("350"));
    // 700 / 1 = 700: above 360 gives "↑" and the high colour, and above 500 it is critical.
    ASSERT_TRUE(model.setData(model.index(rowOf(101), ResultRowsModel::Result), QStringLiteral("1")));
    EXPECT_EQ(model.index(rowOf(103), ResultRowsModel::Result).data().toString(), QStringLiteral("700"));
    EXPECT_EQ(model.index(rowOf(103), ResultRowsModel::Marker).data().toString(), QStringLiteral("↑"));
    EXPECT_EQ(model.index(rowOf(103), ResultRowsModel::Result).data(ResultRowsModel::ColourRole).toInt(), int(ResultColour::High));
    EXPECT_EQ(stored(103).text(QStringLiteral("SFCJJZ")), QStringLiteral("Y"));
    // The grid shows what a fresh read of the sample shows.
    ResultRowsModel fresh(db(), session, ui);
    fresh.load(date(), sample(), { ListState::ToReview, false });
    ASSERT_EQ(fresh.rowCount(), model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r)
        for (int column = 0; column < ResultRowsModel::ColumnCount; ++column)
            EXPECT_EQ(model.index(r, column).data(), fresh.index(r, column).data()) << r << ' ' << column;
}

// ---- the formula dictionary ----

class FormulaDictionaryTest : public test::WorkbenchTest {
protected:
    // Counts the rows of JY_GSJSZD, the table behind the formula dictionary.
    int formulaRows() { return db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_GSJSZD")).toInt(); }
};

TEST_F(FormulaDictionaryTest, BadFormulasAreRefusedWithTheirMessageAndNothingIsStored)
{
    struct Case {
        const char *formula;
        QString message;
    };
    // formulaProblem and saveFormula must give the same message for each case, and no row may be
    // written.
    const Case cases[] = {
        { "", td::emptyFormula() },
        { "   ", td::emptyFormula() },
        { "5", tf::tooShort() },
        { "[101]+a", tf::formulaError() },
        { "([101]+[102]", tf::bracketCount() },
        { ")[101](", tf::closeBeforeOpen() },
        { "[101]+", tf::missingNumberAfter(QStringLiteral("+")) },
        { "[101]+[102]+[104]+[105]+[201]+[103]", tf::tooManyItems() },
        { "[101]+[999]", td::unknownItem(999) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(formulaProblem(db(), QString::fromUtf8(c.formula)), c.message);
        EXPECT_EQ(saveFormula(db(), 103, QString::fromUtf8(c.formula)), c.message);
        EXPECT_EQ(formulaRows(), 0);
    }
    // A formula that is stored keeps its text when a bad one is tried over it.
    ASSERT_EQ(saveFormula(db(), 103, QStringLiteral("[102]/[101]")), QString());
    EXPECT_EQ(saveFormula(db(), 103, QStringLiteral("[102]/")), tf::missingNumberAfter(QStringLiteral("/")));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JSGS00 FROM JY_GSJSZD WHERE BGXMID = 103")), QStringLiteral("[102]/[101]"));
}

TEST_F(FormulaDictionaryTest, SavingFillsTheOperandSlotsInOrderAndClearingKeepsTheRow)
{
    // Slots take items in order of first appearance, each once: 102, then 101. The names come from
    // the view alongside the item's own name.
    ASSERT_EQ(saveFormula(db(), 103, QStringLiteral("[102]*10/([101]+[102])")), QString());
    const auto operands = [&] {
        const Row r = *db().firstRow(QStringLiteral("SELECT * FROM VW_JY_GSJSZD WHERE BGXMID = 103"));
        QStringList s;
        for (const char *c : { "XMID01", "XMID02", "XMID03", "XMID04", "XMID05", "JSGS00", "BGXMMC", "XMMC01", "XMMC02", "XMMC03" })
            s << r.text(QString::fromLatin1(c)).trimmed();
        return s;
    };
    EXPECT_EQ(
        operands(), (QStringList { "102", "101", "", "", "", "[102]*10/([101]+[102])", "平均血红蛋白浓度", "血红蛋白", "白细胞", "" }));
    // Saved again: the slots follow the new formula, emptied slots become null.
    ASSERT_EQ(saveFormula(db(), 103, QStringLiteral("[101]*2")), QString());
    EXPECT_EQ(operands(), (QStringList { "101", "", "", "", "", "[101]*2", "平均血红蛋白浓度", "白细胞", "", "" }));
    EXPECT_EQ(formulaRows(), 1);

    // Clearing empties the formula and its slots but keeps the row, and readFormula then finds
    // nothing.
    clearFormula(db(), 103);
    EXPECT_EQ(formulaRows(), 1);
    EXPECT_EQ(operands(), (QStringList { "", "", "", "", "", "", "平均血红蛋白浓度", "", "", "" }));
    EXPECT_FALSE(readFormula(db(), 103).has_value());
}

TEST_F(FormulaDictionaryTest, TheListShowsAnInstrumentsCalculatedItemsWithTheirFormulas)
{
    // A numeric item with a formula row is listed too; another instrument's are not.
    ASSERT_EQ(saveFormula(db(), 103, QStringLiteral("[102]/[101]")), QString());
    ASSERT_EQ(saveFormula(db(), 104, QStringLiteral("[101]*3")), QString());
    // Item 201 belongs to SH, so the XS list leaves it out.
    ASSERT_EQ(saveFormula(db(), 201, QStringLiteral("1.5")), QString());
    FormulaItemModel model(db());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setInstrument(QStringLiteral("XS"));
    model.select();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.itemId(0), 103);
    // The caption is the item name with its id in brackets; operand names follow the same pattern
    // in consecutive columns.
    EXPECT_EQ(model.text(0, FormulaItemModel::Caption), QStringLiteral("平均血红蛋白浓度(103)"));
    EXPECT_EQ(model.text(0, FormulaItemModel::Formula), QStringLiteral("[102]/[101]"));
    EXPECT_EQ(model.text(0, FormulaItemModel::Operand1), QStringLiteral("102"));
    EXPECT_EQ(model.text(0, FormulaItemModel::OperandName1), QStringLiteral("血红蛋白(102)"));
    EXPECT_EQ(model.text(0, FormulaItemModel::OperandName1 + 1), QStringLiteral("白细胞(101)"));
    EXPECT_EQ(model.text(0, FormulaItemModel::OperandName1 + 2), QString());
    EXPECT_EQ(model.itemId(1), 104);

    clearFormula(db(), 103);
    clearFormula(db(), 104);
    model.select();
    // Both stay listed without their formulas: the rows stay, only their formulas went.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_FALSE(model.hasFormula(0));
    EXPECT_EQ(model.text(0, FormulaItemModel::OperandName1), QString());
    // The rows are report items: they are never deleted from here.
    const ApplyOutcome out = model.deleteRowsNow({ 0 });
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_BGXMZD WHERE BGXMID = 103")), QStringLiteral("1"));
}

TEST_F(FormulaDictionaryTest, OperandChoicesAndTheEditorsTestPanel)
{
    exec("UPDATE JY_BGXMZD SET YWMC00 = 'WBC' WHERE BGXMID = 101");
    exec("UPDATE JY_BGXMZD SET YWMC00 = 'MCHC' WHERE BGXMID = 103");
    // Item 104 is taken out of use, so it is not offered.
    exec("UPDATE JY_BGXMZD SET SYBZ00 = 'N' WHERE BGXMID = 104");
    QStringList names;
    for (const OperandChoice &c : operandChoices(db(), QStringLiteral("XS")))
        names << QString::number(c.id) + u' ' + c.name;
    // Numeric and calculated items in use, by English name where there is one; list items never.
    EXPECT_EQ(names, (QStringList { "103 MCHC", "101 WBC", "102 血红蛋白" }));

    struct Case {
        const char *formula;
        const char *a, *b;
        QString shown, message;
    };
    const Case cases[] = {
        { "[1]+[2]*2", "1", "2", QStringLiteral("5"), {} },
        { "[1]/[2]", "10", "4", QStringLiteral("2.5"), {} },
        { "[1]/[2]", "1", "0", tf::formulaError(), tf::divideByZero() },
        { "[1]/[2]", "1", "", tf::formulaError(), {} },
        { "[1]/", "1", "2", tf::formulaError(), tf::missingNumberAfter(QStringLiteral("/")) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        const FormulaTest t
            = testFormula(QString::fromLatin1(c.formula), { { 1, QString::fromLatin1(c.a) }, { 2, QString::fromLatin1(c.b) } });
        EXPECT_EQ(t.shown, c.shown);
        EXPECT_EQ(t.message, c.message);
    }
}

class DemoFormulaTest : public test::DemoDbTest { };

// Each stored formula must pass validation, its filled slots must list exactly the items its text
// refers to, in order, and it must name its item. At least three formulas must exist.
TEST_F(DemoFormulaTest, TheDemoFormulasAreValidAndTheirSlotsMatchTheirText)
{
    int count = 0;
    for (const Row &r : db().rows(QStringLiteral("SELECT * FROM VW_JY_GSJSZD"))) {
        ++count;
        const QString text = r.text(QStringLiteral("JSGS00"));
        EXPECT_EQ(formulaProblem(db(), text), QString()) << text.toStdString();
        QList<qint64> used;
        for (int slot = 1; slot <= 5; ++slot)
            if (const qint64 id = r.integer(QStringLiteral("XMID0%1").arg(slot)))
                used << id;
        EXPECT_EQ(used, formula::itemReferences(text));
        EXPECT_EQ(r.text(QStringLiteral("BGXMMC")).isEmpty(), false);
    }
    EXPECT_GE(count, 3);
}

} // namespace
