/*
 * Lists the requests that can be matched to one sample number on an instrument and test date,
 * drives ticking and confirming them, and shows them in a Qt table. Matching::open checks its
 * input and stores the instrument, date, sample number and patient. reload then builds one list:
 * requests already on the sample (bound and ticked) come first, followed by the patient's open
 * requests from openRequests. setTicked and confirm act on that list by row index and re-read it
 * after any database change. MatchingModel keeps its own copy of the rows, so refresh must follow
 * any change the flow makes to its list; every tick from the grid goes through
 * Matching::setTicked.
 */
#include "results/Matching.h"

#include "core/FunctionRights.h"
#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/SampleMatching.h"
#include "data/procs/SampleNumbering.h"
#include "results/ResultsTexts.h"
#include "results/SampleList.h"

namespace lis::results {

namespace tm = texts::matching;

namespace {

// Passed as the same first argument to every hasFunctionRight check in this file, together with
// the right codes CXPY, LSTD and BBPY.
const QString kResults = QStringLiteral("JGCL");

// The instrument whose report items an instrument also takes; itself when none.
QString itemSource(Database &db, const QString &instrument)
{
    // When JY_JYYQZD has no row for the instrument or FROMYQ is blank, the empty default makes the
    // function return the instrument itself, so the later "IN (?, ?)" filters just repeat one
    // code.
    const QString from
        = db.scalarText(QStringLiteral("SELECT FROMYQ FROM JY_JYYQZD WHERE YQDH00 = ?"), { instrument }, QString()).trimmed();
    return from.isEmpty() ? instrument : from;
}

// Every text is trimmed; ticked and bound stay false here and only reload sets them. charged()
// compares the trimmed charge as text against "2".
MatchCandidate candidateOf(const Row &r)
{
    MatchCandidate c;
    c.id = r.integer(QStringLiteral("JYYWID"));
    c.test = r.text(QStringLiteral("ZLXMJC")).trimmed();
    c.name = r.text(QStringLiteral("BRXM00")).trimmed();
    c.requestDate = r.text(QStringLiteral("SQRQ00")).trimmed();
    c.requestTime = r.text(QStringLiteral("SQSJ00")).trimmed();
    c.department = r.text(QStringLiteral("SQKSMC")).trimmed();
    c.barcode = r.text(QStringLiteral("TXM000")).trimmed();
    c.state = r.text(QStringLiteral("JGZT00")).trimmed();
    c.stateName = r.text(QStringLiteral("JGZTMC")).trimmed();
    c.charge = r.text(QStringLiteral("SFBZ00")).trimmed();
    return c;
}

// Shared by openRequests and reload, so these must stay the columns candidateOf reads.
const QString kCandidateColumns = QStringLiteral("a.JYYWID, a.ZLXMJC, a.BRXM00, a.SQRQ00, a.SQSJ00, a.SQKSMC, a.TXM000, a.JGZT00, "
                                                 "a.JGZTMC, a.SFBZ00");

} // namespace

std::vector<MatchCandidate> openRequests(
    Database &db, const QString &instrument, const MatchingPatient &patient, const MatchingSettings &settings)
{
    QString sql = QStringLiteral("SELECT ") + kCandidateColumns
        + QStringLiteral(" FROM VW_JY_YW0000 a WHERE a.ZYHGHH = ? AND a.MZZYBZ = ? AND a.JGZT00 < '3' "
                         "AND TRIM(COALESCE(a.SFBZ00, '')) <> '6'");
    // Placeholders are bound by position: patient number and type first, then the instrument pair
    // for the EXISTS clause appended last.
    Params params { patient.patientNumber.trimmed(), patient.patientType };
    // Trimmed and upper-cased, so "y " acts as "Y"; any other value, including the default "N",
    // adds no charge clause.
    const QString charge = settings.chargeFilter.trimmed().toUpper();
    if (charge == u"Y")
        sql += QStringLiteral(" AND a.SFBZ00 >= '2'");
    else if (charge == u"M")
        sql += QStringLiteral(" AND (a.SFBZ00 >= '2' OR a.ZYHGHH LIKE 'T%')");
    if (settings.barcodelessOnly)
        sql += QStringLiteral(" AND (a.TXM000 IS NULL OR a.TXM000 = '')");
    // The optional clauses above add no placeholders, so the two instrument codes appended after
    // them still line up with this clause's two marks.
    sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM VW_JY_YWBG00 b WHERE b.JYYWID = a.JYYWID AND b.YQDH00 IN (?, ?)) "
                          "ORDER BY a.SQRQ00 DESC, a.SQSJ00 DESC, a.JYYWID DESC");
    params << instrument << itemSource(db, instrument);
    std::vector<MatchCandidate> out;
    db.forEach(sql, params, [&](const Row &r) { out.push_back(candidateOf(r)); });
    return out;
}

Matching::Matching(Database &db, const Session &session, Interaction &ui, MatchingSettings settings)
    : m_db(db)
    , m_session(session)
    , m_ui(ui)
    , m_settings(std::move(settings))
{
}

