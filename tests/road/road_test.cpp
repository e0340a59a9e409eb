// One request walked along the whole road of the laboratory, on the demo hospital: entered for an
// outpatient, collected at the blood-draw counter, signed in at the laboratory, numbered on the
// haematology analyser, its results typed, reviewed and printed. Each step is done by the demo user
// whose work it is, through the same code the windows call.

#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "core/Parameters.h"
#include "core/Session.h"
#include "data/procs/OrderExecution.h"
#include "data/procs/TubeBarcodes.h"
#include "printing/PrintDocument.h"
#include "results/ResultRows.h"
#include "results/Review.h"
#include "results/Workbench.h"
#include "specimen/Collection.h"
#include "specimen/SignIn.h"

#include <deque>

using namespace lis;

namespace {

constexpr qint64 kBloodCount = 70001; // 血常规, tube category "10", analyser XS
constexpr qint64 kLaboratory = 301, kDrawRoom = 302, kMedicalClinic = 101;
const QString kToday = QStringLiteral("20261214");
const QString kBarcode = QStringLiteral("1000000042");

// The critical-value dialog and the reason dialogs, answered "确定".
struct ConfirmingPrompts : results::ReviewPrompts {
    int criticalShown = 0;
    CriticalChoice showCriticalValues(const QString &, const std::vector<procs::CriticalResult> &) override
    {
        ++criticalShown;
        return CriticalChoice::Confirm;
    }
    std::optional<QString> askCancelReason() override { return std::nullopt; }
    std::optional<Range> askSampleRange() override { return std::nullopt; }
};

class RoadTest : public test::DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(8, 5, 0)));
        // A walk-in outpatient registered at the medical clinic this morning.
        // Numbered from the hospital system's sequences, as its registration desk numbers them.
        const qint64 patient = db().nextval(QStringLiteral("SQ_BM_BRXXB0_BRID00"));
        visit = db().nextval(QStringLiteral("SQ_SF_BRXXB0_GHID00"));
        db().exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ, FBBH00) VALUES (?, '路遥', 'M', '19750601', 1)"), { patient });
        db().exec(QStringLiteral("INSERT INTO SF_BRXXB0 (GHID00, GHH000, BRID00, XM0000, XB0000, CSRQ00, GHRQ00, KSBH00) VALUES "
                                 "(?, '2099000001', ?, '路遥', 'M', '19750601', ?, ?)"),
            { visit, patient, kToday, kMedicalClinic });
    }

    Session user(qint64 staff, const char *workNumber, const char *name, qint64 department)
    {
        Session s;
        s.staffId = staff;
        s.workNumber = QString::fromLatin1(workNumber);
        s.staffName = QString::fromUtf8(name);
        s.departmentId = department;
        return s;
    }
    QString stateOfRequest()
    {
        return db().scalarText(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE YJDJH0 = ?"), { order }, QStringLiteral("<none>"));
    }
    QString cell(const QString &sql, const Params &params = {}) { return db().scalarText(sql, params, QStringLiteral("<none>")); }

    qint64 order = 0;
    qint64 visit = 0;
    test::ScriptedInteraction ui;
};

