/*
 * Tests the patient header lookups SP_JY_GETBRXX, SP_YJ_GETBRXX and SP_SS_GETBRXX against seeded
 * patient, outpatient registration, admission, fee category and department tables. A lookup is a
 * PatientLookup of patient id, visit-type flag and visit number, written in braces in that order.
 * The header fields come from the matched visit, with the patient table filling in what the visit
 * leaves blank. The server date is pinned, so the ages in the header are fixed numbers.
 */
#include "DbTest.h"
#include "data/procs/PatientHeader.h"

using namespace lis;
using namespace lis::procs;

namespace {

class PatientHeaderTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Against this date, 19890615 gives 35岁 and 20231015 gives 8月.
        db().pinServerNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        db().exec(QStringLiteral("INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES (1, '自费'), (2, '医保')"));
        db().exec(QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (10, '内科门诊'), (20, '心内科病区')"));
        // Patient 300 has an empty birth date and no fee category, which leaves the age and
        // category of the header empty.
        db().exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ, BRBLH0, FBBH00, YBLB00) VALUES "
                                 "(100, '张三', 'M', '19890615', 'BL100', 1, '城镇职工'), (200, '李四', 'F', '20231015', 'BL200', 2, ''), "
                                 "(300, '王五', 'M', '', 'BL300', NULL, '')"));
        // Patient 100: two outpatient registrations and a past and a current admission.
        db().exec(QStringLiteral("INSERT INTO SF_BRXXB0 (GHID00, GHH000, BRID00, XM0000, XB0000, CSRQ00, FBBH00, KSBH00) VALUES "
                                 "(1, 'MZ001', 100, '张三', 'M', '19890615', 1, 10), (2, 'MZ002', 100, '张三', 'M', '19890615', 2, 10), "
                                 "(3, 'T000001', 200, '', '', '', NULL, NULL)"));
        // Admission 8 has no CYRQ00, so it is the open admission. Admission 7 is closed.
        db().exec(QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, ZYH000, BRID00, XM0000, XB0000, CSRQ00, FBBH00, DQKS00, RYCWH0, RYRQ00, "
                                 "CYRQ00, YJJ000, FYZE00) VALUES "
                                 "(7, 'ZY007', 100, '张三', 'M', '19890615', 2, 20, '12', '20230101', '20230110', 1000, 1000), "
                                 "(8, 'ZY008', 100, '张三', 'M', '19890615', 2, 20, '+3', '20240610', NULL, 3000, 1250.5)"));
    }
};

