/*
 * Tests report printing. printResult takes a PrintEnvironment (database, interaction, output sink
 * and layout folder) and a ReportRequest giving a sample range and a state. The tests check which
 * requests move from "6" to "8" and how their print counts rise. They also check that a failing
 * sink changes nothing, and which fields and results loadReportSamples gathers per sample. The
 * last tests cover when an instrument's layout file is used instead of the built-in one, and the
 * text a written PDF carries.
 */
#include "PrintingFixture.h"
#include "printing/ReportPrinting.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace lis;
using namespace lis::test;

namespace {

// State "6" is the reviewed state that printing picks up; a test passes "8" to reprint what has
// already gone out.
ReportRequest range(const QString &from, const QString &to, const QString &state = QStringLiteral("6"))
{
    ReportRequest r;
    r.testDate = QStringLiteral("20251213");
    r.firstSample = from;
    r.lastSample = to;
    r.staffId = 11;
    r.instrument = QStringLiteral("XS");
    r.state = state;
    return r;
}

// ASSERT_TRUE here ends only this helper when the file cannot be opened; the test then goes on to
// its own checks.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class ReportTest : public PrintingTest { };

TEST_F(ReportTest, PrintingMovesReviewedRequestsToPrintedAndCountsPrints)
{
    // Request 103 gets the default state "6", so XS0002 is reviewed and inside the range.
    addReviewedRequest(103, QStringLiteral("XS0002"), 502);
    addReviewedRequest(104, QStringLiteral("XS0003"), 502, QStringLiteral("5")); // not reviewed: never printed
    addReviewedRequest(105, QStringLiteral("XS0009"), 502); // outside the range
    ImageSink sink;
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    // The range is inclusive: XS0001 through XS0003. XS0001 holds two requests, 101 and 102, yet
    // gives one page, so pages count samples, not requests.
    ASSERT_TRUE(printResult(env, range(QStringLiteral("XS0001"), QStringLiteral("XS0003"))));
    EXPECT_EQ(sink.pages.size(), 2u); // XS0001 and XS0002, one page each
    // All three requests of the two printed samples moved to "8" and were counted once.
    for (qint64 id : { 101, 102, 103 }) {
        EXPECT_EQ(state(id), QStringLiteral("8")) << id;
        EXPECT_EQ(printCount(id), 1) << id;
    }
    EXPECT_EQ(state(104), QStringLiteral("5"));
    EXPECT_EQ(state(105), QStringLiteral("6"));
    EXPECT_EQ(printCount(105), 0);

    // Printing "6" again finds nothing; reprinting "8" counts again and keeps the state.
    EXPECT_FALSE(printResult(env, range(QStringLiteral("XS0001"), QStringLiteral("XS0001"))));
    // Nothing in state "6" is left for XS0001, so the user is told so and false is returned.
    EXPECT_EQ(ui.lastText(), printing::texts::report::nothingToPrint());
    // Reprinting in state "8" adds to 101's count but leaves 103, outside this range, at one.
    ASSERT_TRUE(printResult(env, range(QStringLiteral("XS0001"), QStringLiteral("XS0001"), QStringLiteral("8"))));
    EXPECT_EQ(state(101), QStringLiteral("8"));
    EXPECT_EQ(printCount(101), 2);
    EXPECT_EQ(printCount(103), 1);
}

TEST_F(ReportTest, FailedOutputChangesNothing)
{
    // The sink fails with this text; the test expects it to reach the user as the only error.
    FailingSink sink(QStringLiteral("打印设备无法打开"));
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    EXPECT_FALSE(printResult(env, range(QStringLiteral("XS0001"), QStringLiteral("XS0001"))));
    // The failed output left state and count as they were.
    EXPECT_EQ(state(101), QStringLiteral("6"));
    EXPECT_EQ(printCount(101), 0);
    EXPECT_EQ(ui.texts_of(QStringLiteral("error")), QStringList { QStringLiteral("打印设备无法打开") });

    // A PDF that cannot be written is a failed output as well.
    PdfSink bad(tmp.filePath(QStringLiteral("no/such/folder/report.pdf")));
    const PrintEnvironment env2 { db(), ui, bad, tmp.path() };
    EXPECT_FALSE(printResult(env2, range(QStringLiteral("XS0001"), QStringLiteral("XS0001"))));
    // Request 102 belongs to the same sample XS0001, so it too must stay in state "6".
    EXPECT_EQ(state(102), QStringLiteral("6"));
}

TEST_F(ReportTest, ReportCarriesPatientResultsArrowsAndReviewer)
{
    // One ReportSample per sample number, listing every request it covers.
    const auto samples = loadReportSamples(db(), range(QStringLiteral("XS0001"), QStringLiteral("XS0001")));
    ASSERT_EQ(samples.size(), 1u);
    const ReportSample &s = samples[0];
    EXPECT_EQ(s.requestIds, (std::vector<qint64> { 101, 102 }));
    EXPECT_EQ(s.fields.value(QStringLiteral("HOSPITAL")), QStringLiteral("示范市人民医院"));
    EXPECT_EQ(s.fields.value(QStringLiteral("BRXM00")), QStringLiteral("张三"));
    EXPECT_EQ(s.fields.value(QStringLiteral("XBMC00")), QStringLiteral("男"));
    EXPECT_EQ(s.fields.value(QStringLiteral("NL0000")), QStringLiteral("35岁"));
    EXPECT_EQ(s.fields.value(QStringLiteral("JYRXM0")), QStringLiteral("王审核"));
    EXPECT_EQ(s.fields.value(QStringLiteral("BGRQSJ")), QStringLiteral("2025-12-13 09:00:00"));
    EXPECT_EQ(s.fields.value(QStringLiteral("SQKSMC")), QStringLiteral("内科"));
    EXPECT_EQ(s.fields.value(QStringLiteral("YQMC00")), QStringLiteral("血球分析仪"));
    ASSERT_EQ(s.results.size(), 2u);
    EXPECT_EQ(s.results[0].value(QStringLiteral("ZWMC00")), QStringLiteral("白细胞"));
    // "↑" marks the white-cell result above its range; the empty flag at the end is a result
    // within range.
    EXPECT_EQ(s.results[0].value(QStringLiteral("JGZCBZ")), QStringLiteral("↑"));
    EXPECT_EQ(s.results[0].value(QStringLiteral("CKFW00")), QStringLiteral("4.0--10.0"));
    EXPECT_EQ(s.results[1].value(QStringLiteral("JGDW00")), QStringLiteral("g/L"));
    EXPECT_EQ(s.results[1].value(QStringLiteral("JGZCBZ")), QString());
}

TEST_F(ReportTest, InstrumentLayoutFileIsUsedAndABrokenOneFallsBack)
{
    // A valid layout named by BGMC00: A4 portrait.
    QFile shipped(QStringLiteral(LIS_SOURCE_REPORTS_DIR "/report-default.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray json = shipped.readAll();
    ASSERT_TRUE(ReportLayout::parse(json, QStringLiteral("report-default"), nullptr).has_value());
    // Turns the shipped A5 landscape layout into A4 portrait, so the page size shows which layout
    // was used.
    json.replace("\"A5\"", "\"A4\"").replace("\"landscape\"", "\"portrait\"");
    writeFile(tmp.filePath(QStringLiteral("JY_XSBG.json")), json);
    // Pages are measured at 100 dots per inch: 210 mm is 210 / 25.4 × 100, about 827 dots wide.
    ImageSink sink(100);
    const PrintEnvironment env { db(), ui, sink, tmp.path() };
    ASSERT_TRUE(printResult(env, range(QStringLiteral("XS0001"), QStringLiteral("XS0001"), QStringLiteral("6"))));
    ASSERT_EQ(sink.pages.size(), 1u);
    EXPECT_NEAR(sink.pages[0].width(), 210 / 25.4 * 100, 2);
    EXPECT_TRUE(ui.messages.empty());

    // Broken files: message, built-in layout (A5 landscape), printed all the same.
    const std::pair<QByteArray, QString> broken[] = {
        { "{ \"format\": \"lis-report-layout/1\", ", QStringLiteral("格式错误") },
        { "[1, 2]", QStringLiteral("顶层应为对象") },
        { "{ \"format\": \"lis-report-layout/1\", \"columns\": [ { \"field\": \"NO_SUCH\" } ] }", QStringLiteral("NO_SUCH") },
        { "{ \"format\": \"other\" }", QStringLiteral("format") },
    };
    // Each broken file must give exactly one warning. The warning names the file and the fault and
    // ends with the built-in-layout notice, and the page still prints.
    for (const auto &[content, fault] : broken) {
        writeFile(tmp.filePath(QStringLiteral("JY_XSBG.json")), content);
        // Cleared so the warning count belongs to this file alone.
        ui.messages.clear();
        // State "8" because XS0001 was printed at the start of this test.
        ASSERT_TRUE(printResult(env, range(QStringLiteral("XS0001"), QStringLiteral("XS0001"), QStringLiteral("8"))))
            << content.constData();
        const QStringList warnings = ui.texts_of(QStringLiteral("warn"));
        ASSERT_EQ(warnings.size(), 1) << content.constData();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("JY_XSBG.json"))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(fault)) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].endsWith(QStringLiteral("使用内置格式打印。")));
        EXPECT_NEAR(sink.pages.at(0).width(), 210 / 25.4 * 100, 2); // A5 landscape is 210 mm wide too
        // The built-in A5 landscape page is 148 mm high: 148 / 25.4 × 100, about 583 dots.
        EXPECT_NEAR(sink.pages.at(0).height(), 148 / 25.4 * 100, 2);
    }
    // One print with the valid file plus four with broken files makes five.
    EXPECT_EQ(printCount(101), 5);

    // A layout name that tries to leave the folder is read as a base name only.
    const LayoutChoice outside = chooseReportLayout(tmp.path(), QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(outside.layout.name, QStringLiteral("built-in"));
}

