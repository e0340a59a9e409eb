/*
 * Tests barcode numbering, Code 128 encoding, order-list parsing and tube label printing against
 * the small laboratory. The pure functions composeBarcode, Code128::encode and parseOrderList are
 * checked case by case. txmPrint is then driven through several sinks: an ImageSink whose page is
 * measured and scanned, a FailingSink that must leave the database unchanged, a sink that lets a
 * second connection take the tube mid-print, and a PdfSink whose output is decoded by external
 * tools. Checks that need zbarimg, pdftoppm or pdftotext skip the rest of the test when the tool
 * is not on the PATH.
 */
#include "PrintingFixture.h"
#include "printing/Barcode.h"
#include "printing/LabelPrinting.h"

#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <set>

using namespace lis;
using namespace lis::test;

namespace {

// Decodes every barcode zbarimg finds in an image file; nullopt when zbarimg is not installed.
std::optional<QStringList> zbarDecode(const QString &imagePath)
{
    // An empty path from findExecutable is the signal to skip decoding, not to fail the test.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        return std::nullopt;
    QProcess p;
    // --raw prints only the decoded text, one symbol per line, and -Scode128.enable turns on the
    // Code 128 symbology.
    p.start(zbarimg, { QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Scode128.enable"), imagePath });
    p.waitForFinished(60000);
    // Empty lines are dropped and each entry is trimmed, so an image with no readable code yields
    // an empty list and one with a single code yields exactly that code.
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
    // Each expected value is the prefix, the last digit of the year, the three-digit day of the
    // year and a four-digit serial: 2025-12-13 with serial 12 gives 11 + 5 + 347 + 0012;
    // 2024-12-31 is day 366 because 2024 is a leap year; serial 10007 keeps only 0007.
    for (const auto &c : cases) {
        const QString code = composeBarcode(c.prefix, c.day, c.serial);
        EXPECT_EQ(code, c.expected) << c.prefix.toStdString() << " " << c.day.toString(Qt::ISODate).toStdString();
        // Every case must give ten characters, whatever the prefix or serial.
        EXPECT_EQ(code.size(), 10);
    }
}

TEST(Code128, AllDigitCodesUseCodeSetC)
{
    // Set C packs two digits into one 11-module symbol: start + n/2 data + check (11 each) + stop (13).
    for (const QString &code : { QStringLiteral("1153470012"), QStringLiteral("00"), QStringLiteral("123456789012") }) {
        const Code128 c = Code128::encode(code);
        ASSERT_TRUE(c.isValid()) << c.error.toStdString();
        // For 1153470012 this is 11 × (2 + 5) + 13 = 90 modules; for 00 it is 11 × 3 + 13 = 46.
        EXPECT_EQ(c.symbolModules, 11 * (2 + code.size() / 2) + 13) << code.toStdString();
    }
    // Letters cannot go in set C: the same length takes more modules.
    EXPECT_GT(Code128::encode(QStringLiteral("AB34700120")).symbolModules, 11 * (2 + 5) + 13);
    // An empty string cannot be encoded and reports isValid false.
    EXPECT_FALSE(Code128::encode(QString()).isValid());
}

class BarcodeDbTest : public PrintingTest { };

TEST_F(BarcodeDbTest, NextBarcodeSkipsNumbersInUseAndRefusesBadPrefixes)
{
    // With the server day pinned to 2025-12-13 and no prefix-11 tube from that day yet, the first
    // number carries serial 0001.
    const QString first = nextBarcode(db(), QStringLiteral("11"));
    EXPECT_EQ(first, QStringLiteral("1153470001"));
    // Somebody already holds the next number: it is skipped.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = '1153470002' WHERE JYYWID = 202"));
    // The result passes over 1153470002, which is now stored on request 202, and lands on 0003.
    EXPECT_EQ(nextBarcode(db(), QStringLiteral("11")), QStringLiteral("1153470003"));
    // Categories count separately.
    EXPECT_EQ(nextBarcode(db(), QStringLiteral("23")), QStringLiteral("2353470001"));
    // A one-digit, quoted, three-digit or empty prefix each raises DbError instead of producing a
    // number.
    for (const QString &bad : { QStringLiteral("1"), QStringLiteral("1'"), QStringLiteral("112"), QString() })
        EXPECT_THROW(nextBarcode(db(), bad), DbError) << bad.toStdString();
}

TEST(OrderList, ParsesOnlyQuotedNumbers)
{
    // The leading '0' entry is dropped: a list holding only '0' parses to an empty vector, not to
    // nullopt.
    EXPECT_EQ(parseOrderList(QStringLiteral("'0','9001','9002'")), (std::vector<qint64> { 9001, 9002 }));
    EXPECT_EQ(parseOrderList(QStringLiteral("'0'")), std::vector<qint64> {});
    // Spaces around entries are tolerated, and a repeated order appears once.
    EXPECT_EQ(parseOrderList(QStringLiteral("'0', '9001' ,'9001'")), std::vector<qint64> { 9001 });
    // Trailing SQL, unquoted numbers, an empty string and an empty quoted entry all give nullopt.
    for (const QString &bad : { QStringLiteral("'0','1') OR 1=1 --"), QStringLiteral("0,1"), QString(), QStringLiteral("'0',''") })
        EXPECT_FALSE(parseOrderList(bad).has_value()) << bad.toStdString();
    // makeOrderList writes the same form back, with '0' first.
    EXPECT_EQ(makeOrderList({ 9001, 9002 }), QStringLiteral("'0','9001','9002'"));
}

class LabelTest : public PrintingTest { };

TEST_F(LabelTest, TxmPrintStoresBarcodesAndPrintsScannableLabels)
{
    // The page is checked at 300 dots per inch: 48 mm is 48 / 25.4 × 300 ≈ 567 pixels and 32 mm is
    // about 378.
    ImageSink sink(300);
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    // Staff 11 is passed as the collector and ends up in BBCJR0; the sampling date and time are
    // the pinned server time.
    ASSERT_TRUE(txmPrint(env, QStringLiteral("'0','9001','9002'"), 11));

    // 9001 (category 11) got a new tube; 9002 has no category and is named in the warning.
    const auto row = db().firstRow(QStringLiteral("SELECT TXM000, JGZT00, BBCYRQ, BBCYSJ, BBCJR0 FROM JY_YW0000 WHERE JYYWID = 201"));
    ASSERT_TRUE(row);
    const QString code = row->text(QStringLiteral("TXM000"));
    EXPECT_EQ(code, QStringLiteral("1153470001"));
    // Labelling moves the request from state 0 to 1.
    EXPECT_EQ(row->text(QStringLiteral("JGZT00")), QStringLiteral("1"));
    EXPECT_EQ(row->text(QStringLiteral("BBCYRQ")), QStringLiteral("20251213"));
    EXPECT_EQ(row->text(QStringLiteral("BBCYSJ")), QStringLiteral("09:30:00"));
    EXPECT_EQ(row->integer(QStringLiteral("BBCJR0")), 11);
    // Request 202 stays in state 0 with no barcode.
    EXPECT_EQ(state(202), QStringLiteral("0"));
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { printing::texts::label::noCategory(QStringLiteral("血常规")) });

    // What the label shows comes from VW_JY_TXMCJD: three patient lines and the tube's items.
    const auto labels = loadTubeLabels(db(), { 9001 });
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].barcode, code);
    // Age 45 is the pinned date against birth date 1980-01-01; F shows as 女, MZZYBZ 0 as 门诊,
    // department 20 as 内科, and specimen 01 as 血清 with the collection time.
    EXPECT_EQ(labels[0].lines,
        (QStringList { QStringLiteral("赵六 女 45岁"), QStringLiteral("门诊 MZ0070 内科"), QStringLiteral("血清 2025-12-13 09:30") }));
    EXPECT_EQ(labels[0].items, QStringLiteral("肝功能"));