void Matching::clear()
{
    m_instrument.clear();
    m_date.clear();
    m_ybh000.clear();
    m_patient = {};
    m_candidates.clear();
}

bool Matching::open(const QString &instrument, const QString &date, const QString &digits, const MatchingPatient &patient)
{
    // Clearing first means a refused open leaves no sample number and an empty list, so a later
    // confirm warns with noSample.
    clear();
    if (instrument.isEmpty()) {
        m_ui.warn(texts::workbench::chooseInstrument());
        return false;
    }
    if (digits.trimmed().isEmpty()) {
        m_ui.warn(tm::noSample());
        return false;
    }
    // A nullopt here means the digits could not be turned into a sample number for this
    // instrument; the patient check comes only after this one.
    const std::optional<QString> sample = sampleNumberFromDigits(instrument, digits);
    if (!sample) {
        m_ui.warn(texts::workbench::badSampleNumber());
        return false;
    }
    if (patient.patientNumber.trimmed().isEmpty()) {
        m_ui.warn(tm::noPatient());
        return false;
    }
    // The in-use check runs against the database, after all the checks that need no query.
    if (procs::sampleNumberInUse(m_db, date, *sample)) {
        m_ui.warn(texts::numbering::sampleInUse());
        return false;
    }
    // State is stored only once every check has passed, so reload never runs with half-set fields.
    m_instrument = instrument;
    m_date = date;
    m_ybh000 = *sample;
    m_patient = patient;
    reload();
    return true;
}

// A request cannot appear twice in the list, because bound rows need JGZT00 '4' or '5' while
// openRequests only takes JGZT00 below '3'.
void Matching::reload()
{
    std::vector<MatchCandidate> rows;
    // What this panel has put on the sample stays in view, ticked, so it can be taken off again.
    m_db.forEach(QStringLiteral("SELECT ") + kCandidateColumns
            + QStringLiteral(" FROM VW_JY_YW0000 a WHERE a.PYRQ00 = ? AND a.YBH000 = ? AND a.JGZT00 IN ('4', '5') "
                             "ORDER BY a.SQRQ00 DESC, a.SQSJ00 DESC, a.JYYWID DESC"),
        { m_date, m_ybh000 }, [&](const Row &r) {
            MatchCandidate c = candidateOf(r);
            c.ticked = c.bound = true;
            rows.push_back(c);
        });
    // Open requests follow the bound ones, so row indexes count the bound rows first.
    for (MatchCandidate &c : openRequests(m_db, m_instrument, m_patient, m_settings))
        rows.push_back(std::move(c));
    m_candidates = std::move(rows);
}

bool Matching::setTicked(int row, bool ticked)
{
    // Returning false for an out-of-range row or an unchanged tick tells the model that nothing
    // has changed and no signal is needed.
    if (row < 0 || row >= int(m_candidates.size()))
        return false;
    MatchCandidate &c = m_candidates[size_t(row)];
    if (c.ticked == ticked)
        return false;
    if (!ticked) {
        // An unbound request was only ticked in memory, so unticking it touches no database row.
        if (!c.bound) {
            c.ticked = false;
            return true;
        }
        // Taking a matched request off the sample is un-numbering.
        if (!hasFunctionRight(m_db, m_session.staffId, kResults, m_instrument, QStringLiteral("CXPY"))) {
            m_ui.warn(tm::noUnnumberRight());
            return false;
        }
        // reload rebuilds the whole list with open requests unticked, so any other pending ticks
        // are dropped after an un-numbering.
        procs::unnumber(m_db, m_date, m_ybh000, c.id);
        reload();
        return true;
    }
    // The user is asked before the right is checked; a "no" returns false without any right
    // lookup.
    if (!c.charged()) {
        if (!m_ui.ask(tm::greenChannel()))
            return false;
        if (!hasFunctionRight(m_db, m_session.staffId, kResults, m_instrument, QStringLiteral("LSTD"))) {
            m_ui.warn(tm::noGreenChannelRight());
            return false;
        }
    }
    // Uses the same instrument pair as openRequests' EXISTS clause, read again when the row is
    // ticked.
    if (!m_db.firstRow(QStringLiteral("SELECT 1 FROM VW_JY_YWBG00 WHERE JYYWID = ? AND YQDH00 IN (?, ?) LIMIT 1"),
            { c.id, m_instrument, itemSource(m_db, m_instrument) })) {
        m_ui.warn(texts::numbering::noItems());
        return false;
    }
    c.ticked = true;
    return true;
}

bool Matching::hasPendingTicks() const
{
    // Bound rows are ticked too, so the !bound test keeps them out of the pending ones.
    for (const MatchCandidate &c : m_candidates)
        if (c.ticked && !c.bound)
            return true;
    return false;
}

