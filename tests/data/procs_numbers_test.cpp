#include "DbTest.h"
#include "data/procs/BusinessNumbers.h"

#include <QSet>
#include <thread>

using namespace lis;
using namespace lis::procs;

namespace {

class BusinessNumberTest : public test::DbTest { };

TEST_F(BusinessNumberTest, NumbersCountPerNameAndPadWhenTheRegisterSaysSo)
{
    EXPECT_EQ(SP_XT_SEQ000(db(), QStringLiteral("QDXH")), QStringLiteral("1"));
    EXPECT_EQ(SP_XT_SEQ000(db(), QStringLiteral("qdxh ")), QStringLiteral("2"));
    EXPECT_EQ(SP_XT_SEQ000(db(), QStringLiteral("O'Brien'; DROP TABLE XT_YWBH00; --")), QStringLiteral("1"));
    db().exec(QStringLiteral("UPDATE XT_YWBH00 SET CD0000 = 6 WHERE NAME00 = 'QDXH'"));
    EXPECT_EQ(SP_XT_SEQ000(db(), QStringLiteral("QDXH")), QStringLiteral("000003"));
    EXPECT_THROW(SP_XT_SEQ000(db(), QStringLiteral("  ")), DbError);

    // A number taken in a transaction that is rolled back is not used up.
    {
        Transaction tx(db());
        EXPECT_EQ(SP_XT_SEQ000(db(), QStringLiteral("QDXH")), QStringLiteral("000004"));
    }
    EXPECT_EQ(SP_XT_SEQ000(db(), QStringLiteral("QDXH")), QStringLiteral("000004"));
}

TEST_F(BusinessNumberTest, OnlyTheLastNumberIssuedIsIssuedAgain)
{
    const QString name = QStringLiteral("TJH");
    for (int i = 1; i <= 3; ++i)
        SP_XT_SEQ000(db(), name);
    EXPECT_EQ(SP_XT_CANSEQ(db(), name, QStringLiteral("3"), QStringLiteral("1")), GiveBack::Reused);
    EXPECT_EQ(SP_XT_SEQ000(db(), name), QStringLiteral("3"));
    // 2 has a later number after it: it stays a gap.
    EXPECT_EQ(SP_XT_CANSEQ(db(), name, QStringLiteral("2"), QStringLiteral("1")), GiveBack::Gap);
    EXPECT_EQ(SP_XT_SEQ000(db(), name), QStringLiteral("4"));
    // Given back twice in a row: 4 then 3 go back in turn.
    EXPECT_EQ(SP_XT_CANSEQ(db(), name, QStringLiteral("0004"), {}), GiveBack::Reused);
    EXPECT_EQ(SP_XT_CANSEQ(db(), name, QStringLiteral("3"), {}), GiveBack::Reused);
    EXPECT_EQ(SP_XT_SEQ000(db(), name), QStringLiteral("3"));

    EXPECT_EQ(SP_XT_CANSEQ(db(), name, QStringLiteral("9"), {}), GiveBack::Unknown); // never issued
    EXPECT_EQ(SP_XT_CANSEQ(db(), name, QStringLiteral("x1"), {}), GiveBack::Unknown); // not a number
    EXPECT_EQ(SP_XT_CANSEQ(db(), QStringLiteral("NONE"), QStringLiteral("1"), {}), GiveBack::Unknown);
    EXPECT_EQ(SP_XT_SEQ000(db(), name), QStringLiteral("4"));

    // Every give-back is on record with what became of it.
    const auto log = db().rows(
        QStringLiteral("SELECT VALUE0, CYBZ00, FLAG00 FROM XT_YWBHHS WHERE NAME00 = 'TJH' ORDER BY HSRQ00, HSSJ00, VALUE0 DESC"));
    QStringList seen;
    for (const Row &r : log)
        seen << r.text(QStringLiteral("VALUE0")) + r.text(QStringLiteral("CYBZ00"));
    EXPECT_EQ(seen.size(), 4);
    EXPECT_TRUE(seen.contains(QStringLiteral("2N")));
    EXPECT_EQ(seen.count(QStringLiteral("3Y")), 2);
    EXPECT_TRUE(seen.contains(QStringLiteral("4Y")));
}

TEST_F(BusinessNumberTest, TwoWorkstationsNeverGetTheSameNumber)
{
    // Interleaved on two connections, a second one waiting while the first holds its transaction.
    auto second = openSecond();
    EXPECT_EQ(SP_XT_SEQ000(db(), QStringLiteral("PAIR")), QStringLiteral("1"));
    EXPECT_EQ(SP_XT_SEQ000(*second, QStringLiteral("PAIR")), QStringLiteral("2"));
    EXPECT_EQ(SP_XT_CANSEQ(db(), QStringLiteral("PAIR"), QStringLiteral("1"), {}), GiveBack::Gap);
    second.reset();

    // Two threads, each with its own connection, drawing at the same time.
    const int perThread = 40;
    std::vector<QString> drawn[2];
    std::string failure[2];
    auto work = [&](int t) {
        try {
            auto conn = Database::open(target());
            for (int i = 0; i < perThread; ++i) {
                Transaction tx(*conn);
                drawn[t].push_back(SP_XT_SEQ000(*conn, QStringLiteral("RACE")));
                tx.commit();
            }
        } catch (const std::exception &e) {
            failure[t] = e.what();
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(failure[0], "");
    EXPECT_EQ(failure[1], "");
    QSet<int> all;
    for (const auto &list : drawn)
        for (const QString &n : list)
            all.insert(n.toInt());
    EXPECT_EQ(all.size(), 2 * perThread);
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 2 * perThread);
}

} // namespace
