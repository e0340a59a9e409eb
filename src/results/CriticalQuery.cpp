/*
 * Builds and runs the query behind the critical result list, then turns its rows into a display
 * model and a printable list. criticalQueryStatement unions three parts: released results, results
 * still in the working table, and re-check records. Each part carries the same filter conditions
 * from filterSql and the same page condition, which keeps either critical results or requests
 * flagged SFYB00. loadCriticalResults reads the statement into CriticalQueryRow values, which
 * CriticalQueryModel shows with colour hints and criticalListDocument lays out on landscape A4.
 * Three choice readers supply id-and-name pairs for the specimen, department and treatment
 * filters.
 */
#include "results/CriticalQuery.h"

#include "results/ResultsTexts.h"

#include <QColor>
#include <QPageLayout>
#include <QPageSize>

namespace lis::results {

namespace {

// The request-side filters, on the request view `b` and the result rows `r`.
QString filterSql(const CriticalQueryFilter &f, Params &params)
{
    // Each condition appends " AND ..." and its value in one call, so placeholders and params stay
    // in step; the returned text goes after a WHERE clause that already has a condition.
    QString sql;
    const auto add = [&](const QString &condition, const QVariant &value) {
        sql += QStringLiteral(" AND ") + condition;
        params << value;
    };
    // A blank text filter adds nothing; any other is trimmed before it is bound.
    const auto text = [&](const QString &column, const QString &op, const QString &value) {
        if (!value.trimmed().isEmpty())
            add(column + op + QStringLiteral("?"), value.trimmed());
    };
    text(QStringLiteral("r.PYRQ00"), QStringLiteral(" >= "), f.dateFrom);
    text(QStringLiteral("r.PYRQ00"), QStringLiteral(" <= "), f.dateTo);
    // Sample bounds are padded to four digits and compared as text with characters 3 to 6 of
    // YBH000: "12" becomes "0012", which sorts before "0125", where an unpadded "12" would sort
    // after it.
    const auto digits = [](const QString &d) { return d.trimmed().isEmpty() ? QString() : d.trimmed().rightJustified(4, u'0'); };
    text(QStringLiteral("SUBSTR(r.YBH000, 3, 4)"), QStringLiteral(" >= "), digits(f.sampleFrom));
    text(QStringLiteral("SUBSTR(r.YBH000, 3, 4)"), QStringLiteral(" <= "), digits(f.sampleTo));
    text(QStringLiteral("b.ZYHGHH"), QStringLiteral(" >= "), f.recordFrom);
    text(QStringLiteral("b.ZYHGHH"), QStringLiteral(" <= "), f.recordTo);
    // Age bounds are bound as numbers, and only when set.
    if (f.ageFrom)
        add(QStringLiteral("b.NL0000 >= ?"), *f.ageFrom);
    if (f.ageTo)
        add(QStringLiteral("b.NL0000 <= ?"), *f.ageTo);
    text(QStringLiteral("b.XB0000"), QStringLiteral(" = "), f.sex);
    text(QStringLiteral("b.MZZYBZ"), QStringLiteral(" = "), f.patientType);
    text(QStringLiteral("b.BBID00"), QStringLiteral(" = "), f.specimen);
    if (f.treatment)
        add(QStringLiteral("b.ZLXMID = ?"), *f.treatment);
    if (f.department)
        add(QStringLiteral("b.SQKS00 = ?"), *f.department);
    text(QStringLiteral("r.YQDH00"), QStringLiteral(" = "), f.instrument);
    return sql;
}

// Joins date and time with a space and trims, so a missing part leaves no stray space and two
// missing parts give an empty string.
QString joined(const QString &date, const QString &time)
{
    return (date.trimmed() + u' ' + time.trimmed()).trimmed();
}

} // namespace

CriticalQueryStatement criticalQueryStatement(const CriticalQueryFilter &filter, CriticalPage page)
{
    // The critical page keeps result rows marked SFCJJZ = 'Y'; the other page keeps requests
    // marked SFYB00 = 'Y', so every result of such a request is listed.
    const QString pageCondition = page == CriticalPage::Critical ? QStringLiteral("r.SFCJJZ = 'Y'") : QStringLiteral("b.SFYB00 = 'Y'");
    // The request's columns every part shows.
    const QString common = QStringLiteral(
        "b.BRXM00, b.XBMC00, b.NL0000, b.NLDWMC, b.ZYHGHH, b.SQKSMC, b.TXM000, r.JYJG00, r.JGZCBZ, r.CKXX00, r.CKSX00, r.JJZSX0, "
        "r.JJZXX0, r.SFCJJZ, b.BBSDRQ, b.BBSDSJ, b.CBGRQ0, b.CBGSJ0, k.ZWXM00 AS CKRXM0, b.BGCKSJ, b.YXBZ00");
    // filterSql runs once per part and each run appends its own values, so params hold the filter
    // values three times, in the order of the three parts' placeholders.
    Params params;
    // The second part reports both states 4 and 5 as '4', and the first two parts give 0 as the
    // re-check number.
    QString sql;
    // The reviewed and printed samples' results.
    sql += QStringLiteral("SELECT r.PYRQ00 AS PYRQ00, r.YBH000 AS YBH000, r.BGXMID AS BGXMID, 0 AS FCXH00, b.JGZT00 AS ZT0000, r.BGXMMC AS BGXMMC, "
                          "'' AS FCRXM0, %1 FROM VW_JY_JYJG00 r JOIN VW_JY_YW0000 b ON b.JYYWID = r.JYYWID "
                          "LEFT JOIN BM_YGBM00 k ON k.YGBH00 = b.BGCKR0 WHERE b.JGZT00 IN ('6', '8', '9') AND %2")
               .arg(common, pageCondition)
        + filterSql(filter, params);
    // The samples not yet (or no longer) reviewed.
    sql += QStringLiteral(" UNION ALL SELECT r.PYRQ00, r.YBH000, r.BGXMID, 0, '4', r.BGXMMC, '', %1 FROM VW_JY_JYJG00_TEMP r "
                          "JOIN VW_JY_YW0000 b ON b.JYYWID = r.JYYWID LEFT JOIN BM_YGBM00 k ON k.YGBH00 = b.BGCKR0 "
                          "WHERE b.JGZT00 IN ('4', '5') AND %2")
               .arg(common, pageCondition)
        + filterSql(filter, params);
    // The re-check records, each generation with who asked for it.
    sql += QStringLiteral(" UNION ALL SELECT r.PYRQ00, r.YBH000, r.BGXMID, r.FCXH00, b.JGZT00, i.ZWMC00, c.ZWXM00, %1 FROM JY_FCJL00 r "
                          "JOIN VW_JY_YW0000 b ON b.JYYWID = r.JYYWID LEFT JOIN JY_BGXMZD i ON i.BGXMID = r.BGXMID "
                          "LEFT JOIN BM_YGBM00 c ON c.YGBH00 = r.CZR000 LEFT JOIN BM_YGBM00 k ON k.YGBH00 = b.BGCKR0 WHERE %2")
               .arg(common, pageCondition)
        + filterSql(filter, params);
    // The ORDER BY names resolve to the first part's aliases; within one item, re-check number 0
    // sorts before any positive re-check number.
    sql += QStringLiteral(" ORDER BY PYRQ00, YBH000, BGXMID, FCXH00");
    return { sql, params };
}

std::vector<CriticalQueryRow> loadCriticalResults(Database &db, const CriticalQueryFilter &filter, CriticalPage page)
{
    const CriticalQueryStatement statement = criticalQueryStatement(filter, page);
    std::vector<CriticalQueryRow> out;
    db.forEach(statement.sql, statement.params, [&](const Row &r) {
        const auto t = [&](const char *c) { return r.text(QString::fromLatin1(c)).trimmed(); };
        CriticalQueryRow row;
        row.pyrq00 = t("PYRQ00");
        row.ybh000 = t("YBH000");
        row.state = t("ZT0000");
        row.name = t("BRXM00");
        row.sex = t("XBMC00");
        // Age is the NL0000 number followed by its NLDWMC unit with no space, and empty when there
        // is no number.
        row.age = t("NL0000").isEmpty() ? QString() : t("NL0000") + t("NLDWMC");
        row.recordNumber = t("ZYHGHH");
        row.department = t("SQKSMC");
        row.barcode = t("TXM000");
        row.item = t("BGXMMC");
        row.result = t("JYJG00");
        row.flag = t("JGZCBZ");
        row.low = t("CKXX00");
        row.high = t("CKSX00");
        row.criticalHigh = t("JJZSX0");
        row.criticalLow = t("JJZXX0");
        // 0 for the released and working-table parts; the re-check generation for JY_FCJL00 rows.
        row.recheck = int(r.integer(QStringLiteral("FCXH00")));
        row.recheckBy = t("FCRXM0");
        row.signedIn = joined(t("BBSDRQ"), t("BBSDSJ"));
        row.reported = joined(t("CBGRQ0"), t("CBGSJ0"));
        row.readBy = t("CKRXM0");
        row.readAt = t("BGCKSJ");
        // A flag is true only for exactly "Y" after trimming.
        row.urgent = t("YXBZ00") == u"Y";
        row.critical = t("SFCJJZ") == u"Y";
        out.push_back(std::move(row));
    });
    return out;
}

std::vector<FilterChoice> specimenChoices(Database &db)
{
    std::vector<FilterChoice> out;
    // Specimen ids stay text, like the specimen filter; department and treatment ids are read as
    // integers.
    db.forEach(QStringLiteral("SELECT BBID00, BBMC00 FROM BM_BBZD00 ORDER BY BBID00"), {},
        [&](const Row &r) { out.push_back({ r.text(QStringLiteral("BBID00")).trimmed(), r.text(QStringLiteral("BBMC00")).trimmed() }); });
    return out;
}

std::vector<FilterChoice> departmentChoices(Database &db)
{
    std::vector<FilterChoice> out;
    // A department whose CZBZ00 is '2' is left out; a null CZBZ00 counts as '1' and is kept.
    db.forEach(QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE COALESCE(CZBZ00, '1') <> '2' ORDER BY BMBH00"), {},
        [&](const Row &r) { out.push_back({ r.integer(QStringLiteral("BMBH00")), r.text(QStringLiteral("BMMC00")).trimmed() }); });
    return out;
}

std::vector<FilterChoice> treatmentChoices(Database &db)
{
    std::vector<FilterChoice> out;
    db.forEach(QStringLiteral("SELECT ZLXMID, ZLXMJC FROM BM_ZLZD00 ORDER BY ZLXMID"), {},
        [&](const Row &r) { out.push_back({ r.integer(QStringLiteral("ZLXMID")), r.text(QStringLiteral("ZLXMJC")).trimmed() }); });
    return out;
}

std::unique_ptr<ListDocument> criticalListDocument(const std::vector<CriticalQueryRow> &rows, const QString &onlySample)
{
    namespace tq = texts::criticalQuery;
    auto doc = std::make_unique<ListDocument>();
    doc->heading = tq::printTitle();
    doc->layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    const QStringList all = tq::columns();
    // The print takes 14 of the model's columns, leaving out state, barcode, limits, re-check
    // operator, sign-in and the two read columns; titles come from the grid's own title list.
    doc->columnTitles = { all[CriticalQueryModel::TestDate], all[CriticalQueryModel::Sample], all[CriticalQueryModel::Name],
        all[CriticalQueryModel::Sex], all[CriticalQueryModel::Age], all[CriticalQueryModel::Record], all[CriticalQueryModel::Department],
        all[CriticalQueryModel::Item], all[CriticalQueryModel::Result], all[CriticalQueryModel::Flag], all[CriticalQueryModel::CriticalHigh],
        all[CriticalQueryModel::CriticalLow], all[CriticalQueryModel::Recheck], all[CriticalQueryModel::Reported] };
    // One width per printed column, in columnTitles order; the department column is given 0.
    doc->columnWidths = { 22, 18, 18, 10, 12, 22, 0, 30, 16, 10, 16, 16, 14, 30 };
    for (const CriticalQueryRow &r : rows) {
        // onlySample is the test date followed by the sample number; rows of other samples are
        // skipped, and an empty onlySample prints every row.
        if (!onlySample.isEmpty() && r.pyrq00 + r.ybh000 != onlySample)
            continue;
        doc->rows.push_back({ r.pyrq00, r.ybh000, r.name, r.sex, r.age, r.recordNumber, r.department, r.item, r.result, r.flag,
            r.criticalHigh, r.criticalLow, r.recheck > 0 ? QString::number(r.recheck) : QString(), r.reported });
    }
    return doc;
}

void CriticalQueryModel::setRows(std::vector<CriticalQueryRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CriticalQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CriticalQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CriticalQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CriticalQueryRow &r = m_rows.at(size_t(index.row()));
    if (role == ColourRole)
        return r.critical && (index.column() == Result || index.column() == Flag) ? 2 : (r.urgent ? 1 : 0);
    if (role == Qt::ForegroundRole) {
        // Same precedence as ColourRole: red on critical result and flag cells, purple on the rest
        // of an urgent row, default colour otherwise.
        if (r.critical && (index.column() == Result || index.column() == Flag))
            return QColor(220, 0, 0);
        if (r.urgent)
            return QColor(160, 0, 160);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (Column(index.column())) {
    case TestDate: return r.pyrq00;
    case Sample: return r.ybh000;
    case State: return r.state;
    case Name: return r.name;
    case Sex: return r.sex;
    case Age: return r.age;
    case Record: return r.recordNumber;
    case Department: return r.department;
    case Barcode: return r.barcode;
    case Item: return r.item;
    case Result: return r.result;
    case Flag: return r.flag;
    case Low: return r.low;
    case High: return r.high;
    case CriticalHigh: return r.criticalHigh;
    case CriticalLow: return r.criticalLow;
    // Re-check number 0 shows as a blank cell.
    case Recheck: return r.recheck > 0 ? QVariant(r.recheck) : QVariant();
    case RecheckBy: return r.recheckBy;
    case SignedIn: return r.signedIn;
    case Reported: return r.reported;
    case ReadBy: return r.readBy;
    case ReadAt: return r.readAt;
    // ColumnCount is a count, not a column, and gives the empty value.
    case ColumnCount: break;
    }
    return {};
}

QVariant CriticalQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QStringList titles = texts::criticalQuery::columns();
    // A section beyond the title list gets no header.
    return section >= 0 && section < titles.size() ? QVariant(titles.at(section)) : QVariant();
}

} // namespace lis::results
