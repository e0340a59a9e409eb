/*
 * Checks how workstation settings are loaded from Lis.INI and Login.INI in a configuration folder,
 * and the start-up parts that rest on them. loadConfig reads both files into an AppConfig and
 * falls back to a default for each key that is absent or unreadable; workstationSettings then
 * turns the Lis part into typed values. Further tests cover the single-instance guard and its lock
 * file, runStartSequence with its temp-file cleanup and update check, and the sealed bootstrap
 * password kept in FirstLogin.INI next to a key file. Each test works in its own QTemporaryDir,
 * which is removed when it goes out of scope.
 */
#include "app/AppConfig.h"
#include "app/AppContext.h"
#include "app/BootstrapCredential.h"
#include "app/StartUp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace lis;

namespace {

// Replaces any file at path; the QFile flushes and closes when it leaves scope. A failed open
// returns only from this helper, because an ASSERT in a void function ends just that function, so
// the calling test keeps running and fails on its own checks.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// With neither INI file present, every field shown takes its default, and an empty serverName
// gives an empty databaseTarget.
TEST(AppConfig, MissingFilesGiveEveryDefault)
{
    QTemporaryDir dir;
    const AppConfig c = loadConfig(dir.path());
    EXPECT_EQ(c.login.serverName, QString());
    EXPECT_EQ(c.login.zskServerName, QStringLiteral("N"));
    EXPECT_EQ(c.login.loginType, QStringLiteral("0"));
    EXPECT_EQ(c.login.autoLogin, QStringLiteral("N"));
    EXPECT_EQ(c.login.sfdxtyx, QStringLiteral("N"));
    EXPECT_EQ(c.login.mrckbh, QStringLiteral("0"));
    EXPECT_EQ(c.login.csbb, QStringLiteral("N"));
    EXPECT_EQ(c.login.mzcflj, QStringLiteral("..\\MZCFFY"));
    EXPECT_EQ(c.login.ickModel, QStringLiteral("MW-RD-SD"));
    EXPECT_EQ(c.login.ybjk.exe, QStringLiteral("YYSFJK.EXE"));
    EXPECT_EQ(c.login.tljk.exe, QStringLiteral("MTYYJK.EXE"));
    EXPECT_EQ(c.lis.yqdh, QStringLiteral("LX"));
    EXPECT_EQ(c.lis.bbmc, QStringLiteral("血液"));
    EXPECT_EQ(c.lis.zksjSavePath, QStringLiteral("C:\\"));
    EXPECT_EQ(c.lis.dnckbh, QStringLiteral("-1"));
    EXPECT_EQ(c.lis.ckztsj, QStringLiteral("23:59:59"));
    EXPECT_EQ(c.lis.thhjsjjg, QStringLiteral("10"));
    EXPECT_EQ(c.lis.sfqyzdzx, QStringLiteral("N"));
    EXPECT_TRUE(c.databaseTarget().isEmpty());
}

// Lower-case values such as bc and y come back upper-cased, and a quoted " Y " loses its quotes
// and spaces. The save path gains a trailing separator, so /srv/qc reads as /srv/qc/. YB96 is read
// as the integer 7, and a relative SERVERNAME is joined to the folder passed to loadConfig.
TEST(AppConfig, ValuesAreReadUpperCasedAndTrimmedAsTheKeysRequire)
{
    QTemporaryDir dir;
    writeFile(
        dir.filePath(QStringLiteral("Lis.INI")), "[YQSZ]\nYQDH=bc\nJSFLAG=y\nBBMC=尿液\n[ZKSZ]\nZKSJSAVEPATH=/srv/qc\n[HJPZ]\nDNCKBH=3\n");
    // Section names of Windows INI files are case-insensitive: [other] and [OTHER] are one section.
    writeFile(dir.filePath(QStringLiteral("Login.INI")),
        "[MAIN]\nSERVERNAME=data/lis.db\nLoginType=1\n[LOGIN]\nAUTOLOGIN=\" Y \"\nAUTOUSER=\" 1001 \"\n"
        "[other]\nSFDXTYX=Y\nYYID00=01\nSFXSGJL=Y\n[LIS]\nSFQYZDZX=\" y \"\n[ICK]\nYB96=7\n");
    const AppConfig c = loadConfig(dir.path());
    EXPECT_EQ(c.lis.yqdh, QStringLiteral("BC"));
    EXPECT_EQ(c.lis.jsflag, QStringLiteral("Y"));
    EXPECT_EQ(c.lis.bbmc, QStringLiteral("尿液"));
    EXPECT_EQ(c.lis.zksjSavePath, QStringLiteral("/srv/qc/"));
    EXPECT_EQ(c.lis.dnckbh, QStringLiteral("3"));
    EXPECT_EQ(c.lis.sfqyzdzx, QStringLiteral("Y"));
    EXPECT_EQ(c.login.loginType, QStringLiteral("1"));
    EXPECT_TRUE(c.login.autoLoginOn());
    EXPECT_EQ(c.login.autoUser, QStringLiteral("1001"));
    EXPECT_TRUE(c.login.secondCopyAllowed());
    EXPECT_EQ(c.login.yyid00, QStringLiteral("01"));
    EXPECT_EQ(c.login.sfxsgjl, QStringLiteral("Y"));
    EXPECT_EQ(c.login.ickYb96, 7);
    EXPECT_EQ(c.databaseTarget(), QDir(dir.path()).filePath(QStringLiteral("data/lis.db")));
}

// Files as a Chinese Windows site writes them: GBK, CRLF, backslash folders (one ending in a
// backslash right above another key), mixed-case names, quotes, comments, a repeated key.
TEST(AppConfig, SiteFilesWrittenOnWindowsAreReadAsWindowsReadsThem)
{
    // GB18030 covers GBK, so without that decoder the GBK bytes below could not be read, and the
    // test is skipped rather than failed.
    if (!QStringDecoder("GB18030").isValid())
        GTEST_SKIP() << "Qt without ICU has no GB18030 decoder";
    QTemporaryDir dir;
    // The lower-case section name and the spaces around = are accepted, and the line starting with
    // ; is skipped. Of the two live DNCKBH lines the first, 4, is kept. YQPicPath keeps its
    // trailing backslash, and SFJYBRTX on the next line is still read as its own key.
    writeFile(dir.filePath(QStringLiteral("Lis.INI")),
        "; \xBC\xEC\xD1\xE9\xBF\xC6 workstation\r\n"
        "[yqsz]\r\n"
        "yqdh = bc\r\n"
        "BBMC=\xC4\xF2\xD2\xBA\r\n"
        "YQPicPath=D:\\LIS\\Pic\\\r\n"
        "SFJYBRTX=Y\r\n"
        "[ZKSZ]\r\n"
        "ZKSJSAVEPATH=C:\\Data\\QC\r\n"
        "[HJPZ]\r\n"
        "CKZTSJ=\"17:30:00\"\r\n"
        ";DNCKBH=9\r\n"
        "DNCKBH=4\r\n"
        "DNCKBH=5\r\n");
    // Login.INI values keep their backslashes exactly as written: the database path, a relative
    // folder ending in one backslash, and a path starting with two.
    writeFile(dir.filePath(QStringLiteral("Login.INI")),
        "[Main]\r\nServerName=C:\\LIS\\lis.db\r\n[OTHER]\r\nMZCFLJ=..\\MZCFFY\\\r\nBQYZCFLJ=\\\\srv\\bq\r\n"
        "[Lis]\r\nsfqyzdzx= y \r\n");
    const AppConfig c = loadConfig(dir.path());
    EXPECT_EQ(c.lis.yqdh, QStringLiteral("BC"));
    EXPECT_EQ(c.lis.bbmc, QStringLiteral("尿液"));
    EXPECT_EQ(c.lis.yqPicPath, QStringLiteral("D:\\LIS\\Pic\\"));
    EXPECT_EQ(c.lis.sfjybrtx, QStringLiteral("Y"));
    // The save path, written without a trailing backslash, gains one, while MZCFLJ keeps only the
    // one it was written with.
    EXPECT_EQ(c.lis.zksjSavePath, QStringLiteral("C:\\Data\\QC\\"));
    EXPECT_EQ(c.lis.ckztsj, QStringLiteral("17:30:00"));
    EXPECT_EQ(c.lis.dnckbh, QStringLiteral("4"));
    EXPECT_EQ(c.lis.sfqyzdzx, QStringLiteral("Y"));
    EXPECT_EQ(c.login.serverName, QStringLiteral("C:\\LIS\\lis.db"));
    EXPECT_EQ(c.login.mzcflj, QStringLiteral("..\\MZCFFY\\"));
    EXPECT_EQ(c.login.bqyzcflj, QStringLiteral("\\\\srv\\bq"));
}

// What the windows get of Lis.INI: the photo switch and the collection counter, typed; a counter
// count that is not a number (the default "N") leaves the number to the server's limit.
TEST(AppConfig, TheCollectionCounterAndPhotoSettingsReachTheWindowsTyped)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Lis.INI")),
        "[YQSZ]\nSFJYBRTX=y\n[HJPZ]\nHJQLX=4\nDNJQDZ=12\nCKZTSJ=17:30:00\nXCKXSRS=3\nTHHJSJJG=20\n");
    // y switches the photo on and HJQLX=4 turns the counter on. DNJQDZ, XCKXSRS and THHJSJJG
    // arrive as 12, 3 and 20, and the closing time stays text.
    const WorkstationSettings w = workstationSettings(loadConfig(dir.path()).lis);
    EXPECT_TRUE(w.takePhoto);
    EXPECT_TRUE(w.counter.runsCounter());
    EXPECT_EQ(w.counter.machine, 12);
    EXPECT_EQ(w.counter.closingTime, QStringLiteral("17:30:00"));
    EXPECT_EQ(w.counter.targetCount(), 3);
    EXPECT_EQ(w.counter.callInterval, 20);

    // With no Lis.INI every typed value is its default: no photo, no counter, machine -1, closing
    // time 23:59:59, interval 10, and a target count of the int maximum.
    QTemporaryDir empty;
    const WorkstationSettings d = workstationSettings(loadConfig(empty.path()).lis);
    EXPECT_FALSE(d.takePhoto);
    EXPECT_FALSE(d.counter.runsCounter());
    EXPECT_EQ(d.counter.machine, -1);
    EXPECT_EQ(d.counter.closingTime, QStringLiteral("23:59:59"));
    EXPECT_EQ(d.counter.targetCount(), std::numeric_limits<int>::max());
    EXPECT_EQ(d.counter.callInterval, 10);
}

