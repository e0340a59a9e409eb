/*
 * Reads and updates the two kinds of notification the main window polls for: unacknowledged urgent
 * lab reports of a department, and system notices with a per-user read log. Urgent reports are
 * counted, listed, then acknowledged only after `verifyReportTaker` has confirmed who takes them,
 * with the returned staff id passed on to `acknowledgeUrgentReports`. Notices share one filter and
 * parameter builder, so the count, the full list and the unread list all select the same valid
 * notices. `markNoticeRead` writes the read-log rows that `unreadNotices` excludes, and
 * `noticePolling` reads the pop-up switch and interval from the parameter table.
 */
#include "app/MainWindowNotices.h"
#include "core/StaffCheck.h"

#include "core/UserCheck.h"
#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"

namespace lis {

namespace {

// Requests of the department, either as the requesting department or as the ward.
const QString kUrgentCondition = QStringLiteral("(SQKS00 = ? OR SQBQ00 = ?) AND JGZT00 IN ('6','8') AND YXBZ00 = 'Y' AND BGCKR0 IS NULL");

// Notices of this subsystem or of all, valid today or later, addressed to nobody in particular or
// to the login department (JSKSBH is a comma list of department ids).
QString noticeCondition()
{
    // The three placeholders take the system code, today's server date and a LIKE pattern, in the
    // order `noticeParams` builds them.
    return QStringLiteral("(n.XTDM00 = '-1' OR n.XTDM00 = ?) AND n.YXQ000 >= ? "
                          "AND (n.JSKSBH IS NULL OR n.JSKSBH = '' OR (',' || n.JSKSBH || ',') LIKE ?)");
}

Params noticeParams(Database &db, const Session &session)
{
    // Wrapping both the pattern and the stored list in commas matches whole ids only: department
    // 12 gives "%,12,%", which matches ",3,12,40," but not ",3,112,40,".
    return { session.systemCode, db.serverDate(), QStringLiteral("%,") + QString::number(session.departmentId) + QStringLiteral(",%") };
}

Notice noticeFrom(const Row &r)
{
    Notice n;
    // Column names are those of VW_HT_XTTSXX, so these rows must come from a `SELECT n.*` on that
    // view.
    n.number = r.integer(QStringLiteral("XH0000"));
    n.title = r.text(QStringLiteral("BT0000"));
    n.text = r.text(QStringLiteral("NR0000"));
    n.publisher = r.text(QStringLiteral("FBRXM0"));
    n.publishedDate = r.text(QStringLiteral("FBRQ00"));
    n.publishedTime = r.text(QStringLiteral("FBSJ00"));
    n.validUntil = r.text(QStringLiteral("YXQ000"));
    return n;
}

QString noticeOrder(Database &db)
{
    // A missing parameter gives an empty string and so the ascending order; only "Y" (any case,
    // surrounding blanks ignored) reverses it.
    const QString descending = db.scalarText(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'XTXXSFJXPX'"), {}, QString());
    return descending.trimmed().toUpper() == QLatin1String("Y") ? QStringLiteral(" ORDER BY n.FBRQ00 DESC, n.FBSJ00 DESC, n.XH0000 DESC")
                                                                : QStringLiteral(" ORDER BY n.FBRQ00, n.FBSJ00, n.XH0000");
}

} // namespace

qint64 countPendingUrgentReports(Database &db, qint64 departmentId)
{
    // Unlike the list below, the count also requires PYRQ00 to be today's server date, so it can
    // be lower than the number of rows `pendingUrgentReports` returns.
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE ") + kUrgentCondition + QStringLiteral(" AND PYRQ00 = ?"),
            { departmentId, departmentId, db.serverDate() })
        .toLongLong();
}

std::vector<UrgentReport> pendingUrgentReports(Database &db, qint64 departmentId)
{
    std::vector<UrgentReport> out;
    // Repeats the urgent condition with the y alias because of the join; the LEFT JOIN keeps a
    // report whose item is not in BM_ZLZD00.
    db.forEach(QStringLiteral("SELECT y.JYYWID, y.BRXM00, y.MZZYBZ, y.CH0000, y.TXM000, y.PYRQ00, y.YBH000, y.JGZT00, z.ZLXMJC "
                              "FROM JY_YW0000 y LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = y.ZLXMID "
                              "WHERE (y.SQKS00 = ? OR y.SQBQ00 = ?) AND y.JGZT00 IN ('6','8') AND y.YXBZ00 = 'Y' AND y.BGCKR0 IS NULL "
                              "ORDER BY y.PYRQ00 DESC, y.YBH000, y.JYYWID"),
        { departmentId, departmentId }, [&](const Row &r) {
            UrgentReport u;
            u.requestId = r.integer(QStringLiteral("JYYWID"));
            u.patientName = r.text(QStringLiteral("BRXM00"));
            // Any MZZYBZ other than "1" is shown as an outpatient.
            u.patientType = r.text(QStringLiteral("MZZYBZ")) == QLatin1String("1") ? QStringLiteral("住院") : QStringLiteral("门诊");
            u.bed = r.text(QStringLiteral("CH0000"));
            u.barcode = r.text(QStringLiteral("TXM000"));
            u.testDate = r.text(QStringLiteral("PYRQ00"));
            u.sampleNumber = r.text(QStringLiteral("YBH000"));
            // Only state "8" counts as printed; the query admits "6" and "8", so "6" falls to the
            // other text.
            u.state = r.text(QStringLiteral("JGZT00")) == QLatin1String("8") ? QStringLiteral("已打印") : QStringLiteral("已审核");
            u.item = r.text(QStringLiteral("ZLXMJC"));
            out.push_back(u);
        });
    return out;
}

std::optional<qint64> verifyReportTaker(
    Database &db, Interaction &ui, const QString &systemCode, const QString &workNumber, const QString &password)
{
    const QString number = workNumber.trimmed().toUpper();
    // An empty work number fails without any message.
    if (number.isEmpty())
        return std::nullopt;
    const std::optional<qint64> found = staffIdOfWorkNumber(db, number);
    if (!found) {
        ui.warn(app::texts::urgent::unknownWorkNumber(), app::texts::urgent::hintCaption());
        return std::nullopt;
    }
    const qint64 staffId = *found;
    const qint64 checked = checkUser(db, ui, systemCode, login_type::workNumber(), number, password);
    // A password check that yields a different staff id than the work number named counts as a
    // wrong password.
    if (checked != staffId) {
        ui.warn(app::texts::urgent::wrongPassword(), app::texts::urgent::hintCaption());
        return std::nullopt;
    }
    return staffId;
}

int acknowledgeUrgentReports(Database &db, qint64 staffId, qint64 departmentId, const std::vector<qint64> &requestIds)
{
    // Returns before opening a transaction, so an empty list touches nothing.
    if (requestIds.empty())
        return 0;
    const QString stamp = db.serverDate() + QLatin1Char(' ') + db.serverTime();
    Transaction tx(db);
    // Prepared once and run per id; the parameters are the two SET values, the request id, then
    // the department twice for the urgent condition.
    Statement st(db, QStringLiteral("UPDATE JY_YW0000 SET BGCKR0 = ?, BGCKSJ = ? WHERE JYYWID = ? AND ") + kUrgentCondition);
    int marked = 0;
    // Each exec adds its affected-row count, so ids that are already acknowledged or belong to
    // another department add zero.
    for (const qint64 id : requestIds)
        marked += st.exec({ staffId, stamp, id, departmentId, departmentId });
    tx.commit();
    return marked;
}

qint64 countValidNotices(Database &db, const Session &session)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM VW_HT_XTTSXX n WHERE ") + noticeCondition(), noticeParams(db, session))
        .toLongLong();
}

