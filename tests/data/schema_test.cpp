/*
 * Checks that the schema built by the migrations holds every table, view, column and sequence the
 * rest of the system names, that its keys refuse duplicate rows, and that its views derive display
 * columns, ages, state names, rights and cancelled quantities from joined rows. It also checks
 * that checkSchema reports a damaged database by name. SchemaTest only adds an exec shorthand over
 * DbTest's database. RequestViewTest seeds dictionaries, staff, a patient, an order and request 1
 * in SetUp, then reads requests back through VW_JY_YW0000 with view(), which also insists on
 * exactly one row per request.
 */
#include "DbTest.h"

#include "data/Migrations.h"

#include <QDate>
#include <set>

using namespace lis;
using lis::test::DbTest;

namespace {

// The names the rest of the system relies on, written out from the data model (not from the schema
// code): object name, then its columns.
const std::vector<std::pair<const char *, const char *>> kExpectedObjects = {
    { "JY_BGXMZD",
        "BGXMID YQDH00 BZBM00 YQXMDM ZWMC00 YWMC00 JGLX00 JD0000 JGJZYZ JYFF00 DW0000 CKZBB0 CKZNL0 CKZXB0 CKZBL0 QSZ000 DYSX00 "
        "SYBZ00 SFZHXM JKBH00 XMSM00 PYSM00 WBSM00" },
    { "JY_XMCKZ0", "ID0000 BGXMID BBID00 XBDM00 NLXX00 NLSX00 NLDW00 CKXX00 CKSX00 CKFW00 CKZDY0 XXTS00 SXTS00 JJZSX0 JJZXX0" },
    { "JY_JYYQZD",
        "YQDH00 YQMC00 YQJC00 ZYZBID JYXZ00 YQFLZM JSJMC0 COMID0 BTL000 SJW000 JYW000 TZW000 SGBZ00 YXZT00 LJRQ00 YQZZDJ YQSM00 "
        "BBID00 SJ0000 BGMC00 BGYSZ0 SFTMSX TTMTYB YQDYJ0 YXBZ00" },
    { "JY_YW0000",
        "JYYWID YJDJH0 YJFZH0 ZLXMID BRID00 BRXM00 XB0000 CSRQ00 CH0000 MZZYBZ ZYGHID ZYHGHH MZKID0 SFTJ00 SFKY00 SQRQ00 SQSJ00 "
        "SQKS00 SQBQ00 SQYS00 ZDID00 LRY000 JYDLY0 SFBZ00 BBID00 TXM000 SGCJQZ BBCYRQ BBCYSJ BBCJR0 BBCJL0 BBSM00 CJBZ00 CJDYRQ "
        "BBSDR0 BBSDRQ BBSDSJ QSDYRQ THYY00 QDXH00 KWH000 PICID0 YQDH00 YBH000 PYRQ00 PYSJ00 JGZT00 BGR000 BGJYR0 CZY000 CBGRQ0 "
        "CBGSJ0 CXSHYY YXBZ00 SFJM00 SFYB00 DYBZ00 BBBZ00 BGCKR0 BGCKSJ DYCS00" },
    { "VW_JY_YW0000",
        "JYYWID TXM000 JGZT00 DYCS00 ZLXMJC BRLX00 SZKS00 ICKH00 BRBLH0 FBBH00 FBMC00 XBMC00 NL0000 NLDW00 NLDWMC ZDMC00 BBMC00 "
        "CJRXM0 SDRXM0 BGRXM0 JYRXM0 SQYSXM SQKSMC CYRQSJ JGZTMC ZJE000 BGDYBZ TXMQZ0 TXMYSZ YBLX00 YBHBBZ WYYBH0 SLJDDM SLJDMC" },
    { "JY_JYJG00",
        "JGID00 JYYWID PYRQ00 YBH000 TXM000 ZLXMID BGXMID YQDH00 JYJG00 YSJYJG OD0000 JGDW00 CKXX00 CKSX00 CKFW00 JGZCBZ JJZSX0 "
        "JJZXX0 SFCJJZ SFDY00 FSBZ00 SECTOR CUPNUM PHOTO1 PHOTO2 PHOTO3 YQJCRQ BGRQ00 BGSJ00 CZR000 SHR000 HBHYBH JGBZ00" },
    { "JY_JYJG00_TEMP",
        "JYYWID PYRQ00 YBH000 TXM000 ZLXMID BGXMID YQDH00 JYJG00 YSJYJG OD0000 JGDW00 CKXX00 CKSX00 CKFW00 JGZCBZ JJZSX0 "
        "JJZXX0 SFCJJZ SFDY00 FSBZ00 SECTOR CUPNUM PHOTO1 PHOTO2 PHOTO3 YQJCRQ BGRQ00 BGSJ00 CZR000 HBHYBH JGBZ00" },
    { "VW_JY_JYJG00", "JGID00 PYRQ00 YBH000 BGXMID JYJG00 DYSX00 JGLX00 JD0000 YWMC00" },
    { "VW_JY_JYJG00_TEMP", "PYRQ00 YBH000 BGXMID JYJG00 DYSX00 JGLX00 JD0000 YWMC00" },
    { "YJ_YW0000",
        "YJDJH0 ZYGHID MZZYBZ ZLXMID SL0000 ZXSL00 XMZT00 YJKSBH KDYS00 KDKSBH KDBQ00 KDRQ00 KDSJ00 ZDID00 LRXM00 ZXRQ00 SFDJH0 "
        "BBID00 YJLRBZ HISYJH ZJE000" },
    { "VW_YJ_YW0000", "YJDJH0 SL0000 ZXSL00 CXSL00 XMZT00" },
    { "YJ_YWMX00", "ID0000 YJDJH0 ZLXMID XMMC00 JGDW00 CKZ000 BZ0000 SL0000" },
    { "BM_YGBM00", "YGBH00 XKH000 ZWXM00 BMBH00 CZBZ00 DLMM00 YHKL00 YHKL01 MMQRRQ" },
    { "BM_BMBM00", "BMBH00 BMMC00 BMXZ00 FLAG00 CZBZ00 JKBH01 BH0000 YYID00" },
    { "BM_BRXXB0", "BRID00 BRXM00 BRXB00 BRCSRQ BRBLH0 FBBH00 YBLB00 CZY000 CZRQ00 CZSJ00" },
    { "BM_BBZD00", "BBID00 BBMC00" },
    { "BM_ZLZD00", "ZLXMID ZLXMJC ZLXMBH JKBH01" },
    { "BM_JYZYZB", "ZYZBID ZYZBMC SYBZ00" },
    { "SF_BRXXB0", "GHID00 GHH000 BRID00" },
    { "ZY_BRXXB0", "ZYID00 ZYH000 BRID00 RYCWH0" },
    { "XT_XTCS00", "NAME00 VALUE0 SYXT00" },
    { "XT_YHCS00", "YGBH00 NAME00 VALUE0 BZ0000" },
    { "XT_ZD0000", "ZDBM00 ZDMC00 DM0000 VALUE0 PYSM00 WBSM00 YXBZ00 MRBZ00 XTBZ00 WHBZ00" },
    { "XT_DBMS00", "SJKYH0 SYZT00 SJKKL0 SJKMM0 DBBB00" },
    { "XT_XTLJ00", "IP0000 XTDM00 PROGRAM SID000 SERIAL LJRQ00 LJSJ00 BZ0000" },
    { "XT_YYXT00", "XTDM00 XTBB00 BBXH00 BMXZ00 DLFS00 MMXSF0" },
    { "XT_YYXX00", "YYID00 YYQC00 YYJC00 YYBZ10 YYBZ20 YYFZ00 FLAG00" },
    { "XT_ERROR0", "E_ID00 E_YGBH E_NAME E_JSJ0 E_XTDM E_MSG0" },
    { "XT_XTRZ00", "LSH000 YGBH00 DLJSJ0 XTDM00 JCID00 BZ0000 DLKS00 TCRQ00 TCSJ00" },
    { "JY_QXZD00", "QXID00 QXLX00 QXGNDH QXGNMC QXGNSM" },
    { "JY_YGQXZD", "YGBH00 YQDH00 QXID00" },
    { "VW_JY_YGQXZD", "YGBH00 YQDH00 QXLX00 QXGNDH QXID00" },
    { "XT_XTMK00", "MKDM00 XTDM00 MKNBMC MKWBMC BZ0000" },
    { "VW_XT_YHMKQX", "YGBH00 XTDM00 MKDM00" },
    { "XT_ZBQX00", "XTDM00 ZBDM00" },
    { "VW_XT_YHZB00", "YGBH00 ZBDM00" },
    { "VW_XT_YHBMQX", "XTDM00 YGBH00 BMBH00 PLXH00" },
    { "XT_XTZB00", "ZBDM00 ZBJB00" },
    { "XT_XTCZRZ", "CZID00 CZTABLE CZLX00 CZRYBM CZNR00 DATAID" },
    { "IC_YHXX00", "YGBH00 ICKMM0 ZT0000" },
    { "XT_YHXXRZ", "ID0000 XH0000 XTDM00 JSKSBH JSYGBH JSRQ00 JSSJ00" },
    { "JY_ZLBGDY", "ZLXMID BGXMID YQDH00" },
    { "JY_BRXMPC", "PICID0 EPHOTO" },
    { "JY_TXMLB0", "TXMQZ0 TXMMC0 TXMMS0 TJJ000 YBTJ00 TXMYSZ SYBZ00 YBSM00 TXMCD0 TDTXM0" },
    { "JY_TXMDY0", "ZLXMID TXMQZ0" },
    { "JY_HGSJJL", "TXM000 SCR000 SDR000 SDRQ00 SDSJ00 JJLB00" },
    { "JY_SGCJZD", "QZ0000 DQZY00" },
    { "BM_CKBM00", "CKBH00 CKMC00 FLAG00 JQBH00 ZT0000 CKLXID" },
    { "JY_PDJHB0", "DLID00 DLH000 BRID00 DLLXID DLHMYX PHRQ00 JHBZ00 CYCKBH CKMC00 DJSJ00 HJSJJG JHCS00" },
    { "JY_QDSJ00", "SJID00 SJ0000 LX0000" },
    { "JY_QDDD00", "DDID00 DDMC00" },
    { "JY_QDPZ00", "ZLXMID SJID00 DDID00 SFSY00" },
    { "JY_QDXHQZ", "CJXQ00 QZMC00" },
    { "JY_YBHHB0", "YBHBID HBHYBH HBRQ00 HBSJ00 HBR000 HBYBH0 CFCLBZ JYYWID DYBZ00" },
};

// Sequences are checked by name only, not by their current value; both the SEQ_ and the SQ_
// prefixes occur and must be kept exactly as written.
const char *const kExpectedSequences[] = {
    "SEQ_JY_YW0000_LSID00",
    "SEQ_JY_JYJG00_JGID00",
    "SQ_YJ_YW0000_YJDJH0",
    "SQ_SF_BRXXB0_GHID00",
    "SEQ_JY_XMCKZ0_ID0000",
    "SQ_XT_ERROR0_E_ID00",
    "SQ_XT_XTRZ00_LSH000",
    "SQ_XT_XTCZRZ_ID0000",
    "SQ_XT_YHXXRZ_ID0000",
    "SQ_BM_BRXXB0_BRID00",
    "SQ_ZY_BRXXB0_ZYID00",
    "SQ_JY_YW0000_PICID0",
    "SEQ_JY_YW0000_QDXH00",
    "SEQ_TJ_BRXXB0_BRBLH0",
    "SQ_SF_BRXXB0_GHH000",
    "SEQ_JY_YBHHB0_YBHBID",
    "SEQ_JY_BGXMZD_BGXMID",
    "SQ_YJ_YWJJ00_ID0000",
};

// Shared fixture of the schema tests: DbTest's database with an exec shorthand, so each statement
// reads as one call.
class SchemaTest : public DbTest {
protected:
    // Forwards to db().exec; a statement the database refuses comes back as DbError, which the key
    // test relies on in its EXPECT_THROW checks.
    void exec(const QString &sql, const Params &params = {}) { db().exec(sql, params); }
};

// A missing object is fatal (ASSERT), since listing its columns would only produce noise; a
// missing column is only an EXPECT, so every absent column of an object gets reported.
TEST_F(SchemaTest, EveryObjectOfTheDataModelExistsUnderItsExactName)
{
    // db().tables() must list views as well, because the VW_ names of kExpectedObjects are looked
    // up in this same set.
    std::set<QString> objects;
    for (const auto &t : db().tables())
        objects.insert(t);
    for (const auto &[name, columns] : kExpectedObjects) {
        const QString object = QString::fromLatin1(name);
        ASSERT_TRUE(objects.count(object)) << "missing " << name;
        std::set<QString> live;
        for (const auto &c : db().columnsOf(object))
            live.insert(c);
        // The column lists are adjacent string literals joined with spaces; SkipEmptyParts keeps a
        // doubled or trailing space from turning into a check for an empty column name.
        for (const QString &c : QString::fromLatin1(columns).split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(live.count(c)) << name << "." << c.toStdString();
    }
    // The request view carries every column of the request table.
    std::set<QString> viewColumns;
    // The containment runs one way only, table to view: the view may add columns, but it must not
    // drop any of the request table's.
    for (const auto &c : db().columnsOf(QStringLiteral("VW_JY_YW0000")))
        viewColumns.insert(c);
    for (const auto &c : db().columnsOf(QStringLiteral("JY_YW0000")))
        EXPECT_TRUE(viewColumns.count(c)) << "VW_JY_YW0000 lacks " << c.toStdString();
    std::set<QString> sequences;
    for (const auto &s : db().sequences())
        sequences.insert(s);
    for (const char *s : kExpectedSequences)
        EXPECT_TRUE(sequences.count(QString::fromLatin1(s))) << "missing sequence " << s;
}

// Each pair inserts a row the key accepts, then a row the key must refuse, so a throw cannot come
// from a malformed first statement.
TEST_F(SchemaTest, KeysRefuseDuplicateSamplesResultsAndGrants)
{
    // The second insert differs only in JYYWID (0 versus 3) and still fails: the temporary results
    // are keyed by test date, sample number and item, not by request.
    exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID, JYJG00) VALUES (0, '20240315', 'XS0007', 11, '5.1')"));
    EXPECT_THROW(
        exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID) VALUES (3, '20240315', 'XS0007', 11)")), DbError);
    // The same item on another day or sample is a new row.
    exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID) VALUES (0, '20240316', 'XS0007', 11)"));
    // Final results are keyed by JGID00: id 1 again is refused even though the sample number
    // changes from XS0007 to XS0008.
    exec(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, PYRQ00, YBH000, BGXMID) VALUES (1, '20240315', 'XS0007', 11)"));
    EXPECT_THROW(
        exec(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, PYRQ00, YBH000, BGXMID) VALUES (1, '20240315', 'XS0008', 11)")), DbError);
    // An exact repeat of a staff, instrument and right grant is refused, so a right cannot be held
    // twice.
    exec(QStringLiteral("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (5, '$$', 1)"));
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (5, '$$', 1)")), DbError);
}

// A request joined to its patient, staff, departments, specimen, order and tube.
class RequestViewTest : public SchemaTest {
protected:
    // Departments 10 and 20 serve as the requesting department and ward, and 30 holds staff 1 to
    // 4. The patient, specimen, item 500, diagnosis and the two tube categories exist before
    // request 1 is linked to them, so the view's joins all find their rows.
    void SetUp() override
    {
        SchemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (10, '内科门诊'), (20, '心内科病区'), (30, '检验科')"));
        exec(QStringLiteral(
            "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00) VALUES (1, 'A01', '张采集', 30), (2, 'A02', '李签收', 30), "
            "(3, 'A03', '王报告', 30), (4, 'A04', '赵审核', 30), (5, 'D01', '钱医生', 10)"));
        exec(QStringLiteral("INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES (2, '医保')"));
        exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ, BRBLH0, FBBH00, YBLB00, ICKH00) "
                            "VALUES (100, '病人甲', 'F', '19800316', 'BL0001', 2, '职工医保', 'CARD9')"));
        exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('01', '静脉血')"));
        exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC) VALUES (500, '血常规')"));
        exec(QStringLiteral("INSERT INTO XT_ICD900 (ICD900, JBMC00) VALUES ('I10', '高血压')"));
        exec(
            QStringLiteral("INSERT INTO JY_TXMLB0 (TXMQZ0, TXMMC0, TXMYSZ) VALUES ('11', '紫管', '128,0,128'), ('12', '红管', '255,0,0')"));
        // Two categories map to the item: the view must still give one row per request.
        exec(QStringLiteral("INSERT INTO JY_TXMDY0 (ZLXMID, TXMQZ0) VALUES (500, '12'), (500, '11')"));
        exec(QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, SL0000, ZJE000) VALUES (900, 500, 1, 25.5)"));
        // The request is first inserted with the minimal columns of insertRequest and only then
        // linked by the UPDATE, which sets every field the display test reads.
        insertRequest(1, QStringLiteral("19800316"), QStringLiteral("20240315"));
        exec(QStringLiteral(
            "UPDATE JY_YW0000 SET YJDJH0 = 900, ZLXMID = 500, BRID00 = 100, XB0000 = 'F', MZZYBZ = '1', SQKS00 = 10, SQBQ00 = 20, "
            "SQYS00 = 5, ZDID00 = 'I10', BBID00 = '01', TXM000 = '1100000001', BBCYRQ = '20240315', BBCYSJ = '08:30:00', "
            "BBCJR0 = 1, BBSDR0 = 2, BGR000 = 3, BGJYR0 = 4, YBH000 = 'XS0007', PYRQ00 = '20240315', JGZT00 = '6', DYCS00 = 2 "
            "WHERE JYYWID = 1"));
    }
    // Writes just id, birth date, request date, item 500 and state '0'. The dates are QVariants,
    // so the age test can pass a null request date.
    void insertRequest(int id, const QVariant &birth, const QVariant &requestDate)
    {
        exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, CSRQ00, SQRQ00, ZLXMID, JGZT00) VALUES (?, ?, ?, 500, '0')"),
            { id, birth, requestDate });
    }
    // Exactly one row is expected per request, which catches a join that fans out, such as the two
    // tube categories of item 500. An empty Row is returned when nothing matches, so later checks
    // fail instead of dereferencing a missing row.
    Row view(int id)
    {
        const auto rows = db().rows(QStringLiteral("SELECT * FROM VW_JY_YW0000 WHERE JYYWID = ?"), { id });
        EXPECT_EQ(rows.size(), 1u) << "request " << id;
        return rows.empty() ? Row() : rows.front();
    }
};

