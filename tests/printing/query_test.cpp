/*
 * Tests the search for released reports and the lists built on it. A table of filter cases goes
 * through queryReports, and each case's sample numbers are sorted and compared. One row's joined
 * items and state name are then checked, along with hasReports per department. The test also
 * covers the inpatient label candidates of a ward and the query window's grid after a barcode
 * search. Besides what the test adds, the fixture's XS0001 of 张三, barcode 1125001234, is the
 * released sample these cases expect.
 */
#include "PrintingFixture.h"
#include "printing/ResultQuery.h"
#include "printing/ui/PrintingWindows.h"

#include <QLineEdit>
#include <QStandardItemModel>

using namespace lis;
using namespace lis::test;

class QueryTest : public PrintingTest { };

TEST_F(QueryTest, FindsReleasedReportsByNameBarcodeAndDepartment)
{
    // State "8" makes XS0002 a second released report next to XS0001; state "5" keeps XS0003 out
    // of every case below.
    addReviewedRequest(103, QStringLiteral("XS0002"), 502, QStringLiteral("8"));
    addReviewedRequest(104, QStringLiteral("XS0003"), 502, QStringLiteral("5")); // not released
    // The underscore in the name lets the "_" case show that the text is matched literally, not as
    // a wildcard; the new barcode gives XS0002 a match of its own.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET BRXM00 = '李_四', TXM000 = '1125009999' WHERE JYYWID = 103"));

    // An empty field leaves that condition out, as the first case shows: with every field empty,
    // both released samples come back.
    auto filter = [](QString name, QString barcode = {}, QString from = {}, QString to = {}, QString department = {}) {
        ResultQueryFilter f;
        f.name = name;
        f.barcode = barcode;
        f.dateFrom = from;
        f.dateTo = to;
        f.department = department;
        return f;
    };
    struct Case {
        ResultQueryFilter filter;
        QStringList samples;
    } cases[] = {
        { filter({}), { QStringLiteral("XS0001"), QStringLiteral("XS0002") } },
        { filter(QStringLiteral("张")), { QStringLiteral("XS0001") } },
        { filter(QStringLiteral("_")), { QStringLiteral("XS0002") } }, // LIKE wildcards match literally
        { filter(QStringLiteral("%")), {} },
        { filter({}, QStringLiteral("1125009999")), { QStringLiteral("XS0002") } },
        { filter({}, {}, QStringLiteral("20251201"), QStringLiteral("20251212")), {} },
        { filter({}, {}, {}, {}, QStringLiteral("20")), { QStringLiteral("XS0001"), QStringLiteral("XS0002") } },
        { filter({}, {}, {}, {}, QStringLiteral("21")), {} },
        { filter({}, {}, {}, {}, QStringLiteral("20 OR 1=1")), {} },
    };
    // The found list is sorted because the cases fix which samples come back, not their order.
    for (const auto &c : cases) {
        QStringList found;
        for (const auto &r : queryReports(db(), c.filter))
            found << r.sampleNo;
        found.sort();
        // The failure message names the case by its name, barcode and department.
        EXPECT_EQ(found, c.samples) << c.filter.name.toStdString() << "|" << c.filter.barcode.toStdString() << "|"
                                    << c.filter.department.toStdString();
    }
    const auto rows = queryReports(db(), filter(QStringLiteral("张三")));
    ASSERT_EQ(rows.size(), 1u);
    // One row per sample, with the names of its items joined by "、".
    EXPECT_EQ(rows[0].items, QStringLiteral("血常规、肝功能"));
    EXPECT_EQ(rows[0].stateName, QStringLiteral("已审核"));

    // An empty department matches every report; a department with none, or one that is not a
    // number, gives false.
    EXPECT_TRUE(hasReports(db(), QString()));
    EXPECT_TRUE(hasReports(db(), QStringLiteral("20")));
    EXPECT_FALSE(hasReports(db(), QStringLiteral("21")));
    EXPECT_FALSE(hasReports(db(), QStringLiteral("x")));
}

TEST_F(QueryTest, InpatientCandidatesOfTheWard)
{
    // Makes requests 201 and 202 inpatient orders of ward 30, bed 12, so they become label
    // candidates there.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET MZZYBZ = '1', SQBQ00 = 30, CH0000 = '12' WHERE JYYWID IN (201, 202)"));
    // From and to are the same day, so only that day's orders come back; ward 31 has none.
    const auto rows = inpatientLabelCandidates(db(), QStringLiteral("30"), QStringLiteral("20251213"), QStringLiteral("20251213"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].order, 9001);
    EXPECT_EQ(rows[0].prefix, QStringLiteral("11"));
    EXPECT_EQ(rows[1].prefix, QString());
    EXPECT_TRUE(inpatientLabelCandidates(db(), QStringLiteral("31"), QStringLiteral("20251213"), QStringLiteral("20251213")).empty());
}

TEST_F(QueryTest, QueryWindowListsWhatTheLogicFinds)
{
    ResultQueryWindow window(db(), QString());
    // The line edit is found by its object name, as a user's typing would fill it.
    window.findChild<QLineEdit *>(QStringLiteral("barcode"))->setText(QStringLiteral("1125001234"));
    window.search();
    ASSERT_EQ(window.model()->rowCount(), 1);
    EXPECT_EQ(window.model()->item(0, 1)->text(), QStringLiteral("XS0001"));
    EXPECT_EQ(window.model()->item(0, 2)->text(), QStringLiteral("张三"));
}
