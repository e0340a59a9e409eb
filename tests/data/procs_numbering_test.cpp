/*
 * Exercises numberByBarcode, unnumber and insertCalculatedItems against a test database that
 * NumberingTest::SetUp seeds with two instruments, report items, reference ranges, treatments and
 * eight requests. SetUp pins the server clock, and each test builds a BarcodeNumbering through
 * args. Each test then checks the returned outcome and the rows left in JY_YW0000 and
 * JY_JYJG00_TEMP; sampleRows flattens the working rows of a sample into strings so that whole
 * samples can be compared at once. NumberingRaceTest keeps one numbering open in a transaction
 * while a second connection on another thread tries a conflicting one, and checks that the second
 * waits and then refuses.
 */
#include "DbTest.h"
#include "data/procs/SampleNumbering.h"

#include <QThread>
#include <atomic>
#include <thread>

using namespace lis;
using namespace lis::procs;

namespace {

// The same day serves as the pinned server date, the sign-in date written by request() and the
// testDate that args puts on every numbering, so the seeded tubes count as signed in on the day
// they are numbered.
const QString kDate = QStringLiteral("20260105");
// Passed as staffId; the first test expects it back in both BGR000 and CZY000 of the numbered
// request.
constexpr qint64 kTech = 2;

// Two instruments (XS haematology, SH chemistry), a blood count of three items (one calculated)
// and a glucose, and tubes in the states the workbench meets.
class NumberingTest : public test::DbTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because db() is used right after it.
        DbTest::SetUp();
        // Pinned so that the numbering time written to PYSJ00 is exactly 09:30:00.
        db().pinServerNow(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 0)));
        exec("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, YXBZ00) VALUES ('XS', '血球仪', 'XS', 'Y'), ('SH', '生化仪', 'SH', 'Y')");
        // Item 102 carries '130' in QSZ000, which reappears as the result of its freshly created
        // row. Item 103 is the only one with JGLX00 'C', and it is the one insertCalculatedItems
        // restores.
        exec("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, ZWMC00, JGLX00, DW0000, QSZ000, DYSX00, SYBZ00) VALUES "
             "(101, 'XS', '白细胞', 'N', '10^9/L', NULL, 1, 'Y'), (102, 'XS', '血红蛋白', 'N', 'g/L', '130', 2, 'Y'), "
             "(103, 'XS', '平均血红蛋白浓度', 'C', 'g/L', NULL, 3, 'Y'), (201, 'SH', '葡萄糖', 'N', 'mmol/L', NULL, 1, 'Y')");
        // These CKFW00 texts are copied into the working rows, so that 101 shows 4-10 in
        // sampleRows. Glucose (201) has no range row.
        exec("INSERT INTO JY_XMCKZ0 (ID0000, BGXMID, XBDM00, CKXX00, CKSX00, CKFW00) VALUES (1, 101, 'W', '4', '10', '4-10'), "
             "(2, 102, 'W', '110', '160', '110-160'), (3, 103, 'W', '320', '360', '320-360')");
        exec("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC) VALUES (1, '血常规'), (2, '血糖')");
        // Treatment 1 maps three XS items and treatment 2 maps one SH item. Tube 1100000001
        // therefore holds requests 1 and 2 on different instruments.
        exec("INSERT INTO JY_ZLBGDY (ZLXMID, YQDH00, BGXMID) VALUES (1, 'XS', 101), (1, 'XS', 102), (1, 'XS', 103), (2, 'SH', 201)");
        // id, treatment, barcode, state, patient type, signed in, charge
        request(1, 1, "1100000001", "2", "1", true);
        // Shares its barcode with request 1, so numbering that tube on XS leaves this glucose
        // request behind as untested.
        request(2, 2, "1100000001", "2", "1", true);
        request(3, 1, "1100000002", "1", "1", false); // inpatient tube not yet signed in
        // Outpatient and signed in; the tests use it as the second tube in sample-number clashes
        // and as the outpatient case for unnumbering.
        request(4, 1, "1100000003", "2", "0", true);
        request(5, 1, "1100000004", "2", "0", true, "6"); // cancelled with its order
        request(6, 1, "1100000005", "3", "0", true); // returned
        request(7, 1, "1100000006", "1", "0", false); // outpatient, no sign-in needed by default
        // Only treatment 2 (SH), so numbering this tube on an XS sample number finds nothing to
        // do.
        request(8, 2, "1100000007", "2", "0", true); // chemistry only
    }

    // Runs the statement on the shared test connection, with optional bound parameters.
    void exec(const char *sql, const Params &params = {}) { db().exec(QString::fromUtf8(sql), params); }

    // Every request gets the same patient name, sex and birth date, BRID00 100 + id, ZYHGHH "Z" +
    // id and SGCJQZ 'NO'. BBSDRQ and BBSDSJ are set to kDate and 08:00:00 only when signedIn,
    // otherwise they are NULL. JYYWID goes into JY_YW0000 as given.
    void request(qint64 id, qint64 treatment, const char *barcode, const char *state, const char *patientType, bool signedIn,
        const char *charge = "2")
    {
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, ZLXMID, BRID00, BRXM00, XB0000, CSRQ00, MZZYBZ, ZYHGHH, TXM000, "
                                 "SGCJQZ, JGZT00, SFBZ00, BBSDRQ, BBSDSJ, BBID00) "
                                 "VALUES (?, ?, ?, '张三', 'M', '19800101', ?, ?, ?, 'NO', ?, ?, ?, ?, '01')"),
            { id, treatment, 100 + id, QString::fromLatin1(patientType), QStringLiteral("Z%1").arg(id), QString::fromLatin1(barcode),
                QString::fromLatin1(state), QString::fromLatin1(charge), signedIn ? QVariant(kDate) : QVariant(),
                signedIn ? QVariant(QStringLiteral("08:00:00")) : QVariant() });
    }

    // Gives a numbering of one barcode onto one sample number for kDate by kTech. Its
    // collectionPrefix "NO" matches the SGCJQZ of every seeded request, and changing it alone
    // turns a known tube into UnknownBarcode.
    static BarcodeNumbering args(const char *barcode, const char *sample)
    {
        BarcodeNumbering a;
        a.barcode = QString::fromLatin1(barcode);
        a.sampleNumber = QString::fromLatin1(sample);
        a.testDate = kDate;
        a.collectionPrefix = QStringLiteral("NO");
        a.staffId = kTech;
        return a;
    }

    Row requestRow(qint64 id) { return *db().firstRow(QStringLiteral("SELECT * FROM JY_YW0000 WHERE JYYWID = ?"), { id }); }

    // "BGXMID:JYYWID:TXM000:SFDY00:JYJG00:CKFW00:JGZCBZ" of every working row of a sample.
    QStringList sampleRows(const QString &sample)
    {
        QStringList out;
        // Ordered by BGXMID so that the expected lists can be written in item order. An empty
        // field between colons is a column whose text is empty.
        db().forEach(QStringLiteral("SELECT * FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY BGXMID"), { kDate, sample },
            [&](const Row &r) {
                QStringList f;
                for (const char *c : { "BGXMID", "JYYWID", "TXM000", "SFDY00", "JYJG00", "CKFW00", "JGZCBZ" })
                    f << r.text(QString::fromLatin1(c));
                out << f.join(u':');
            });
        return out;
    }
};

