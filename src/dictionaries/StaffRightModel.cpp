/*
 * Keeps one staff member's rights in JY_YGQXZD. The instrument short name and the right's type,
 * code and name are read through subqueries into JY_JYYQZD and JY_QXZD00. setStaff narrows the
 * rows to one staff id, and normalised reduces a picked instrument to its code. grantAll adds
 * every missing right as unsaved rows, which checkRow then judges like typed ones.
 */
#include "dictionaries/StaffRightModel.h"

#include "dictionaries/AdminRules.h"
#include "dictionaries/DictionariesTexts.h"

namespace lis {

namespace t = dictionaries::texts;

namespace {
QString rightColumn(const char *column)
{
    // Builds the subquery that reads one column of the right a row points at by QXID00; for
    // example, "QXLX00" gives SELECT q.QXLX00 FROM JY_QXZD00 q WHERE q.QXID00 = JY_YGQXZD.QXID00.
    return QStringLiteral("SELECT q.%1 FROM JY_QXZD00 q WHERE q.QXID00 = JY_YGQXZD.QXID00").arg(QString::fromLatin1(column));
}
// Rights of these types are checked with "$$" rather than an instrument.
bool unboundType(const QString &type)
{
    return type == QLatin1String("SFSH");
}
} // namespace

StaffRightModel::StaffRightModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_YGQXZD"),
        {
            { QStringLiteral("YGBH00"), t::team::staffId(), TableColumn::Type::Integer, true, false },
            { QStringLiteral("YQDH00"), t::staffRight::instrument(), TableColumn::Type::Text, true },
            { QStringLiteral("YQJC00"), t::staffRight::instrumentName(), TableColumn::Type::Text, false, false, false,
                QStringLiteral("SELECT i.YQJC00 FROM JY_JYYQZD i WHERE i.YQDH00 = JY_YGQXZD.YQDH00") },
            { QStringLiteral("QXID00"), QStringLiteral("权限编号"), TableColumn::Type::Integer, true, false },
            { QStringLiteral("QXLX00"), t::permission::type(), TableColumn::Type::Text, false, false, false, rightColumn("QXLX00") },
            { QStringLiteral("QXGNDH"), t::permission::functionCode(), TableColumn::Type::Text, false, true, false, rightColumn("QXGNDH") },
            { QStringLiteral("QXGNMC"), t::permission::functionName(), TableColumn::Type::Text, false, false, false,
                rightColumn("QXGNMC") },
        },
        parent)
{
    // Staff 0 is the starting "nobody chosen" state; the form refuses adding and granting while it
    // holds.
    setStaff(0);
    setOrderBy(QStringLiteral("YQDH00, QXID00"));
}

void StaffRightModel::setStaff(qint64 staffId)
{
    m_staff = staffId;
    setFilter(QStringLiteral("YGBH00 = ?"), { staffId });
}

QVariant StaffRightModel::normalised(int, int column, const QVariant &value) const
{
    // A pick shows "code|short name"; the code is what is stored, in upper case.
    if (column == Instrument && !value.isNull())
        return value.toString().section(QLatin1Char('|'), 0, 0).trimmed().toUpper();
    return value;
}

int StaffRightModel::grantAll(const QString &instrument)
{
    // The typed code is only trimmed and upper-cased, not cut at a bar, and is not looked up here;
    // checkRow refuses an unknown instrument.
    const QString code = instrument.trimmed().toUpper();
    const bool unbound = code == t::staffRight::noInstrument();
    int added = 0;
    database().forEach(
        QStringLiteral("SELECT QXID00, QXLX00, QXGNDH, QXGNMC FROM JY_QXZD00 ORDER BY QXLX00, QXGNDH"), {}, [&](const Row &r) {
            // "$$" takes only the unbound types, and a real instrument takes only the others.
            if (unboundType(r.text(QStringLiteral("QXLX00"))) != unbound)
                return;
            const qint64 id = r.integer(QStringLiteral("QXID00"));
            // Rows already cached count too, unsaved ones included, so granting twice on the same
            // instrument adds nothing the second time.
            for (int row = 0; row < rowCount(); ++row)
                if (text(row, Instrument) == code && value(row, RightId).toLongLong() == id)
                    return;
            const int row = appendRow();
            // A negative row means the append was refused; that right is skipped and not counted.
            if (row < 0)
                return;
            setValue(row, Instrument, code);
            setValue(row, RightId, id);
            setValue(row, Type, r.text(QStringLiteral("QXLX00")));
            setValue(row, Code, r.text(QStringLiteral("QXGNDH")));
            setValue(row, Name, r.text(QStringLiteral("QXGNMC")));
            ++added;
        });
    return added;
}

QVariant StaffRightModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && index.column() == InstrumentName
        && text(index.row(), Instrument) == t::staffRight::noInstrument())
        return t::staffRight::allInstruments();
    return TableModel::data(index, role);
}

std::optional<CellProblem> StaffRightModel::checkRow(int row) const
{
    const QString instrument = text(row, Instrument);
    if (instrument.size() != kInstrumentLength)
        return problem(row, Instrument, t::staffRight::badInstrumentLength());
    // "$$" is accepted without a dictionary row; any other two-character code must be an
    // instrument of JY_JYYQZD.
    if (instrument != t::staffRight::noInstrument()
        && !admin::usedIn(database(), QStringLiteral("JY_JYYQZD"), QStringLiteral("YQDH00"), instrument))
        return problem(row, Instrument, t::staffRight::unknownInstrument());
    // Right problems are shown on the code column, the one the right is picked in.
    if (value(row, RightId).isNull())
        return problem(row, Code, t::staffRight::rightEmpty());
    if (!admin::usedIn(database(), QStringLiteral("JY_QXZD00"), QStringLiteral("QXID00"), value(row, RightId)))
        return problem(row, Code, t::staffRight::unknownRight());
    if (admin::keyTaken(*this, row, { StaffId, Instrument, RightId }))
        return problem(row, Code, t::staffRight::duplicate());
    return std::nullopt;
}

void StaffRightModel::newRowDefaults(int row)
{
    setValue(row, StaffId, m_staff);
}

} // namespace lis
