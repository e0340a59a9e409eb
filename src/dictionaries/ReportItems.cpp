/*
 * Provides the data side of the report item window. ReportItemModel holds one instrument's items
 * from JY_BGXMZD, and ReferenceValueModel holds the reference values in JY_XMCKZ0 of one item.
 * Free functions supply the code lists for the grids' choice columns and run the add dialog's
 * check and insert. Data passes from the item grid to the reference grid through itemSwitches: its
 * result, given to setItem, filters the reference rows and decides the hidden columns, the
 * required cells and whether limits are numeric. addReportItem writes directly to the database in
 * its own transaction, outside the item model's cache.
 */
#include "dictionaries/ReportItems.h"

#include "data/procs/PinyinWubi.h"
#include "dictionaries/DictionariesTexts.h"

namespace lis::dictionaries {

namespace cols = texts::reportItemColumns;
namespace rules = texts::reportItems;

namespace {

// Case-insensitive and ignores surrounding spaces, so " y " counts as yes; null and any other
// value count as no.
bool isYes(const QVariant &v)
{
    return v.toString().trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
}
// Null, empty and whitespace-only values all count as blank.
bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Reads the first two result columns as code and caption; an empty result gives an empty list.
CodeList readCodes(Database &db, const QString &sql)
{
    CodeList out;
    db.forEach(sql, {}, [&](const Row &r) { out.push_back({ r.value(0).toString(), r.value(1).toString() }); });
    return out;
}

// Helpers that build a TableColumn of each value type with the default key and editable settings;
// the position of a column in the vectors below is its column index.
TableColumn text(const char *name, QString caption)
{
    return { QString::fromLatin1(name), std::move(caption) };
}
TableColumn integer(const char *name, QString caption)
{
    return { QString::fromLatin1(name), std::move(caption), TableColumn::Type::Integer };
}
TableColumn number(const char *name, QString caption)
{
    return { QString::fromLatin1(name), std::move(caption), TableColumn::Type::Number };
}

std::vector<TableColumn> itemColumns()
{
    // The item number is a non-editable key because beforeInsert takes it from a sequence; the
    // instrument is read-only because newRowDefaults fills it from the chosen instrument.
    TableColumn id = integer("BGXMID", cols::id());
    id.key = true;
    id.editable = false;
    TableColumn instrument = text("YQDH00", cols::instrument());
    instrument.editable = false;
    return {
        id,
        instrument,
        text("BZBM00", cols::standardCode()),
        text("ZWMC00", cols::chineseName()),
        text("YWMC00", cols::englishName()),
        text("YQXMDM", cols::channel()),
        text("JGLX00", cols::resultType()),
        text("JD0000", cols::precision()),
        text("DW0000", cols::unit()),
        text("JYFF00", cols::method()),
        text("QSZ000", cols::defaultValue()),
        integer("DYSX00", cols::order()),
        text("CKZBB0", cols::bySpecimen()),
        text("CKZNL0", cols::byAge()),
        text("CKZXB0", cols::bySex()),
        text("CKZBL0", cols::parallel()),
        text("SYBZ00", cols::inUse()),
        text("SFZHXM", cols::combined()),
        number("JGJZYZ", cols::factor()),
        text("JKBH00", cols::interfaceNumber()),
        text("XMSM00", cols::description()),
        text("PYSM00", cols::pinyin()),
        text("WBSM00", cols::wubi()),
    };
}

std::vector<TableColumn> referenceColumns()
{
    // Reference rows have their own key from a sequence, and BGXMID is read-only because it is set
    // from the selected item.
    TableColumn id = integer("ID0000", cols::referenceId());
    id.key = true;
    id.editable = false;
    TableColumn item = integer("BGXMID", cols::id());
    item.editable = false;
    return {
        id,
        item,
        text("BBID00", cols::specimen()),
        text("XBDM00", cols::sex()),
        number("NLXX00", cols::ageLow()),
        number("NLSX00", cols::ageHigh()),
        text("NLDW00", cols::ageUnit()),
        text("CKXX00", cols::low()),
        text("CKSX00", cols::high()),
        text("CKFW00", cols::range()),
        text("CKZDY0", cols::print()),
        text("XXTS00", cols::lowHint()),
        text("SXTS00", cols::highHint()),
        text("JJZSX0", cols::criticalHigh()),
        text("JJZXX0", cols::criticalLow()),
    };
}

} // namespace

CodeList precisionCodes()
{
    // Codes are stored as text; 0 to 4 are decimal places shown by their format pattern, and -1
    // and -2 are the two special formats.
    return {
        { QStringLiteral("0"), QStringLiteral("0") },
        { QStringLiteral("1"), QStringLiteral("0.0") },
        { QStringLiteral("2"), QStringLiteral("0.00") },
        { QStringLiteral("3"), QStringLiteral("0.000") },
        { QStringLiteral("4"), QStringLiteral("0.0000") },
        { QStringLiteral("-1"), texts::reportItemCodes::counting() },
        { QStringLiteral("-2"), texts::reportItemCodes::powerOfTen() },
    };
}

CodeList sexCodes()
{
    // W has an empty caption, so it appears as a blank choice.
    return {
        { QStringLiteral("W"), QString() },
        { QStringLiteral("M"), texts::reportItemCodes::male() },
        { QStringLiteral("F"), texts::reportItemCodes::female() },
    };
}

CodeList ageUnitCodes()
{
    return {
        { QStringLiteral("Y"), texts::reportItemCodes::years() },
        { QStringLiteral("M"), texts::reportItemCodes::months() },
        { QStringLiteral("D"), texts::reportItemCodes::days() },
    };
}

QStringList lowLimitHints()
{
    return { QStringLiteral("偏低"), QStringLiteral("偏缓"), QStringLiteral("偏慢"), QStringLiteral("偏小"), QStringLiteral("↓") };
}

QStringList highLimitHints()
{
    return { QStringLiteral("偏高"), QStringLiteral("偏急"), QStringLiteral("偏快"), QStringLiteral("偏大"), QStringLiteral("↑") };
}

CodeList resultTypes(Database &db)
{
    // DISTINCT collapses repeated number and name pairs; only types with SFXS00 = 'N' are offered.
    return readCodes(db, QStringLiteral("SELECT DISTINCT LXBH00, LXMC00 FROM JY_XMLXDY WHERE SFXS00 = 'N' ORDER BY LXBH00"));
}

CodeList specimens(Database &db)
{
    return readCodes(db, QStringLiteral("SELECT BBID00, BBMC00 FROM BM_BBZD00 ORDER BY BBID00"));
}

CodeList activeInstruments(Database &db)
{
    // Only instruments with YXBZ00 = 'Y' are listed. The caption joins the code and short name
    // with a pipe, and COALESCE keeps an instrument without a short name listed as its code
    // followed by a pipe instead of a null caption.
    return readCodes(
        db, QStringLiteral("SELECT YQDH00, YQDH00 || '|' || COALESCE(YQJC00, '') FROM JY_JYYQZD WHERE YXBZ00 = 'Y' ORDER BY YQDH00"));
}

// ---- report items ----

ReportItemModel::ReportItemModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_BGXMZD"), itemColumns(), parent)
{
    // Sorted by print order, with the item number breaking ties.
    setOrderBy(QStringLiteral("DYSX00, BGXMID"));
    // The filter is installed at once with an empty instrument; setInstrument replaces the value
    // when the user picks one.
    setInstrument({});
}

void ReportItemModel::setInstrument(const QString &instrument)
{
    // Kept for newRowDefaults, which stamps it on new rows because the instrument column is
    // read-only.
    m_instrument = instrument;
    setFilter(QStringLiteral("YQDH00 = ?"), { instrument });
}

QList<int> ReportItemModel::flagColumns()
{
    return { BySpecimen, ByAge, BySex, Parallel, InUse, Combined };
}

bool ReportItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!TableModel::setData(index, value, role))
        return false;
    // A name typed in the grid gets its short codes at once, as the server procedure gives them.
    if (index.column() == ChineseName) {
        // Reads the name as the base class stored it. The codes are overwritten on every name
        // edit, including codes the user typed earlier.
        const procs::PinyinWubi codes = procs::SP_YK_GETPYWB(text(index.row(), ChineseName));
        setValue(index.row(), Pinyin, codes.pinyin);
        setValue(index.row(), Wubi, codes.wubi);
    }
    return true;
}