// Urgent is set, but only the outcome and the written rows are asserted here.
TEST_F(NumberingTest, ATubeIsNumberedWithItsRequestsOfTheInstrumentAndTheirResultRows)
{
    BarcodeNumbering a = args("1100000001", "XS0007");
    a.urgent = true;
    const NumberingOutcome out = numberByBarcode(db(), a);
    ASSERT_EQ(out.kind, NumberingOutcome::Kind::Numbered);
    EXPECT_EQ(out.signedIn, QStringLiteral("Y"));
    EXPECT_EQ(out.requests, std::vector<qint64> { 1 });
    // Three rows: one for each XS item of treatment 1 (101, 102, 103). Glucose is on SH and gets
    // none.
    EXPECT_EQ(out.rowsCreated, 3);
    // The glucose of the same tube waits for the chemistry analyser.
    EXPECT_EQ(out.untested, QStringList { QStringLiteral("血糖") });

    const Row r1 = requestRow(1);
    EXPECT_EQ(r1.text(QStringLiteral("YBH000")), QStringLiteral("XS0007"));
    EXPECT_EQ(r1.text(QStringLiteral("PYRQ00")), kDate);
    EXPECT_EQ(r1.text(QStringLiteral("PYSJ00")), QStringLiteral("09:30:00"));
    EXPECT_EQ(r1.text(QStringLiteral("YQDH00")), QStringLiteral("XS"));
    // The request's state moves from the seeded "2" to "4".
    EXPECT_EQ(r1.text(QStringLiteral("JGZT00")), QStringLiteral("4"));
    EXPECT_EQ(r1.integer(QStringLiteral("BGR000")), kTech);
    EXPECT_EQ(r1.integer(QStringLiteral("CZY000")), kTech);
    EXPECT_EQ(r1.text(QStringLiteral("YXBZ00")), QStringLiteral("Y"));
    // Request 2 on the same tube belongs to SH, so its state and sample number stay as seeded.
    EXPECT_EQ(requestRow(2).text(QStringLiteral("JGZT00")), QStringLiteral("2"));
    EXPECT_TRUE(requestRow(2).text(QStringLiteral("YBH000")).isEmpty());

    // One row per item, bound, with the default result and the reference range filled.
    EXPECT_EQ(sampleRows(QStringLiteral("XS0007")),
        (QStringList { QStringLiteral("101:1:1100000001:Y::4-10:"), QStringLiteral("102:1:1100000001:Y:130:110-160:"),
            QStringLiteral("103:1:1100000001:Y::320-360:") }));
}