// Worked values: born 19800316 and requested 20240315 is the day before the 44th birthday, so the
// age is 43 in unit 0 (years). MZZYBZ '1' gives the inpatient type and the ward 20 as department.
// WYYBH0 is PYRQ00 followed by YBH000, 20240315XS0007. The barcode 1100000001 yields category 11
// and its colour. BRXM00 stays empty because the request's own name column was never set.
TEST_F(RequestViewTest, DisplayColumnsComeFromTheJoinedRows)
{
    const Row r = view(1);
    const std::vector<std::pair<const char *, QString>> expected = {
        { "ZLXMJC", QStringLiteral("血常规") },
        { "BRLX00", QStringLiteral("住院") },
        { "SZKS00", QStringLiteral("心内科病区") },
        { "ICKH00", QStringLiteral("CARD9") },
        { "BRBLH0", QStringLiteral("BL0001") },
        { "FBBH00", QStringLiteral("2") },
        { "FBMC00", QStringLiteral("医保") },
        { "XBMC00", QStringLiteral("女") },
        { "NL0000", QStringLiteral("43") },
        { "NLDW00", QStringLiteral("0") },
        { "NLDWMC", QStringLiteral("岁") },
        { "ZDMC00", QStringLiteral("高血压") },
        { "BBMC00", QStringLiteral("静脉血") },
        { "CJRXM0", QStringLiteral("张采集") },
        { "SDRXM0", QStringLiteral("李签收") },
        { "BGRXM0", QStringLiteral("王报告") },
        { "JYRXM0", QStringLiteral("赵审核") },
        { "SQYSXM", QStringLiteral("钱医生") },
        { "SQKSMC", QStringLiteral("内科门诊") },
        { "CYRQSJ", QStringLiteral("20240315 08:30:00") },
        { "JGZTMC", QStringLiteral("已审核") },
        { "BGDYBZ", QStringLiteral("2") },
        { "TXMQZ0", QStringLiteral("11") },
        { "TXMYSZ", QStringLiteral("128,0,128") },
        { "YBLX00", QStringLiteral("职工医保") },
        { "WYYBH0", QStringLiteral("20240315XS0007") },
        { "YBHBBZ", QStringLiteral("N") },
        { "SLJDDM", QStringLiteral("50") },
        { "SLJDMC", QStringLiteral("已审核") },
        { "BRXM00", QString() },
    };
    for (const auto &[column, value] : expected)
        EXPECT_EQ(r.text(QString::fromLatin1(column)), value) << column;
    // The total comes from order 900 through YJDJH0, not from the request row.
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("ZJE000")), 25.5);

    // An outpatient sees the requesting department; a request without a tube gets its item's category
    // (the first of several); a merged sample is flagged.
    exec(QStringLiteral("UPDATE JY_YW0000 SET MZZYBZ = '0', SFTJ00 = 'Y', TXM000 = NULL WHERE JYYWID = 1"));
    // The merge row's HBYBH0 equals the request's WYYBH0, 20240315XS0007, which is what turns
    // YBHBBZ from N to Y.
    exec(QStringLiteral("INSERT INTO JY_YBHHB0 (YBHBID, HBHYBH, HBYBH0) VALUES (1, '20240315XS0009', '20240315XS0007')"));
    const Row o = view(1);
    EXPECT_EQ(o.text(QStringLiteral("SZKS00")), QStringLiteral("内科门诊"));
    EXPECT_EQ(o.text(QStringLiteral("BRLX00")), QStringLiteral("体检"));
    EXPECT_EQ(o.text(QStringLiteral("TXMQZ0")), QStringLiteral("11"));
    EXPECT_EQ(o.text(QStringLiteral("YBHBBZ")), QStringLiteral("Y"));
}

