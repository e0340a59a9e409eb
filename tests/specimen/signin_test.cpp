// Specimen sign-in: scanning and its refusals, requests without barcode, saving line by line (order
// execution, returns, the orderly's hand-over), the return receipt and the sign-in query.
#include "CollectionFixture.h"

#include "core/Password.h"
#include "printing/PrintDocument.h"
#include "specimen/SignIn.h"
#include "specimen/SpecimenTexts.h"

#include <QTemporaryDir>

using namespace lis;
using namespace lis::specimen;
namespace st = lis::specimen::texts::signIn;

namespace {

// Answers like the script, and remembers whether any question came while a transaction was open.
class WatchingInteraction : public test::ScriptedInteraction {
public:
    // Set in SetUp. While it is null, no question is ever flagged.
    Database *db = nullptr;
    // Latches to true as soon as any question or identity prompt arrives while transactionDepth()
    // is above zero. Later prompts outside a transaction never reset it. Tests use it to prove
    // that save and returnSignedIn ask before they open a transaction.
    bool askedInTransaction = false;
    bool ask(const QString &t, const QString &c = {}) override
    {
        // Uses the same check as askIdentity, so both kinds of prompt count.
        askedInTransaction = askedInTransaction || (db && db->transactionDepth() > 0);
        return ScriptedInteraction::ask(t, c);
    }
    std::optional<Identity> askIdentity(const QString &c) override
    {
        askedInTransaction = askedInTransaction || (db && db->transactionDepth() > 0);
        return ScriptedInteraction::askIdentity(c);
    }
};

// Charges as scripted, one answer per call (the last one repeats), and counts the calls.
class ScriptedHis : public HisCharging {
public:
    // Scripted answers in call order; when the list is empty, every charge succeeds.
    std::vector<Result> answers;
    // Every charge is recorded before answering, so the tests can check which orders were sent and
    // how many calls happened.
    std::vector<Charge> calls;
    Result charge(const Charge &c) override
    {
        calls.push_back(c);
        // The call is pushed first, so calls.size() is at least 1 and the subtraction cannot
        // underflow. With two answers, call 1 gets answers[0], call 2 gets answers[1], and call 3
        // gets answers[1] again.
        return answers.empty() ? Result { true, {} } : answers[std::min(calls.size(), answers.size()) - 1];
    }
    // Ward import always succeeds; no test here relies on it.
    Result importWard(qint64, const QString &, const QString &) override { return { true, {} }; }
};

class SignInTest : public test::CollectionFixture {
protected:
    // 301 is the executing department of the fixture's orders and the department the session works
    // in. 40 is the staff id that addOrderly gives the orderly, and it appears in the hand-over
    // rows.
    static constexpr qint64 kLab = 301, kOrderly = 40;

    void SetUp() override
    {
        CollectionFixture::SetUp();
        // A scan is refused as another department's tube when the order's executing department
        // differs from this one, as the case with department 999 shows.
        session.departmentId = kLab; // the laboratory executes the fixture's orders
        session.staffName = QStringLiteral("检验员");
        // Without this, WatchingInteraction could never flag a question asked inside a
        // transaction.
        ui.db = &db();
    }
    // A collected tube: the orders of `items` for `visit` put into tube `code` in state 1.
    std::vector<qint64> tube(const QString &code, std::initializer_list<qint64> items, qint64 visit = kVisit1)
    {
        // Every item becomes its own order, but all of them get the same barcode. A call with two
        // items therefore makes one tube with two rows, each in state 1 with the same collection
        // time and collector. The order ids come back in item order.
        std::vector<qint64> orders;
        for (qint64 item : items) {
            const qint64 o = order(visit, item);
            db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = ?, JGZT00 = '1', SGCJQZ = 'KJ', BBCYRQ = '20261214', "
                                     "BBCYSJ = '08:10:00', BBCJR0 = ? WHERE YJDJH0 = ?"),
                { code, kClerk, o });
            orders.push_back(o);
        }
        return orders;
    }
    SignIn open(const std::vector<std::pair<QString, QString>> &pairs = {})
    {
        // Each parameter set is kept in params for the rest of the test, and the settings are read
        // from it when the SignIn is built.
        params.push_back(std::make_unique<Parameters>(Parameters::fromPairs(pairs)));
        return SignIn(db(), session, SignInSettings::read(db(), *params.back()));
    }
    // Outpatient tubes need sign-in unless a case says otherwise.
    static std::vector<std::pair<QString, QString>> outpatients(std::vector<std::pair<QString, QString>> more = {})
    {
        // Appends JY_MZSFQS=Y to the caller's pairs. The "outpatient, setting off" case shows
        // that, without it, the outpatient tubes of the fixture are refused.
        more.emplace_back(QStringLiteral("JY_MZSFQS"), QStringLiteral("Y"));
        return more;
    }
    QString states(const QString &code)
    {
        // Lists one state per row in JYYWID order, joined by commas. A tube with two rows in state
        // 2 gives "2,2", and an unknown barcode gives an empty string.
        QStringList out;
        db().forEach(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE TXM000 = ? ORDER BY JYYWID"), { code },
            [&](const Row &r) { out << r.text(QStringLiteral("JGZT00")); });
        return out.join(u',');
    }
    void addOrderly(const QString &password = QStringLiteral("hg-pass"))
    {
        // Adds the system row and a staff member with work number HG01 and a hashed password,
        // under id kOrderly. The "wrong password" case passes "hg01" and still gets past the
        // number check, so the number is matched regardless of case.
        db().exec(QStringLiteral("INSERT INTO XT_YYXT00 (XTDM00, XTMC00, DLFS00, MMXSF0) VALUES ('J', '检验', '0', '1')"));
        db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00) VALUES (?, 'HG01', '护工甲', 120, '1', ?)"),
            { kOrderly, password::hash(password) });
    }
    WatchingInteraction ui;
};

