/*
 * Provides the instrument picker list and two table models for maintaining the answers of
 * list-type report items. ListItemModel shows, read-only, one instrument's items with JGLX00 'L'
 * from JY_BGXMZD. QualitativeResultModel edits the JY_LBJGMB rows of one item through TableModel's
 * hooks. New rows get the item and the next order number, and a typed result gets pinyin and Wubi
 * codes from SP_YK_GETPYWB. An edited text is checked against the item's other rows, and an empty
 * text is written as a single blank on insert and update.
 */
#include "results/QualitativeResults.h"

#include "data/procs/PinyinWubi.h"
#include "results/ResultsTexts.h"

namespace lis::results {

namespace cols = texts::qualitativeColumns;

namespace {

std::vector<TableColumn> itemColumns()
{
    // The order of these columns must match ListItemModel::Column, since itemId reads the Id
    // column by that index.
    TableColumn id { QStringLiteral("BGXMID"), cols::item(), TableColumn::Type::Integer, true, false };
    return {
        id,
        { QStringLiteral("BZBM00"), cols::standardCode(), TableColumn::Type::Text, false, false },
        { QStringLiteral("ZWMC00"), cols::chineseName(), TableColumn::Type::Text, false, false },
        { QStringLiteral("YWMC00"), cols::englishName(), TableColumn::Type::Text, false, false },
    };
}

std::vector<TableColumn> resultColumns()
{
    // The order here must match QualitativeResultModel::Column (Item, Order, Result, Pinyin,
    // Wubi), which every setValue and text call uses.
    return {
        { QStringLiteral("BGXMID"), cols::item(), TableColumn::Type::Integer, true, false },
        { QStringLiteral("XH0000"), cols::order(), TableColumn::Type::Integer },
        { QStringLiteral("JYJG00"), cols::result(), TableColumn::Type::Text, true },
        // Copied from the phrase chosen (or made from the text typed), never typed.
        { QStringLiteral("PYSM00"), cols::pinyin(), TableColumn::Type::Text, false, false },
        { QStringLiteral("WBSM00"), cols::wubi(), TableColumn::Type::Text, false, false },
    };
}

} // namespace

std::vector<InstrumentCode> activeInstruments(Database &db)
{
    std::vector<InstrumentCode> out;
    // The caption is built in SQL; COALESCE keeps an instrument without a short name as "code|"
    // instead of a null caption.
    db.forEach(QStringLiteral("SELECT YQDH00, YQDH00 || '|' || COALESCE(YQJC00, '') FROM JY_JYYQZD WHERE YXBZ00 = 'Y' ORDER BY YQDH00"), {},
        [&](const Row &r) {
            out.push_back({ r.value(0).toString(), r.value(1).toString() });
        });
    return out;
}

// ---- list items ----

ListItemModel::ListItemModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_BGXMZD"), itemColumns(), parent)
{
    setOrderBy(QStringLiteral("DYSX00, BGXMID"));
    // Until an instrument is set, the filter is bound to an empty code.
    setInstrument({});
    setReadOnly(true);
}

void ListItemModel::setInstrument(const QString &instrument)
{
    m_instrument = instrument;
    setFilter(QStringLiteral("JGLX00 = 'L' AND YQDH00 = ?"), { instrument });
}

// ---- results of one item ----

QualitativeResultModel::QualitativeResultModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_LBJGMB"), resultColumns(), parent)
{
    setOrderBy(QStringLiteral("XH0000, JYJG00"));
    // Item 0 binds the filter to BGXMID 0 until a real item is chosen.
    setItem(0);
}

void QualitativeResultModel::setItem(qint64 item)
{
    m_item = item;
    setFilter(QStringLiteral("BGXMID = ?"), { item });
}

bool QualitativeResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!TableModel::setData(index, value, role))
        return false;
    // A text typed (not picked from the phrases) gets its short codes at once.
    if (index.column() == Result) {
        const procs::PinyinWubi codes = procs::SP_YK_GETPYWB(text(index.row(), Result));
        setValue(index.row(), Pinyin, codes.pinyin);
        setValue(index.row(), Wubi, codes.wubi);
    }
    return true;
}

QString QualitativeResultModel::storedText(int row) const
{
    const QString t = text(row, Result);
    // Stored-text form: an empty result and a result that is a single blank compare as the same
    // text.
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

std::optional<CellProblem> QualitativeResultModel::checkRow(int row) const
{
    // The item and its text identify a row, so a text the item already offers cannot be offered
    // twice. The row whose text was changed is told.
    const QString mine = storedText(row);
    // Rows read unchanged are not checked, so duplicates already in the table are reported only
    // once one of them is inserted or edited.
    const bool textChanged = rowState(row) == RowState::Inserted || originalValue(row, Result).toString() != text(row, Result);
    if (!textChanged)
        return std::nullopt;
    // Compares against every other row the model holds, i.e. the current item's rows. Example:
    // typing "阴性" where another row already has "阴性" marks this row's Result cell with the
    // duplicate message.
    for (int other = 0; other < rowCount(); ++other)
        if (other != row && storedText(other) == mine)
            return problem(row, Result, texts::qualitative::duplicate());
    return std::nullopt;
}

void QualitativeResultModel::newRowDefaults(int row)
{
    setValue(row, Item, m_item);
    // Offered after the rows already there.
    qlonglong last = 0;
    // Takes the largest order among the other rows; orders 1 and 3 give 4, and no other rows give
    // 1.
    for (int r = 0; r < rowCount(); ++r)
        if (r != row)
            last = std::max(last, value(r, Order).toLongLong());
    setValue(row, Order, last + 1);
}

void QualitativeResultModel::beforeInsert(int row, Database &)
{
    // The item and the blank-for-empty text are set again just before writing, so the row is
    // inserted under the current m_item.
    setValue(row, Item, m_item);
    setValue(row, Result, storedText(row));
}

void QualitativeResultModel::beforeUpdate(int row, Database &)
{
    // An edit that empties the text is written as a single blank too.
    setValue(row, Result, storedText(row));
}

} // namespace lis::results
