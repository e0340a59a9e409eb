#include "data/schema/SchemaParts.h"

namespace lis::schema {

void addTable(Migration &m, const char *name, const char *columns, const char *primaryKey)
{
    m.tables.push_back(table(QString::fromLatin1(name), QString::fromLatin1(columns), QString::fromLatin1(primaryKey)));
}

void addIndex(Migration &m, const char *name, const char *tableName, const char *columns, bool unique)
{
    m.indexes.push_back(index(QString::fromLatin1(name), QString::fromLatin1(tableName), QString::fromLatin1(columns), unique));
}

void addSystemTables(Migration &m)
{
    // Schema register: one row per schema account; DBBB00 is the schema version the start-up check reads.
    // The password columns are kept for the shared register's shape; this program never fills or reads them.
    addTable(m, "XT_DBMS00", "SJKYH0 T30!, SYZT00 T1, SJKKL0 T100, SJKMM0 T100, DBBB00 T20", "SJKYH0");

    // Connection log: one row per opened connection; old rows are trimmed in small batches at login.
    addTable(m, "XT_XTLJ00", "IP0000 T100, XTDM00 T2, PROGRAM T100, SID000 T30, SERIAL T40, LJRQ00 T8, LJSJ00 T8, BZ0000 T200");

    // Subsystems with their registered version, department natures and login mode.
    addTable(m, "XT_YYXT00", "XTDM00 T2!, XTMC00 T40, XTBB00 T30, BBXH00 I, BMXZ00 T20, DLFS00 T2, MMXSF0 T2", "XTDM00");

    // Hospitals.
    addTable(m, "XT_YYXX00", "YYID00 T10!, YYQC00 T100, YYJC00 T40, YYBZ10 T100, YYBZ20 T100, YYFZ00 T100, FLAG00 T1", "YYID00");

    // Error log written from the error dialog; E_RQSJ records when (date and time, server clock).
    addTable(m, "XT_ERROR0", "E_ID00 I!, E_YGBH I, E_NAME T30, E_JSJ0 T100, E_XTDM T2, E_MSG0 T, E_RQSJ T17", "E_ID00");

    // Session log: one row per login, closed with the leaving date and time. DLRQ00/DLSJ00 keep the
    // login moment so the log query can sort without parsing the connection text.
    addTable(m, "XT_XTRZ00",
        "LSH000 I!, YGBH00 I, DLJSJ0 T100, XTDM00 T2, JCID00 T40, BZ0000 T300, DLKS00 I, DLRQ00 T8, DLSJ00 T8, TCRQ00 T8, TCSJ00 T8",
        "LSH000");

    // Hospital-wide parameters. No key on NAME00: the same name may be stored for several systems
    // (SYXT00 "999", "J", "J,Z"...), and the first row returned wins in the cache.
    addTable(m, "XT_XTCS00", "NAME00 T60!, VALUE0 T500, SYXT00 T40, BZ0000 T200");

    // Per-user settings (grid column widths by caption, printers, skin, look-up options).
    addTable(m, "XT_YHCS00", "YGBH00 I!, NAME00 T100!, VALUE0 T500, BZ0000 T200", "YGBH00, NAME00");

    // Code dictionary: return reasons (BBTHYY), specimen states (BBZT00), review withdrawal reasons (CXYY00)...
    addTable(m, "XT_ZD0000",
        "ZDBM00 T10!, ZDMC00 T40, DM0000 T16!, VALUE0 T70, PYSM00 T10, WBSM00 T10, YXBZ00 T1='1', MRBZ00 T1, XTBZ00 T1, WHBZ00 T1",
        "ZDBM00, DM0000");

    // Function rights of the laboratory: the dictionary and the grants per staff and instrument
    // ("$$" for grants not bound to an instrument).
    addTable(m, "JY_QXZD00", "QXID00 I!, QXLX00 T8, QXGNDH T20, QXGNMC T40, QXGNSM T200", "QXID00");
    addTable(m, "JY_YGQXZD", "YGBH00 I!, YQDH00 T2!, QXID00 I!", "YGBH00, YQDH00, QXID00");

    // Modules of the suite (each switches on one main-window action) and the rights to them. A user
    // holds a module directly (XT_YHMKQX) or through a group (XT_YHZB00 + XT_ZBMKQX); VW_XT_YHMKQX
    // unites both. XT_ZBQX00 lists which groups may use a subsystem at all.
    addTable(m, "XT_XTMK00", "MKDM00 T20!, XTDM00 T2, MKNBMC T60, MKWBMC T60, BZ0000 T1, PLXH00 I", "MKDM00");
    addTable(m, "XT_XTZB00", "ZBDM00 T10!, ZBMC00 T40, ZBJB00 T10, XTDM00 T2", "ZBDM00");
    addTable(m, "XT_ZBQX00", "XTDM00 T2!, ZBDM00 T10!", "XTDM00, ZBDM00");
    addTable(m, "XT_ZBMKQX", "ZBDM00 T10!, XTDM00 T2!, MKDM00 T20!", "ZBDM00, XTDM00, MKDM00");
    addTable(m, "XT_YHZB00", "YGBH00 I!, ZBDM00 T10!", "YGBH00, ZBDM00");
    addTable(m, "XT_YHMKQX", "YGBH00 I!, XTDM00 T2!, MKDM00 T20!", "YGBH00, XTDM00, MKDM00");
    // Departments a user may work in per subsystem, in the order of the login list.
    addTable(m, "XT_YHBMQX", "XTDM00 T2!, YGBH00 I!, BMBH00 I!, PLXH00 I", "XTDM00, YGBH00, BMBH00");

    // Operation log (service-window state changes and the like).
    addTable(m, "XT_XTCZRZ", "CZID00 I!, CZTABLE T30, CZLX00 T4, CZRYBM I, CZNR00 T, DATAID T40, CZRQ00 T8, CZSJ00 T8", "CZID00");

    // System notices and who has read them in which department.
    addTable(
        m, "HT_XTTSXX", "XH0000 I!, XTDM00 T2, BT0000 T100, NR0000 T, FBR000 I, FBRQ00 T8, FBSJ00 T8, YXQ000 T8, JSKSBH T500", "XH0000");
    addTable(m, "XT_YHXXRZ", "ID0000 I!, XH0000 T20, XTDM00 T2, JSKSBH I, JSYGBH I, JSRQ00 T8, JSSJ00 T8", "ID0000");

    // Service-window devices by workstation address.
    addTable(m, "XT_SQIPDZ", "JQBH00 I!, JQMC00 T40, IP0000 T40, ZT0000 T1", "JQBH00");

    // Diagnoses.
    addTable(m, "XT_ICD900", "ICD900 T20!, JBMC00 T100, PYSM00 T10, WBSM00 T10", "ICD900");

    // Staff cards: several cards per person over time, one valid (ZT0000 '1').
    addTable(m, "IC_YHXX00", "YGBH00 I!, ICKH00 T30, ICKMM0 T100, ZT0000 T1");
}

} // namespace lis::schema
