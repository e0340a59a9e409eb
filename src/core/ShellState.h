#pragma once

#include "core/Workstation.h"

#include <QSet>
#include <QString>
#include <vector>

namespace lis {

// The look-up and printer settings of the logged-in user (XT_YHCS00), kept by the main window
// and applied to every look-up edit when a function form is activated.
struct ShellUserSettings {
    QString inputMethod = QStringLiteral("王码五笔型"); // HZSRF0
    QString searchColumn = QStringLiteral("拼音码"); // FZSRF0
    QString matchDirection = QStringLiteral("Y"); // IPTDRT: "Y" prefix, "N" both sides, else full pattern
    QString rowLimit = QStringLiteral("30"); // RTNRUM
    QString inpatientBarcodePrinter; // ZYTXMPRT
    QString outpatientBarcodePrinter; // MZTXMPRT
    QString reportPrinter; // JYBGDPRT
    QString specimenPrinter; // BB000PRT

    // The four input settings are kept as short strings.
    static constexpr int kInputSettingWidth = 30;
};

// A report entry of the "报表" menu.
struct ReportEntry {
    QString group; // menu the entry sits in ("报表", a template type, "集成报表")
    QString caption;
    QString moduleCode;
};

// What the main window keeps for the session besides the session values themselves; rebuilt by
// PrepareSession after the first show and after every switch of user.
struct ShellState {
    ShellUserSettings user;
    bool healthCheckDepartment = false; // the login department is a health-check department
    QString tubeMakerPrefix = QStringLiteral("NO"); // prefix of the current tube maker
    bool requestEntryVersion5 = false; // the subsystem row is a 5.0 version
    QSet<QString> enabledActions; // actions the module rights switch on
    std::vector<ReportEntry> reports; // entries of the report menus
    bool photoPermission = false; // Act_LIS_CKBRTX enabled: patient photographs may be viewed
    QString skin = QStringLiteral("无");
    qint64 serverClockOffsetMs = 0; // server clock minus workstation clock at creation
    WorkstationSettings workstation; // from Lis.INI, read at start

    bool isEnabled(const QString &action) const { return enabledActions.contains(action); }
};

} // namespace lis