TEST_F(NumberingTest, InstrumentResultsWaitingOnTheSampleAreBoundAndJudged)
{
    // An instrument row already waits on XS0008 for item 101: JYYWID 0, SFDY00 'N', result '>10',
    // cup 8.
    exec("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00, SFDY00, FSBZ00, SECTOR, CUPNUM) "
         "VALUES (0, ?, 'XS0008', 101, 'XS', '>10', 'N', 'N', 1, 8)",
        { kDate });
    const NumberingOutcome out = numberByBarcode(db(), args("1100000001", "XS0008"));
    ASSERT_EQ(out.kind, NumberingOutcome::Kind::Numbered);
    // The waiting row for 101 is taken over, and only 102 and 103 are created, so 1 bound + 2
    // created make the three items.
    EXPECT_EQ(out.rowsBound, 1);
    EXPECT_EQ(out.rowsCreated, 2);
    // The bound row gets request 1, the tube and the 4-10 range, and '>10' against that range is
    // flagged ↑.
    EXPECT_EQ(sampleRows(QStringLiteral("XS0008")).first(), QStringLiteral("101:1:1100000001:Y:>10:4-10:↑"));
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT CUPNUM FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0008' AND BGXMID = 101")), QStringLiteral("8"));
}

TEST_F(NumberingTest, RefusalsNumberNothing)
{
    using K = NumberingOutcome::Kind;
    struct Case {
        const char *what;
        const char *barcode;
        const char *sample;
        K expected;
    };
    // The sample numbers fail here for three digits, five digits or a letter among the digits.
    // Instrument ZZ fails because it is not in JY_JYJG00_TEMP's instrument table.
    const Case cases[] = {
        { "three digits", "1100000001", "XS007", K::BadSampleNumber },
        { "a fifth digit", "1100000001", "XS00071", K::BadSampleNumber },
        { "letters in the number", "1100000001", "XS00A7", K::BadSampleNumber },
        { "no such instrument", "1100000001", "ZZ0001", K::UnknownInstrument },
        { "no such barcode", "1199999999", "XS0001", K::UnknownBarcode },
        { "an empty barcode", "", "XS0001", K::UnknownBarcode },
        { "an inpatient tube not signed in", "1100000002", "XS0001", K::NotSignedIn },
        { "a returned tube", "1100000005", "XS0001", K::Returned },
        { "a cancelled request", "1100000004", "XS0001", K::Cancelled },
        { "nothing for this instrument", "1100000007", "XS0001", K::NoItemsOnInstrument },
    };
    for (const Case &c : cases) {
        const NumberingOutcome out = numberByBarcode(db(), args(c.barcode, c.sample));
        EXPECT_EQ(out.kind, c.expected) << c.what;
        // signedIn reads "N" only for the tube refused as not signed in, and "Y" for every other
        // refusal, including unknown tubes.
        EXPECT_EQ(out.signedIn, c.expected == K::NotSignedIn ? QStringLiteral("N") : QStringLiteral("Y")) << c.what;
    }
    // None of the refusals wrote a sample number or a working row.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE YBH000 IS NOT NULL")), QStringLiteral("0"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP")), QStringLiteral("0"));

    // A tube labelled at another tube maker is another tube.
    BarcodeNumbering other = args("1100000001", "XS0001");
    other.collectionPrefix = QStringLiteral("ZZ");
    EXPECT_EQ(numberByBarcode(db(), other).kind, K::UnknownBarcode);

    // An outpatient tube needs no sign-in unless outpatient sign-in is in force.
    exec("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('JY_MZSFQS', 'Y', '999')");
    EXPECT_EQ(numberByBarcode(db(), args("1100000006", "XS0001")).kind, K::NotSignedIn);
    exec("UPDATE XT_XTCS00 SET VALUE0 = 'N' WHERE NAME00 = 'JY_MZSFQS'");
    EXPECT_EQ(numberByBarcode(db(), args("1100000006", "XS0001")).kind, K::Numbered);
}

