#pragma once

#include <QString>

namespace lis {

// Who works at this workstation, in which department and hospital. Set by the login, replaced by
// a switch of user; the only process-wide mutable state besides the connection.
struct Session {
    qint64 staffId = 0; // BM_YGBM00.YGBH00
    QString workNumber; // XKH000, upper case
    QString staffName; // ZWXM00
    qint64 departmentId = 0; // BMBH00 chosen at login
    QString departmentName; // BMMC00
    QString loginType = QStringLiteral("0"); // "0" work number/password, "1"/"2" staff card, "IC"
    QString hospitalId; // YYID00 of the department
    QString hospitalName; // XT_YYXX00.YYQC00
    QString hospitalShortName; // YYJC00
    QString hospitalMark1, hospitalMark2, hospitalBranch; // YYBZ10, YYBZ20, YYFZ00
    QString groupCode = QStringLiteral("00");
    QString groupLevel; // XT_XTZB00.ZBJB00
    QString sessionId; // the database session of the working connection
    qint64 sessionLogNo = 0; // XT_XTRZ00.LSH000
    QString computerName; // XT_XTRZ00.DLJSJ0, XT_ERROR0.E_JSJ0
    QString workstationAddress; // address the service-window registration looks up (XT_SQIPDZ.IP0000)
    QString serverInstance = QStringLiteral("HIS");
    QString serverHost = QStringLiteral("NT_SERVER");
    QString subsystemVersion; // XT_YYXT00.XTBB00
    QString departmentNatures; // XT_YYXT00.BMXZ00
    qint64 reviewerId = 0; // second login of a result reviewer
    QString reviewerWorkNumber;
    QString reviewerName;
    // Test team (JY_JYXZSZ) chosen after login when JY_SFCYXZDL is on; empty: no team, every
    // instrument. The workbenches offer the instruments of the team (JY_JYYQZD.JYXZ00).
    QString testGroupCode;
    QString testGroupName;
    QString systemCode = QStringLiteral("J");
    // Service-window registration of this workstation (XT_SQIPDZ.JQBH00, BM_CKBM00.CKBH00); empty
    // when the registration is off or the workstation has no device.
    QString serviceDevice;
    QString serviceWindow;
    bool automaticLogin = false; // logged in from AUTOLOGIN: no password-age check

    bool hasReviewer() const { return reviewerId > 0; }
    void clearReviewer()
    {
        reviewerId = 0;
        reviewerWorkNumber.clear();
        reviewerName.clear();
    }

    bool hasTestGroup() const { return !testGroupCode.isEmpty(); }
    void clearTestGroup()
    {
        testGroupCode.clear();
        testGroupName.clear();
    }

    bool isLoggedIn() const { return staffId > 0; }
};

} // namespace lis
