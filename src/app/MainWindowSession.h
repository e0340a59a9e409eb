#pragma once

#include "core/ShellState.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {

struct AppContext;
class Database;
class Parameters;
struct Session;
struct LabSettings;

// Reads the user's settings; empty printer names take `defaultPrinter`.
ShellUserSettings loadShellUserSettings(Database &db, qint64 staffId, const QString &defaultPrinter);

// The check of the database's own objects that replaces the server trigger check: the schema must
// be this program's, complete at its recorded version. When it is not, the error dialog shows these
// texts and the program ends.
struct FatalStartError {
    QString caption;
    QString message;
    QString details;
};
std::optional<FatalStartError> checkDatabaseObjects(Database &db);

bool isHealthCheckDepartment(Database &db, qint64 departmentId);
bool isRequestEntryVersion5(Database &db, const QString &systemCode);

// PrepareSession: user settings, database objects, health-check flag, tube-maker prefix, version
// flag and the laboratory settings, in this order. Returns the fatal error when the database
// objects check fails (the caller ends the program); the state is left as far as it got.
std::optional<FatalStartError> prepareSession(AppContext &app, ShellState &state, const QString &defaultPrinter);

// ApplyModuleRights for the main window: the actions the user's module rights switch on (plus the
// session actions the main window keeps usable), the report entries and the photograph permission.
void applyShellRights(Database &db, qint64 staffId, const QString &systemCode, ShellState &state);

// Status bar panels: six texts and widths (panel 1 is 0 wide without a separate reviewer).
struct StatusBarLayout {
    QString texts[6];
    int widths[6] = { 70, 70, 80, 140, 290, 60 };
    bool reviewerItemsVisible = false;
};
StatusBarLayout statusBarLayout(const Session &session, const Parameters &params);
QString reviewerPanelText(const Session &session); // "审核:" + name, empty without a reviewer
// Panel 5: the date and time in the process formats ("2026.12.13 08:05:09").
QString statusClockText(const QDateTime &when);

// Inactivity log-off: every key press and mouse movement resets the count, the one-second timer
// adds one; past minutes x 60 the user is logged off to the switch-user dialog.
class IdleLogoff {
public:
    // Active when Login.INI [LIS] SFQYZDZX is "Y" and JY_XTZDZXSJJG is a whole number of minutes.
    void configure(const QString &sfqyzdzx, const QString &minutesText);
    bool isActive() const { return m_limitSeconds > 0; }
    int limitSeconds() const { return m_limitSeconds; }
    int count() const { return m_count; }
    void reset() { m_count = 0; }
    // One second passed; true when the limit is exceeded (the caller stops the timer and logs off).
    bool tick();

private:
    int m_limitSeconds = 0;
    int m_count = 0;
};

// Request entry (Act_LIS_JYSQ_JYSQDRR): which form it opens.
struct RequestEntryRoute {
    QString formName;
    bool askWorkNumber = false; // "VXJYJK"/"TOHIS": a work number first, then the form modally
    bool modal = false;
};
RequestEntryRoute requestEntryRoute(const LabSettings &lab, bool version5);

// Skin: the user's SYSTEMSKIN value ("无" when none) and the file it names in the skins folder.
QString loadSkinName(Database &db, qint64 staffId);
void saveSkinName(Database &db, qint64 staffId, const QString &skin);
// The style sheet file for a skin value, or empty for "无" and for values that are not a plain file
// name inside the skins folder (a value never reaches outside it).
QString skinFilePath(const QString &skinsDir, const QString &skin);
// Skins offered by the help menu: "无" and the style sheets found in the folder.
QStringList availableSkins(const QString &skinsDir);
inline QString noSkin()
{
    return QStringLiteral("无");
}

} // namespace lis
