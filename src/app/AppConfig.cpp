/*
 * Reads the workstation's INI files from one configuration folder into typed settings structs, and
 * derives the values the rest of the program uses from them. loadConfig makes the folder absolute,
 * then fills the Lis, Login and FirstLogin settings in turn. Each reader opens its file through
 * IniValues, so a key that is absent keeps the struct's own default. readLisIni also opens
 * Login.INI for its [LIS] key, and readLoginIni may create csbb.ini in the folder, so reading can
 * write a file. workstationSettings and AppConfig::databaseTarget turn the raw text into typed or
 * resolved values afterwards.
 */
#include "app/AppConfig.h"

#include "app/IniFile.h"

#include "data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace lis {

namespace {

// The workstation files are read as Windows reads them (see IniFile.h): backslashes in folder
// names stay, section and key names are case-insensitive, GBK files from Chinese Windows decode.
// A missing or unreadable file leaves every key at its default.
class IniValues {
public:
    explicit IniValues(const QString &path)
        : m_ini(IniFile::load(path))
    {
    }

    QString text(const char *section, const char *key, const QString &fallback = {}) const
    {
        return m_ini.value(QString::fromLatin1(section), QString::fromLatin1(key), fallback);
    }
    // The field's current value is the fallback, so a missing key leaves the default from the
    // struct's initializer; the struct must be built before it is read.
    void read(QString &field, const char *section, const char *key) const { field = text(section, key, field); }

private:
    IniFile m_ini;
};

QString withTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/') || path.endsWith(u'\\'))
        return path;
    // A path with backslashes and no slash gets a backslash, and any other path gets a slash:
    // "D:\QC" becomes "D:\QC\", "/srv/qc" becomes "/srv/qc/", and the mixed "D:\a/b" becomes
    // "D:\a/b/". An empty path stays empty.
    return path + (path.contains(u'\\') && !path.contains(u'/') ? u'\\' : u'/');
}

// The notice left beside the program of a test build.
void writeTestBuildNotice(const QString &path)
{
    QFile f(path);
    // If the file cannot be created, nothing is written, so the next start with CSBB "Y" tries
    // again.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    f.write(
        QStringLiteral("测试版本，不可给用户正式使用！\n本版本仅供测试，使用本版本处理实际业务所造成的后果由使用者自行承担。\n").toUtf8());
}

} // namespace

QString defaultConfigDir()
{
    // applicationDirPath needs an application object, so without one the working directory is
    // used.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString configDirFromArguments(const QStringList &arguments)
{
    // Index 0, the program name, is skipped and the first match wins. A bare "--config-dir" as the
    // last argument has no value and is passed over. Relative folders resolve against the working
    // directory.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--config-dir") && i + 1 < arguments.size())
            return QDir(arguments.at(i + 1)).absolutePath();
        if (a.startsWith(QLatin1String("--config-dir=")))
            return QDir(a.mid(int(qstrlen("--config-dir=")))).absolutePath();
    }
    return defaultConfigDir();
}