TEST_F(RoadTest, ARequestGoesFromEntryToAPrintedReport)
{
    // Entry: the clinic's doctor orders a blood count, executed by the laboratory.
    {
        procs::RequestOrder r;
        r.pzlxmid = kBloodCount;
        r.pghid00 = visit;
        r.pkdys00 = 101;
        r.pkdksbh = kMedicalClinic;
        r.pyjksbh = kLaboratory;
        r.Pczy000 = 101;
        Transaction tx(db());
        order = procs::SP_YS_JYSQWH(db(), r);
        tx.commit();
    }
    ASSERT_GT(order, 0);
    EXPECT_EQ(stateOfRequest(), QStringLiteral("0"));

    // Collection: 陈敏 (3001) at the blood-draw counter takes a purple tube for it.
    db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(8, 20, 0)));
    const Session clerk = user(5, "3001", "陈敏", kDrawRoom);
    {
        const Parameters params;
        specimen::Collection c(db(), clerk, params, specimen::CollectionSettings::read(db(), params));
        specimen::PatientQuery q;
        q.from = q.to = kToday;
        bool chosen = false;
        for (const auto &p : c.patients(q))
            if (p.visitId == visit) {
                c.choosePatient(p, specimen::ListFilter::Waiting, q.from, q.to, 0);
                chosen = true;
            }
        ASSERT_TRUE(chosen);
        ASSERT_EQ(c.rows().size(), 1u);
        c.editableRows()[0].ticked = true;
        ASSERT_EQ(c.scan(ui, kBarcode).kind, specimen::ScanOutcome::Filled) << ui.lastText().toStdString();
        ASSERT_TRUE(c.save(ui, {}).saved) << ui.lastText().toStdString();
    }
    EXPECT_EQ(stateOfRequest(), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT TXM000 FROM JY_YW0000 WHERE YJDJH0 = ?"), { order }), kBarcode);

    // Sign-in: 李娜 (1001) of the laboratory receives the tube.
    db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(8, 50, 0)));
    const Session technician = user(2, "1001", "李娜", kLaboratory);
    {
        // This laboratory signs outpatient tubes in as well.
        const Parameters params = Parameters::fromPairs({ { QStringLiteral("JY_MZSFQS"), QStringLiteral("Y") } });
        specimen::SignIn signIn(db(), technician, specimen::SignInSettings::read(db(), params));
        ASSERT_EQ(signIn.scan(ui, kBarcode).kind, specimen::ScanResult::Added) << ui.lastText().toStdString();
        const specimen::SignInSaveOutcome saved = signIn.save(ui);
        EXPECT_EQ(saved.signedIn, 1) << ui.lastText().toStdString();
        EXPECT_FALSE(saved.stopped);
    }

    EXPECT_EQ(stateOfRequest(), QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("SELECT BBSDR0 || ' ' || BBSDRQ || ' ' || BBSDSJ FROM JY_YW0000 WHERE YJDJH0 = ?"), { order }),
        QStringLiteral("2 20261214 08:50:00"));

    // Numbering: the tube becomes sample XS0001 of the day; its result rows are created.
    db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    results::WorkbenchSettings settings;
    settings.collectionPrefix = procs::currentTubeMakerPrefix(db());
    results::Workbench bench(db(), technician, ui, settings);
    ASSERT_EQ(bench.numberTube(QStringLiteral("XS"), kToday, QStringLiteral("1"), kBarcode, false), QStringLiteral("XS0001"))
        << ui.lastText().toStdString();
    EXPECT_EQ(stateOfRequest(), QStringLiteral("4")); // 已排样
    const int rows = cell(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = 'XS0001'"), { kToday }).toInt();
    EXPECT_GE(rows, 20); // the blood count's report items

    // Results: the technician types every numeric result; the white cells are high.
    const results::OpenedSample opened = bench.openSample(QStringLiteral("XS"), results::ListState::ToReview, kToday, QStringLiteral("XS0001"));
    ASSERT_TRUE(opened.header.found);
    ASSERT_TRUE(opened.editable);
    results::ResultRowsModel grid(db(), technician, ui);
    grid.load(kToday, QStringLiteral("XS0001"), {});
    grid.setEditable(true);
    int typed = 0, whiteCells = -1;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const results::ResultRow &r = grid.row(i);
        if (r.kind != u"N")
            continue;
        QString value = r.low.isEmpty() ? QStringLiteral("1") : r.low; // the lower limit: normal
        if (r.standardCode == u"WBC" || r.name == u"白细胞计数") {
            value = QStringLiteral("25.30");
            whiteCells = i;
        }
        ASSERT_TRUE(grid.saveResult(i, value).ok()) << r.name.toStdString() << " " << ui.lastText().toStdString();
        ++typed;
    }
    ASSERT_GE(whiteCells, 0);
    EXPECT_GE(typed, 18);
    grid.reload();
    EXPECT_EQ(grid.row(whiteCells).colour(), results::ResultColour::High);

    // Review: 王芳 (1002) reviews the sample; the rows move into the final table with their flags.
    db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
    const Session reviewer = user(3, "1002", "王芳", kLaboratory);
    ConfirmingPrompts prompts;
    results::Review review(db(), reviewer, ui, prompts, {});
    const auto outcome = review.reviewSample(QStringLiteral("XS"), kToday, QStringLiteral("XS0001"),
        results::storedHeader(db(), kToday, QStringLiteral("XS0001")));
    ASSERT_TRUE(outcome.ok()) << ui.lastText().toStdString();
    EXPECT_EQ(stateOfRequest(), QStringLiteral("6"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = 'XS0001'"), { kToday }), QStringLiteral("0"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = 'XS0001' AND JYJG00 IS NOT NULL"), { kToday })
                  .toInt(),
        typed);
    EXPECT_EQ(cell(QStringLiteral("SELECT JGZCBZ FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = 'XS0001' AND JYJG00 = '25.30'"), { kToday }),
        QStringLiteral("↑"));

    // Printing: the report goes out and the request is printed.
    ImageSink sink(40);
    ASSERT_TRUE(review.printSample(QStringLiteral("XS"), results::ListState::Reviewed, kToday, QStringLiteral("XS0001"), sink))
        << ui.lastText().toStdString();
    EXPECT_FALSE(sink.pages.empty());
    EXPECT_EQ(stateOfRequest(), QStringLiteral("8"));
    // The order was executed once, by the laboratory that signed the tube in or at collection.
    EXPECT_EQ(cell(QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = ?"), { order }), QStringLiteral("4"));
}

} // namespace
