/*
 * Loads, shows and saves the result rows of one sample for the workbench grid. loadResults reads
 * the unreviewed table JY_JYJG00_TEMP and the final table JY_JYJG00 in one query, and rowFrom
 * turns each row into a ResultRow. ResultRowsModel keeps those rows in m_rows together with the
 * sample key m_pyrq00/m_ybh000 and the filter. saveResult and saveOd write only over the value the
 * model last read; on a conflict they reload, which replaces every row. While comparison is on,
 * fillPrevious adds each row's previous result for the sample's patient.
 */
#include "results/ResultRows.h"

#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/procs/ReferenceFill.h"
#include "data/procs/ResultFlag.h"
#include "results/ResultHistory.h"
#include "results/ResultImages.h"
#include "results/ResultsTexts.h"
#include "results/Sediment.h"

namespace lis::results {

namespace {

// Reads a column as trimmed text, and NULL as an empty string. rowFrom reads the two result
// columns with Row::text instead, without this trim.
QString t(const Row &r, const char *column)
{
    const QVariant v = r.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The request `y` is joined only where the confidentiality of the request is asked.
QString selectOf(const char *table, bool final, bool withRequest)
{
    // %1 is the table, %2 the constant FINAL that tells the two tables apart, %3 keeps the image
    // pseudo items out of the grid, and %4 adds the request join. Example: selectOf("JY_JYJG00",
    // true, false) selects 1 AS FINAL with no y, so a condition added after it may not use y. The
    // multi-argument arg fills all four placeholders in one pass.
    return QStringLiteral(
        "SELECT %2 AS FINAL, r.JYYWID, r.BGXMID, r.ZLXMID, r.JYJG00, r.YSJYJG, r.OD0000, r.JGDW00, r.CKXX00, r.CKSX00, r.CKFW00, r.JGZCBZ, "
        "r.BGRQ00, r.BGSJ00, r.YQDH00, b.XTZY00, b.ZWMC00 AS BGXMMC, b.DYSX00, b.JGLX00, b.JD0000, b.BZBM00, b.CKZBL0 "
        "FROM %1 r LEFT JOIN JY_BGXMZD b ON b.BGXMID = r.BGXMID%4 "
        "WHERE r.PYRQ00 = ? AND r.YBH000 = ? AND r.BGXMID < %3")
        .arg(QLatin1String(table), final ? QStringLiteral("1") : QStringLiteral("0"), QString::number(kFirstImageItem),
            withRequest ? QStringLiteral(" LEFT JOIN JY_YW0000 y ON y.JYYWID = r.JYYWID") : QString());
}

// Maps one query row to a ResultRow. FINAL 1 marks a row of JY_JYJG00, which flags() and
// refuseUnlessEditable keep from being edited.
ResultRow rowFrom(const Row &r)
{
    ResultRow x;
    x.final = r.integer(QStringLiteral("FINAL")) == 1;
    x.jyywid = r.integer(QStringLiteral("JYYWID"));
    x.bgxmid = r.integer(QStringLiteral("BGXMID"));
    x.zlxmid = r.integer(QStringLiteral("ZLXMID"));
    x.name = t(r, "BGXMMC");
    // The result and raw result are taken through Row::text rather than t. saveResult compares the
    // trimmed typed text against this stored r.result.
    x.result = r.text(QStringLiteral("JYJG00"));
    x.rawResult = r.text(QStringLiteral("YSJYJG"));
    x.od = t(r, "OD0000");
    x.unit = t(r, "JGDW00");
    x.kind = t(r, "JGLX00");
    x.decimals = t(r, "JD0000");
    x.standardCode = t(r, "BZBM00");
    x.parallel = t(r, "CKZBL0");
    x.printOrder = int(r.integer(QStringLiteral("DYSX00")));
    x.reportDate = t(r, "BGRQ00");
    x.reportTime = t(r, "BGSJ00");
    x.instrument = t(r, "YQDH00");
    x.useCode = t(r, "XTZY00");
    // An item with parallel reference values shows none: no limits, range or flag.
    if (x.parallel != u"Y") {
        x.low = t(r, "CKXX00");
        x.high = t(r, "CKSX00");
        x.range = t(r, "CKFW00");
        x.flag = t(r, "JGZCBZ");
    }
    return x;
}

} // namespace

// A parallel item is Normal before any judgement. Otherwise judgeResult gets the row's lower,
// upper and range texts plus two empty values. Only its flags ↑ and ↓ become High and Low; any
// other flag, empty included, is Normal.
ResultColour resultColour(const QString &result, const QString &jglx00, const QString &ckxx00, const QString &cksx00, const QString &ckfw00,
    const QString &ckzbl0)
{
    if (ckzbl0.trimmed() == u"Y")
        return ResultColour::Normal;
    const procs::ResultJudgement j = procs::judgeResult(result, procs::resultKindOf(jglx00), { ckxx00, cksx00, ckfw00, {}, {} });
    if (j.JGZCBZ == u"↑")
        return ResultColour::High;
    if (j.JGZCBZ == u"↓")
        return ResultColour::Low;
    return ResultColour::Normal;
}

// Accepts ASCII digits and the four characters . - < >, with no check of their order. An empty
// text passes, "<5" and "5-<" pass, and "5a" or a full-width "５" fail.
bool isNumericEntry(const QString &text)
{
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'<' && c != u'>')
            return false;
    return true;
}

std::vector<ResultRow> loadResults(Database &db, const QString &pyrq00, const QString &ybh000, const ResultFilter &filter)
{
    QString condition;
    // Confidential rows are hidden only outside Matching and ToReview, and only for a user without
    // the right. The same flag makes selectOf join JY_YW0000, which the SFJM00 test needs.
    const bool hideConfidential = filter.state != ListState::Matching && filter.state != ListState::ToReview && !filter.seesConfidential;
    // In Matching no condition is added, so rows with JYYWID 0 or less show too. Every other state
    // shows only rows bound to a request.
    if (filter.state != ListState::Matching) {
        condition = QStringLiteral(" AND r.JYYWID > 0");
        if (hideConfidential)
            condition += QStringLiteral(" AND COALESCE(y.SFJM00, 'N') = 'N'");
    }
    // The condition follows each half of the UNION ALL, and each half binds date then sample: four
    // values in all, pyrq00, ybh000, pyrq00, ybh000. A NULL SFJM00 counts as 'N', so such requests
    // stay visible.
    const QString sql = QStringLiteral("SELECT * FROM (") + selectOf("JY_JYJG00_TEMP", false, hideConfidential) + condition
        + QStringLiteral(" UNION ALL ") + selectOf("JY_JYJG00", true, hideConfidential) + condition
        + QStringLiteral(") x ORDER BY DYSX00, BGXMID");
    std::vector<ResultRow> rows;
    db.forEach(sql, { pyrq00, ybh000, pyrq00, ybh000 }, [&](const Row &r) { rows.push_back(rowFrom(r)); });
    return rows;
}

// Collects the short names of the sample's requested tests in JYYWID order. Empty names are
// skipped; a test missing from BM_ZLZD00 gives NULL through the LEFT JOIN. Repeats are skipped
// too, so two requests for one test give one name, and a sample without requests gives "".
QString requestedTestsLine(Database &db, const QString &pyrq00, const QString &ybh000)
{
    QStringList names;
    db.forEach(QStringLiteral("SELECT z.ZLXMJC FROM JY_YW0000 y LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = y.ZLXMID "
                              "WHERE y.PYRQ00 = ? AND y.YBH000 = ? ORDER BY y.JYYWID"),
        { pyrq00, ybh000 }, [&](const Row &r) {
            const QString n = r.text(QStringLiteral("ZLXMJC")).trimmed();
            if (!n.isEmpty() && !names.contains(n))
                names << n;
        });
    return names.join(u'|');
}

ResultRowsModel::ResultRowsModel(Database &db, const Session &session, Interaction &ui, QObject *parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_session(session)
    , m_ui(ui)
{
}

// Stores the key and filter before reload reads them. m_choices is emptied here, and reload leaves
// it as it is.
void ResultRowsModel::load(const QString &pyrq00, const QString &ybh000, const ResultFilter &filter)
{
    m_pyrq00 = pyrq00;
    m_ybh000 = ybh000;
    m_filter = filter;
    m_choices.clear(); // the dictionaries may have changed since the last sample
    reload();
}

// Keeps m_filter and m_choices. With no rows and no sample number, rowCount is 0 and every save is
// refused.
void ResultRowsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_pyrq00.clear();
    m_ybh000.clear();
    endResetModel();
}

// Reads into a local vector before beginResetModel, so the queries and comparison lookups run
// while the view still holds the old rows. An empty sample number yields no rows. fillPrevious
// fills the vector it is given, using the sample key already stored by load.
void ResultRowsModel::reload()
{
    std::vector<ResultRow> rows;
    if (!m_ybh000.isEmpty())
        rows = loadResults(m_db, m_pyrq00, m_ybh000, m_filter);
    if (m_compare)
        fillPrevious(rows);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ResultRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// ColourRole and KindRole answer for any column. The display and edit roles give the same text.
QVariant ResultRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ResultRow &r = m_rows[size_t(index.row())];
    if (role == ColourRole) {
        switch (index.column()) {
        case Result:
            return int(r.colour());
        case Previous:
            // The previous value is coloured from the flag stored with it, not judged again
            // against the row's limits.
            return int(r.previousFlag == u"↑" ? ResultColour::High : r.previousFlag == u"↓" ? ResultColour::Low : ResultColour::Normal);
        case Change:
            // The change's colour and its text both come from changeAgainst(result, previous), and
            // only for numeric kinds. Other kinds show an empty change cell in Normal colour.
            return int(procs::resultKindOf(r.kind) == procs::ResultKind::Numeric ? changeAgainst(r.result, r.previous).colour
                                                                                 : ResultColour::Normal);
        default:
            return int(ResultColour::Normal);
        }
    }
    if (role == KindRole)
        return r.kind;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Marker:
        return r.flag;
    case Item:
        return r.name;
    case Result:
        return r.result;
    case Unit:
        return r.unit;
    case Range:
        return r.range;
    case Previous:
        return r.previous;
    case Change:
        // Only numbers change by a ratio.
        return procs::resultKindOf(r.kind) == procs::ResultKind::Numeric ? changeAgainst(r.result, r.previous).text : QString();
    case PreviousDate:
        return r.previousDate;
    default:
        return {};
    }
}

