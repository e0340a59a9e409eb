/*
 * Fills a LabSettings record from parameter rows. apply() compares one row name against each field
 * name in turn and converts the value by the field's kind. loadLabSettings() runs apply() over
 * every XT_XTCS00 row its query selects, starting from a fresh record. Two names get their own
 * handling: YS_ZHXMXZ is reduced to "Y" or "N", and JY_JYKSBH only sets whether the login
 * department is listed.
 */
#include "core/LabSettings.h"

#include "data/Database.h"

namespace lis {

// Each macro turns the field name into the string it is matched against with #field, so a field
// must be spelled exactly as its parameter name; each case returns at its first match.
bool LabSettings::apply(const QString &name, const QString &value, qint64 loginDepartmentId)
{
    // Text unchanged; integer by its value (an empty value reads as 0, a value that is not a
    // number leaves the start value); flag = the value is "Y".
#define case_text(field)                                                                                                                   \
    if (name == QLatin1String(#field)) {                                                                                                   \
        field = value;                                                                                                                     \
        return true;                                                                                                                       \
    }
// Examples: " 12 " sets 12; "" or "  " sets 0; "abc" leaves the field untouched, so JY_TXMLENGTH
// keeps its start value 10.
#define case_integer(field)                                                                                                                \
    if (name == QLatin1String(#field)) {                                                                                                   \
        bool ok = false;                                                                                                                   \
        const int n = value.trimmed().toInt(&ok);                                                                                          \
        if (value.trimmed().isEmpty())                                                                                                     \
            field = 0;                                                                                                                     \
        else if (ok)                                                                                                                       \
            field = n;                                                                                                                     \
        return true;                                                                                                                       \
    }
// Compared case-sensitively after trimming: " Y " is true, while "y", "YES" and "" are false. A
// present row therefore always overwrites the start value, so JY_ZYYXNEW becomes false for an
// empty value.
#define case_flag(field)                                                                                                                   \
    if (name == QLatin1String(#field)) {                                                                                                   \
        field = value.trimmed() == QLatin1String("Y");                                                                                     \
        return true;                                                                                                                       \
    }
    // Text fields take the value untrimmed, with any surrounding spaces, because loadLabSettings
    // trims only the name.
    case_text(JY_LIS_AND_HIS);
    case_integer(JY_BBCJRQFW);
    case_flag(JY_SFCYXZDL);
    case_flag(JY_BBCJ_SFDYBRXX);
    case_integer(JY_TXMLENGTH);
    case_flag(JY_JGCLUSEJVS);
    case_text(JY_MZBRDKFS);
    case_flag(JY_NEWXM_LIMIT);
    case_text(JY_ZJLRJBXX);
    case_flag(JY_EDITJBXX);
    case_flag(JY_MZSFQS);
    case_flag(JY_USEXJJGCL);
    case_flag(JY_TJSFQS);
    case_flag(JY_ZYYXNEW);
    case_flag(JY_BBQSSFQX);
    case_flag(JY_TMFKSFKYSHFS);
    case_text(JY_XSYSFXM);
    case_flag(JY_PYRXGJG);
    case_flag(JY_SFKXGZD);
    case_flag(JY_QSAUTOSAVE);
    case_flag(JY_YPYXMSFBRCNCX);
    case_flag(JY_DYDZCL);
    case_flag(JY_BBCJRQKZ);
    case_text(JY_XTZDZXSJJG);
    case_flag(JY_SJSFBRXG);
    case_flag(JY_JYJGZYDYFS);
    case_flag(JY_XJYQBBSFGG);
    case_flag(JY_CJBTGHTJMXS);
    case_flag(JY_LSTDBRKDQTRKK);
    case_flag(JY_LSTDBRKDQBRSC);
    case_flag(JY_SFCKCJBB);
    case_text(JY_SHSFBRCKCX);
    case_flag(JY_HGJYKSFJJ);
    case_flag(JY_BBTHSFDYBBHZD);
    case_text(JY_JYJGBTYQXTXMDB);
    case_text(JY_CBGDCXSHSFXGBGSJ);
    case_text(JY_TXMFS);
    case_text(JY_YCBBCCXX);
    case_text(JY_LJTXSFYTSZXZB);
    case_text(JY_JYJGCLSFTSWZXM);
    case_text(JY_JYSHSFSFYZ);
    case_text(JY_PYKZJRN);
    case_text(JY_JYJGSHSFTSWZXM);
    case_text(JY_QSTHSFBXYTM);
    case_text(JY_DYXMDTXMXMMCSFHQL);
    case_text(JY_BBCJSFQYSXJK);
    case_text(JY_JYCSSFQKDYCS);
    case_text(JY_JYJGCSMSFGBJZ);
#undef case_text
#undef case_integer
#undef case_flag
    // Tests the first character of the untrimmed value: "Yes" gives "Y", while " Y" or "y" give
    // "N".
    if (name == QLatin1String("YS_ZHXMXZ")) {
        YS_ZHXMXZ = value.startsWith(u'Y') ? QStringLiteral("Y") : QStringLiteral("N");
        return true;
    }
    // Comma-bounded membership test. With the value "12,15" and department 15, the list becomes
    // ",12,15,", which contains ",15,", so the flag is true. Department 1 gives false because
    // ",1," is absent. Spaces inside the list, as in "12, 15", keep 15 from matching.
    if (name == QLatin1String("JY_JYKSBH")) {
        const QString list = u',' + value.trimmed() + u',';
        isLabDepartment = list.contains(u',' + QString::number(loginDepartmentId) + u',');
        return true;
    }
    // Unknown names leave the record unchanged; loadLabSettings ignores this result.
    return false;
}

// Each call starts from a default record. A parameter removed from the table therefore returns to
// its start value on reload, and isLabDepartment stays false when no JY_JYKSBH row exists.
LabSettings loadLabSettings(Database &db, qint64 loginDepartmentId)
{
    LabSettings s;
    db.forEach(QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 LIKE 'JY_%' OR NAME00 = 'YS_ZHXMXZ'"), {},
        [&](const Row &r) { s.apply(r.text(QStringLiteral("NAME00")).trimmed(), r.text(QStringLiteral("VALUE0")), loginDepartmentId); });
    return s;
}

} // namespace lis
