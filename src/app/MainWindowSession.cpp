/*
 * Prepares the main window's session state after login: per-user input and printer settings, a
 * schema check that can stop start-up, department and version flags, lab settings and the skin.
 * `prepareSession` runs these steps in that order, and `applyShellRights` then turns module rights
 * into the set of enabled action names and the report menu entries. The remaining functions derive
 * what the shell shows or does from session and settings data: status bar panels, the idle log-off
 * counter, which form request entry opens, skin files and the clock text.
 */
#include "app/MainWindowSession.h"

#include "app/AppContext.h"
#include "app/GroupChoice.h"
#include "app/MainWindowActions.h"
#include "app/Rights.h"
#include "app/StartUp.h"
#include "data/Migrations.h"
#include "data/procs/TubeBarcodes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace lis {

namespace {

QString shortSetting(const QString &value)
{
    // Cuts each input setting to the width the shell keeps for it.
    return value.left(ShellUserSettings::kInputSettingWidth);
}

} // namespace

ShellUserSettings loadShellUserSettings(Database &db, qint64 staffId, const QString &defaultPrinter)
{
    const StaffLookupSettings stored = loadUserSettings(db, staffId);
    ShellUserSettings s;
    s.inputMethod = shortSetting(stored.inputMethod.trimmed());
    s.searchColumn = shortSetting(stored.lookupColumn.trimmed());
    s.matchDirection = shortSetting(stored.lookupMatch.trimmed());
    // The numeric row limit becomes text before the cut, like the other input settings.
    s.rowLimit = shortSetting(QString::number(stored.lookupRowLimit));
    // A blank stored printer falls back to the printer the caller passes in.
    auto printer = [&](const QString &name) { return name.trimmed().isEmpty() ? defaultPrinter : name.trimmed(); };
    s.inpatientBarcodePrinter = printer(stored.inpatientBarcodePrinter);
    s.outpatientBarcodePrinter = printer(stored.outpatientBarcodePrinter);
    s.reportPrinter = printer(stored.reportPrinter);
    s.specimenPrinter = printer(stored.specimenPrinter);
    return s;
}

std::optional<FatalStartError> checkDatabaseObjects(Database &db)
{
    const CheckReport report = checkSchema(db);
    if (report.problems.empty())
        return std::nullopt;
    QStringList names;
    for (const QString &p : report.problems)
        names << p;
    // Invalid object names are joined with two spaces and the message ends with a full stop.
    return FatalStartError { QStringLiteral("错误"), QStringLiteral("系统错误,请与系统管理员联系."),
        QStringLiteral("系统如下数据库对象失效:") + names.join(QStringLiteral("  ")) + QStringLiteral(".") };
}

bool isHealthCheckDepartment(Database &db, qint64 departmentId)
{
    // The view of health-check departments belongs to the health-check module; a database without
    // it has no health-check departments.
    if (!db.tableExists(QStringLiteral("VW_JY_TJKS00")))
        return false;
    return db.firstRow(QStringLiteral("SELECT 1 FROM VW_JY_TJKS00 WHERE BMBH00 = ?"), { departmentId }).has_value();
}

bool isRequestEntryVersion5(Database &db, const QString &systemCode)
{
    // Matches either the exact version text or any XTBB00 whose first five characters are "05.00".
    return db
        .firstRow(QStringLiteral("SELECT 1 FROM XT_YYXT00 WHERE XTDM00 = ? AND (XTBB00 = ? OR SUBSTR(XTBB00, 1, 5) = '05.00')"),
            { systemCode, QStringLiteral("5.0版") })
        .has_value();
}

std::optional<FatalStartError> prepareSession(AppContext &app, ShellState &state, const QString &defaultPrinter)
{
    Database &db = app.database();
    state.user = loadShellUserSettings(db, app.session.staffId, defaultPrinter);
    // User settings are loaded before this check; on failure none of the later flags or lab
    // settings are set.
    if (auto fatal = checkDatabaseObjects(db))
        return fatal;
    state.healthCheckDepartment = isHealthCheckDepartment(db, app.session.departmentId);
    state.tubeMakerPrefix = procs::currentTubeMakerPrefix(db);
    state.requestEntryVersion5 = isRequestEntryVersion5(db, app.session.systemCode);
    app.lab = loadLabSettings(db, app.session.departmentId);
    state.skin = loadSkinName(db, app.session.staffId);
    return std::nullopt;
}

void applyShellRights(Database &db, qint64 staffId, const QString &systemCode, ShellState &state)
{
    const ModuleRights rights = loadModuleRights(db, staffId, systemCode);
    QStringList names;
    for (const ActionDef &a : mainActions())
        names << a.name;
    // Both collections are cleared first, so a repeated call replaces the earlier result rather
    // than adding to it.
    state.enabledActions.clear();
    for (const auto &[name, enabled] : applyModuleRights(rights, names))
        if (enabled || isSessionAction(name))
            state.enabledActions.insert(name);
    state.reports.clear();
    for (const auto &r : rights.reports)
        state.reports.push_back({ app::texts::mainWindow::reportMenu(), r.title, r.moduleCode });
    // Must follow the rebuild of `enabledActions`, since the photo permission is read from that
    // set.
    state.photoPermission = state.isEnabled(actions::photoPermission());
}