// Caches resultChoices per BGXMID, so two rows of one item share a single read, and returns a copy
// of the cached vector. A row out of range gives an empty list.
std::vector<ResultChoice> ResultRowsModel::choices(int row)
{
    if (row < 0 || row >= rowCount())
        return {};
    const ResultRow &r = m_rows[size_t(row)];
    auto found = m_choices.find(r.bgxmid);
    if (found == m_choices.end())
        found = m_choices.emplace(r.bgxmid, resultChoices(m_db, r.bgxmid, r.kind)).first;
    return found->second;
}

// Turning comparison off clears only the three previous fields; turning it on queries them for
// every row. Either way the Previous to PreviousDate rectangle of all rows is announced, unless
// there are no rows.
void ResultRowsModel::setCompareHistory(bool on)
{
    if (on == m_compare)
        return;
    m_compare = on;
    if (!on) {
        for (ResultRow &r : m_rows)
            r.previous.clear(), r.previousFlag.clear(), r.previousDate.clear();
        if (!m_rows.empty())
            emit dataChanged(index(0, Previous), index(rowCount() - 1, PreviousDate));
        return;
    }
    fillPrevious(m_rows);
    if (!m_rows.empty())
        emit dataChanged(index(0, Previous), index(rowCount() - 1, PreviousDate));
}

