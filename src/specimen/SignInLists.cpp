/*
 * Builds the printed specimen sign-in lists and the on-screen model that shows them. Each sheet
 * kind picks its source view, range columns, filters and ordering, and sheetLines or signInList
 * turns these into SQL. readLines merges each tube's rows into one SheetLine and composes the
 * printable fields. document() loads the layout before any rows are read, then adds the sheet-wide
 * fields; printSheet and printSignInList send the result to the sink. Only after the sign-in list
 * has gone out does printSignInList stamp QSDYRQ on the request rows it printed. SheetLinesModel
 * shows SheetLine fields under a chosen list of field names.
 */
#include "specimen/SignInLists.h"

#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"
#include "data/SqlText.h"
#include "printing/ReportPrinting.h"
#include "specimen/SpecimenTexts.h"

#include <QDate>
#include <algorithm>
#include <map>

namespace lis::specimen {

namespace t = texts::signInLists;

namespace {

// The columns every sheet's source has (all come from the request view).
const QStringList kCommonColumns = { QStringLiteral("JYYWID"), QStringLiteral("TXM000"), QStringLiteral("BRXM00"),
    QStringLiteral("XBMC00"), QStringLiteral("NL0000"), QStringLiteral("NLDWMC"), QStringLiteral("BRLX00"), QStringLiteral("ZYHGHH"),
    QStringLiteral("CH0000"), QStringLiteral("SQKSMC"), QStringLiteral("SZKS00"), QStringLiteral("ZLXMJC"), QStringLiteral("BBMC00"),
    QStringLiteral("YXBZ00"), QStringLiteral("JGZTMC"), QStringLiteral("CJRXM0"), QStringLiteral("CYRQSJ"), QStringLiteral("BBSDRQ"),
    QStringLiteral("BBSDSJ"), QStringLiteral("SDRXM0"), QStringLiteral("PYRQ00"), QStringLiteral("YBH000") };

// What each source adds.
QStringList ownColumns(SheetKind sheet)
{
    // These columns follow kCommonColumns in both the SELECT list and lineFields; the specimen
    // sign-in sheet adds none, so it selects only the common columns.
    switch (sheet) {
    case SheetKind::SpecimenSignIn:
        return {};
    case SheetKind::WorkSheet:
        return { QStringLiteral("SQBQMC"), QStringLiteral("ZYZBMC"), QStringLiteral("RQ0000"), QStringLiteral("SJ0000") };
    case SheetKind::ReportReceipt:
        return { QStringLiteral("SQBQMC"), QStringLiteral("CBGRQ0"), QStringLiteral("CBGSJ0"), QStringLiteral("BGRXM0"),
            QStringLiteral("JYRXM0") };
    case SheetKind::RequestSheet:
        return { QStringLiteral("SQBQMC"), QStringLiteral("SQRQ00"), QStringLiteral("SQSJ00"), QStringLiteral("SQYSXM"),
            QStringLiteral("ZDMC00") };
    }
    // Reached only for a SheetKind value outside the named ones; the empty result adds nothing to
    // the select list.
    return {};
}

// The columns the sign-in list's view adds after the common ones; signInList selects exactly
// common plus these, in this order.
const QStringList kSignInListColumns
    = { QStringLiteral("SQBQMC"), QStringLiteral("ZYZBMC"), QStringLiteral("CJDYRQ"), QStringLiteral("QSDYRQ") };

// Fields composed for printing: the age with its unit, the item names of the line, and the
// sign-in, report and request times written out.
const QStringList kComposedFields = { QStringLiteral("NL"), QStringLiteral("XMMC00"), QStringLiteral("QSRQSJ"), QStringLiteral("BGRQSJ"),
    QStringLiteral("SQRQSJ"), QStringLiteral("YXBZMC") };

// Turns a YYYYMMDD date and an optional time into "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS".
QString dateTimeText(const QString &date, const QString &time)
{
    // A date that is not eight characters after trimming, including an empty or unselected column,
    // gives empty text, so its composed field prints blank.
    if (date.trimmed().size() != 8)
        return QString();
    const QString d = date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2);
    return time.trimmed().isEmpty() ? d : d + u' ' + time.trimmed();
}

// The view each sheet selects from; its rows must carry kCommonColumns plus ownColumns of the
// sheet.
QString source(SheetKind sheet)
{
    switch (sheet) {
    case SheetKind::SpecimenSignIn:
        return QStringLiteral("VW_JY_YW0000");
    case SheetKind::WorkSheet:
        return QStringLiteral("VW_JY_SJSQD0");
    case SheetKind::ReportReceipt:
        return QStringLiteral("VW_JY_JYBQBGQS");
    case SheetKind::RequestSheet:
        return QStringLiteral("vw_jy_JYJYSQD");
    }
    return {};
}

// The date and time columns a sheet's range applies to.
std::pair<QString, QString> rangeColumns(SheetKind sheet)
{
    // The date column always bounds the range through BETWEEN; the time column is joined to it
    // only when the query asks for a time range.
    switch (sheet) {
    case SheetKind::SpecimenSignIn:
        return { QStringLiteral("BBSDRQ"), QStringLiteral("BBSDSJ") };
    case SheetKind::WorkSheet:
        return { QStringLiteral("RQ0000"), QStringLiteral("SJ0000") };
    case SheetKind::ReportReceipt:
        return { QStringLiteral("CBGRQ0"), QStringLiteral("CBGSJ0") };
    case SheetKind::RequestSheet:
        return { QStringLiteral("SQRQ00"), QStringLiteral("SQSJ00") };
    }
    return {};
}

// Text appended after the WHERE clause, so each non-empty case starts with " AND". A null SFTJ00
// counts as not an examination, so such rows stay among the outpatients.
QString patientCondition(PatientKind kind)
{
    switch (kind) {
    case PatientKind::All:
        return {};
    case PatientKind::Outpatient:
        return QStringLiteral(" AND MZZYBZ = '0' AND COALESCE(SFTJ00, 'N') <> 'Y'");
    case PatientKind::Inpatient:
        return QStringLiteral(" AND MZZYBZ = '1'");
    case PatientKind::Examination:
        return QStringLiteral(" AND SFTJ00 = 'Y'");
    }
    return {};
}

// The text printed in the PATIENTS field for the patient choice.
QString patientsName(PatientKind kind)
{
    switch (kind) {
    case PatientKind::All:
        return t::allPatients();
    case PatientKind::Outpatient:
        return t::outpatients();
    case PatientKind::Inpatient:
        return t::inpatients();
    case PatientKind::Examination:
        return t::examinations();
    }
    return {};
}

} // namespace

