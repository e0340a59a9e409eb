#include "app/Connection.h"

#include "app/AppContext.h"
#include "app/BootstrapCredential.h"
#include "core/Interaction.h"
#include "data/Migrations.h"

#include <QDate>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

namespace lis {

namespace {

QString fatalCaption()
{
    return Interaction::systemCaption();
}

ConnectOutcome fatal(const QString &message, const QString &details = {})
{
    ConnectOutcome out;
    out.status = ConnectOutcome::Status::Fatal;
    out.message = message;
    out.caption = fatalCaption();
    out.details = details;
    return out;
}

QString withAccount(const QString &url, const QString &user, const QString &password, bool keepPassword)
{
    QUrl u(url);
    if (!user.isEmpty() && user != u.userName()) {
        u.setUserName(user);
        if (!keepPassword)
            u.setPassword(QString());
    }
    if (!password.isEmpty())
        u.setPassword(password);
    return u.toString();
}

QString urlUser(const QString &url)
{
    return QUrl(url).userName();
}

void writeConnectionLog(Database &db, const QString &identification)
{
    const Database::SessionInfo s = db.sessionInfo();
    Transaction tx(db);
    db.exec(QStringLiteral(
                "INSERT INTO XT_XTLJ00 (IP0000, XTDM00, PROGRAM, SID000, SERIAL, LJRQ00, LJSJ00, BZ0000) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        { identification, AppContext::systemCode(), s.program, s.id, s.serial, db.serverDate(), db.serverTime(), QString() });
    tx.commit();
}

} // namespace

QString connectionFailureText(const ConnectOutcome &outcome)
{
    // The first line that says something; the engine's further lines (hints, context) go to the log.
    QString reason;
    for (const QString &line : outcome.details.split(u'\n')) {
        reason = line.trimmed();
        if (!reason.isEmpty())
            break;
    }
    constexpr int kLongest = 200;
    if (reason.size() > kLongest)
        reason = reason.left(kLongest - 1) + QChar(0x2026);
    return reason.isEmpty() ? outcome.message : outcome.message + u'\n' + reason;
}

QString clientIdentification(const QString &address, const QString &workNumber)
{
    return workNumber == QLatin1String("0") ? address + QStringLiteral("@0:0") : address + u'@' + workNumber;
}

bool connectionLogTrimDue(const QString &serverTime)
{
    const bool quiet = (serverTime >= QLatin1String("07") && serverTime <= QLatin1String("09"))
        || (serverTime >= QLatin1String("13") && serverTime <= QLatin1String("15"));
    if (quiet || serverTime.isEmpty())
        return false;
    const QChar last = serverTime.back();
    return last == u'0' || last == u'3' || last == u'6';
}

QString connectionLogCutoff(const QString &serverDate)
{
    const QDate d = QDate::fromString(serverDate, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.addDays(-3).toString(QStringLiteral("yyyyMMdd")) : QString();
}

int trimConnectionLog(Database &db, const QString &cutoff, int limit)
{
    if (cutoff.isEmpty())
        return 0;
    // The batch is bounded with a sub-select: the engines' own row identity names the rows.
    const QString rowId = db.isPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid");
    Transaction tx(db);
    const int n
        = db.exec(QStringLiteral("DELETE FROM XT_XTLJ00 WHERE %1 IN (SELECT %1 FROM XT_XTLJ00 WHERE LJRQ00 <= ? LIMIT ?)").arg(rowId),
            { cutoff, limit });
    tx.commit();
    return n;
}

ConnectOutcome connectDatabase(AppContext &ctx, const QString &workNumberIn, const ConnectOptions &options)
{
    // 1. Login.INI is read again: the administrator may have changed it since the start.
    ctx.config.login = readLoginIni(ctx.config.configDir);
    const LoginSettings &login = ctx.config.login;
    const QString workNumber = workNumberIn.trimmed().toUpper();
    const QString target = ctx.config.databaseTarget();
    const bool postgres = Database::isPostgresUrl(target);
    if (target.isEmpty())
        return fatal(QStringLiteral("第一次连接数据库失败！"), QStringLiteral("Login.INI [MAIN] SERVERNAME is empty"));

    // 2. Bootstrap account (PostgreSQL only; SQLite has no accounts).
    QString bootstrapTarget = target;
    QString bootstrapName = postgres ? urlUser(target) : QStringLiteral("LIS");
    if (postgres) {
        const OpenedCredential cred = openBootstrapCredential(ctx.config.configDir);
        if (!cred.problem.isEmpty())
            return fatal(QStringLiteral("第一次连接数据库失败！"), cred.problem);
        if (cred.credential) {
            bootstrapName = cred.credential->name;
            bootstrapTarget = withAccount(target, cred.credential->name, cred.credential->password, false);
        } else if (!cred.name.isEmpty()) {
            bootstrapName = cred.name;
            bootstrapTarget = withAccount(target, cred.name, {}, false);
        }
    }
    const QString schemaUser
        = !login.userName.trimmed().isEmpty() ? login.userName.trimmed() : (postgres ? urlUser(target) : QStringLiteral("LIS"));

    // 3. Bootstrap connection. The embedded database must exist: a mistyped SERVERNAME is refused
    // with the path it names rather than answered with a new, empty database.
    if (!postgres && target != QLatin1String(":memory:") && !QFileInfo(target).isFile())
        return fatal(QStringLiteral("第一次连接数据库失败！"), app::texts::connection::noDatabaseFile(target));
    std::unique_ptr<Database> boot;
    try {
        OpenOptions o;
        o.create = false;
        boot = Database::open(bootstrapTarget, o);
        // The embedded database belongs to this workstation alone: a new file gets the schema and
        // a file made by an older version is upgraded. A shared PostgreSQL database is upgraded by
        // its administrator (lis-admin migrate); refusals are left to the version checks.
        if (!postgres) {
            const SchemaStatus::State state = inspectSchema(*boot).state;
            if (state == SchemaStatus::State::Empty || state == SchemaStatus::State::Older)
                migrate(*boot);
        }
    } catch (const DbError &e) {
        return fatal(QStringLiteral("第一次连接数据库失败！"), e.engineText());
    }

    // 4. Own session on the server.
    try {
        boot->sessionInfo();
    } catch (const DbError &e) {
        return fatal(QStringLiteral("意外错误，请查询网络是否正常！"), e.engineText());
    }

    const QString address = !options.clientAddress.isEmpty() ? options.clientAddress
        : !ctx.session.workstationAddress.isEmpty()          ? ctx.session.workstationAddress
                                                             : QSysInfo::machineHostName();
    const QString identification = clientIdentification(address, workNumber);
    const QString insertRefused
        = QStringLiteral("用户 %1 对%2.XT_XTLJ00 没有Insert权限，请系统管理员赋权！").arg(bootstrapName, schemaUser);

    // 5. First connection-log row.
    try {
        writeConnectionLog(*boot, identification);
    } catch (const DbError &e) {
        return fatal(insertRefused, e.engineText());
    }

    // 6. The account register must be readable (its passwords are neither kept nor read).
    try {
        boot->scalarText(QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SYZT00 = '1'"));
    } catch (const DbError &e) {
        return fatal(QStringLiteral("无法打开表XT_DBMS00!"), e.engineText());
    }

    // 7. Working connection.
    std::unique_ptr<Database> work;
    try {
        const bool sameAccount = schemaUser == urlUser(target);
        work = Database::open(postgres ? withAccount(target, schemaUser, {}, sameAccount) : target, OpenOptions { false, {} });
    } catch (const DbError &e) {
        return fatal(QStringLiteral("数据库连接失败！"), e.engineText());
    }

    try {
        // 8. Configured hospital.
        if (!login.yyid00.isEmpty()
            && !work->firstRow(QStringLiteral("SELECT YYID00 FROM XT_YYXX00 WHERE YYID00 = ?"), { login.yyid00 }).has_value())
            return fatal(QStringLiteral("无法连接数据库！"));

        // 9. Work number.
        if (workNumber != QLatin1String("0")
            && !work->firstRow(QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE UPPER(XKH000) = ? AND CZBZ00 IN ('1')"), { workNumber })
                    .has_value()) {
            ConnectOutcome out;
            out.status = ConnectOutcome::Status::UnknownWorkNumber;
            return out;
        }
    } catch (const DbError &e) {
        return fatal(QStringLiteral("数据库连接失败！"), e.engineText());
    }

    // 10. Second connection-log row, on the working connection.
    Database::SessionInfo session;
    try {
        session = work->sessionInfo();
        writeConnectionLog(*work, identification);
    } catch (const DbError &e) {
        return fatal(QStringLiteral("用户 %1 对XT_XTLJ00 没有Insert权限，请系统管理员赋权！").arg(schemaUser), e.engineText());
    }

    // 11. Now and then, old connection-log rows go in a small batch.
    ConnectOutcome out;
    try {
        if (connectionLogTrimDue(work->serverTime())) {
            trimConnectionLog(*work, connectionLogCutoff(work->serverDate()));
            out.housekeepingRan = true;
        }
    } catch (const DbError &e) {
        return fatal(QStringLiteral("数据库连接失败！"), e.engineText());
    }
    if (out.housekeepingRan) {
        // Statistics of tables that grew since they were last gathered. An account that may not
        // analyze a table just works with older statistics: never a reason to refuse the login.
        try {
            work->refreshStatistics(Database::Statistics::Housekeeping);
        } catch (const DbError &) {
        }
    }

    boot.reset();
    ctx.db = std::move(work);
    ctx.session.sessionId = session.id;
    out.status = ConnectOutcome::Status::Connected;
    return out;
}

} // namespace lis
