#pragma once

#include "results/ResultRows.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {

class Database;
class Interaction;
struct Session;

namespace results {

// What computeItem answers for an item it cannot calculate.
inline constexpr double kCalculationFailed = 99999;

// A calculated item's formula as the formula dictionary holds it (VW_JY_GSJSZD).
struct ItemFormula {
    qint64 bgxmid = 0;
    QString name; // BGXMMC
    QString formula; // JSGS00
    QList<qint64> operands; // XMID01..XMID05; 0 where the slot is empty
    QStringList operandNames; // XMMC01..XMMC05
};
// The formula of an item; nothing when the item has no formula row or its formula is empty.
std::optional<ItemFormula> readFormula(Database &db, qint64 bgxmid);

// The formulas of the calculated items that use the item (the formula names "[bgxmid]"), in item
// order, read in one go.
std::vector<ItemFormula> formulasUsing(Database &db, qint64 bgxmid);

// One result row of a sample as the calculation reads it.
struct SampleResult {
    qint64 bgxmid = 0;
    QString name; // the item's name
    QString kind; // JGLX00
    QString decimals; // JD0000
    QString result; // JYJG00
};
// The working result rows of a sample (JY_JYJG00_TEMP), in print order.
std::vector<SampleResult> sampleResults(Database &db, const QString &pyrq00, const QString &ybh000);

struct ItemComputation {
    bool ok = false;
    double value = kCalculationFailed; // kCalculationFailed when not ok
    QString message; // why not: no formula, a missing operand, the formula's own fault
};

// Computes one calculated item from the results of its sample: its formula, the numeric results of
// its operands as the values list, the evaluator. No formula, an operand without a row or without
// a numeric result, a formula that does not check, and a failed evaluation (division by zero...)
// fail with their message.
// `formulas`, when given, holds formulas already read; an item not among them is read.
ItemComputation computeItem(
    Database &db, const std::vector<SampleResult> &rows, qint64 bgxmid, const std::vector<ItemFormula> *formulas = nullptr);

// What a recomputation did.
struct RecomputeOutcome {
    std::vector<CalculatedResult> stored; // calculated items whose stored result changed, as stored
    QStringList messages; // the failures, as shown
    std::vector<qint64> changed() const
    {
        std::vector<qint64> items;
        for (const CalculatedResult &c : stored)
            items.push_back(c.bgxmid);
        return items;
    }
};

// Computes the calculated rows (type "C") of a sample again and stores them: with `items`, only
// the calculated rows among them; without, only the calculated rows that have no result yet. A
// value is rounded to the item's decimals (JD0000; formula::roundedText) and written like a typed
// result (editor, report date and time), and the reference fill judges it in the same transaction,
// so a calculated result gets its limits, abnormal flag and critical mark by the one rule typed
// results have. A failed calculation writes nothing; a result stored earlier that can no longer be
// calculated (an operand cleared, a division by zero) is cleared with its flags rather than left
// standing for values that no longer hold. The failures are told through `ui` once the results are
// stored.
RecomputeOutcome recomputeCalculated(Database &db, const Session &session, Interaction &ui, const QString &pyrq00, const QString &ybh000,
    const std::optional<QList<qint64>> &items = std::nullopt);
// The same without telling: the failures are left in the outcome's messages for the caller to tell
// once its transaction is over.
RecomputeOutcome computeCalculated(Database &db, const Session &session, const QString &pyrq00, const QString &ybh000,
    const std::optional<QList<qint64>> &items, const std::vector<ItemFormula> *formulas = nullptr);

// The result grid's recomputation after a numeric result is saved: the calculated items that use
// it are computed again.
class FormulaCalculation : public QObject, public DependentCalculation {
    Q_OBJECT
public:
    FormulaCalculation(const Session &session, Interaction &ui, QObject *parent = nullptr);
    bool available() const override { return true; }
    std::vector<CalculatedResult> recompute(
        Database &db, const QString &pyrq00, const QString &ybh000, qint64 bgxmid, QStringList &messages) override;

private:
    const Session &m_session;
    Interaction &m_ui;
};

} // namespace results
} // namespace lis