SignInLists::SignInLists(Database &db, const Session &session)
    : m_db(db)
    , m_session(session)
{
}

// The names the layout's columns may use; the composed fields come last because readLines makes
// them rather than the query.
QStringList SignInLists::lineFields(SheetKind sheet)
{
    return kCommonColumns + ownColumns(sheet) + kComposedFields;
}

QStringList SignInLists::signInListFields()
{
    return kCommonColumns + kSignInListColumns + kComposedFields;
}

QString SignInLists::sheetName(SheetKind sheet)
{
    switch (sheet) {
    case SheetKind::SpecimenSignIn:
        return t::specimenSignInSheet();
    case SheetKind::WorkSheet:
        return t::workSheet();
    case SheetKind::ReportReceipt:
        return t::reportReceiptSheet();
    case SheetKind::RequestSheet:
        return t::requestSheet();
    }
    return {};
}

// byDepartment is read only for the specimen sign-in sheet; the other kinds each have a single
// layout.
QString SignInLists::layoutName(const SheetQuery &query)
{
    switch (query.sheet) {
    case SheetKind::SpecimenSignIn:
        return query.byDepartment ? QStringLiteral("JY_BQBBQSD") : QStringLiteral("JY_BQBBQSD_NOKS");
    case SheetKind::WorkSheet:
        return QStringLiteral("JY_SJCZD");
    case SheetKind::ReportReceipt:
        return QStringLiteral("JY_BQBGQSD");
    case SheetKind::RequestSheet:
        return QStringLiteral("JY_JYSQD");
    }
    return {};
}