    ASSERT_EQ(sink.pages.size(), 1u);
    const QSize size = sink.pages[0].size();
    // Two pixels of tolerance cover rounding the millimetre size to whole pixels.
    EXPECT_NEAR(size.width(), 48 / 25.4 * 300, 2);
    EXPECT_NEAR(size.height(), 32 / 25.4 * 300, 2);
    const QString png = tmp.filePath(QStringLiteral("label.png"));
    ASSERT_TRUE(sink.pages[0].save(png));
    const auto decoded = zbarDecode(png);
    if (!decoded)
        GTEST_SKIP() << "zbarimg not installed (apt-get install zbar-tools): the label was not decoded";
    // The scanned bars must hold exactly the stored barcode and nothing else.
    EXPECT_EQ(*decoded, QStringList { code });
}

TEST_F(LabelTest, FailedLabelOutputLeavesTheRequestsUntouched)
{
    // Every print through this sink fails with the given message, which txmPrint must show as an
    // error.
    FailingSink sink(QStringLiteral("打印机未连接"));
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    EXPECT_FALSE(txmPrint(env, QStringLiteral("'0','9001'"), 11));
    // No barcode was written and the state stays 0, so a failed print neither assigns nor uses up
    // a tube.
    EXPECT_EQ(state(201), QStringLiteral("0"));
    EXPECT_TRUE(db().scalarText(QStringLiteral("SELECT COALESCE(TXM000, '') FROM JY_YW0000 WHERE JYYWID = 201")).isEmpty());
    EXPECT_EQ(ui.texts_of(QStringLiteral("error")), QStringList { QStringLiteral("打印机未连接") });

    // A second attempt that prints keeps the tube on the same rows and a reprint keeps the barcode.
    ImageSink ok;
    const PrintEnvironment env2 { db(), ui, ok, tmp.path() };
    ASSERT_TRUE(txmPrint(env2, QStringLiteral("'0','9001'"), 11));
    const QString code = db().scalarText(QStringLiteral("SELECT TXM000 FROM JY_YW0000 WHERE JYYWID = 201"));
    // Printing the same order again after it has a tube reuses the stored TXM000 instead of
    // numbering a new one.
    ASSERT_TRUE(txmPrint(env2, QStringLiteral("'0','9001'"), 11));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT TXM000 FROM JY_YW0000 WHERE JYYWID = 201")), code);
    EXPECT_EQ(ok.pages.size(), 1u);
}