LoginSettings readLoginIni(const QString &configDir)
{
    const IniValues ini(QDir(configDir).filePath(QStringLiteral("Login.INI")));
    LoginSettings s;
    ini.read(s.serverName, "MAIN", "SERVERNAME");
    ini.read(s.userName, "MAIN", "USERNAME");
    ini.read(s.zskServerName, "MAIN", "ZSKSERVERNAME");
    ini.read(s.cxkServerName, "MAIN", "CXKSERVERNAME");
    ini.read(s.loginType, "MAIN", "LoginType");
    s.autoLogin = ini.text("LOGIN", "AUTOLOGIN", s.autoLogin).trimmed();
    s.autoUser = ini.text("LOGIN", "AUTOUSER").trimmed();
    s.autoPass = ini.text("LOGIN", "AUTOPASS").trimmed();
    ini.read(s.sfdxtyx, "OTHER", "SFDXTYX");
    ini.read(s.xzdlbm, "OTHER", "XZDLBM");
    ini.read(s.deptOnly, "OTHER", "DeptOnly");
    ini.read(s.yyid00, "OTHER", "YYID00");
    ini.read(s.mrckbh, "OTHER", "MRCKBH");
    ini.read(s.cktcxg, "OTHER", "CKTCXG");
    ini.read(s.csbb, "OTHER", "CSBB");
    ini.read(s.jhermjk, "OTHER", "JHERMJK");
    ini.read(s.qbxemr, "OTHER", "QBXEMR");
    ini.read(s.fyrysfyxpy, "OTHER", "FYRYSFYXPY");
    ini.read(s.kpkh, "OTHER", "KPKH");
    ini.read(s.fpny, "OTHER", "FPNY");
    ini.read(s.ybjklb, "OTHER", "YBJKLB");
    ini.read(s.yndkwjml, "OTHER", "YNDKWJML");
    ini.read(s.hszt, "OTHER", "HSZT");
    ini.read(s.mzcflj, "OTHER", "MZCFLJ");
    ini.read(s.bqyzcflj, "OTHER", "BQYZCFLJ");
    // The lowercase "other" still finds [OTHER], because IniFile matches section names without
    // regard to case.
    ini.read(s.sfxsgjl, "other", "SFXSGJL");
    ini.read(s.ickCom, "ICK", "COM");
    ini.read(s.ickModel, "ICK", "ICKJ");
    ini.read(s.ickStaffCard, "ICK", "YGKL");
    ini.read(s.ickStaffCard2, "ICK", "YGKL2");
    ini.read(s.ickPatientCard, "ICK", "BRKL");
    ini.read(s.ickInsuranceCard, "ICK", "YBKL");
    bool ok = false;
    // A missing or non-numeric YB96 gives 0.
    const int yb96 = ini.text("ICK", "YB96").trimmed().toInt(&ok);
    s.ickYb96 = ok ? yb96 : 0;
    ini.read(s.ickComIn, "ICK", "COMIN");
    ini.read(s.ickAutoC, "ICK", "AUTOC");
    ini.read(s.ickCwxsfs, "ICK", "CWXSFS");
    ini.read(s.ickAutoO, "ICK", "AUTOO");
    ini.read(s.ickDldk, "ICK", "DLDK");
    // Each interface section keeps its default EXE when that key is absent.
    const auto readInterface = [&ini](LoginSettings::Interface &i, const char *section) {
        ini.read(i.dir, section, "DIR");
        ini.read(i.exe, section, "EXE");
        ini.read(i.comIn, section, "COMIN");
    };
    readInterface(s.ybjk, "YBJK");
    readInterface(s.tljk, "TLJK");
    readInterface(s.nhjk, "NHJK");
    readInterface(s.dzqbjk, "DZQBJK");
    ini.read(s.voiceShow, "VoiceShow", "VoiceShow");
    ini.read(s.ghdPrint, "Printer", "GHDPrint");
    ini.read(s.fpPrint, "Printer", "FPPrint");
    ini.read(s.qtPrint, "Printer", "QTPrint");

    // Test build: the first start writes the notice; once it exists the flag counts as "N".
    if (s.csbb == QLatin1String("Y")) {
        const QString notice = QDir(configDir).filePath(QStringLiteral("csbb.ini"));
        if (QFileInfo::exists(notice))
            s.csbb = QStringLiteral("N");
        else
            writeTestBuildNotice(notice);
    }
    return s;
}