// Zero or a negative id means every ward; an id with no BM_BMBM00 row gives empty text.
QString SignInLists::wardName(qint64 ward)
{
    if (ward <= 0)
        return t::allWards();
    return m_db.scalarText(QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = ?"), { ward }, QString()).trimmed();
}

// The server's date, not the workstation's, is parsed as yyyyMMdd and moved back one day.
QString SignInLists::signInListSince()
{
    return QDate::fromString(m_db.serverDate(), QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
}

// Wards of rows signed in from signInListSince on; rows without a ward are skipped, and GROUP BY
// gives each ward once.
std::vector<std::pair<qint64, QString>> SignInLists::signInWards()
{
    std::vector<std::pair<qint64, QString>> out;
    m_db.forEach(QStringLiteral("SELECT SQBQ00, SQBQMC FROM VW_JY_JYKBBQS WHERE BBSDRQ >= ? AND SQBQ00 IS NOT NULL "
                                "GROUP BY SQBQ00, SQBQMC ORDER BY SQBQ00"),
        { signInListSince() }, [&](const Row &r) { out.emplace_back(r.integer(QStringLiteral("SQBQ00")), r.text(QStringLiteral("SQBQMC")).trimmed()); });
    return out;
}

std::vector<std::pair<qint64, QString>> SignInLists::wards()
{
    std::vector<std::pair<qint64, QString>> out;
    // Departments whose BMXZ00 is one of the two listed codes, ordered by department number.
    m_db.forEach(QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE BMXZ00 IN ('0', '9') ORDER BY BMBH00"), {},
        [&](const Row &r) { out.emplace_back(r.integer(QStringLiteral("BMBH00")), r.text(QStringLiteral("BMMC00")).trimmed()); });
    return out;
}

std::vector<std::pair<qint64, QString>> SignInLists::groups()
{
    std::vector<std::pair<qint64, QString>> out;
    // A group whose SYBZ00 is null counts as in use.
    m_db.forEach(QStringLiteral("SELECT ZYZBID, ZYZBMC FROM BM_JYZYZB WHERE COALESCE(SYBZ00, 'Y') = 'Y' ORDER BY ZYZBID"), {},
        [&](const Row &r) { out.emplace_back(r.integer(QStringLiteral("ZYZBID")), r.text(QStringLiteral("ZYZBMC")).trimmed()); });
    return out;
}

// Reads the rows of a list and makes its lines: one per tube (the rows of a barcode together, in the
// order of its first row), or one per request row; a request without a tube is a line of its own.
std::vector<SheetLine> SignInLists::readLines(const QString &sql, const Params &params, bool perRequest)
{
    // byTube maps a barcode to the index of its line in `lines`, so later rows of the same tube
    // join that line wherever they come in the result.
    std::vector<SheetLine> lines;
    std::map<QString, std::size_t> byTube;
    m_db.forEach(sql, params, [&](const Row &r) {
        const qint64 id = r.integer(QStringLiteral("JYYWID"));
        const QString tube = r.text(QStringLiteral("TXM000")).trimmed();
        const QString item = r.text(QStringLiteral("ZLXMJC")).trimmed();
        // In per-request mode, and for a row without a barcode, the row always becomes a line of
        // its own.
        if (!perRequest && !tube.isEmpty()) {
            const auto found = byTube.find(tube);
            if (found != byTube.end()) {
                SheetLine &line = lines[found->second];
                line.requests.push_back(id);
                QString &items = line.fields[QStringLiteral("XMMC00")];
                // Item names are joined with '、' without repeats: rows with items A, B and A give
                // "A、B", while requests still gets all three JYYWIDs. Every other field keeps the
                // first row's value.
                if (!item.isEmpty() && !items.split(u'、').contains(item))
                    items = items.isEmpty() ? item : items + u'、' + item;
                return;
            }
            // The index is taken before push_back, so lines.size() is the position the new line
            // will have.
            byTube.emplace(tube, lines.size());
        }
        SheetLine line;
        line.requests.push_back(id);
        // Every selected column is copied under its upper-cased name with its value trimmed, so
        // layout and screen names match whatever case the engine reports.
        for (int i = 0; i < r.count(); ++i)
            line.fields.insert(r.columnName(i).toUpper(), r.value(i).toString().trimmed());
        QMap<QString, QString> &f = line.fields;
        f.insert(QStringLiteral("XMMC00"), item);
        // The age is shown with its unit appended; an empty age gives an empty NL even when a unit
        // is present.
        f.insert(QStringLiteral("NL"), f.value(QStringLiteral("NL0000")).isEmpty()
                ? QString()
                : f.value(QStringLiteral("NL0000")) + f.value(QStringLiteral("NLDWMC")));
        // A column the sheet did not select reads as empty here, so QSRQSJ, BGRQSJ and SQRQSJ are
        // filled only where their source columns exist.
        f.insert(QStringLiteral("QSRQSJ"), dateTimeText(f.value(QStringLiteral("BBSDRQ")), f.value(QStringLiteral("BBSDSJ"))));
        f.insert(QStringLiteral("BGRQSJ"), dateTimeText(f.value(QStringLiteral("CBGRQ0")), f.value(QStringLiteral("CBGSJ0"))));
        f.insert(QStringLiteral("SQRQSJ"), dateTimeText(f.value(QStringLiteral("SQRQ00")), f.value(QStringLiteral("SQSJ00"))));
        // Only the value "Y" prints the urgent text; anything else, including null, leaves it
        // blank.
        f.insert(QStringLiteral("YXBZMC"), f.value(QStringLiteral("YXBZ00")) == u"Y" ? t::urgent() : QString());
        lines.push_back(std::move(line));
    });
    return lines;
}

std::vector<SheetLine> SignInLists::signInList(qint64 ward, bool microbiologyOnly)
{
    // The slice drops kComposedFields from the select list, because readLines adds those after the
    // query.
    QString sql = QStringLiteral("SELECT ") + signInListFields().mid(0, kCommonColumns.size() + kSignInListColumns.size()).join(u',')
        + QStringLiteral(" FROM VW_JY_JYKBBQS a WHERE a.SQBQ00 = ? AND a.BBSDRQ >= ?");
    if (microbiologyOnly)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM BM_JYZYZB g WHERE g.ZYZBID = a.ZYZBID AND g.ZYZBMC LIKE ?)");
    sql += QStringLiteral(" ORDER BY a.BBSDRQ, a.BBSDSJ, a.TXM000, a.JYYWID");
    Params params { ward, signInListSince() };
    if (microbiologyOnly)
        params << t::microbiologyMark().prepend(u'%').append(u'%');
    // The sign-in list is always merged per tube.
    return readLines(sql, params, false);
}

std::vector<SheetLine> SignInLists::sheetLines(const SheetQuery &q)
{
    const auto [dateColumn, timeColumn] = rangeColumns(q.sheet);
    QString sql = QStringLiteral("SELECT ") + (kCommonColumns + ownColumns(q.sheet)).join(u',') + QStringLiteral(" FROM ") + source(q.sheet)
        + QStringLiteral(" WHERE %1 BETWEEN ? AND ?").arg(dateColumn);
    Params params { q.fromDate, q.toDate };
    // The combined text compares correctly only because dates are fixed-width YYYYMMDD and times
    // HH:MM:SS; a null time is compared as an empty string.
    if (q.withTime) {
        // The dates keep the index in use; the date and time together bound the range.
        sql += QStringLiteral(" AND %1 || ' ' || COALESCE(%2, '') BETWEEN ? AND ?").arg(dateColumn, timeColumn);
        params << q.fromDate + u' ' + q.fromTime << q.toDate + u' ' + q.toTime;
    }
    // The specimen sign-in sheet ignores q.patients: it always takes inpatient rows whose JGZT00
    // is in the listed set.
    if (q.sheet == SheetKind::SpecimenSignIn)
        sql += QStringLiteral(" AND MZZYBZ = '1' AND JGZT00 IN ('2', '4', '5', '6', '8')");
    else
        sql += patientCondition(q.patients);
    // Zero means every ward and adds no filter; each parameter is appended in the same order as
    // its placeholder.
    if (q.ward > 0) {
        sql += QStringLiteral(" AND SQBQ00 = ?");
        params << q.ward;
    }
    // The group filter applies only to the work sheet; a group set for any other sheet is ignored.
    if (q.sheet == SheetKind::WorkSheet && q.group > 0) {
        sql += QStringLiteral(" AND ZYZBID = ?");
        params << q.group;
    }
    // The order is the print order, and it decides which row of a tube supplies the line's fields;
    // TXM000 and JYYWID at the end make ties come out the same each time.
    switch (q.sheet) {
    case SheetKind::SpecimenSignIn:
        sql += QStringLiteral(" ORDER BY SQKSMC, BBSDRQ, BBSDSJ, TXM000, JYYWID");
        break;
    case SheetKind::WorkSheet:
        sql += QStringLiteral(" ORDER BY RQ0000, SJ0000, TXM000, JYYWID");
        break;
    case SheetKind::ReportReceipt:
        sql += QStringLiteral(" ORDER BY SQBQMC, CH0000, CBGRQ0, CBGSJ0, TXM000, JYYWID");
        break;
    case SheetKind::RequestSheet:
        sql += QStringLiteral(" ORDER BY SQRQ00, SQSJ00, JYYWID");
        break;
    }
    // Only the request sheet keeps one line per request row.
    return readLines(sql, params, q.sheet == SheetKind::RequestSheet);
}

std::optional<ListSheetDocument> SignInLists::document(const PrintEnvironment &env, const QString &layoutName, const QStringList &fields,
    const std::function<std::vector<SheetLine>()> &read, QMap<QString, QString> sheetFields, std::vector<qint64> *requests)
{
    // The layout first: without it nothing is read or printed.
    ListLayoutChoice layout = loadListLayout(env.reportsDir.isEmpty() ? defaultReportsDir() : env.reportsDir, layoutName, fields);
    if (!layout.layout) {
        env.ui.warn(layout.message);
        return std::nullopt;
    }
    // The rows are queried only after the layout has loaded, so a missing layout costs no query.
    std::vector<SheetLine> lines = read();
    if (lines.empty()) {
        env.ui.warn(t::nothingToPrint());
        return std::nullopt;
    }
    ListSheet sheet;
    sheet.fields = std::move(sheetFields);
    // QMap::insert replaces existing keys, so these four fields override any caller field of the
    // same name.
    sheet.fields.insert(QStringLiteral("HOSPITAL"), printedHospitalName(m_db, HospitalNameForm::Full));
    sheet.fields.insert(QStringLiteral("COUNT"), QString::number(lines.size()));
    sheet.fields.insert(QStringLiteral("PRINTED"), dateTimeText(m_db.serverDate(), m_db.serverTime()));
    sheet.fields.insert(QStringLiteral("USER"), m_session.staffName);
    // The request ids are collected before the fields are moved out of each line.
    for (SheetLine &line : lines) {
        if (requests)
            requests->insert(requests->end(), line.requests.begin(), line.requests.end());
        sheet.rows.push_back(std::move(line.fields));
    }
    return ListSheetDocument(std::move(sheet), std::move(*layout.layout));
}

std::optional<ListSheetDocument> SignInLists::sheetDocument(const PrintEnvironment &env, const SheetQuery &q)
{
    // A database error from the ward name, the group name or the lines is shown with the engine's
    // text, and no document is returned.
    try {
        QMap<QString, QString> fields;
        fields.insert(QStringLiteral("SHEET"), sheetName(q.sheet));
        fields.insert(QStringLiteral("PERIOD"),
            q.withTime ? t::period(dateTimeText(q.fromDate, q.fromTime), dateTimeText(q.toDate, q.toTime))
                       : t::period(dateTimeText(q.fromDate, {}), dateTimeText(q.toDate, {})));
        fields.insert(QStringLiteral("WARD"), wardName(q.ward));
        fields.insert(QStringLiteral("PATIENTS"), q.sheet == SheetKind::SpecimenSignIn ? t::inpatients() : patientsName(q.patients));
        QString group = t::allGroups();
        if (q.sheet == SheetKind::WorkSheet && q.group > 0)
            group = m_db.scalarText(QStringLiteral("SELECT ZYZBMC FROM BM_JYZYZB WHERE ZYZBID = ?"), { q.group }, QString()).trimmed();
        fields.insert(QStringLiteral("GROUP"), group);
        // The lambda holds q by reference, which is safe because document calls it before this
        // function returns.
        return document(env, layoutName(q), lineFields(q.sheet), [&] { return sheetLines(q); }, fields, nullptr);
    } catch (const DbError &e) {
        env.ui.error(e.engineText());
        return std::nullopt;
    }
}

bool SignInLists::printSheet(const PrintEnvironment &env, const SheetQuery &q)
{
    // The sink is reached only when a document was built.
    const auto doc = sheetDocument(env, q);
    return doc && sendToSink(env, *doc);
}

bool SignInLists::printSignInList(const PrintEnvironment &env, qint64 ward, bool microbiologyOnly)
{
    // The sign-in list needs a single ward; zero or a negative id is refused before any query.
    if (ward <= 0) {
        env.ui.warn(t::chooseWard());
        return false;
    }
    try {
        QMap<QString, QString> fields;
        fields.insert(QStringLiteral("SHEET"), t::signInListTitle());
        fields.insert(QStringLiteral("WARD"), wardName(ward));
        fields.insert(QStringLiteral("PERIOD"), t::since(dateTimeText(signInListSince(), {})));
        fields.insert(QStringLiteral("PATIENTS"), t::inpatients());
        fields.insert(QStringLiteral("GROUP"), microbiologyOnly ? t::microbiologyGroups() : t::allGroups());
        std::vector<qint64> printed;
        // printed collects the JYYWIDs of exactly the lines that went into the document.
        const auto doc = document(
            env, QStringLiteral("JY_JYKBBQS"), signInListFields(), [&] { return signInList(ward, microbiologyOnly); }, fields, &printed);
        // The list goes out with no transaction open; only a list that went out stamps its rows,
        // and only those: rows signed in after it was read wait for the next list.
        if (!doc || !sendToSink(env, *doc))
            return false;
        // One stamp, the server date and time joined with no separator, is written to every
        // printed row.
        const QString stamp = m_db.serverDate() + m_db.serverTime();
        // Commit is reached only after every chunk has run; an exception from exec leaves the loop
        // before commit.
        Transaction tx(m_db);
        // The IN list is bounded by chunks: 1234 ids give updates of 500, 500 and 234
        // placeholders.
        constexpr std::size_t kChunk = 500;
        for (std::size_t at = 0; at < printed.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, printed.size() - at);
            // The stamp comes first, matching the SET placeholder, followed by the chunk's ids for
            // the IN list.
            Params params { stamp };
            for (std::size_t i = 0; i < n; ++i)
                params << printed[at + i];
            m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET QSDYRQ = ? WHERE JYYWID IN (%1)").arg(placeholders(n)), params);
        }
        tx.commit();
        return true;
    } catch (const DbError &e) {
        env.ui.error(e.engineText());
        return false;
    }
}