TEST_F(ReportTest, WritesAReadablePdfReport)
{
    const QString pdf = tmp.filePath(QStringLiteral("report.pdf"));
    PdfSink sink(pdf);
    // The layout folder is the source report folder, so the shipped layouts are used.
    const PrintEnvironment env { db(), ui, sink, QStringLiteral(LIS_SOURCE_REPORTS_DIR) };
    ASSERT_TRUE(printResult(env, range(QStringLiteral("XS0001"), QStringLiteral("XS0001"))));
    keepOutput(pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file starts with "%PDF-".
    EXPECT_TRUE(f.read(5) == "%PDF-");
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed (apt-get install poppler-utils): the PDF text was not checked";
    QProcess p;
    p.start(pdftotext, { pdf, QStringLiteral("-") });
    // Waits up to 60 seconds for pdftotext.
    ASSERT_TRUE(p.waitForFinished(60000));
    // NFKC: the CJK fonts share glyphs with the Kangxi radicals, which pdftotext may report instead.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // pdftotext reports some CJK glyphs as radicals (民 as ⺠), so the Chinese texts checked here are
    // ones it maps back; the report's fields themselves are checked above.
    for (const QString &expected :
        { QStringLiteral("检验报告单"), QStringLiteral("张三"), QStringLiteral("白细胞"), QStringLiteral("12.5"), QStringLiteral("↑"),
            QStringLiteral("王审核"), QStringLiteral("4.0--10.0"), QStringLiteral("1125001234"), QStringLiteral("2025-12-13 09:00:00"),
            // digits after letters stay in the text layer
            QStringLiteral("XS0001"), QStringLiteral("MZ0005") })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}