TEST_F(PatientHeaderTest, HeaderByNumberOrPatientId)
{
    // Type "1" with the number ZY008 finds admission 8 of patient 100.
    PatientHeader h = SP_JY_GETBRXX(db(), { 0, QStringLiteral("1"), QStringLiteral("ZY008") });
    ASSERT_TRUE(h.found);
    EXPECT_EQ(h.PBRID00, 100);
    EXPECT_EQ(h.PMZZYBZ, QStringLiteral("1"));
    EXPECT_EQ(h.PZYGHID, 8);
    EXPECT_EQ(h.PZYHGHH, QStringLiteral("ZY008"));
    EXPECT_EQ(h.PXM0000, QStringLiteral("张三"));
    EXPECT_EQ(h.PXB0000, QStringLiteral("M"));
    EXPECT_EQ(h.PCH0000, QStringLiteral("+3"));
    EXPECT_EQ(h.PKSBH00, QStringLiteral("20"));
    EXPECT_EQ(h.PKSMC00, QStringLiteral("心内科病区"));
    EXPECT_EQ(h.PFBBH00, QStringLiteral("2"));
    EXPECT_EQ(h.PFBMC00, QStringLiteral("医保"));
    EXPECT_EQ(h.PYBLB00, QStringLiteral("城镇职工"));
    EXPECT_EQ(h.PBLH000, QStringLiteral("BL100"));
    EXPECT_EQ(h.PCSRQ00, QStringLiteral("19890615"));
    EXPECT_EQ(h.PBRNL00, QStringLiteral("35岁"));
    EXPECT_EQ(h.PNL0000, h.PBRNL00);
    // 3000 in YJJ000 less 1250.5 in FYZE00 gives 1749.5.
    EXPECT_DOUBLE_EQ(h.PZYYE00, 1749.5);

    // Type "0" finds the outpatient registration. It has no bed, and its balance is 0.
    h = SP_YJ_GETBRXX(db(), { 0, QStringLiteral("0"), QStringLiteral("MZ001") });
    ASSERT_TRUE(h.found);
    EXPECT_EQ(h.PZYGHID, 1);
    EXPECT_EQ(h.PFBMC00, QStringLiteral("自费"));
    EXPECT_EQ(h.PKSMC00, QStringLiteral("内科门诊"));
    EXPECT_EQ(h.PCH0000, QString());
    EXPECT_DOUBLE_EQ(h.PZYYE00, 0);

    // By patient id: the admission still open, or the latest visit of the type asked for.
    h = SP_SS_GETBRXX(db(), { 100, {}, {} });
    // Without a type, patient 100 resolves to the open admission 8 rather than the closed
    // admission 7.
    EXPECT_EQ(h.PMZZYBZ, QStringLiteral("1"));
    EXPECT_EQ(h.PZYGHID, 8);
    h = SP_SS_GETBRXX(db(), { 100, QStringLiteral("0"), {} });
    // With type "0", registration 2 wins over registration 1.
    EXPECT_EQ(h.PZYGHID, 2);
    EXPECT_EQ(h.PZYHGHH, QStringLiteral("MZ002"));

    // A health-check registration without name or sex: the patient table fills them in.
    h = SP_YJ_GETBRXX(db(), { 0, {}, QStringLiteral("T000001") });
    ASSERT_TRUE(h.found);
    EXPECT_EQ(h.PMZZYBZ, QStringLiteral("0"));
    EXPECT_EQ(h.PXM0000, QStringLiteral("李四"));
    EXPECT_EQ(h.PXB0000, QStringLiteral("F"));
    // The age comes from the patient table's birth date 20231015 against 2024-06-15, and the
    // category from its FBBH00 2.
    EXPECT_EQ(h.PBRNL00, QStringLiteral("8月"));
    EXPECT_EQ(h.PFBMC00, QStringLiteral("医保"));

    // A patient without any visit.
    h = SP_YJ_GETBRXX(db(), { 300, {}, {} });
    ASSERT_TRUE(h.found);
    // The patient is found, but with no visit the visit id stays 0 and the type stays empty.
    EXPECT_EQ(h.PZYGHID, 0);
    EXPECT_EQ(h.PMZZYBZ, QString());
    EXPECT_EQ(h.PXM0000, QStringLiteral("王五"));
    // An empty birth date gives an empty age.
    EXPECT_EQ(h.PBRNL00, QString());
    EXPECT_EQ(h.PFBBH00, QString());
}

TEST_F(PatientHeaderTest, UnknownNumbersAndIdsFindNobody)
{
    // Misses: an outpatient number asked for as inpatient, an unknown number, a number with quotes
    // in it, an unknown id, and a lookup with nothing filled in.
    const PatientLookup misses[] = {
        { 0, QStringLiteral("1"), QStringLiteral("MZ001") }, // an outpatient number asked as inpatient
        { 0, QStringLiteral("0"), QStringLiteral("NOPE") },
        { 0, {}, QStringLiteral("MZ001' OR '1'='1") },
        { 999, {}, {} },
        { 0, {}, {} },
    };
    for (const PatientLookup &l : misses) {
        const PatientHeader h = SP_JY_GETBRXX(db(), l);
        EXPECT_FALSE(h.found) << l.PZYHGHH.toStdString();
        // A header that is not found carries patient id 0.
        EXPECT_EQ(h.PBRID00, 0);
    }
}

} // namespace
