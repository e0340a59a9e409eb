/*
 * Runs the client's start-up steps in a fixed order and keeps the single-copy lock.
 * runStartSequence fills the shared AppContext configuration, clears leftover temporary files
 * through a replaceable cleaner and asks a replaceable update check whether to stop. It then takes
 * an InstanceGuard, whose lock file lives in a per-user runtime folder under a hashed name. The
 * guard goes back to the caller in the outcome, so the lock lasts as long as the caller keeps it.
 */
#include "app/StartUp.h"

#include "app/AppContext.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

namespace lis {

namespace {

// Falls back to a per-user folder under the system temporary folder when the platform has no
// runtime location, so that different users never share one lock.
QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/lis-") + qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace

QString InstanceGuard::lockFileName(const QString &name)
{
    // The first 16 hex digits of the SHA-1 of the UTF-8 name give a fixed-length file name made
    // only of ASCII letters and digits, whatever characters the guard text holds.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("lis-instance-%1.lock").arg(QString::fromLatin1(hash));
}

InstanceGuard::InstanceGuard(const QString &name, const QString &folder)
    : m_path(QDir(folder.isEmpty() ? runtimeFolder() : folder).filePath(lockFileName(name)))
    , m_lock(std::make_unique<QLockFile>(m_path))
{
    // A lock left by a crashed copy is taken over at once (QLockFile checks the owner process).
    m_lock->setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard()
{
    release();
}

bool InstanceGuard::tryAcquire()
{
    // Only an unheld guard tries again. A timeout of 0 returns at once instead of waiting for the
    // other copy.
    if (!m_held)
        m_held = m_lock->tryLock(0);
    return m_held;
}

void InstanceGuard::release()
{
    // The flag is cleared even when nothing was held, so release can be called twice, and the
    // destructor can call it after a manual release.
    if (m_held)
        m_lock->unlock();
    m_held = false;
}

int OwnTempFileCleaner::eraseTempFiles(const QString &folder, const QString &patterns)
{
    QStringList own;
    // For example, "lis-tmp-*; *.pdf; lis-tmp-../x" keeps only "lis-tmp-*". "*.pdf" lacks the
    // prefix, and the third pattern holds a separator that could reach outside the folder.
    for (const QString &p : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        if (pattern.startsWith(ownPrefix()) && !pattern.contains(u'/') && !pattern.contains(u'\\'))
            own << pattern;
    }
    if (own.isEmpty())
        return 0;
    QDir dir(folder);
    int removed = 0;
    // Hidden files are included and symbolic links are left out. Only files actually removed are
    // counted, so a file that is locked or read-only is not in the result.
    for (const QString &file : dir.entryList(own, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (QFile::remove(dir.filePath(file)))
            ++removed;
    }
    return removed;
}

StartOutcome runStartSequence(AppContext &ctx, const QString &configDir, const StartOptions &options)
{
    StartOutcome out;
    // 1. Title and system code first: everything after relies on them.
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(AppContext::applicationTitle());
    ctx.session.systemCode = AppContext::systemCode();
    // The folder is made absolute here, so that every later read and the update check see the same
    // path.
    ctx.config.configDir = QDir(configDir.isEmpty() ? defaultConfigDir() : configDir).absolutePath();
    ctx.config.lis = readLisIni(ctx.config.configDir);

    // 2. Temporary files left by an earlier run.
    OwnTempFileCleaner ownCleaner;
    TempFileCleaner &cleaner = options.cleaner ? *options.cleaner : ownCleaner;
    cleaner.eraseTempFiles(options.tempFolder.isEmpty() ? QDir::tempPath() : options.tempFolder, OwnTempFileCleaner::defaultPatterns());

    // 3. Update check: when an update took over, the start ends here without a window.
    NoUpdateCheck noUpdate;
    UpdateCheck &updates = options.updates ? *options.updates : noUpdate;
    const UpdateCheck::Answer answer = updates.check(ctx.config.configDir);
    if (answer.updateStarted) {
        out.status = StartOutcome::Status::UpdateStarted;
        out.message = answer.message;
        out.caption = answer.caption;
        return out;
    }

    // 4. Process formats are the constants of ProcessFormats.
    // 5. Login.INI and the bootstrap account.
    ctx.config.login = readLoginIni(ctx.config.configDir);
    // Login.INI must be read before the guard below, because its setting decides whether a second
    // copy may start.
    ctx.config.firstLogin = readFirstLoginIni(ctx.config.configDir);

    // 7. Single copy, unless SFDXTYX allows a second.
    auto guard = std::make_unique<InstanceGuard>(options.guardName, options.guardFolder);
    // The update check comes first, so a start that hands over to an update never takes the lock.
    // When a second copy is allowed, the guard is still returned, but it does not hold the lock.
    if (!guard->tryAcquire() && !ctx.config.login.secondCopyAllowed()) {
        out.status = StartOutcome::Status::AlreadyRunning;
        out.message = QStringLiteral("应用程序正在运行!");
        out.caption = QStringLiteral("注意");
        return out;
    }
    out.guard = std::move(guard);
    return out;
}

} // namespace lis
