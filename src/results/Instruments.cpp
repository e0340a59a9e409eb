/*
 * Serves the instrument dictionary (JY_JYYQZD) in two ways: a grid model whose rows are checked by
 * checkRow, and an add dialog whose draft is checked by checkInstrumentDraft and stored by
 * addInstrument. Both paths pass the code through normaliseInstrumentCode, so the two-character
 * rule always judges the stored form. addInstrument checks nothing itself, so checkInstrumentDraft
 * is where a draft's rules live. A name typed in the grid or stored by the dialog gets its pinyin
 * and Wubi codes from SP_YK_GETPYWB. The remaining functions supply the fixed serial-setting lists
 * and the specialty-group and specimen lists read from the database.
 */
#include "results/Instruments.h"

#include "data/procs/PinyinWubi.h"
#include "results/ResultsTexts.h"

namespace lis::results {

namespace cols = texts::instrumentColumns;
namespace msgs = texts::instruments;

namespace {

// A null value and a value of only spaces both count as blank, so a cell holding "  " fails a
// required column.
bool isBlank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

TableColumn text(const char *name, QString caption)
{
    return { QString::fromLatin1(name), std::move(caption) };
}
TableColumn integer(const char *name, QString caption)
{
    return { QString::fromLatin1(name), std::move(caption), TableColumn::Type::Integer };
}
// The name a code stands for, looked up in its own table; shown, never written.
TableColumn lookedUp(const char *name, QString caption, const char *expression)
{
    // The expression is a subquery tied to the current JY_JYYQZD row by its code column, so the
    // shown name follows the code without being stored.
    TableColumn c { QString::fromLatin1(name), std::move(caption) };
    c.editable = false;
    c.expression = QString::fromLatin1(expression);
    return c;
}

// The order here is the Column enum's, position for position (31 entries each), and code such as
// setData and checkRow addresses cells by that enum. A new column must be inserted at the same
// place in both.
std::vector<TableColumn> instrumentColumns()
{
    TableColumn code = text("YQDH00", cols::code());
    // The code is the row's key, the value a changed row is written back under.
    code.key = true;
    return {
        code,
        text("YQMC00", cols::name()),
        text("YQJC00", cols::shortName()),
        text("JYXZ00", cols::testGroup()),
        lookedUp("XZMC00", cols::testGroupName(), "SELECT t.XZMC00 FROM JY_JYXZSZ t WHERE t.XZBH00 = JY_JYYQZD.JYXZ00"),
        text("JSJMC0", cols::host()),
        text("SGBZ00", cols::duplex()),
        text("SFTMSX", cols::barcodeMode()),
        text("COMID0", cols::comPort()),
        text("YXBZ00", cols::inUse()),
        text("BBID00", cols::specimen()),
        lookedUp("BBMC00", cols::specimenName(), "SELECT b.BBMC00 FROM BM_BBZD00 b WHERE b.BBID00 = JY_JYYQZD.BBID00"),
        text("BGYS00", cols::reportStyle()),
        text("BGMC00", cols::reportStyleName()),
        integer("ZYZBID", cols::specialtyGroup()),
        lookedUp("ZYZBMC", cols::specialtyGroupName(), "SELECT g.ZYZBMC FROM BM_JYZYZB g WHERE g.ZYZBID = JY_JYYQZD.ZYZBID"),
        text("SJ0000", cols::reagentMaker()),
        text("BGYSZ0", cols::reportColour()),
        text("TTMTYB", cols::oneBarcodeOneSample()),
        text("YQDYJ0", cols::reportPrinter()),
        integer("BTL000", cols::baudRate()),
        integer("SJW000", cols::dataBits()),
        text("JYW000", cols::parity()),
        text("TZW000", cols::stopBits()),
        text("YXZT00", cols::state()),
        text("YQFLZM", cols::classLetter()),
        text("YQZZDJ", cols::manufacturer()),
        text("YQSM00", cols::description()),
        text("LJRQ00", cols::linkDate()),
        text("PYSM00", QStringLiteral("PYSM00")),
        text("WBSM00", QStringLiteral("WBSM00")),
    };
}

// An empty optional field is stored as NULL rather than as an empty string; a field of spaces is
// not empty and is stored as typed.
QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The text is trimmed before parsing: " 9600 " gives 9600, while "" or "abc" give NULL instead of
// 0.
QVariant integerOrNull(const QString &s)
{
    bool ok = false;
    const qlonglong n = s.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

QString normaliseInstrumentCode(const QString &code)
{
    const QString upper = code.trimmed().toUpper();
    // Without this return, rightJustified would turn an empty code into "00", which would pass the
    // length rule.
    if (upper.isEmpty())
        return upper;
    // Only a one-character code is padded: "a" becomes "0A" and " 7 " becomes "07". "abc" becomes
    // "ABC" and keeps its three characters, so the length check refuses it.
    return upper.rightJustified(2, QLatin1Char('0'));
}

std::vector<InstrumentCode> comPorts()
{
    return { { QStringLiteral("1"), QStringLiteral("COM1") }, { QStringLiteral("2"), QStringLiteral("COM2") },
        { QStringLiteral("3"), QStringLiteral("COM3") } };
}

QStringList baudRates()
{
    return { QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"),
        QStringLiteral("38400"), QStringLiteral("56000") };
}

QStringList dataBits()
{
    return { QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8") };
}

std::vector<InstrumentCode> parities()
{
    namespace c = texts::instrumentCodes;
    return { { QStringLiteral("0"), c::noParity() }, { QStringLiteral("1"), c::oddParity() }, { QStringLiteral("2"), c::evenParity() },
        { QStringLiteral("3"), c::markParity() }, { QStringLiteral("4"), c::spaceParity() } };
}

QStringList stopBits()
{
    return { QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2") };
}

std::vector<InstrumentCode> specialtyGroups(Database &db)
{
    std::vector<InstrumentCode> out;
    // Only groups flagged SYBZ00 = 'Y' are offered, ordered by id, with the id carried as text.
    db.forEach(QStringLiteral("SELECT ZYZBID, ZYZBMC FROM BM_JYZYZB WHERE SYBZ00 = 'Y' ORDER BY ZYZBID"), {}, [&](const Row &r) {
        out.push_back({ r.value(0).toString(), r.value(1).toString() });
    });
    return out;
}

std::vector<InstrumentCode> specimenTypes(Database &db)
{
    std::vector<InstrumentCode> out;
    db.forEach(QStringLiteral("SELECT BBID00, BBMC00 FROM BM_BBZD00 ORDER BY BBID00"), {}, [&](const Row &r) {
        out.push_back({ r.value(0).toString(), r.value(1).toString() });
    });
    return out;
}

QString serverToday(Database &db)
{
    // The date comes from the server's clock, not the workstation's, so every client gets the same
    // link date.
    return db.serverNow().date().toString(QStringLiteral("yyyyMMdd"));
}

// ---- the dictionary grid ----

InstrumentModel::InstrumentModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_JYYQZD"), instrumentColumns(), parent)
{
    setOrderBy(QStringLiteral("YQDH00"));
}

bool InstrumentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // When the base model refuses the value, nothing is filled and the refusal is passed on.
    if (!TableModel::setData(index, value, role))
        return false;
    // A name typed in the grid gets its short codes at once, as the server procedure gives them.
    if (index.column() == Name) {
        // The name is read back from the cell after the base set it, so the codes follow the value
        // as stored.
        const procs::PinyinWubi codes = procs::SP_YK_GETPYWB(text(index.row(), Name));
        setValue(index.row(), Pinyin, codes.pinyin);
        setValue(index.row(), Wubi, codes.wubi);
    }
    return true;
}

QVariant InstrumentModel::normalised(int, int column, const QVariant &value) const
{
    // Only the code column is reshaped; a null code is left null for checkRow to refuse.
    if (column == Code && !value.isNull())
        return normaliseInstrumentCode(value.toString());
    return value;
}

std::optional<CellProblem> InstrumentModel::checkRow(int row) const
{
    // The code is the prefix of every sample number: two characters, and no two rows alike (the
    // database would refuse the second, but only after the first rows had been written).
    const QString code = text(row, Code);
    // The size is taken after normalisation, so a typed "1" has already become "01" and passes.
    if (code.size() != 2)
        return problem(row, Code, msgs::codeLength());
    // The row whose code was changed is the one told; a row keeping its code is not to blame.
    const bool codeChanged = rowState(row) == RowState::Inserted || originalValue(row, Code).toString() != code;
    // The comparison uses the other rows' current texts, unsaved edits included. When the code is
    // unchanged, the loop does not run at all.
    for (int other = 0; codeChanged && other < rowCount(); ++other)
        if (other != row && text(other, Code) == code)
            return problem(row, Code, msgs::codeExists());
    // Only the first blank column in this order is reported, and only after both code checks have
    // passed.
    const std::pair<int, QString> required[] = {
        { Name, msgs::nameEmpty() },
        { ShortName, msgs::shortNameEmpty() },
        { Host, msgs::hostEmpty() },
        { Duplex, msgs::duplexEmpty() },
        { ComPort, msgs::comPortEmpty() },
        { ClassLetter, msgs::classLetterEmpty() },
        { InUse, msgs::inUseEmpty() },
    };
    for (const auto &[column, message] : required)
        if (isBlank(value(row, column)))
            return problem(row, column, message);
    return std::nullopt;
}

// ---- the add dialog ----

std::optional<InstrumentDraftProblem> checkInstrumentDraft(Database &db, const InstrumentDraft &d)
{
    using Field = InstrumentDraftProblem::Field;
    // The draft holds the code as typed, so it is normalised before both checks: " a" is judged as
    // "0A".
    const QString code = normaliseInstrumentCode(d.code);
    // The length first: a wrong code never reaches the database.
    if (code.size() != 2)
        return InstrumentDraftProblem { Field::Code, msgs::codeLength() };
    // Only rows already stored in JY_JYYQZD count as taken.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYYQZD WHERE YQDH00 = ?"), { code }).toLongLong() > 0)
        return InstrumentDraftProblem { Field::Code, msgs::codeExists() };
    // Each entry pairs a draft field with the caption msgs::incomplete builds its message from.
    // Optional fields such as state, manufacturer and specimen are not listed.
    const std::pair<Field, std::pair<const QString *, QString>> required[] = {
        { Field::Name, { &d.name, cols::name() } },
        { Field::ShortName, { &d.shortName, cols::shortName() } },
        { Field::Host, { &d.host, cols::host() } },
        { Field::ComPort, { &d.comPort, cols::comPort() } },
        { Field::BaudRate, { &d.baudRate, cols::baudRateField() } },
        { Field::ClassLetter, { &d.classLetter, cols::classLetter() } },
        { Field::InUse, { &d.inUse, cols::inUse() } },
        { Field::DataBits, { &d.dataBits, cols::dataBitsField() } },
        { Field::Parity, { &d.parity, cols::parityField() } },
        { Field::StopBits, { &d.stopBits, cols::stopBitsField() } },
        { Field::Duplex, { &d.duplex, cols::duplex() } },
    };
    for (const auto &[field, check] : required)
        if (check.first->trimmed().isEmpty())
            return InstrumentDraftProblem { field, msgs::incomplete(check.second) };
    return std::nullopt;
}

QString addInstrument(Database &db, const InstrumentDraft &d)
{
    const QString code = normaliseInstrumentCode(d.code);
    // The short codes are computed before the transaction opens, from the name as typed.
    const procs::PinyinWubi codes = procs::SP_YK_GETPYWB(d.name);
    Transaction tx(db);
    // The values follow the 22 columns one for one. Required texts go in as typed, and optional
    // ones go through textOrNull or integerOrNull, so a baud rate that is not a number is stored
    // as NULL. Columns such as JYXZ00, SFTMSX and BGYS00 are not written here.
    db.exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, ZYZBID, JSJMC0, SGBZ00, COMID0, BTL000, SJW000, JYW000, "
                           "TZW000, YXZT00, YQFLZM, YQZZDJ, YQSM00, LJRQ00, YXBZ00, BBID00, SJ0000, BGYSZ0, PYSM00, WBSM00) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { code, d.name, d.shortName, integerOrNull(d.specialtyGroup), d.host, d.duplex, d.comPort, integerOrNull(d.baudRate),
            integerOrNull(d.dataBits), d.parity, d.stopBits, textOrNull(d.state), d.classLetter, textOrNull(d.manufacturer),
            textOrNull(d.description), textOrNull(d.linkDate), d.inUse, textOrNull(d.specimen), textOrNull(d.reagentMaker),
            textOrNull(d.reportColour), textOrNull(codes.pinyin), textOrNull(codes.wubi) });
    // The commit is reached only once the insert has returned.
    tx.commit();
    // The normalised code is returned, not the typed one.
    return code;
}

} // namespace lis::results
