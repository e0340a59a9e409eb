/*
 * Drives the login dialog, the user switch and the lock screen over the typed work number and
 * password, together with the department and right look-ups they need. The window calls
 * passwordEntered() and confirm(). Both go through check(), which does four things in order: it
 * connects through the LoginBackend while m_connected is false, runs the user check, runs the
 * start-up checks once, and fills m_departments. confirm() then validates the department choice
 * and the subsystem right, and finish() builds a new Session, opens its log row and publishes it
 * into the context. The flags m_connected, m_passwordChecked and m_startupChecked carry state
 * between calls, and workNumberLeft() and passwordEdited() clear them so the next call checks
 * afresh.
 */
#include "app/LoginFlow.h"

#include "app/AppContext.h"
#include "app/Connection.h"
#include "app/SessionLog.h"
#include "core/UserCheck.h"
#include "app/VersionCheck.h"
#include "core/Interaction.h"
#include "data/Database.h"

#include <QDateTime>
#include <QSysInfo>

namespace lis {

// The two sentences are joined by a CRLF so the message box shows them on separate lines.
QString app::texts::login::unknownHospital(const QString &hospitalId)
{
    return QStringLiteral("您所登录科室的医院ID：(") + hospitalId + QStringLiteral(")不在系统中") + QStringLiteral("\r\n")
        + QStringLiteral("请联系管理员检查科室是否维护错误！");
}

// Codes not listed here give an empty text, so a refusal with any other non-positive code carries
// an empty label.
QString app::texts::login::forCode(qint64 code)
{
    switch (code) {
    case user_check::kUnknownUser:
        return QStringLiteral("用户名错误！");
    case user_check::kUserOrPassword:
        return QStringLiteral("用户名或密码错误！");
    case user_check::kInvalidCard:
    case user_check::kInvalidCard2:
        return QStringLiteral("不是合法的员工卡！");
    case user_check::kWrongPassword:
    case user_check::kWrongCardPassword:
        return QStringLiteral("密码错误！");
    default:
        return {};
    }
}

bool isWorkNumberChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isPasswordChar(QChar c)
{
    // The range starts at '!', so the space and every control character fall outside it.
    return c >= u'!' && c <= u'~' && c != u'"' && c != u'\'' && c != u'\\';
}

// Keeps the case as typed; for example "ab-12 " becomes "ab12", and check() upper-cases it later.
QString filterWorkNumber(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (isWorkNumberChar(c))
            out += c;
    return out;
}

QString filterPassword(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (isPasswordChar(c))
            out += c;
    return out;
}

// ---------------------------------------------------------------------------------------------

LoginBackend::ConnectResult ShellLoginBackend::connect(AppContext &ctx, const QString &workNumber)
{
    // The workstation address is the host name from workstationAddress().
    ConnectOptions options;
    options.clientAddress = workstationAddress();
    const ConnectOutcome outcome = connectDatabase(ctx, workNumber, options);
    ConnectResult result;
    switch (outcome.status) {
    case ConnectOutcome::Status::Connected:
        result.connected = true;
        break;
    // Leaves connected false with no fatal, which check() turns into the user-or-password refusal.
    case ConnectOutcome::Status::UnknownWorkNumber:
        break;
    case ConnectOutcome::Status::Fatal:
        // Only this status ends the program, and it carries the engine's detail text along for the
        // error output.
        result.fatal = FatalCondition { connectionFailureText(outcome), outcome.caption, outcome.details };
        break;
    }
    return result;
}

std::optional<FatalCondition> ShellLoginBackend::startupChecks(AppContext &ctx)
{
    Database &db = ctx.database();
    // Server instance information for the status bar (the defaults stay when it cannot be read).
    try {
        if (db.isPostgres()) {
            // The current session values are passed as the third argument, and a DbError is
            // swallowed by the empty catch below, so a failed query leaves the status-bar values
            // untouched.
            ctx.session.serverInstance = db.scalarText(QStringLiteral("SELECT current_database()"), {}, ctx.session.serverInstance);
            ctx.session.serverHost
                = db.scalarText(QStringLiteral("SELECT COALESCE(host(inet_server_addr()), 'localhost')"), {}, ctx.session.serverHost);
        } else {
            ctx.session.serverInstance = QStringLiteral("SQLite");
            ctx.session.serverHost = QSysInfo::machineHostName();
        }
    } catch (const DbError &) {
    }
    // The schema is checked before the application version, and the first failing check is the one
    // reported.
    const CheckVerdict schema = checkSchemaVersion(db);
    if (!schema.passed)
        return FatalCondition { schema.message, schema.caption };
    SubsystemVersion version;
    const CheckVerdict app = checkApplicationVersion(db, ctx.session.systemCode, AppContext::programVersion(), ctx.config.login.csbb,
        ctx.config.configDir, QDateTime::currentDateTime(), &version);
    if (!app.passed)
        return FatalCondition { app.message, app.caption };
    // The subsystem version and natures are stored only when both checks passed.
    ctx.session.subsystemVersion = version.xtbb00;
    ctx.session.departmentNatures = version.bmxz00;
    return std::nullopt;
}

QString ShellLoginBackend::workstationAddress()
{
    return QSysInfo::machineHostName();
}

QString ShellLoginBackend::computerName()
{
    return QSysInfo::machineHostName();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Staff condition shared by the department and right look-ups: the active staff with that work number.
const QString kStaffByWorkNumber = QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE CZBZ00 = '1' AND UPPER(XKH000) = ?");

// A department number from a workstation setting; nullopt when the text is not a number.
std::optional<qint64> departmentNumber(const QString &text)
{
    // Surrounding blanks are trimmed first, so " 12 " gives 12 while "12a" or an empty text gives
    // nullopt.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

std::vector<LoginDepartment> loginDepartments(
    Database &db, const QString &systemCode, const QString &workNumber, const QString &natures, const LoginSettings &settings)
{
    const QString upper = workNumber.trimmed().toUpper();
    QString sql = QStringLiteral("SELECT a.BMMC00, a.BMBH00 FROM BM_BMBM00 a ");
    Params params;
    const QString kinds = natures.trimmed();
    // Each character of natures is one nature code. For example, "12" adds "?, ?" to the IN list
    // with the parameters "1" and "2", after systemCode and the work number, in the order the
    // placeholders appear.
    if (!kinds.isEmpty()) {
        // Departments granted to the user for this subsystem, of the natures the subsystem serves.
        sql += QStringLiteral("JOIN (SELECT BMBH00, PLXH00 FROM VW_XT_YHBMQX WHERE XTDM00 = ? AND YGBH00 IN (") + kStaffByWorkNumber
            + QStringLiteral(")) b ON a.BMBH00 = b.BMBH00 WHERE a.FLAG00 = '1' AND a.BMXZ00 IN (");
        params << systemCode << upper;
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            params << QString(kinds.at(i));
        }
        sql += u')';
        // A non-numeric XZDLBM yields an empty list rather than an unfiltered one.
        if (!settings.xzdlbm.trimmed().isEmpty()) {
            const auto only = departmentNumber(settings.xzdlbm);
            if (!only)
                return {};
            sql += QStringLiteral(" AND a.BMBH00 = ?");
            params << *only;
        }
        const QString deptOnly = settings.deptOnly.trimmed();
        // The text "0" counts as no DeptOnly restriction, and any other non-numeric value yields
        // an empty list.
        if (!deptOnly.isEmpty() && deptOnly != QLatin1String("0")) {
            const auto only = departmentNumber(deptOnly);
            if (!only)
                return {};
            sql += QStringLiteral(" AND a.BMBH00 = ?");
            params << *only;
        }
    } else {
        // Without natures the user works in the home department only.
        sql += QStringLiteral(
            "WHERE a.FLAG00 = '1' AND a.BMBH00 IN (SELECT BMBH00 FROM BM_YGBM00 WHERE CZBZ00 = '1' AND UPPER(XKH000) = ?)");
        params << upper;
    }
    if (!settings.yyid00.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND a.YYID00 = ?");
        params << settings.yyid00.trimmed();
    }
    // With natures the granted order PLXH00 leads the sort; without them there is no b alias in
    // the query, so only the department columns are used.
    sql += kinds.isEmpty() ? QStringLiteral(" ORDER BY a.BH0000, a.BMBH00") : QStringLiteral(" ORDER BY b.PLXH00, a.BH0000, a.BMBH00");

    std::vector<LoginDepartment> out;
    db.forEach(sql, params, [&](const Row &r) {
        // The department name is trimmed here, and departmentNames() passes it on unchanged.
        out.push_back({ r.integer(QStringLiteral("BMBH00")), r.text(QStringLiteral("BMMC00")).trimmed() });
    });
    return out;
}

bool hasSubsystemRight(Database &db, const QString &systemCode, const QString &workNumber)
{
    const QString upper = workNumber.trimmed().toUpper();
    const QString sql
        = QStringLiteral("SELECT XTDM00 FROM XT_ZBQX00 WHERE XTDM00 = ? AND ZBDM00 IN (SELECT ZBDM00 FROM VW_XT_YHZB00 WHERE YGBH00 IN (")
        + kStaffByWorkNumber + QStringLiteral(")) UNION SELECT XTDM00 FROM VW_XT_YHMKQX WHERE XTDM00 = ? AND YGBH00 IN (")
        + kStaffByWorkNumber + QStringLiteral(")");
    // The four parameters fill the four placeholders in order: system code and work number for the
    // group branch, then again for the module branch.
    return db.firstRow(sql, { systemCode, upper, systemCode, upper }).has_value();
}

// ---------------------------------------------------------------------------------------------

LoginFlow::LoginFlow(AppContext &ctx, Interaction &ui, LoginBackend &backend, Mode mode)
    : m_ctx(ctx)
    , m_ui(ui)
    , m_backend(backend)
    , m_mode(mode)
{
    // The workstation's login kind: "0" work number and password, anything else a staff card.
    m_loginType = ctx.config.login.loginType.trimmed() == QLatin1String("0") || ctx.config.login.loginType.trimmed().isEmpty()
            || mode != Mode::Login
        ? login_type::workNumber()
        : login_type::card1();
    // Switching user and unlocking run on the open connection.
    m_connected = mode != Mode::Login;
    // Switch and Lock skip both the connection and the start-up checks, so check() goes straight
    // to the user check on the open database.
    m_startupChecked = mode != Mode::Login;
}

QStringList LoginFlow::departmentNames() const
{
    QStringList names;
    for (const auto &d : m_departments)
        names << d.name;
    return names;
}

QString LoginFlow::fixedWorkNumber() const
{
    // Only the lock screen fixes the work number to the current session's user.
    return m_mode == Mode::Lock ? m_ctx.session.workNumber : QString();
}

QString LoginFlow::openingNotice() const
{
    return m_mode == Mode::Login && m_ctx.config.login.onQueryReplica() ? app::texts::login::queryReplicaNotice() : QString();
}

QString LoginFlow::caption() const
{
    switch (m_mode) {
    case Mode::Login:
        return app::texts::login::title();
    case Mode::Switch:
        return app::texts::login::switchCaption();
    case Mode::Lock:
        return app::texts::login::lockCaption(m_ctx.session.staffName);
    }
    return {};
}

QString LoginFlow::okButtonText() const
{
    return m_mode == Mode::Lock ? app::texts::login::unlockButton() : app::texts::login::okButton();
}

std::optional<LoginFlow::AutoFill> LoginFlow::autoFill() const
{
    // The auto-login fields are offered only at program start, never when switching user or
    // unlocking.
    if (m_mode != Mode::Login || !m_ctx.config.login.autoLoginOn())
        return std::nullopt;
    return AutoFill { m_ctx.config.login.autoUser.trimmed(), m_ctx.config.login.autoPass.trimmed() };
}

void LoginFlow::workNumberLeft()
{
    m_passwordChecked = false;
    // Only in Login mode does a new work number force a reconnect, because connect() takes the
    // work number.
    if (m_mode == Mode::Login)
        m_connected = false;
}

LoginStep LoginFlow::passwordEntered(const QString &workNumber, const QString &password)
{
    return check(workNumber, password);
}

LoginStep LoginFlow::check(const QString &typedWorkNumber, const QString &password)
{
    LoginStep step;
    // On the lock screen the typed value is ignored and the current session's work number is
    // checked.
    const QString workNumber = m_mode == Mode::Lock ? fixedWorkNumber() : typedWorkNumber.trimmed().toUpper();
    // An empty work number returns Kind::Nothing without counting an attempt or touching state.
    if (workNumber.isEmpty())
        return step;
    if (!password.isEmpty()) {
        // Only attempts with a password are counted. Attempts one to five proceed and the sixth
        // ends the program, and nothing in this class resets the counter.
        if (++m_attempts >= 6) {
            step.kind = LoginStep::Kind::Fatal;
            step.fatal = FatalCondition { app::texts::login::tooManyAttempts(), Interaction::systemCaption() };
            return step;
        }
    }
    // State is cleared before any outcome, so a refusal leaves no departments and the next
    // confirm() checks again.
    m_passwordChecked = false;
    m_departments.clear();
    m_workNumber = workNumber;
    // SUPER is refused before any connection or user check.
    if (workNumber == QLatin1String("SUPER")) {
        step.kind = LoginStep::Kind::Refused;
        step.label = app::texts::login::superRefused();
        step.focus = LoginFocus::WorkNumber;
        return step;
    }

    qint64 code = 0;
    if (!m_connected) {
        const LoginBackend::ConnectResult connected = m_backend.connect(m_ctx, workNumber);
        if (connected.fatal) {
            step.kind = LoginStep::Kind::Fatal;
            step.fatal = connected.fatal;
            return step;
        }
        // A failed connection, whether an unknown work number or no open database, is reported as
        // the user-or-password code, and checkUser is skipped.
        if (!connected.connected || !m_ctx.isConnected())
            code = user_check::kUserOrPassword;
    }
    Database *db = m_ctx.isConnected() ? &m_ctx.database() : nullptr;
    if (code == 0)
        code = checkUser(*db, m_ui, m_ctx.session.systemCode, m_loginType, workNumber, password);
    step.code = code;
    // A positive code is the staff id. Zero or a negative code is a refusal, and the switch below
    // also changes the login type used by the next attempt.
    if (code <= 0) {
        step.kind = LoginStep::Kind::Refused;
        step.label = app::texts::login::forCode(code);
        switch (code) {
        case user_check::kUnknownUser:
            m_loginType = login_type::workNumber();
            step.focus = LoginFocus::WorkNumber;
            break;
        case user_check::kInvalidCard:
            m_loginType = login_type::card1();
            step.focus = LoginFocus::Password;
            break;
        case user_check::kWrongPassword:
            m_loginType = login_type::workNumber();
            step.focus = LoginFocus::WorkNumber;
            break;
        case user_check::kWrongCardPassword:
            m_loginType = login_type::card1();
            step.focus = LoginFocus::Password;
            break;
        case user_check::kInvalidCard2:
            m_loginType = login_type::card2();
            step.focus = LoginFocus::Password;
            break;
        default:
            step.focus = LoginFocus::WorkNumber;
            break;
        }
        return step;
    }

    m_connected = true;
    m_staffId = code;
    // The start-up checks run once per LoginFlow, after the first successful user check, so they
    // run with a connection made for a known user.
    if (!m_startupChecked) {
        if (auto fatal = m_backend.startupChecks(m_ctx)) {
            step.kind = LoginStep::Kind::Fatal;
            step.fatal = fatal;
            return step;
        }
        m_startupChecked = true;
    }
    const auto subsystem
        = db->firstRow(QStringLiteral("SELECT XTBB00, BMXZ00 FROM XT_YYXT00 WHERE XTDM00 = ?"), { m_ctx.session.systemCode });
    // When the subsystem row is missing, natures stay empty and loginDepartments() falls back to
    // the home department.
    const QString natures = subsystem ? subsystem->text(QStringLiteral("BMXZ00")).trimmed() : QString();
    m_departments = loginDepartments(*db, m_ctx.session.systemCode, workNumber, natures, m_ctx.config.login);
    // The step is Checked even when the list is empty; confirm() then refuses it.
    m_passwordChecked = true;
    step.kind = LoginStep::Kind::Checked;
    step.focus = LoginFocus::Department;
    return step;
}

LoginStep LoginFlow::confirm(const QString &typedWorkNumber, const QString &password, int departmentIndex)
{
    const QString workNumber = m_mode == Mode::Lock ? fixedWorkNumber() : typedWorkNumber.trimmed().toUpper();
    LoginStep step;
    if (workNumber.isEmpty()) {
        step.kind = LoginStep::Kind::Refused;
        step.label = app::texts::login::enterWorkNumber();
        step.focus = LoginFocus::WorkNumber;
        return step;
    }
    // OK before the password field was left (or after it changed) checks the password first.
    if (!m_passwordChecked || workNumber != m_workNumber) {
        LoginStep checked = check(workNumber, password);
        if (checked.kind != LoginStep::Kind::Checked)
            return checked;
        departmentIndex = m_departments.empty() ? -1 : 0;
    }
    // An empty list or no selection refuses with no label and sends focus back to the work number.
    if (m_departments.empty() || departmentIndex < 0) {
        step.kind = LoginStep::Kind::Refused;
        step.focus = LoginFocus::WorkNumber;
        return step;
    }
    if (departmentIndex >= static_cast<int>(m_departments.size())) {
        step.kind = LoginStep::Kind::Refused;
        step.label = app::texts::login::chooseDepartment();
        step.focus = LoginFocus::Department;
        return step;
    }
    // The subsystem right is checked only at confirmation, after the password was accepted.
    if (!hasSubsystemRight(m_ctx.database(), m_ctx.session.systemCode, workNumber)) {
        step.kind = LoginStep::Kind::Refused;
        step.label = app::texts::login::noSubsystemRight();
        step.focus = LoginFocus::WorkNumber;
        return step;
    }
    return finish(workNumber, m_departments[static_cast<size_t>(departmentIndex)]);
}

LoginStep LoginFlow::finish(const QString &, const LoginDepartment &department)
{
    Database &db = m_ctx.database();
    LoginStep step;

    // The new session is built aside and published only when it stands.
    Session next;
    // Connection-level values carry over from the current session, while user values come from
    // loadSessionValues.
    next.systemCode = m_ctx.session.systemCode;
    next.sessionId = m_ctx.session.sessionId;
    next.serverInstance = m_ctx.session.serverInstance;
    next.serverHost = m_ctx.session.serverHost;
    next.subsystemVersion = m_ctx.session.subsystemVersion;
    next.departmentNatures = m_ctx.session.departmentNatures;
    next.computerName = m_backend.computerName();
    next.workstationAddress = m_backend.workstationAddress();
    next.loginType = m_loginType;
    // Automatic login is recorded only for a program-start login with AUTOLOGIN on.
    next.automaticLogin = m_mode == Mode::Login && m_ctx.config.login.autoLoginOn();
    if (m_mode != Mode::Login) {
        // The service window stays with the workstation; the reviewer is a separate login.
        next.serviceDevice = m_ctx.session.serviceDevice;
        next.serviceWindow = m_ctx.session.serviceWindow;
    }
    // The chosen department is set after loadSessionValues, so whatever the load leaves in these
    // fields is replaced.
    loadSessionValues(db, next, m_staffId);
    next.departmentId = department.id;
    next.departmentName = department.name;
    // The subsystem row is read again so the new session holds its current version and natures.
    if (const auto subsystem = db.firstRow(QStringLiteral("SELECT XTBB00, BMXZ00 FROM XT_YYXT00 WHERE XTDM00 = ?"), { next.systemCode })) {
        next.subsystemVersion = subsystem->text(QStringLiteral("XTBB00")).trimmed();
        next.departmentNatures = subsystem->text(QStringLiteral("BMXZ00")).trimmed();
    }

    // The log row is opened before window registration, so each failure below closes it again: a
    // window refusal as SwitchUser, an unknown hospital as ProgramExit.
    openSessionLog(db, next);
    if (!registerServiceWindow(db, m_ui, next)) {
        closeSessionLog(db, next, SessionEnd::SwitchUser);
        step.kind = LoginStep::Kind::Refused;
        step.label = app::texts::login::windowRefused();
        step.focus = LoginFocus::WorkNumber;
        return step;
    }
    const QString hospital = next.hospitalId;
    // COUNT returns text here, and only the exact "0" means the session's hospital id is unknown.
    if (db.scalarText(QStringLiteral("SELECT COUNT(1) FROM XT_YYXX00 WHERE YYID00 = ?"), { hospital }) == QLatin1String("0")) {
        closeSessionLog(db, next, SessionEnd::ProgramExit);
        step.kind = LoginStep::Kind::Fatal;
        step.fatal = FatalCondition { app::texts::login::unknownHospital(hospital), app::texts::login::warningCaption() };
        return step;
    }

    // The previous user's row closes only once the new session stands.
    if (m_mode != Mode::Login && m_ctx.session.sessionLogNo > 0)
        closeSessionLog(db, m_ctx.session, SessionEnd::SwitchUser);
    // Every refusal or fatal return above leaves m_ctx.session as it was; the new session replaces
    // it only here.
    m_ctx.session = next;
    // Parameters are loaded for the system code of the session just published.
    m_ctx.params.load(db, next.systemCode);
    step.kind = LoginStep::Kind::LoggedIn;
    return step;
}

const Session &LoginFlow::session() const
{
    // After LoggedIn this is the session that finish() published, since the flow keeps no copy of
    // its own.
    return m_ctx.session;
}

} // namespace lis