void ResultRowsModel::fillPrevious(std::vector<ResultRow> &rows)
{
    if (rows.empty() || m_ybh000.isEmpty())
        return;
    // The patient is read once for the whole batch rather than once per row.
    const qint64 patient = samplePatient();
    for (ResultRow &r : rows)
        fillPrevious(r, patient);
}

// Takes the filter's patient when it is positive. Otherwise it takes the highest BRID00 among the
// sample's requests, which toLongLong makes 0 when the value read is null.
qint64 ResultRowsModel::samplePatient()
{
    return m_filter.patient > 0
        ? m_filter.patient
        : m_db.scalar(QStringLiteral("SELECT MAX(BRID00) FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ?"), { m_pyrq00, m_ybh000 })
              .toLongLong();
}

void ResultRowsModel::fillPrevious(ResultRow &r, qint64 patient)
{
    PreviousQuery q;
    q.patient = patient;
    q.bgxmid = r.bgxmid;
    q.standardCode = r.standardCode;
    // A row without an instrument falls back to the first two characters of the sample number: a
    // sample "XE015" uses the comparison group of "XE".
    q.instruments = comparisonInstruments(m_comparisonGroups, r.instrument.isEmpty() ? m_ybh000.left(2) : r.instrument);
    q.pyrq00 = m_pyrq00;
    q.ybh000 = m_ybh000;
    q.beforeDate = r.reportDate;
    q.beforeTime = r.reportTime;
    const PreviousResult p = previousResult(m_db, q);
    r.previous = p.result;
    r.previousFlag = p.flag;
    r.previousDate = p.testDate;
}