TEST_F(NumberingTest, ASampleNumberCarriesOneTubeAndATubeOneSample)
{
    // Tube 1100000001 now holds XS0001, which sets up both clashes below.
    ASSERT_TRUE(numberByBarcode(db(), args("1100000001", "XS0001")).ok());
    const NumberingOutcome second = numberByBarcode(db(), args("1100000003", "XS0001"));
    EXPECT_EQ(second.kind, NumberingOutcome::Kind::SampleInUse);
    EXPECT_EQ(second.otherBarcode, QStringLiteral("1100000001"));
    // Numbering the same tube again onto another sample is refused, and the refusal reports the
    // sample and date it already holds.
    const NumberingOutcome again = numberByBarcode(db(), args("1100000001", "XS0002"));
    EXPECT_EQ(again.kind, NumberingOutcome::Kind::AlreadyNumbered);
    EXPECT_EQ(again.otherSample, QStringLiteral("XS0001"));
    EXPECT_EQ(again.otherDate, kDate);
    // The refused second tube (request 4) keeps its seeded state.
    EXPECT_EQ(requestRow(4).text(QStringLiteral("JGZT00")), QStringLiteral("2"));
    EXPECT_TRUE(sampleRows(QStringLiteral("XS0002")).isEmpty());
    // The same sample number on another day is another sample.
    BarcodeNumbering nextDay = args("1100000003", "XS0001");
    // Only the date differs from the refused attempt above, and that is enough for the numbering
    // to go through.
    nextDay.testDate = QStringLiteral("20260106");
    EXPECT_TRUE(numberByBarcode(db(), nextDay).ok());
}

