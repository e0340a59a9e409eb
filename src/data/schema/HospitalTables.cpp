#include "data/schema/SchemaParts.h"

namespace lis::schema {

// Tables the other hospital subsystems own. This client reads them (and, for walk-in and
// health-check patients, registers a few rows itself); they hold at least the columns the
// laboratory uses.
void addHospitalTables(Migration &m)
{
    // Staff. XKH000 is the login name, compared upper-cased. YHKL00/YHKL01 hold password digests,
    // DLMM00 the older reversible form, MMQRRQ the date of the last password change.
    addTable(m, "BM_YGBM00",
        "YGBH00 I!, XKH000 T20, ZWXM00 T30, BMBH00 I, CZBZ00 T1='1', DLMM00 T100, YHKL00 T100, YHKL01 T100, MMQRRQ T8, "
        "YGXB00 T2, ZC0000 T20, PYSM00 T10, WBSM00 T10",
        "YGBH00");

    // Departments and wards. BMXZ00 is the department nature, BH0000 the sort key of the login list.
    addTable(m, "BM_BMBM00",
        "BMBH00 I!, BMMC00 T40, BMXZ00 T2, FLAG00 T1='1', CZBZ00 T1='1', JKBH01 T20, BH0000 T20, YYID00 T10, PYSM00 T10, WBSM00 T10",
        "BMBH00");

    // Patients. BRBLH0 is the record number (health-check persons: "TJ" + eight digits), MRN000 the
    // other system's patient number, ICKH00 the patient card, ZJLX00/SFZH00 the identity document.
    addTable(m, "BM_BRXXB0",
        "BRID00 I!, BRXM00 T30, BRXB00 T2, BRCSRQ T8, BRBLH0 T30, MRN000 T30, FBBH00 I, YBLB00 T20, ICKH00 T30, ZJLX00 T20, "
        "SFZH00 T30, JTDZ00 T100, LXDH00 T30, LXR000 T30, GZDW00 T100, CZY000 I, CZRQ00 T8, CZSJ00 T8, PYSM00 T10, WBSM00 T10",
        "BRID00");
    // Fee classes of patients.
    addTable(m, "BM_BRFBB0", "FBBH00 I!, FBMC00 T30, PYSM00 T10, WBSM00 T10", "FBBH00");
    // Outpatient registration classes (health-check registrations use the class named "体检号").
    addTable(m, "BM_GHLBB0", "LBBH00 I!, LBMC00 T30", "LBBH00");

    // Specimen types.
    addTable(m, "BM_BBZD00", "BBID00 T5!, BBMC00 T40, YWMC00 T40, PYSM00 T10, WBSM00 T10, YXBZ00 T1='Y'", "BBID00");

    // Treatment items (orderable tests and fees). LBBH00 is the item class ('4' laboratory items),
    // SJXMBH the parent item of the hierarchy, JKBH01 the code in an external system, DJ0000 the price,
    // TMSFWK whether a request of the item may be collected without a barcode.
    addTable(m, "BM_ZLZD00",
        "ZLXMID I!, ZLXMBH T20, ZLXMJC T40, ZLXMMC T100, LBBH00 T4, LBBZ00 T1, SJXMBH T20, JKBH01 T30, DJ0000 N, DW0000 T10, "
        "BBID00 T5, ZYZBID I, TMSFWK T1='N', YXBZ00 T1='Y', PYSM00 T10, WBSM00 T10",
        "ZLXMID");
    // Item classes; SFYXSQ = 'Y' when items of the class may be requested.
    addTable(m, "BM_ZLXMLB", "LBBH00 T4!, LBMC00 T30, SFYXSQ T1='N'", "LBBH00");
    // Specimens allowed per item (an item without rows allows every specimen).
    addTable(m, "BM_JYXMBB", "ZLXMID I!, BBID00 T5!", "ZLXMID, BBID00");
    // Laboratory professional groups.
    addTable(m, "BM_JYZYZB", "ZYZBID I!, ZYZBMC T40, SYBZ00 T1='Y', PYSM00 T10, WBSM00 T10", "ZYZBID");
    // Service counters; FLAG00 'J' marks the laboratory collection counters.
    addTable(m, "BM_CKBM00", "CKBH00 I!, CKMC00 T40, FLAG00 T2, BMBH00 I, JQBH00 I, ZT0000 T1='2', CKLXID I", "CKBH00");

    // Outpatient registrations: ZYGHID of an outpatient request is GHID00.
    addTable(m, "SF_BRXXB0",
        "GHID00 I!, GHH000 T12, BRID00 I, XM0000 T30, XB0000 T2, CSRQ00 T8, FBBH00 I, LBBH00 I, GHRQ00 T8, GHSJ00 T8, JZRQ00 T8, "
        "KSBH00 I, YSBH00 I, THBZ00 T1='N', GHZT00 T1='1', GHF000 N, ZLF000 N, YXTS00 I, JZBZ00 T1='N', FZBZ00 T1, CZY000 I",
        "GHID00");
    // Inpatient admissions: ZYGHID of an inpatient request is ZYID00. BRZT00 '20' = admitted.
    addTable(m, "ZY_BRXXB0",
        "ZYID00 I!, ZYH000 T12, BRID00 I, MRN000 T30, XM0000 T30, XB0000 T2, CSRQ00 T8, FBBH00 I, DQKS00 I, DQBQ00 I, RYCWH0 T10, "
        "BRZT00 T2, RYRQ00 T8, RYSJ00 T8, CYRQ00 T8, ZDID00 T20, YJJ000 N, FYZE00 N",
        "ZYID00");
    // Charge details of outpatients and inpatients (DJH000 = charge document, CZRQ00 = charge date).
    addTable(m, "SF_BRFY00",
        "ID0000 I!, DJH000 I, GHID00 I, BRID00 I, YJDJH0 I, SFXMID I, ZLXMID I, SL0000 N, DJ0000 N, JE0000 N, CZY000 I, CZRQ00 T8, CZSJ00 "
        "T8",
        "ID0000");
    addTable(m, "ZY_BRFY00",
        "ID0000 I!, DJH000 I, ZYID00 I, BRID00 I, YJDJH0 I, SFXMID I, ZLXMID I, SL0000 N, DJ0000 N, JE0000 N, CZY000 I, CZRQ00 T8, CZSJ00 "
        "T8",
        "ID0000");

    // Medical-technology orders: one row per ordered examination. XMZT00 is the order state of the
    // hospital system; a write-off order carries in CXDJH0 the order it reverses (VW_YJ_YW0000
    // derives the cancelled quantity from those). ZJE000 is the line's amount.
    addTable(m, "YJ_YW0000",
        "YJDJH0 I!, YJFZH0 I, BRID00 I, ZYGHID I, ZYHGHH T12, MZZYBZ T1, BRXM00 T30, XB0000 T2, CSRQ00 T8, YEXM00 T30, "
        "ZLXMID I, SL0000 N=1, ZXSL00 N=0, DW0000 T10, DJ0000 N, ZJE000 N, XMZT00 T1='0', YJKSBH I, KDYS00 I, KDKSBH I, "
        "KDBQ00 I, YSSZKS I, KDRQ00 T8, KDSJ00 T8, ZDID00 T20, LRXM00 T30, JZBZ00 T1='N', FBZXBZ T1, BWMC00 T40, "
        "APRXM0 T30, APRQ00 T8, APSJ00 T8, JGLR00 T1, ZXR000 I, ZXRQ00 T8, ZXSJ00 T8, JGBGRQ T8, JGBGYS I, SFDJH0 I, "
        "YZCFID I, YPNM00 T20, DCBZ00 T1, CXDJH0 I, BBID00 T5, YJLRBZ T1, HISYJH T30",
        "YJDJH0");
    // Detail lines (sub-items) of an order.
    addTable(m, "YJ_YWMX00", "ID0000 I!, YJDJH0 I!, ZLXMID I, XMMC00 T60, JGDW00 T8, CKZ000 T60, JGMS00 T100, BZ0000 T100, SL0000 N=1",
        "ID0000");
    // Charge lines of orders converted from an external system (CFLSH0 = that system's charge number).
    addTable(m, "YJ_YWJJ00", "ID0000 I!, YJDJH0 I, SFXMID I, JJJE00 N, SL0000 N, CFLSH0 T40", "ID0000");
}

} // namespace lis::schema
