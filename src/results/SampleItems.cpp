/*
 * Builds the list of report items a sample may receive and writes, deletes or defaults the
 * sample's working result rows in JY_JYJG00_TEMP. sampleItems reads either the items of the
 * sample's requested tests or the instrument's whole item dictionary, and AddableItemsModel shows
 * those items with one tick each so the caller can pass ticked() on to SampleItems::addItems.
 * SampleItems checks the function right through allowed before the item-list, delete and
 * sample-delete actions, warns and asks through the Interaction, and shares insertRow between
 * addItems and defaultResults. addItems checks no right itself, so the right is checked earlier,
 * in itemsToAdd.
 */
#include "results/SampleItems.h"

#include "core/FunctionRights.h"
#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/procs/ReferenceFill.h"
#include "results/ResultImages.h"
#include "results/ResultsTexts.h"

#include <set>

namespace lis::results {

namespace {

// Yields the trimmed FROMYQ of the instrument, or an empty string when the instrument has no
// dictionary row or the column is empty.
QString fromInstrument(Database &db, const QString &instrument)
{
    return db.scalarText(QStringLiteral("SELECT FROMYQ FROM JY_JYYQZD WHERE YQDH00 = ?"), { instrument }, QString()).trimmed();
}

} // namespace

std::vector<AddableItem> sampleItems(
    Database &db, const QString &instrument, const QString &pyrq00, const QString &ybh000, bool missingOnly)
{
    const QString from = fromInstrument(db, instrument);
    // When no source instrument is named, the instrument is bound twice, so the two-placeholder IN
    // below keeps its shape: "A1" with FROMYQ "B2" queries A1 and B2, and "A1" without one queries
    // A1 and A1.
    const QString other = from.isEmpty() ? instrument : from;
    // A sample with a requested test asks for that test's items; one typed here or not bound asks for none.
    const bool requested
        = db.firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? AND COALESCE(ZLXMID, 0) NOT IN (0, ?)"),
                { pyrq00, ybh000, kTypedSampleTest })
              .has_value();
    QString sql;
    Params params;
    // Items come from the view, limited to the tests of the sample's request rows, so one item may
    // come back once for each test that asks for it.
    if (requested) {
        sql = QStringLiteral("SELECT d.BGXMID, d.ZLXMID, d.BGXMMC, d.ZLXMJC, d.JGLX00, d.QSZ000, d.DW0000, d.DYSX00 FROM VW_JY_ZLBGDY d "
                             "WHERE d.YQDH00 IN (?, ?) AND COALESCE(d.SYBZ00, 'Y') <> 'N' AND d.ZLXMID IN "
                             "(SELECT y.ZLXMID FROM JY_YW0000 y WHERE y.PYRQ00 = ? AND y.YBH000 = ?)");
        params = { instrument, other, pyrq00, ybh000 };
    } else {
        // Dictionary items carry kTypedSampleTest as their test and an empty short test name, so
        // insertRow later binds them to whichever request the sample has.
        sql = QStringLiteral("SELECT d.BGXMID, %1 AS ZLXMID, d.ZWMC00 AS BGXMMC, '' AS ZLXMJC, d.JGLX00, d.QSZ000, d.DW0000, d.DYSX00 "
                             "FROM JY_BGXMZD d WHERE d.YQDH00 IN (?, ?) AND COALESCE(d.SYBZ00, 'Y') <> 'N'")
                  .arg(kTypedSampleTest);
        params = { instrument, other };
    }
    // Result images travel as report items: never offered as items.
    sql += QStringLiteral(" AND d.BGXMID < %1").arg(kFirstImageItem);
    // Leaves out items that already have a working row or a reviewed row; the four parameters
    // follow the placeholders in the order they appear in the statement.
    if (missingOnly) {
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM JY_JYJG00_TEMP t WHERE t.PYRQ00 = ? AND t.YBH000 = ? AND t.BGXMID = d.BGXMID)"
                              " AND NOT EXISTS (SELECT 1 FROM JY_JYJG00 f WHERE f.PYRQ00 = ? AND f.YBH000 = ? AND f.BGXMID = d.BGXMID)");
        params << pyrq00 << ybh000 << pyrq00 << ybh000;
    }
    // The requested branch also sorts by ZLXMID, so when one item is asked for by two tests, the
    // row with the lower test id is the one kept below.
    sql += requested ? QStringLiteral(" ORDER BY d.DYSX00, d.BGXMID, d.ZLXMID") : QStringLiteral(" ORDER BY d.DYSX00, d.BGXMID");
    std::vector<AddableItem> out;
    std::set<qint64> seen;
    db.forEach(sql, params, [&](const Row &r) {
        const qint64 id = r.integer(QStringLiteral("BGXMID"));
        if (!seen.insert(id).second)
            return; // one item asked for by two tests is offered once
        // Fields follow the AddableItem order: bgxmid, zlxmid, name, test, kind, defaultResult,
        // unit, printOrder.
        out.push_back({ id, r.integer(QStringLiteral("ZLXMID")), r.text(QStringLiteral("BGXMMC")).trimmed(),
            r.text(QStringLiteral("ZLXMJC")).trimmed(), r.text(QStringLiteral("JGLX00")).trimmed(),
            r.text(QStringLiteral("QSZ000")).trimmed(), r.text(QStringLiteral("DW0000")).trimmed(),
            int(r.integer(QStringLiteral("DYSX00"))) });
    });
    return out;
}

