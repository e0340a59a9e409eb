/*
 * Builds the first schema step. initialSchema fills one Migration from the per-module parts: the
 * tables of each module, then the sequences, the indexes over those tables, and the views.
 * addSequences and addIndexes supply the sequence and index lists. sequenceOwners maps each
 * sequence whose numbers become integer ids to the table column it feeds, and is built once and
 * shared by every caller.
 */
#include "data/schema/SchemaParts.h"
#include "data/schema/SchemaSteps.h"

namespace lis {

namespace schema {

// Sequences keep the names the hospital database gives them (SEQ_/SQ_ + table + column).
void addSequences(Migration &m)
{
    // SQ_SF_BRXXB0_GHH000, SEQ_TJ_BRXXB0_BRBLH0, SEQ_JY_YW0000_QDXH00, SQ_JY_SJRKB0_RKDH00 and
    // SQ_WZ_QLD000_KSQLDH have no entry in sequenceOwners because their numbers go into text.
    static const char *const names[] = {
        // requests, results, orders, patients, visits
        "SEQ_JY_YW0000_LSID00",
        "SEQ_JY_JYJG00_JGID00",
        "SQ_YJ_YW0000_YJDJH0",
        "SQ_YJ_YWMX00_ID0000",
        "SQ_YJ_YWJJ00_ID0000",
        "SQ_SF_BRXXB0_GHID00",
        "SQ_SF_BRXXB0_GHH000",
        "SQ_ZY_BRXXB0_ZYID00",
        "SQ_BM_BRXXB0_BRID00",
        "SEQ_TJ_BRXXB0_BRBLH0",
        "SQ_JY_YW0000_PICID0",
        "SEQ_JY_YW0000_QDXH00",
        "SEQ_JY_YBHHB0_YBHBID",
        "SQ_JY_PDJHB0_DLID00",
        // dictionaries
        "SEQ_JY_BGXMZD_BGXMID",
        "SEQ_JY_XMCKZ0_ID0000",
        "SEQ_JY_KSSZD0_KSSID0",
        "SEQ_JY_XJZD00_XJID00",
        "SEQ_JY_XJBGJG_BGJGID",
        "SEQ_JY_ZKWZD0_ZKWBH0",
        // reagents and materials
        "SEQ_JY_SJB000_SJBH00",
        "SEQ_JY_SJGYS0_GYSBH0",
        "SEQ_JY_SJJCB0_SJJCID",
        "SEQ_JY_SJRKB0_RKID00",
        "SQ_JY_SJRKB0_RKDH00",
        "SQ_WZ_QLD000_KSQLDH",
        "SQ_WZ_QLDMX0_QLMXID",
        // system logs
        "SQ_XT_ERROR0_E_ID00",
        "SQ_XT_XTRZ00_LSH000",
        "SQ_XT_XTCZRZ_ID0000",
        "SQ_XT_YHXXRZ_ID0000",
        "SQ_HT_XTTSXX_XH0000",
    };
    // Every name is pushed with the same value 1, so a name listed twice would be added twice.
    for (const char *n : names)
        m.sequences.push_back({ QString::fromLatin1(n), 1 });
}

// Every query path of the windows has its index: the workbench by sample and by instrument and day,
// collection and sign-in by barcode, patient and visit, the state lists by state and request date.
void addIndexes(Migration &m)
{
    // A sample is the rows of one (PYRQ00, YBH000), so this key finds one sample's request rows.
    addIndex(m, "IX_JY_YW0000_SAMPLE", "JY_YW0000", "PYRQ00, YBH000");
    // The later step sampleListIndex drops this index and adds (YQDH00, PYRQ00, YBH000), so an
    // instrument's day is read in sample order.
    addIndex(m, "IX_JY_YW0000_YQRQ", "JY_YW0000", "YQDH00, PYRQ00");
    addIndex(m, "IX_JY_YW0000_TXM", "JY_YW0000", "TXM000");
    addIndex(m, "IX_JY_YW0000_BRID", "JY_YW0000", "BRID00");
    // ZYGHID holds GHID00 for outpatient requests and ZYID00 for inpatient ones. These come from
    // two sequences whose numbers can coincide, so MZZYBZ sits beside it to tell the visits apart;
    // the same holds for ZYHGHH below.
    addIndex(m, "IX_JY_YW0000_VISIT", "JY_YW0000", "ZYGHID, MZZYBZ");
    addIndex(m, "IX_JY_YW0000_ZYHGHH", "JY_YW0000", "ZYHGHH, MZZYBZ");
    addIndex(m, "IX_JY_YW0000_STATE", "JY_YW0000", "JGZT00, SQRQ00");
    addIndex(m, "IX_JY_YW0000_YJDJH", "JY_YW0000", "YJDJH0");
    addIndex(m, "IX_JY_YW0000_SQKS", "JY_YW0000", "SQKS00, JGZT00");
    addIndex(m, "IX_JY_YW0000_SQBQ", "JY_YW0000", "SQBQ00, JGZT00");
    addIndex(m, "IX_JY_YW0000_SIGNIN", "JY_YW0000", "BBSDRQ");

    // The key of JY_JYJG00 is (PYRQ00, YBH000, BGXMID), so this unique index is what keeps JGID00,
    // the row id other tables point at, from repeating.
    addIndex(m, "IX_JY_JYJG00_JGID", "JY_JYJG00", "JGID00", true);
    addIndex(m, "IX_JY_JYJG00_JYYWID", "JY_JYJG00", "JYYWID");
    addIndex(m, "IX_JY_JYJG00_YQRQ", "JY_JYJG00", "YQDH00, PYRQ00");
    addIndex(m, "IX_JY_JYJG00_BGXM", "JY_JYJG00", "BGXMID, PYRQ00");
    addIndex(m, "IX_JY_JYJG00_TEMP_JYYWID", "JY_JYJG00_TEMP", "JYYWID");
    addIndex(m, "IX_JY_JYJG00_TEMP_YQRQ", "JY_JYJG00_TEMP", "YQDH00, PYRQ00");

    addIndex(m, "IX_JY_XMCKZ0_BGXM", "JY_XMCKZ0", "BGXMID");
    addIndex(m, "IX_JY_BGXMZD_YQDH", "JY_BGXMZD", "YQDH00, DYSX00");
    addIndex(m, "IX_JY_ZLBGDY_BGXM", "JY_ZLBGDY", "BGXMID");
    // A merge row can be found from either end: by the member sample key or by the merged sample
    // key.
    addIndex(m, "IX_JY_YBHHB0_MEMBER", "JY_YBHHB0", "HBYBH0");
    addIndex(m, "IX_JY_YBHHB0_MERGED", "JY_YBHHB0", "HBHYBH");
    addIndex(m, "IX_JY_PDJHB0_DAY", "JY_PDJHB0", "PHRQ00, JHBZ00");
    addIndex(m, "IX_JY_VXLIS0_KSBH", "JY_VXLIS0", "KSBH00");
    addIndex(m, "IX_JY_VXLIS0_BRBLH", "JY_VXLIS0", "BRBLH0");

    addIndex(m, "IX_BM_YGBM00_XKH", "BM_YGBM00", "XKH000");
    addIndex(m, "IX_BM_YGBM00_BMBH", "BM_YGBM00", "BMBH00");
    addIndex(m, "IX_BM_BRXXB0_BRBLH", "BM_BRXXB0", "BRBLH0");
    addIndex(m, "IX_BM_BRXXB0_MRN", "BM_BRXXB0", "MRN000");
    addIndex(m, "IX_SF_BRXXB0_GHH", "SF_BRXXB0", "GHH000");
    addIndex(m, "IX_SF_BRXXB0_BRID", "SF_BRXXB0", "BRID00");
    addIndex(m, "IX_ZY_BRXXB0_ZYH", "ZY_BRXXB0", "ZYH000");
    addIndex(m, "IX_ZY_BRXXB0_BRID", "ZY_BRXXB0", "BRID00");
    addIndex(m, "IX_SF_BRFY00_DJH", "SF_BRFY00", "DJH000");
    addIndex(m, "IX_SF_BRFY00_CZRQ", "SF_BRFY00", "CZRQ00");
    addIndex(m, "IX_ZY_BRFY00_DJH", "ZY_BRFY00", "DJH000");
    addIndex(m, "IX_ZY_BRFY00_CZRQ", "ZY_BRFY00", "CZRQ00");
    addIndex(m, "IX_YJ_YW0000_VISIT", "YJ_YW0000", "ZYGHID, MZZYBZ");
    addIndex(m, "IX_YJ_YW0000_BRID", "YJ_YW0000", "BRID00");
    addIndex(m, "IX_YJ_YW0000_KDRQ", "YJ_YW0000", "KDRQ00");
    // A write-off order carries in CXDJH0 the order it reverses; this index finds the write-offs
    // of one order.
    addIndex(m, "IX_YJ_YW0000_CXDJH", "YJ_YW0000", "CXDJH0");
    addIndex(m, "IX_YJ_YW0000_SFDJH", "YJ_YW0000", "SFDJH0");
    addIndex(m, "IX_YJ_YWMX00_YJDJH", "YJ_YWMX00", "YJDJH0");
    addIndex(m, "IX_YJ_YWJJ00_CFLSH", "YJ_YWJJ00", "CFLSH0");
    addIndex(m, "IX_YJ_YWJJ00_YJDJH", "YJ_YWJJ00", "YJDJH0");

    addIndex(m, "IX_XT_XTCS00_NAME", "XT_XTCS00", "NAME00");
    addIndex(m, "IX_XT_XTLJ00_LJRQ", "XT_XTLJ00", "LJRQ00");
    addIndex(m, "IX_XT_XTRZ00_YGBH", "XT_XTRZ00", "YGBH00");
    addIndex(m, "IX_XT_YHXXRZ_USER", "XT_YHXXRZ", "JSYGBH, JSKSBH");
    addIndex(m, "IX_XT_YHBMQX_USER", "XT_YHBMQX", "YGBH00, XTDM00");
    addIndex(m, "IX_XT_YHMKQX_USER", "XT_YHMKQX", "YGBH00, XTDM00");
    addIndex(m, "IX_IC_YHXX00_YGBH", "IC_YHXX00", "YGBH00");
    addIndex(m, "IX_JY_YGQXZD_QXID", "JY_YGQXZD", "QXID00");
}

} // namespace schema

Migration initialSchema()
{
    // schemaSteps puts this Migration first and passes the model built from it to later steps, so
    // ageFunctions reads JY_YW0000 as addLabTables defines it here.
    Migration m;
    m.description = QStringLiteral("laboratory schema");
    schema::addSystemTables(m);
    schema::addHospitalTables(m);
    schema::addLabTables(m);
    schema::addSpecimenTables(m);
    // addProcedureTables is declared in lis, not lis::schema, and adds the business-number tables
    // XT_YWBH00 and XT_YWBHHS to this step.
    addProcedureTables(m);
    schema::addSequences(m);
    schema::addIndexes(m);
    schema::addViews(m);
    return m;
}

// The lambda builds the list on the first call only, and C++ runs that initialisation once even
// across threads. Every call returns a reference to the same vector.
const std::vector<SequenceOwner> &sequenceOwners()
{
    // Sequences whose numbers become integer ids of a table column. Sequences that feed text (record
    // numbers, pickup serials, document numbers) are not listed: their values are embedded in text.
    // Entries for tables of later steps are checked once those tables exist.
    static const std::vector<SequenceOwner> owners = [] {
        // This list is not a copy of addSequences. SQ_YJ_YW0000_YJDJH0 feeds YJDJH0 in two tables.
        // SQ_XT_XTCZRZ_ID0000 feeds column CZID00 even though its name ends in ID0000.
        // SEQ_JY_DYFZB0_ID0000, SQ_SF_BRFY00_ID0000 and SQ_ZY_BRFY00_ID0000 are created by the
        // later steps qualitativeResults and collectionTables.
        static const char *const links[][3] = {
            { "SEQ_JY_YW0000_LSID00", "JY_YW0000", "JYYWID" },
            { "SEQ_JY_JYJG00_JGID00", "JY_JYJG00", "JGID00" },
            { "SQ_YJ_YW0000_YJDJH0", "YJ_YW0000", "YJDJH0" },
            { "SQ_YJ_YW0000_YJDJH0", "JY_YW0000", "YJDJH0" },
            { "SQ_YJ_YWMX00_ID0000", "YJ_YWMX00", "ID0000" },
            { "SQ_YJ_YWJJ00_ID0000", "YJ_YWJJ00", "ID0000" },
            { "SQ_SF_BRXXB0_GHID00", "SF_BRXXB0", "GHID00" },
            { "SQ_ZY_BRXXB0_ZYID00", "ZY_BRXXB0", "ZYID00" },
            { "SQ_BM_BRXXB0_BRID00", "BM_BRXXB0", "BRID00" },
            { "SQ_JY_YW0000_PICID0", "JY_BRXMPC", "PICID0" },
            { "SEQ_JY_YBHHB0_YBHBID", "JY_YBHHB0", "YBHBID" },
            { "SQ_JY_PDJHB0_DLID00", "JY_PDJHB0", "DLID00" },
            { "SEQ_JY_BGXMZD_BGXMID", "JY_BGXMZD", "BGXMID" },
            { "SEQ_JY_XMCKZ0_ID0000", "JY_XMCKZ0", "ID0000" },
            { "SEQ_JY_DYFZB0_ID0000", "JY_DYFZB0", "ID0000" },
            { "SEQ_JY_KSSZD0_KSSID0", "JY_KSSZD0", "KSSID0" },
            { "SEQ_JY_XJZD00_XJID00", "JY_XJZD00", "XJID00" },
            { "SEQ_JY_XJBGJG_BGJGID", "JY_XJBGJG", "BGJGID" },
            { "SEQ_JY_ZKWZD0_ZKWBH0", "JY_ZKWZD0", "ZKWBH0" },
            { "SEQ_JY_SJB000_SJBH00", "JY_SJB000", "SJBH00" },
            { "SEQ_JY_SJGYS0_GYSBH0", "JY_SJGYS0", "GYSBH0" },
            { "SEQ_JY_SJJCB0_SJJCID", "JY_SJJCB0", "SJJCID" },
            { "SEQ_JY_SJRKB0_RKID00", "JY_SJRKB0", "RKID00" },
            { "SQ_WZ_QLDMX0_QLMXID", "WZ_QLDMX0", "QLMXID" },
            { "SQ_XT_ERROR0_E_ID00", "XT_ERROR0", "E_ID00" },
            { "SQ_XT_XTRZ00_LSH000", "XT_XTRZ00", "LSH000" },
            { "SQ_XT_XTCZRZ_ID0000", "XT_XTCZRZ", "CZID00" },
            { "SQ_XT_YHXXRZ_ID0000", "XT_YHXXRZ", "ID0000" },
            { "SQ_HT_XTTSXX_XH0000", "HT_XTTSXX", "XH0000" },
            { "SQ_SF_BRFY00_ID0000", "SF_BRFY00", "ID0000" },
            { "SQ_ZY_BRFY00_ID0000", "ZY_BRFY00", "ID0000" },
        };
        std::vector<SequenceOwner> list;
        // Each row becomes a SequenceOwner of sequence, table and column, in that order.
        for (const auto &l : links)
            list.push_back({ QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2]) });
        return list;
    }();
    return owners;
}

} // namespace lis
