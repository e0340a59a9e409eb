#pragma once

#include <QDateTime>
#include <QString>

namespace lis {

class Database;

// A start-up check's verdict: passed, or the message to show (caption "警告", error icon) before
// the process ends.
struct CheckVerdict {
    bool passed = true;
    QString message;
    QString caption;
    QString errorLogPath; // application version: the error<yyyymmddhhnnss>.log written
};

// The schema versions this program runs on: (03.00,05.00,07.00) at least at 120416.
QString requiredSchemaVersion(); // "(03.00,05.00,07.00).120416"

// Schema version check on a DBBB00 text ("-1" when the register cannot be read).
CheckVerdict schemaVersionVerdict(const QString &dbbb00);
// Reads DBBB00 and judges it.
CheckVerdict checkSchemaVersion(Database &db);

// Application version check of XTBB00 against the program version. `csbb` is Login.INI's
// OTHER/CSBB and is updated as the rules say ("Y" becomes "N" on equal versions, "Z" for the
// registered old releases).
CheckVerdict applicationVersionVerdict(const QString &xtbb00, const QString &programVersion, QString &csbb);

struct SubsystemVersion {
    QString xtbb00; // kept for the session
    QString bbxh00;
    QString bmxz00;
    bool found = false;
};
SubsystemVersion readSubsystemVersion(Database &db, const QString &systemCode);

// Reads XT_YYXT00 for the system code and judges the version; on failure writes the message,
// one line per line, into `logFolder`/error<yyyymmddhhnnss>.log (workstation clock `now`).
CheckVerdict checkApplicationVersion(Database &db, const QString &systemCode, const QString &programVersion, QString &csbb,
    const QString &logFolder, const QDateTime &now = QDateTime::currentDateTime(), SubsystemVersion *version = nullptr);

// The first three dot-separated fields of the part before a "-".
QString comparableVersion(const QString &version);

} // namespace lis
