#pragma once

// Connecting to the database at login.
//
// The client connects in two stages, as the hospital suite does, mapped onto our engines:
//
//   bootstrap stage  PostgreSQL: the URL of Login.INI SERVERNAME, with the bootstrap account of
//                    FirstLogin.INI (FirstName and its sealed FirstPass, see BootstrapCredential.h)
//                    when one is configured, otherwise as the URL and libpq's own means (service
//                    file, password file, PG* environment) have it.
//                    SQLite: the database file named by SERVERNAME (relative to the configuration
//                    folder); it must exist (lis-admin init creates it), a file of an older
//                    version is upgraded on first use.
//                    The stage reads its own session (Database::sessionInfo), writes a row into
//                    XT_XTLJ00 and reads the account register XT_DBMS00 (version and account names
//                    only: no password is ever read from a table).
//   working stage    PostgreSQL: the same server with the account of Login.INI USERNAME (the
//                    URL's account when it is empty), authenticated by libpq's means.
//                    SQLite: a second connection to the same file.
//                    Then the hospital id check, the work number look-up, a second XT_XTLJ00 row
//                    and, now and then, the trimming of old XT_XTLJ00 rows.
//
// The bootstrap connection is closed when the working connection stands.

#include "app/AppTexts.h"

#include <QString>

namespace lis {

struct AppContext;
class Database;


struct ConnectOptions {
    // Workstation address written into XT_XTLJ00.IP0000; empty: the session's address, else the
    // host name.
    QString clientAddress;
};

struct ConnectOutcome {
    enum class Status {
        Connected, // ctx.db holds the working connection
        UnknownWorkNumber, // no active staff with that work number: the login counts it as -2
        Fatal, // show `message` (caption `caption`) and end the process
    };
    Status status = Status::Fatal;
    QString message;
    QString caption;
    QString details; // the engine's text behind a fatal failure, for the log; never a password
    bool housekeepingRan = false;

    bool connected() const { return status == Status::Connected; }
};

// Connect: both stages for the given work number ("0" skips the staff look-up). On success the
// working connection is moved into ctx.db and ctx.session.sessionId is set.
ConnectOutcome connectDatabase(AppContext &ctx, const QString &workNumber, const ConnectOptions &options = {});

// What the login shows of a failed connection: the system's message and, on a second line, the
// first line of the engine's text (why it failed). The whole engine text stays in `details`.
QString connectionFailureText(const ConnectOutcome &outcome);

// XT_XTLJ00.IP0000: address + "@" + work number, or address + "@0:0" for the work number "0".
QString clientIdentification(const QString &address, const QString &workNumber);

// The connection-log trimming runs outside the quiet hours (07 to 09 and 13 to 15, compared as
// text against "HH:MM:SS") on about three logins in ten (last digit of the seconds 0, 3 or 6).
bool connectionLogTrimDue(const QString &serverTime);
// Rows dated on or before this day (server date minus three days, YYYYMMDD) may go.
QString connectionLogCutoff(const QString &serverDate);
// Deletes at most `limit` rows of XT_XTLJ00 dated on or before the cut-off; returns the count.
int trimConnectionLog(Database &db, const QString &cutoff, int limit = 500);

} // namespace lis