TEST(AppConfig, UnreadableFilesGiveTheDefaults)
{
    QTemporaryDir dir;
    // Lis.INI is made a folder, so opening it as a file fails, and Login.INI holds binary bytes
    // with no usable key; both files give their defaults without throwing. The explicit length 7
    // is needed because the literal starts with a NUL byte, which would otherwise end the array at
    // once.
    QDir(dir.path()).mkdir(QStringLiteral("Lis.INI"));
    writeFile(dir.filePath(QStringLiteral("Login.INI")), QByteArray("\x00\xFF\xFE\x01=\x02[", 7));
    const AppConfig c = loadConfig(dir.path());
    EXPECT_EQ(c.lis.zksjSavePath, QStringLiteral("C:\\"));
    EXPECT_EQ(c.lis.yqdh, QStringLiteral("LX"));
    EXPECT_EQ(c.login.mzcflj, QStringLiteral("..\\MZCFFY"));
    EXPECT_EQ(c.login.loginType, QStringLiteral("0"));
}

TEST(AppConfig, DatabaseTargetKeepsPostgresUrlsAndAbsolutePaths)
{
    AppConfig c;
    c.configDir = QStringLiteral("/opt/lis");
    c.login.serverName = QStringLiteral("postgresql://lab@db.local/lis");
    EXPECT_EQ(c.databaseTarget(), QStringLiteral("postgresql://lab@db.local/lis"));
    c.login.serverName = QStringLiteral("/var/lib/lis/lis.db");
    EXPECT_EQ(c.databaseTarget(), QStringLiteral("/var/lib/lis/lis.db"));
}

