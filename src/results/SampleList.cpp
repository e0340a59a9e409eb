/*
 * Builds and runs the statement that lists an instrument's samples for one test date and state,
 * and presents the rows as a sortable, searchable table model. sampleListStatement picks a table
 * or view and the JGZT00 states for each ListState, mostly by filling the shared grouped template;
 * loadSampleList runs it into SampleListRow values. SampleListModel keeps the current query,
 * reloads on setQuery or refresh, and re-applies its own sort column and order after every load.
 * Free helpers list the instruments a staff member may see and derive sample numbers from typed
 * digits or from the day's highest number.
 */
#include "results/SampleList.h"

#include "core/FunctionRights.h"
#include "data/Database.h"
#include "results/ResultsTexts.h"

#include <algorithm>

namespace lis::results {

namespace {

// The columns every branch yields, one row per sample.
const QString kGrouped
    = QStringLiteral("SELECT v.YBH000, v.PYRQ00, MAX(v.BRXM00) AS BRXM00, MAX(v.ZYHGHH) AS ZYHGHH, MAX(v.MZZYBZ) AS MZZYBZ, "
                     "MAX(v.YXBZ00) AS YXBZ00, MIN(v.SECTOR) AS SECTOR, MIN(v.CUPNUM) AS CUPNUM, MAX(v.JYKDY0) AS JYKDY0 FROM %1 v "
                     "WHERE v.PYRQ00 = ? AND v.YBH000 BETWEEN ? AND ? AND v.JGZT00 IN (%2)%3 GROUP BY v.YBH000, v.PYRQ00");

// The fragments are appended inside the grouped WHERE; All adds nothing, and the matching branch
// does not use them.
QString patientCondition(PatientFilter filter)
{
    switch (filter) {
    case PatientFilter::Outpatient:
        return QStringLiteral(" AND v.MZZYBZ = '0' AND v.SFTJ00 = 'N'");
    case PatientFilter::Inpatient:
        return QStringLiteral(" AND v.MZZYBZ = '1'");
    case PatientFilter::HealthCheck:
        return QStringLiteral(" AND v.MZZYBZ = '0' AND v.SFTJ00 = 'Y'");
    case PatientFilter::All:
        break;
    }
    return {};
}

} // namespace

// Instrument "A1" gives the range "A10000" to "A19999".
SampleListStatement sampleListStatement(const SampleListQuery &q)
{
    // Sample numbers of the instrument: its code and four digits, a range the sample index serves.
    const QString low = q.instrument + QStringLiteral("0000");
    const QString high = q.instrument + QStringLiteral("9999");
    QString sql;
    Params params;
    const QString patients = patientCondition(q.patients);
    switch (q.state) {
    case ListState::Matching:
        // Instrument results that no request is bound to; with review from the matching list, the
        // samples matched on the workbench too.
        sql = QStringLiteral("SELECT t.YBH000, t.PYRQ00, '' AS BRXM00, '' AS ZYHGHH, '0' AS MZZYBZ, 'N' AS YXBZ00, "
                             "SUM(DISTINCT t.SECTOR) AS SECTOR, SUM(DISTINCT t.CUPNUM) AS CUPNUM, 'N' AS JYKDY0 "
                             "FROM JY_JYJG00_TEMP t WHERE t.PYRQ00 = ? AND t.YBH000 BETWEEN ? AND ? AND t.SFDY00 = 'N' "
                             "AND t.BGXMID < 999989 GROUP BY t.YBH000, t.PYRQ00");
        params << q.date << low << high;
        if (q.reviewFromMatching) {
            // Reviewable samples matched on the workbench (state 5) join the unbound results, with
            // no patient filter; UNION also drops rows repeated across both parts.
            sql += QStringLiteral(" UNION ") + kGrouped.arg(QStringLiteral("VW_JYYW_JYJG00_TEMP"), QStringLiteral("'5'"), QString());
            params << q.date << low << high;
        }
        break;
    case ListState::ToReview:
        // When state-5 samples are shown under matching, the review list keeps only state 4, so a
        // sample is not listed under both.
        sql = kGrouped.arg(
            QStringLiteral("VW_JYYW_JYJG00_TEMP"), q.reviewFromMatching ? QStringLiteral("'4'") : QStringLiteral("'4', '5'"), patients);
        params << q.date << low << high;
        break;
    case ListState::Reviewed:
        sql = kGrouped.arg(QStringLiteral("VW_JYYW_JYJG00"), QStringLiteral("'6'"), patients);
        params << q.date << low << high;
        break;
    case ListState::Printed:
        sql = kGrouped.arg(QStringLiteral("VW_JYYW_JYJG00"), QStringLiteral("'8', '9'"), patients);
        params << q.date << low << high;
        break;
    case ListState::All: {
        // The typed digits narrow the list to the sample numbers that begin with them.
        QString digits = q.sampleNumberText.trimmed();
        // Digits past the fourth are dropped, so the prefix never exceeds the sample-number width.
        if (digits.size() > 4)
            digits.truncate(4);
        const QString prefix = q.instrument + digits;
        sql = kGrouped.arg(QStringLiteral("VW_JYYW_JYJG00"), QStringLiteral("'4', '5', '6', '8', '9'"), patients);
        // "A1" with typed "12" gives "A11200" to "A11299"; with nothing typed, the range is the
        // whole "A10000" to "A19999".
        params << q.date << prefix + QString(4 - digits.size(), u'0') << prefix + QString(4 - digits.size(), u'9');
        break;
    }
    }
    // The subselect lets one ORDER BY apply to the union as a whole.
    return { QStringLiteral("SELECT * FROM (%1) x ORDER BY YBH000").arg(sql), params };
}

std::vector<SampleListRow> loadSampleList(Database &db, const SampleListQuery &q)
{
    const SampleListStatement statement = sampleListStatement(q);
    std::vector<SampleListRow> rows;
    // The columns are found once; every row is read by position.
    enum { Ybh, Date, Name, Number, Type, Urgent, Sector, Cup, Printable, Count };
    // The names must stay in the enum's order, because the enum values index both arrays.
    static const QString names[Count] = { QStringLiteral("YBH000"), QStringLiteral("PYRQ00"), QStringLiteral("BRXM00"),
        QStringLiteral("ZYHGHH"), QStringLiteral("MZZYBZ"), QStringLiteral("YXBZ00"), QStringLiteral("SECTOR"), QStringLiteral("CUPNUM"),
        QStringLiteral("JYKDY0") };
    int at[Count] = {};
    bool located = false;
    db.forEach(statement.sql, statement.params, [&](const Row &r) {
        // Every row of one statement has the same columns, so the positions are looked up on the
        // first row only.
        if (!located) {
            for (int c = 0; c < Count; ++c)
                at[c] = r.indexOf(names[c]);
            located = true;
        }
        const auto text = [&](int c) { return r.text(at[c]).trimmed(); };
        rows.push_back(
            { text(Ybh), text(Date), text(Name), text(Number), text(Type), text(Urgent), text(Sector), text(Cup), text(Printable) });
    });
    return rows;
}

SampleListModel::SampleListModel(Database &db, QObject *parent)
    : QAbstractTableModel(parent)
    , m_db(db)
{
}

void SampleListModel::setQuery(const SampleListQuery &query)
{
    m_query = query;
    refresh();
}

void SampleListModel::refresh()
{
    // The rows are read before the reset begins, so views keep showing the old rows until the new
    // ones are ready.
    std::vector<SampleListRow> rows = loadSampleList(m_db, m_query);
    beginResetModel();
    m_rows = std::move(rows);
    // A new load is put back into the model's current sort column and order.
    order();
    endResetModel();
}

int SampleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SampleListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SampleListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SampleListRow &r = m_rows[size_t(index.row())];
    // UrgentRole is answered for every column, so a whole row can be coloured.
    if (role == UrgentRole)
        return r.isUrgent();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case SampleNumber:
        return r.ybh000;
    case Name:
        return r.name;
    case Sector:
        return r.sector;
    case Cup:
        return r.cup;
    case PatientNumber:
        return r.patientNumber;
    default:
        return {};
    }
}

