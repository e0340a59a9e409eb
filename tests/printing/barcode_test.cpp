#include "PrintingFixture.h"
#include "printing/Barcode.h"
#include "printing/LabelPrinting.h"

#include <QProcess>
#include <QStandardPaths>
#include <set>

using namespace lis;
using namespace lis::test;

namespace {

// Decodes every barcode zbarimg finds in an image file; nullopt when zbarimg is not installed.
std::optional<QStringList> zbarDecode(const QString &imagePath)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(zbarimg, { QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Scode128.enable"), imagePath });
    p.waitForFinished(60000);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &s : out)
        s = s.trimmed();
    return out;
}

} // namespace

TEST(BarcodeNumbering, ComposesPrefixYearDigitDayOfYearAndSerial)
{
    struct Case {
        QString prefix;
        QDate day;
        qint64 serial;
        QString expected;
    } cases[] = {
        { QStringLiteral("11"), QDate(2025, 12, 13), 12, QStringLiteral("1153470012") },
        { QStringLiteral("23"), QDate(2024, 1, 1), 1, QStringLiteral("2340010001") },
        { QStringLiteral("23"), QDate(2024, 12, 31), 9999, QStringLiteral("2343669999") }, // leap year: day 366
        { QStringLiteral("05"), QDate(2030, 2, 1), 10007, QStringLiteral("0500320007") }, // serial wraps at 10000
    };
    for (const auto &c : cases) {
        const QString code = composeBarcode(c.prefix, c.day, c.serial);
        EXPECT_EQ(code, c.expected) << c.prefix.toStdString() << " " << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(code.size(), 10);
    }
}

TEST(Code128, AllDigitCodesUseCodeSetC)
{
    // Set C packs two digits into one 11-module symbol: start + n/2 data + check (11 each) + stop (13).
    for (const QString &code : { QStringLiteral("1153470012"), QStringLiteral("00"), QStringLiteral("123456789012") }) {
        const Code128 c = Code128::encode(code);
        ASSERT_TRUE(c.isValid()) << c.error.toStdString();
        EXPECT_EQ(c.symbolModules, 11 * (2 + code.size() / 2) + 13) << code.toStdString();
    }
    // Letters cannot go in set C: the same length takes more modules.
    EXPECT_GT(Code128::encode(QStringLiteral("AB34700120")).symbolModules, 11 * (2 + 5) + 13);
    EXPECT_FALSE(Code128::encode(QString()).isValid());
}

class BarcodeDbTest : public PrintingTest { };

TEST_F(BarcodeDbTest, NextBarcodeSkipsNumbersInUseAndRefusesBadPrefixes)
{
    const QString first = nextBarcode(db(), QStringLiteral("11"));
    EXPECT_EQ(first, QStringLiteral("1153470001"));
    // Somebody already holds the next number: it is skipped.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '1153470002' WHERE JYYWID = 202"));
    EXPECT_EQ(nextBarcode(db(), QStringLiteral("11")), QStringLiteral("1153470003"));
    // Categories count separately.
    EXPECT_EQ(nextBarcode(db(), QStringLiteral("23")), QStringLiteral("2353470001"));
    for (const QString &bad : { QStringLiteral("1"), QStringLiteral("1'"), QStringLiteral("112"), QString() })
        EXPECT_THROW(nextBarcode(db(), bad), DbError) << bad.toStdString();
}

TEST(OrderList, ParsesOnlyQuotedNumbers)
{
    EXPECT_EQ(parseOrderList(QStringLiteral("'0','9001','9002'")), (std::vector<qint64> { 9001, 9002 }));
    EXPECT_EQ(parseOrderList(QStringLiteral("'0'")), std::vector<qint64> {});
    EXPECT_EQ(parseOrderList(QStringLiteral("'0', '9001' ,'9001'")), std::vector<qint64> { 9001 });
    for (const QString &bad : { QStringLiteral("'0','1') OR 1=1 --"), QStringLiteral("0,1"), QString(), QStringLiteral("'0',''") })
        EXPECT_FALSE(parseOrderList(bad).has_value()) << bad.toStdString();
    EXPECT_EQ(makeOrderList({ 9001, 9002 }), QStringLiteral("'0','9001','9002'"));
}

class LabelTest : public PrintingTest { };

TEST_F(LabelTest, TxmPrintStoresBarcodesAndPrintsScannableLabels)
{
    ImageSink sink(300);
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    ASSERT_TRUE(txmPrint(env, QStringLiteral("'0','9001','9002'"), 11));

    // 9001 (category 11) got a new tube; 9002 has no category and is named in the warning.
    const auto row = db().firstRow(QStringLiteral("SELECT TXM000, JGZT00, BBCYRQ, BBCYSJ, BBCJR0 FROM JY_YW0000 WHERE JYYWID = 201"));
    ASSERT_TRUE(row);
    const QString code = row->text(QStringLiteral("TXM000"));
    EXPECT_EQ(code, QStringLiteral("1153470001"));
    EXPECT_EQ(row->text(QStringLiteral("JGZT00")), QStringLiteral("1"));
    EXPECT_EQ(row->text(QStringLiteral("BBCYRQ")), QStringLiteral("20251213"));
    EXPECT_EQ(row->text(QStringLiteral("BBCYSJ")), QStringLiteral("09:30:00"));
    EXPECT_EQ(row->integer(QStringLiteral("BBCJR0")), 11);
    EXPECT_EQ(state(202), QStringLiteral("0"));
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { labelText::noCategory(QStringLiteral("血常规")) });

    ASSERT_EQ(sink.pages.size(), 1u);
    const QSize size = sink.pages[0].size();
    EXPECT_NEAR(size.width(), 48 / 25.4 * 300, 2);
    EXPECT_NEAR(size.height(), 32 / 25.4 * 300, 2);
    const QString png = tmp.filePath(QStringLiteral("label.png"));
    ASSERT_TRUE(sink.pages[0].save(png));
    const auto decoded = zbarDecode(png);
    if (!decoded)
        GTEST_SKIP() << "zbarimg not installed (apt-get install zbar-tools): the label was not decoded";
    EXPECT_EQ(*decoded, QStringList { code });
}

