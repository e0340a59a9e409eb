/*
 * Builds the database fixture that the collection tests share. SetUp pins the server clock, seeds
 * items, tube categories and their mappings, two registered outpatients and one row of JY_QDXHQZ,
 * then fills the clerk's session. Tests call order() to place laboratory requests through
 * SP_YS_JYSQWH, open() to build a Collection over a Parameters object the fixture keeps alive, and
 * choose() to select a visit from that day's waiting list. The pinned day, the GHRQ00 of both
 * visits and the day choose() queries are the same, so today's list holds exactly the seeded
 * visits.
 */
#pragma once

#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "core/Parameters.h"
#include "core/Session.h"
#include "data/procs/OrderExecution.h"
#include "specimen/Collection.h"

namespace lis::test {

// A small outpatient clinic: two registered patients, tube categories "10" and "20" (ten
// characters), "21" standing in for "20", "AB" of six letters or digits, a tube fee on "20" and a
// blood-draw fee item. Requests are made through SP_YS_JYSQWH.
class CollectionFixture : public DbTest {
protected:
    static constexpr qint64 kClerk = 5;
    // These match the seeded rows: the visits are the GHID00 values in SF_BRXXB0 and the item
    // constants below are ZLXMID values in BM_ZLZD00.
    static constexpr qint64 kVisit1 = 11, kVisit2 = 12;
    static constexpr qint64 kBloodCount = 1, kLiver = 2, kKidney = 3, kTubeFee = 8, kBloodDraw = 9;

    void SetUp() override
    {
        DbTest::SetUp();
        db().pinServerNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0))); // a Monday
        seed(db());
        session.staffId = kClerk;
        session.workNumber = QStringLiteral("CJ01");
        session.departmentId = 302;
    }
    static void seed(Database &d)
    {
        // Items 1 to 4 are of class '4' with a BBID00; 5, 8 and 9 have none, and 8 and 9 are the
        // class '9' rows that kTubeFee and kBloodDraw name.
        d.exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC, LBBH00, DJ0000, BBID00, TMSFWK) VALUES "
                              "(1, '血常规', '4', 20, '01', 'N'), (2, '肝功能', '4', 30, '02', 'N'), (3, '肾功能', '4', 25, '02', 'N'), "
                              "(4, '尿常规', '4', 15, '04', 'N'), (5, '咨询', '4', 3, NULL, 'Y'), "
                              "(8, '采血管费', '9', 1, NULL, 'Y'), (9, '抽血费', '9', 5, NULL, 'Y')"));
        d.exec(QStringLiteral("INSERT INTO JY_TXMLB0 (TXMQZ0, TXMMC0, TXMYSZ, TXMCD0, TDTXM0) VALUES "
                              "('10', '紫帽管', '128,0,128', 10, NULL), ('20', '黄帽管', '255,215,0', 10, NULL), "
                              "('21', '黄帽管(代)', '255,215,0', 10, '20'), ('AB', '字母管', '0,0,0', 6, NULL)"));
        // Liver and kidney both go to '20', so one '20' tube can carry two requests of the same
        // patient, while the blood count alone uses '10'.
        d.exec(QStringLiteral("INSERT INTO JY_TXMDY0 (ZLXMID, TXMQZ0) VALUES (1, '10'), (2, '20'), (3, '20')"));
        d.exec(QStringLiteral("INSERT INTO JY_TMSFDY (TXMQZ0, ZLXMID) VALUES ('20', 8)"));
        d.exec(QStringLiteral("INSERT INTO JY_SGCJZD (SGCJID, SGCJMC, QZ0000, DQZY00) VALUES (1, '康健', 'KJ', 'Y')"));
        d.exec(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, BRCSRQ, FBBH00) VALUES "
                              "(1, '张三', 'M', '19800101', 1), (2, '李四', 'F', '19900202', 1)"));
        d.exec(QStringLiteral("INSERT INTO SF_BRXXB0 (GHID00, GHH000, BRID00, XM0000, XB0000, CSRQ00, GHRQ00) VALUES "
                              "(11, '2000000001', 1, '张三', 'M', '19800101', '20261214'), "
                              "(12, '2000000002', 2, '李四', 'F', '19900202', '20261214')"));
        d.exec(QStringLiteral("INSERT INTO JY_QDXHQZ (CJXQ00, QZMC00) VALUES ('星期一', 'A')"));
    }
    // A laboratory order of `item` for an outpatient visit, through the order procedure.
    qint64 order(qint64 visit, qint64 item, Database *on = nullptr)
    {
        // The order can be placed over another connection; by default it uses the fixture's
        // database.
        Database &d = on ? *on : db();
        procs::RequestOrder r;
        r.pzlxmid = item;
        r.pghid00 = visit;
        r.pkdys00 = 101;
        r.pkdksbh = 101;
        r.pyjksbh = 301;
        r.Pczy000 = kClerk;
        // The commit is reached only after the procedure returns, and it lets a Collection on
        // another connection see the request.
        Transaction tx(d);
        const qint64 o = procs::SP_YS_JYSQWH(d, r);
        tx.commit();
        return o;
    }
    std::unique_ptr<specimen::Collection> open(
        Database &d, const std::vector<std::pair<QString, QString>> &pairs = {}, const Session *who = nullptr)
    {
        // Each Parameters is kept in params, not on the stack, so it lasts as long as the fixture
        // and not just this call.
        auto p = std::make_unique<Parameters>(Parameters::fromPairs(pairs));
        params.push_back(std::move(p));
        // A test can open the collection as another staff member; with no Session it uses the
        // fixture's clerk.
        auto c = std::make_unique<specimen::Collection>(
            d, who ? *who : session, *params.back(), specimen::CollectionSettings::read(d, *params.back()));
        return c;
    }
    // Chooses the outpatient of `visit` in the waiting list of today.
    void choose(specimen::Collection &c, qint64 visit, specimen::ListFilter filter = specimen::ListFilter::Waiting)
    {
        specimen::PatientQuery q;
        // The same single-day range as the seeded registrations, so only those visits are listed.
        q.from = q.to = QStringLiteral("20261214");
        for (const auto &p : c.patients(q))
            if (p.visitId == visit) {
                c.choosePatient(p, filter, q.from, q.to, 0);
                return;
            }
        // Reached only when no listed patient has the visit, so a bad id fails loudly instead of
        // leaving nothing chosen.
        FAIL() << "visit not listed: " << visit;
    }
    QString cell(const QString &sql, const Params &p = {}) { return db().scalarText(sql, p, QStringLiteral("<none>")); }

    // session is filled in SetUp, ui is the scripted Interaction for tests, and params owns every
    // Parameters that open() made.
    Session session;
    ScriptedInteraction ui;
    std::vector<std::unique_ptr<Parameters>> params;
};

} // namespace lis::test