std::vector<Notice> validNotices(Database &db, const Session &session)
{
    std::vector<Notice> out;
    db.forEach(QStringLiteral("SELECT n.* FROM VW_HT_XTTSXX n WHERE ") + noticeCondition() + noticeOrder(db), noticeParams(db, session),
        [&](const Row &r) { out.push_back(noticeFrom(r)); });
    return out;
}

std::vector<Notice> unreadNotices(Database &db, const Session &session)
{
    Params params = noticeParams(db, session);
    // Appended after the three notice parameters because the NOT EXISTS placeholders follow the
    // notice condition in the statement.
    params << session.staffId << session.departmentId;
    std::vector<Notice> out;
    // The cast is needed because `markNoticeRead` stores the notice number as text in
    // XT_YHXXRZ.XH0000.
    db.forEach(QStringLiteral("SELECT n.* FROM VW_HT_XTTSXX n WHERE ") + noticeCondition()
            + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM XT_YHXXRZ r WHERE r.XH0000 = CAST(n.XH0000 AS VARCHAR(20)) "
                             "AND r.JSYGBH = ? AND r.JSKSBH = ?)")
            + noticeOrder(db),
        params, [&](const Row &r) { out.push_back(noticeFrom(r)); });
    return out;
}

void markNoticeRead(Database &db, const Session &session, qint64 noticeNumber)
{
    Transaction tx(db);
    // Every call inserts a new row, so reading a notice twice leaves two log rows; the NOT EXISTS
    // in `unreadNotices` treats one or more alike.
    const qint64 id = db.nextval(QStringLiteral("SQ_XT_YHXXRZ_ID0000"));
    db.exec(QStringLiteral("INSERT INTO XT_YHXXRZ (ID0000, XH0000, XTDM00, JSKSBH, JSYGBH, JSRQ00, JSSJ00) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { id, QString::number(noticeNumber), session.systemCode, session.departmentId, session.staffId, db.serverDate(), db.serverTime() });
    tx.commit();
}

NoticePolling noticePolling(Database &db)
{
    NoticePolling p;
    QString enabled, interval;
    db.forEach(
        QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN ('HT_SFQYXTXXTSGN', 'HT_XTXXTSSJJG')"), {}, [&](const Row &r) {
            const QString name = r.text(QStringLiteral("NAME00")).trimmed().toUpper();
            // The first row with a non-empty value for each name wins; names are compared trimmed
            // and upper-cased.
            if (name == QLatin1String("HT_SFQYXTXXTSGN") && enabled.isEmpty())
                enabled = r.text(QStringLiteral("VALUE0")).trimmed();
            else if (name == QLatin1String("HT_XTXXTSSJJG") && interval.isEmpty())
                interval = r.text(QStringLiteral("VALUE0")).trimmed();
        });
    p.enabled = enabled.toUpper() == QLatin1String("Y");
    bool ok = false;
    const int ms = interval.toInt(&ok);
    // Anything that is not a positive integer keeps the default: "30000" gives 30000 ms, while "0"
    // or "abc" leave 10000.
    if (ok && ms > 0)
        p.intervalMs = ms;
    return p;
}

} // namespace lis