SheetLinesModel::SheetLinesModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SheetLinesModel::setLines(std::vector<SheetLine> lines, QStringList columns)
{
    // A full reset is used because both the rows and the columns change together.
    beginResetModel();
    m_lines = std::move(lines);
    m_columns = std::move(columns);
    endResetModel();
}

int SheetLinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int SheetLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SheetLinesModel::data(const QModelIndex &index, int role) const
{
    // Indexes beyond the current lines or columns answer an empty QVariant.
    if (!index.isValid() || index.row() >= int(m_lines.size()) || index.column() >= int(m_columns.size()))
        return {};
    // Display and tooltip both give the field's text; a field a line does not have gives an empty
    // string.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_lines[index.row()].fields.value(m_columns[index.column()]);
    return {};
}

QVariant SheetLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers number the lines from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < int(m_columns.size()) ? texts::signInListWindow::columnCaption(m_columns[section]) : QVariant();
}

// Field names looked up in SheetLine::fields, composed ones like XMMC00 and QSRQSJ included; the
// header caption for each comes from columnCaption.
QStringList SheetLinesModel::screenColumns(SheetKind sheet)
{
    switch (sheet) {
    case SheetKind::SpecimenSignIn:
        return { QStringLiteral("SQKSMC"), QStringLiteral("TXM000"), QStringLiteral("BRXM00"), QStringLiteral("CH0000"),
            QStringLiteral("ZYHGHH"), QStringLiteral("XMMC00"), QStringLiteral("BBMC00"), QStringLiteral("QSRQSJ"), QStringLiteral("SDRXM0") };
    case SheetKind::WorkSheet:
        return { QStringLiteral("TXM000"), QStringLiteral("YXBZMC"), QStringLiteral("BRXM00"), QStringLiteral("BRLX00"),
            QStringLiteral("ZYHGHH"), QStringLiteral("SQBQMC"), QStringLiteral("XMMC00"), QStringLiteral("BBMC00"), QStringLiteral("ZYZBMC"),
            QStringLiteral("QSRQSJ"), QStringLiteral("YBH000") };
    case SheetKind::ReportReceipt:
        return { QStringLiteral("SQBQMC"), QStringLiteral("CH0000"), QStringLiteral("BRXM00"), QStringLiteral("ZYHGHH"),
            QStringLiteral("XMMC00"), QStringLiteral("YBH000"), QStringLiteral("BGRQSJ"), QStringLiteral("JYRXM0") };
    case SheetKind::RequestSheet:
        return { QStringLiteral("SQRQSJ"), QStringLiteral("BRXM00"), QStringLiteral("BRLX00"), QStringLiteral("ZYHGHH"),
            QStringLiteral("SQBQMC"), QStringLiteral("CH0000"), QStringLiteral("XMMC00"), QStringLiteral("SQYSXM"), QStringLiteral("JGZTMC") };
    }
    return {};
}

QStringList SheetLinesModel::signInListColumns()
{
    return { QStringLiteral("TXM000"), QStringLiteral("BRXM00"), QStringLiteral("CH0000"), QStringLiteral("ZYHGHH"),
        QStringLiteral("XMMC00"), QStringLiteral("BBMC00"), QStringLiteral("ZYZBMC"), QStringLiteral("QSRQSJ"), QStringLiteral("SDRXM0") };
}

} // namespace lis::specimen
