#pragma once

#include <QString>

namespace lis {

class Database;

// The laboratory settings record: one typed field per laboratory parameter of XT_XTCS00, named
// as the parameter is named. Start values are those below; loadLabSettings() overwrites the
// fields whose names it finds (text unchanged, integer by its value, flag = value is "Y").
// The main window reloads it when first shown and after every switch of user.
struct LabSettings {
    QString JY_LIS_AND_HIS;
    int JY_BBCJRQFW = 0;
    bool JY_SFCYXZDL = false;
    bool JY_BBCJ_SFDYBRXX = false;
    // JY_JYKSBH is not stored: it only decides whether the login department is a laboratory one.
    bool isLabDepartment = false;
    int JY_TXMLENGTH = 10;
    QString YS_ZHXMXZ = QStringLiteral("N"); // "Y" or "N" (first character of the stored value)
    bool JY_JGCLUSEJVS = false;
    QString JY_MZBRDKFS;
    bool JY_NEWXM_LIMIT = false;
    QString JY_ZJLRJBXX = QStringLiteral("N");
    bool JY_EDITJBXX = false;
    bool JY_MZSFQS = false;
    bool JY_USEXJJGCL = false;
    bool JY_TJSFQS = false;
    bool JY_ZYYXNEW = true;
    bool JY_BBQSSFQX = true;
    bool JY_TMFKSFKYSHFS = false;
    QString JY_XSYSFXM = QStringLiteral("N");
    bool JY_PYRXGJG = false;
    bool JY_SFKXGZD = false;
    bool JY_QSAUTOSAVE = false;
    bool JY_YPYXMSFBRCNCX = false;
    bool JY_DYDZCL = false;
    bool JY_BBCJRQKZ = false;
    QString JY_XTZDZXSJJG;
    bool JY_SJSFBRXG = false;
    bool JY_JYJGZYDYFS = false;
    bool JY_XJYQBBSFGG = true;
    bool JY_CJBTGHTJMXS = false;
    bool JY_LSTDBRKDQTRKK = false;
    bool JY_LSTDBRKDQBRSC = false;
    bool JY_SFCKCJBB = false;
    QString JY_SHSFBRCKCX = QStringLiteral("N");
    bool JY_HGJYKSFJJ = false;
    bool JY_BBTHSFDYBBHZD = false;
    QString JY_JYJGBTYQXTXMDB;
    QString JY_CBGDCXSHSFXGBGSJ = QStringLiteral("Y");
    QString JY_TXMFS = QStringLiteral("0");
    QString JY_YCBBCCXX = QStringLiteral("N");
    QString JY_LJTXSFYTSZXZB = QStringLiteral("N");
    QString JY_JYJGCLSFTSWZXM = QStringLiteral("N");
    QString JY_JYSHSFSFYZ = QStringLiteral("0");
    QString JY_PYKZJRN = QStringLiteral("N");
    QString JY_JYJGSHSFTSWZXM = QStringLiteral("N");
    QString JY_QSTHSFBXYTM = QStringLiteral("N");
    QString JY_DYXMDTXMXMMCSFHQL = QStringLiteral("Y");
    QString JY_BBCJSFQYSXJK = QStringLiteral("N");
    QString JY_JYCSSFQKDYCS = QStringLiteral("Y");
    QString JY_JYJGCSMSFGBJZ = QStringLiteral("Y");

    // Applies one XT_XTCS00 row; rows with other names are ignored. Returns whether it was known.
    bool apply(const QString &name, const QString &value, qint64 loginDepartmentId);
};

// LoadLabSettings: a fresh record (start values) overwritten by the JY_% rows and YS_ZHXMXZ of
// XT_XTCS00, in query order (a later row of the same name wins). The login department decides
// the laboratory-department flag.
LabSettings loadLabSettings(Database &db, qint64 loginDepartmentId);

} // namespace lis