TEST_F(LabelTest, FailedLabelOutputLeavesTheRequestsUntouched)
{
    FailingSink sink(QStringLiteral("打印机未连接"));
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    EXPECT_FALSE(txmPrint(env, QStringLiteral("'0','9001'"), 11));
    EXPECT_EQ(state(201), QStringLiteral("0"));
    EXPECT_TRUE(db().scalarText(QStringLiteral("SELECT COALESCE(TXM000, '') FROM JY_YW0000 WHERE JYYWID = 201")).isEmpty());
    EXPECT_EQ(ui.texts_of(QStringLiteral("error")), QStringList { QStringLiteral("打印机未连接") });

    // A second attempt that prints keeps the tube on the same rows and a reprint keeps the barcode.
    ImageSink ok;
    const PrintEnvironment env2 { db(), ui, ok, tmp.path() };
    ASSERT_TRUE(txmPrint(env2, QStringLiteral("'0','9001'"), 11));
    const QString code = db().scalarText(QStringLiteral("SELECT TXM000 FROM JY_YW0000 WHERE JYYWID = 201"));
    ASSERT_TRUE(txmPrint(env2, QStringLiteral("'0','9001'"), 11));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT TXM000 FROM JY_YW0000 WHERE JYYWID = 201")), code);
    EXPECT_EQ(ok.pages.size(), 1u);
}

TEST_F(LabelTest, LabelSheetPdfDecodesWithAScanner)
{
    // Two tubes: the reviewed sample's tube and a freshly numbered one.
    const QString pdf = tmp.filePath(QStringLiteral("labels.pdf"));
    PdfSink sink(pdf);
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    ASSERT_TRUE(txmPrint(env, QStringLiteral("'0','9001','8101'"), 11));
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    keepOutput(pdf);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "pdftoppm or zbarimg not installed (apt-get install poppler-utils zbar-tools): the PDF was not decoded";
    QProcess p;
    p.start(pdftoppm, { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, tmp.filePath(QStringLiteral("sheet")) });
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    std::set<QString> found;
    for (const QString &page : QDir(tmp.path()).entryList({ QStringLiteral("sheet*.png") }, QDir::Files, QDir::Name))
        for (const QString &code : zbarDecode(tmp.filePath(page)).value_or(QStringList()))
            found.insert(code);
    EXPECT_EQ(found, (std::set<QString> { QStringLiteral("1125001234"), QStringLiteral("1153470001") }));
}

TEST_F(LabelTest, ReceiptAndPickupVoucherListTheTubes)
{
    db().exec(QStringLiteral("INSERT INTO JY_QDDD00 (DDID00, DDMC00) VALUES (1, '门诊一楼自助机')"));
    db().exec(QStringLiteral("INSERT INTO JY_QDSJ00 (SJID00, SJ0000, LX0000) VALUES (1, '[当天16:00后]', 'A'), "
                             "(-1, '请妥善保管本凭证。', NULL), (-2, '凭此单取报告，', NULL)"));
    db().exec(QStringLiteral("INSERT INTO JY_QDPZ00 (ZLXMID, SJID00, DDID00) VALUES (501, 1, 1)"));
    ImageSink sink;
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    // Before labelling there is nothing to list.
    EXPECT_FALSE(hzdTxmPrint(env, QStringLiteral("'0','9001'"), 11));
    EXPECT_EQ(ui.lastText(), labelText::noBarcodes());
    ASSERT_TRUE(txmPrint(env, QStringLiteral("'0','9001'"), 11));
    EXPECT_TRUE(hzdTxmPrint(env, QStringLiteral("'0','9001'"), 11));
    EXPECT_EQ(sink.lastTitle, QStringLiteral("示范医院检验条码回执单"));

    const auto voucher = makePickupVoucher(db(), QStringLiteral("MZ0070"), { 9001 });
    EXPECT_EQ(voucher->heading, QStringLiteral("示范医院检验取单凭证"));
    EXPECT_EQ(voucher->headerLines.value(0), QStringLiteral("姓名：赵六    门 诊号：MZ0070"));
    EXPECT_EQ(voucher->headerLines.value(1), QStringLiteral("采集时间：2025-12-13 09:30:00"));
    ASSERT_EQ(voucher->rows.size(), 1u);
    EXPECT_EQ(voucher->rows[0],
        (QStringList { QStringLiteral("1153470001"), QStringLiteral("门诊一楼自助机"), QStringLiteral("[当天16:00后]") }));
    EXPECT_EQ(voucher->footLines, QStringList { QStringLiteral("凭此单取报告， 请妥善保管本凭证。") });
    // The collection window passes the bare joined numbers.
    EXPECT_TRUE(hzdPrint(env, QStringLiteral("MZ0070"), QStringLiteral("9001")));
    EXPECT_EQ(sink.lastTitle, QStringLiteral("示范医院检验取单凭证"));
}