QVariant SampleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList titles = texts::workbench::sampleListColumns();
    return section >= 0 && section < titles.size() ? titles.at(section) : QVariant();
}

void SampleListModel::sort(int column, Qt::SortOrder order)
{
    // Columns outside the table are ignored without changing the layout.
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged();
    m_sortColumn = column;
    m_sortOrder = order;
    this->order();
    emit layoutChanged();
}

void SampleListModel::toggleSort(int column)
{
    // Only a repeat on the ascending column turns to descending; anything else sorts ascending, so
    // three clicks on Name give ascending, descending, ascending.
    const Qt::SortOrder next = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column, next);
}

void SampleListModel::order()
{
    // Sector and cup are numbers held as text: compared right-justified.
    const auto padded = [](const QString &t) { return t.rightJustified(12, u'0'); };
    const auto compare = [&](const SampleListRow &a, const SampleListRow &b) -> int {
        switch (m_sortColumn) {
        case Name:
            return QString::compare(a.name, b.name);
        case Sector:
            return QString::compare(padded(a.sector), padded(b.sector));
        case Cup:
            return QString::compare(padded(a.cup), padded(b.cup));
        case PatientNumber:
            return QString::compare(a.patientNumber, b.patientNumber);
        default:
            return QString::compare(a.ybh000, b.ybh000);
        }
    };
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const auto before = [&](const SampleListRow &a, const SampleListRow &b) {
        const int c = compare(a, b);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        // Ties fall back to the sample number ascending, even in a descending sort.
        return a.ybh000 < b.ybh000;
    };
    // The list is read in sample-number order, the usual sort: then there is nothing to move.
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), before))
        std::stable_sort(m_rows.begin(), m_rows.end(), before);
}

