/*
 * Tests the grid search helpers: typed range limits become typed criteria, text criteria step
 * through a model's rows, and a filter proxy hides rows a criterion rejects. The range and text
 * criteria built here are the same values that findRow and GridFilterProxy consume.
 */
#include "ui/GridSearch.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace lis::test {
namespace {

// Each case converts both limits by the column type; badValue is the limit expected in the error.
// For example, "2.5" fails an Int column, 40000 falls outside the SmallInt range that
// -32768..32767 fills, and 20250230 is not a real date.
TEST(GridSearch, RangeLimitsConvertToTheColumnTypeAndAreOrdered)
{
    struct Case {
        GridColumnType type;
        QString from, to;
        bool ok;
        QString badValue;
    };
    const Case cases[] = {
        { GridColumnType::Float, QStringLiteral("5.5"), QStringLiteral("-1"), true, {} },
        { GridColumnType::Float, QStringLiteral("abc"), QStringLiteral("1"), false, QStringLiteral("abc") },
        { GridColumnType::Int, QStringLiteral("1"), QStringLiteral("2.5"), false, QStringLiteral("2.5") },
        { GridColumnType::SmallInt, QStringLiteral("-32768"), QStringLiteral("32767"), true, {} },
        { GridColumnType::SmallInt, QStringLiteral("0"), QStringLiteral("40000"), false, QStringLiteral("40000") },
        { GridColumnType::Date, QStringLiteral("20250301"), QStringLiteral("2025-01-31"), true, {} },
        { GridColumnType::Date, QStringLiteral("20250230"), QStringLiteral("20250301"), false, QStringLiteral("20250230") },
    };
    for (const auto &c : cases) {
        const auto check = rangeCriterion(2, QStringLiteral("结果"), c.type, c.from, c.to);
        EXPECT_EQ(check.criterion.has_value(), c.ok) << c.from.toStdString() << ".." << c.to.toStdString();
        if (!c.ok) {
            // The expected message is built from the column caption passed at the call, the
            // rejected text and gridColumnTypeName of the type.
            EXPECT_EQ(
                check.error, QStringLiteral("“结果”列的值“%1”不能转换为%2类型，请重新输入！").arg(c.badValue, gridColumnTypeName(c.type)));
        }
    }
    // A from above to is not an error: 5.5..-1 is stored as low -1, high 5.5.
    const auto swapped = rangeCriterion(0, QStringLiteral("值"), GridColumnType::Float, QStringLiteral("5.5"), QStringLiteral("-1"));
    EXPECT_EQ(swapped.criterion->low, -1);
    EXPECT_EQ(swapped.criterion->high, 5.5);
    // Both the compact and the dashed date forms are accepted, and the earlier date becomes from.
    const auto dates
        = rangeCriterion(0, QStringLiteral("日期"), GridColumnType::Date, QStringLiteral("20250301"), QStringLiteral("2025-01-31"));
    EXPECT_EQ(dates.criterion->from, QDate(2025, 1, 31));
    // matches takes text or a QDate; the upper limit 2025-03-01 is inclusive, and empty text never
    // matches.
    EXPECT_TRUE(dates.criterion->matches(QStringLiteral("20250215")));
    EXPECT_TRUE(dates.criterion->matches(QDate(2025, 3, 1)));
    EXPECT_FALSE(dates.criterion->matches(QStringLiteral("20250302")));
    EXPECT_FALSE(dates.criterion->matches(QString()));
}

// Five rows of name and value, mixing Latin and Chinese names with numbers, text and an empty
// cell.
class GridModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QList<QStringList> rows = { { "张三", "5.2" }, { "李四", "abc" }, { "Zhang", "10" }, { "王五", "" }, { "zhangsan", "-3" } };
        for (const auto &r : rows)
            model.appendRow({ new QStandardItem(r[0]), new QStandardItem(r[1]) });
    }
    QStandardItemModel model;
};

// findRow searches after the start row and wraps at the ends. Case-insensitive "zhang" hits rows 2
// and 4, so backward from 2 wraps round to 4.
TEST_F(GridModelTest, FindNextAndPreviousWrapAround)
{
    const auto zhang = textCriterion(0, QStringLiteral("zhang"));
    EXPECT_EQ(findRow(model, zhang, -1, true), 2);
    EXPECT_EQ(findRow(model, zhang, 2, true), 4);
    EXPECT_EQ(findRow(model, zhang, 4, true), 2); // wraps
    EXPECT_EQ(findRow(model, zhang, -1, false), 4); // backward from outside starts at the end
    EXPECT_EQ(findRow(model, zhang, 2, false), 4);
    EXPECT_EQ(findRow(model, textCriterion(0, QStringLiteral("zhang"), Qt::CaseSensitive), -1, true), 4);
    EXPECT_EQ(findRow(model, textCriterion(0, QStringLiteral("赵")), -1, true), -1);
    // A column past the model's width finds nothing instead of failing.
    EXPECT_EQ(findRow(model, textCriterion(9, QStringLiteral("x")), -1, true), -1);
}

// For 0..10, only "5.2" and "10" pass; 10 passes because the upper limit is inclusive, and -3 lies
// below the range.
TEST_F(GridModelTest, FilterShowsMatchingRowsOnly)
{
    GridFilterProxy proxy;
    proxy.setSourceModel(&model);
    const auto range = rangeCriterion(1, QStringLiteral("值"), GridColumnType::Float, QStringLiteral("0"), QStringLiteral("10"));
    proxy.setCriterion(range.criterion);
    ASSERT_EQ(proxy.rowCount(), 2); // text and empty cells are not numbers
    EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("张三"));
    EXPECT_EQ(proxy.index(1, 0).data().toString(), QStringLiteral("Zhang"));
    proxy.setCriterion(std::nullopt);
    EXPECT_EQ(proxy.rowCount(), 5);
}

} // namespace
} // namespace lis::test