// A sink that runs something while "the labels are out" (a preview on screen), then prints.
class WhilePrintingSink : public ImageSink {
public:
    // Called before the pages are rendered; it must be set before print runs, since calling an
    // empty std::function throws.
    std::function<void()> whilePrinting;
    bool print(const PrintDocument &doc, QString *error) override
    {
        whilePrinting();
        return ImageSink::print(doc, error);
    }
};

TEST_F(LabelTest, NoTransactionWhileLabelsPrintAndASecondWorkstationWinsTheTube)
{
    // A second connection to the same database, with its clock one minute later, acts as another
    // workstation.
    auto second = openSecond();
    second->pinServerNow(QDateTime(QDate(2025, 12, 13), QTime(9, 31, 0)));
    ScriptedInteraction otherUi;
    ImageSink otherSink;
    QString otherCode;
    WhilePrintingSink sink;
    sink.whilePrinting = [&] {
        // Nothing of ours is open: the other workstation labels the same tube at once.
        EXPECT_EQ(db().transactionDepth(), 0);
        // Our barcode has not been stored yet at this point, so the row is still free for the
        // other workstation.
        EXPECT_TRUE(db().scalarText(QStringLiteral("SELECT COALESCE(TXM000, '') FROM JY_YW0000 WHERE JYYWID = 201")).isEmpty());
        const PrintEnvironment otherEnv { *second, otherUi, otherSink, tmp.path() };
        // The other workstation labels order 9001 with collector 12 and numbers the tube itself.
        ASSERT_TRUE(txmPrint(otherEnv, QStringLiteral("'0','9001'"), 12));
        otherCode = second->scalarText(QStringLiteral("SELECT TXM000 FROM JY_YW0000 WHERE JYYWID = 201"));
    };
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    // Our call prints its labels, then finds the row taken, so it returns false and leaves the
    // other workstation's TXM000 and BBCJR0 in place.
    EXPECT_FALSE(txmPrint(env, QStringLiteral("'0','9001'"), 11));

    // The other workstation's tube holds; ours is told its labels are void.
    ASSERT_FALSE(otherCode.isEmpty());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT TXM000 FROM JY_YW0000 WHERE JYYWID = 201")), otherCode);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BBCJR0 FROM JY_YW0000 WHERE JYYWID = 201")).toLongLong(), 12);
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { printing::texts::label::printedButTaken() });
    // Both sinks hold a page: ours was printed before the conflict was found.
    ASSERT_EQ(sink.pages.size(), 1u);
    EXPECT_EQ(otherSink.pages.size(), 1u);
}