int SampleListModel::findSample(const QString &ybh000) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].ybh000 == ybh000)
            return int(i);
    return -1;
}

int SampleListModel::locate(SearchBy by, const QString &text, int after) const
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || m_rows.empty())
        return -1;
    const int n = int(m_rows.size());
    // From the row after the current one round to it, so Enter again finds the next match.
    for (int step = 1; step <= n; ++step) {
        // Adding n keeps the index non-negative when after is -1, so the default search starts at
        // row 0; with five rows and after 3, the rows checked are 4, 0, 1, 2, 3.
        const SampleListRow &r = m_rows[size_t((after + step + n) % n)];
        const QString &field = by == SearchBy::PatientNumber ? r.patientNumber : r.name;
        // The match is a case-insensitive substring of the chosen field.
        if (field.contains(wanted, Qt::CaseInsensitive))
            return (after + step + n) % n;
    }
    return -1;
}

QString SampleListModel::countText() const
{
    return texts::workbench::sampleCount(rowCount());
}

std::vector<Instrument> visibleInstruments(Database &db, qint64 staffId, std::optional<qint64> group, const QString &testTeam)
{
    // Only active instruments (YXBZ00 'Y') for which the staff member holds a right with function
    // code XSYQ are listed.
    QString sql = QStringLiteral(
        "SELECT i.YQDH00, i.YQJC00, i.BBID00, i.FROMYQ FROM JY_JYYQZD i WHERE i.YXBZ00 = 'Y' AND i.YQDH00 IN "
        "(SELECT g.YQDH00 FROM JY_YGQXZD g WHERE g.YGBH00 = ? AND g.QXID00 IN (SELECT q.QXID00 FROM JY_QXZD00 q WHERE q.QXGNDH = 'XSYQ'))");
    Params params { staffId };
    // No group and an empty test team each leave out their condition.
    if (group) {
        sql += QStringLiteral(" AND i.ZYZBID = ?");
        params << *group;
    }
    if (!testTeam.isEmpty()) {
        sql += QStringLiteral(" AND i.JYXZ00 = ?");
        params << testTeam;
    }
    std::vector<Instrument> out;
    db.forEach(sql + QStringLiteral(" ORDER BY i.YQDH00"), params, [&](const Row &r) {
        out.push_back({ r.text(QStringLiteral("YQDH00")).trimmed(), r.text(QStringLiteral("YQJC00")).trimmed(),
            r.text(QStringLiteral("BBID00")).trimmed(), r.text(QStringLiteral("FROMYQ")).trimmed() });
    });
    return out;
}

std::optional<QString> sampleNumberFromDigits(const QString &instrument, const QString &digits)
{
    const QString d = digits.trimmed();
    // The instrument code must be exactly two characters, because the sample number is code plus
    // four digits.
    if (d.isEmpty() || d.size() > 4 || instrument.size() != 2)
        return std::nullopt;
    for (QChar c : d)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return instrument + d.rightJustified(4, u'0');
}

QString nextSampleNumber(Database &db, const QString &instrument, const QString &date)
{
    // Sample numbers are fixed width, so the text maximum is the numeric one.
    const QString last = db.scalarText(QStringLiteral("SELECT MAX(YBH000) FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 BETWEEN ? AND ?"),
        { date, instrument + QStringLiteral("0000"), instrument + QStringLiteral("9999") }, QString());
    // A six-character maximum yields its digits plus one, so "A10041" leads to "A10042"; a day
    // with no samples on JY_YW0000 starts at 0001.
    const int next = last.size() == 6 ? last.mid(2).toInt() + 1 : 1;
    return instrument + QString::number(next).rightJustified(4, u'0');
}

} // namespace lis::results
