#include "data/schema/SchemaParts.h"

#include <stdexcept>

namespace lis::schema {

namespace {

const TableDef &findIn(const Migration &m, const char *name)
{
    for (const auto &t : m.tables)
        if (t.name == QLatin1String(name))
            return t;
    throw std::logic_error(std::string("view over unknown table ") + name);
}

// "a.COL1, a.COL2, ..." for every column of a table, so a view returns them all and nothing else.
QString columnsOf(const TableDef &t, const QString &alias)
{
    QStringList cols;
    for (const auto &c : t.columns)
        cols << alias + u'.' + c.name;
    return cols.join(QStringLiteral(", "));
}

QString columnsOf(const Migration &m, const char *tableName, const QString &alias)
{
    return columnsOf(findIn(m, tableName), alias);
}

// The first release's age arithmetic, kept only so that replaying the schema's history builds the
// view it had; the step that created the age functions replaced it (see requestView).
// True when the text expression is exactly eight digits.
QString isDate8(const QString &e)
{
    QString stripped = e;
    for (char d = '0'; d <= '9'; ++d)
        stripped = QStringLiteral("REPLACE(%1, '%2', '')").arg(stripped, QString(QChar::fromLatin1(d)));
    return QStringLiteral("(LENGTH(%1) = 8 AND %2 = '')").arg(e, stripped);
}

QString part(const QString &e, int from, int len)
{
    return QStringLiteral("CAST(SUBSTR(%1, %2, %3) AS INTEGER)").arg(e).arg(from).arg(len);
}

QString daysInMonth(const QString &e)
{
    const QString y = part(e, 1, 4);
    return QStringLiteral("CASE SUBSTR(%1, 5, 2) WHEN '04' THEN 30 WHEN '06' THEN 30 WHEN '09' THEN 30 WHEN '11' THEN 30 "
                          "WHEN '02' THEN CASE WHEN %2 % 4 = 0 AND (%2 % 100 <> 0 OR %2 % 400 = 0) THEN 29 ELSE 28 END ELSE 31 END")
        .arg(e, y);
}

QString staffName(const char *alias)
{
    return QStringLiteral("LEFT JOIN BM_YGBM00 %1 ON %1.YGBH00 = ").arg(QLatin1String(alias));
}

} // namespace

// The request view. The age columns NL0000, NLDW00 ("0" 岁, "1" 月, "2" 天) and NLDWMC are the
// patient's age on the reference day NLCKRQ: the test date once the sample is numbered, else the
// request date, else the server's day. With RequestViewAge::Functions they come from the age
// functions, the one rule of procs/Age.h; the first release computed them in SQL.
ViewDef requestView(const TableDef &request, RequestViewAge ageKind)
{
    QString inner;
    QString ageColumns;
    if (ageKind == RequestViewAge::Functions) {
        // y: the request with the reference day and the tube category it belongs to (the barcode's
        // first two characters once a tube is labelled, else the category mapped to the requested item).
        inner = QStringLiteral("SELECT r.*, COALESCE(NULLIF(r.PYRQ00, ''), NULLIF(r.SQRQ00, ''), {TODAY}) AS NLCKRQ, "
                               "CASE WHEN r.TXM000 IS NOT NULL AND r.TXM000 <> '' THEN SUBSTR(r.TXM000, 1, 2) "
                               "ELSE (SELECT MIN(d.TXMQZ0) FROM JY_TXMDY0 d WHERE d.ZLXMID = r.ZLXMID) END AS TXMQZX "
                               "FROM JY_YW0000 r");
        ageColumns = QStringLiteral(
            "SF_JY_NL0000(a.CSRQ00, a.NLCKRQ) AS NL0000,\n"
            "  SF_JY_NLDW00(a.CSRQ00, a.NLCKRQ) AS NLDW00,\n"
            "  CASE SF_JY_NLDW00(a.CSRQ00, a.NLCKRQ) WHEN '0' THEN '岁' WHEN '1' THEN '月' WHEN '2' THEN '天' END AS NLDWMC");
    } else {
        const QString birth = QStringLiteral("y.CSRQ00");
        const QString ref = QStringLiteral("y.NLCKRQ");
        const QString months
            = QStringLiteral("(%1 * 12 + %2) - (%3 * 12 + %4) - CASE WHEN SUBSTR(%5, 7, 2) < SUBSTR(%6, 7, 2) THEN 1 ELSE 0 END")
                  .arg(part(ref, 1, 4), part(ref, 5, 2), part(birth, 1, 4), part(birth, 5, 2), ref, birth);
        const QString validAge = QStringLiteral("%1 AND %2 AND %3 <= %4").arg(isDate8(birth), isDate8(ref), birth, ref);
        const QString days = QStringLiteral("CASE WHEN SUBSTR(%1, 1, 6) = SUBSTR(%2, 1, 6) THEN %3 - %4 ELSE %5 - %4 + %3 END")
                                 .arg(ref, birth, part(ref, 7, 2), part(birth, 7, 2), daysInMonth(birth));
        const QString first = QStringLiteral("SELECT r.*, COALESCE(NULLIF(r.SQRQ00, ''), {TODAY}) AS NLCKRQ, "
                                             "CASE WHEN r.TXM000 IS NOT NULL AND r.TXM000 <> '' THEN SUBSTR(r.TXM000, 1, 2) "
                                             "ELSE (SELECT MIN(d.TXMQZ0) FROM JY_TXMDY0 d WHERE d.ZLXMID = r.ZLXMID) END AS TXMQZX "
                                             "FROM JY_YW0000 r");
        const QString ages = QStringLiteral("SELECT y.*, CASE WHEN %1 THEN %2 END AS NLYS00 FROM (%3) y").arg(validAge, months, first);
        inner = QStringLiteral("SELECT y.*, CASE WHEN y.NLYS00 = 0 THEN %1 END AS NLTS00 FROM (%2) y").arg(days, ages);
        ageColumns = QStringLiteral(
            "CASE WHEN a.NLYS00 >= 12 THEN a.NLYS00 / 12 WHEN a.NLYS00 >= 1 THEN a.NLYS00 WHEN a.NLYS00 = 0 THEN a.NLTS00 END AS NL0000,\n"
            "  CASE WHEN a.NLYS00 >= 12 THEN '0' WHEN a.NLYS00 >= 1 THEN '1' WHEN a.NLYS00 = 0 THEN '2' END AS NLDW00,\n"
            "  CASE WHEN a.NLYS00 >= 12 THEN '岁' WHEN a.NLYS00 >= 1 THEN '月' WHEN a.NLYS00 = 0 THEN '天' END AS NLDWMC");
    }

    QString sql = QStringLiteral("SELECT ") + columnsOf(request, QStringLiteral("a")) + QStringLiteral(R"(,
  zl.ZLXMJC AS ZLXMJC,
  CASE WHEN a.SFTJ00 = 'Y' THEN '体检' WHEN a.MZZYBZ = '1' THEN '住院' WHEN a.MZZYBZ = '0' THEN '门诊' ELSE '' END AS BRLX00,
  CASE WHEN a.MZZYBZ = '1' THEN COALESCE(bq.BMMC00, ks.BMMC00) ELSE ks.BMMC00 END AS SZKS00,
  COALESCE(NULLIF(a.MZKID0, ''), br.ICKH00) AS ICKH00,
  br.BRBLH0 AS BRBLH0,
  br.FBBH00 AS FBBH00,
  fb.FBMC00 AS FBMC00,
  CASE a.XB0000 WHEN 'M' THEN '男' WHEN '1' THEN '男' WHEN 'F' THEN '女' WHEN '2' THEN '女' ELSE '' END AS XBMC00,
  )") + ageColumns
        + QStringLiteral(R"(,
  zd.JBMC00 AS ZDMC00,
  bb.BBMC00 AS BBMC00,
  cjr.ZWXM00 AS CJRXM0,
  sdr.ZWXM00 AS SDRXM0,
  bgr.ZWXM00 AS BGRXM0,
  jyr.ZWXM00 AS JYRXM0,
  sqys.ZWXM00 AS SQYSXM,
  ks.BMMC00 AS SQKSMC,
  a.BBCYRQ || ' ' || a.BBCYSJ AS CYRQSJ,
  CASE a.JGZT00 WHEN '0' THEN '已申请' WHEN '1' THEN '已采集' WHEN '2' THEN '已签收' WHEN '3' THEN '已退回' WHEN '4' THEN '已排样'
    WHEN '5' THEN '已处理' WHEN '6' THEN '已审核' WHEN '7' THEN '已删除' WHEN '8' THEN '已打印' WHEN '9' THEN '采集未签收' ELSE '' END AS JGZTMC,
  COALESCE(yj.ZJE000, 0) AS ZJE000,
  COALESCE(a.DYCS00, 0) AS BGDYBZ,
  a.TXMQZX AS TXMQZ0,
  lb.TXMYSZ AS TXMYSZ,
  br.YBLB00 AS YBLX00,
  CASE WHEN a.YBH000 IS NOT NULL AND EXISTS (SELECT 1 FROM JY_YBHHB0 h WHERE h.HBYBH0 = a.PYRQ00 || a.YBH000) THEN 'Y' ELSE 'N' END AS YBHBBZ,
  a.PYRQ00 || a.YBH000 AS WYYBH0,
  CASE WHEN a.JGZT00 = '0' THEN '10'
       WHEN a.JGZT00 IN ('1', '9') AND EXISTS (SELECT 1 FROM JY_HGSJJL g WHERE g.TXM000 = a.TXM000 AND g.JJLB00 = '2') THEN '13'
       WHEN a.JGZT00 IN ('1', '9') AND EXISTS (SELECT 1 FROM JY_HGSJJL g WHERE g.TXM000 = a.TXM000 AND g.JJLB00 = '1') THEN '12'
       WHEN a.JGZT00 IN ('1', '9') THEN '11'
       WHEN a.JGZT00 = '3' THEN '20' WHEN a.JGZT00 = '2' THEN '30' WHEN a.JGZT00 IN ('4', '5') THEN '40'
       WHEN a.JGZT00 = '6' THEN '50' WHEN a.JGZT00 = '8' THEN '60' WHEN a.JGZT00 = '7' THEN '90' END AS SLJDDM
FROM ()")
        + inner + QStringLiteral(R"() a
LEFT JOIN BM_ZLZD00 zl ON zl.ZLXMID = a.ZLXMID
LEFT JOIN BM_BRXXB0 br ON br.BRID00 = a.BRID00
LEFT JOIN BM_BRFBB0 fb ON fb.FBBH00 = br.FBBH00
LEFT JOIN XT_ICD900 zd ON zd.ICD900 = a.ZDID00
LEFT JOIN BM_BBZD00 bb ON bb.BBID00 = a.BBID00
LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = a.SQKS00
LEFT JOIN BM_BMBM00 bq ON bq.BMBH00 = a.SQBQ00
LEFT JOIN YJ_YW0000 yj ON yj.YJDJH0 = a.YJDJH0
LEFT JOIN JY_TXMLB0 lb ON lb.TXMQZ0 = a.TXMQZX
)");
    sql += staffName("cjr") + QStringLiteral("a.BBCJR0\n");
    sql += staffName("sdr") + QStringLiteral("a.BBSDR0\n");
    sql += staffName("bgr") + QStringLiteral("a.BGR000\n");
    sql += staffName("jyr") + QStringLiteral("a.BGJYR0\n");
    sql += staffName("sqys") + QStringLiteral("a.SQYS00");

    // The stage name follows from the stage code; one more level keeps the code in one place.
    const QString outer
        = QStringLiteral("SELECT v.*, CASE v.SLJDDM WHEN '10' THEN '待采集' WHEN '11' THEN '已采集' WHEN '12' THEN '护工已取' "
                         "WHEN '13' THEN '已送检' WHEN '20' THEN '已退回' WHEN '30' THEN '已签收' WHEN '40' THEN '检验中' "
                         "WHEN '50' THEN '已审核' WHEN '60' THEN '已打印' WHEN '90' THEN '已删除' END AS SLJDMC\nFROM (%1) v")
              .arg(sql);
    return { QStringLiteral("VW_JY_YW0000"), outer };
}

namespace {

ViewDef resultView(const char *viewName, const char *tableName)
{
    return { QString::fromLatin1(viewName),
        QStringLiteral("SELECT a.*, b.ZWMC00 AS BGXMMC, b.ZWMC00 AS ZWMC00, b.YWMC00 AS YWMC00, b.DYSX00 AS DYSX00, b.JGLX00 AS JGLX00, "
                       "b.JD0000 AS JD0000, b.DW0000 AS DW0000, b.BZBM00 AS BZBM00, b.CKZBL0 AS CKZBL0\n"
                       "FROM %1 a LEFT JOIN JY_BGXMZD b ON b.BGXMID = a.BGXMID")
            .arg(QLatin1String(tableName)) };
}

// The tube label data: one row per labelled request, with the label's three patient lines already
// composed and the request's item name. The rows of one barcode print on one label, their item
// names joined (text aggregation is not in the SQL both engines share, so the label printing does
// the joining). JBXX00 name, sex, age and the urgent mark; JBXX01 patient type, number, bed and
// ward or department; JBXX02 specimen and collection time.
ViewDef tubeLabelView()
{
    const auto piece = [](const QString &e) { return QStringLiteral("COALESCE(%1, '')").arg(e); };
    const QString age = QStringLiteral("CASE WHEN v.NL0000 IS NOT NULL THEN CAST(v.NL0000 AS TEXT) || v.NLDWMC ELSE '' END");
    const QString line0 = QStringLiteral("TRIM(%1 || ' ' || %2 || ' ' || %3 || CASE WHEN v.YXBZ00 = 'Y' THEN ' 急' ELSE '' END)")
                              .arg(piece(QStringLiteral("TRIM(v.BRXM00)")), piece(QStringLiteral("v.XBMC00")), age);
    const QString line1
        = QStringLiteral("TRIM(%1 || ' ' || %2 || CASE WHEN TRIM(COALESCE(v.CH0000, '')) <> '' "
                         "THEN ' ' || TRIM(v.CH0000) || '床' ELSE '' END || ' ' || %3)")
              .arg(piece(QStringLiteral("v.BRLX00")), piece(QStringLiteral("TRIM(v.ZYHGHH)")), piece(QStringLiteral("v.SZKS00")));
    const QString collected = QStringLiteral("CASE WHEN LENGTH(COALESCE(v.BBCYRQ, '')) = 8 THEN SUBSTR(v.BBCYRQ, 1, 4) || '-' || "
                                             "SUBSTR(v.BBCYRQ, 5, 2) || '-' || SUBSTR(v.BBCYRQ, 7, 2) || ' ' || %1 ELSE '' END")
                                  .arg(piece(QStringLiteral("SUBSTR(v.BBCYSJ, 1, 5)")));
    const QString line2 = QStringLiteral("TRIM(%1 || ' ' || %2)").arg(piece(QStringLiteral("v.BBMC00")), collected);
    return { QStringLiteral("VW_JY_TXMCJD"),
        QStringLiteral("SELECT v.TXM000 AS TXM000, v.JYYWID AS JYYWID, v.YJDJH0 AS YJDJH0, v.JGZT00 AS JGZT00, v.BRID00 AS BRID00,\n"
                       "  %1 AS JBXX00,\n  %2 AS JBXX01,\n  %3 AS JBXX02,\n  TRIM(COALESCE(v.ZLXMJC, '')) AS XMMC00\n"
                       "FROM VW_JY_YW0000 v WHERE v.TXM000 IS NOT NULL AND v.TXM000 <> ''")
            .arg(line0, line1, line2) };
}

} // namespace

void addReturnReceiptViews(Migration &m)
{
    // Who returned and when: a return stamps BBSDR0, BBSDRQ and BBSDSJ with the returning user.
    const QString columns = QStringLiteral(
        "SELECT v.JYYWID, v.TXM000, v.YJDJH0, v.BRXM00, v.XBMC00, v.NL0000, v.NLDWMC, v.BRLX00, v.ZYHGHH, v.CH0000, v.SQKSMC, "
        "v.SZKS00, v.SQYSXM, v.ZLXMJC, v.BBMC00, v.CJRXM0, v.CYRQSJ, v.THYY00, v.SDRXM0 AS THRXM0, "
        "v.BBSDRQ || ' ' || v.BBSDSJ AS THRQSJ\nFROM VW_JY_YW0000 v WHERE v.JGZT00 = '3'");
    m.views.push_back({ QStringLiteral("VW_JY_BBTHDY"), columns + QStringLiteral(" AND v.TXM000 IS NOT NULL AND v.TXM000 <> ''") });
    m.views.push_back({ QStringLiteral("VW_JY_BBTHDY_WTXM"), columns + QStringLiteral(" AND (v.TXM000 IS NULL OR v.TXM000 = '')") });
}

// The printed lists of specimen sign-in, one row per request row with what the sheets print: the
// patient, the ward (SQBQMC) and requesting department, the item with its professional group
// (ZYZBID, ZYZBMC, from the treatment item), the tube, who collected and signed it in and when.
// Each sheet's view adds its own time columns and the states it lists.
ViewDef signInSheetView(const char *name, const QString &extraColumns, const QString &where)
{
    return { QString::fromLatin1(name),
        QStringLiteral("SELECT v.JYYWID, v.YJDJH0, v.TXM000, v.BRID00, v.BRXM00, v.XBMC00, v.NL0000, v.NLDWMC, v.BRLX00, v.MZZYBZ, "
                       "v.SFTJ00, v.ZYHGHH, v.CH0000, v.SQKS00, v.SQKSMC, v.SQBQ00, bq.BMMC00 AS SQBQMC, v.SZKS00, v.ZLXMID, "
                       "v.ZLXMJC, z.ZYZBID, g.ZYZBMC, v.BBMC00, v.YXBZ00, v.JGZT00, v.JGZTMC, v.CJRXM0, v.CYRQSJ, v.BBSDRQ, "
                       "v.BBSDSJ, v.SDRXM0, v.CJDYRQ, v.QSDYRQ, v.PYRQ00, v.YBH000, v.YQDH00%1\n"
                       "FROM VW_JY_YW0000 v LEFT JOIN BM_BMBM00 bq ON bq.BMBH00 = v.SQBQ00 "
                       "LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = v.ZLXMID LEFT JOIN BM_JYZYZB g ON g.ZYZBID = z.ZYZBID\nWHERE %2")
            .arg(extraColumns, where) };
}

void addSignInListViews(Migration &m)
{
    // The laboratory's sign-in list of a ward: inpatient tubes signed in and not yet numbered.
    m.views.push_back(signInSheetView("VW_JY_JYKBBQS", QString(), QStringLiteral("v.MZZYBZ = '1' AND v.JGZT00 = '2'")));
    // The instrument work sheet: what was signed in (RQ0000, SJ0000) and is still or was on a bench.
    m.views.push_back(signInSheetView("VW_JY_SJSQD0", QStringLiteral(", v.BBSDRQ AS RQ0000, v.BBSDSJ AS SJ0000"),
        QStringLiteral("v.JGZT00 IN ('2', '4', '5', '6', '8')")));
    // The report receipt sheet: reviewed and printed reports by their report time.
    m.views.push_back(signInSheetView("VW_JY_JYBQBGQS", QStringLiteral(", v.CBGRQ0, v.CBGSJ0, v.BGRXM0, v.JYRXM0"),
        QStringLiteral("v.JGZT00 IN ('6', '8')")));
    // The request sheet: requests by their request time, deleted ones left out.
    m.views.push_back(signInSheetView("vw_jy_JYJYSQD", QStringLiteral(", v.SQRQ00, v.SQSJ00, v.SQYSXM, v.ZDMC00"),
        QStringLiteral("v.JGZT00 <> '7'")));
}

void addViews(Migration &m)
{
    m.views.push_back(requestView(findIn(m, "JY_YW0000"), RequestViewAge::FirstRelease));
    m.views.push_back(tubeLabelView());
    m.views.push_back(resultView("VW_JY_JYJG00", "JY_JYJG00"));
    m.views.push_back(resultView("VW_JY_JYJG00_TEMP", "JY_JYJG00_TEMP"));

    // Function rights: the grants with their dictionary entries.
    m.views.push_back({ QStringLiteral("VW_JY_YGQXZD"),
        QStringLiteral("SELECT g.YGBH00, g.YQDH00, g.QXID00, q.QXLX00, q.QXGNDH, q.QXGNMC, q.QXGNSM\n"
                       "FROM JY_YGQXZD g JOIN JY_QXZD00 q ON q.QXID00 = g.QXID00") });

    // Module rights held directly or through a group.
    m.views.push_back({ QStringLiteral("VW_XT_YHMKQX"),
        QStringLiteral("SELECT u.YGBH00, u.XTDM00, u.MKDM00 FROM XT_YHMKQX u\n"
                       "UNION\n"
                       "SELECT z.YGBH00, g.XTDM00, g.MKDM00 FROM XT_YHZB00 z JOIN XT_ZBMKQX g ON g.ZBDM00 = z.ZBDM00") });
    m.views.push_back({ QStringLiteral("VW_XT_YHZB00"),
        QStringLiteral("SELECT z.YGBH00, z.ZBDM00, g.ZBMC00, g.ZBJB00, g.XTDM00\n"
                       "FROM XT_YHZB00 z LEFT JOIN XT_XTZB00 g ON g.ZBDM00 = z.ZBDM00") });
    m.views.push_back({ QStringLiteral("VW_XT_YHBMQX"),
        QStringLiteral("SELECT q.XTDM00, q.YGBH00, q.BMBH00, COALESCE(q.PLXH00, 0) AS PLXH00, d.BMMC00, d.BH0000\n"
                       "FROM XT_YHBMQX q LEFT JOIN BM_BMBM00 d ON d.BMBH00 = q.BMBH00") });

    // Orders with the quantity written off by later orders that name them in CXDJH0.
    m.views.push_back({ QStringLiteral("VW_YJ_YW0000"),
        QStringLiteral("SELECT ") + columnsOf(m, "YJ_YW0000", QStringLiteral("o"))
            + QStringLiteral(",\n  COALESCE((SELECT SUM(ABS(c.SL0000)) FROM YJ_YW0000 c WHERE c.CXDJH0 = o.YJDJH0), 0) AS CXSL00,\n"
                             "  zl.ZLXMJC AS ZLXMJC\n"
                             "FROM YJ_YW0000 o LEFT JOIN BM_ZLZD00 zl ON zl.ZLXMID = o.ZLXMID") });

    // Treatment items with their class (LBBH00 '4' = laboratory) and whether they may be requested.
    m.views.push_back({ QStringLiteral("VW_BM_ZLZD00"),
        QStringLiteral("SELECT ") + columnsOf(m, "BM_ZLZD00", QStringLiteral("z"))
            + QStringLiteral(",\n  l.LBMC00 AS LBMC00, COALESCE(l.SFYXSQ, 'N') AS SFYXSQ\n"
                             "FROM BM_ZLZD00 z LEFT JOIN BM_ZLXMLB l ON l.LBBH00 = z.LBBH00") });

    // Treatment item -> report items, with what adding an item to a sample needs.
    m.views.push_back({ QStringLiteral("VW_JY_ZLBGDY"),
        QStringLiteral("SELECT d.ZLXMID, d.YQDH00, d.BGXMID, z.ZLXMJC, b.DYSX00, b.BZBM00, b.ZWMC00 AS BGXMMC, b.JGLX00, "
                       "b.QSZ000, b.DW0000, b.SYBZ00\n"
                       "FROM JY_ZLBGDY d JOIN JY_BGXMZD b ON b.BGXMID = d.BGXMID LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = d.ZLXMID") });

    // System notices with the publisher's name.
    m.views.push_back({ QStringLiteral("VW_HT_XTTSXX"),
        QStringLiteral("SELECT n.XH0000, n.XTDM00, n.BT0000, n.NR0000, n.FBR000, n.FBRQ00, n.FBSJ00, n.YXQ000, n.JSKSBH, "
                       "s.ZWXM00 AS FBRXM0\nFROM HT_XTTSXX n LEFT JOIN BM_YGBM00 s ON s.YGBH00 = n.FBR000") });
}

// Request entry's views. The order list (VW_JY_JYSQXM) names the item, the state, the doctors and
// the departments of each order; the diagnosis text is the catalogue's, else the one kept on the
// order. Sub-items (VW_YS_YWMXXM) are the items whose SJXMBH names the combined item's ZLXMBH. The
// item look-ups offer the valid items (VW_YS_FBFYYZ for self-paying patients), and for insured
// patients (VW_YS_YBFYYZ) each item once per insurance rule of BM_YBXMDY, with YBKEY0 "kind|class|
// fee class" for a filter of equal values; an item outside the insurance catalogue (SFSFXM 'N') has
// the key "*" and is offered to every insured patient. The executing department comes from the
// rules of YJ_YJJSKS (by requesting department and item) and YJ_YJZXKS (by item, in XH0000 order).
void addRequestEntryViews(Migration &m)
{
    QString orders = QStringLiteral(
        "SELECT o.YJDJH0, o.YJFZH0, o.BRID00, o.ZYGHID, o.ZYHGHH, o.MZZYBZ, o.BRXM00, o.XB0000, o.CSRQ00, o.YEXM00, o.ZLXMID, "
        "zl.ZLXMJC, o.SL0000, o.ZXSL00, o.DW0000, o.DJ0000, o.ZJE000, o.YJKSBH, zk.BMMC00 AS YJKSMC,\n"
        "  CASE o.XMZT00 WHEN '0' THEN '已开单' WHEN '1' THEN '未收费' WHEN '2' THEN '已收费' WHEN '3' THEN '已执行' "
        "WHEN '4' THEN '已执行' WHEN '5' THEN '已预约' ELSE '' END AS XMZTMC,\n"
        "  o.KDYS00, ys.ZWXM00 AS KDYSXM, o.KDKSBH, kd.BMMC00 AS KDKSMC, o.YSSZKS, o.KDRQ00, o.KDSJ00, o.LRXM00, o.JZBZ00, o.FBZXBZ, "
        "o.BWMC00, o.APRXM0, o.APRQ00, o.APSJ00, o.JGLR00, o.ZXR000, zxr.ZWXM00 AS ZXRXM0, o.ZXRQ00, o.ZXSJ00, o.ZDID00,\n"
        "  COALESCE(icd.JBMC00, o.ZDMC00) AS ZDMC00, o.JGBGRQ, o.JGBGYS, bgr.ZWXM00 AS BGYSXM, o.XMZT00, o.SFDJH0, o.YZCFID, "
        "o.YPNM00, o.DCBZ00, o.CXDJH0, o.BBID00, bb.BBMC00, o.BZ0000\n"
        "FROM YJ_YW0000 o\n"
        "LEFT JOIN BM_ZLZD00 zl ON zl.ZLXMID = o.ZLXMID\n"
        "LEFT JOIN BM_BMBM00 zk ON zk.BMBH00 = o.YJKSBH\n"
        "LEFT JOIN BM_BMBM00 kd ON kd.BMBH00 = o.KDKSBH\n"
        "LEFT JOIN XT_ICD900 icd ON icd.ICD900 = o.ZDID00\n"
        "LEFT JOIN BM_BBZD00 bb ON bb.BBID00 = o.BBID00\n");
    orders += staffName("ys") + QStringLiteral("o.KDYS00\n");
    orders += staffName("zxr") + QStringLiteral("o.ZXR000\n");
    orders += staffName("bgr") + QStringLiteral("o.JGBGYS");
    m.views.push_back({ QStringLiteral("VW_JY_JYSQXM"), orders });

    m.views.push_back({ QStringLiteral("VW_YS_YWMXXM"),
        QStringLiteral("SELECT s.ZLXMID AS ZXMID0, p.ZLXMID AS SJXMID, s.ZLXMJC, s.DW0000 AS JGDW00, s.BBID00, s.ZYZBID, "
                       "COALESCE(p.LBBZ00, 'N') AS SJLBBZ\n"
                       "FROM BM_ZLZD00 s JOIN BM_ZLZD00 p ON p.ZLXMBH = s.SJXMBH AND p.ZLXMID <> s.ZLXMID\n"
                       "WHERE COALESCE(s.YXBZ00, 'Y') = 'Y'") });

    const QString itemColumns = QStringLiteral("z.ZLXMID, z.ZLXMBH, z.ZLXMJC, z.ZLXMMC, z.LBBH00, COALESCE(z.DJ0000, 0) AS DJ0000, "
                                               "z.DW0000, z.BBID00, z.PYSM00, z.WBSM00");
    m.views.push_back({ QStringLiteral("VW_YS_FBFYYZ"),
        QStringLiteral("SELECT ") + itemColumns + QStringLiteral("\nFROM BM_ZLZD00 z WHERE COALESCE(z.YXBZ00, 'Y') = 'Y'") });
    m.views.push_back({ QStringLiteral("VW_YS_YBFYYZ"),
        QStringLiteral("SELECT ") + itemColumns
            + QStringLiteral(", y.YBZXLB, y.YBBRLB, y.FBBH00, y.YBBM00, y.ZFBL00,\n"
                             "  CASE WHEN y.ZLXMID IS NULL THEN 'N' ELSE 'Y' END AS SFSFXM,\n"
                             "  CASE WHEN y.ZLXMID IS NULL THEN '*' ELSE COALESCE(y.YBZXLB, '') || '|' || COALESCE(y.YBBRLB, '') || '|' "
                             "|| COALESCE(CAST(y.FBBH00 AS VARCHAR(20)), '') END AS YBKEY0\n"
                             "FROM BM_ZLZD00 z LEFT JOIN BM_YBXMDY y ON y.ZLXMID = z.ZLXMID WHERE COALESCE(z.YXBZ00, 'Y') = 'Y'") });

    m.views.push_back({ QStringLiteral("VW_YS_YJJSKS"),
        QStringLiteral("SELECT r.SQXMKS, r.ZLXMID, r.BMBH00, d.BMMC00\n"
                       "FROM YJ_YJJSKS r LEFT JOIN BM_BMBM00 d ON d.BMBH00 = r.BMBH00") });
    m.views.push_back({ QStringLiteral("VW_YS_YJZXKS"),
        QStringLiteral("SELECT r.ZLXMID, r.BMBH00, COALESCE(r.XH0000, 0) AS XH0000, d.BMMC00\n"
                       "FROM YJ_YJZXKS r LEFT JOIN BM_BMBM00 d ON d.BMBH00 = r.BMBH00") });
}

} // namespace lis::schema
