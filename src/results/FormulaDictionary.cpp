/*
 * Backs the formula dictionary, along with the pick list of operand items and the paths that
 * store, clear and try out a formula. Its item grid is read only, and its formula and operand
 * columns come from correlated subqueries on VW_JY_GSJSZD. saveFormula calls formulaProblem first,
 * so nothing is written for a formula that is refused. It then makes the JY_GSJSZD row if needed
 * and fills the five operand slots from itemReferences. testFormula evaluates the typed values
 * without using the database.
 */
#include "results/FormulaDictionary.h"

#include "results/Formula.h"
#include "results/ResultsTexts.h"

#include <QLocale>

namespace lis::results {

namespace msgs = texts::formulaDictionary;
namespace cols = texts::formulaColumns;

namespace {

// A column read from the item's formula row (VW_JY_GSJSZD); empty when the item has none.
TableColumn formulaColumn(const QString &name, const QString &caption, const QString &expression)
{
    // Each formula column is a subquery run per item row; it yields NULL when the item has no row
    // in VW_JY_GSJSZD.
    TableColumn c { name, caption, TableColumn::Type::Text, false, false };
    c.expression = QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM VW_JY_GSJSZD g WHERE g.BGXMID = JY_BGXMZD.BGXMID");
    return c;
}

std::vector<TableColumn> itemColumns()
{
    std::vector<TableColumn> c {
        { QStringLiteral("BGXMID"), cols::item(), TableColumn::Type::Integer, true, false },
        { QStringLiteral("ZWMC00"), cols::name(), TableColumn::Type::Text, false, false },
    };
    TableColumn caption { QStringLiteral("MC0000"), cols::caption(), TableColumn::Type::Text, false, false };
    // Shown as "name(id)"; an item 12 without a name shows "(12)".
    caption.expression = QStringLiteral("COALESCE(JY_BGXMZD.ZWMC00, '') || '(' || CAST(JY_BGXMZD.BGXMID AS TEXT) || ')'");
    c.push_back(caption);
    c.push_back(formulaColumn(QStringLiteral("JSGS00"), cols::formula(), QStringLiteral("g.JSGS00")));
    // Slots 1 to kMaxOperands fill the last character of XMID01 to XMID05.
    for (int slot = 1; slot <= formula::kMaxOperands; ++slot)
        c.push_back(
            formulaColumn(QStringLiteral("XMID0%1").arg(slot), cols::operand(slot), QStringLiteral("CAST(g.XMID0%1 AS TEXT)").arg(slot)));
    // An empty slot gives NULL rather than "(id)".
    for (int slot = 1; slot <= formula::kMaxOperands; ++slot)
        c.push_back(formulaColumn(QStringLiteral("MC000%1").arg(slot), cols::operandName(slot),
            QStringLiteral(
                "CASE WHEN g.XMID0%1 IS NULL THEN NULL ELSE COALESCE(g.XMMC0%1, '') || '(' || CAST(g.XMID0%1 AS TEXT) || ')' END")
                .arg(slot)));
    return c;
}

} // namespace

FormulaItemModel::FormulaItemModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_BGXMZD"), itemColumns(), parent)
{
    // The instrument filter is installed here as well, before any instrument is chosen.
    setOrderBy(QStringLiteral("DYSX00, BGXMID"));
    setInstrument({});
    setReadOnly(true);
}

void FormulaItemModel::setInstrument(const QString &instrument)
{
    m_instrument = instrument;
    // Lists items of type "C" and any item with a formula row, so an item keeps its place after
    // clearFormula nulls its formula.
    setFilter(QStringLiteral("YQDH00 = ? AND (JGLX00 = 'C' OR BGXMID IN (SELECT f.BGXMID FROM JY_GSJSZD f))"), { instrument });
}

std::optional<CellProblem> FormulaItemModel::checkDelete(int row) const
{
    // The rows are report items: deleting a formula clears it (clearFormula), the item stays.
    return problem(row, Formula, msgs::itemStays());
}

std::vector<OperandChoice> operandChoices(Database &db, const QString &instrument)
{
    std::vector<OperandChoice> out;
    // Items in use of type N or C on the instrument. A blank YWMC00 falls back to ZWMC00, and the
    // list is ordered by the shown name, then by id.
    db.forEach(QStringLiteral("SELECT BGXMID, COALESCE(NULLIF(TRIM(YWMC00), ''), ZWMC00) AS MC0000 FROM JY_BGXMZD "
                              "WHERE YQDH00 = ? AND SYBZ00 = 'Y' AND JGLX00 IN ('N', 'C') ORDER BY 2, 1"),
        { instrument }, [&](const Row &r) {
            out.push_back({ r.integer(QStringLiteral("BGXMID")), r.text(QStringLiteral("MC0000")).trimmed() });
        });
    return out;
}

QString formulaProblem(Database &db, const QString &text)
{
    const QString f = text.trimmed();
    if (f.isEmpty())
        return msgs::emptyFormula();
    if (const QString message = formula::check(f); !message.isEmpty())
        return message;
    const QList<qint64> items = formula::itemReferences(f);
    if (items.size() > formula::kMaxOperands)
        return texts::formula::tooManyItems();
    // Existence is checked in the whole item dictionary, not only on this instrument or among
    // items in use.
    for (qint64 id : items)
        if (db.scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_BGXMZD WHERE BGXMID = ?"), { id }) == u"0")
            return msgs::unknownItem(id);
    return {};
}

QString saveFormula(Database &db, qint64 bgxmid, const QString &text)
{
    if (QString problem = formulaProblem(db, text); !problem.isEmpty())
        return problem;
    const QString f = text.trimmed();
    const QList<qint64> used = formula::itemReferences(f);
    Params params;
    // Params follow the UPDATE's placeholders: five slots, then the text, then the item.
    // "[7]/[3]*[7]" stores XMID01 = 7, XMID02 = 3 and NULL in the other three slots.
    for (int slot = 0; slot < formula::kMaxOperands; ++slot)
        params << (slot < used.size() ? QVariant(used.at(slot)) : QVariant());
    params << f << bgxmid;
    Transaction tx(db);
    // The row is made when the item has none; two workstations making it at once keep one.
    db.exec(QStringLiteral("INSERT INTO JY_GSJSZD (BGXMID, JSGS00) VALUES (?, ' ') ON CONFLICT (BGXMID) DO NOTHING"), { bgxmid });
    // The placeholder text ' ' of a new row is overwritten here, inside the same transaction.
    db.exec(QStringLiteral("UPDATE JY_GSJSZD SET XMID01 = ?, XMID02 = ?, XMID03 = ?, XMID04 = ?, XMID05 = ?, JSGS00 = ? WHERE BGXMID = ?"),
        params);
    tx.commit();
    return {};
}

void clearFormula(Database &db, qint64 bgxmid)
{
    Transaction tx(db);
    // An item without a row is left as it is, since the update matches nothing.
    db.exec(QStringLiteral("UPDATE JY_GSJSZD SET XMID01 = NULL, XMID02 = NULL, XMID03 = NULL, XMID04 = NULL, XMID05 = NULL, "
                           "JSGS00 = NULL WHERE BGXMID = ?"),
        { bgxmid });
    tx.commit();
}

FormulaTest testFormula(const QString &text, const QList<std::pair<qint64, QString>> &typed)
{
    QList<std::pair<qint64, double>> values;
    for (const auto &[id, value] : typed) {
        bool ok = false;
        // Values that are not numbers are left out, so an item typed blank counts as missing and
        // evaluation stops on it.
        const double v = value.trimmed().toDouble(&ok);
        if (ok)
            values.append({ id, v });
    }
    const formula::Evaluation e = formula::evaluate(text.trimmed(), formula::operandValues(values));
    if (!e.ok)
        return { texts::formula::formulaError(), e.message == texts::formula::formulaError() ? QString() : e.message };
    return { QString::number(e.value, 'f', QLocale::FloatingPointShortest), {} };
}

} // namespace lis::results
