/*
 * Keeps the request-to-report mapping rows of one instrument in JY_ZLBGDY. The request and report
 * names are read through subqueries on BM_ZLZD00 and JY_BGXMZD. setInstrument narrows the list,
 * newRowDefaults stamps new rows with that instrument, and checkRow refuses a row at the first
 * rule it breaks. Because setInstrument only sets the filter, a select() must follow before the
 * rows change.
 */
#include "dictionaries/RequestReportMapModel.h"

#include "dictionaries/AdminRules.h"
#include "dictionaries/DictionariesTexts.h"

namespace lis {

namespace t = dictionaries::texts;

RequestReportMapModel::RequestReportMapModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_ZLBGDY"),
        {
            { QStringLiteral("ZLXMID"), t::mapping::requestItemId(), TableColumn::Type::Integer, true, false },
            { QStringLiteral("ZLXMJC"), t::mapping::requestItem(), TableColumn::Type::Text, false, true, false,
                QStringLiteral("SELECT z.ZLXMJC FROM BM_ZLZD00 z WHERE z.ZLXMID = JY_ZLBGDY.ZLXMID") },
            { QStringLiteral("YQDH00"), t::mapping::instrument(), TableColumn::Type::Text, true, false },
            { QStringLiteral("BGXMID"), t::mapping::reportItemId(), TableColumn::Type::Integer, true, false },
            { QStringLiteral("ZWMC00"), t::mapping::reportItem(), TableColumn::Type::Text, false, true, false,
                QStringLiteral("SELECT b.ZWMC00 FROM JY_BGXMZD b WHERE b.BGXMID = JY_ZLBGDY.BGXMID") },
        },
        parent)
{
    // The model starts with an empty instrument; the form's addRecord refuses new rows until one
    // is chosen.
    setInstrument({});
    setOrderBy(QStringLiteral("ZLXMID, BGXMID"));
}

void RequestReportMapModel::setInstrument(const QString &instrument)
{
    m_instrument = instrument;
    setFilter(QStringLiteral("YQDH00 = ?"), { instrument });
}

std::optional<CellProblem> RequestReportMapModel::checkRow(int row) const
{
    const QString instrument = text(row, Instrument);
    if (instrument.size() != kInstrumentLength)
        return problem(row, Instrument, t::mapping::badInstrumentLength());
    // The id is checked, not the shown name, which is only read back from BM_ZLZD00; problems
    // about the request item land on the name column the user picks in.
    if (value(row, RequestItemId).isNull())
        return problem(row, RequestItem, t::mapping::requestEmpty());
    if (!admin::usedIn(database(), QStringLiteral("BM_ZLZD00"), QStringLiteral("ZLXMID"), value(row, RequestItemId)))
        return problem(row, RequestItem, t::mapping::unknownRequest());
    if (value(row, ReportItemId).isNull())
        return problem(row, ReportItem, t::mapping::reportEmpty());
    // The stored instrument is trimmed before comparing, so trailing blanks in JY_BGXMZD.YQDH00 do
    // not count; a missing item and an item of another instrument get the same message.
    const auto item = database().firstRow(QStringLiteral("SELECT YQDH00 FROM JY_BGXMZD WHERE BGXMID = ?"), { value(row, ReportItemId) });
    if (!item || item->text(QStringLiteral("YQDH00")).trimmed() != instrument)
        return problem(row, ReportItem, t::mapping::reportNotOfInstrument());
    // The whole triple is the key, so the same pair mapped on another instrument is allowed.
    if (admin::keyTaken(*this, row, { RequestItemId, Instrument, ReportItemId }))
        return problem(row, ReportItem, t::mapping::duplicate());
    return std::nullopt;
}

void RequestReportMapModel::newRowDefaults(int row)
{
    setValue(row, Instrument, m_instrument);
}

} // namespace lis
