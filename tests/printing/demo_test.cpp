/*
 * Runs the printing entry points against the demo hospital's data instead of the small laboratory,
 * choosing real rows with queries rather than fixed ids. One test prints a reviewed sample's
 * report to PDF and checks its state, print counter and extracted text. The other labels a mix of
 * tubed and waiting orders and scans the PDF page by page. When an external tool is missing from
 * the PATH, the database checks still run and only the file checks are skipped.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "data/Database.h"
#include "printing/LabelPrinting.h"
#include "printing/ReportPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace lis;
using namespace lis::test;

namespace {

// Starts the tool found on the PATH, waits up to two minutes and returns only standard output;
// each caller checks haveTools first.
QString runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(tool), args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// True only when every named tool is on the PATH; an empty list gives true.
bool haveTools(const QStringList &tools)
{
    for (const QString &t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty())
            return false;
    return true;
}

// Keeps a copy of an output file when LIS_PRINTING_OUTPUT_DIR names a folder (to look at it).
void keepOutput(const QString &path)
{
    const QString dir = qEnvironmentVariable("LIS_PRINTING_OUTPUT_DIR");
    if (dir.isEmpty())
        return;
    // The demo- prefix keeps these copies apart from the other printing tests' copies, which use
    // the same file names such as labels.pdf.
    const QString target = QDir(dir).filePath(QStringLiteral("demo-") + QFileInfo(path).fileName());
    QFile::remove(target);
    QFile::copy(path, target);
}

} // namespace

// Printing on the demo hospital: what the workbench and the collection windows print every day.
class DemoPrintingTest : public DemoDbTest {
protected:
    ScriptedInteraction ui;
    QTemporaryDir tmp;
};

TEST_F(DemoPrintingTest, ReviewedSamplePrintsAsPdfAndMovesToPrinted)
{
    // Takes the first state-6 sample that has results, preferring one with an up or down flag,
    // then ordering by date and sample number so the choice is repeatable.
    const auto sample = db().firstRow(
        QStringLiteral("SELECT y.PYRQ00, y.YBH000, y.YQDH00 FROM JY_YW0000 y WHERE y.JGZT00 = '6' "
                       "AND EXISTS (SELECT 1 FROM JY_JYJG00 j WHERE j.PYRQ00 = y.PYRQ00 AND j.YBH000 = y.YBH000) "
                       // one with a result outside its range, when there is one, so that the flags print as well
                       "ORDER BY CASE WHEN EXISTS (SELECT 1 FROM JY_JYJG00 j WHERE j.PYRQ00 = y.PYRQ00 AND j.YBH000 = y.YBH000 "
                       "AND j.JGZCBZ IN ('↑', '↓')) THEN 0 ELSE 1 END, y.PYRQ00, y.YBH000 LIMIT 1"));
    ASSERT_TRUE(sample) << "the demo hospital has no reviewed sample with results";
    ReportRequest request;
    request.testDate = sample->text(QStringLiteral("PYRQ00"));
    request.firstSample = request.lastSample = sample->text(QStringLiteral("YBH000"));
    request.instrument = sample->text(QStringLiteral("YQDH00"));
    request.staffId = db().scalar(QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE XKH000 = '1002'")).toLongLong();

    struct Before {
        qint64 id;
        qint64 prints;
    };
    // Each request's print count is recorded before printing so it can be checked to rise by
    // exactly one.
    std::vector<Before> before;
    db().forEach(QStringLiteral("SELECT JYYWID, COALESCE(DYCS00, 0) AS N FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY JYYWID"),
        { request.testDate, request.firstSample }, [&](const Row &r) {
            before.push_back({ r.integer(QStringLiteral("JYYWID")), r.integer(QStringLiteral("N")) });
        });
    ASSERT_FALSE(before.empty());
    QStringList results;
    // pdftotext names some CJK glyphs by their radicals, so only results in Latin letters and digits are
    // looked for in the text; the page itself was looked at.
    db().forEach(QStringLiteral("SELECT JYJG00 FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? AND JYJG00 IS NOT NULL"),
        { request.testDate, request.firstSample }, [&](const Row &r) {
            const QString value = r.text(QStringLiteral("JYJG00")).trimmed();
            // Latin-1 and UTF-8 bytes agree only when every character is ASCII, so only results
            // made of ASCII characters are kept.
            if (!value.isEmpty() && value.toLatin1() == value.toUtf8())
                results << value;
        });
    const QString patient = db().scalarText(
        QStringLiteral("SELECT BRXM00 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ?"), { request.testDate, request.firstSample });

    const QString pdf = tmp.filePath(QStringLiteral("report.pdf"));
    PdfSink sink(pdf);
    // The report files are taken from LIS_SOURCE_REPORTS_DIR instead of the temporary folder.
    const PrintEnvironment env { db(), ui, sink, QStringLiteral(LIS_SOURCE_REPORTS_DIR) };
    ASSERT_TRUE(printResult(env, request)) << ui.lastText().toStdString();
    // A successful print must also show no message at all.
    EXPECT_TRUE(ui.messages.empty()) << ui.lastText().toStdString();
    keepOutput(pdf);
    for (const Before &b : before) {
        const auto row = db().firstRow(QStringLiteral("SELECT JGZT00, DYCS00 FROM JY_YW0000 WHERE JYYWID = ?"), { b.id });
        // A first print moves every request of the sample from state 6 to 8 and adds one to
        // DYCS00.
        EXPECT_EQ(row->text(QStringLiteral("JGZT00")), QStringLiteral("8")) << b.id;
        EXPECT_EQ(row->integer(QStringLiteral("DYCS00")), b.prints + 1) << b.id;
    }
    // Printed once: a second first print finds nothing and counts nothing.
    EXPECT_FALSE(printResult(env, request));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COALESCE(DYCS00, 0) FROM JY_YW0000 WHERE JYYWID = ?"), { before.front().id }).toLongLong(),
        before.front().prints + 1);

    if (!haveTools({ QStringLiteral("pdftotext") }))
        GTEST_SKIP() << "pdftotext not installed (apt-get install poppler-utils): the PDF text was not checked";
    const QString text = runTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(text.contains(request.firstSample)) << text.toStdString();
    // The patient name is normalized the same way as the text before the search.
    EXPECT_TRUE(text.contains(patient.normalized(QString::NormalizationForm_KC))) << patient.toStdString() << "\n" << text.toStdString();
    for (const QString &value : results)
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
}

TEST_F(DemoPrintingTest, LabelSheetOfDemoRequestsDecodesToTheBarcodeTexts)
{
    // Tubes that already carry a barcode (reprinted as they are) and requests still waiting for one.
    std::vector<qint64> orders;
    // Takes one order per existing tube, the lowest order number, up to four tubes, skipping
    // requests in states 3 and 7.
    db().forEach(QStringLiteral("SELECT MIN(YJDJH0) AS YJDJH0 FROM JY_YW0000 WHERE TXM000 IS NOT NULL AND JGZT00 NOT IN ('3', '7') "
                                "GROUP BY TXM000 ORDER BY TXM000 LIMIT 4"),
        {}, [&](const Row &r) { orders.push_back(r.integer(QStringLiteral("YJDJH0"))); });
    const auto labelledTubes = orders.size();
    // Then takes up to two waiting requests whose item has a tube prefix, skipping those with
    // SFBZ00 6.
    db().forEach(QStringLiteral("SELECT YJDJH0 FROM VW_JY_YW0000 WHERE JGZT00 = '0' AND TXMQZ0 IS NOT NULL "
                                "AND COALESCE(SFBZ00, '0') <> '6' ORDER BY YJDJH0 LIMIT 2"),
        {}, [&](const Row &r) { orders.push_back(r.integer(QStringLiteral("YJDJH0"))); });
    ASSERT_GE(labelledTubes, 2u) << "the demo hospital has too few labelled tubes";
    // More orders than labelled tubes means at least one waiting request was found.
    ASSERT_GT(orders.size(), labelledTubes) << "the demo hospital has no request waiting for a tube";

    const QString pdf = tmp.filePath(QStringLiteral("labels.pdf"));
    PdfSink sink(pdf);
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    // The staff member with XKH000 1001 is passed to txmPrint as the collector.
    const qint64 clerk = db().scalar(QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE XKH000 = '1001'")).toLongLong();
    ASSERT_TRUE(txmPrint(env, makeOrderList(orders), clerk)) << ui.lastText().toStdString();
    keepOutput(pdf);

    // Every order now sits in a tube, and the sheet holds one label per tube in barcode order.
    const auto labels = loadTubeLabels(db(), orders);
    // New tubes for the waiting orders make more labels than there were tubes before.
    ASSERT_GT(labels.size(), labelledTubes);
    // Every order, old or new, must now have a barcode on at least one of its requests.
    for (qint64 order : orders)
        EXPECT_FALSE(
            db().scalarText(QStringLiteral("SELECT COALESCE(MAX(TXM000), '') FROM JY_YW0000 WHERE YJDJH0 = ?"), { order }).isEmpty())
            << order;
    for (const TubeLabel &l : labels) {
        EXPECT_EQ(l.lines.size(), 3);
        EXPECT_FALSE(l.lines.value(0).isEmpty()) << l.barcode.toStdString();
        EXPECT_FALSE(l.items.isEmpty()) << l.barcode.toStdString();
    }

    if (!haveTools({ QStringLiteral("pdftoppm"), QStringLiteral("zbarimg") }))
        GTEST_SKIP() << "pdftoppm or zbarimg not installed (apt-get install poppler-utils zbar-tools): the sheet was not decoded";
    runTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, tmp.filePath(QStringLiteral("sheet")) });
    const QStringList pages = QDir(tmp.path()).entryList({ QStringLiteral("sheet*.png") }, QDir::Files, QDir::Name);
    // With one PNG and one label per page, page i is compared with labels[i], so the sheet must
    // follow the order loadTubeLabels returns.
    ASSERT_EQ(pages.size(), qsizetype(labels.size()));
    for (int i = 0; i < pages.size(); ++i) {
        QStringList decoded = runTool(QStringLiteral("zbarimg"),
            { QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Scode128.enable"), tmp.filePath(pages[i]) })
                                  .split(u'\n', Qt::SkipEmptyParts);
        for (QString &d : decoded)
            d = d.trimmed();
        EXPECT_EQ(decoded, QStringList { labels[i].barcode }) << pages[i].toStdString();
    }
}