TEST(AppConfig, CommandLineNamesTheConfigurationFolder)
{
    // The folder is accepted both as the argument after --config-dir and joined to it with =.
    EXPECT_EQ(configDirFromArguments({ QStringLiteral("lis"), QStringLiteral("--config-dir"), QStringLiteral("/tmp/ws1") }),
        QStringLiteral("/tmp/ws1"));
    EXPECT_EQ(configDirFromArguments({ QStringLiteral("lis"), QStringLiteral("--config-dir=/tmp/ws2") }), QStringLiteral("/tmp/ws2"));
}

TEST(AppConfig, TestBuildWritesTheNoticeOnceAndThenCountsAsNormal)
{
    // The first read reports Y and writes csbb.ini, whose first line, read as UTF-8, is the
    // notice. A second read of the unchanged Login.INI then reports N.
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Login.INI")), "[OTHER]\nCSBB=Y\n");
    EXPECT_EQ(readLoginIni(dir.path()).csbb, QStringLiteral("Y"));
    QFile notice(dir.filePath(QStringLiteral("csbb.ini")));
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(notice.readLine()).trimmed(), QStringLiteral("测试版本，不可给用户正式使用！"));
    EXPECT_EQ(readLoginIni(dir.path()).csbb, QStringLiteral("N"));
}