TEST_F(NumberingTest, UnnumberingReturnsTheRequestsAndLeavesTheResultsUnbound)
{
    ASSERT_TRUE(numberByBarcode(db(), args("1100000001", "XS0001")).ok());
    ASSERT_TRUE(numberByBarcode(db(), args("1100000003", "XS0002")).ok());
    // Gives item 101 a result and a flag, so that the checks below can show the result kept and
    // the flag dropped.
    exec("UPDATE JY_JYJG00_TEMP SET JYJG00 = '12', JGZCBZ = '↑' WHERE YBH000 = 'XS0001' AND BGXMID = 101");
    // A request numbered by matching, without a tube.
    exec("INSERT INTO JY_YW0000 (JYYWID, ZLXMID, MZZYBZ, JGZT00, YBH000, PYRQ00, YQDH00) VALUES (9, 1, '0', '5', 'XS0003', ?, 'XS')",
        { kDate });

    const UnnumberOutcome out = unnumber(db(), kDate, QStringLiteral("XS0001"));
    ASSERT_EQ(out.kind, UnnumberOutcome::Kind::Done);
    // Only request 1 was on XS0001. The glucose request of the same tube was never numbered and is
    // not listed.
    EXPECT_EQ(out.requests, std::vector<qint64> { 1 });
    const Row r1 = requestRow(1);
    EXPECT_EQ(r1.text(QStringLiteral("JGZT00")), QStringLiteral("2")); // an inpatient tube, signed in
    for (const char *c : { "YBH000", "PYRQ00", "PYSJ00", "CBGRQ0", "CBGSJ0" })
        EXPECT_TRUE(r1.isNull(QString::fromLatin1(c))) << c;
    // The results stay on the sample as instrument rows waiting to be matched, without references.
    EXPECT_EQ(sampleRows(QStringLiteral("XS0001")),
        (QStringList { QStringLiteral("101:0::N:12::"), QStringLiteral("102:0::N:130::"), QStringLiteral("103:0::N:::") }));
    // Reference limits, SFCJJZ and a non-'N' FSBZ00 are all gone from the unbound rows.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0001' AND "
                                             "(CKXX00 IS NOT NULL OR CKSX00 IS NOT NULL OR SFCJJZ IS NOT NULL OR FSBZ00 <> 'N')")),
        QStringLiteral("0"));
    // Once unbound, the sample no longer counts as numbered, so a second unnumber is refused.
    EXPECT_EQ(unnumber(db(), kDate, QStringLiteral("XS0001")).kind, UnnumberOutcome::Kind::NotNumbered);

    // Outpatient tube (no outpatient sign-in) back to collected; a request without a tube to requested.
    ASSERT_TRUE(unnumber(db(), kDate, QStringLiteral("XS0002"), 4).kind == UnnumberOutcome::Kind::Done);
    // The outpatient tube falls back to "1" rather than the "2" of the signed-in inpatient tube.
    EXPECT_EQ(requestRow(4).text(QStringLiteral("JGZT00")), QStringLiteral("1"));
    ASSERT_TRUE(unnumber(db(), kDate, QStringLiteral("XS0003")).kind == UnnumberOutcome::Kind::Done);
    // Without a tube, the request falls back to "0".
    EXPECT_EQ(requestRow(9).text(QStringLiteral("JGZT00")), QStringLiteral("0"));

    // Reviewed samples are never taken apart.
    exec("UPDATE JY_YW0000 SET JGZT00 = '6', YBH000 = 'XS0004', PYRQ00 = ? WHERE JYYWID = 5", { kDate });
    EXPECT_EQ(unnumber(db(), kDate, QStringLiteral("XS0004")).kind, UnnumberOutcome::Kind::NotNumbered);
    // The refusal leaves the request's sample number in place.
    EXPECT_EQ(requestRow(5).text(QStringLiteral("YBH000")), QStringLiteral("XS0004"));
}

