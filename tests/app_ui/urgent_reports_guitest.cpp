#include "app/AppTexts.h"
#include "app/ui/MainWindowNotices.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <gtest/gtest.h>

namespace lis {

// The urgent report list is a model over the rows the poll returns: every column shows its field,
// in the order of the headers, and the model keeps Qt's model contract.
TEST(UrgentReportDialogTest, ShowsEachReportInItsRow)
{
    std::vector<UrgentReport> reports(2);
    reports[0] = { 11, QStringLiteral("张三"), QStringLiteral("住院"), QStringLiteral("12"), QStringLiteral("100001"),
        QStringLiteral("20261213"), QStringLiteral("XS0001"), QStringLiteral("已审核"), QStringLiteral("血常规") };
    reports[1] = { 12, QStringLiteral("李四"), QStringLiteral("门诊"), QString(), QStringLiteral("100002"), QStringLiteral("20261212"),
        QStringLiteral("SG0002"), QStringLiteral("已打印"), QStringLiteral("肝功能") };
    UrgentReportDialog dialog(reports);
    QAbstractItemModel *model = dialog.table()->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->columnCount(), 8);
    const QStringList second { QStringLiteral("李四"), QStringLiteral("门诊"), QString(), QStringLiteral("100002"),
        QStringLiteral("20261212"), QStringLiteral("SG0002"), QStringLiteral("肝功能"), QStringLiteral("已打印") };
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(model->index(1, c).data().toString(), second[c]) << c;
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), app::texts::notices::columnBarcode());
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), app::texts::notices::columnItem());
}

} // namespace lis