LisSettings readLisIni(const QString &configDir)
{
    const IniValues ini(QDir(configDir).filePath(QStringLiteral("Lis.INI")));
    LisSettings s;
    // Upper-casing runs after the fallback, so " lx" read from the file becomes " LX"; it is not
    // trimmed.
    s.yqdh = ini.text("YQSZ", "YQDH", s.yqdh).toUpper();
    ini.read(s.bbmc, "YQSZ", "BBMC");
    s.print = ini.text("YQSZ", "PRINT", s.print).toUpper();
    s.jsflag = ini.text("YQSZ", "JSFLAG", s.jsflag).toUpper();
    ini.read(s.yqPicPath, "YQSZ", "YQPicPath");
    ini.read(s.sfjybrtx, "YQSZ", "SFJYBRTX");
    s.zksjSavePath = withTrailingSeparator(ini.text("ZKSZ", "ZKSJSAVEPATH", s.zksjSavePath));
    ini.read(s.hisSf, "HISINTERFACE", "SF");
    ini.read(s.hisTf, "HISINTERFACE", "TF");
    ini.read(s.yqsfzdydj, "DYJSZ", "YQSFZDYDJ");
    ini.read(s.sbkmncs, "SBK", "SBKMNCS");
    ini.read(s.hjqlx, "HJPZ", "HJQLX");
    ini.read(s.dnckbh, "HJPZ", "DNCKBH");
    ini.read(s.dnjqdz, "HJPZ", "DNJQDZ");
    ini.read(s.thhjsjjg, "HJPZ", "THHJSJJG");
    ini.read(s.ckztsj, "HJPZ", "CKZTSJ");
    ini.read(s.thhjcs, "HJPZ", "THHJCS");
    ini.read(s.hjxyhsjjg, "HJPZ", "HJXYHSJJG");
    ini.read(s.ztansfxs, "HJPZ", "ZTANSFXS");
    ini.read(s.xckxsrs, "HJPZ", "XCKXSRS");
    ini.read(s.xmyxts, "BRPH", "XMYXTS");

    // Login.INI is read a second time here, separately from readLoginIni.
    const IniValues login(QDir(configDir).filePath(QStringLiteral("Login.INI")));
    s.sfqyzdzx = login.text("LIS", "SFQYZDZX", s.sfqyzdzx).trimmed().toUpper();
    return s;
}

FirstLoginSettings readFirstLoginIni(const QString &configDir)
{
    const IniValues ini(QDir(configDir).filePath(QStringLiteral("FirstLogin.INI")));
    FirstLoginSettings s;
    s.firstName = ini.text("MAIN", "FirstName").trimmed();
    s.firstPass = ini.text("MAIN", "FirstPass").trimmed();
    return s;
}

WorkstationSettings workstationSettings(const LisSettings &lis)
{
    WorkstationSettings w;
    // Case and surrounding spaces are ignored: " y " turns photos on.
    w.takePhoto = lis.sfjybrtx.trimmed().toUpper() == QLatin1String("Y");
    w.counter.callerType = lis.hjqlx.trimmed();
    bool ok = false;
    const qint64 machine = lis.dnjqdz.trimmed().toLongLong(&ok);
    // A value that is not a number, such as the default "-1" or "abc", yields -1; "3" yields 3.
    w.counter.machine = ok ? machine : -1;
    // A blank CKZTSJ leaves the closing time at WorkstationSettings' own default rather than
    // setting it to empty.
    if (!lis.ckztsj.trimmed().isEmpty())
        w.counter.closingTime = lis.ckztsj.trimmed();
    w.counter.keptTickets = lis.xckxsrs.trimmed();
    const int interval = lis.thhjsjjg.trimmed().toInt(&ok);
    // THHJSJJG is applied only if it parses as an integer; otherwise the counter's default
    // interval stays.
    if (ok)
        w.counter.callInterval = interval;
    return w;
}

AppConfig loadConfig(const QString &configDir)
{
    AppConfig c;
    // An empty folder argument falls back to the executable's folder.
    c.configDir = QDir(configDir.isEmpty() ? defaultConfigDir() : configDir).absolutePath();
    c.lis = readLisIni(c.configDir);
    c.login = readLoginIni(c.configDir);
    c.firstLogin = readFirstLoginIni(c.configDir);
    return c;
}

QString AppConfig::filePath(const QString &name) const
{
    return QDir(configDir).filePath(name);
}

QString AppConfig::databaseTarget() const
{
    const QString server = login.serverName.trimmed();
    if (server.isEmpty())
        return {};
    // Postgres URLs and ":memory:" pass through unchanged. Any other name is resolved against the
    // configuration folder and cleaned: with configDir "/opt/lis", "../data/lis.db" becomes
    // "/opt/data/lis.db", and an absolute path stays where it points.
    if (Database::isPostgresUrl(server) || server == QLatin1String(":memory:"))
        return server;
    return QDir::cleanPath(QDir(configDir).absoluteFilePath(server));
}

} // namespace lis
