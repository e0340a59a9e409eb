/*
 * Tests SignInLists on fifteen seeded JY_YW0000 rows that differ in tube, item, patient kind,
 * ward, state and sign-in, report and request times. The ward sign-in list is checked for which
 * rows it takes and for merging a tube's items into one line. Printing it must stamp QSDYRQ only
 * after the output succeeds, and only on the printed rows. The four sheet kinds are checked for
 * the rows each SheetQuery selects, for department grouping, for missing or faulty layouts, and
 * for every shipped layout loading against its field list.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "core/Session.h"
#include "printing/ListLayout.h"
#include "printing/PrintingTexts.h"
#include "printing/ReportPrinting.h"
#include "specimen/SignInLists.h"
#include "specimen/SpecimenTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <set>

using namespace lis;
using namespace lis::specimen;
namespace t = lis::specimen::texts::signInLists;

namespace {

// Two wards (401, 402) and an outpatient clinic; a chemistry and a microbiology group; the server
// day is 2026-12-14, so "since yesterday" starts on 2026-12-13.
class SignInListsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        db().exec(QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (101, '内科门诊', '1'), (201, '内科', '2'), "
                                 "(202, '外科', '2'), (401, '内科病区', '0'), (402, '外科病区', '0')"));
        db().exec(QStringLiteral("INSERT INTO BM_JYZYZB (ZYZBID, ZYZBMC) VALUES (1, '生化组'), (2, '细菌室')"));
        // Items 1 and 2 belong to group 1 and item 3 to group 2, the only group whose name holds
        // 细菌.
        db().exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC, LBBH00, ZYZBID) VALUES (1, '肝功能', '4', 1), (2, '肾功能', '4', 1), "
                                 "(3, '血培养', '4', 2)"));
        session.staffId = 2;
        session.staffName = QStringLiteral("李娜");
        //   id  tube  item  inpatient  exam  ward  dept  state  signed in          report             requested
        add(1, "T1", 1, "1", "N", 401, 201, "2", "20261214", "08:00:00", "", "", "20261213", "20:00:00");
        add(2, "T1", 2, "1", "N", 401, 201, "2", "20261214", "08:00:00", "", "", "20261213", "20:00:00");
        add(3, "T2", 3, "1", "N", 401, 202, "2", "20261213", "10:00:00", "", "", "20261212", "09:00:00");
        add(4, "T3", 1, "1", "N", 401, 201, "2", "20261212", "23:59:59", "", "", "20261212", "08:00:00");
        add(5, "T4", 1, "1", "N", 401, 202, "4", "20261214", "09:00:00", "", "", "20261213", "07:00:00");
        add(6, "T5", 1, "1", "N", 402, 202, "2", "20261214", "09:10:00", "", "", "20261213", "07:30:00");
        add(7, "T6", 1, "0", "N", 0, 101, "2", "20261214", "09:15:00", "", "", "20261214", "08:30:00");
        add(8, "T7", 1, "1", "N", 401, 201, "1", "", "", "", "", "20261214", "06:00:00");
        add(9, "T8", 1, "1", "N", 401, 201, "3", "20261214", "08:30:00", "", "", "20261214", "06:10:00");
        add(10, "T9", 2, "1", "N", 402, 202, "6", "20261213", "09:00:00", "20261214", "09:00:00", "20261212", "10:00:00");
        add(11, "TA", 2, "0", "N", 0, 101, "8", "20261213", "11:00:00", "20261214", "08:00:00", "20261212", "11:00:00");
        add(12, "TB", 2, "1", "N", 402, 202, "5", "20261213", "12:00:00", "20261214", "08:30:00", "20261212", "12:00:00");
        add(13, "TC", 1, "0", "Y", 0, 101, "2", "20261214", "07:45:00", "", "", "20261212", "13:00:00");
        add(14, "TD", 1, "1", "N", 401, 201, "7", "20261212", "13:00:00", "", "", "20261212", "14:00:00");
        add(15, "", 3, "1", "N", 401, 201, "0", "", "", "", "", "20261212", "15:00:00");
    }
    void add(qint64 id, const char *tube, qint64 item, const char *inpatient, const char *exam, qint64 ward, qint64 dept,
        const char *state, const char *signedDate, const char *signedTime, const char *reportDate, const char *reportTime,
        const char *requestDate, const char *requestTime)
    {
        // An empty text is stored as NULL rather than '', and ward 0 likewise becomes NULL; BRID00
        // and CH0000 both take the row id.
        const auto text = [](const char *s) { return *s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, TXM000, ZLXMID, BRID00, BRXM00, MZZYBZ, SFTJ00, SQBQ00, SQKS00, JGZT00, "
                                 "BBSDRQ, BBSDSJ, CBGRQ0, CBGSJ0, SQRQ00, SQSJ00, CH0000) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { id, text(tube), item, id, QStringLiteral("病人%1").arg(id), QString::fromLatin1(inpatient), QString::fromLatin1(exam),
                ward > 0 ? QVariant(ward) : QVariant(), dept, QString::fromLatin1(state), text(signedDate), text(signedTime),
                text(reportDate), text(reportTime), text(requestDate), text(requestTime), QString::number(id) });
    }
    // The union of the request ids over all lines, so a test can check which rows a list took
    // regardless of how they were grouped into lines.
    static std::set<qint64> requestsOf(const std::vector<SheetLine> &lines)
    {
        std::set<qint64> ids;
        for (const SheetLine &l : lines)
            ids.insert(l.requests.begin(), l.requests.end());
        return ids;
    }
    // Ids of the rows carrying a QSDYRQ stamp.
    std::set<qint64> stamped()
    {
        std::set<qint64> ids;
        db().forEach(QStringLiteral("SELECT JYYWID FROM JY_YW0000 WHERE QSDYRQ IS NOT NULL"), {},
            [&](const Row &r) { ids.insert(r.integer(QStringLiteral("JYYWID"))); });
        return ids;
    }
    // Defaults to the source reports directory; tests pass an empty temporary directory to make
    // every layout missing.
    PrintEnvironment env(PrintSink &sink, const QString &dir = QStringLiteral(LIS_SOURCE_REPORTS_DIR))
    {
        return PrintEnvironment { db(), ui, sink, dir };
    }
    Session session;
    test::ScriptedInteraction ui;
};

TEST_F(SignInListsTest, TheSignInListTakesTheWardsInpatientTubesSignedInSinceYesterdayStillWaiting)
{
    SignInLists lists(db(), session);
    // Only the two wards are offered, 401 first with its name.
    const auto wards = lists.signInWards();
    ASSERT_EQ(wards.size(), 2u);
    EXPECT_EQ(wards[0], (std::pair<qint64, QString>(401, QStringLiteral("内科病区"))));
    EXPECT_EQ(wards[1].first, 402);

    // Tube T1 is one line of two items; T3 was signed in before yesterday, T4 is numbered, T5 is
    // of the other ward, T6 an outpatient's, T7 not yet signed in, T8 returned.
    const auto lines = lists.signInList(401, false);
    EXPECT_EQ(requestsOf(lines), (std::set<qint64> { 1, 2, 3 }));
    ASSERT_EQ(lines.size(), 2u);
    // T2, signed in on 20261213, comes before T1, signed in on 20261214.
    EXPECT_EQ(lines[0].fields.value(QStringLiteral("TXM000")), QStringLiteral("T2")); // signed in first
    EXPECT_EQ(lines[1].fields.value(QStringLiteral("XMMC00")), QStringLiteral("肝功能、肾功能"));
    // QSRQSJ joins BBSDRQ and BBSDSJ, so 20261214 and 08:00:00 become 2026-12-14 08:00:00.
    EXPECT_EQ(lines[1].fields.value(QStringLiteral("QSRQSJ")), QStringLiteral("2026-12-14 08:00:00"));
    EXPECT_EQ(lines[1].fields.value(QStringLiteral("SQBQMC")), QStringLiteral("内科病区"));

    // 细菌: only the tubes of groups whose name holds 细菌.
    EXPECT_EQ(requestsOf(lists.signInList(401, true)), (std::set<qint64> { 3 }));
    // Ward 402 has no group-2 rows.
    EXPECT_TRUE(lists.signInList(402, true).empty());
}

TEST_F(SignInListsTest, PrintingTheSignInListStampsExactlyThePrintedRowsAfterTheOutput)
{
    SignInLists lists(db(), session);
    // A sink that fails shows its message, and nothing is stamped.
    FailingSink broken(QStringLiteral("打印机脱机"));
    EXPECT_FALSE(lists.printSignInList(env(broken), 401, false));
    EXPECT_EQ(ui.lastText(), QStringLiteral("打印机脱机"));
    EXPECT_TRUE(stamped().empty());

    ImageSink micro(40);
    // The microbiology list stamps only row 3.
    ASSERT_TRUE(lists.printSignInList(env(micro), 401, true)) << ui.lastText().toStdString();
    EXPECT_EQ(stamped(), (std::set<qint64> { 3 }));

    ImageSink all(40);
    // The clock is moved to 10:05:07, and the stamp is the date followed directly by the time.
    db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(10, 5, 7)));
    ASSERT_TRUE(lists.printSignInList(env(all), 401, false));
    ASSERT_EQ(all.pages.size(), 1u);
    // Every state-2 inpatient row of ward 401 printed since yesterday, and nothing else: not the
    // other ward's T5, not T3 signed in before yesterday.
    EXPECT_EQ(stamped(), (std::set<qint64> { 1, 2, 3 }));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT QSDYRQ FROM JY_YW0000 WHERE JYYWID = 1")), QStringLiteral("2026121410:05:07"));

    // No ward chosen: nothing printed.
    ImageSink none(40);
    EXPECT_FALSE(lists.printSignInList(env(none), 0, false));
    EXPECT_EQ(ui.lastText(), t::chooseWard());
    EXPECT_TRUE(none.pages.empty());
}

TEST_F(SignInListsTest, AMissingOrFaultyLayoutIsReportedAndNothingPrintsOrIsStamped)
{
    SignInLists lists(db(), session);
    QTemporaryDir dir;
    ImageSink sink(40);
    // In an empty directory the sign-in list needs JY_JYKBBQS.json. A default SheetQuery needs
    // JY_BQBBQSD.json, and with byDepartment false it needs JY_BQBBQSD_NOKS.json.
    EXPECT_FALSE(lists.printSignInList(env(sink, dir.path()), 401, false));
    EXPECT_EQ(ui.lastText(), printing::texts::list::missingLayout(QStringLiteral("JY_JYKBBQS.json")));
    EXPECT_TRUE(sink.pages.empty());
    EXPECT_TRUE(stamped().empty());

    SheetQuery q;
    q.fromDate = q.toDate = QStringLiteral("20261214");
    EXPECT_FALSE(lists.printSheet(env(sink, dir.path()), q));
    EXPECT_EQ(ui.lastText(), printing::texts::list::missingLayout(QStringLiteral("JY_BQBBQSD.json")));
    q.byDepartment = false;
    EXPECT_FALSE(lists.printSheet(env(sink, dir.path()), q));
    EXPECT_EQ(ui.lastText(), printing::texts::list::missingLayout(QStringLiteral("JY_BQBBQSD_NOKS.json")));

    // A layout naming a field the list does not have is refused with the field named.
    QFile bad(dir.filePath(QStringLiteral("JY_JYKBBQS.json")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // CBGRQ0 is not a field of the sign-in list, so the layout is refused and the message names
    // that field.
    bad.write(R"({"format": "lis-list-layout/1", "columns": [{"title": "x", "field": "CBGRQ0"}]})");
    bad.close();
    EXPECT_FALSE(lists.printSignInList(env(sink, dir.path()), 401, false));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("CBGRQ0"))) << ui.lastText().toStdString();
    EXPECT_TRUE(sink.pages.empty());
    EXPECT_TRUE(stamped().empty());
}

TEST_F(SignInListsTest, EachSheetTakesItsRowsByItsTimeStatesPatientsWardAndGroup)
{
    SignInLists lists(db(), session);
    // Builds a query of the sheet and the from- and to-dates, leaving every other field at its
    // default.
    const auto query = [](SheetKind sheet, const char *from, const char *to) {
        SheetQuery q;
        q.sheet = sheet;
        q.fromDate = QString::fromLatin1(from);
        q.toDate = QString::fromLatin1(to);
        return q;
    };
    struct Case {
        const char *name;
        SheetQuery query;
        std::set<qint64> expected;
    };
    std::vector<Case> cases;
    // 标本签收单: inpatients signed in (2, 4, 5, 6, 8) by sign-in time; not returned, deleted or waiting.
    cases.push_back({ "sign-in sheet of a day", query(SheetKind::SpecimenSignIn, "20261214", "20261214"), { 1, 2, 5, 6 } });
    SheetQuery q = query(SheetKind::SpecimenSignIn, "20261213", "20261214");
    // The time runs from 20261213 10:00:00 to 20261214 08:59:59. It takes row 3 (10:00), row 12
    // (12:00, state 5) and rows 1 and 2 (08:00 on the 14th), but not row 10 (09:00 on the 13th) or
    // row 5 (09:00 on the 14th).
    q.withTime = true;
    q.fromTime = QStringLiteral("10:00:00");
    q.toTime = QStringLiteral("08:59:59");
    cases.push_back({ "sign-in sheet of a time range", q, { 1, 2, 3, 12 } });
    q = query(SheetKind::SpecimenSignIn, "20261214", "20261214");
    q.ward = 402;
    cases.push_back({ "sign-in sheet of one ward", q, { 6 } });
    // 上机操作单: signed-in tubes of the patients and group chosen.
    q = query(SheetKind::WorkSheet, "20261214", "20261214");
    // On 20261214 the outpatient is row 7; row 13, also with MZZYBZ '0' but SFTJ00 'Y', counts as
    // an examination.
    q.patients = PatientKind::Outpatient;
    cases.push_back({ "work sheet of outpatients", q, { 7 } });
    q.patients = PatientKind::Examination;
    cases.push_back({ "work sheet of examinations", q, { 13 } });
    q = query(SheetKind::WorkSheet, "20261213", "20261214");
    // Over both days group 2 gives only row 3; row 15 has no sign-in.
    q.group = 2;
    cases.push_back({ "work sheet of the microbiology group", q, { 3 } });
    // 报告签收单: reviewed or printed reports by report time.
    q = query(SheetKind::ReportReceipt, "20261214", "20261214");
    // By report date 20261214 in ward 402, row 10 (state 6) is taken, and row 12 (state 5) is left
    // out although its report time matches.
    q.patients = PatientKind::Inpatient;
    q.ward = 402;
    cases.push_back({ "report receipts of a ward", q, { 10 } });
    q.patients = PatientKind::Outpatient;
    q.ward = 0;
    cases.push_back({ "report receipts of outpatients", q, { 11 } });
    // 申请单: requests by request time, deleted ones left out.
    cases.push_back({ "requests of a day", query(SheetKind::RequestSheet, "20261212", "20261212"), { 3, 4, 10, 11, 12, 13, 15 } });
    q = query(SheetKind::RequestSheet, "20261212", "20261212");
    q.withTime = true;
    q.fromTime = QStringLiteral("11:00:00");
    // Both ends are included: row 11 at 11:00 and row 13 at 13:00.
    q.toTime = QStringLiteral("13:00:00");
    cases.push_back({ "requests of a time range", q, { 11, 12, 13 } });

    for (const Case &c : cases)
        EXPECT_EQ(requestsOf(lists.sheetLines(c.query)), c.expected) << c.name;

    // The request sheet prints one line per request, even of one tube; the others one per tube.
    EXPECT_EQ(lists.sheetLines(query(SheetKind::RequestSheet, "20261213", "20261213")).size(), 4u);
    EXPECT_EQ(lists.sheetLines(query(SheetKind::SpecimenSignIn, "20261214", "20261214")).size(), 3u);
}

TEST_F(SignInListsTest, TheSignInSheetGroupsByRequestingDepartmentOnlyWithItsDepartmentLayout)
{
    SignInLists lists(db(), session);
    SheetQuery q;
    q.fromDate = q.toDate = QStringLiteral("20261214");
    ImageSink sink(40);
    // Grouped by requesting department, 201 holds one tube (T1, rows 1 and 2) and 202 holds two
    // (rows 5 and 6); heading lines have a row below 0.
    const auto grouped = lists.sheetDocument(env(sink), q);
    ASSERT_TRUE(grouped.has_value()) << ui.lastText().toStdString();
    QStringList headings;
    for (const auto &line : grouped->pageLines(0))
        if (line.row < 0)
            headings << line.heading;
    headings.sort(); // the departments come in the engine's text order
    EXPECT_EQ(headings, (QStringList { QStringLiteral("申请科室：内科（1 管）"), QStringLiteral("申请科室：外科（2 管）") }));

    q.byDepartment = false;
    // Without grouping there are no headings, only the three tube lines.
    const auto flat = lists.sheetDocument(env(sink), q);
    ASSERT_TRUE(flat.has_value());
    EXPECT_TRUE(std::none_of(flat->pageLines(0).begin(), flat->pageLines(0).end(), [](const auto &l) { return l.row < 0; }));
    EXPECT_EQ(flat->pageLines(0).size(), 3u);

    // A range without rows prints nothing and says so.
    q.fromDate = q.toDate = QStringLiteral("20250101");
    EXPECT_FALSE(lists.printSheet(env(sink), q));
    EXPECT_EQ(ui.lastText(), t::nothingToPrint());
    EXPECT_TRUE(sink.pages.empty());
}

TEST_F(SignInListsTest, EveryShippedLayoutReadsAgainstItsListsFields)
{
    const QString dir = QStringLiteral(LIS_SOURCE_REPORTS_DIR);
    // Each shipped layout file paired with the field list it is read against; the two sign-in
    // sheet layouts share one list.
    const std::pair<const char *, QStringList> layouts[] = {
        { "JY_JYKBBQS", SignInLists::signInListFields() },
        { "JY_BQBBQSD", SignInLists::lineFields(SheetKind::SpecimenSignIn) },
        { "JY_BQBBQSD_NOKS", SignInLists::lineFields(SheetKind::SpecimenSignIn) },
        { "JY_SJCZD", SignInLists::lineFields(SheetKind::WorkSheet) },
        { "JY_BQBGQSD", SignInLists::lineFields(SheetKind::ReportReceipt) },
        { "JY_JYSQD", SignInLists::lineFields(SheetKind::RequestSheet) },
    };
    for (const auto &[name, fields] : layouts) {
        const ListLayoutChoice c = loadListLayout(dir, QString::fromLatin1(name), fields);
        EXPECT_TRUE(c.layout.has_value()) << name << ": " << c.message.toStdString();
    }
}

} // namespace