TEST_F(LabelTest, LabelSheetPdfDecodesWithAScanner)
{
    // Two tubes: the reviewed sample's tube and a freshly numbered one.
    const QString pdf = tmp.filePath(QStringLiteral("labels.pdf"));
    PdfSink sink(pdf);
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    // Order 8101 belongs to request 101 (id + 8000), whose tube already carries 1125001234 and is
    // printed as it is; 9001 gets the new number 1153470001.
    ASSERT_TRUE(txmPrint(env, QStringLiteral("'0','9001','8101'"), 11));
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    keepOutput(pdf);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "pdftoppm or zbarimg not installed (apt-get install poppler-utils zbar-tools): the PDF was not decoded";
    QProcess p;
    // pdftoppm writes one PNG per page at 300 dpi, with names that start with sheet.
    p.start(pdftoppm, { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, tmp.filePath(QStringLiteral("sheet")) });
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    std::set<QString> found;
    // Codes from all pages go into a set, so the check below depends neither on page order nor on
    // how many labels share a page.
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
    // Item 501 is linked to pickup time 1 and place 1; the rows with SJID00 -1 and -2 carry footer
    // texts, which the voucher joins with the -2 text first.
    db().exec(QStringLiteral("INSERT INTO JY_QDPZ00 (ZLXMID, SJID00, DDID00) VALUES (501, 1, 1)"));
    ImageSink sink;
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    // Before labelling there is nothing to list.
    EXPECT_FALSE(hzdTxmPrint(env, QStringLiteral("'0','9001'"), 11));
    EXPECT_EQ(ui.lastText(), printing::texts::label::noBarcodes());
    ASSERT_TRUE(txmPrint(env, QStringLiteral("'0','9001'"), 11));
    EXPECT_TRUE(hzdTxmPrint(env, QStringLiteral("'0','9001'"), 11));
    // The title is the hospital's short name YYJC00 followed by a fixed suffix.
    EXPECT_EQ(sink.lastTitle, QStringLiteral("示范医院检验条码回执单"));

    const auto voucher = makePickupVoucher(db(), QStringLiteral("MZ0070"), { 9001 });
    EXPECT_EQ(voucher->heading, QStringLiteral("示范医院检验取单凭证"));
    // The header lines give the patient name and outpatient number, then the collection time that
    // txmPrint recorded.
    EXPECT_EQ(voucher->headerLines.value(0), QStringLiteral("姓名：赵六    门 诊号：MZ0070"));
    EXPECT_EQ(voucher->headerLines.value(1), QStringLiteral("采集时间：2025-12-13 09:30:00"));
    ASSERT_EQ(voucher->rows.size(), 1u);
    // Each row is one tube: its barcode, then the pickup place and pickup time text linked to its
    // item.
    EXPECT_EQ(voucher->rows[0],
        (QStringList { QStringLiteral("1153470001"), QStringLiteral("门诊一楼自助机"), QStringLiteral("[当天16:00后]") }));
    EXPECT_EQ(voucher->footLines, QStringList { QStringLiteral("凭此单取报告， 请妥善保管本凭证。") });
    // The collection window passes the bare joined numbers.
    EXPECT_TRUE(hzdPrint(env, QStringLiteral("MZ0070"), QStringLiteral("9001")));
    EXPECT_EQ(sink.lastTitle, QStringLiteral("示范医院检验取单凭证"));
}