// Every item starts unticked, and m_ticked keeps the same indexes as m_items for the model's whole
// life.
AddableItemsModel::AddableItemsModel(std::vector<AddableItem> items, QObject *parent)
    : QAbstractTableModel(parent)
    , m_items(std::move(items))
    , m_ticked(m_items.size(), false)
{
}

int AddableItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int AddableItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AddableItemsModel::data(const QModelIndex &index, int role) const
{
    // Negative rows are already turned away by isValid; the bound check covers rows past the end.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AddableItem &i = m_items[size_t(index.row())];
    // Only the Name column carries the tick.
    if (role == Qt::CheckStateRole && index.column() == Name)
        return m_ticked[size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Name:
        return i.name;
    case Test:
        return i.test;
    case Default:
        return i.defaultResult;
    case Unit:
        return i.unit;
    default:
        return {};
    }
}

QVariant AddableItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList titles = texts::items::addColumns();
    // A section beyond the title list gets an empty header.
    return section >= 0 && section < titles.size() ? titles.at(section) : QVariant();
}

Qt::ItemFlags AddableItemsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Making only Name checkable matches data and setData, which handle the check role on that
    // column alone.
    if (index.isValid() && index.column() == Name)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool AddableItemsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Name || role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked ticks the row, so a partially checked value unticks it.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void AddableItemsModel::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= rowCount())
        return;
    m_ticked[size_t(row)] = ticked;
    // Only the tick cell of the row is reported changed, and only for the check role.
    emit dataChanged(index(row, Name), index(row, Name), { Qt::CheckStateRole });
}

void AddableItemsModel::tickAll()
{
    // Goes through setTicked, so each row sends its own dataChanged.
    for (int r = 0; r < rowCount(); ++r)
        setTicked(r, true);
}

std::vector<AddableItem> AddableItemsModel::ticked() const
{
    std::vector<AddableItem> out;
    // Copies the ticked items in list order, which is print order.
    for (size_t r = 0; r < m_items.size(); ++r)
        if (m_ticked[r])
            out.push_back(m_items[r]);
    return out;
}

SampleItems::SampleItems(Database &db, const Session &session, Interaction &ui)
    : m_db(db)
    , m_session(session)
    , m_ui(ui)
{
}

// An empty instrument gets the choose-instrument warning before any rights lookup; otherwise the
// right is checked under function group JGCL for that instrument.
bool SampleItems::allowed(const QString &instrument, const char *right, const QString &refusal)
{
    if (instrument.isEmpty()) {
        m_ui.warn(texts::workbench::chooseInstrument());
        return false;
    }
    if (hasFunctionRight(m_db, m_session.staffId, QStringLiteral("JGCL"), instrument, QString::fromLatin1(right)))
        return true;
    m_ui.warn(refusal);
    return false;
}

std::vector<AddableItem> SampleItems::itemsToAdd(const QString &instrument, const QString &pyrq00, const QString &ybh000)
{
    namespace ti = texts::items;
    if (!allowed(instrument, "TJJCXM", ti::noAddRight()))
        return {};
    if (ybh000.isEmpty()) {
        m_ui.warn(ti::noSample());
        return {};
    }
    // With the default missingOnly, items the sample already has are not offered.
    std::vector<AddableItem> items = sampleItems(m_db, instrument, pyrq00, ybh000);
    if (items.empty())
        m_ui.warn(ti::nothingToAdd());
    return items;
}

