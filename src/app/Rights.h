#pragma once

#include "core/FunctionRights.h" // hasFunctionRight, shared with the features

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace lis {

class Database;
struct Session;

// The user's module rights of a subsystem: the main-window actions they switch on and the
// report entries of the "报表" menu. Staff id 0 holds every module of the subsystem; a module
// whose BZ0000 is "0" is open to everybody; any other needs a right in VW_XT_YHMKQX.
struct ModuleRights {
    struct ReportEntry {
        QString moduleCode; // MKDM00
        QString title; // MKWBMC
    };
    QStringList actionNames; // trimmed MKNBMC, in module order
    std::vector<ReportEntry> reports;

    // Whether an action (by its object name) is switched on; the name is cut at the first "("
    // or "&".
    bool enables(const QString &actionObjectName) const;
};
ModuleRights loadModuleRights(Database &db, qint64 staffId, const QString &systemCode);
// The part of an action's name that module names refer to.
QString moduleActionKey(const QString &actionObjectName);
// ApplyModuleRights as data: every action of the main window's list with its enabled state.
std::map<QString, bool> applyModuleRights(const ModuleRights &rights, const QStringList &actionObjectNames);

// LogOperation: a state change of a service window, written to XT_XTCZRZ. Returns CZID00.
qint64 logOperation(Database &db, const Session &session, const QString &windowKey, const QString &windowName, const QString &oldState,
    const QString &newState);
// The description text the operation log stores.
QString operationDescription(const Session &session, const QString &windowName, const QString &oldState, const QString &newState);

// Per-user parameters (XT_YHCS00).
QString userParameter(Database &db, qint64 staffId, const QString &name, const QString &fallback = {});
std::map<QString, QString> userParameters(Database &db, qint64 staffId);
// Replaces the given names of the user's rows in one transaction; other rows of the user (grid
// column widths and the like) stay.
void saveUserParameters(Database &db, qint64 staffId, const std::map<QString, QString> &values);

// The settings the main window reads after login, with their defaults.
struct StaffLookupSettings {
    QString skin; // SYSTEMSKIN
    QString inputMethod = QStringLiteral("王码五笔型"); // HZSRF0
    QString lookupColumn = QStringLiteral("拼音码"); // FZSRF0: "编码", "名称", "拼音码", "五笔码" or "所有"
    QString lookupMatch = QStringLiteral("Y"); // IPTDRT: "Y" prefix, "N" both sides, else the full pattern
    int lookupRowLimit = 30; // RTNRUM
    QString inpatientBarcodePrinter; // ZYTXMPRT
    QString outpatientBarcodePrinter; // MZTXMPRT
    QString reportPrinter; // JYBGDPRT
    QString specimenPrinter; // BB000PRT
};
StaffLookupSettings loadUserSettings(Database &db, qint64 staffId);

} // namespace lis
