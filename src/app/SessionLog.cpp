/*
 * Keeps the session's rows on the server across login and log-off. loadSessionValues fills in the
 * staff and a default hospital, and openSessionLog writes the XT_XTRZ00 row and replaces the
 * hospital with the department's. closeSessionLog stamps the leaving time and, on program exit,
 * frees the service device and window that registerServiceWindow took after login. Session carries
 * sessionLogNo, serviceDevice and serviceWindow between these calls.
 */
#include "app/SessionLog.h"

#include "core/Interaction.h"
#include "core/Session.h"
#include "data/Database.h"

#include <QStringList>

namespace lis {

void loadSessionValues(Database &db, Session &session, qint64 staffId)
{
    // The staff id is set even when no BM_YGBM00 row exists; name and work number then keep their
    // previous values.
    session.staffId = staffId;
    if (const auto who = db.firstRow(QStringLiteral("SELECT ZWXM00, XKH000 FROM BM_YGBM00 WHERE YGBH00 = ?"), { staffId })) {
        session.staffName = who->text(QStringLiteral("ZWXM00")).trimmed();
        session.workNumber = who->text(QStringLiteral("XKH000")).trimmed().toUpper();
    }
    // The group code is always "00", and its level is the ZBJB00 found for that code, or empty
    // when there is none.
    session.groupCode = QStringLiteral("00");
    session.groupLevel
        = db.scalarText(QStringLiteral("SELECT DISTINCT ZBJB00 FROM XT_XTZB00 WHERE ZBDM00 = ?"), { session.groupCode }, QString())
              .trimmed();
    // FLAG00 '1' sorts before '0', and then the lowest YYID00 wins.
    if (const auto h = db.firstRow(QStringLiteral("SELECT YYID00, YYQC00, YYJC00, YYBZ10, YYBZ20, YYFZ00 FROM XT_YYXX00 "
                                                  "WHERE FLAG00 IN ('0', '1') ORDER BY FLAG00 DESC, YYID00"))) {
        session.hospitalId = h->text(QStringLiteral("YYID00")).trimmed();
        session.hospitalName = h->text(QStringLiteral("YYQC00")).trimmed();
        session.hospitalShortName = h->text(QStringLiteral("YYJC00")).trimmed();
        session.hospitalMark1 = h->text(QStringLiteral("YYBZ10")).trimmed();
        session.hospitalMark2 = h->text(QStringLiteral("YYBZ20")).trimmed();
    }
}

void openSessionLog(Database &db, Session &session)
{
    const Database::SessionInfo info = db.sessionInfo();
    session.sessionId = info.id;

    // The connection description: the connection-log row this session wrote at Connect.
    QString description;
    // The connection-log row is matched by the database session id and serial, and the newest by
    // date and time is used.
    if (const auto link
        = db.firstRow(QStringLiteral("SELECT IP0000, SID000, SERIAL, PROGRAM FROM XT_XTLJ00 WHERE SID000 = ? AND SERIAL = ? "
                                     "ORDER BY LJRQ00 DESC, LJSJ00 DESC LIMIT 1"),
            { info.id, info.serial })) {
        description = link->text(QStringLiteral("IP0000")).trimmed() + u'#' + link->text(QStringLiteral("SID000")).trimmed() + u':'
            + link->text(QStringLiteral("SERIAL")).trimmed() + u'@' + link->text(QStringLiteral("PROGRAM")).trimmed();
    } else {
        // Without such a row, the description is built the same way from the workstation address
        // and the session info.
        description = session.workstationAddress + u'#' + info.id + u':' + info.serial + u'@' + info.program;
    }

    Transaction tx(db);
    const qint64 number = db.nextval(QStringLiteral("SQ_XT_XTRZ00_LSH000"));
    // JCID00 gets a single space when the session id is empty, and the description is cut to 300
    // characters.
    db.exec(QStringLiteral("INSERT INTO XT_XTRZ00 (LSH000, YGBH00, DLJSJ0, XTDM00, JCID00, BZ0000, DLKS00, DLRQ00, DLSJ00) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { number, session.staffId, session.computerName, session.systemCode, info.id.isEmpty() ? QStringLiteral(" ") : info.id,
            description.left(300), session.departmentId, db.serverDate(), db.serverTime() });
    tx.commit();
    // The log number is stored only after the commit, so a statement that throws leaves
    // sessionLogNo as it was.
    session.sessionLogNo = number;

    // The hospital of the department the user works in.
    const QString hospital
        = db.scalarText(QStringLiteral("SELECT YYID00 FROM BM_BMBM00 WHERE BMBH00 = ?"), { session.departmentId }, QString()).trimmed();
    // The hospital id is replaced even when the department has none; the other hospital fields
    // then keep the values from loadSessionValues.
    session.hospitalId = hospital;
    if (const auto h
        = db.firstRow(QStringLiteral("SELECT YYBZ10, YYBZ20, YYQC00, YYJC00, YYFZ00 FROM XT_YYXX00 WHERE YYID00 = ?"), { hospital })) {
        session.hospitalMark1 = h->text(QStringLiteral("YYBZ10")).trimmed();
        session.hospitalMark2 = h->text(QStringLiteral("YYBZ20")).trimmed();
        session.hospitalName = h->text(QStringLiteral("YYQC00")).trimmed();
        session.hospitalShortName = h->text(QStringLiteral("YYJC00")).trimmed();
        session.hospitalBranch = h->text(QStringLiteral("YYFZ00")).trimmed();
    }
}

void closeSessionLog(Database &db, Session &session, SessionEnd end)
{
    Transaction tx(db);
    if (session.sessionLogNo > 0)
        db.exec(QStringLiteral("UPDATE XT_XTRZ00 SET TCRQ00 = ?, TCSJ00 = ? WHERE LSH000 = ?"),
            { db.serverDate(), db.serverTime(), session.sessionLogNo });
    if (end == SessionEnd::ProgramExit) {
        // Release marks the device as '0' and the window as '2'; on SwitchUser both stay
        // registered.
        if (!session.serviceDevice.isEmpty())
            db.exec(QStringLiteral("UPDATE XT_SQIPDZ SET ZT0000 = '0' WHERE JQBH00 = ?"), { session.serviceDevice.toLongLong() });
        if (!session.serviceWindow.isEmpty())
            db.exec(QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '2' WHERE CKBH00 = ?"), { session.serviceWindow.toLongLong() });
    }
    tx.commit();
    // The fields are cleared only after the commit. sessionLogNo is reset on every call, so a
    // second close writes no leaving time.
    if (end == SessionEnd::ProgramExit) {
        session.serviceDevice.clear();
        session.serviceWindow.clear();
    }
    session.sessionLogNo = 0;
}

namespace {

// The operation log of a service-window state change.
void logWindowChange(Database &db, const Session &session, const QString &window, const QString &oldState, const QString &newState)
{
    const QString text = QStringLiteral("XTDM:") + session.systemCode + u' ' + QStringLiteral("操作员:") + session.staffName + u' '
        + QStringLiteral("操作员机器ip:") + session.workstationAddress + u' ' + QStringLiteral("操作内容：") + QStringLiteral("窗口")
        + window + QStringLiteral("状态") + oldState + QStringLiteral("->") + newState;
    // Runs inside the caller's transaction, and the log id is taken from the sequence as an
    // argument of the insert.
    db.exec(QStringLiteral("INSERT INTO XT_XTCZRZ (CZID00, CZTABLE, CZLX00, CZRYBM, CZNR00, DATAID, CZRQ00, CZSJ00) VALUES (?, "
                           "'BM_CKBM00', '1', ?, ?, ?, ?, ?)"),
        { db.nextval(QStringLiteral("SQ_XT_XTCZRZ_ID0000")), session.staffId, text, window, db.serverDate(), db.serverTime() });
}

} // namespace

bool registerServiceWindow(Database &db, Interaction &ui, Session &session)
{
    QString deviceParam = QStringLiteral("N"), windowParam = QStringLiteral("N");
    // Both flags default to "N". Names and values are compared in upper case, and any name other
    // than XT_SQIPDZ is taken as YF_CKJRZTXG.
    db.forEach(QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN ('YF_CKJRZTXG', 'XT_SQIPDZ')"), {}, [&](const Row &r) {
        const QString name = r.text(QStringLiteral("NAME00")).trimmed().toUpper();
        const QString value = r.text(QStringLiteral("VALUE0")).trimmed().toUpper();
        if (name == QLatin1String("XT_SQIPDZ"))
            deviceParam = value;
        else
            windowParam = value;
    });
    if (deviceParam != QLatin1String("Y") && windowParam != QLatin1String("Y"))
        return true;
    // The device lookup runs when either flag is "Y"; with several devices on one address, the
    // lowest number is used.
    const auto device = db.firstRow(
        QStringLiteral("SELECT JQBH00 FROM XT_SQIPDZ WHERE IP0000 = ? ORDER BY JQBH00 LIMIT 1"), { session.workstationAddress });
    if (!device)
        return true; // this workstation serves no window
    const QString deviceNo = device->text(QStringLiteral("JQBH00")).trimmed();

    Transaction tx(db);
    // The device is marked busy even when only XT_SQIPDZ is on and no window is chosen.
    db.exec(QStringLiteral("UPDATE XT_SQIPDZ SET ZT0000 = '1' WHERE JQBH00 = ?"), { deviceNo.toLongLong() });
    QString windowNo;
    if (windowParam == QLatin1String("Y")) {
        const auto windows = db.rows(
            QStringLiteral("SELECT CKBH00, CKMC00, ZT0000 FROM BM_CKBM00 WHERE BMBH00 = ? ORDER BY CKBH00"), { session.departmentId });
        if (!windows.empty()) {
            QStringList names;
            for (const Row &w : windows)
                names << w.text(QStringLiteral("CKMC00")).trimmed();
            const auto choice = ui.askChoice(app::texts::session::chooseWindow(), names, app::texts::session::windowCaption());
            // Each false return from here leaves the transaction uncommitted and the session's
            // device and window unchanged.
            if (!choice)
                return false;
            // The choice is mapped back by name, so when two windows share a name the first one is
            // taken.
            const qsizetype at = names.indexOf(*choice);
            if (at < 0)
                return false;
            const Row &w = windows[static_cast<size_t>(at)];
            const QString oldState = w.text(QStringLiteral("ZT0000")).trimmed();
            // A window already in state '1' is taken again only after the user confirms the busy
            // question. The change is logged only when the state actually changes.
            if (oldState == QLatin1String("1") && !ui.ask(w.text(QStringLiteral("CKMC00")).trimmed() + app::texts::session::windowBusy()))
                return false;
            windowNo = w.text(QStringLiteral("CKBH00")).trimmed();
            db.exec(QStringLiteral("UPDATE BM_CKBM00 SET ZT0000 = '1' WHERE CKBH00 = ?"), { windowNo.toLongLong() });
            if (oldState != QLatin1String("1"))
                logWindowChange(db, session, windowNo, oldState, QStringLiteral("1"));
        }
    }
    // With the window flag off, or a department without windows, serviceWindow becomes empty.
    tx.commit();
    session.serviceDevice = deviceNo;
    session.serviceWindow = windowNo;
    return true;
}

} // namespace lis
