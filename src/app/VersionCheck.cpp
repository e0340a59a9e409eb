/*
 * Judges whether the program may run on the connected database. It compares the schema register's
 * DBBB00 with the required schema text, and the subsystem's XTBB00 with the program version. Each
 * check gives a CheckVerdict, where an empty verdict means it passed. The application check may
 * rewrite the caller's CSBB flag, and when it refuses it also writes the message to a time-stamped
 * log file.
 */
#include "app/VersionCheck.h"

#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace lis {

namespace {

QString warningCaption()
{
    return QStringLiteral("警告");
}

CheckVerdict refused(const QString &message)
{
    return CheckVerdict { false, message, warningCaption(), {} };
}

} // namespace

QString requiredSchemaVersion()
{
    return QStringLiteral("(03.00,05.00,07.00).120416");
}

CheckVerdict schemaVersionVerdict(const QString &dbbb00In)
{
    const QString dbbb00 = dbbb00In.trimmed();
    const QString required = requiredSchemaVersion();
    // An empty text and the "-1" that checkSchemaVersion gives for an unreadable register both get
    // the upgrade message, not a version comparison.
    if (dbbb00 == QLatin1String("-1") || dbbb00.isEmpty())
        return refused(QStringLiteral("本软件已升级为对数据库版本的控制\r\n请联系管理员！\r\n"));
    const QStringList fields = dbbb00.split(u'.');
    const QString majorMinor = fields.size() >= 2 ? fields.at(0) + u'.' + fields.at(1) : QString();
    // The first two fields must appear in the required text. For example, "05.00.120501" gives
    // "05.00", which is found in "(03.00,05.00,07.00).120416".
    if (majorMinor.isEmpty() || !required.contains(majorMinor))
        return refused(
            QStringLiteral("数据库版本错误，软件无法运行，请联系管理员！\r\n本软件运行要求的数据库版本为：%1，实际的数据库版本为：%2。")
                .arg(required, dbbb00));
    const QString requiredBuild = required.mid(required.indexOf(QLatin1String(").")) + 2);
    const QString build = fields.size() >= 3 ? fields.at(2) : QString();
    // The builds are compared as text. "120416" against "120501" passes, while "120301" is refused
    // as too low. A missing third field compares as empty and is always too low.
    if (requiredBuild > build)
        return refused(
            QStringLiteral("数据库版本低，软件无法运行，请联系管理员！\r\n本软件运行要求的数据库版本为：%1，实际的数据库版本为：%2。")
                .arg(required, dbbb00));
    return {};
}

CheckVerdict checkSchemaVersion(Database &db)
{
    QString text;
    try {
        // The highest DBBB00 in text order among the rows with SYZT00 '1' is used. No row, or a
        // database error, gives "-1".
        text = db.scalarText(
            QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 WHERE SYZT00 = '1' ORDER BY DBBB00 DESC LIMIT 1"), {}, QStringLiteral("-1"));
    } catch (const DbError &) {
        text = QStringLiteral("-1");
    }
    return schemaVersionVerdict(text);
}

QString comparableVersion(const QString &version)
{
    QString v = version.trimmed();
    const int dash = v.indexOf(u'-');
    if (dash >= 0)
        v = v.left(dash);
    return v.split(u'.').mid(0, 3).join(u'.');
}

CheckVerdict applicationVersionVerdict(const QString &xtbb00, const QString &programVersion, QString &csbb)
{
    // Versions that match clear a test flag, so the next start behaves normally.
    if (comparableVersion(xtbb00) == comparableVersion(programVersion)) {
        if (csbb == QLatin1String("Y"))
            csbb = QStringLiteral("N");
        return {};
    }
    if (csbb == QLatin1String("Y"))
        return {}; // a test build runs against any registered version
    static const QStringList oldReleases
        = { QStringLiteral("3.0版"), QStringLiteral("3.1版"), QStringLiteral("5.0版"), QStringLiteral("7.0版") };
    // The old release names must match XTBB00 exactly. CSBB then becomes "Z" and the check passes.
    if (oldReleases.contains(xtbb00)) {
        csbb = QStringLiteral("Z");
        return {};
    }
    return refused(QStringLiteral("软件版本错误，软件无法运行，请联系管理员！\n要求的版本为:%1\n本软件版本为:%2\n测试信息：4")
                       .arg(xtbb00, programVersion));
}

SubsystemVersion readSubsystemVersion(Database &db, const QString &systemCode)
{
    SubsystemVersion v;
    if (auto r = db.firstRow(QStringLiteral("SELECT XTBB00, BBXH00, BMXZ00 FROM XT_YYXT00 WHERE XTDM00 = ?"), { systemCode })) {
        v.found = true;
        v.xtbb00 = r->text(QStringLiteral("XTBB00"));
        v.bbxh00 = r->text(QStringLiteral("BBXH00"));
        v.bmxz00 = r->text(QStringLiteral("BMXZ00"));
    }
    return v;
}

CheckVerdict checkApplicationVersion(Database &db, const QString &systemCode, const QString &programVersion, QString &csbb,
    const QString &logFolder, const QDateTime &now, SubsystemVersion *version)
{
    const SubsystemVersion v = readSubsystemVersion(db, systemCode);
    // The subsystem row is handed out even when the check refuses.
    if (version)
        *version = v;
    CheckVerdict verdict = applicationVersionVerdict(v.xtbb00, programVersion, csbb);
    if (verdict.passed)
        return verdict;
    // The file name carries the workstation clock as 14 digits. A file opened this way replaces
    // any file of the same name, and text mode writes the platform's line endings.
    verdict.errorLogPath = QDir(logFolder).filePath(QStringLiteral("error%1.log").arg(now.toString(QStringLiteral("yyyyMMddHHmmss"))));
    QFile log(verdict.errorLogPath);
    if (log.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (const QString &line : verdict.message.split(u'\n'))
            log.write((line + u'\n').toUtf8());
    } else {
        // An empty path tells the caller that no log file was written.
        verdict.errorLogPath.clear();
    }
    return verdict;
}

} // namespace lis