StatusBarLayout statusBarLayout(const Session &session, const Parameters &params)
{
    StatusBarLayout l;
    // Missing parameter defaults to "N", which shows the user's name without a prefix and hides
    // panel 1 by giving it zero width.
    const bool separateReviewer = params.getCS(QStringLiteral("JY_SFQYXTSYH"), QStringLiteral("N")) == QLatin1String("Y");
    l.reviewerItemsVisible = separateReviewer;
    if (separateReviewer) {
        l.texts[0] = QStringLiteral("检验:") + session.staffName;
        l.texts[1] = reviewerPanelText(session);
    } else {
        l.texts[0] = session.staffName;
        l.widths[1] = 0;
    }
    l.texts[2] = session.departmentName;
    l.texts[3] = session.hospitalName;
    l.texts[4] = testGroupStatusText(session);
    return l;
}

QString reviewerPanelText(const Session &session)
{
    // Empty when the session has no reviewer, which leaves panel 1 blank.
    return session.hasReviewer() ? QStringLiteral("审核:") + session.reviewerName : QString();
}

void IdleLogoff::configure(const QString &sfqyzdzx, const QString &minutesText)
{
    // Reset before any check, so a switch other than "Y" or an invalid minute count leaves both at
    // zero.
    m_count = 0;
    m_limitSeconds = 0;
    if (sfqyzdzx.trimmed().toUpper() != QLatin1String("Y"))
        return;
    // One to six digits only, so the largest value, 999999 minutes, is 59,999,940 seconds and fits
    // in an int.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,6}$"));
    const QString t = minutesText.trimmed();
    if (!whole.match(t).hasMatch())
        return;
    // For example "15" gives a limit of 900.
    m_limitSeconds = t.toInt() * 60;
}

bool IdleLogoff::tick()
{
    if (!isActive())
        return false;
    ++m_count;
    // Each call adds one; with a limit of 900 the 901st call is the first to return true.
    return m_count > m_limitSeconds;
}

RequestEntryRoute requestEntryRoute(const LabSettings &lab, bool version5)
{
    RequestEntryRoute r;
    const QString mode = lab.JY_LIS_AND_HIS.trimmed().toUpper();
    // Either mode routes to the modal health-check registration form and asks for a work number,
    // whatever `version5` says.
    if (mode == QLatin1String("VXJYJK") || mode == QLatin1String("TOHIS")) {
        r.formName = forms::healthCheckRegistration();
        r.askWorkNumber = true;
        r.modal = true;
        return r;
    }
    r.formName = version5 ? forms::requestEntry() : forms::orderMaintenance();
    return r;
}

QString loadSkinName(Database &db, qint64 staffId)
{
    const QString v = userParameter(db, staffId, QStringLiteral("SYSTEMSKIN")).trimmed();
    // A blank stored value reads as no skin.
    return v.isEmpty() ? noSkin() : v;
}

void saveSkinName(Database &db, qint64 staffId, const QString &skin)
{
    saveUserParameters(db, staffId, { { QStringLiteral("SYSTEMSKIN"), skin.trimmed().isEmpty() ? noSkin() : skin.trimmed() } });
}

QString skinFilePath(const QString &skinsDir, const QString &skin)
{
    const QString v = skin.trimmed();
    if (v.isEmpty() || v == noSkin())
        return {};
    // Only a plain file name: no folders, no way out of the skins folder.
    if (v.contains(QLatin1Char('/')) || v.contains(QLatin1Char('\\')) || v.startsWith(QLatin1Char('.')) || v.contains(QLatin1Char(':')))
        return {};
    QString file = v;
    // A name without a .qss suffix takes its base name plus ".qss": "Blue" becomes "Blue.qss" and
    // "Blue.css" also becomes "Blue.qss".
    if (QFileInfo(file).suffix().compare(QLatin1String("qss"), Qt::CaseInsensitive) != 0)
        file = QFileInfo(file).completeBaseName().isEmpty() ? file : QFileInfo(file).completeBaseName() + QStringLiteral(".qss");
    const QString path = QDir(skinsDir).filePath(file);
    // Returns empty when the file does not exist in the skins folder.
    return QFileInfo::exists(path) ? path : QString();
}

QStringList availableSkins(const QString &skinsDir)
{
    // The no-skin entry always comes first, then the skin files' base names sorted by name.
    QStringList out { noSkin() };
    const QStringList files = QDir(skinsDir).entryList({ QStringLiteral("*.qss") }, QDir::Files, QDir::Name);
    for (const QString &f : files)
        out << QFileInfo(f).completeBaseName();
    return out;
}

} // namespace lis

namespace lis {

QString statusClockText(const QDateTime &when)
{
    // Joins the process's short date and long time formats with a space.
    return when.toString(ProcessFormats::shortDate() + u' ' + ProcessFormats::longTime());
}

} // namespace lis