// The age is given in whole years once a full year has passed, otherwise in whole months,
// otherwise in days. For example, 20231120 to 20240315 spans four calendar months, but the fourth
// is incomplete because the 15th comes before the 20th, so the age is 3 months. 20240220 to
// 20240305 crosses the 29-day leap February: 9 + 5 = 14 days, against 8 + 5 = 13 in 2023.
TEST_F(RequestViewTest, AgeIsWholeYearsMonthsOrDaysAtTheRequestDate)
{
    struct Case {
        const char *birth;
        const char *requested;
        // For a case with no age, unit and unitName are empty strings, and the view must return
        // empty text for both.
        QVariant age; // null: no age
        const char *unit;
        const char *unitName;
    };
    const Case cases[] = {
        { "19800316", "20240315", 43, "0", "岁" }, // the day before the birthday
        { "19800315", "20240315", 44, "0", "岁" }, // on the birthday
        { "20230315", "20240315", 1, "0", "岁" }, { "20231120", "20240315", 3, "1", "月" }, // four calendar months, the fourth not complete
        { "20240215", "20240315", 1, "1", "月" }, { "20240301", "20240315", 14, "2", "天" },
        { "20240220", "20240305", 14, "2", "天" }, // across February of a leap year
        { "20230220", "20230305", 13, "2", "天" }, { "20231215", "20240110", 26, "2", "天" }, // across the new year
        { "20240315", "20240315", 0, "2", "天" }, { "", "20240315", QVariant(), "", "" },
        { "1980ab16", "20240315", QVariant(), "", "" }, // not a date: no age rather than a failing query
        { "20240316", "20240315", QVariant(), "", "" }, // born after the request
    };
    // Ids start at 10 so the generated requests never collide with request 1 from SetUp.
    int id = 10;
    for (const auto &c : cases) {
        insertRequest(id, QString::fromLatin1(c.birth), QString::fromLatin1(c.requested));
        const Row r = view(id);
        const std::string label = std::string(c.birth) + " at " + c.requested;
        // A null expected age needs a real SQL NULL in NL0000; the message shows whatever value
        // the view produced instead.
        if (c.age.isNull()) {
            EXPECT_TRUE(r.isNull(QStringLiteral("NL0000"))) << label << " gave " << r.text(QStringLiteral("NL0000")).toStdString();
        } else {
            // The default of -1 makes a null age fail against any expected age, including 0.
            EXPECT_EQ(r.integer(QStringLiteral("NL0000"), -1), c.age.toInt()) << label;
        }
        EXPECT_EQ(r.text(QStringLiteral("NLDW00")), QString::fromLatin1(c.unit)) << label;
        EXPECT_EQ(r.text(QStringLiteral("NLDWMC")), QString::fromUtf8(c.unitName)) << label;
        ++id;
    }
    // Without a request date the age is taken today.
    insertRequest(99, QStringLiteral("20000101"), QVariant());
    const QDate today = QDate::fromString(db().serverDate(), QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(view(99).integer(QStringLiteral("NL0000")), today.year() - 2000);
}

// Each state code maps to a name and a specimen stage. Several states share a stage: 1 and 9 give
// 11, 4 and 5 give 40.
TEST_F(RequestViewTest, StateNamesAndSpecimenStages)
{
    const std::vector<std::tuple<const char *, const char *, const char *>> states = {
        { "0", "已申请", "10" },
        { "1", "已采集", "11" },
        { "2", "已签收", "30" },
        { "3", "已退回", "20" },
        { "4", "已排样", "40" },
        { "5", "已处理", "40" },
        { "6", "已审核", "50" },
        { "7", "已删除", "90" },
        { "8", "已打印", "60" },
        { "9", "采集未签收", "11" },
    };
    for (const auto &[code, name, stage] : states) {
        exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = ? WHERE JYYWID = 1"), { QString::fromLatin1(code) });
        const Row r = view(1);
        EXPECT_EQ(r.text(QStringLiteral("JGZTMC")), QString::fromUtf8(name)) << code;
        EXPECT_EQ(r.text(QStringLiteral("SLJDDM")), QString::fromLatin1(stage)) << code;
    }
    // A collected tube moves on with the orderly's hand-over records.
    exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '1' WHERE JYYWID = 1"));
    exec(QStringLiteral("INSERT INTO JY_HGSJJL (TXM000, JJLB00, SCR000) VALUES ('1100000001', '1', 2)"));
    EXPECT_EQ(view(1).text(QStringLiteral("SLJDMC")), QStringLiteral("护工已取"));
    exec(QStringLiteral("INSERT INTO JY_HGSJJL (TXM000, JJLB00, SCR000) VALUES ('1100000001', '2', 2)"));
    EXPECT_EQ(view(1).text(QStringLiteral("SLJDMC")), QStringLiteral("已送检"));
}

// Item 11 exists in the dictionary before the results are written, so both result views can fill
// in its name, type, precision, print order and unit. The Chinese name ZWMC00 appears in the views
// as BGXMMC.
TEST_F(SchemaTest, ResultRightAndOrderViewsJoinTheirDictionaries)
{
    exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, YWMC00, JGLX00, JD0000, DYSX00, DW0000) "
                        "VALUES (11, 'XS', '白细胞', 'WBC', 'N', '2', 3, '10^9/L')"));
    exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID, JYJG00) VALUES (1, '20240315', 'XS0007', 11, '5.1')"));
    exec(QStringLiteral(
        "INSERT INTO JY_JYJG00 (JGID00, JYYWID, PYRQ00, YBH000, BGXMID, JYJG00) VALUES (7, 1, '20240314', 'XS0001', 11, '6.0')"));
    // The same expectations hold for the temporary and the final result view, though their result
    // rows differ in date and sample.
    for (const char *viewName : { "VW_JY_JYJG00_TEMP", "VW_JY_JYJG00" }) {
        const auto r = db().firstRow(QStringLiteral("SELECT * FROM %1 WHERE BGXMID = 11").arg(QLatin1String(viewName)));
        ASSERT_TRUE(r) << viewName;
        EXPECT_EQ(r->text(QStringLiteral("BGXMMC")), QStringLiteral("白细胞")) << viewName;
        EXPECT_EQ(r->text(QStringLiteral("YWMC00")), QStringLiteral("WBC")) << viewName;
        EXPECT_EQ(r->text(QStringLiteral("JGLX00")), QStringLiteral("N")) << viewName;
        EXPECT_EQ(r->text(QStringLiteral("JD0000")), QStringLiteral("2")) << viewName;
        EXPECT_EQ(r->integer(QStringLiteral("DYSX00")), 3) << viewName;
        EXPECT_EQ(r->text(QStringLiteral("DW0000")), QStringLiteral("10^9/L")) << viewName;
    }

    // Function rights by staff, instrument, type and function code.
    exec(QStringLiteral("INSERT INTO JY_QXZD00 (QXID00, QXLX00, QXGNDH, QXGNMC) VALUES (1, 'JGCL', 'JGSH', '结果审核')"));
    exec(QStringLiteral("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (5, 'XS', 1)"));
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT QXGNMC FROM VW_JY_YGQXZD WHERE YGBH00 = ? AND YQDH00 = ? AND QXLX00 = ? AND QXGNDH = ?"),
            { 5, QStringLiteral("XS"), QStringLiteral("JGCL"), QStringLiteral("JGSH") }),
        QStringLiteral("结果审核"));
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT COUNT(*) FROM VW_JY_YGQXZD WHERE YGBH00 = ? AND YQDH00 = ?"), { 5, QStringLiteral("LX") }),
        QStringLiteral("0"));

    // Module rights held directly and through a group, counted once.
    exec(QStringLiteral("INSERT INTO XT_YHMKQX (YGBH00, XTDM00, MKDM00) VALUES (5, 'J', 'M1')"));
    exec(QStringLiteral("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES (5, 'G1')"));
    exec(QStringLiteral("INSERT INTO XT_ZBMKQX (ZBDM00, XTDM00, MKDM00) VALUES ('G1', 'J', 'M1'), ('G1', 'J', 'M2')"));
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT COUNT(*) FROM VW_XT_YHMKQX WHERE YGBH00 = ? AND XTDM00 = 'J'"), { 5 }), QStringLiteral("2"));

    // Cancelled quantity of an order: what write-off orders naming it reverse.
    exec(QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, SL0000, ZXSL00) VALUES (1, 3, 1), (2, -1, 0), (3, 2, 0)"));
    exec(QStringLiteral("UPDATE YJ_YW0000 SET CXDJH0 = 1 WHERE YJDJH0 = 2"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SL0000 - ZXSL00 - CXSL00 FROM VW_YJ_YW0000 WHERE YJDJH0 = 1")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CXSL00 FROM VW_YJ_YW0000 WHERE YJDJH0 = 3")).toInt(), 0);
}