QVariant ResultRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList titles = texts::workbench::resultColumns();
    // Horizontal display titles come from resultColumns by section. A section beyond the list
    // gives an invalid QVariant; vertical headers and other roles go to the base class.
    return section >= 0 && section < titles.size() ? titles.at(section) : QVariant();
}

Qt::ItemFlags ResultRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the Result column of a non-final row becomes editable, and only while setEditable(true)
    // holds. saveResult checks the same again through refuseUnlessEditable, since it can be called
    // without a view.
    if (index.isValid() && index.column() == Result && m_editable && !m_rows[size_t(index.row())].final)
        f |= Qt::ItemIsEditable;
    return f;
}

// Passes the text to saveResult and shows any message it returns as a warning. A numeric cell
// refused without a message rejects the edit with no warning.
bool ResultRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != Result)
        return false;
    const SaveOutcome out = saveResult(index.row(), value.toString());
    if (!out.message.isEmpty())
        m_ui.warn(out.message);
    return out.ok();
}

// Finds the first request, by JYYWID, whose operator is set and is not the current user. Returns
// true when there is none, when that operator is 0 or less, or when the user agrees to take the
// sample over; it returns false only on a refusal. The operator's name comes through a LEFT JOIN,
// so it is empty when no staff row matches.
bool ResultRowsModel::mayClaimSample()
{
    // The technician working on a sample is its operator; taking over another's sample is asked.
    const auto current
        = m_db.firstRow(QStringLiteral("SELECT y.CZY000, s.ZWXM00 FROM JY_YW0000 y LEFT JOIN BM_YGBM00 s ON s.YGBH00 = y.CZY000 "
                                       "WHERE y.PYRQ00 = ? AND y.YBH000 = ? AND y.CZY000 IS NOT NULL AND y.CZY000 <> ? ORDER BY y.JYYWID"),
            { m_pyrq00, m_ybh000, m_session.staffId });
    return !(current && current->integer(QStringLiteral("CZY000")) > 0
        && !m_ui.ask(texts::entry::operatorQuestion(current->text(QStringLiteral("ZWXM00")).trimmed()), texts::entry::operatorCaption()));
}

