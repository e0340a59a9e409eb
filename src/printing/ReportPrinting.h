#pragma once

#include "printing/PrintDocument.h"
#include "printing/PrintingTexts.h"
#include "printing/ReportLayout.h"

#include <QMap>
#include <QString>
#include <vector>

namespace lis {

class Database;

// The hospital's name for printed headings: the full name (YYQC00) or the short one (YYJC00),
// each falling back to the other when empty.
enum class HospitalNameForm { Full, Short };
QString printedHospitalName(Database &db, HospitalNameForm form);

class Database;
class Interaction;
class PrintSink;

// One patient report: the request rows of one sample (test date + sample number) and its results.
struct ReportSample {
    QString testDate; // PYRQ00
    QString sampleNo; // YBH000
    QString state; // JGZT00 the rows had when read
    QMap<QString, QString> fields; // ReportLayout::sampleFields()
    std::vector<QMap<QString, QString>> results; // ReportLayout::resultFields()
    std::vector<qint64> requestIds; // JYYWID of the rows
};

struct ReportRequest {
    QString testDate; // YYYYMMDD
    QString firstSample; // six characters, instrument code + four digits
    QString lastSample;
    qint64 staffId = 0;
    QString instrument; // YQDH00; empty = the first two characters of the sample numbers
    // "6" prints reviewed samples and moves them to "8"; "8" reprints printed ones; any other text
    // (the microbiology query passes its report kind) prints what is in "6" or "8".
    QString state = QStringLiteral("6");
};

// Reads the samples of a range that are in the requested state, ordered by sample number.
std::vector<ReportSample> loadReportSamples(Database &db, const ReportRequest &request);

// The printable reports of a list of samples, laid out by a report layout: each sample starts on a
// new page; a sample with more results than fit continues on further pages.
class ReportDocument : public PrintDocument {
public:
    ReportDocument(std::vector<ReportSample> samples, ReportLayout layout);
    QString title() const override;
    QPageLayout pageLayout() const override { return m_layout.page; }
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(PageCanvas &canvas, int page) const override;
    const ReportLayout &layout() const { return m_layout; }

private:
    struct Page {
        int sample;
        int firstRow;
        int rows;
        int number; // 1-based within the sample
        int of;
    };
    QString expand(const QString &text, const ReportSample &sample) const;
    std::vector<ReportSample> m_samples;
    ReportLayout m_layout;
    std::vector<Page> m_pages;
};

struct PrintEnvironment {
    Database &db;
    Interaction &ui;
    PrintSink &sink;
    QString reportsDir; // where layouts are looked for; empty = defaultReportsDir()
};

// Sends a document out through the environment's sink; a failure the output explains is shown.
bool sendToSink(const PrintEnvironment &env, const PrintDocument &doc);

// Prints the patient reports of a sample range (the report library's PrintResult): layout from the
// instrument's BGMC00, output through the sink, and, when the output went through, in one
// transaction every printed request still in "6" moves to "8" and its print count DYCS00 goes up
// by one. A failed or cancelled output changes nothing. True when reports were printed.
bool printResult(const PrintEnvironment &env, const ReportRequest &request);

} // namespace lis
