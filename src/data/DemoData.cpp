#include "data/DemoData.h"

#include "data/Database.h"
#include "data/Migrations.h"
#include "data/demo/DemoCatalog.h"
#include "data/demo/DemoRoad.h"
#include "data/demo/DemoWriter.h"
#include "data/procs/PinyinWubi.h"

#include <QElapsedTimer>
#include <sodium.h>

namespace lis::demo {

using namespace catalog;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The demo staff's password is stored as an Argon2id string (libsodium crypto_pwhash_str with the
// interactive limits), the form the login accepts and writes; the clear text is never stored.
QString hashPassword(const QString &password)
{
    if (sodium_init() < 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("seed-demo: libsodium could not be initialised"));
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("seed-demo: not enough memory to hash the password"));
    return QString::fromLatin1(out);
}

struct Codes {
    QString py, wb;
};
Codes codes(const QString &name)
{
    const procs::PinyinWubi c = procs::SP_YK_GETPYWB(name);
    return { c.pinyin, c.wubi };
}

void seedSystem(Database &db, const SchemaModel &model, const QDate &today)
{
    RowWriter hospital(db, model, QStringLiteral("XT_YYXX00"),
        { QStringLiteral("YYID00"), QStringLiteral("YYQC00"), QStringLiteral("YYJC00"), QStringLiteral("YYBZ10"), QStringLiteral("YYBZ20"),
            QStringLiteral("YYFZ00"), QStringLiteral("FLAG00") });
    hospital.add({ QString::fromLatin1(kHospitalId), u8("江州市第一人民医院"), u8("江州一院"), u8("江州市人民路88号"),
        u8("检验科电话：0791-86001234"), u8("三级甲等综合医院"), QStringLiteral("1") });
    hospital.flush();

    RowWriter system(db, model, QStringLiteral("XT_YYXT00"),
        { QStringLiteral("XTDM00"), QStringLiteral("XTMC00"), QStringLiteral("XTBB00"), QStringLiteral("BBXH00"), QStringLiteral("BMXZ00"),
            QStringLiteral("DLFS00"), QStringLiteral("MMXSF0") });
    // Natures that may log in to the laboratory: wards (0) and medical-technology departments (2).
    system.add({ QString::fromLatin1(kSystemCode), u8("检验信息系统"), QString::fromLatin1(kSystemVersion), 1, QStringLiteral("02"),
        QStringLiteral("0"), QStringLiteral("1") });
    system.flush();

    RowWriter departmentsOut(db, model, QStringLiteral("BM_BMBM00"),
        { QStringLiteral("BMBH00"), QStringLiteral("BMMC00"), QStringLiteral("BMXZ00"), QStringLiteral("FLAG00"), QStringLiteral("CZBZ00"),
            QStringLiteral("JKBH01"), QStringLiteral("BH0000"), QStringLiteral("YYID00"), QStringLiteral("PYSM00"),
            QStringLiteral("WBSM00") });
    for (const auto &d : departments()) {
        const Codes c = codes(u8(d.name));
        departmentsOut.add({ d.id, u8(d.name), QString(QChar(d.nature)), QStringLiteral("1"), QStringLiteral("1"), QString::number(d.id),
            QString::fromLatin1(d.sortKey), QString::fromLatin1(kHospitalId), c.py, c.wb });
    }
    departmentsOut.flush();

    RowWriter params(db, model, QStringLiteral("XT_XTCS00"),
        { QStringLiteral("NAME00"), QStringLiteral("VALUE0"), QStringLiteral("SYXT00"), QStringLiteral("BZ0000") });
    for (const auto &p : parameters())
        params.add({ QString::fromLatin1(p.name), p.value, QString::fromLatin1(kSystemCode), u8(p.remark) });
    params.flush();

    RowWriter dict(db, model, QStringLiteral("XT_ZD0000"),
        { QStringLiteral("ZDBM00"), QStringLiteral("ZDMC00"), QStringLiteral("DM0000"), QStringLiteral("VALUE0"), QStringLiteral("PYSM00"),
            QStringLiteral("WBSM00"), QStringLiteral("YXBZ00"), QStringLiteral("MRBZ00"), QStringLiteral("XTBZ00"),
            QStringLiteral("WHBZ00") });
    for (const auto &e : dictionaryEntries()) {
        const Codes c = codes(u8(e.value));
        dict.add({ QString::fromLatin1(e.dictionary), u8(e.dictionaryName), QString::fromLatin1(e.code), u8(e.value), c.py, c.wb,
            QStringLiteral("1"), e.isDefault ? QStringLiteral("Y") : QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y") });
    }
    dict.flush();

    RowWriter icd(db, model, QStringLiteral("XT_ICD900"),
        { QStringLiteral("ICD900"), QStringLiteral("JBMC00"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00") });
    for (const auto &[code, name] : diagnoses()) {
        const Codes c = codes(u8(name));
        icd.add({ QString::fromLatin1(code), u8(name), c.py, c.wb });
    }
    icd.flush();
    Q_UNUSED(today);
}

void seedStaffAndRights(Database &db, const SchemaModel &model, const QString &password, const QDate &today)
{
    RowWriter staffOut(db, model, QStringLiteral("BM_YGBM00"),
        { QStringLiteral("YGBH00"), QStringLiteral("XKH000"), QStringLiteral("ZWXM00"), QStringLiteral("BMBH00"), QStringLiteral("CZBZ00"),
            QStringLiteral("YHKL00"), QStringLiteral("MMQRRQ"), QStringLiteral("YGXB00"), QStringLiteral("ZC0000"),
            QStringLiteral("PYSM00"), QStringLiteral("WBSM00") });
    for (const auto &s : staff()) {
        const Codes c = codes(u8(s.name));
        // Every account gets the demo password, the doctors' too: an account without a stored
        // password would take an empty one. The doctors hold no rights in this subsystem.
        const QVariant digest = QVariant(hashPassword(password));
        staffOut.add(
            { s.id, QString::fromLatin1(s.workNumber), u8(s.name), s.department, QStringLiteral("1"), digest, dateText(today), QString(),
                s.doctor        ? u8("主治医师")
                    : s.id == 4 ? u8("主管护师")
                                : u8("主管检验师"),
                c.py, c.wb });
    }
    staffOut.flush();

    // Modules, groups and the rights of the groups.
    RowWriter modulesOut(db, model, QStringLiteral("XT_XTMK00"),
        { QStringLiteral("MKDM00"), QStringLiteral("XTDM00"), QStringLiteral("MKNBMC"), QStringLiteral("MKWBMC"), QStringLiteral("BZ0000"),
            QStringLiteral("PLXH00") });
    int order = 0;
    for (const auto &m : modules())
        modulesOut.add({ m.code, QString::fromLatin1(kSystemCode), QString::fromLatin1(m.action), u8(m.name),
            QString::fromLatin1(m.openToAll), ++order });
    modulesOut.flush();

    RowWriter groupsOut(db, model, QStringLiteral("XT_XTZB00"),
        { QStringLiteral("ZBDM00"), QStringLiteral("ZBMC00"), QStringLiteral("ZBJB00"), QStringLiteral("XTDM00") });
    RowWriter groupSystem(db, model, QStringLiteral("XT_ZBQX00"), { QStringLiteral("XTDM00"), QStringLiteral("ZBDM00") });
    RowWriter groupModules(
        db, model, QStringLiteral("XT_ZBMKQX"), { QStringLiteral("ZBDM00"), QStringLiteral("XTDM00"), QStringLiteral("MKDM00") });
    for (const auto &g : groups()) {
        groupsOut.add({ QString::fromLatin1(g.code), u8(g.name), QString::fromLatin1(g.level), QString::fromLatin1(kSystemCode) });
        groupSystem.add({ QString::fromLatin1(kSystemCode), QString::fromLatin1(g.code) });
        for (const auto &m : modules())
            if (g.modules.contains(QStringLiteral("*")) || g.modules.contains(QString::fromLatin1(m.action)))
                groupModules.add({ QString::fromLatin1(g.code), QString::fromLatin1(kSystemCode), m.code });
    }
    groupsOut.flush();
    groupSystem.flush();
    groupModules.flush();

    RowWriter rightsOut(db, model, QStringLiteral("JY_QXZD00"),
        { QStringLiteral("QXID00"), QStringLiteral("QXLX00"), QStringLiteral("QXGNDH"), QStringLiteral("QXGNMC"),
            QStringLiteral("QXGNSM") });
    for (const auto &r : rights())
        rightsOut.add({ r.id, QString::fromLatin1(r.type), QString::fromLatin1(r.code), u8(r.name), u8(r.name) });
    rightsOut.flush();

    RowWriter userGroups(db, model, QStringLiteral("XT_YHZB00"), { QStringLiteral("YGBH00"), QStringLiteral("ZBDM00") });
    RowWriter userDepartments(db, model, QStringLiteral("XT_YHBMQX"),
        { QStringLiteral("XTDM00"), QStringLiteral("YGBH00"), QStringLiteral("BMBH00"), QStringLiteral("PLXH00") });
    RowWriter grants(
        db, model, QStringLiteral("JY_YGQXZD"), { QStringLiteral("YGBH00"), QStringLiteral("YQDH00"), QStringLiteral("QXID00") });
    // What a technician may do on an instrument; the reviewer and the administrator may do everything.
    const QStringList technicianRights = { QStringLiteral("JGXG"), QStringLiteral("JBXXXG"), QStringLiteral("TJJCXM"),
        QStringLiteral("SCJCXM"), QStringLiteral("JGDY"), QStringLiteral("BBPY"), QStringLiteral("WSBBDR"), QStringLiteral("CXPY"),
        QStringLiteral("XSYQ"), QStringLiteral("XJBM"), QStringLiteral("SJMCWH"), QStringLiteral("SJRK"), QStringLiteral("SJCK") };
    for (const auto &s : staff()) {
        if (s.doctor)
            continue;
        for (const QString &g : s.groups)
            userGroups.add({ s.id, g });
        int plxh = 0;
        userDepartments.add({ QString::fromLatin1(kSystemCode), s.id, s.department, ++plxh });
        for (const QString &d : s.extraDepartments)
            userDepartments.add({ QString::fromLatin1(kSystemCode), s.id, d.toInt(), ++plxh });
        const bool everything = s.instruments.contains(QStringLiteral("*"));
        for (const auto &inst : instruments()) {
            const QString code = QString::fromLatin1(inst.code);
            if (!everything && !s.instruments.contains(code))
                continue;
            for (const auto &r : rights()) {
                if (QByteArray(r.type) == "SFSH")
                    continue;
                if (s.id != 1 && QByteArray(r.type) == "SJGL" && !technicianRights.contains(QString::fromLatin1(r.code)))
                    continue;
                const bool allowed = s.id == 1 || s.id == 3
                    ? true
                    : (technicianRights.contains(QString::fromLatin1(r.code)) || QByteArray(r.type) == "ZKCL");
                if (allowed)
                    grants.add({ s.id, code, r.id });
            }
        }
        if (s.id == 1)
            for (const auto &r : rights())
                if (QByteArray(r.type) == "SFSH")
                    grants.add({ s.id, QStringLiteral("$$"), r.id });
    }
    userGroups.flush();
    userDepartments.flush();
    grants.flush();
}

void seedDictionaries(Database &db, const SchemaModel &model, const QDate &today)
{
    RowWriter groupsOut(db, model, QStringLiteral("BM_JYZYZB"),
        { QStringLiteral("ZYZBID"), QStringLiteral("ZYZBMC"), QStringLiteral("SYBZ00"), QStringLiteral("PYSM00"),
            QStringLiteral("WBSM00") });
    for (const auto &g : professionalGroups()) {
        const Codes c = codes(u8(g.name));
        groupsOut.add({ g.id, u8(g.name), QStringLiteral("Y"), c.py, c.wb });
    }
    groupsOut.flush();

    RowWriter specimens(db, model, QStringLiteral("BM_BBZD00"),
        { QStringLiteral("BBID00"), QStringLiteral("BBMC00"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00"),
            QStringLiteral("YXBZ00") });
    for (const auto &s : specimenTypes()) {
        const Codes c = codes(u8(s.name));
        specimens.add({ QString::fromLatin1(s.id), u8(s.name), c.py, c.wb, QStringLiteral("Y") });
    }
    specimens.flush();

    RowWriter instrumentsOut(db, model, QStringLiteral("JY_JYYQZD"),
        { QStringLiteral("YQDH00"), QStringLiteral("YQMC00"), QStringLiteral("YQJC00"), QStringLiteral("ZYZBID"), QStringLiteral("JSJMC0"),
            QStringLiteral("COMID0"), QStringLiteral("BTL000"), QStringLiteral("SJW000"), QStringLiteral("JYW000"),
            QStringLiteral("TZW000"), QStringLiteral("SGBZ00"), QStringLiteral("LJRQ00"), QStringLiteral("YQZZDJ"),
            QStringLiteral("BBID00"), QStringLiteral("BGMC00"), QStringLiteral("YXBZ00"), QStringLiteral("PYSM00"),
            QStringLiteral("WBSM00"), QStringLiteral("JYXZ00"), QStringLiteral("YQFLZM") });
    // Test teams: the blood and urine benches, chemistry, microbiology.
    const auto teamOf = [](const QString &instrument) {
        if (instrument == u"LX")
            return QStringLiteral("02");
        if (instrument == u"BA")
            return QStringLiteral("03");
        return QStringLiteral("01");
    };
    for (const auto &i : instruments()) {
        const Codes c = codes(u8(i.name));
        // The instrument dictionary asks every instrument for its host and serial settings; the
        // benches without an analyser sit at the bench's own workstation on its first port.
        // COM1..COM3 are stored as 1..3, the parity by its code (0: none).
        const QString port = *i.com ? QString::fromLatin1(i.com).mid(3) : QStringLiteral("1");
        instrumentsOut.add({ QString::fromLatin1(i.code), u8(i.name), u8(i.shortName), i.group,
            QStringLiteral("JYK-%1").arg(QString::fromLatin1(i.code)), port, 9600, 8, QStringLiteral("0"), QStringLiteral("1"),
            QStringLiteral("N"), dateText(today.addYears(-3)), u8(i.maker), QString::fromLatin1(i.specimen), u8(i.report),
            QStringLiteral("Y"), c.py, c.wb, teamOf(QString::fromLatin1(i.code)), QString(QChar::fromLatin1(i.code[0])) });
    }
    instrumentsOut.flush();

    RowWriter teams(
        db, model, QStringLiteral("JY_JYXZSZ"), { QStringLiteral("XZBH00"), QStringLiteral("XZMC00"), QStringLiteral("YXBZ00") });
    teams.add({ QStringLiteral("01"), u8("临检组"), QStringLiteral("Y") });
    teams.add({ QStringLiteral("02"), u8("生化组"), QStringLiteral("Y") });
    teams.add({ QStringLiteral("03"), u8("微生物组"), QStringLiteral("Y") });
    teams.flush();

    RowWriter items(db, model, QStringLiteral("JY_BGXMZD"),
        { QStringLiteral("BGXMID"), QStringLiteral("YQDH00"), QStringLiteral("BZBM00"), QStringLiteral("YQXMDM"), QStringLiteral("ZWMC00"),
            QStringLiteral("YWMC00"), QStringLiteral("JGLX00"), QStringLiteral("JD0000"), QStringLiteral("JGJZYZ"),
            QStringLiteral("DW0000"), QStringLiteral("CKZBB0"), QStringLiteral("CKZNL0"), QStringLiteral("CKZXB0"),
            QStringLiteral("CKZBL0"), QStringLiteral("QSZ000"), QStringLiteral("DYSX00"), QStringLiteral("SYBZ00"),
            QStringLiteral("SFZHXM"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00") });
    IdBlock referenceIds(db, QStringLiteral("JY_XMCKZ0"), QStringLiteral("ID0000"));
    RowWriter refs(db, model, QStringLiteral("JY_XMCKZ0"),
        { QStringLiteral("ID0000"), QStringLiteral("BGXMID"), QStringLiteral("BBID00"), QStringLiteral("XBDM00"), QStringLiteral("NLXX00"),
            QStringLiteral("NLSX00"), QStringLiteral("NLDW00"), QStringLiteral("CKXX00"), QStringLiteral("CKSX00"),
            QStringLiteral("CKFW00"), QStringLiteral("CKZDY0"), QStringLiteral("XXTS00"), QStringLiteral("SXTS00"),
            QStringLiteral("JJZSX0"), QStringLiteral("JJZXX0") });
    int order = 0;
    QString lastInstrument;
    for (const auto &item : reportItems()) {
        if (lastInstrument != QString::fromLatin1(item.instrument))
            order = 0;
        lastInstrument = QString::fromLatin1(item.instrument);
        const Codes c = codes(u8(item.name));
        const bool list = item.type == 'L' || item.type == 'T';
        items.add({ item.id, QString::fromLatin1(item.instrument), QString::fromLatin1(item.code), QString::fromLatin1(item.code),
            u8(item.name), u8(item.abbreviation), QString(QChar(item.type)), QString::number(item.decimals), 1, u8(item.unit),
            QStringLiteral("N"), item.byAge() ? QStringLiteral("Y") : QStringLiteral("N"),
            item.bySex() ? QStringLiteral("Y") : QStringLiteral("N"), QStringLiteral("N"), list ? u8(item.defaultResult) : QString(),
            ++order, QStringLiteral("Y"), QStringLiteral("N"), c.py, c.wb });
        for (const auto &r : item.references)
            refs.add({ referenceIds.next(), item.id, QString(), QString(QChar(r.sex)), r.ageLow == kNoAge ? QVariant() : QVariant(r.ageLow),
                r.ageHigh == kNoAge ? QVariant() : QVariant(r.ageHigh), r.ageUnit == ' ' ? QVariant() : QVariant(QString(QChar(r.ageUnit))),
                u8(r.low), u8(r.high), u8(r.range), QStringLiteral("Y"), *r.low ? u8("↓") : QString(), *r.high ? u8("↑") : QString(),
                u8(r.criticalHigh), u8(r.criticalLow) });
    }
    items.flush();
    refs.flush();
    referenceIds.sync();

    // The phrases qualitative results are picked from, and the answers each list item offers:
    // grades for the dipstick and occult-blood items, the groups for the blood-group items.
    IdBlock phraseIds(db, QStringLiteral("JY_DYFZB0"), QStringLiteral("ID0000"));
    RowWriter phrases(db, model, QStringLiteral("JY_DYFZB0"),
        { QStringLiteral("ID0000"), QStringLiteral("LB0000"), QStringLiteral("BGXMID"), QStringLiteral("XH0000"), QStringLiteral("MC0000"),
            QStringLiteral("PYSM00"), QStringLiteral("WBSM00") });
    const char *const phraseTexts[] = { "阴性", "弱阳性", "阳性", "阴性(-)", "可疑(±)", "阳性(+)", "阳性(++)", "阳性(+++)", "A型", "B型",
        "O型", "AB型", "未见", "少量", "中量", "大量" };
    int phraseOrder = 0;
    for (const char *text : phraseTexts) {
        const Codes c = codes(u8(text));
        phrases.add({ phraseIds.next(), QStringLiteral("2"), 0, ++phraseOrder, u8(text), c.py, c.wb });
    }
    phrases.flush();
    phraseIds.sync();
    RowWriter answers(db, model, QStringLiteral("JY_LBJGMB"),
        { QStringLiteral("BGXMID"), QStringLiteral("XH0000"), QStringLiteral("JYJG00"), QStringLiteral("PYSM00"),
            QStringLiteral("WBSM00") });
    for (const auto &item : reportItems()) {
        if (item.type != 'L')
            continue;
        std::vector<const char *> list { "阴性", "弱阳性", "阳性" };
        if (QByteArray(item.code) == "ABO")
            list = { "A型", "B型", "O型", "AB型" };
        else if (QByteArray(item.code) == "RHD")
            list = { "阳性", "阴性" };
        int answerOrder = 0;
        for (const char *text : list) {
            const Codes c = codes(u8(text));
            answers.add({ item.id, ++answerOrder, u8(text), c.py, c.wb });
        }
    }
    answers.flush();

    // The formulas of the chemistry's calculated items: globulin, the albumin/globulin ratio (from
    // the measured items only) and indirect bilirubin.
    RowWriter formulas(db, model, QStringLiteral("JY_GSJSZD"),
        { QStringLiteral("BGXMID"), QStringLiteral("XMID01"), QStringLiteral("XMID02"), QStringLiteral("JSGS00") });
    formulas.add({ 2005, 2003, 2004, QStringLiteral("[2003]-[2004]") });
    formulas.add({ 2006, 2004, 2003, QStringLiteral("[2004]/([2003]-[2004])") });
    formulas.add({ 2009, 2007, 2008, QStringLiteral("[2007]-[2008]") });
    formulas.flush();

    RowWriter classes(
        db, model, QStringLiteral("BM_ZLXMLB"), { QStringLiteral("LBBH00"), QStringLiteral("LBMC00"), QStringLiteral("SFYXSQ") });
    classes.add({ QStringLiteral("4"), u8("检验"), QStringLiteral("Y") });
    classes.flush();
    RowWriter treatments(db, model, QStringLiteral("BM_ZLZD00"),
        { QStringLiteral("ZLXMID"), QStringLiteral("ZLXMBH"), QStringLiteral("ZLXMJC"), QStringLiteral("ZLXMMC"), QStringLiteral("LBBH00"),
            QStringLiteral("JKBH01"), QStringLiteral("DJ0000"), QStringLiteral("DW0000"), QStringLiteral("BBID00"),
            QStringLiteral("ZYZBID"), QStringLiteral("TMSFWK"), QStringLiteral("YXBZ00"), QStringLiteral("PYSM00"),
            QStringLiteral("WBSM00") });
    RowWriter mapping(
        db, model, QStringLiteral("JY_ZLBGDY"), { QStringLiteral("ZLXMID"), QStringLiteral("YQDH00"), QStringLiteral("BGXMID") });
    RowWriter specimenOfItem(db, model, QStringLiteral("BM_JYXMBB"), { QStringLiteral("ZLXMID"), QStringLiteral("BBID00") });
    RowWriter tubeOfItem(db, model, QStringLiteral("JY_TXMDY0"), { QStringLiteral("ZLXMID"), QStringLiteral("TXMQZ0") });
    for (const auto &t : treatmentItems()) {
        const Codes c = codes(u8(t.name));
        int group = 1;
        for (const auto &i : instruments())
            if (QByteArray(i.code) == t.instrument)
                group = i.group;
        treatments.add({ t.id, QString::fromLatin1(t.number), u8(t.name), u8(t.name), QStringLiteral("4"), QString::fromLatin1(t.number),
            t.price, u8("次"), QString::fromLatin1(t.specimen), group, QStringLiteral("N"), QStringLiteral("Y"), c.py, c.wb });
        for (int item : t.items)
            mapping.add({ t.id, QString::fromLatin1(t.instrument), item });
        specimenOfItem.add({ t.id, QString::fromLatin1(t.specimen) });
        tubeOfItem.add({ t.id, QString::fromLatin1(t.tube) });
    }
    classes.flush();
    treatments.flush();
    mapping.flush();
    specimenOfItem.flush();

    RowWriter tubes(db, model, QStringLiteral("JY_TXMLB0"),
        { QStringLiteral("TXMQZ0"), QStringLiteral("TXMMC0"), QStringLiteral("TXMMS0"), QStringLiteral("TJJ000"), QStringLiteral("YBTJ00"),
            QStringLiteral("TXMYSZ"), QStringLiteral("SYBZ00"), QStringLiteral("TXMCD0") });
    for (const auto &t : tubeCategories())
        tubes.add({ QString::fromLatin1(t.prefix), u8(t.name), u8(t.description), u8(t.additive), u8(t.volume),
            QString::fromLatin1(t.colour), QStringLiteral("Y"), 10 });
    tubes.flush();
    tubeOfItem.flush();

    RowWriter makers(db, model, QStringLiteral("JY_SGCJZD"),
        { QStringLiteral("SGCJID"), QStringLiteral("SGCJMC"), QStringLiteral("QZ0000"), QStringLiteral("DQZY00"), QStringLiteral("PYSM00"),
            QStringLiteral("WBSM00") });
    const Codes maker = codes(u8("康健医用试管"));
    makers.add({ 1, u8("康健医用试管"), QStringLiteral("KJ"), QStringLiteral("Y"), maker.py, maker.wb });
    makers.flush();

    RowWriter weekdays(db, model, QStringLiteral("JY_QDXHQZ"), { QStringLiteral("CJXQ00"), QStringLiteral("QZMC00") });
    const char *const names[] = { "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日" };
    for (int i = 0; i < 7; ++i)
        weekdays.add({ u8(names[i]), QString(QChar('A' + i)) });
    weekdays.flush();

    RowWriter fees(db, model, QStringLiteral("BM_BRFBB0"),
        { QStringLiteral("FBBH00"), QStringLiteral("FBMC00"), QStringLiteral("PYSM00"), QStringLiteral("WBSM00") });
    const char *const feeNames[] = { "自费", "城镇职工医保", "城乡居民医保", "公费医疗" };
    for (int i = 0; i < 4; ++i) {
        const Codes c = codes(u8(feeNames[i]));
        fees.add({ i + 1, u8(feeNames[i]), c.py, c.wb });
    }
    fees.flush();
    RowWriter registrationClasses(db, model, QStringLiteral("BM_GHLBB0"), { QStringLiteral("LBBH00"), QStringLiteral("LBMC00") });
    const char *const classNames[] = { "普通号", "专家号", "急诊号", "体检号" };
    for (int i = 0; i < 4; ++i)
        registrationClasses.add({ i + 1, u8(classNames[i]) });
    registrationClasses.flush();

    RowWriter counters(db, model, QStringLiteral("BM_CKBM00"),
        { QStringLiteral("CKBH00"), QStringLiteral("CKMC00"), QStringLiteral("FLAG00"), QStringLiteral("BMBH00"), QStringLiteral("ZT0000"),
            QStringLiteral("JQBH00"), QStringLiteral("CKLXID") });
    // Counter i runs on the workstation with machine number i (Lis.INI HJPZ/DNJQDZ) and serves the
    // blood-draw queue, type 1 (lis-admin issue-tickets issues that type by default).
    for (int i = 1; i <= 3; ++i)
        counters.add({ i, u8("采血%1号窗口").arg(i), QStringLiteral("J"), kOutpatientDraw, QStringLiteral("2"), i, 1 });
    counters.flush();
}

// The hand-made part of the road: a few patients whose requests stand in every state, so that
// collection, sign-in, the workbench, review and the queries all show something on the first start.
void seedRoad(Database &db, const SchemaModel &model, const QDateTime &now)
{
    RoadWriter road(db, model, 20261213);
    road.setCap(now);
    const QDate today = now.date();
    const QDate yesterday = today.addDays(-1);
    // Times of today stay before "now" even when the demo is loaded early in the morning.
    auto at = [&](const QDate &d, int minutesBeforeNow, const char *fallback) {
        if (d < today)
            return QDateTime(d, QTime::fromString(QString::fromLatin1(fallback), QStringLiteral("HH:mm")));
        return now.addSecs(-60 * minutesBeforeNow);
    };
    struct Case {
        bool inpatient;
        int place; // clinic or ward
        std::vector<int> treatments;
        char state;
        bool yesterday;
        int minutesAgo;
        const char *time;
    };
    const std::vector<Case> cases = {
        // Yesterday: reviewed and printed reports.
        { false, 101, { 70001 }, '8', true, 0, "08:12" },
        { false, 101, { 70002, 70003 }, '8', true, 0, "08:40" },
        { true, 201, { 70001, 70005 }, '8', true, 0, "06:05" },
        { true, 202, { 70002, 70003, 70006 }, '8', true, 0, "06:20" },
        { false, 104, { 70007 }, '8', true, 0, "09:30" },
        { false, 102, { 70010 }, '6', true, 0, "10:05" },
        { true, 203, { 70004, 70006 }, '6', true, 0, "06:30" },
        { true, 204, { 70008 }, '6', true, 0, "15:10" },
        { false, 103, { 70001, 70013 }, '3', true, 0, "10:50" },
        // Today: the whole road.
        { false, 101, { 70001 }, '6', false, 300, "" },
        { true, 201, { 70002, 70005 }, '6', false, 320, "" },
        { false, 105, { 70001, 70006 }, '5', false, 150, "" },
        { true, 202, { 70003, 70005 }, '5', false, 140, "" }, // the critical potassium
        { false, 104, { 70007 }, '5', false, 120, "" },
        { true, 204, { 70001 }, '5', false, 130, "" },
        { false, 102, { 70011 }, '5', false, 110, "" },
        { false, 101, { 70002, 70004 }, '2', false, 70, "" },
        { true, 203, { 70001 }, '2', false, 75, "" },
        { false, 103, { 70007 }, '1', false, 40, "" },
        { true, 201, { 70001, 70003 }, '1', false, 45, "" },
        { false, 102, { 70012 }, '1', false, 35, "" },
        { true, 202, { 70004 }, '3', false, 90, "" },
        { false, 101, { 70001, 70002 }, '0', false, 15, "" },
        { true, 204, { 70001, 70007 }, '0', false, 20, "" },
        { false, 105, { 70014 }, '0', false, 10, "" },
        { true, 203, { 70009 }, '0', false, 25, "" },
        // An outpatient whose two requests go into one yellow tube.
        { false, 103, { 70002, 70003 }, '0', false, 12, "" },
    };
    const QStringList returnReasons = { u8("溶血"), u8("采集量不足") };
    int caseNo = 0;
    for (const Case &c : cases) {
        const QDate day = c.yesterday ? yesterday : today;
        const QDateTime requested = at(day, c.minutesAgo, c.time);
        Patient &patient = road.newPatient(day.addDays(-road.rng().between(0, 2000)));
        const Visit visit = c.inpatient ? road.newAdmission(patient, requested.addDays(-road.rng().between(1, 6)), c.place)
                                        : road.newOutpatientVisit(patient, requested, c.place);
        // Requests of the visit go into tubes by category; each tube shares the case's state.
        std::map<QString, std::vector<int>> byTube;
        for (int t : c.treatments)
            byTube[QString::fromLatin1(findTreatment(t)->tube)].push_back(t);
        for (const auto &[category, list] : byTube) {
            TubePlan tube;
            tube.category = category;
            tube.treatments = list;
            tube.state = c.state;
            tube.requested = requested;
            tube.urgent = c.place == 105;
            if (c.state == '3')
                tube.returnReason = returnReasons.at(caseNo % returnReasons.size());
            if (caseNo == 12)
                tube.forced.insert(2020, QStringLiteral("6.85")); // K+ beyond the critical limit 6.2
            // A few abnormal results among the printed reports: anaemia, a raised ALT, a high glucose.
            if (caseNo == 2)
                tube.forced.insert(1013, QStringLiteral("92"));
            if (caseNo == 3) {
                tube.forced.insert(2001, QStringLiteral("128"));
                tube.forced.insert(2015, QStringLiteral("9.80"));
            }
            road.writeTube(visit, tube);
        }
        ++caseNo;
    }
    road.flush();
    road.syncSequences();
}

} // namespace

void seed(Database &db, const SeedOptions &options, const Progress &progress)
{
    if (options.password.trimmed().isEmpty())
        throw DbError(DbError::Kind::Other, QStringLiteral("seed-demo needs a password (--password)"));
    if (!db.tableExists(QStringLiteral("BM_YGBM00")))
        throw DbError(DbError::Kind::Other, QStringLiteral("seed-demo: the database has no schema yet; run init first"));
    const QString existing
        = db.scalarText(QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00 WHERE XKH000 IN ('0001', '1001', '1002', '2001', '3001')"));
    if (existing != u"0")
        throw DbError(DbError::Kind::Other,
            QStringLiteral("seed-demo: the demo hospital is already loaded (staff 0001 exists); a second load would duplicate it. Use a "
                           "fresh database."));
    if (db.scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000")) != u"0")
        throw DbError(DbError::Kind::Other,
            QStringLiteral(
                "seed-demo: the database already holds laboratory requests; the demo hospital goes into a fresh database only."));

    const SchemaModel model = schemaModel();
    const QDateTime now = db.serverNow();
    Transaction tx(db);
    progress(QStringLiteral("hospital, departments and parameters"), 1, 4);
    seedSystem(db, model, now.date());
    progress(QStringLiteral("staff and rights"), 2, 4);
    seedStaffAndRights(db, model, options.password, now.date());
    progress(QStringLiteral("dictionaries"), 3, 4);
    seedDictionaries(db, model, now.date());
    // The technician works in the blood and chemistry teams; staff in no team may choose any.
    for (const char *team : { "01", "02" })
        db.exec(QStringLiteral("INSERT INTO JY_XZRY00 (XZBH00, YGBH00) SELECT ?, YGBH00 FROM BM_YGBM00 WHERE XKH000 = ?"),
            { QString::fromLatin1(team), QStringLiteral("1001") });
    progress(QStringLiteral("patients and requests"), 4, 4);
    seedRoad(db, model, now);
    advanceAllSequences(db);
    tx.commit();
    db.refreshStatistics(Database::Statistics::AfterLoad);
}

} // namespace lis::demo
