#pragma once

#include "app/AppConfig.h"
#include "app/AppTexts.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {

struct AppContext;
class Database;
class Interaction;
struct Session;

// A condition that ends the program: the shell shows the text with the caption and exits.
struct FatalCondition {
    QString text;
    QString caption;
    QString details = {}; // the engine's whole text behind it, for the error output; never a password
};

// What the login needs of the shell: the connection (Connect) and the checks that run once the
// first user check has succeeded (server instance, database schema version, application version).
class LoginBackend {
public:
    virtual ~LoginBackend() = default;
    struct ConnectResult {
        bool connected = false; // false and no fatal: unknown work number (code -2)
        std::optional<FatalCondition> fatal; // the program ends
    };
    virtual ConnectResult connect(AppContext &ctx, const QString &workNumber) = 0;
    // Runs after the first successful user check of a login; a value ends the program.
    virtual std::optional<FatalCondition> startupChecks(AppContext &ctx) = 0;
    // Address of this workstation (service-window registration, connection description).
    virtual QString workstationAddress() = 0;
    virtual QString computerName() = 0;
};

// The backend of the real program: Connect and the version checks of the shell.
class ShellLoginBackend : public LoginBackend {
public:
    ConnectResult connect(AppContext &ctx, const QString &workNumber) override;
    std::optional<FatalCondition> startupChecks(AppContext &ctx) override;
    QString workstationAddress() override;
    QString computerName() override;
};

struct LoginDepartment {
    qint64 id = 0;
    QString name;
};

// The departments a user may log in to (the login department list), filtered by the subsystem's
// department natures and the workstation's XZDLBM, DeptOnly and YYID00 settings.
std::vector<LoginDepartment> loginDepartments(
    Database &db, const QString &systemCode, const QString &workNumber, const QString &natures, const LoginSettings &settings);
// True when the user (by work number) may use the subsystem: a group of the user holds it
// (XT_ZBQX00) or the user holds one of its modules (VW_XT_YHMKQX).
bool hasSubsystemRight(Database &db, const QString &systemCode, const QString &workNumber);

// Character rules of the login fields: work numbers are digits and Latin letters; passwords are
// the printable ASCII characters "!".."~" without the double quote, the single quote and the
// backslash. filter*() drops what does not belong (pasted text).
bool isWorkNumberChar(QChar c);
bool isPasswordChar(QChar c);
QString filterWorkNumber(const QString &text);
QString filterPassword(const QString &text);

enum class LoginFocus { None, WorkNumber, Password, Department };

// What one step of the login asks the window to do.
struct LoginStep {
    enum class Kind {
        Nothing, // no work number: nothing happens
        Refused, // show `label`, move to `focus`
        Checked, // password accepted: the department list is filled
        LoggedIn, // the session stands: close the dialog
        Fatal, // show `fatal` and end the program
    };
    Kind kind = Kind::Nothing;
    QString label;
    LoginFocus focus = LoginFocus::None;
    qint64 code = 0; // the user-check code of the attempt, when one ran
    std::optional<FatalCondition> fatal;
};

// The login dialog as logic: the login of the program, the switch of user and the lock screen.
// The window feeds it what the user typed and shows what comes back.
class LoginFlow {
public:
    enum class Mode {
        Login, // start of the program: connects, runs the start-up checks
        Switch, // "注销": another user takes over the running program
        Lock, // "锁定": only the current user (work number fixed) unlocks
    };
    LoginFlow(AppContext &ctx, Interaction &ui, LoginBackend &backend, Mode mode = Mode::Login);

    Mode mode() const { return m_mode; }
    // Login type in force ("0" work number, "1"/"2" staff card); the code table changes it.
    const QString &loginType() const { return m_loginType; }
    int attempts() const { return m_attempts; }
    const std::vector<LoginDepartment> &departments() const { return m_departments; }
    QStringList departmentNames() const;
    // The work number of a lock (fixed in the field); empty otherwise.
    QString fixedWorkNumber() const;
    // Notice shown when the dialog opens ("请注意：您当前登录的是查询库!" on the query replica).
    QString openingNotice() const;
    QString caption() const;
    QString okButtonText() const;
    // The fields an automatic login fills (AUTOLOGIN "Y", login only).
    struct AutoFill {
        QString workNumber;
        QString password;
    };
    std::optional<AutoFill> autoFill() const;

    // Leaving the work-number field: the next attempt connects and checks afresh.
    void workNumberLeft();
    // The password text changed: OK checks it again.
    void passwordEdited() { m_passwordChecked = false; }
    // Leaving the password field.
    LoginStep passwordEntered(const QString &workNumber, const QString &password);
    // OK (or Enter in the department list). `departmentIndex` indexes departments(); -1 for none.
    LoginStep confirm(const QString &workNumber, const QString &password, int departmentIndex);

    // After LoggedIn: the new session (also published into the context).
    const Session &session() const;

private:
    LoginStep check(const QString &workNumber, const QString &password);
    LoginStep finish(const QString &workNumber, const LoginDepartment &department);

    AppContext &m_ctx;
    Interaction &m_ui;
    LoginBackend &m_backend;
    Mode m_mode;
    QString m_loginType;
    int m_attempts = 0;
    bool m_connected = false;
    bool m_startupChecked = false;
    bool m_passwordChecked = false;
    qint64 m_staffId = 0;
    QString m_workNumber; // upper case, as checked
    std::vector<LoginDepartment> m_departments;
};

} // namespace lis
