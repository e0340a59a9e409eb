/*
 * Reads what a staff member may use in a subsystem and records what they do. Module rights from
 * XT_XTMK00 become action names and report entries, and applyModuleRights maps the main window's
 * action names onto them. logOperation writes service-window state changes to XT_XTCZRZ. The
 * XT_YHCS00 helpers read and replace per-user parameters, from which loadUserSettings builds the
 * lookup and printer settings.
 */
#include "app/Rights.h"

#include "core/Session.h"
#include "data/Database.h"

namespace lis {

QString moduleActionKey(const QString &actionObjectName)
{
    // The key ends at the earliest "(" or "&", whichever comes first: "Act_X(&R)" gives "Act_X",
    // and a name with neither is only trimmed.
    int cut = int(actionObjectName.size());
    for (QChar c : { u'(', u'&' }) {
        const int at = int(actionObjectName.indexOf(c));
        if (at >= 0 && at < cut)
            cut = at;
    }
    return actionObjectName.left(cut).trimmed();
}

bool ModuleRights::enables(const QString &actionObjectName) const
{
    return actionNames.contains(moduleActionKey(actionObjectName));
}

ModuleRights loadModuleRights(Database &db, qint64 staffId, const QString &systemCode)
{
    ModuleRights rights;
    // The bound values follow the placeholders: the subsystem, then the staff id for the "? = 0"
    // test that gives staff 0 every module, then staff id and subsystem for the rights view.
    // Modules without PLXH00 sort as 0, with ties broken by MKDM00.
    const auto rows = db.rows(
        QStringLiteral("SELECT MKDM00, MKNBMC, MKWBMC FROM XT_XTMK00 a WHERE a.XTDM00 = ? AND (? = 0 OR COALESCE(a.BZ0000, '') = '0' "
                       "OR EXISTS (SELECT 1 FROM VW_XT_YHMKQX r WHERE r.MKDM00 = a.MKDM00 AND r.YGBH00 = ? AND r.XTDM00 = ?)) "
                       "ORDER BY COALESCE(a.PLXH00, 0), a.MKDM00"),
        { systemCode, staffId, staffId, systemCode });
    for (const Row &r : rows) {
        const QString name = r.text(QStringLiteral("MKNBMC")).trimmed();
        if (name.isEmpty())
            continue;
        // Each REPORT row adds a report entry, while the name "REPORT" itself enters actionNames
        // only once.
        if (name == QLatin1String("REPORT"))
            rights.reports.push_back({ r.text(QStringLiteral("MKDM00")).trimmed(), r.text(QStringLiteral("MKWBMC")).trimmed() });
        // A duplicate name keeps its first position.
        if (!rights.actionNames.contains(name))
            rights.actionNames << name;
    }
    return rights;
}

std::map<QString, bool> applyModuleRights(const ModuleRights &rights, const QStringList &actionObjectNames)
{
    std::map<QString, bool> out;
    // Repeated names in the list collapse into one key, and the map is ordered by name rather than
    // by the list's order.
    for (const QString &name : actionObjectNames)
        out[name] = rights.enables(name);
    return out;
}

QString operationDescription(const Session &session, const QString &windowName, const QString &oldState, const QString &newState)
{
    return QStringLiteral("XTDM:") + session.systemCode + u' ' + QStringLiteral("操作员:") + session.staffName + u' '
        + QStringLiteral("操作员机器ip:") + session.workstationAddress + u' ' + QStringLiteral("操作内容：") + QStringLiteral("窗口")
        + windowName + QStringLiteral("状态") + oldState + QStringLiteral("->") + newState;
}

qint64 logOperation(Database &db, const Session &session, const QString &windowKey, const QString &windowName, const QString &oldState,
    const QString &newState)
{
    Transaction tx(db);
    // The log id comes from the sequence inside the same transaction as the insert. DATAID holds
    // the window key, and CZTABLE is always BM_CKBM00.
    const qint64 id = db.nextval(QStringLiteral("SQ_XT_XTCZRZ_ID0000"));
    db.exec(QStringLiteral(
                "INSERT INTO XT_XTCZRZ (CZID00, CZTABLE, CZLX00, CZRYBM, CZNR00, DATAID, CZRQ00, CZSJ00) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        { id, QStringLiteral("BM_CKBM00"), QStringLiteral("1"), session.staffId,
            operationDescription(session, windowName, oldState, newState), windowKey, db.serverDate(), db.serverTime() });
    tx.commit();
    return id;
}

QString userParameter(Database &db, qint64 staffId, const QString &name, const QString &fallback)
{
    const auto row = db.firstRow(QStringLiteral("SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = ? AND NAME00 = ?"), { staffId, name });
    if (!row)
        return fallback;
    const QString v = row->text(QStringLiteral("VALUE0"));
    // A stored empty value counts as absent and yields the fallback.
    return v.isEmpty() ? fallback : v;
}

std::map<QString, QString> userParameters(Database &db, qint64 staffId)
{
    std::map<QString, QString> out;
    db.forEach(QStringLiteral("SELECT NAME00, VALUE0 FROM XT_YHCS00 WHERE YGBH00 = ?"), { staffId },
        [&](const Row &r) { out[r.text(QStringLiteral("NAME00"))] = r.text(QStringLiteral("VALUE0")); });
    return out;
}

void saveUserParameters(Database &db, qint64 staffId, const std::map<QString, QString> &values)
{
    Transaction tx(db);
    for (const auto &[name, value] : values) {
        // Delete-then-insert replaces the value whether or not a row existed; an empty map commits
        // a transaction with no statements.
        db.exec(QStringLiteral("DELETE FROM XT_YHCS00 WHERE YGBH00 = ? AND NAME00 = ?"), { staffId, name });
        db.exec(QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) VALUES (?, ?, ?, ?)"),
            { staffId, name, value, QString() });
    }
    tx.commit();
}

StaffLookupSettings loadUserSettings(Database &db, qint64 staffId)
{
    const auto values = userParameters(db, staffId);
    StaffLookupSettings s;
    const auto read = [&values](QString &field, const char *name) {
        const auto it = values.find(QString::fromLatin1(name));
        // Only a present, non-empty value overrides the field's default.
        if (it != values.end() && !it->second.isEmpty())
            field = it->second;
    };
    read(s.skin, "SYSTEMSKIN");
    read(s.inputMethod, "HZSRF0");
    read(s.lookupColumn, "FZSRF0");
    read(s.lookupMatch, "IPTDRT");
    // RTNRUM is read into text seeded with the default, so a missing, blank, non-numeric or
    // non-positive value leaves the limit at 30.
    QString rows = QString::number(s.lookupRowLimit);
    read(rows, "RTNRUM");
    bool ok = false;
    const int n = rows.trimmed().toInt(&ok);
    if (ok && n > 0)
        s.lookupRowLimit = n;
    read(s.inpatientBarcodePrinter, "ZYTXMPRT");
    read(s.outpatientBarcodePrinter, "MZTXMPRT");
    read(s.reportPrinter, "JYBGDPRT");
    read(s.specimenPrinter, "BB000PRT");
    return s;
}

} // namespace lis