std::optional<CellProblem> ReportItemModel::checkRow(int row) const
{
    // Rows without a name are not items yet: the rules leave them alone.
    if (isBlank(value(row, ChineseName)))
        return std::nullopt;
    // Standard code, channel and order are not in this list, so the grid accepts an item without
    // them, unlike checkDraft in the add dialog.
    const std::pair<int, QString> required[] = {
        { ResultType, rules::resultTypeRequired() },
        { Precision, rules::precisionRequired() },
        { ByAge, rules::ageSwitchRequired() },
        { BySpecimen, rules::specimenSwitchRequired() },
        { BySex, rules::sexSwitchRequired() },
        { Pinyin, rules::pinyinRequired() },
        { Wubi, rules::wubiRequired() },
        { InUse, rules::inUseRequired() },
    };
    for (const auto &[column, message] : required)
        if (isBlank(value(row, column)))
            return problem(row, column, message);
    return std::nullopt;
}

void ReportItemModel::newRowDefaults(int row)
{
    // New items start with in-use set to Y and every other switch set to N, so the switch rules in
    // checkRow pass from the start.
    setValue(row, Instrument, m_instrument);
    for (int column : flagColumns())
        setValue(row, column, column == InUse ? QStringLiteral("Y") : QStringLiteral("N"));
}