TEST(InstanceGuard, SecondGuardOfTheSameNameIsRefusedUntilTheFirstIsReleased)
{
    QTemporaryDir dir;
    // Guards exclude each other only by name within a folder, and release frees the name so the
    // refused guard can take it.
    InstanceGuard first(InstanceGuard::defaultName(), dir.path());
    InstanceGuard second(InstanceGuard::defaultName(), dir.path());
    InstanceGuard other(QStringLiteral("another program"), dir.path());
    EXPECT_TRUE(first.tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_TRUE(other.tryAcquire());
    first.release();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(InstanceGuard, LockOfAnotherProcessIsSeen)
{
    QTemporaryDir dir;
    const QString lock = QDir(dir.path()).filePath(InstanceGuard::lockFileName(InstanceGuard::defaultName()));
    // A running child process holds the lock, written the way QLockFile writes it: its pid, name and host.
    // The file is written only once the child runs "sleep" itself, so the owner check sees that program.
    QProcess child;
    // The child only has to outlive the first check, since it is killed right after; the test
    // needs a sleep program on the path.
    child.start(QStringLiteral("sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(child.waitForStarted());
    {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The lock holds a pid, a program name and a host, one per line. They name a live process
        // on this machine, so tryAcquire refuses.
        f.write(QStringLiteral("%1\nsleep\n%2\n").arg(child.processId()).arg(QSysInfo::machineHostName()).toUtf8());
    }
    InstanceGuard guard(InstanceGuard::defaultName(), dir.path());
    EXPECT_FALSE(guard.tryAcquire());
    child.kill();
    // Waiting for the kill to finish makes sure the holder is gone before the second attempt.
    child.waitForFinished();
    // The holder is gone: its stale lock is taken over.
    EXPECT_TRUE(guard.tryAcquire());
}

TEST(StartSequence, SecondCopyIsRefusedUnlessLoginIniAllowsIt)
{
    // Separate folders keep configuration, lock files and temporary files apart. first stays in
    // scope, so its guard is still held when second starts, and second is refused with the message
    // and caption checked below.
    QTemporaryDir config, guards, temp;
    AppContext first, second;
    StartOptions o;
    o.guardFolder = guards.path();
    o.tempFolder = temp.path();
    const StartOutcome a = runStartSequence(first, config.path(), o);
    ASSERT_EQ(a.status, StartOutcome::Status::Continue);
    EXPECT_EQ(first.session.systemCode, QStringLiteral("J"));
    const StartOutcome b = runStartSequence(second, config.path(), o);
    EXPECT_EQ(b.status, StartOutcome::Status::AlreadyRunning);
    EXPECT_EQ(b.message, QStringLiteral("应用程序正在运行!"));
    EXPECT_EQ(b.caption, QStringLiteral("注意"));

    // With SFDXTYX=Y written afterwards, a third start continues even though first still holds the
    // guard.
    writeFile(QDir(config.path()).filePath(QStringLiteral("Login.INI")), "[OTHER]\nSFDXTYX=Y\n");
    AppContext third;
    EXPECT_EQ(runStartSequence(third, config.path(), o).status, StartOutcome::Status::Continue);
}

TEST(StartSequence, RemovesOnlyThisProgramsTemporaryFilesAndStopsForAnUpdate)
{
    QTemporaryDir config, guards, temp;
    // Two files carry the program's lis-tmp- prefix; user.DB and notes.txt do not, and must
    // survive.
    for (const char *name : { "lis-tmp-report.pdf", "lis-tmp-x", "user.DB", "notes.txt" })
        writeFile(QDir(temp.path()).filePath(QString::fromLatin1(name)), "x");
    // A stub UpdateCheck whose answer reports an update, so the sequence ends with UpdateStarted;
    // the temp files are still cleaned in that same run.
    struct Updating : UpdateCheck {
        Answer check(const QString &) override { return { true, {}, {} }; }
    } updating;
    StartOptions o;
    o.guardFolder = guards.path();
    o.tempFolder = temp.path();
    o.updates = &updating;
    AppContext ctx;
    EXPECT_EQ(runStartSequence(ctx, config.path(), o).status, StartOutcome::Status::UpdateStarted);
    // entryList sorts by name by default, so notes.txt comes before user.DB.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList({ QStringLiteral("notes.txt"), QStringLiteral("user.DB") }));
    // Patterns that are not the program's own are refused.
    OwnTempFileCleaner cleaner;
    // A pattern list holding *.DB, *.MB and a bare * is refused outright and removes 0 files, even
    // though a bare * would match every file left.
    EXPECT_EQ(cleaner.eraseTempFiles(temp.path(), QStringLiteral("*.DB;*.MB;*")), 0);
}

TEST(BootstrapCredential, SealedPasswordOpensOnlyWithTheOwnersKey)
{
    QTemporaryDir dir;
    // An empty return means success. The password mixes both quote kinds and a CJK character, so
    // sealing and opening must round-trip them unchanged.
    ASSERT_EQ(storeBootstrapCredential(dir.path(), QStringLiteral("lis_boot"), QStringLiteral("s3cret'\"密")), QString());
    QFile ini(dir.filePath(QStringLiteral("FirstLogin.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("s3cret"));
    const QFile key(dir.filePath(bootstrapKeyFileName()));
    // The key and the sealed file must carry no group or other bits, and the file must keep owner
    // read and write.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_EQ(key.permissions() & others, QFileDevice::Permissions());
    // The sealed password is the owner's alone as well (0600), like its key.
    EXPECT_EQ(ini.permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(ini.permissions() & ownerOnly, ownerOnly);

    OpenedCredential opened = openBootstrapCredential(dir.path());
    ASSERT_TRUE(opened.credential.has_value()) << opened.problem.toStdString();
    EXPECT_EQ(opened.credential->name, QStringLiteral("lis_boot"));
    EXPECT_EQ(opened.credential->password, QStringLiteral("s3cret'\"密"));

    // A key others can read is refused.
    QFile::setPermissions(key.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    opened = openBootstrapCredential(dir.path());
    EXPECT_FALSE(opened.credential.has_value());
    EXPECT_FALSE(opened.problem.isEmpty());

    // Another folder's key does not open it.
    QTemporaryDir other;
    ASSERT_EQ(storeBootstrapCredential(other.path(), QStringLiteral("x"), QStringLiteral("y")), QString());
    // QFile::copy does not overwrite, so the old key is removed first. The copy is then made
    // owner-only again, so the one difference left is that the key was made for the other folder.
    QFile::remove(key.fileName());
    QFile::copy(other.filePath(bootstrapKeyFileName()), key.fileName());
    QFile::setPermissions(key.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    opened = openBootstrapCredential(dir.path());
    EXPECT_FALSE(opened.credential.has_value());
    EXPECT_FALSE(opened.problem.isEmpty());
}

TEST(BootstrapCredential, StoringKeepsTheRestOfASiteFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FirstLogin.INI"));
    writeFile(path, "; set up by IT\r\n[main]\r\nfirstname=old\r\nNote=C:\\boot\\\r\n\r\n[SITE]\r\nWard=3\r\n");
    // The site's file was readable by everyone; once it holds the sealed password it is not.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_EQ(storeBootstrapCredential(dir.path(), QStringLiteral("lis_boot"), QStringLiteral("pw")), QString());
    // For a file the test process owns, Qt reports the User bits alongside the Owner bits, which
    // gives four flags.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Nine pieces are expected: the comment, [main], the replaced firstname, Note as written, the
    // new FirstPass line, the blank line, [SITE], Ward=3, and an empty piece after the final
    // newline. Every line keeps its \r.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.at(0), "; set up by IT\r");
    EXPECT_EQ(lines.at(2), "firstname=lis_boot\r");
    EXPECT_EQ(lines.at(3), "Note=C:\\boot\\\r");
    EXPECT_TRUE(lines.at(4).startsWith("FirstPass=sb1:"));
    EXPECT_EQ(lines.at(7), "Ward=3\r");
    const OpenedCredential opened = openBootstrapCredential(dir.path());
    ASSERT_TRUE(opened.credential.has_value()) << opened.problem.toStdString();
    EXPECT_EQ(opened.credential->name, QStringLiteral("lis_boot"));
    EXPECT_EQ(opened.credential->password, QStringLiteral("pw"));
    // A name that holds a newline followed by a second key line is refused with an error text.
    EXPECT_FALSE(storeBootstrapCredential(dir.path(), QStringLiteral("a\nFirstPass=x"), QStringLiteral("pw")).isEmpty());
}

} // namespace