bool SampleItems::insertRow(
    const QString &instrument, const QString &pyrq00, const QString &ybh000, const AddableItem &item, bool withDefault)
{
    // The request of the item's test on the sample, else any request of the sample.
    auto request = m_db.firstRow(QStringLiteral("SELECT JYYWID, TXM000, ZLXMID FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? "
                                                "ORDER BY CASE WHEN ZLXMID = ? THEN 0 ELSE 1 END, JYYWID LIMIT 1"),
        { pyrq00, ybh000, item.zlxmid });
    // Without any request row, the written row gets JYYWID 0 and SFDY00 'N', which marks it as
    // bound to no request.
    const qint64 jyywid = request ? request->integer(QStringLiteral("JYYWID")) : 0;
    const QVariant barcode = request && !request->isNull(QStringLiteral("TXM000")) ? request->value(QStringLiteral("TXM000")) : QVariant();
    // Only workbench-typed items take the test of the chosen request: an item with
    // kTypedSampleTest and a request with ZLXMID 123 is written with 123, and it keeps 99999999
    // when there is no request.
    const qint64 test = request && item.zlxmid == kTypedSampleTest ? request->integer(QStringLiteral("ZLXMID")) : item.zlxmid;
    // ON CONFLICT turns an existing row into a no-op with zero rows affected, which is how
    // duplicates are skipped; the default result is written only with withDefault, and an empty
    // default or unit is stored as NULL.
    const int added = m_db.exec(
        QStringLiteral(
            "INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, FSBZ00, SFDY00, ZLXMID, BGXMID, JYJG00, JGDW00, YQDH00) "
            "VALUES (?, ?, ?, ?, 'Y', ?, ?, ?, ?, ?, ?) ON CONFLICT (PYRQ00, YBH000, BGXMID) DO NOTHING"),
        { jyywid, ybh000, pyrq00, barcode, jyywid > 0 ? QStringLiteral("Y") : QStringLiteral("N"), test, item.bgxmid,
            item.defaultResult.isEmpty() || !withDefault ? QVariant() : QVariant(item.defaultResult),
            item.unit.isEmpty() ? QVariant() : QVariant(item.unit), instrument });
    // The reference fill runs only for a row this call inserted.
    if (added > 0)
        procs::fillReference(m_db, pyrq00, ybh000, item.bgxmid);
    return added > 0;
}

int SampleItems::addItems(const QString &instrument, const QString &pyrq00, const QString &ybh000, const std::vector<AddableItem> &chosen)
{
    int added = 0;
    // A DbError from any insert or reference fill skips the commit and returns -1 with the engine
    // text, not the count reached so far.
    try {
        Transaction tx(m_db);
        // An item chosen twice hits the conflict the second time, so it is counted once.
        for (const AddableItem &item : chosen)
            added += insertRow(instrument, pyrq00, ybh000, item, true) ? 1 : 0;
        tx.commit();
    } catch (const DbError &e) {
        m_ui.error(texts::items::addFailed() + u'\n' + e.engineText());
        return -1;
    }
    return added;
}

bool SampleItems::deleteItem(const QString &instrument, const QString &pyrq00, const QString &ybh000, qint64 bgxmid, const QString &name)
{
    namespace ti = texts::items;
    if (!allowed(instrument, "SCJCXM", ti::noDeleteRight()))
        return false;
    // An item with no working row is taken to be reviewed, and it is refused with that message.
    if (!m_db.firstRow(
            QStringLiteral("SELECT 1 FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"), { pyrq00, ybh000, bgxmid })) {
        m_ui.warn(ti::reviewedItem());
        return false;
    }
    if (!m_ui.ask(ti::deleteItemQuestion(name)))
        return false;
    // The affected-row count is not checked; after the question is confirmed, the method reports
    // true.
    m_db.exec(QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE BGXMID = ? AND PYRQ00 = ? AND YBH000 = ?"), { bgxmid, pyrq00, ybh000 });
    return true;
}

bool SampleItems::deleteSample(const QString &instrument, const QString &pyrq00, const QString &ybh000)
{
    namespace ti = texts::items;
    if (!allowed(instrument, "SCJCXM", ti::noDeleteRight()))
        return false;
    if (ybh000.isEmpty()) {
        m_ui.warn(ti::noSample());
        return false;
    }
    if (!m_ui.ask(ti::deleteSampleQuestion(ybh000)))
        return false;
    // Only working rows go; rows in JY_JYJG00 are untouched.
    m_db.exec(QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ?"), { pyrq00, ybh000 });
    return true;
}

int SampleItems::defaultResults(const QString &instrument, const QString &pyrq00, const QString &ybh000)
{
    // Returns 0 quietly, with no warning and no rights check.
    if (instrument.isEmpty() || ybh000.isEmpty())
        return 0;
    // missingOnly is off, so items the sample already has are still visited for a possible
    // default.
    const std::vector<AddableItem> items = sampleItems(m_db, instrument, pyrq00, ybh000, false);
    int given = 0;
    // The transaction is not inside a try, so a DbError passes to the caller uncommitted.
    Transaction tx(m_db);
    // The server date and time are read once, so every default of this call carries the same
    // stamp.
    const QString date = m_db.serverDate(), time = m_db.serverTime();
    for (const AddableItem &item : items) {
        // Added empty: the default below is written as a result, with its editor and time.
        insertRow(instrument, pyrq00, ybh000, item, false);
        if (item.defaultResult.isEmpty())
            continue;
        // A result already typed or received is the technician's: the default fills only empty ones.
        const int set = m_db.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = ?, CZR000 = ?, BGRQ00 = ?, BGSJ00 = ? "
                                                 "WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ? AND COALESCE(TRIM(JYJG00), '') = ''"),
            { item.defaultResult, m_session.staffId, date, time, pyrq00, ybh000, item.bgxmid });
        // Zero rows affected means the result was already filled or the row is missing, so it is
        // neither filled nor counted.
        if (set > 0) {
            procs::fillReference(m_db, pyrq00, ybh000, item.bgxmid);
            ++given;
        }
    }
    tx.commit();
    return given;
}

} // namespace lis::results