TEST_F(NumberingTest, CalculatedItemsMissingFromASampleAreAddedOnce)
{
    ASSERT_TRUE(numberByBarcode(db(), args("1100000001", "XS0001")).ok());
    // Numbering already created item 103, so nothing is missing.
    EXPECT_EQ(insertCalculatedItems(db(), kDate, QStringLiteral("XS0001")), 0);
    exec("DELETE FROM JY_JYJG00_TEMP WHERE BGXMID IN (102, 103)");
    // Only the calculated item comes back; the deleted numeric item stays deleted.
    EXPECT_EQ(insertCalculatedItems(db(), kDate, QStringLiteral("XS0001")), 1);
    EXPECT_EQ(sampleRows(QStringLiteral("XS0001")),
        (QStringList { QStringLiteral("101:1:1100000001:Y::4-10:"), QStringLiteral("103:1:1100000001:Y::320-360:") }));
    // Running it again adds nothing, because 103 is present again.
    EXPECT_EQ(insertCalculatedItems(db(), kDate, QStringLiteral("XS0001")), 0);
    // Not for a sample without numbered requests.
    EXPECT_EQ(insertCalculatedItems(db(), kDate, QStringLiteral("XS0009")), 0);
}

// Two workstations: the first holds its numbering open while the second tries; the second waits,
// then is told what the first did. Nothing of the two ends up mixed.
class NumberingRaceTest : public NumberingTest {
protected:
    // The first numbering runs inside tx on the test connection. The second runs on a connection
    // of its own in another thread, so it has to wait for tx's locks. theirs is written by the
    // thread and read only after join.
    NumberingOutcome raceAgainstOpenNumbering(const BarcodeNumbering &first, const BarcodeNumbering &second)
    {
        NumberingOutcome theirs;
        std::atomic<bool> finished { false };
        Transaction tx(db());
        EXPECT_TRUE(numberByBarcode(db(), first).ok());
        std::thread other([&] {
            auto conn = Database::open(target());
            theirs = numberByBarcode(*conn, second);
            finished = true;
        });
        // The pause gives the other thread time to reach its numbering. finished still being false
        // afterwards shows that it is blocked behind the open transaction.
        QThread::msleep(400);
        EXPECT_FALSE(finished.load()) << "the second workstation decided while the first was still numbering";
        // Committing releases the first numbering, and only then can the second decide, seeing the
        // committed rows.
        tx.commit();
        other.join();
        return theirs;
    }
};

TEST_F(NumberingRaceTest, TheSameTubeOnTwoWorkstations)
{
    const NumberingOutcome theirs = raceAgainstOpenNumbering(args("1100000001", "XS0001"), args("1100000001", "XS0002"));
    // The second workstation sees the committed numbering and refuses, rather than moving the tube
    // to XS0002.
    EXPECT_EQ(theirs.kind, NumberingOutcome::Kind::AlreadyNumbered);
    EXPECT_EQ(theirs.otherSample, QStringLiteral("XS0001"));
    EXPECT_EQ(requestRow(1).text(QStringLiteral("YBH000")), QStringLiteral("XS0001"));
    // Exactly the three rows of the first numbering. Nothing from the second was added to or mixed
    // into them.
    EXPECT_EQ(sampleRows(QStringLiteral("XS0001")).size(), 3);
    EXPECT_TRUE(sampleRows(QStringLiteral("XS0002")).isEmpty());
}

TEST_F(NumberingRaceTest, TwoTubesOnTheSameSampleNumber)
{
    const NumberingOutcome theirs = raceAgainstOpenNumbering(args("1100000001", "XS0005"), args("1100000003", "XS0005"));
    // The second tube is refused because the sample number now carries tube 1100000001.
    EXPECT_EQ(theirs.kind, NumberingOutcome::Kind::SampleInUse);
    EXPECT_EQ(theirs.otherBarcode, QStringLiteral("1100000001"));
    EXPECT_TRUE(requestRow(4).text(QStringLiteral("YBH000")).isEmpty());
    // Every working row on XS0005 belongs to request 1; none was created for request 4.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE YBH000 = 'XS0005' AND JYYWID <> 1")),
        QStringLiteral("0"));
}

} // namespace
