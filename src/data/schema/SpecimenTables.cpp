#include "data/schema/SchemaParts.h"

namespace lis::schema {

// The specimen road: barcode categories, tube makers, hand-over, pickup vouchers, the collection
// queue and the staging of external orders.
void addSpecimenTables(Migration &m)
{
    // Barcode categories: the first two characters of every barcode name the category.
    addTable(m, "JY_TXMLB0",
        "TXMQZ0 T2!, TXMMC0 T20, TXMMS0 T200, TJJ000 T20, YBTJ00 T20, TXMYSZ T20, SYBZ00 T1='Y', YBSM00 T20, TXMCD0 I, TDTXM0 T2",
        "TXMQZ0");
    // Requestable item -> barcode category.
    addTable(m, "JY_TXMDY0", "ZLXMID I!, TXMQZ0 T2!", "ZLXMID, TXMQZ0");
    // Tube makers; the one with DQZY00 'Y' gives the collection prefix SGCJQZ.
    addTable(m, "JY_SGCJZD", "SGCJID I!, SGCJMC T60, QZ0000 T10, DQZY00 T1='N', PYSM00 T10, WBSM00 T10", "SGCJID");

    // Orderly hand-over of tubes: at most one row per tube and kind (1 taken from the ward, 2 delivered).
    addTable(m, "JY_HGSJJL", "TXM000 T10!, JJLB00 T1!, SCR000 I, SDR000 I, SDRQ00 T8, SDSJ00 T8", "TXM000, JJLB00");

    // Report pickup: time rules (SJID00 -1 and -2 are the voucher's foot lines), places, the
    // assignment per item, and the weekday prefixes of the pickup serial.
    addTable(m, "JY_QDSJ00", "SJID00 I!, SJ0000 T500, LX0000 T1", "SJID00");
    addTable(m, "JY_QDDD00", "DDID00 I!, DDMC00 T100", "DDID00");
    addTable(m, "JY_QDPZ00", "ZLXMID I!, SJID00 I, DDID00 I, SFSY00 T1='Y'", "ZLXMID");
    addTable(m, "JY_QDXHQZ", "CJXQ00 T20!, QZMC00 T20", "CJXQ00");

    // Queue tickets of the collection counters.
    addTable(m, "JY_PDJHB0",
        "DLID00 I!, DLH000 T6, BRID00 I, DLLXID I, DLHMYX T1='0', PHRQ00 T8, JHBZ00 T1='0', CYCKBH I, CKMC00 T40, DJSJ00 T8, "
        "HJSJJG I, JHCS00 I=0",
        "DLID00");

    // Charged laboratory lines imported from an external hospital system before they become orders.
    addTable(m, "JY_VXLIS0",
        "KSBH00 I, MZZYBZ T1, LSH000 T30, BRBLH0 T30, BRXM00 T30, BRXB00 T2, BRCSRQ T8, FBBH00 I, RYRQSJ T20, ZDID00 T20, "
        "CH0000 T10, CFLSH0 T40, ZLXMID I, ZXRQSJ T20, SFXMID T30, DJ0000 N, SL0000 N, ZYHGHH T12, KDYS00 T30, KDRQ00 T8, "
        "KDSJ00 T8, KDKS00 T30, KDBQ00 T30");
}

} // namespace lis::schema