TEST_F(LabelTest, LabelsGatherTheTubeAndMarkUrgentInpatients)
{
    // The reviewed sample's tube holds two requests (orders 8101, 8102); naming one finds both.
    db().exec(QStringLiteral("UPDATE JY_YW0000 SET MZZYBZ = '1', CH0000 = '12', SQBQ00 = 1, YXBZ00 = 'Y' WHERE JYYWID IN (101, 102)"));
    // A returned request of the tube is no longer in it.
    addReviewedRequest(103, QStringLiteral("XS0002"), 501, QStringLiteral("3"));
    const auto labels = loadTubeLabels(db(), { 8101 });
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].barcode, QStringLiteral("1125001234"));
    // Age 35 is 1990-03-15 against 2025-12-13 with the birthday already passed; these requests
    // have no BBCYRQ, and the third line holds only the specimen.
    EXPECT_EQ(labels[0].lines,
        (QStringList { QStringLiteral("张三 男 35岁 急"), QStringLiteral("住院 MZ0005 12床 检验科"), QStringLiteral("血清") }));
    // The item names of the tube's requests are joined with 、.
    EXPECT_EQ(labels[0].items, QStringLiteral("血常规、肝功能"));
    EXPECT_TRUE(loadTubeLabels(db(), { 9001 }).empty()); // no barcode yet: no label
}

TEST_F(LabelTest, LabelFollowsThePrintTxmLayout)
{
    // Top to bottom: three patient lines, the bars, the item names, the barcode text; all on the label.
    std::vector<QRectF> parts { LabelDocument::lineRectMm(0), LabelDocument::lineRectMm(1), LabelDocument::lineRectMm(2),
        LabelDocument::barsRectMm(), LabelDocument::itemsRectMm(), LabelDocument::barcodeTextRectMm() };
    // The six rectangles are listed top to bottom, so each must lie inside the 48 × 32 mm label
    // and start at or below the end of the one before.
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(QRectF(0, 0, 48, 32).contains(parts[i])) << i;
        if (i > 0) {
            EXPECT_LE(parts[i - 1].bottom(), parts[i].top()) << i;
        }
    }
    const TubeLabel label { QStringLiteral("1153470001"),
        { QStringLiteral("赵六 女 45岁"), QStringLiteral("门诊 MZ0070 内科"), QStringLiteral("血清 2025-12-13 09:30") },
        QStringLiteral("肝功能、血常规") };

    // The bars are centred across the label.
    ImageSink image(300);
    // A null error pointer is passed because only the return value is needed.
    ASSERT_TRUE(image.print(LabelDocument({ label }), nullptr));
    const QImage &page = image.pages.at(0);
    const double dpmm = 300 / 25.4;
    int first = page.width(), last = -1;
    // Scans the single pixel row through the middle of the bars; any pixel darker than grey 128
    // counts as part of a bar.
    const int y = int((LabelDocument::barsRectMm().center().y()) * dpmm);
    for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    ASSERT_GT(last, first);
    // The midpoint of the outermost dark pixels must lie within half a millimetre, about 5.9
    // pixels, of the page centre.
    EXPECT_NEAR((first + last) / 2.0, page.width() / 2.0, dpmm * 0.5);

    // In the PDF the barcode text is printed once, under the item names (not under the bars).
    const QString pdf = tmp.filePath(QStringLiteral("label.pdf"));
    PdfSink sink(pdf);
    ASSERT_TRUE(sink.print(LabelDocument({ label }), nullptr));
    keepOutput(pdf);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed (apt-get install poppler-utils): the label text was not checked";
    QProcess p;
    p.start(pdftotext, { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(p.waitForFinished(60000));
    // NFKC folds compatibility forms in the pdftotext output so that plain string searches match.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // A single occurrence shows that the human-readable text is not also drawn under the bars.
    EXPECT_EQ(text.count(label.barcode), 1) << text.toStdString();
    const qsizetype items = text.indexOf(QStringLiteral("肝功能")), code = text.indexOf(label.barcode),
                    time = text.indexOf(QStringLiteral("2025-12-13 09:30"));
    ASSERT_GE(items, 0) << text.toStdString();
    // The indices must increase: collection time from the third patient line, then the item names,
    // then the barcode text.
    EXPECT_LT(time, items) << text.toStdString();
    EXPECT_LT(items, code) << text.toStdString();
}
