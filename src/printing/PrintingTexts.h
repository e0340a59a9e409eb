#pragma once

#include <QString>
#include <QStringList>

// Texts of the report and label printing and of its windows.
// One naming style throughout the house: lis::<feature>::texts::<topic>::<name>(), each a function
// returning the text exactly as the user sees it, so windows and tests use the same words.

// The texts the report flow shows, so tests and windows agree on them.
namespace lis::printing::texts::report {
inline QString nothingToPrint()
{
    return QStringLiteral("指定范围内没有可打印的报告!");
}
inline QString badRange()
{
    return QStringLiteral("样本号范围不完整");
}
} // namespace lis::printing::texts::report

// Printed lists laid out by a list layout file.
namespace lis::printing::texts::list {
// A list whose layout file is missing is not printed.
inline QString missingLayout(const QString &file)
{
    return QStringLiteral("没有%1摸版！").arg(file);
}
inline QString unreadableLayout(const QString &path, const QString &reason)
{
    return QStringLiteral("清单格式文件 %1 无法读取(%2),不能打印。").arg(path, reason);
}
inline QString faultyLayout(const QString &path, const QString &reason)
{
    return QStringLiteral("清单格式文件 %1 有误:%2,不能打印。").arg(path, reason);
}
inline QString pageOf(int page, int pages)
{
    return QStringLiteral("第 %1/%2 页").arg(page).arg(pages);
}
} // namespace lis::printing::texts::list

namespace lis::printing::texts::label {
inline QString badOrderList()
{
    return QStringLiteral("医嘱列表格式不对!");
}
inline QString noCategory(const QString &items)
{
    return QStringLiteral("该项目没有分配条形码类别，请与系统管理员联系!")
        + (items.isEmpty() ? QString() : QStringLiteral("(%1)").arg(items));
}
inline QString nothingToLabel()
{
    return QStringLiteral("所选项目没有可打印的条形码!");
}
inline QString takenMeanwhile()
{
    return QStringLiteral("所选项目已被其他工作站处理，请刷新后重试!");
}
inline QString printedButTaken()
{
    return QStringLiteral("所选项目在打印期间已被其他工作站处理，刚打印的标签作废，请刷新后重试!");
}
inline QString noBarcodes()
{
    return QStringLiteral("所选项目还没有条形码!");
}
} // namespace lis::printing::texts::label

// Texts of the printing windows and the output choice.
namespace lis::printing::texts::windows {
inline QString noPrinter()
{
    return QStringLiteral("本机未安装打印机，请选择保存 PDF 文件的位置。");
}
inline QString selectReport()
{
    return QStringLiteral("请选择要打印的报告!");
}
inline QString selectRequests()
{
    return QStringLiteral("请选择要打印的项目!");
}
// What the label window shows when TxmPrint returns false, as the collection windows do.
inline QString printError()
{
    return QStringLiteral("print error");
}
inline QString nothingFound()
{
    return QStringLiteral("查找不到记录!");
}
inline QString reportsFound(qsizetype n)
{
    return QStringLiteral("共 %1 份报告").arg(n);
}
inline QString dateTo()
{
    return QStringLiteral("至");
}
inline QString print()
{
    return QStringLiteral("打印(&P)");
}
inline QString close()
{
    return QStringLiteral("退出(&X)");
}
inline QString requestsFound(qsizetype n)
{
    return QStringLiteral("共 %1 个检验项目").arg(n);
}
// After the inpatient labels went out.
inline QString labelsPrinted()
{
    return QStringLiteral("条形码打印完成!");
}
} // namespace lis::printing::texts::windows

namespace lis::printing::texts::output {
inline QString saveCaption()
{
    return QStringLiteral("保存为 PDF 文件");
}
inline QString pdfFilter()
{
    return QStringLiteral("PDF 文件 (*.pdf)");
}
inline QString caption()
{
    return QStringLiteral("打印");
}
inline QString preview()
{
    return QStringLiteral("打印预览");
}
inline QString pdf()
{
    return QStringLiteral("PDF 文件");
}
inline QString targetLabel()
{
    return QStringLiteral("输出到(&O)：");
}
inline QString ok()
{
    return QStringLiteral("打印(&P)");
}
inline QString cancel()
{
    return QStringLiteral("取消(&C)");
}
inline QString previewCaption(const QString &title)
{
    return QStringLiteral("打印预览 - %1").arg(title);
}
inline QString printerUnavailable(const QString &printer)
{
    return QStringLiteral("打印机 %1 不可用").arg(printer);
}
} // namespace lis::printing::texts::output

namespace lis::printing::texts::resultQuery {
inline QString caption()
{
    return QStringLiteral("检验结果查询");
}
inline QString nameLabel()
{
    return QStringLiteral("姓名(&N)：");
}
inline QString patientNoLabel()
{
    return QStringLiteral("门诊/住院号(&H)：");
}
inline QString barcodeLabel()
{
    return QStringLiteral("条形码(&B)：");
}
inline QString dateLabel()
{
    return QStringLiteral("检验日期(&D)：");
}
inline QString find()
{
    return QStringLiteral("查询(&Q)");
}
inline QString columnTestDate()
{
    return QStringLiteral("检验日期");
}
inline QString columnSample()
{
    return QStringLiteral("样本号");
}
inline QString columnName()
{
    return QStringLiteral("姓名");
}
inline QString columnSexAge()
{
    return QStringLiteral("性别/年龄");
}
inline QString columnPatientNo()
{
    return QStringLiteral("门诊/住院号");
}
inline QString columnDepartment()
{
    return QStringLiteral("科室");
}
inline QString columnBarcode()
{
    return QStringLiteral("条形码");
}
inline QString columnItems()
{
    return QStringLiteral("检验项目");
}
inline QString columnState()
{
    return QStringLiteral("状态");
}
} // namespace lis::printing::texts::resultQuery

namespace lis::printing::texts::inpatientLabels {
inline QString caption()
{
    return QStringLiteral("住院条形码打印");
}
inline QString dateLabel()
{
    return QStringLiteral("申请日期：");
}
inline QString reload()
{
    return QStringLiteral("检索(&R)");
}
inline QString tickAll()
{
    return QStringLiteral("全选(&A)");
}
inline QString columnPrint()
{
    return QStringLiteral("打印");
}
inline QString columnBed()
{
    return QStringLiteral("床号");
}
inline QString columnSpecimen()
{
    return QStringLiteral("标本");
}
inline QString columnPrefix()
{
    return QStringLiteral("前缀");
}
inline QString columnName()
{
    return QStringLiteral("姓名");
}
inline QString columnItems()
{
    return QStringLiteral("检验项目");
}
inline QString columnBarcode()
{
    return QStringLiteral("条形码");
}
inline QString columnState()
{
    return QStringLiteral("状态");
}
} // namespace lis::printing::texts::inpatientLabels