// Writes the current user on each request of the sample whose operator is another or none.
// Requests already carrying the user are not touched.
void ResultRowsModel::writeOperator()
{
    m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET CZY000 = ? WHERE PYRQ00 = ? AND YBH000 = ? AND (CZY000 IS NULL OR CZY000 <> ?)"),
        { m_session.staffId, m_pyrq00, m_ybh000, m_session.staffId });
}

// A true result means refused: out then holds Refused and notEditable. That happens for a row out
// of range, a model not made editable, or a final row.
bool ResultRowsModel::refuseUnlessEditable(int rowNumber, SaveOutcome &out) const
{
    if (rowNumber >= 0 && rowNumber < rowCount() && m_editable && !m_rows[size_t(rowNumber)].final)
        return false;
    out.kind = SaveOutcome::Kind::Refused;
    out.message = texts::entry::notEditable();
    return true;
}

SaveOutcome ResultRowsModel::saveOd(int rowNumber, const QString &typed)
{
    SaveOutcome out;
    if (refuseUnlessEditable(rowNumber, out))
        return out;
    ResultRow &r = m_rows[size_t(rowNumber)];
    const QString text = typed.trimmed();
    if (text == r.od)
        return out;
    bool number = false;
    text.toDouble(&number);
    if (!text.isEmpty() && !number) {
        out.kind = SaveOutcome::Kind::Refused;
        out.message = texts::entry::odNotNumber();
        return out;
    }
    Transaction tx(m_db);
    // COALESCE makes NULL and '' compare equal, so the update matches only while the stored OD is
    // still the one this row read.
    const int written = m_db.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET OD0000 = ? WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ? "
                                                 "AND COALESCE(OD0000, '') = COALESCE(?, '')"),
        { text.isEmpty() ? QVariant() : QVariant(text), m_pyrq00, m_ybh000, r.bgxmid, r.od });
    if (written == 0) {
        tx.rollback();
        const auto now = m_db.firstRow(QStringLiteral("SELECT OD0000 FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
            { m_pyrq00, m_ybh000, r.bgxmid });
        // A row still present is ChangedElsewhere, with its present OD trimmed into the message; a
        // missing row is Gone.
        out.kind = now ? SaveOutcome::Kind::ChangedElsewhere : SaveOutcome::Kind::Gone;
        out.message
            = now ? texts::entry::odChangedElsewhere(r.name, now->text(QStringLiteral("OD0000")).trimmed()) : texts::entry::rowGone(r.name);
        // reload replaces m_rows, so the reference r must not be used after it. The message was
        // built from r just before.
        reload();
        return out;
    }
    tx.commit();
    // The row takes the new OD only after commit, and the model emits no dataChanged for it.
    r.od = text;
    return out;
}

