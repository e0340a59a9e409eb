/*
 * Backs the result query window and the inpatient label window with read-only look-ups.
 * queryReports builds a WHERE clause from the filter fields that are not blank and binds each
 * value as a parameter. It then folds consecutive view rows of one test date and sample number
 * into a single row whose items are joined with "、". hasReports checks whether a department has
 * any request in state 6 or 8, and inpatientLabelCandidates lists a ward's inpatient requests in
 * state 0 or 1. Department text always passes through departmentId first, so text that is not a
 * number gives an empty result instead of a query.
 */
#include "printing/ResultQuery.h"

#include "data/Database.h"

namespace lis {

namespace {

// Department ids are numbers; anything else matches no department rather than reaching SQL.
std::optional<qint64> departmentId(const QString &text)
{
    // The text is trimmed before parsing, so " 12 " gives 12, while "12a" or an empty string fails
    // toLongLong and gives nullopt.
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Turns YYYYMMDD text into YYYY-MM-DD; text of any other length, including an empty value, is
// returned unchanged.
QString dashed(const QString &d)
{
    return d.size() == 8 ? d.left(4) + u'-' + d.mid(4, 2) + u'-' + d.mid(6, 2) : d;
}

} // namespace

// Each non-blank filter field appends one AND clause and pushes its parameters in the same order
// as that clause's placeholders.
std::vector<ResultQueryRow> queryReports(Database &db, const ResultQueryFilter &f, int limit)
{
    QString where = QStringLiteral(" WHERE JGZT00 IN ('6', '8') AND YBH000 IS NOT NULL");
    Params params;
    if (!f.department.trimmed().isEmpty()) {
        const auto id = departmentId(f.department);
        // A department that is not a number returns an empty list without running any query.
        if (!id)
            return {};
        where += QStringLiteral(" AND (SQKS00 = ? OR SQBQ00 = ?)");
        // The id is bound twice because the clause tests both SQKS00 and SQBQ00, so a request
        // matches by either its department or its ward.
        params << *id << *id;
    }
    if (!f.name.trimmed().isEmpty()) {
        where += QStringLiteral(" AND BRXM00 LIKE ? ESCAPE '\\'");
        // The trimmed name goes through Dialect::escapeLike to pair with the ESCAPE clause, then
        // is wrapped in % on both sides so it matches anywhere in BRXM00.
        params << QStringLiteral("%") + Dialect::escapeLike(f.name.trimmed()) + QStringLiteral("%");
    }
    if (!f.barcode.trimmed().isEmpty()) {
        where += QStringLiteral(" AND TXM000 = ?");
        params << f.barcode.trimmed();
    }
    if (!f.patientNo.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ZYHGHH = ?");
        params << f.patientNo.trimmed();
    }
    // The date range applies only when both ends are set; a single end is ignored. BETWEEN
    // includes both ends.
    if (!f.dateFrom.isEmpty() && !f.dateTo.isEmpty()) {
        where += QStringLiteral(" AND PYRQ00 BETWEEN ? AND ?");
        params << f.dateFrom << f.dateTo;
    }
    std::vector<ResultQueryRow> out;
    // The ordering keeps all rows of one sample next to each other. The merge below depends on
    // this; without it, one sample would show up as several rows.
    db.forEach(QStringLiteral("SELECT * FROM VW_JY_YW0000") + where + QStringLiteral(" ORDER BY PYRQ00 DESC, YBH000, JYYWID"), params,
        [&](const Row &r) {
            const QString date = r.text(QStringLiteral("PYRQ00")), sample = r.text(QStringLiteral("YBH000"));
            // A row with the same date and sample as the last kept row only contributes its item
            // name.
            if (!out.empty() && out.back().testDate == date && out.back().sampleNo == sample) {
                const QString item = r.text(QStringLiteral("ZLXMJC")).trimmed();
                // Items already listed are skipped, so the items "A", "B", "A" in turn give "A、B".
                if (!item.isEmpty() && !out.back().items.split(u'、').contains(item))
                    out.back().items += u'、' + item;
                return;
            }
            // The limit counts samples, not view rows. Because the merge check runs first, rows of
            // the last accepted sample still merge after the limit is reached. A limit of 0
            // returns nothing.
            if (int(out.size()) >= limit)
                return;
            ResultQueryRow row;
            row.testDate = date;
            row.sampleNo = sample;
            row.instrument = r.text(QStringLiteral("YQDH00"));
            row.name = r.text(QStringLiteral("BRXM00")).trimmed();
            const QString age = r.text(QStringLiteral("NL0000")).trimmed();
            // Sex, a space, then age plus its unit only when an age exists; trimming drops the
            // stray space when either side is empty, so "男", "35", "岁" gives "男 35岁".
            row.sexAge = (r.text(QStringLiteral("XBMC00")) + u' ' + (age.isEmpty() ? QString() : age + r.text(QStringLiteral("NLDWMC"))))
                             .trimmed();
            row.patientNo = r.text(QStringLiteral("ZYHGHH")).trimmed();
            row.department = r.text(QStringLiteral("SQKSMC")).trimmed();
            row.barcode = r.text(QStringLiteral("TXM000")).trimmed();
            row.items = r.text(QStringLiteral("ZLXMJC")).trimmed();
            row.state = r.text(QStringLiteral("JGZT00"));
            row.stateName = r.text(QStringLiteral("JGZTMC"));
            row.reportTime = (dashed(r.text(QStringLiteral("CBGRQ0"))) + u' ' + r.text(QStringLiteral("CBGSJ0"))).trimmed();
            out.push_back(row);
        });
    return out;
}

// An empty department checks the whole table, and a non-numeric one returns false without a query.
bool hasReports(Database &db, const QString &department)
{
    if (department.trimmed().isEmpty())
        return db.firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE JGZT00 IN ('6', '8') LIMIT 1")).has_value();
    const auto id = departmentId(department);
    if (!id)
        return false;
    return db
        .firstRow(QStringLiteral("SELECT 1 FROM JY_YW0000 WHERE JGZT00 IN ('6', '8') AND (SQKS00 = ? OR SQBQ00 = ?) LIMIT 1"), { *id, *id })
        .has_value();
}

// Keeps inpatient rows (MZZYBZ '1') of the ward in state 0 or 1 whose SFBZ00 is not '6', with NULL
// read as '0'. Unlike queryReports, each view row becomes its own candidate, so one order can
// appear several times.
std::vector<LabelCandidate> inpatientLabelCandidates(Database &db, const QString &ward, const QString &dateFrom, const QString &dateTo)
{
    std::vector<LabelCandidate> out;
    const auto id = departmentId(ward);
    // An empty or non-numeric ward returns an empty list.
    if (!id)
        return out;
    db.forEach(QStringLiteral("SELECT YJDJH0, BRXM00, CH0000, ZLXMJC, BBMC00, TXMQZ0, TXM000, SQRQ00, JGZTMC FROM VW_JY_YW0000 "
                              "WHERE MZZYBZ = '1' AND SQBQ00 = ? AND JGZT00 IN ('0', '1') AND COALESCE(SFBZ00, '0') <> '6' "
                              "AND SQRQ00 BETWEEN ? AND ? ORDER BY CH0000, BRXM00, YJDJH0"),
        { *id, dateFrom, dateTo }, [&](const Row &r) {
            LabelCandidate c;
            c.order = r.integer(QStringLiteral("YJDJH0"));
            c.name = r.text(QStringLiteral("BRXM00")).trimmed();
            c.bed = r.text(QStringLiteral("CH0000")).trimmed();
            c.item = r.text(QStringLiteral("ZLXMJC")).trimmed();
            c.specimen = r.text(QStringLiteral("BBMC00")).trimmed();
            c.prefix = r.text(QStringLiteral("TXMQZ0")).trimmed();
            c.barcode = r.text(QStringLiteral("TXM000")).trimmed();
            c.requestDate = dashed(r.text(QStringLiteral("SQRQ00")));
            c.state = r.text(QStringLiteral("JGZTMC"));
            out.push_back(c);
        });
    return out;
}

} // namespace lis
