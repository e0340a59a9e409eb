#include "data/schema/SchemaParts.h"

namespace lis::schema {

// Columns shared by the working and the final result table.
static const char *const kResultColumns
    = "JYYWID I=0, PYRQ00 T8!, YBH000 T6!, TXM000 T10, ZLXMID I, BGXMID I!, YQDH00 T2, JYJG00 T200, YSJYJG T200, OD0000 T40, "
      "JGDW00 T10, CKXX00 T40, CKSX00 T40, CKFW00 T100, JGZCBZ T10, JJZSX0 T40, JJZXX0 T40, SFCJJZ T1, SFDY00 T1='N', FSBZ00 T1='N', "
      "SECTOR I, CUPNUM I, PHOTO1 B, PHOTO2 B, PHOTO3 B, YQJCRQ T20, BGRQ00 T8, BGSJ00 T8, CZR000 I, SHR000 I, HBHYBH T20, JGBZ00 T200";

void addLabTables(Migration &m)
{
    // Instruments and manual benches. FROMYQ names another instrument whose report items this one accepts.
    addTable(m, "JY_JYYQZD",
        "YQDH00 T2!, YQMC00 T60, YQJC00 T20, ZYZBID I, JYXZ00 T20, YQFLZM T2, JSJMC0 T60, COMID0 T10, BTL000 I, SJW000 I, "
        "JYW000 T10, TZW000 T4, SGBZ00 T1='N', YXZT00 T10, LJRQ00 T8, YQZZDJ T60, YQSM00 T200, BBID00 T5, SJ0000 T60, "
        "BGYS00 T60, BGMC00 T60, BGYSZ0 T20, SFTMSX T2, TTMTYB T1='N', YQDYJ0 T100, FROMYQ T2, YXBZ00 T1='Y', PYSM00 T10, WBSM00 T10",
        "YQDH00");

    // Report items: one row per reportable item of one instrument.
    addTable(m, "JY_BGXMZD",
        "BGXMID I!, YQDH00 T2, BZBM00 T100, YQXMDM T20, ZWMC00 T40, YWMC00 T40, JGLX00 T1='N', JD0000 T2, JGJZYZ N, JYFF00 T60, "
        "DW0000 T10, CKZBB0 T1='N', CKZNL0 T1='N', CKZXB0 T1='N', CKZBL0 T1='N', QSZ000 T60, DYSX00 I, SYBZ00 T1='Y', "
        "SFZHXM T1='N', JKBH00 T20, XMSM00 T200, PYSM00 T10, WBSM00 T10",
        "BGXMID");

    // Reference values of report items (by specimen, sex and age band).
    addTable(m, "JY_XMCKZ0",
        "ID0000 I!, BGXMID I!, BBID00 T5, XBDM00 T1='W', NLXX00 N, NLSX00 N, NLDW00 T1='Y', CKXX00 T40, CKSX00 T40, CKFW00 T100, "
        "CKZDY0 T1='Y', XXTS00 T10, SXTS00 T10, JJZSX0 T40, JJZXX0 T40",
        "ID0000");

    // Treatment item -> report items per instrument.
    addTable(m, "JY_ZLBGDY", "ZLXMID I!, YQDH00 T2!, BGXMID I!", "ZLXMID, YQDH00, BGXMID");

    // Laboratory requests and samples: one row per requested test of one patient. Tube = rows of one
    // TXM000; sample = rows of one (PYRQ00, YBH000).
    addTable(m, "JY_YW0000",
        "JYYWID I!, YJDJH0 I, YJFZH0 I, ZLXMID I, BRID00 I, BRXM00 T30, XB0000 T1, CSRQ00 T8, CH0000 T10, MZZYBZ T1='0', "
        "ZYGHID I, ZYHGHH T12, MZKID0 T30, SFTJ00 T1='N', SFKY00 T1='N', SQRQ00 T8, SQSJ00 T8, SQKS00 I, SQBQ00 I, SQYS00 I, "
        "ZDID00 T10, LRY000 I, JYDLY0 T1, SFBZ00 T1='0', BBID00 T5, TXM000 T10, SGCJQZ T10, BBCYRQ T8, BBCYSJ T8, BBCJR0 I, "
        "BBCJL0 T10, BBSM00 T16, CJBZ00 T100, CJDYRQ T17, BBSDR0 I, BBSDRQ T8, BBSDSJ T8, QSDYRQ T17, THYY00 T40, QDXH00 T20, "
        "KWH000 T20, PICID0 I, YQDH00 T2, YBH000 T6, PYRQ00 T8, PYSJ00 T8, JGZT00 T1='0', BGR000 I, BGJYR0 I, CZY000 I, "
        "CBGRQ0 T8, CBGSJ0 T8, CXSHYY T100, YXBZ00 T1='N', SFJM00 T1='N', SFYB00 T1='N', DYBZ00 T200, BBBZ00 T200, BGCKR0 I, "
        "BGCKSJ T17, DYCS00 I=0",
        "JYYWID");

    // Results. The working table holds the rows of samples not yet reviewed (instrument results arrive
    // here before a request is bound, with JYYWID 0), so its identity is the sample and the report item.
    // The final table keeps the same key (a reviewed sample has one result per item) and carries JGID00
    // as a unique row id for the rows that other tables and exports point at.
    m.tables.push_back(
        table(QStringLiteral("JY_JYJG00_TEMP"), QString::fromLatin1(kResultColumns), QStringLiteral("PYRQ00, YBH000, BGXMID")));
    m.tables.push_back(table(QStringLiteral("JY_JYJG00"), QStringLiteral("JGID00 I!, ") + QString::fromLatin1(kResultColumns),
        QStringLiteral("PYRQ00, YBH000, BGXMID")));

    // Sample merges: one row per member sample (HBHYBH merged sample key, HBYBH0 member key, both
    // PYRQ00||YBH000).
    addTable(
        m, "JY_YBHHB0", "YBHBID I!, HBHYBH T20, HBRQ00 T8, HBSJ00 T8, HBR000 I, HBYBH0 T20, CFCLBZ T1='0', JYYWID I, DYBZ00 T1", "YBHBID");

    // Patient photos taken at collection.
    addTable(m, "JY_BRXMPC", "PICID0 I!, EPHOTO B, PZRQ00 T8, PZSJ00 T8, PZR000 I", "PICID0");
}

} // namespace lis::schema