// Checks run in order: sample number, right BBPY, then at least one pending tick; each refusal
// warns and returns nullopt.
std::optional<QString> Matching::confirm()
{
    if (m_ybh000.isEmpty()) {
        m_ui.warn(tm::noSample());
        return std::nullopt;
    }
    if (!hasFunctionRight(m_db, m_session.staffId, kResults, m_instrument, QStringLiteral("BBPY"))) {
        m_ui.warn(texts::numbering::noRight());
        return std::nullopt;
    }
    procs::RequestMatching args;
    // Only ticked rows not yet on the sample are sent; bound rows are already matched.
    for (const MatchCandidate &c : m_candidates)
        if (c.ticked && !c.bound)
            args.requests.push_back(c.id);
    if (args.requests.empty()) {
        m_ui.warn(tm::nothingTicked());
        return std::nullopt;
    }
    args.testDate = m_date;
    args.sampleNumber = m_ybh000;
    args.staffId = m_session.staffId;
    args.microbiology = m_settings.microbiology;
    args.dropUnrequestedRows = m_settings.dropUnrequestedRows;
    const procs::MatchingOutcome out = procs::matchRequests(m_db, args);
    using K = procs::MatchingOutcome::Kind;
    switch (out.kind) {
    case K::Matched:
        // After a match, reload shows the newly matched requests as bound and ticked.
        reload();
        return m_ybh000;
    case K::BadSampleNumber:
        m_ui.warn(texts::workbench::badSampleNumber());
        break;
    case K::NothingChosen:
        m_ui.warn(tm::nothingTicked());
        break;
    case K::UnknownInstrument:
        m_ui.warn(texts::workbench::chooseInstrument());
        break;
    case K::SampleInUse:
        m_ui.warn(texts::numbering::sampleInUse());
        break;
    case K::RequestTaken:
        m_ui.warn(tm::requestTaken(out.requestName, out.otherDate, out.otherSample));
        break;
    case K::RequestChanged:
        m_ui.warn(tm::requestChanged(out.requestName));
        break;
    case K::NoItemsOnInstrument:
        m_ui.warn(texts::numbering::noItems());
        break;
    }
    // What another workstation did is shown: the list is read again (ticks on what is still open).
    std::vector<qint64> wanted = args.requests;
    reload();
    for (MatchCandidate &c : m_candidates)
        if (!c.bound && std::find(wanted.begin(), wanted.end(), c.id) != wanted.end())
            c.ticked = true;
    return std::nullopt;
}

std::optional<QString> Matching::leave()
{
    std::optional<QString> matched;
    // confirm runs only when there are pending ticks and the user agrees; a "no" drops them.
    if (hasPendingTicks() && m_ui.ask(tm::leaveQuestion()))
        matched = confirm();
    // Cleared whatever confirm returned, so a failed confirm also empties the panel and the result
    // is nullopt.
    clear();
    return matched;
}

MatchingModel::MatchingModel(Matching &matching, QObject *parent)
    : QAbstractTableModel(parent)
    , m_matching(matching)
{
}

void MatchingModel::refresh()
{
    // A full reset, because the flow may have replaced every row, not just one.
    beginResetModel();
    m_rows = m_matching.candidates();
    endResetModel();
}

int MatchingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MatchingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MatchingModel::data(const QModelIndex &index, int role) const
{
    // Rows come from the model's own copy, so rowCount() is the bound that matters, not the flow's
    // list.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const MatchCandidate &c = m_rows[size_t(index.row())];
    // The tick column answers only Qt::CheckStateRole; the other columns answer only
    // Qt::DisplayRole.
    if (index.column() == Tick)
        return role == Qt::CheckStateRole ? QVariant(c.ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Test:
        return c.test;
    case Name:
        return c.name;
    case RequestDate:
        return c.requestDate;
    case Barcode:
        return c.barcode;
    case State:
        return c.stateName;
    case Charge:
        return c.charged() ? tm::charged() : tm::notCharged();
    default:
        return {};
    }
}

QVariant MatchingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList titles = tm::columns();
    // A section outside the titles list gives an empty QVariant rather than an out-of-range read.
    return section >= 0 && section < titles.size() ? titles.at(section) : QVariant();
}

Qt::ItemFlags MatchingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the tick column is checkable; no cell is editable, so setData is reached only through
    // the check box.
    if (index.column() == Tick)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool MatchingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Tick || role != Qt::CheckStateRole)
        return false;
    // Anything other than Qt::Checked, a partial check included, counts as unticked.
    const bool ticked = value.toInt() == Qt::Checked;
    // bound is read before setTicked, because un-numbering reloads the flow's list and the row may
    // then hold another request.
    const bool bound = m_rows[size_t(index.row())].bound;
    if (!m_matching.setTicked(index.row(), ticked))
        return false;
    if (bound) {
        // Un-numbering re-reads the list.
        refresh();
    } else {
        // For an unbound row the flow changed only this one flag, so the copy is patched and a
        // single cell is signalled.
        m_rows[size_t(index.row())].ticked = ticked;
        emit dataChanged(index, index, { Qt::CheckStateRole });
    }
    return true;
}

} // namespace lis::results