TEST_F(SignInTest, ScanRefusalsInTheirOrder)
{
    // One scan of a freshly built tube. The rows get the listed states, a patient type, an
    // examination flag and an executing department, and the SignIn is opened with the case's
    // settings.
    struct Case {
        const char *what;
        QString states; // the tube's rows, one state each
        // "1" is what the "inpatient" case uses and "0" what the outpatient cases use.
        QString patientType = QStringLiteral("0");
        QString examination = QStringLiteral("N");
        qint64 executing = kLab;
        std::vector<std::pair<QString, QString>> pairs;
        // One expected warning text; an empty text means the scan must add the tube.
        QString message; // empty: the tube is added
    };
    // Builds a setting pair whose value is "Y".
    const auto y = [](const char *name) { return std::pair<QString, QString>(QString::fromLatin1(name), QStringLiteral("Y")); };
    // The order of the cases shows the order of the checks. The department is judged before the
    // state, even for a returned tube. In the mixed cases shown, the lower state decides: "2,1"
    // and "3,1" are added, while "3,2" is refused as already signed in. For examination tubes only
    // JY_TJSFQS matters, even when the outpatient setting is off.
    const std::vector<Case> cases = {
        { "another department's tube, otherwise ready", QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("N"), 999, {},
            st::otherDepartment() },
        { "the department is judged before the state", QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("N"), 999, {},
            st::otherDepartment() },
        { "returned", QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, st::tubeReturned() },
        { "deleted", QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, st::tubeDeleted() },
        { "signed in", QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, st::alreadySignedIn() },
        { "numbered", QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, st::alreadySignedIn() },
        { "measured", QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, st::alreadySignedIn() },
        { "reviewed", QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, st::alreadySignedIn() },
        { "printed", QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, st::alreadySignedIn() },
        { "mixed 2 and 1: judged by the 1", QStringLiteral("2,1"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, {} },
        { "mixed 3 and 2: judged by the 2", QStringLiteral("3,2"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, st::alreadySignedIn() },
        { "mixed 1 and 3: judged by the 1", QStringLiteral("3,1"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, {} },
        { "inpatient", QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("N"), kLab, {}, {} },
        { "outpatient, setting off", QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("N"), kLab, {}, st::outpatientNeedsNoSignIn() },
        { "outpatient, setting on", QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("N"), kLab, { y("JY_MZSFQS") }, {} },
        { "examination, setting off", QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Y"), kLab, { y("JY_MZSFQS") },
            st::examinationNeedsNoSignIn() },
        { "examination, setting on (outpatient setting off)", QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Y"), kLab,
            { y("JY_TJSFQS") }, {} },
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets its own ten-digit barcode: n = 1 gives "1000000001", and the seventeenth
        // case gives "1000000017".
        const QString code = QStringLiteral("10%1").arg(++n, 8, 10, QLatin1Char('0'));
        const QStringList rowStates = c.states.split(u',');
        std::vector<qint64> orders;
        // One order per listed state: the first row is a liver test and any further row a kidney
        // test, all on the same barcode.
        for (int i = 0; i < rowStates.size(); ++i)
            orders.push_back(tube(code, { i == 0 ? kLiver : kKidney }).front());
        int i = 0;
        // The state, patient type and examination flag go on the tube's rows, and the department
        // goes on each row's order. The counter i pairs the rows with the split states in creation
        // order.
        for (qint64 o : orders) {
            db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = ?, MZZYBZ = ?, SFTJ00 = ? WHERE YJDJH0 = ?"),
                { rowStates[i++], c.patientType, c.examination, o });
            db().exec(QStringLiteral("UPDATE YJ_YW0000 SET YJKSBH = ? WHERE YJDJH0 = ?"), { c.executing, o });
        }
        // A fresh SignIn per case, so the lines of earlier cases cannot turn a scan into
        // AlreadyListed.
        SignIn s = open(c.pairs);
        ui.messages.clear();
        const ScanResult r = s.scan(ui, code);
        if (c.message.isEmpty()) {
            EXPECT_EQ(r.kind, ScanResult::Added) << c.what;
            EXPECT_TRUE(ui.messages.empty()) << c.what << ": " << ui.lastText().toStdString();
            ASSERT_EQ(s.lines().size(), 1u) << c.what;
            EXPECT_EQ(s.lines()[0].barcode, code);
        } else {
            EXPECT_EQ(r.kind, ScanResult::Refused) << c.what;
            // Exactly one warning must be shown, and it must be the expected one.
            EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { c.message }) << c.what;
            EXPECT_TRUE(s.lines().empty()) << c.what;
        }
    }
    // No case reached this barcode, so no row carries it and the scan is refused with the "tube
    // not found" text.
    SignIn s = open();
    ui.messages.clear();
    EXPECT_EQ(s.scan(ui, QStringLiteral("1099999999")).kind, ScanResult::Refused);
    EXPECT_EQ(ui.lastText(), st::tubeMissing());
}

TEST_F(SignInTest, ScanningTwiceSelectsTheLineAndALineCarriesTheTube)
{
    // The second tube's rows get YXBZ00 = 'Y', which the line shows as urgent.
    tube(QStringLiteral("1000000001"), { kLiver });
    tube(QStringLiteral("2000000002"), { kKidney });
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET YXBZ00 = 'Y' WHERE TXM000 = '2000000002'"));
    // The outpatient setting is on because the fixture's patients are outpatients, and their tubes
    // are refused without it.
    SignIn s = open(outpatients());
    EXPECT_EQ(s.scan(ui, QStringLiteral("1000000001")).line, 0);
    EXPECT_EQ(s.scan(ui, QStringLiteral(" 2000000002 ")).line, 1);
    // A repeated barcode adds nothing and reports the line it is already on.
    const ScanResult again = s.scan(ui, QStringLiteral("1000000001"));
    EXPECT_EQ(again.kind, ScanResult::AlreadyListed);
    EXPECT_EQ(again.line, 0);
    ASSERT_EQ(s.lines().size(), 2u);
    const SignInLine &l = s.lines()[1];
    // A new line starts ticked with the sign-in action. Its receiver is the session's staffName
    // set in SetUp, and its received time is the fixture's current server time.
    EXPECT_TRUE(l.ticked);
    EXPECT_EQ(l.action, SignInAction::SignIn);
    EXPECT_EQ(l.prefix, QStringLiteral("20"));
    EXPECT_EQ(l.colour, QStringLiteral("255,215,0"));
    EXPECT_EQ(l.urgent, QStringLiteral("Y"));
    EXPECT_EQ(l.collectedAt, QStringLiteral("20261214 08:10:00"));
    EXPECT_EQ(l.receiver, QStringLiteral("检验员"));
    EXPECT_EQ(l.receivedAt, QStringLiteral("20261214 09:30:00"));
    // A line made from a barcode carries order 0. Lines made from requests without a barcode carry
    // their order id, as the no-barcode test shows.
    EXPECT_EQ(l.order, 0);
    ASSERT_EQ(s.requestsOf(1).size(), 1u);
    EXPECT_EQ(s.requestsOf(1)[0].item, QStringLiteral("肾功能"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SignInTest, SaveSignsInTickedLinesExecutingOnlyOrdersCollectionLeftOpen)
{
    // Tube 2000000001 holds two rows. The order of the second is moved to state 4 beforehand, so a
    // save must not execute it again.
    const qint64 open0 = tube(QStringLiteral("2000000001"), { kLiver }).front();
    const qint64 done4 = tube(QStringLiteral("2000000001"), { kKidney }).front();
    const qint64 untouched = tube(QStringLiteral("1000000002"), { kBloodCount }).front();
    db().exec(QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '4' WHERE YJDJH0 = ?"), { done4 });
    tube(QStringLiteral("2000000009"), { kLiver }, kVisit2);
    SignIn s = open(outpatients());
    s.scan(ui, QStringLiteral("2000000001"));
    s.scan(ui, QStringLiteral("1000000002"));
    s.scan(ui, QStringLiteral("2000000009"));
    // A received time edited in the grid is what the save writes, in place of the default server
    // time.
    s.editableLines()[0].receivedAt = QStringLiteral("20261214 09:12:34");
    // An unticked line is skipped by the save: it is neither signed in nor returned.
    s.editableLines()[1].ticked = false;
    // Another workstation signs the third tube in first: this one finds nothing left to do.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2', BBSDR0 = 77 WHERE TXM000 = '2000000009'"));
    const SignInSaveOutcome out = s.save(ui);
    EXPECT_EQ(out.signedIn, 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT BBSDR0 FROM JY_YW0000 WHERE TXM000 = '2000000009'")), QStringLiteral("77"));
    EXPECT_FALSE(out.stopped);
    // Saved lines leave the grid, and so does the unticked line here, since the list ends empty.
    EXPECT_TRUE(s.lines().empty());
    EXPECT_EQ(states(QStringLiteral("2000000001")), QStringLiteral("2,2"));
    // The rows carry the edited date and time and the session's staff id, which is 5 in the
    // fixture.
    EXPECT_EQ(cell(QStringLiteral("SELECT BBSDRQ || ' ' || BBSDSJ || ' ' || BBSDR0 FROM JY_YW0000 WHERE YJDJH0 = ?"), { open0 }),
        QStringLiteral("20261214 09:12:34 5"));
    // The open order is executed with the tube's fee; the one in state 4 is left as collection left it.
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 || ' ' || ZXSL00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { open0 }), QStringLiteral("4 1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 || ' ' || ZXSL00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { done4 }), QStringLiteral("4 0"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_TXMSF0 WHERE TXM000 = '2000000001'")), QStringLiteral("1"));
    // The line ticked N is neither signed in nor returned.
    EXPECT_EQ(states(QStringLiteral("1000000002")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { untouched }), QStringLiteral("0"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE BBSDRQ IS NOT NULL AND TXM000 = '1000000002'")), QStringLiteral("0"));
}

TEST_F(SignInTest, AReturnNeedsItsReasonAndPrintsItsReceiptOnlyWithALayout)
{
    tube(QStringLiteral("2000000001"), { kLiver, kKidney });
    tube(QStringLiteral("2000000002"), { kLiver });
    SignIn s = open(outpatients({ { QStringLiteral("JY_BBTHSFDYBBHZD"), QStringLiteral("Y") } }));
    ImageSink sink(40);
    QTemporaryDir empty;
    s.setReceiptOutput(&sink, empty.path());
    s.scan(ui, QStringLiteral("2000000001"));
    s.scan(ui, QStringLiteral("2000000002"));
    s.editableLines()[0].action = SignInAction::Return;
    s.editableLines()[0].receivedAt = QStringLiteral("20261214 09:40:00");

    // Without its reason nothing is written, not even the other line.
    EXPECT_EQ(s.save(ui).signedIn, 0);
    EXPECT_EQ(ui.lastText(), st::reasonEmpty());
    EXPECT_EQ(states(QStringLiteral("2000000002")), QStringLiteral("1"));
    ASSERT_EQ(s.lines().size(), 2u);

    // With it: returned with who and when; the receipt has no layout here, so it is said and not printed.
    s.editableLines()[0].reason = QStringLiteral("血液凝固");
    ui.messages.clear();
    const SignInSaveOutcome out = s.save(ui);
    EXPECT_EQ(out.returned, 1);
    EXPECT_EQ(out.signedIn, 1);
    // The layout folder is an empty temporary directory, so the receipt layout cannot be found.
    // This is said as the only warning, and nothing reaches the sink.
    EXPECT_EQ(out.receiptsPrinted, 0);
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { st::receiptLayoutMissing() });
    EXPECT_TRUE(sink.pages.empty());
    EXPECT_EQ(states(QStringLiteral("2000000001")), QStringLiteral("3,3"));
    EXPECT_EQ(cell(QStringLiteral("SELECT MIN(THYY00 || ' ' || BBSDRQ || ' ' || BBSDSJ || ' ' || BBSDR0) FROM JY_YW0000 WHERE TXM000 = ?"),
                  { QStringLiteral("2000000001") }),
        QStringLiteral("血液凝固 20261214 09:40:00 5"));
    EXPECT_EQ(states(QStringLiteral("2000000002")), QStringLiteral("2"));

    // The house's layout prints one receipt per returned tube, from the tube's returned rows.
    tube(QStringLiteral("2000000003"), { kKidney });
    s.scan(ui, QStringLiteral("2000000003"));
    s.editableLines()[0].action = SignInAction::Return;
    s.editableLines()[0].reason = QStringLiteral("采集量不足");
    // Pointing at the reports folder of the source tree gives the receipt a layout. One page is
    // printed with the receipt title, and nothing is said.
    s.setReceiptOutput(&sink, QString::fromUtf8(LIS_SOURCE_REPORTS_DIR));
    ui.messages.clear();
    EXPECT_EQ(s.save(ui).receiptsPrinted, 1);
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(sink.pages.size(), 1u);
    EXPECT_EQ(sink.lastTitle, st::receiptTitle());
}

TEST_F(SignInTest, RequestsWithoutBarcodeComeAsOneLinePerOrder)
{
    // Two orders of the first visit without a barcode, one order of another patient, and one order
    // inside a tube. The last two must not be picked up.
    const qint64 liver = order(kVisit1, kLiver);
    const qint64 kidney = order(kVisit1, kKidney);
    order(kVisit2, kLiver); // another patient
    const qint64 tubed = tube(QStringLiteral("1000000001"), { kBloodCount }).front(); // has a tube
    SignIn s = open(outpatients());
    // Called with true for this number, nothing is found and the nothingForNumber text is shown.
    // Called with false, both barcode-less orders of the first visit come in.
    EXPECT_EQ(s.addRequestsWithoutBarcode(ui, QStringLiteral("2000000001"), true), 0);
    EXPECT_EQ(ui.lastText(), st::nothingForNumber());
    EXPECT_EQ(s.addRequestsWithoutBarcode(ui, QStringLiteral("2000000001"), false), 2);
    // Orders already listed are not added again, so the repeated call returns 0.
    EXPECT_EQ(s.addRequestsWithoutBarcode(ui, QStringLiteral("2000000001"), false), 0); // listed already
    ASSERT_EQ(s.lines().size(), 2u);
    // One line per order, in order-creation order, with the order id and an empty barcode.
    EXPECT_EQ(s.lines()[0].order, liver);
    EXPECT_EQ(s.lines()[1].order, kidney);
    EXPECT_TRUE(s.lines()[0].barcode.isEmpty());
    s.editableLines()[1].action = SignInAction::Return;
    s.editableLines()[1].reason = QStringLiteral("其他");
    s.save(ui);
    // The signed-in line moves its row to state 2 and executes its order (state 4). The returned
    // line gets state 3 and the reason, concatenated here as "3其他". The row inside a tube is not
    // touched.
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { liver }), QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { liver }), QStringLiteral("4"));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 || THYY00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { kidney }), QStringLiteral("3其他"));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { tubed }), QStringLiteral("1"));

    // Outpatients need their setting here too.
    order(kVisit2, kKidney);
    SignIn off = open();
    ui.messages.clear();
    EXPECT_EQ(off.addRequestsWithoutBarcode(ui, QStringLiteral("2000000002"), false), 0);
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { st::outpatientNeedsNoSignIn() });
}