// A fresh database must report no problems and the latest version text; then each fault is
// introduced and repaired in turn, and the problem count proves that the check names each one
// exactly once.
TEST_F(SchemaTest, CheckIsHealthyOnAFreshDatabaseAndNamesWhatIsWrong)
{
    const CheckReport fresh = checkSchema(db());
    // Only the first problem is printed on failure, which is enough to see why the fresh database
    // is not healthy.
    EXPECT_TRUE(fresh.healthy()) << (fresh.problems.empty() ? std::string() : fresh.problems.front().toStdString());
    EXPECT_EQ(fresh.status.versionText, schemaVersionText(latestSchemaVersion()));

    // A request stored with an explicit id beyond the sequence: the next insert would collide.
    exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, JGZT00) VALUES (500, '0')"));
    exec(QStringLiteral("ALTER TABLE JY_XMCKZ0 DROP COLUMN XXTS00"));
    const CheckReport broken = checkSchema(db());
    EXPECT_FALSE(broken.healthy());
    // A problem counts only when both substrings occur in the same message, such as the column's
    // qualified name together with the word missing.
    auto mentions = [&](const QString &a, const QString &b) {
        for (const auto &p : broken.problems)
            if (p.contains(a) && p.contains(b))
                return true;
        return false;
    };
    EXPECT_TRUE(mentions(QStringLiteral("JY_XMCKZ0.XXTS00"), QStringLiteral("missing")));
    EXPECT_TRUE(mentions(QStringLiteral("SEQ_JY_YW0000_LSID00"), QStringLiteral("500")));
    // Exactly two problems: neither fault may hide the other or produce extra reports.
    EXPECT_EQ(broken.problems.size(), 2u);

    // Moving the sequence to 500 and restoring the column, with a plain TEXT type, is enough for
    // the check to pass again.
    db().advanceSequence(QStringLiteral("SEQ_JY_YW0000_LSID00"), 500);
    exec(QStringLiteral("ALTER TABLE JY_XMCKZ0 ADD COLUMN XXTS00 TEXT"));
    EXPECT_TRUE(checkSchema(db()).healthy());

    // A view of the recorded version gone: the database is incomplete, and the check names the view.
    exec(QStringLiteral("DROP VIEW VW_JY_LBJGMB"));
    const CheckReport noView = checkSchema(db());
    ASSERT_EQ(noView.problems.size(), 1u);
    EXPECT_TRUE(noView.problems.front().contains(QStringLiteral("view VW_JY_LBJGMB is missing"))) << noView.problems.front().toStdString();
    // The view is recreated before the final check so the health test and the sequence check are
    // not affected by its absence.
    exec(QStringLiteral("CREATE VIEW VW_JY_LBJGMB AS SELECT BGXMID, XH0000, JYJG00 AS MC0000, JYJG00, PYSM00, WBSM00 FROM JY_LBJGMB"));
    EXPECT_TRUE(checkSchema(db()).healthy());
    // Confirms that advanceSequence really moved the sequence, so the next request id cannot reuse
    // 500.
    EXPECT_GT(db().nextval(QStringLiteral("SEQ_JY_YW0000_LSID00")), 500);
}

} // namespace
