/*
 * Computes a sample's calculated items (result type C) from their formulas and stores them.
 * sampleResults loads the sample's working rows. computeItem finds an item's formula, from a list
 * already read or else from the dictionary view, turns its operands' results into numbers and
 * hands them to the evaluator. computeCalculated runs that over the chosen calculated rows, then
 * writes the changed ones and their reference judgement in one transaction. recomputeCalculated
 * shows the failures afterwards, while FormulaCalculation reads the formulas that use a saved item
 * once and recomputes only those items.
 */
#include "results/Calculation.h"

#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/ReferenceFill.h"
#include "data/procs/ResultFlag.h"
#include "results/Formula.h"
#include "results/ResultsTexts.h"

#include <algorithm>

namespace lis::results {

namespace msgs = texts::formula;

namespace {

// Column values are trimmed before use, so a value padded with spaces tests empty and compares by
// its content.
QString trimmed(const Row &r, const char *column)
{
    return r.text(QString::fromLatin1(column)).trimmed();
}

// The precision a calculated value is stored with; an item without one keeps the value as computed,
// like the dictionary's counting and power-of-ten formats.
int decimalsOf(const QString &jd0000)
{
    // " 2 " gives 2; a blank or non-numeric JD0000 gives -1, which is what roundedText then
    // receives as the precision.
    bool ok = false;
    const int n = jd0000.trimmed().toInt(&ok);
    return ok ? n : -1;
}

} // namespace

namespace {

ItemFormula formulaFrom(const Row &r)
{
    ItemFormula f;
    f.bgxmid = r.integer(QStringLiteral("BGXMID"));
    f.name = trimmed(r, "BGXMMC");
    f.formula = trimmed(r, "JSGS00");
    // Slots 1 to kMaxOperands read XMID01, XMID02 and so on, and every slot is appended even when
    // empty (id 0), so operands and operandNames stay index-aligned for computeItem's messages.
    for (int slot = 1; slot <= formula::kMaxOperands; ++slot) {
        f.operands << r.integer(QStringLiteral("XMID0%1").arg(slot));
        f.operandNames << r.text(QStringLiteral("XMMC0%1").arg(slot)).trimmed();
    }
    return f;
}

QString usesItem(qint64 bgxmid)
{
    // Item 1203 gives the LIKE pattern %[1203]%, the item's bracketed number with a wildcard on
    // each side.
    return QStringLiteral("%[") + QString::number(bgxmid) + QStringLiteral("]%");
}

} // namespace

std::optional<ItemFormula> readFormula(Database &db, qint64 bgxmid)
{
    const auto r = db.firstRow(QStringLiteral("SELECT * FROM VW_JY_GSJSZD WHERE BGXMID = ?"), { bgxmid });
    // A dictionary row with a blank formula counts as no formula, so computeItem reports it
    // missing instead of evaluating an empty expression.
    if (!r || trimmed(*r, "JSGS00").isEmpty())
        return std::nullopt;
    return formulaFrom(*r);
}

std::vector<ItemFormula> formulasUsing(Database &db, qint64 bgxmid)
{
    std::vector<ItemFormula> out;
    db.forEach(QStringLiteral("SELECT * FROM VW_JY_GSJSZD WHERE JSGS00 LIKE ? ORDER BY BGXMID"), { usesItem(bgxmid) },
        [&](const Row &r) { out.push_back(formulaFrom(r)); });
    return out;
}

std::vector<SampleResult> sampleResults(Database &db, const QString &pyrq00, const QString &ybh000)
{
    std::vector<SampleResult> rows;
    db.forEach(QStringLiteral("SELECT r.BGXMID, r.JYJG00, b.ZWMC00, b.JGLX00, b.JD0000, b.DYSX00 FROM JY_JYJG00_TEMP r "
                              "LEFT JOIN JY_BGXMZD b ON b.BGXMID = r.BGXMID WHERE r.PYRQ00 = ? AND r.YBH000 = ? "
                              "ORDER BY b.DYSX00, r.BGXMID"),
        { pyrq00, ybh000 }, [&](const Row &r) {
            rows.push_back({ r.integer(QStringLiteral("BGXMID")), trimmed(r, "ZWMC00"), trimmed(r, "JGLX00"), trimmed(r, "JD0000"),
                trimmed(r, "JYJG00") });
        });
    return rows;
}

ItemComputation computeItem(Database &db, const std::vector<SampleResult> &rows, qint64 bgxmid, const std::vector<ItemFormula> *formulas)
{
    ItemComputation out;
    // Linear search for an item's first row; end() when the sample has no row for it.
    const auto rowOf
        = [&](qint64 item) { return std::find_if(rows.begin(), rows.end(), [item](const SampleResult &r) { return r.bgxmid == item; }); };
    std::optional<ItemFormula> f;
    // A preloaded list is searched first; the dictionary is read only when no list was given or
    // the item is not in it.
    if (formulas) {
        const auto known = std::find_if(formulas->begin(), formulas->end(), [&](const ItemFormula &k) { return k.bgxmid == bgxmid; });
        if (known != formulas->end())
            f = *known;
    }
    if (!f)
        f = readFormula(db, bgxmid);
    // No formula: the message names the item, taken from the sample's row or, failing that, from
    // the item dictionary, and value stays kCalculationFailed.
    if (!f) {
        const auto own = rowOf(bgxmid);
        QString name = own != rows.end() ? own->name : QString();
        if (name.isEmpty())
            name = db.scalarText(QStringLiteral("SELECT ZWMC00 FROM JY_BGXMZD WHERE BGXMID = ?"), { bgxmid }, QString()).trimmed();
        out.message = msgs::formulaMissing(name);
        return out;
    }
    QList<std::pair<qint64, double>> values;
    for (int slot = 0; slot < f->operands.size(); ++slot) {
        const qint64 operand = f->operands.at(slot);
        // Operand id 0 marks an empty slot and is skipped.
        if (operand == 0)
            continue;
        const auto row = rowOf(operand);
        // The operand's result read as the flag rule reads a number (full-width digits and all).
        const std::optional<double> value = row != rows.end() ? procs::limitValue(row->result) : std::nullopt;
        // The first operand without a row or a numeric result stops the computation, and the
        // message uses that slot's name from operandNames, at the same index.
        if (!value) {
            out.message = msgs::missingFactor(f->name, f->operandNames.at(slot));
            return out;
        }
        values.append({ operand, *value });
    }
    // values pairs each operand's item id with its number, for example (1203, 4.5).
    const formula::Evaluation e = formula::evaluate(f->formula, formula::operandValues(values));
    if (!e.ok) {
        if (!e.message.isEmpty()) {
            out.message = e.message;
        } else {
            // The formula names an item its operand slots do not: the item is missing like an
            // operand without a result.
            const auto row = rowOf(e.missingItem);
            // Falls back to the bare item number when the sample has no named row for it.
            const QString operand = row != rows.end() && !row->name.isEmpty() ? row->name : QString::number(e.missingItem);
            out.message = msgs::missingFactor(f->name, operand);
        }
        return out;
    }
    out.ok = true;
    out.value = e.value;
    return out;
}

RecomputeOutcome recomputeCalculated(Database &db, const Session &session, Interaction &ui, const QString &pyrq00, const QString &ybh000,
    const std::optional<QList<qint64>> &items)
{
    const RecomputeOutcome out = computeCalculated(db, session, pyrq00, ybh000, items);
    // Told once the results are stored: no transaction waits on a message box.
    for (const QString &m : std::as_const(out.messages))
        ui.warn(m);
    return out;
}

RecomputeOutcome computeCalculated(Database &db, const Session &session, const QString &pyrq00, const QString &ybh000,
    const std::optional<QList<qint64>> &items, const std::vector<ItemFormula> *formulas)
{
    RecomputeOutcome out;
    std::vector<SampleResult> rows = sampleResults(db, pyrq00, ybh000);
    struct Write {
        qint64 bgxmid;
        QString text; // empty: the result is cleared
    };
    std::vector<Write> writes;
    for (SampleResult &row : rows) {
        // Only rows of result type C are calculated; every other row is only an input.
        if (row.kind != u"C")
            continue;
        // With items, only the listed calculated rows, whether or not they already have a result;
        // without, only calculated rows still empty, so a stored calculated result is left as it
        // is.
        if (items ? !items->contains(row.bgxmid) : !row.result.isEmpty())
            continue;
        const ItemComputation c = computeItem(db, rows, row.bgxmid, formulas);
        QString text;
        // On failure text stays empty, so a stored result gets cleared, while a row already empty
        // produces no write at the next check.
        if (c.ok)
            text = formula::roundedText(c.value, decimalsOf(row.decimals));
        else
            out.messages << c.message;
        // Unchanged text, for example a recomputed "4.50" equal to the stored "4.50", writes
        // nothing and is absent from stored.
        if (text == row.result)
            continue;
        writes.push_back({ row.bgxmid, text });
        // A later calculated item reads this one as it now stands.
        row.result = text;
    }
    if (!writes.empty()) {
        Transaction tx(db);
        // The server clock is read once, so every write in this pass carries the same report date
        // and time.
        const QDateTime clock = db.serverNow();
        const QString today = clock.toString(QStringLiteral("yyyyMMdd"));
        const QString now = clock.toString(QStringLiteral("HH:mm:ss"));
        for (const Write &w : writes) {
            // An empty text is bound as a null QVariant, so the column is cleared.
            db.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = ?, CZR000 = ?, BGRQ00 = ?, BGSJ00 = ? "
                                   "WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
                { w.text.isEmpty() ? QVariant() : QVariant(w.text), session.staffId, today, now, pyrq00, ybh000, w.bgxmid });
            // The same judgement as a typed result: limits, abnormal flag, critical mark.
            CalculatedResult stored;
            stored.bgxmid = w.bgxmid;
            stored.result = w.text;
            stored.reportDate = today;
            stored.reportTime = now;
            // The reference fill runs after the UPDATE inside the same transaction; when it
            // returns nothing, the item is stored with judged false and no limits or flag.
            if (const auto fill = procs::fillReference(db, pyrq00, ybh000, w.bgxmid)) {
                stored.judged = true;
                stored.low = fill->CKXX00;
                stored.high = fill->CKSX00;
                stored.range = fill->CKFW00;
                stored.flag = fill->JGZCBZ;
            }
            out.stored.push_back(std::move(stored));
        }
        // Committed only after every write and fill of the pass has run.
        tx.commit();
    }
    return out;
}

FormulaCalculation::FormulaCalculation(const Session &session, Interaction &ui, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_ui(ui)
{
}

std::vector<CalculatedResult> FormulaCalculation::recompute(
    Database &db, const QString &pyrq00, const QString &ybh000, qint64 bgxmid, QStringList &messages)
{
    // The formulas that use the item are read with the items, not one by one.
    const std::vector<ItemFormula> formulas = formulasUsing(db, bgxmid);
    // No formula names the item: nothing is computed and nothing is written.
    if (formulas.empty())
        return {};
    QList<qint64> items;
    for (const ItemFormula &f : formulas)
        items << f.bgxmid;
    // Passing formulas lets computeItem find each listed item's formula without another dictionary
    // read.
    const RecomputeOutcome out = computeCalculated(db, m_session, pyrq00, ybh000, items, &formulas);
    // Failures are appended to the caller's messages rather than shown here.
    messages << out.messages;
    return out.stored;
}

} // namespace lis::results
