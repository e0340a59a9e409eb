#pragma once

#include "core/Workstation.h"

#include <QString>

namespace lis {

// Workstation settings from the INI files of the configuration folder (the program's folder
// unless --config-dir names another). Values are read as text; a missing or unreadable file
// leaves every key at its default.

// Login.INI: database, automatic login, queue window, test-build flag and the keys the
// shared login framework of the hospital suite keeps here.
struct LoginSettings {
    // [MAIN]
    QString serverName; // SQLite file (relative to the config folder) or postgresql:// URL
    QString userName; // database account where the engine has one
    QString zskServerName = QStringLiteral("N"); // production database (switch form)
    QString cxkServerName = QStringLiteral("N"); // read-only replica; equal to serverName shows a notice at login
    QString loginType = QStringLiteral("0"); // "0" work number and password, else staff card
    // [LOGIN]
    QString autoLogin = QStringLiteral("N"); // trimmed
    QString autoUser; // trimmed
    QString autoPass; // trimmed
    // [OTHER]
    QString sfdxtyx = QStringLiteral("N"); // "Y" allows a second running copy
    QString xzdlbm; // restricts the login department list to this BMBH00
    QString deptOnly = QStringLiteral("0");
    QString yyid00; // hospital id filter of the login department list
    QString mrckbh = QStringLiteral("0"); // default service window of the collection queue
    QString cktcxg = QStringLiteral("0"); // queue window setting used on exit
    QString csbb = QStringLiteral("N"); // test build: "Y", "N" or "Z" after the version check
    QString jhermjk = QStringLiteral("0");
    QString qbxemr = QStringLiteral("0");
    QString fyrysfyxpy = QStringLiteral("N");
    QString kpkh = QStringLiteral("N");
    QString fpny = QStringLiteral("N");
    QString ybjklb = QStringLiteral("N");
    QString yndkwjml;
    QString hszt = QStringLiteral("N");
    QString mzcflj = QStringLiteral("..\\MZCFFY");
    QString bqyzcflj = QStringLiteral("..\\BQYZCFFY");
    // [other]
    QString sfxsgjl = QStringLiteral("N"); // not "N": window tab bar at the bottom of the main window
    // [ICK] card reader periphery
    QString ickCom = QStringLiteral("1");
    QString ickModel = QStringLiteral("MW-RD-SD"); // ICKJ
    QString ickStaffCard = QStringLiteral("SLE4442"); // YGKL
    QString ickStaffCard2; // YGKL2
    QString ickPatientCard = QStringLiteral("SLE4442"); // BRKL
    QString ickInsuranceCard = QStringLiteral("SLE4442"); // YBKL
    int ickYb96 = 0;
    QString ickComIn = QStringLiteral("0");
    QString ickAutoC = QStringLiteral("0");
    QString ickCwxsfs = QStringLiteral("0");
    QString ickAutoO = QStringLiteral("0");
    QString ickDldk = QStringLiteral("0");
    // [YBJK] [TLJK] [NHJK] [DZQBJK] external insurance interface programs (held)
    struct Interface {
        QString dir;
        QString exe;
        QString comIn;
    };
    Interface ybjk { {}, QStringLiteral("YYSFJK.EXE"), {} };
    Interface tljk { {}, QStringLiteral("MTYYJK.EXE"), {} };
    Interface nhjk { {}, QStringLiteral("YYSFJK.EXE"), {} };
    Interface dzqbjk { {}, QStringLiteral("YYSFJK.EXE"), {} };
    // [VoiceShow]
    QString voiceShow = QStringLiteral("N");
    // [Printer]
    QString ghdPrint, fpPrint, qtPrint;

    bool autoLoginOn() const { return autoLogin == QLatin1String("Y"); }
    bool secondCopyAllowed() const { return sfdxtyx == QLatin1String("Y"); }
    bool onQueryReplica() const { return !serverName.isEmpty() && serverName == cxkServerName; }
};

// Lis.INI (and Login.INI [LIS]): the laboratory settings of this workstation.
struct LisSettings {
    // [YQSZ]
    QString yqdh = QStringLiteral("LX"); // default instrument, upper case
    QString bbmc = QStringLiteral("血液");
    QString print = QStringLiteral("1"); // upper case
    QString jsflag = QStringLiteral("N"); // upper case
    QString yqPicPath;
    QString sfjybrtx = QStringLiteral("N");
    // [ZKSZ] folder for QC chart exports, always ending in a separator
    QString zksjSavePath = QStringLiteral("C:\\");
    // [HISINTERFACE]
    QString hisSf, hisTf;
    // [DYJSZ]
    QString yqsfzdydj = QStringLiteral("N");
    // [SBK]
    QString sbkmncs;
    // [HJPZ] queue calling
    QString hjqlx = QStringLiteral("0");
    QString dnckbh = QStringLiteral("-1");
    QString dnjqdz = QStringLiteral("-1");
    QString thhjsjjg = QStringLiteral("10");
    QString ckztsj = QStringLiteral("23:59:59");
    QString thhjcs = QStringLiteral("2");
    QString hjxyhsjjg = QStringLiteral("30");
    QString ztansfxs = QStringLiteral("N");
    QString xckxsrs = QStringLiteral("N");
    // [BRPH]
    QString xmyxts = QStringLiteral("10");
    // Login.INI [LIS]: "Y" switches on the inactivity log-off (trimmed, upper case)
    QString sfqyzdzx = QStringLiteral("N");
};

// FirstLogin.INI [MAIN]: the bootstrap account of the PostgreSQL connection. The password is
// kept sealed (see BootstrapCredential.h), never in the clear.
struct FirstLoginSettings {
    QString firstName;
    QString firstPass; // sealed text as stored
};

struct AppConfig {
    QString configDir; // absolute, without trailing separator
    LoginSettings login;
    LisSettings lis;
    FirstLoginSettings firstLogin;

    // Database target named by SERVERNAME: a postgresql:// URL as written, a SQLite path
    // resolved against the configuration folder. Empty when SERVERNAME is empty.
    QString databaseTarget() const;
    QString filePath(const QString &name) const; // configDir + "/" + name
};

QString defaultConfigDir(); // folder of the executable
// Reads Login.INI; the test-build notice (csbb.ini) is written here when CSBB is "Y".
LoginSettings readLoginIni(const QString &configDir);
// Reads Lis.INI and Login.INI [LIS].
LisSettings readLisIni(const QString &configDir);
FirstLoginSettings readFirstLoginIni(const QString &configDir);
// What of Lis.INI the windows use (photo on collection, the collection counter), typed.
WorkstationSettings workstationSettings(const LisSettings &lis);
AppConfig loadConfig(const QString &configDir);

// The configuration folder from the command line: "--config-dir DIR" or "--config-dir=DIR";
// the program's folder otherwise.
QString configDirFromArguments(const QStringList &arguments);

} // namespace lis