void ReportItemModel::beforeInsert(int row, Database &db)
{
    // Only an empty number is filled from the sequence during the save.
    if (value(row, Id).isNull())
        setValue(row, Id, db.nextval(QStringLiteral("SEQ_JY_BGXMZD_BGXMID")));
}

ItemSwitches itemSwitches(const ReportItemModel &items, int row)
{
    ItemSwitches s;
    // An out-of-range row, such as -1 when no item is selected, gives default-constructed
    // switches.
    if (row < 0 || row >= items.rowCount())
        return s;
    s.item = items.value(row, ReportItemModel::Id).toLongLong();
    s.bySpecimen = isYes(items.value(row, ReportItemModel::BySpecimen));
    s.byAge = isYes(items.value(row, ReportItemModel::ByAge));
    s.bySex = isYes(items.value(row, ReportItemModel::BySex));
    // Upper-cased so that limitsNumeric can compare it exactly against N and C.
    s.resultType = items.text(row, ReportItemModel::ResultType).trimmed().toUpper();
    return s;
}

// ---- reference values ----

ReferenceValueModel::ReferenceValueModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_XMCKZ0"), referenceColumns(), parent)
{
    setOrderBy(QStringLiteral("ID0000"));
    // As in the item model, the filter exists from the start and setItem swaps in the item later.
    setItem({});
}

void ReferenceValueModel::setItem(const ItemSwitches &item)
{
    // hiddenColumns, limitsNumeric, checkRow and newRowDefaults all follow the switches last
    // passed in, so setItem must be called again after the item's switches change.
    m_item = item;
    setFilter(QStringLiteral("BGXMID = ?"), { item.item });
}

QList<int> ReferenceValueModel::hiddenColumns() const
{
    // Example: an item whose only switch is bySex hides Id, Item, the three age columns and
    // Specimen, leaving Sex and the limits visible.
    QList<int> hidden { Id, Item };
    if (!m_item.byAge)
        hidden << AgeLow << AgeHigh << AgeUnit;
    if (!m_item.bySpecimen)
        hidden << Specimen;
    if (!m_item.bySex)
        hidden << Sex;
    return hidden;
}

bool ReferenceValueModel::limitsNumeric() const
{
    // Only result types N and C count as numeric; any other type, including an empty one, does
    // not.
    return m_item.resultType == QLatin1String("N") || m_item.resultType == QLatin1String("C");
}

QList<int> ReferenceValueModel::flagColumns()
{
    return { Print };
}

std::optional<CellProblem> ReferenceValueModel::checkRow(int row) const
{
    // Sex and specimen are required only when the item's switch makes them relevant, which matches
    // the columns hiddenColumns leaves visible.
    if (m_item.bySex && isBlank(value(row, Sex)))
        return problem(row, Sex, rules::referenceSexRequired());
    if (m_item.bySpecimen && isBlank(value(row, Specimen)))
        return problem(row, Specimen, rules::referenceSpecimenRequired());
    if (isBlank(value(row, Print)))
        return problem(row, Print, rules::referencePrintRequired());
    // One bound is enough: "up to 14 years" and "from 60 years" are ranges too.
    if (m_item.byAge && isBlank(value(row, AgeLow)) && isBlank(value(row, AgeHigh)))
        return problem(row, AgeLow, rules::referenceAgeBoundRequired());
    // The age unit is required whenever values depend on age, even when only one bound is set.
    if (m_item.byAge && isBlank(value(row, AgeUnit)))
        return problem(row, AgeUnit, rules::referenceAgeUnitRequired());
    return std::nullopt;
}

