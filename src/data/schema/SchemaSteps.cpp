#include "data/schema/SchemaSteps.h"

#include "data/Database.h"
#include "data/Migrations.h"
#include "data/schema/SchemaParts.h"

namespace lis {

namespace {

// Test teams (检验小组): the teams a laboratory splits its benches into. The instrument dictionary
// assigns each instrument to a team (JY_JYYQZD.JYXZ00); the team members table says which staff
// may log in to which team ("用户小组维护").
Migration testTeams()
{
    Migration m;
    m.description = QStringLiteral("test teams and their members");
    m.tables.push_back(table(QStringLiteral("JY_JYXZSZ"), QStringLiteral("XZBH00 T20!, XZMC00 T40, YXBZ00 T1"), QStringLiteral("XZBH00")));
    m.tables.push_back(table(QStringLiteral("JY_XZRY00"), QStringLiteral("XZBH00 T20!, YGBH00 I!"), QStringLiteral("XZBH00, YGBH00")));
    m.indexes.push_back(index(QStringLiteral("IX_JY_XZRY00_YGBH00"), QStringLiteral("JY_XZRY00"), QStringLiteral("YGBH00")));
    return m;
}

// The age functions SQL calls (SF_JY_CSRQTONL, SF_JY_NLTOCSRQ, SF_JY_NL0000, SF_JY_NLDW00) on the
// server, and the request view's age columns through them instead of arithmetic of its own.
Migration ageFunctions(const SchemaModel &before)
{
    Migration m;
    m.description = QStringLiteral("age functions callable from SQL; the request view's age through them");
    schema::addAgeFunctions(m);
    m.views.push_back(schema::requestView(*before.findTable(QStringLiteral("JY_YW0000")), schema::RequestViewAge::Functions));
    return m;
}

// Indexes of the report-date paths (workload by report date and item, the critical values of a
// period, the results reported on a date) and of the interactive look-ups that had none: the
// results of one sample in either result table, and the requests reported on a date. The
// workload index holds the item too, so that counting a year by item and month reads the index only.
Migration queryPathIndexes()
{
    Migration m;
    m.description = QStringLiteral("indexes for the report-date and sample look-ups");
    const auto add = [&](const char *name, const char *tableName, const char *columns) {
        m.indexes.push_back(index(QString::fromLatin1(name), QString::fromLatin1(tableName), QString::fromLatin1(columns)));
    };
    add("IX_JY_JYJG00_BGRQ", "JY_JYJG00", "BGRQ00, BGXMID");
    add("IX_JY_JYJG00_CRITICAL", "JY_JYJG00", "SFCJJZ, BGRQ00");
    add("IX_JY_JYJG00_SAMPLE", "JY_JYJG00", "PYRQ00, YBH000");
    add("IX_JY_JYJG00_TEMP_SAMPLE", "JY_JYJG00_TEMP", "PYRQ00, YBH000");
    add("IX_JY_JYJG00_TEMP_BGRQ", "JY_JYJG00_TEMP", "BGRQ00, BGXMID");
    add("IX_JY_YW0000_CBGRQ", "JY_YW0000", "CBGRQ0");
    return m;
}

// Result types of report items (JY_XMLXDY): one header row per type (SFXS00 'N', code LXBH00 and
// caption LXMC00), which the report item dictionary offers for JGLX00; rows with SFXS00 'Y' list
// the results a type offers (BGJG00 result, YSJG00 raw result).
Migration reportItemTypes()
{
    Migration m;
    m.description = QStringLiteral("result types of report items");
    m.tables.push_back(
        table(QStringLiteral("JY_XMLXDY"), QStringLiteral("LXBH00 T1!, LXMC00 T20, SFXS00 T1='N', BGJG00 T60, YSJG00 T60, XH0000 I")));
    m.indexes.push_back(index(QStringLiteral("IX_JY_XMLXDY_LXBH00"), QStringLiteral("JY_XMLXDY"), QStringLiteral("LXBH00")));
    m.data = [](Database &db) {
        const char *const types[][2] = { { "C", "计算型" }, { "D", "阴阳型" }, { "L", "列表型" }, { "N", "数值型" }, { "T", "文本型" } };
        for (const auto &t : types)
            db.exec(QStringLiteral("INSERT INTO JY_XMLXDY (LXBH00, LXMC00, SFXS00) VALUES (?, ?, 'N')"),
                { QString::fromLatin1(t[0]), QString::fromUtf8(t[1]) });
    };
    return m;
}

// Qualitative results: the allowed answers of a list-type report item (JY_LBJGMB, kept by the
// qualitative result dictionary and offered by the result grid and batch entry through
// VW_JY_LBJGMB) and the phrase table they are picked from (JY_DYFZB0; LB0000 '2' holds the phrases
// of qualitative results, BGXMID 0 the phrases every item may use). A result text is one row per
// item: (BGXMID, JYJG00) identifies it.
Migration qualitativeResults()
{
    Migration m;
    m.description = QStringLiteral("qualitative result lists and the phrases they are picked from");
    m.tables.push_back(table(QStringLiteral("JY_DYFZB0"),
        QStringLiteral("ID0000 I!, LB0000 T2='2', BGXMID I=0, XH0000 I, MC0000 T200!, PYSM00 T10, WBSM00 T10"), QStringLiteral("ID0000")));
    m.tables.push_back(table(QStringLiteral("JY_LBJGMB"), QStringLiteral("BGXMID I!, XH0000 I, JYJG00 T200!, PYSM00 T10, WBSM00 T10"),
        QStringLiteral("BGXMID, JYJG00")));
    m.sequences.push_back({ QStringLiteral("SEQ_JY_DYFZB0_ID0000"), 1 });
    m.indexes.push_back(
        index(QStringLiteral("IX_JY_DYFZB0_LB0000"), QStringLiteral("JY_DYFZB0"), QStringLiteral("LB0000, BGXMID, MC0000")));
    m.indexes.push_back(index(QStringLiteral("IX_JY_LBJGMB_XH0000"), QStringLiteral("JY_LBJGMB"), QStringLiteral("BGXMID, XH0000")));
    m.views.push_back({ QStringLiteral("VW_JY_LBJGMB"),
        QStringLiteral("SELECT BGXMID, XH0000, JYJG00 AS MC0000, JYJG00, PYSM00, WBSM00 FROM JY_LBJGMB") });
    m.views.push_back(
        { QStringLiteral("VW_JY_DYFZB0"), QStringLiteral("SELECT ID0000, LB0000, BGXMID, XH0000, MC0000, PYSM00, WBSM00 FROM JY_DYFZB0") });
    return m;
}

// The workbench's views: the report items a request asks for (the rows numbering creates), and the
// numbered requests with their sample's rack and cup, over the working and over the final results
// (the sample lists group them by sample).
Migration workbenchViews()
{
    Migration m;
    m.description = QStringLiteral("workbench views: report items of a request, numbered requests with rack and cup");
    m.views.push_back({ QStringLiteral("VW_JY_YWBG00"),
        QStringLiteral("SELECT y.JYYWID, y.TXM000, y.ZLXMID, y.PYRQ00, y.YBH000, y.JGZT00, d.YQDH00, d.BGXMID, b.ZWMC00 AS BGXMMC, "
                       "b.JGLX00, b.QSZ000, b.DW0000, b.DYSX00, b.SYBZ00\n"
                       "FROM JY_YW0000 y JOIN JY_ZLBGDY d ON d.ZLXMID = y.ZLXMID JOIN JY_BGXMZD b ON b.BGXMID = d.BGXMID") });
    const auto sampleView = [](const char *name, const char *results) {
        return ViewDef { QString::fromLatin1(name),
            QStringLiteral("SELECT y.JYYWID, y.PYRQ00, y.YBH000, y.YQDH00, y.JGZT00, y.BRID00, y.BRXM00, y.ZYHGHH, y.MZZYBZ, y.SFTJ00, "
                           "y.YXBZ00, y.SFJM00, y.TXM000, y.BGR000, y.CZY000,\n"
                           "  (SELECT MIN(t.SECTOR) FROM %1 t WHERE t.PYRQ00 = y.PYRQ00 AND t.YBH000 = y.YBH000) AS SECTOR,\n"
                           "  (SELECT MIN(t.CUPNUM) FROM %1 t WHERE t.PYRQ00 = y.PYRQ00 AND t.YBH000 = y.YBH000) AS CUPNUM,\n"
                           "  CASE WHEN COALESCE(y.DYCS00, 0) > 0 THEN 'Y' ELSE 'N' END AS JYKDY0\n"
                           "FROM JY_YW0000 y WHERE y.YBH000 IS NOT NULL")
                .arg(QLatin1String(results)) };
    };
    m.views.push_back(sampleView("VW_JYYW_JYJG00_TEMP", "JY_JYJG00_TEMP"));
    m.views.push_back(sampleView("VW_JYYW_JYJG00", "JY_JYJG00"));
    return m;
}

// The sample list of an instrument's day reads its rows in sample-number order straight from the
// index, instead of every sample of the day sorted.
Migration sampleListIndex()
{
    Migration m;
    m.description = QStringLiteral("the sample list of an instrument's day in sample order from its index");
    m.droppedIndexes.push_back(QStringLiteral("IX_JY_YW0000_YQRQ"));
    m.indexes.push_back(
        index(QStringLiteral("IX_JY_YW0000_YQRQYBH"), QStringLiteral("JY_YW0000"), QStringLiteral("YQDH00, PYRQ00, YBH000")));
    return m;
}

// The server's age function for the request view's rows, reading stored dates in place.
Migration rowSpeedAgeFunctions()
{
    Migration m;
    m.description = QStringLiteral("the request view's age per row without nested function calls");
    schema::addRowSpeedAgeFunctions(m);
    return m;
}

// Specimen collection: collection groups (of the requested items that share a tube, only the
// lowest rank of a group is preselected), the tube-fee item of a barcode category, the tube fees
// charged (one per tube, so undoing the tube refunds it once), the executed lines of group
// health-check orders, and the collection window's request and delivery lists.
Migration collectionTables()
{
    Migration m;
    m.description = QStringLiteral("specimen collection: groups, tube fees, health-check execution, request and delivery lists");
    m.tables.push_back(table(QStringLiteral("JY_CJGXST"), QStringLiteral("ZLXMID I!, XMLB00 T20, YXJB00 I=0"), QStringLiteral("ZLXMID")));
    m.tables.push_back(table(QStringLiteral("JY_TMSFDY"), QStringLiteral("TXMQZ0 T2!, ZLXMID I!"), QStringLiteral("TXMQZ0")));
    m.tables.push_back(table(QStringLiteral("JY_TXMSF0"),
        QStringLiteral("TXM000 T10!, YJDJH0 I, ZLXMID I, JE0000 N, SFZT00 T1='1', MZZYBZ T1, ZYGHID I, CZY000 I, CZKS00 I, "
                       "CZRQ00 T8, CZSJ00 T8"),
        QStringLiteral("TXM000")));
    m.tables.push_back(table(QStringLiteral("TJ_DWTJZX"), QStringLiteral("YJDJH0 I!, SFXMID I!, ZXKS00 I, ZXYS00 I, ZXRQ00 T8, ZXSJ00 T8"),
        QStringLiteral("YJDJH0, SFXMID")));
    m.sequences.push_back({ QStringLiteral("SQ_SF_BRFY00_ID0000"), 1 });
    m.sequences.push_back({ QStringLiteral("SQ_ZY_BRFY00_ID0000"), 1 });
    m.indexes.push_back(index(QStringLiteral("IX_SF_BRFY00_YJDJH"), QStringLiteral("SF_BRFY00"), QStringLiteral("YJDJH0")));
    m.indexes.push_back(index(QStringLiteral("IX_ZY_BRFY00_YJDJH"), QStringLiteral("ZY_BRFY00"), QStringLiteral("YJDJH0")));
    // One line per request row as the collection grid shows it: the request with its item, tube
    // category and colour, the order's amount and dates, whether the item may go without a tube
    // (SFTMWK), the category's substitute (TDJTTM) and whether the tube fee is charged (TMSFSF).
    m.views.push_back({ QStringLiteral("VW_JY_BBCJXX"),
        QStringLiteral("SELECT v.*, COALESCE(z.TMSFWK, 'N') AS SFTMWK, lb.TDTXM0 AS TDJTTM, "
                       "CASE WHEN f.SFZT00 = '1' THEN 'Y' ELSE 'N' END AS TMSFSF, "
                       "o.KDRQ00 AS KDRQ00, o.KDSJ00 AS KDSJ00, o.KDYS00 AS KDYS00, o.SL0000 AS YJSL00, o.XMZT00 AS XMZT00\n"
                       "FROM VW_JY_YW0000 v LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = v.ZLXMID "
                       "LEFT JOIN JY_TXMLB0 lb ON lb.TXMQZ0 = v.TXMQZ0 "
                       "LEFT JOIN JY_TXMSF0 f ON f.TXM000 = v.TXM000 "
                       "LEFT JOIN YJ_YW0000 o ON o.YJDJH0 = v.YJDJH0") });
    // The ward's delivery list: collected inpatient tubes not yet at the laboratory.
    m.views.push_back({ QStringLiteral("VW_JY_BQSJD0"),
        QStringLiteral("SELECT v.TXM000, v.BRXM00, v.CH0000, v.ZYHGHH, v.ZLXMJC, v.BBMC00, v.BBCYRQ, v.BBCYSJ, v.CJRXM0, v.SQBQ00, "
                       "v.SQRQ00, v.SZKS00, v.YXBZ00\n"
                       "FROM VW_JY_YW0000 v WHERE v.JGZT00 = '1' AND v.MZZYBZ = '1'") });
    return m;
}

// Microbiology results of the workbench: the bacteria dictionary and one result row per bacterium
// of a sample (and per bacterium and antibiotic); matching a blood culture on the microbiology
// bench starts its sample with a "no growth" row. And the QC samples of the instruments.
Migration microbiologyResults()
{
    Migration m;
    m.description = QStringLiteral("bacteria dictionary, microbiology result rows, QC samples of the instruments");
    m.tables.push_back(table(QStringLiteral("JY_XJZD00"),
        QStringLiteral("XJID00 I!, XJTDH0 T20, XJLB00 T20, ZWMC00 T60, YWMC00 T60, MCSX00 T20, MRZ000 T40, MS0000 T200, XH0000 I, "
                       "PYSM00 T10, WBSM00 T10"),
        QStringLiteral("XJID00")));
    m.tables.push_back(table(QStringLiteral("JY_XJBGJG"),
        QStringLiteral("BGJGID I!, JYYWID I, ZLXMID I, YBH000 T6, PYRQ00 T8, BGRQ00 T8, BGSJ00 T8, XJID00 I, XJJG00 T40, XJMS00 T200, "
                       "BGDH00 T1, XJKSID I, KSSID0 I, YMJG00 T20, YMJGKB T20, YMSM00 T2, JGBZ00 T100, PYMSID I, YJND00 T20, "
                       "YJHZJ0 T20, YMSL00 T20, CKZFW0 T60, SHR000 I"),
        QStringLiteral("BGJGID")));
    m.indexes.push_back(index(QStringLiteral("IX_JY_XJBGJG_SAMPLE"), QStringLiteral("JY_XJBGJG"), QStringLiteral("PYRQ00, YBH000")));
    // QC samples of an instrument (the sample number as typed), which the workbench marks.
    m.tables.push_back(table(QStringLiteral("JY_ZLKZBB"),
        QStringLiteral("YQDH00 T2!, ZKBBPH T30!, ZKWPH0 T30, YBH000 T10!, ZKLX00 T1='0', ZKBBSM T100, SFZY00 T1='Y'"),
        QStringLiteral("YQDH00, ZKBBPH, YBH000")));
    return m;
}

// Formulas of the calculated report items (JY_GSJSZD): one row per calculated item with the items
// it uses in the order they entered the formula (XMID01..XMID05) and the formula text; the view
// names the item and its operands.
Migration calculationFormulas()
{
    Migration m;
    m.description = QStringLiteral("formulas of the calculated report items");
    m.tables.push_back(table(QStringLiteral("JY_GSJSZD"),
        QStringLiteral("BGXMID I!, XMID01 I, XMID02 I, XMID03 I, XMID04 I, XMID05 I, JSGS00 T500, COMID0 I"), QStringLiteral("BGXMID")));
    QString names;
    QString joins;
    for (int i = 1; i <= 5; ++i) {
        names += QStringLiteral(", o%1.ZWMC00 AS XMMC0%1").arg(i);
        joins += QStringLiteral(" LEFT JOIN JY_BGXMZD o%1 ON o%1.BGXMID = g.XMID0%1").arg(i);
    }
    m.views.push_back({ QStringLiteral("VW_JY_GSJSZD"),
        QStringLiteral("SELECT g.BGXMID, g.XMID01, g.XMID02, g.XMID03, g.XMID04, g.XMID05, g.JSGS00, g.COMID0, b.YQDH00, "
                       "b.ZWMC00 AS BGXMMC")
            + names + QStringLiteral(" FROM JY_GSJSZD g LEFT JOIN JY_BGXMZD b ON b.BGXMID = g.BGXMID") + joins });
    return m;
}

// The collection window lists the patients with requests of a date range: the outpatients of the
// range, and the inpatients of one ward in the range, each from its index.
Migration collectionListIndexes()
{
    Migration m;
    m.description = QStringLiteral("indexes of the collection window's patient lists by request date");
    m.indexes.push_back(index(QStringLiteral("IX_JY_YW0000_SQRQ"), QStringLiteral("JY_YW0000"), QStringLiteral("SQRQ00, MZZYBZ")));
    m.indexes.push_back(index(QStringLiteral("IX_JY_YW0000_WARDDAY"), QStringLiteral("JY_YW0000"), QStringLiteral("SQBQ00, SQRQ00")));
    return m;
}

// The result grid's views: the previous results of a patient across samples, which a result is
// compared with (the reviewed results with the patient of their request and the item's standard
// code), and the common phrases text results are picked from (the qualitative phrases every item
// may use).
Migration resultEntryViews()
{
    Migration m;
    m.description = QStringLiteral("previous results of a patient and the common phrases of the result grid");
    m.views.push_back({ QStringLiteral("VW_JY_CYLBJG"),
        QStringLiteral("SELECT ID0000, MC0000, PYSM00, WBSM00 FROM JY_DYFZB0 WHERE LB0000 = '2' AND COALESCE(BGXMID, 0) = 0") });
    m.views.push_back({ QStringLiteral("VW_JY_COMPAREVALUE"),
        QStringLiteral(
            "SELECT y.BRID00, r.JYYWID, r.PYRQ00, r.YBH000, r.BGXMID, r.YQDH00, b.BZBM00, r.JYJG00, r.JGZCBZ, r.BGRQ00, "
            "r.BGSJ00\nFROM JY_JYJG00 r JOIN JY_YW0000 y ON y.JYYWID = r.JYYWID LEFT JOIN JY_BGXMZD b ON b.BGXMID = r.BGXMID") });
    return m;
}

// The system-use code of report items (XTZY00): "J0" marks the urine sediment counts the result
// grid converts by the factor of the sediment page.
Migration reportItemUseCode()
{
    Migration m;
    m.description = QStringLiteral("system-use code of report items");
    m.addedColumns.push_back({ QStringLiteral("JY_BGXMZD"), ColumnDef { QStringLiteral("XTZY00"), ColumnType::Text, 10, false, {} } });
    return m;
}

// Re-check records of critical values (复查记录): when the reviewer asks for a re-check of a sample
// with critical results, those result rows are kept here as they stood, one generation per re-check
// (FCXH00 counts from 1 per sample), with who asked (CZR000).
Migration criticalRechecks()
{
    Migration m;
    m.description = QStringLiteral("re-check records of critical results");
    m.tables.push_back(table(QStringLiteral("JY_FCJL00"),
        QStringLiteral("JYYWID I=0, YBH000 T6!, TXM000 T10, PYRQ00 T8!, ZLXMID I, BGXMID I!, YSJYJG T200, JYJG00 T200, OD0000 T40, "
                       "JGDW00 T10, CKXX00 T40, CKSX00 T40, CKFW00 T100, JGZCBZ T10, YQDH00 T2, FSBZ00 T1, SECTOR I, CUPNUM I, PHOTO1 B, "
                       "PHOTO2 B, PHOTO3 B, SFDY00 T1, BGRQ00 T8, YQJCRQ T20, BGSJ00 T8, JJZSX0 T40, JJZXX0 T40, SFCJJZ T1, CZR000 I, "
                       "FCXH00 I!"),
        QStringLiteral("PYRQ00, YBH000, BGXMID, FCXH00")));
    return m;
}

// Specimen sign-in: the return receipt's views.
Migration signInViews()
{
    Migration m;
    m.description = QStringLiteral("specimen sign-in: the return receipt's rows by barcode and by request row");
    schema::addReturnReceiptViews(m);
    return m;
}

// The printed lists of specimen sign-in: the ward's sign-in list, the instrument work sheet, the
// report receipt sheet and the request sheet; the receipt sheet reads reports by their time.
Migration signInListViews()
{
    Migration m;
    m.description = QStringLiteral("sign-in list, instrument work sheet, report receipt and request sheets");
    schema::addSignInListViews(m);
    m.indexes.push_back(index(QStringLiteral("IX_JY_YW0000_CBGRQ"), QStringLiteral("JY_YW0000"), QStringLiteral("CBGRQ0")));
    return m;
}

// Request entry: the order's remark and diagnosis text, items that the user's own department
// executes (DLKSZX), the insurance catalogue of the items, the executing-department rules, and the
// views of the entry window; the order list of a patient's number from its index.
Migration requestEntry()
{
    Migration m;
    m.description = QStringLiteral("request entry: order remark, insurance catalogue, executing departments, entry views");
    m.addedColumns.push_back({ QStringLiteral("YJ_YW0000"), ColumnDef { QStringLiteral("BZ0000"), ColumnType::Text, 200, false, {} } });
    m.addedColumns.push_back({ QStringLiteral("YJ_YW0000"), ColumnDef { QStringLiteral("ZDMC00"), ColumnType::Text, 100, false, {} } });
    m.addedColumns.push_back(
        { QStringLiteral("BM_ZLZD00"), ColumnDef { QStringLiteral("DLKSZX"), ColumnType::Text, 1, false, QStringLiteral("'N'") } });
    m.tables.push_back(table(QStringLiteral("BM_YBXMDY"),
        QStringLiteral("ZLXMID I!, YBZXLB T20!, YBBRLB T20!='', FBBH00 I!, YBBM00 T30, ZFBL00 N"),
        QStringLiteral("ZLXMID, YBZXLB, YBBRLB, FBBH00")));
    m.tables.push_back(table(QStringLiteral("YJ_YJJSKS"), QStringLiteral("SQXMKS I!, ZLXMID I!, BMBH00 I!"), QStringLiteral("SQXMKS, ZLXMID")));
    m.tables.push_back(table(QStringLiteral("YJ_YJZXKS"), QStringLiteral("ZLXMID I!, BMBH00 I!, XH0000 I=0"), QStringLiteral("ZLXMID, BMBH00")));
    m.indexes.push_back(index(QStringLiteral("IX_YJ_YW0000_ZYHGHH"), QStringLiteral("YJ_YW0000"), QStringLiteral("ZYHGHH, KDRQ00")));
    schema::addRequestEntryViews(m);
    return m;
}

// Leaner result indexes, one index write less per result row each:
// - the results of one sample are found through the result tables' own key (sample date, sample
//   number, report item), whose first two columns are the sample: a second index on the sample
//   alone served no look-up the key does not;
// - the critical values of a period are a few rows in a hundred: their index holds those rows only.
Migration leanerResultIndexes()
{
    Migration m;
    m.description = QStringLiteral("leaner result indexes: the key serves one sample, the critical-value index holds critical values only");
    m.droppedIndexes.push_back(QStringLiteral("IX_JY_JYJG00_SAMPLE"));
    m.droppedIndexes.push_back(QStringLiteral("IX_JY_JYJG00_TEMP_SAMPLE"));
    m.droppedIndexes.push_back(QStringLiteral("IX_JY_JYJG00_CRITICAL"));
    IndexDef critical = index(QStringLiteral("IX_JY_JYJG00_CRITICAL"), QStringLiteral("JY_JYJG00"), QStringLiteral("BGRQ00"));
    critical.where = QStringLiteral("SFCJJZ = 'Y'");
    m.indexes.push_back(critical);
    return m;
}

} // namespace

std::vector<Migration> schemaSteps()
{
    std::vector<Migration> steps;
    steps.push_back(initialSchema());
    // New steps go below; never change a step that has been released.
    steps.push_back(testTeams());
    steps.push_back(ageFunctions(schemaModel(steps)));
    steps.push_back(shortCodeFunctions());
    steps.push_back(queryPathIndexes());
    steps.push_back(reportItemTypes());
    steps.push_back(qualitativeResults());
    steps.push_back(workbenchViews());
    steps.push_back(sampleListIndex());
    steps.push_back(rowSpeedAgeFunctions());
    steps.push_back(collectionTables());
    steps.push_back(microbiologyResults());
    steps.push_back(calculationFormulas());
    steps.push_back(collectionListIndexes());
    steps.push_back(resultEntryViews());
    steps.push_back(criticalRechecks());
    steps.push_back(reportItemUseCode());
    steps.push_back(signInViews());
    steps.push_back(signInListViews());
    steps.push_back(requestEntry());
    steps.push_back(leanerResultIndexes());
    return steps;
}

} // namespace lis