SaveOutcome ResultRowsModel::saveResult(int rowNumber, const QString &typed)
{
    SaveOutcome out;
    if (refuseUnlessEditable(rowNumber, out))
        return out;
    ResultRow &r = m_rows[size_t(rowNumber)];
    QString text = typed.trimmed();
    // A urine sediment count is stored converted by the factor of the sediment page; the stored
    // value committed again unchanged is not converted a second time.
    if (r.useCode == sedimentUseCode() && text != r.result)
        text = convertSedimentCount(text, m_sedimentFactor);
    if (text == r.result)
        return out;
    // Numeric kinds other than "C" take only isNumericEntry text. An empty text passes and clears
    // the result to NULL.
    if (procs::resultKindOf(r.kind) == procs::ResultKind::Numeric && r.kind != u"C" && !isNumericEntry(text)) {
        out.kind = SaveOutcome::Kind::Refused; // dropped, as a key the cell does not take
        return out;
    }
    // The question first; then the operator, the result, its judgement and the calculated items
    // that use it in one transaction.
    const bool claim = mayClaimSample();
    QStringList messages;
    std::vector<CalculatedResult> calculated;
    {
        Transaction tx(m_db);
        if (claim)
            writeOperator();
        // Written only over the value this workstation read: otherwise another workstation's result
        // would be overwritten unseen.
        const QDateTime now = m_db.serverNow();
        const int written
            = m_db.exec(QStringLiteral("UPDATE JY_JYJG00_TEMP SET JYJG00 = ?, CZR000 = ?, BGRQ00 = ?, BGSJ00 = ? "
                                       "WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ? AND COALESCE(JYJG00, '') = COALESCE(?, '')"),
                { text.isEmpty() ? QVariant() : QVariant(text), m_session.staffId, now.toString(QStringLiteral("yyyyMMdd")),
                    now.toString(QStringLiteral("HH:mm:ss")), m_pyrq00, m_ybh000, r.bgxmid, r.result });
        // Nothing written means the stored result is no longer the one read. The rollback also
        // undoes the operator write. The present value or the row's absence is reported, then
        // reload replaces m_rows, so r is not used afterwards.
        if (written == 0) {
            tx.rollback();
            const auto now
                = m_db.firstRow(QStringLiteral("SELECT JYJG00 FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ?"),
                    { m_pyrq00, m_ybh000, r.bgxmid });
            if (!now) {
                out.kind = SaveOutcome::Kind::Gone;
                out.message = texts::entry::rowGone(r.name);
            } else {
                out.kind = SaveOutcome::Kind::ChangedElsewhere;
                out.message = texts::entry::changedElsewhere(r.name, now->text(QStringLiteral("JYJG00")));
            }
            reload();
            return out;
        }
        // The reference fill judges the saved result inside the same transaction. Its limits and
        // flag reach the row only for items not shown with parallel values, as in rowFrom.
        if (const auto fill = procs::fillReference(m_db, m_pyrq00, m_ybh000, r.bgxmid)) {
            if (r.parallel != u"Y") {
                r.low = fill->CKXX00;
                r.high = fill->CKSX00;
                r.range = fill->CKFW00;
                r.flag = fill->JGZCBZ;
            }
        }
        // Only kind "N" triggers recomputation, and only with a calculation whose available() is
        // true. The default m_noCalculation changes nothing.
        if (r.kind == u"N" && m_calculation->available())
            calculated = m_calculation->recompute(m_db, m_pyrq00, m_ybh000, r.bgxmid, messages);
        tx.commit();
    }
    // Messages from the recomputation are shown only after commit.
    for (const QString &m : std::as_const(messages))
        m_ui.warn(m);
    // The row takes the new text after commit. The whole row is announced, since its flag, limits
    // and colour may change with it.
    r.result = text;
    emit dataChanged(index(rowNumber, 0), index(rowNumber, ColumnCount - 1));
    // The calculated rows show what was stored, as a reload would read it.
    const qint64 patient = m_compare && !calculated.empty() ? samplePatient() : 0;
    for (const CalculatedResult &c : calculated) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            ResultRow &row = m_rows[i];
            // Every non-final row with the calculated item's BGXMID is updated; final rows keep
            // what they show.
            if (row.bgxmid != c.bgxmid || row.final)
                continue;
            row.result = c.result;
            row.reportDate = c.reportDate;
            row.reportTime = c.reportTime;
            // Limits and flag are taken only when the fill ran for that result, and never for a
            // parallel item.
            if (c.judged && row.parallel != u"Y") {
                row.low = c.low;
                row.high = c.high;
                row.range = c.range;
                row.flag = c.flag;
            }
            if (m_compare)
                fillPrevious(row, patient);
            emit dataChanged(index(int(i), 0), index(int(i), ColumnCount - 1));
        }
    }
    return out;
}

} // namespace lis::results