void ReferenceValueModel::newRowDefaults(int row)
{
    setValue(row, Print, QStringLiteral("Y"));
    // Only a positive item number is stamped here; otherwise beforeInsert tries again at save
    // time.
    if (m_item.item > 0)
        setValue(row, Item, m_item.item);
}

void ReferenceValueModel::beforeInsert(int row, Database &db)
{
    // Covers rows created before an item was set.
    if (value(row, Item).isNull() && m_item.item > 0)
        setValue(row, Item, m_item.item);
    if (value(row, Id).isNull())
        setValue(row, Id, db.nextval(QStringLiteral("SEQ_JY_XMCKZ0_ID0000")));
}

// ---- the add dialog's logic ----

std::optional<DraftProblem> checkDraft(const ReportItemDraft &d)
{
    using F = DraftProblem::Field;
    namespace t = texts::reportItemAdd;
    if (d.chineseName.trimmed().isEmpty())
        return DraftProblem { F::ChineseName, t::nameRequired() };
    if (d.standardCode.trimmed().isEmpty())
        return DraftProblem { F::StandardCode, t::codeRequired() };
    if (d.channel.trimmed().isEmpty())
        return DraftProblem { F::Channel, t::channelRequired() };
    if (d.resultType.trimmed().isEmpty())
        return DraftProblem { F::ResultType, t::resultTypeRequired() };
    if (d.precision.trimmed().isEmpty())
        return DraftProblem { F::Precision, t::precisionRequired() };
    // Order must parse as a whole number after trimming: "3" passes, while "3.5" or an empty field
    // fails with orderRequired.
    bool isNumber = false;
    d.order.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return DraftProblem { F::Order, t::orderRequired() };
    return std::nullopt;
}

qint64 addReportItem(Database &db, const ReportItemDraft &d)
{
    // Switches are stored as Y or N, and optional text fields become NULL when they are empty;
    // they are not trimmed first, so a single space is stored as is.
    const auto flag = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    const auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    bool isNumber = false;
    // A factor that does not parse, such as an empty field or "abc", is stored as NULL instead of
    // 0.
    const double factor = d.factor.trimmed().toDouble(&isNumber);
    // A draft stored without leaving the name field still gets its short codes.
    const procs::PinyinWubi codes = procs::SP_YK_GETPYWB(d.chineseName);
    // Codes typed in the dialog take precedence; empty ones fall back to the codes generated from
    // the name.
    const QString pinyin = d.pinyin.isEmpty() ? codes.pinyin : d.pinyin;
    const QString wubi = d.wubi.isEmpty() ? codes.wubi : d.wubi;
    // Drawing the number and inserting the row share one transaction, which commits only after
    // exec returns.
    Transaction tx(db);
    const qint64 id = db.nextval(QStringLiteral("SEQ_JY_BGXMZD_BGXMID"));
    // SFZHXM is fixed to N. Name, standard code, channel and order are trimmed, while result type,
    // precision and instrument are stored as given.
    db.exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, BZBM00, ZWMC00, YWMC00, YQXMDM, JGLX00, JYFF00, DW0000, JD0000, CKZNL0, "
                           "CKZXB0, QSZ000, PYSM00, WBSM00, XMSM00, SYBZ00, CKZBB0, CKZBL0, DYSX00, YQDH00, JGJZYZ, SFZHXM) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
        { id, d.standardCode.trimmed(), d.chineseName.trimmed(), orNull(d.englishName), d.channel.trimmed(), d.resultType, orNull(d.method),
            orNull(d.unit), d.precision, flag(d.byAge), flag(d.bySex), orNull(d.defaultValue), orNull(pinyin), orNull(wubi),
            orNull(d.description), flag(d.inUse), flag(d.bySpecimen), flag(d.parallel), d.order.trimmed().toLongLong(), d.instrument,
            isNumber ? QVariant(factor) : QVariant() });
    tx.commit();
    // Returns the sequence number the new row was stored with.
    return id;
}

} // namespace lis::dictionaries