TEST_F(SignInTest, OrderlyCheckMessagesAndHandOverRowsOncePerKind)
{
    addOrderly();
    struct Case {
        const char *what;
        QString number, password, message;
    };
    // Each failing check returns no staff id and one message: no number, an unknown number, or a
    // known number with a wrong password.
    const Case cases[] = {
        { "no number", QString(), QStringLiteral("x"), core::texts::colleague::enterWorkNumber() },
        { "unknown number", QStringLiteral("NOPE"), QStringLiteral("x"), core::texts::colleague::unknownWorkNumber() },
        { "wrong password", QStringLiteral("hg01"), QStringLiteral("wrong"), st::wrongPassword() },
    };
    for (const Case &c : cases) {
        const OrderlyCheck check = checkOrderly(db(), ui, session, c.number, c.password);
        EXPECT_FALSE(check.staffId) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
    }
    // The right password returns the orderly's staff id.
    EXPECT_EQ(checkOrderly(db(), ui, session, QStringLiteral("hg01"), QStringLiteral("hg-pass")).staffId, kOrderly);

    tube(QStringLiteral("1000000001"), { kBloodCount });
    tube(QStringLiteral("2000000002"), { kLiver });
    SignIn s = open(outpatients());
    s.scan(ui, QStringLiteral("1000000001"));
    s.scan(ui, QStringLiteral("2000000002"));
    // Only the ticked tube gets a hand-over row.
    s.editableLines()[1].ticked = false;
    // A wrong password is said and asked again; cancelling records nothing.
    ui.messages.clear();
    // The first identity has a wrong password. It is warned about and asked for again, and the
    // second prompt is cancelled (nullopt). The call returns false and writes nothing.
    ui.identities = { Interaction::Identity { QStringLiteral("HG01"), QStringLiteral("bad") }, std::nullopt };
    EXPECT_FALSE(s.recordOrderly(ui, deliveredToLaboratory()));
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { st::wrongPassword() });
    EXPECT_EQ(ui.texts_of(QStringLiteral("askIdentity")).size(), 2);
    // The first message is the identity prompt, shown with the orderly caption.
    EXPECT_EQ(ui.messages.front().caption, st::orderlyCaption());
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_HGSJJL")), QStringLiteral("0"));

    // Confirmed: one row of kind 2 for the ticked tube, with deliverer, receiver and server time.
    ui.identities = { Interaction::Identity { QStringLiteral("HG01"), QStringLiteral("hg-pass") } };
    EXPECT_TRUE(s.recordOrderly(ui, deliveredToLaboratory()));
    EXPECT_EQ(s.lines().size(), 2u); // the sign-in itself is still to be saved
    EXPECT_EQ(cell(QStringLiteral("SELECT TXM000 || ' ' || JJLB00 || ' ' || SCR000 || ' ' || SDR000 || ' ' || SDRQ00 || ' ' || SDSJ00 "
                                  "FROM JY_HGSJJL")),
        QStringLiteral("1000000001 2 40 5 20261214 09:30:00"));

    // Again, and with the orderly step of the save (JY_HGJYKSFJJ): a tube keeps its first row of a kind.
    db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(9, 45, 0)));
    ui.identities = { Interaction::Identity { QStringLiteral("HG01"), QStringLiteral("hg-pass") } };
    // A second kind-2 hand-over for the first tube adds no row; its 09:30 row stays. The
    // takenFromWard call adds that tube's first row of kind 1.
    EXPECT_TRUE(s.recordOrderly(ui, deliveredToLaboratory()));
    ui.identities = { Interaction::Identity { QStringLiteral("HG01"), QStringLiteral("hg-pass") } };
    EXPECT_TRUE(s.recordOrderly(ui, takenFromWard()));
    // With JY_HGJYKSFJJ on, the save asks for the orderly's identity itself. It asks once for both
    // lines and before opening its transaction, so askedInTransaction stays false.
    SignIn withOrderly = open(outpatients({ { QStringLiteral("JY_HGJYKSFJJ"), QStringLiteral("Y") } }));
    withOrderly.scan(ui, QStringLiteral("1000000001"));
    withOrderly.scan(ui, QStringLiteral("2000000002"));
    ui.identities = { Interaction::Identity { QStringLiteral("HG01"), QStringLiteral("hg-pass") } };
    EXPECT_EQ(withOrderly.save(ui).signedIn, 2);
    EXPECT_FALSE(ui.askedInTransaction);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_HGSJJL WHERE TXM000 = '1000000001' AND JJLB00 = '2'")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT SDSJ00 FROM JY_HGSJJL WHERE TXM000 = '1000000001' AND JJLB00 = '2'")), QStringLiteral("09:30:00"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_HGSJJL WHERE TXM000 = '1000000001' AND JJLB00 = '1'")), QStringLiteral("1"));
    // The second tube had been unticked earlier, but the new SignIn lists it ticked. Its first
    // kind-2 row therefore comes from this save, at the pinned 09:45.
    EXPECT_EQ(cell(QStringLiteral("SELECT SDSJ00 FROM JY_HGSJJL WHERE TXM000 = '2000000002' AND JJLB00 = '2'")), QStringLiteral("09:45:00"));

    // Cancelling the orderly's box of a save saves nothing.
    tube(QStringLiteral("2000000003"), { kKidney });
    withOrderly.scan(ui, QStringLiteral("2000000003"));
    // With no identity scripted the prompt is cancelled, so the save signs nothing in and the tube
    // stays in state 1.
    ui.identities.clear();
    EXPECT_EQ(withOrderly.save(ui).signedIn, 0);
    EXPECT_EQ(states(QStringLiteral("2000000003")), QStringLiteral("1"));
}

