#pragma once

#include "app/AppConfig.h"
#include "core/ProcessFormats.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

namespace lis {

struct AppContext;

// Guards against a second running copy of the client on this workstation: an exclusive lock
// file in the user's runtime folder, named after the guard text. The lock is held while the
// guard lives and is freed by the system when the process dies.
class InstanceGuard {
public:
    static QString defaultName() { return QStringLiteral("检 验 管 理 系 统"); }
    // folder: where the lock lives; empty means the per-user runtime folder.
    explicit InstanceGuard(const QString &name = defaultName(), const QString &folder = {});
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    // True when this guard now holds the lock; false when another copy holds it.
    bool tryAcquire();
    bool isHeld() const { return m_held; }
    void release();
    QString lockPath() const { return m_path; }

    static QString lockFileName(const QString &name); // stable, file-system safe, derived from the text

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

// Removing the program's own temporary files at start. Only files whose names this program
// gives its temporary files are touched, never anything else in the folder.
class TempFileCleaner {
public:
    virtual ~TempFileCleaner() = default;
    // Removes files in `folder` matching any of the ';'-separated patterns; returns the count.
    virtual int eraseTempFiles(const QString &folder, const QString &patterns) = 0;
};

class OwnTempFileCleaner : public TempFileCleaner {
public:
    // The name every temporary file of this program carries, e.g. "lis-tmp-report-1234.pdf".
    static QString ownPrefix() { return QStringLiteral("lis-tmp-"); }
    static QString defaultPatterns() { return QStringLiteral("lis-tmp-*"); }
    // Patterns that do not start with ownPrefix() are ignored: they could match user files.
    int eraseTempFiles(const QString &folder, const QString &patterns) override;
};

// The update check run at start. The shell needs only the answer whether an update was
// started (the process ends) or not (start continues).
class UpdateCheck {
public:
    virtual ~UpdateCheck() = default;
    struct Answer {
        bool updateStarted = false;
        QString message; // to show, when the check could not be completed
        QString caption;
    };
    virtual Answer check(const QString &configDir) = 0;
};

// No update client is configured at this site: answers "no update" and says why.
class NoUpdateCheck : public UpdateCheck {
public:
    Answer check(const QString &) override { return {}; }
};

struct StartOptions {
    TempFileCleaner *cleaner = nullptr; // null: OwnTempFileCleaner
    UpdateCheck *updates = nullptr; // null: NoUpdateCheck
    QString tempFolder; // null: the system temporary folder
    QString guardFolder; // null: the per-user runtime folder
    QString guardName = InstanceGuard::defaultName();
};

// What the start sequence decided. On Continue, `guard` holds the single-instance lock until the
// message loop ends.
struct StartOutcome {
    enum class Status {
        Continue, // show the login dialog
        UpdateStarted, // an update took over: end without a window
        AlreadyRunning, // another copy runs and SFDXTYX is not "Y": show the message, end
    };
    Status status = Status::Continue;
    QString message; // "应用程序正在运行!"
    QString caption; // "注意"
    std::unique_ptr<InstanceGuard> guard;
};

// Steps 1-7 of the start: title and system code, Lis.INI and Login.INI [LIS], temporary files,
// update check, process formats, Login.INI, the single-instance guard. Fills ctx.config and
// ctx.session.systemCode.
StartOutcome runStartSequence(AppContext &ctx, const QString &configDir, const StartOptions &options = {});

} // namespace lis