TEST_F(SignInTest, AFailingLineLeavesTheLinesBeforeItSavedAndItsOwnTubesAsTheyWere)
{
    const qint64 first = tube(QStringLiteral("2000000001"), { kLiver }).front();
    const qint64 failing = tube(QStringLiteral("2000000002"), { kKidney }).front();
    tube(QStringLiteral("1000000003"), { kBloodCount });
    // The database refuses the failing tube's rows once its order was executed in the same transaction.
    if (db().isPostgres()) {
        db().exec(QStringLiteral("CREATE FUNCTION test_refuse_tube() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "IF NEW.TXM000 = '2000000002' AND NEW.JGZT00 = '2' THEN RAISE EXCEPTION 'refused by the test'; END IF; "
                                 "RETURN NEW; END $$"));
        db().exec(QStringLiteral("CREATE TRIGGER tr_test_refuse_tube BEFORE UPDATE ON JY_YW0000 FOR EACH ROW EXECUTE FUNCTION test_refuse_tube()"));
    } else {
        db().exec(QStringLiteral("CREATE TRIGGER TR_TEST_REFUSE_TUBE BEFORE UPDATE ON JY_YW0000 "
                                 "WHEN NEW.TXM000 = '2000000002' AND NEW.JGZT00 = '2' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    }
    SignIn s = open(outpatients());
    for (const char *code : { "2000000001", "2000000002", "1000000003" })
        s.scan(ui, QString::fromLatin1(code));
    ui.messages.clear();
    const SignInSaveOutcome out = s.save(ui);
    // The save stops at the failing line after committing the first. It shows one error containing
    // both the database text and the stop-at text for that barcode, and it leaves no transaction
    // open.
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.signedIn, 1);
    ASSERT_EQ(ui.texts_of(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(ui.texts_of(QStringLiteral("error")).front().contains(QStringLiteral("refused by the test")));
    EXPECT_TRUE(ui.texts_of(QStringLiteral("error")).front().contains(st::saveStoppedAt(st::tubeLine(QStringLiteral("2000000002")))));
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(states(QStringLiteral("2000000001")), QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { first }), QStringLiteral("4"));
    // The failing line: its order execution and tube fee are rolled back with it.
    EXPECT_EQ(states(QStringLiteral("2000000002")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 || ' ' || ZXSL00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { failing }), QStringLiteral("0 0"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_TXMSF0 WHERE TXM000 = '2000000002'")), QStringLiteral("0"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM SF_BRFY00 WHERE YJDJH0 = ?"), { failing }), QStringLiteral("0"));
    // The line after it was not tried; both stay in the grid for another try.
    EXPECT_EQ(states(QStringLiteral("1000000003")), QStringLiteral("1"));
    ASSERT_EQ(s.lines().size(), 2u);
    EXPECT_EQ(s.lines()[0].barcode, QStringLiteral("2000000002"));
}

TEST_F(SignInTest, OutsideChargingAtSignInStopsTheSaveWhenItFails)
{
    const qint64 a = tube(QStringLiteral("2000000001"), { kLiver }).front();
    const qint64 b = tube(QStringLiteral("2000000002"), { kKidney }).front();
    const qint64 charged = tube(QStringLiteral("1000000003"), { kBloodCount }).front();
    // Every order gets an outside id made of 'H' and its own id; order 12, for example, gets
    // "H12".
    db().exec(QStringLiteral("UPDATE YJ_YW0000 SET HISYJH = 'H' || CAST(YJDJH0 AS TEXT)"));
    db().exec(QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2' WHERE YJDJH0 = ?"), { charged }); // charged at collection
    // TOHIS sends the orders to the outside charging at sign-in.
    SignIn s = open(outpatients({ { QStringLiteral("JY_LIS_AND_HIS"), QStringLiteral("TOHIS") } }));
    ScriptedHis his;
    // The first charge succeeds and the second fails with the outside system's message; any
    // further call would fail the same way.
    his.answers = { { true, {} }, { false, QStringLiteral("余额不足") } };
    s.setDevices(&his, nullptr);
    // Scanning order: the tube charged at collection first, then a, then b.
    for (const char *code : { "1000000003", "2000000001", "2000000002" })
        s.scan(ui, QString::fromLatin1(code));
    const SignInSaveOutcome out = s.save(ui);
    EXPECT_TRUE(out.stopped);
    // The tube charged at collection is not charged again; the first open order is charged at sign-in.
    ASSERT_EQ(his.calls.size(), 2u);
    EXPECT_EQ(his.calls[0].externalOrders, QStringList { QStringLiteral("H%1").arg(a) });
    EXPECT_EQ(his.calls[0].callKind, QStringLiteral("1"));
    EXPECT_EQ(states(QStringLiteral("1000000003")), QStringLiteral("2"));
    EXPECT_EQ(states(QStringLiteral("2000000001")), QStringLiteral("2"));
    // Order a stays at '2' after being charged outside, unlike the state 4 of the path without
    // outside charging.
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { a }), QStringLiteral("2"));
    EXPECT_EQ(states(QStringLiteral("2000000002")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { b }), QStringLiteral("0"));
    ASSERT_EQ(ui.texts_of(QStringLiteral("error")).size(), 1);
    // The error starts with the outside system's message on its own line, and only b's line
    // remains.
    EXPECT_TRUE(ui.texts_of(QStringLiteral("error")).front().startsWith(QStringLiteral("余额不足\n")));
    EXPECT_EQ(s.lines().size(), 1u);

    // The plug-in interface of the outside order system answers plainly when none is configured.
    SignIn ext = open(outpatients({ { QStringLiteral("JY_LIS_AND_HIS"), QStringLiteral("VXJYJK") } }));
    ui.messages.clear();
    EXPECT_EQ(ext.scan(ui, QStringLiteral("2000000002")).kind, ScanResult::Refused);
    EXPECT_EQ(ui.lastText(), st::externalOrdersNotConfigured());
}

TEST_F(SignInTest, PendingTubesByRequestingDepartment)
{
    tube(QStringLiteral("1000000001"), { kBloodCount, kLiver });
    tube(QStringLiteral("2000000002"), { kKidney });
    tube(QStringLiteral("2000000003"), { kKidney }, kVisit2);
    // Inpatients and health checks wait for sign-in; other outpatients do not appear.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET MZZYBZ = '1', SQKS00 = 210 WHERE TXM000 = '1000000001'"));
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET SFTJ00 = 'Y', SQKS00 = 210 WHERE TXM000 = '2000000002'"));
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET SQKS00 = 210 WHERE TXM000 = '2000000003'"));
    SignIn s = open();
    const auto departments = s.pendingDepartments();
    // Tubes are counted, not rows: the first tube has two rows, and the department's count is
    // still 2.
    ASSERT_EQ(departments.size(), 1u);
    EXPECT_EQ(departments[0].department, 210);
    EXPECT_EQ(departments[0].tubes, 2);
    QStringList tubes;
    // One entry per row: barcode, item and patient-type text. The items' order follows the
    // engine's collation, hence the sort before comparing.
    for (const PendingTube &t : s.pendingTubes(210))
        tubes << t.barcode + u' ' + t.item + u' ' + t.patientType;
    tubes.sort(); // the items of a tube come in the engine's collation
    EXPECT_EQ(tubes, (QStringList { QStringLiteral("1000000001 肝功能 住院"), QStringLiteral("1000000001 血常规 住院"),
                         QStringLiteral("2000000002 肾功能 体检") }));
}

TEST_F(SignInTest, QueryListsSignedInRowsAndItsReturnClearsTheSampleNumber)
{
    tube(QStringLiteral("2000000001"), { kLiver, kKidney });
    tube(QStringLiteral("1000000002"), { kBloodCount }, kVisit2);
    const qint64 loose = order(kVisit2, kLiver);
    // Every row, including the loose order without a barcode, is signed in at 09:00 by staff 5,
    // with requesting department 101.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2', BBSDRQ = '20261214', BBSDSJ = '09:00:00', BBSDR0 = 5, SQKS00 = 101"));
    // The second tube is moved to 11:00, outside the range queried below.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET BBSDSJ = '11:00:00' WHERE TXM000 = '1000000002'"));
    // The first tube gets a sample number and a test date, which a return must clear.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET PYRQ00 = '20261214', YBH000 = 'A10001', YQDH00 = 'A1' WHERE TXM000 = '2000000001'"));

    SignedInQuery q;
    q.from = QStringLiteral("20261214 08:30:00");
    q.to = QStringLiteral("20261214 10:30:00");
    q.department = kLab;
    // The range runs from 08:30 to 10:30 by executing department. It finds the two rows of the
    // first tube and the loose row, but not the 11:00 tube.
    EXPECT_EQ(signedInRows(db(), q).size(), 3u); // the two rows of the tube and the loose row, not the 11:00 tube
    // Judged by requesting department, the laboratory matches nothing, while 101 matches the same
    // three rows.
    q.departmentKind = SignedInQuery::DepartmentKind::Requesting;
    EXPECT_EQ(signedInRows(db(), q).size(), 0u);
    q.department = 101;
    EXPECT_EQ(signedInRows(db(), q).size(), 3u);
    // With all set, the department, even an unknown one, no longer filters.
    q.all = true;
    q.department = 999;
    EXPECT_EQ(signedInRows(db(), q).size(), 3u);
    // The 10:30 end of the range is still set, yet the 11:00 tube is found, so a barcode lookup is
    // not limited by the range.
    q.barcode = QStringLiteral("1000000002");
    const auto byBarcode = signedInRows(db(), q);
    ASSERT_EQ(byBarcode.size(), 1u);
    EXPECT_EQ(byBarcode[0].signedInAt, QStringLiteral("20261214 11:00:00"));

    // A query with only a barcode gives the first tube's rows, and the first of them stands for
    // the tube.
    SignedInQuery one;
    one.barcode = QStringLiteral("2000000001");
    const SignedInRow row = signedInRows(db(), one).front();
    const SignInSettings settings = SignInSettings::read(db(), Parameters::fromPairs({}));
    // An empty reason, then "no" to the question: nothing changes.
    ui.messages.clear();
    // A reason of only a space counts as empty: nothing is asked and nothing changes.
    EXPECT_FALSE(returnSignedIn(db(), ui, session, settings, row, QStringLiteral(" "), nullptr, {}));
    EXPECT_EQ(ui.lastText(), st::reasonEmpty());
    // A "no" to the return question changes nothing, and the question comes with its caption.
    ui.answers = { false };
    EXPECT_FALSE(returnSignedIn(db(), ui, session, settings, row, QStringLiteral("血液凝固"), nullptr, {}));
    EXPECT_EQ(ui.messages.back().kind, QStringLiteral("ask"));
    EXPECT_EQ(ui.messages.back().text, st::returnQuestion());
    EXPECT_EQ(ui.messages.back().caption, st::questionCaption());
    EXPECT_EQ(states(QStringLiteral("2000000001")), QStringLiteral("2,2"));

    // Yes: returned, the sample number and test date cleared, asked outside any transaction.
    db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(10, 5, 0)));
    // Both rows of the tube are returned. Their sample number and test date are cleared, the
    // reason is set, and the received time is rewritten with staff 5. The question comes before
    // any transaction opens.
    EXPECT_TRUE(returnSignedIn(db(), ui, session, settings, row, QStringLiteral("血液凝固"), nullptr, {}));
    EXPECT_FALSE(ui.askedInTransaction);
    EXPECT_EQ(states(QStringLiteral("2000000001")), QStringLiteral("3,3"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE TXM000 = '2000000001' AND PYRQ00 IS NULL AND YBH000 IS NULL AND "
                                  "THYY00 = '血液凝固' AND BBSDRQ = '20261214' AND BBSDSJ = '10:05:00' AND BBSDR0 = 5")),
        QStringLiteral("2"));

    // A sample with results (4, 5) is cancelled in result processing first; a row without barcode is
    // returned alone.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '4' WHERE TXM000 = '1000000002'"));
    SignedInRow numbered = byBarcode.front();
    ui.messages.clear();
    EXPECT_FALSE(returnSignedIn(db(), ui, session, settings, numbered, QStringLiteral("其他"), nullptr, {}));
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { st::resultsExist() });
    EXPECT_EQ(states(QStringLiteral("1000000002")), QStringLiteral("4"));
    // A row without a barcode is identified by its request id alone, and only that row is returned
    // after the "yes".
    SignedInRow noTube;
    noTube.requestId = db().scalar(QStringLiteral("SELECT JYYWID FROM JY_YW0000 WHERE YJDJH0 = ?"), { loose }).toLongLong();
    ui.answers = { true };
    EXPECT_TRUE(returnSignedIn(db(), ui, session, settings, noTube, QStringLiteral("其他"), nullptr, {}));
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { loose }), QStringLiteral("3"));

    // The receipt of a row without barcode comes from its own view.
    ImageSink sink(40);
    // The copy turns on printing the return receipt; the other settings stay the defaults.
    SignInSettings printing = settings;
    printing.printReturnReceipt = true;
    const qint64 another = order(kVisit2, kKidney);
    // A further barcode-less row is signed in directly. Its return prints one receipt page using
    // the layouts of the source tree.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2', BBSDRQ = '20261214', BBSDSJ = '09:00:00' WHERE YJDJH0 = ?"), { another });
    SignedInRow receiptRow;
    receiptRow.requestId = db().scalar(QStringLiteral("SELECT JYYWID FROM JY_YW0000 WHERE YJDJH0 = ?"), { another }).toLongLong();
    EXPECT_TRUE(returnSignedIn(db(), ui, session, printing, receiptRow, QStringLiteral("其他"), &sink, QString::fromUtf8(LIS_SOURCE_REPORTS_DIR)));
    EXPECT_EQ(sink.pages.size(), 1u);
}

} // namespace
