#pragma once

#include "data/procs/ResultRelease.h"
#include "results/SampleList.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace lis {

class Database;
class Interaction;
class Parameters;
class PrintSink;
struct LabSettings;
struct Session;

namespace results {

// The switches that steer review, printing and cancelling.
struct ReviewSettings {
    QString identityMode = QStringLiteral("0"); // JY_JYSHSFSFYZ: "1" outpatients, "2" inpatients, "3" all
    bool verifiedIsReviewer = false; // JY_SFQYXTSYH: the verified person becomes the reviewer
    bool renewReportTime = true; // JY_CBGDCXSHSFXGBGSJ "Y": every review sets the report time anew
    bool warnUntested = false; // JY_JYJGSHSFTSWZXM "Y"
    bool criticalMakesUrgent = false; // JY_WJZSFJZ "Y": a sample with critical results becomes urgent
    bool reviewFromMatching = false; // JY_DYDZCL
    QString printedCancellers = QStringLiteral("N"); // JY_YCBBCCXX: who may cancel a report that went out
    QString reviewerCancels = QStringLiteral("N"); // JY_SHSFBRCKCX
    bool clearPrintCount = true; // JY_JYCSSFQKDYCS "Y"
    QString reportsDir; // where report layouts are looked for; empty = beside the program

    static ReviewSettings from(const LabSettings &lab, const Parameters &params);
};

// What the header of the sample says when it is reviewed; written into the sample's requests.
struct ReviewHeader {
    QString specimen; // BBID00
    QString remark; // DYBZ00
    bool urgent = false; // YXBZ00
    QString specimenState; // BBSM00
    QString specimenComment; // BBBZ00
    bool research = false; // SFKY00
};
// The header as the sample's newest request stores it (range review takes each sample as it is).
ReviewHeader storedHeader(Database &db, const QString &pyrq00, const QString &ybh000);

// The lines of the critical-value dialog: the title line, then one line per result: the item name
// padded to 20 and the result to 7 characters, then the direction and the limit crossed.
QString criticalTitleLine();
QString criticalLine(const procs::CriticalResult &value);

// Whether the identity check applies to a patient type (MZZYBZ) under JY_JYSHSFSFYZ.
bool identityCheckApplies(const QString &mode, const QString &patientType);

// The questions of review that are more than a message box: the critical-value dialog, the
// cancellation reason and the sample range. The window answers with dialogs, tests with a script.
class ReviewPrompts {
public:
    virtual ~ReviewPrompts() = default;
    enum class CriticalChoice { Confirm, Recheck }; // "确定" (or closed), "复查"
    virtual CriticalChoice showCriticalValues(const QString &ybh000, const std::vector<procs::CriticalResult> &values) = 0;
    // The reason for cancelling a review or a print (reasons offered: XT_ZD0000 CXYY00); nothing when cancelled.
    virtual std::optional<QString> askCancelReason() = 0;
    // "请输入样本号范围": the two typed bounds as typed; nothing when cancelled.
    struct Range {
        QString from, to;
    };
    virtual std::optional<Range> askSampleRange() = 0;
};

// What became of reviewing one sample.
struct ReviewOutcome {
    enum class Kind {
        Reviewed,
        Recheck, // "复查": nothing reviewed, the critical rows recorded for the re-check
        Refused, // identity, right or a question declined: nothing changed
        Changed, // the sample changed meanwhile (reviewed, cancelled or un-numbered elsewhere)
        Failed, // a database error: rolled back, nothing changed
    };
    Kind kind = Kind::Refused;
    int removedEmpty = 0; // empty items deleted
    int moved = 0; // result rows moved into the final table
    std::vector<procs::CriticalResult> critical;
    int recheckNumber = 0; // FCXH00 of the re-check record
    bool ok() const { return kind == Kind::Reviewed; }
};

struct RangeOutcome {
    bool asked = false; // a valid range was given and worked through
    int reviewed = 0;
    int skipped = 0; // refused, re-checked, changed or failed
    bool cancelled = false; // the user stopped it midway
    QString first, last; // the bounds as sample numbers
};

struct CancelOutcome {
    enum class Kind { Done, Refused, Changed, Failed };
    Kind kind = Kind::Refused;
    bool ok() const { return kind == Kind::Done; }
};

// Review, printing and cancelling on the result workbench, for one user. Every question is asked
// before the one short transaction that writes; nothing is left half done by a failure.
class Review {
public:
    Review(Database &db, const Session &session, Interaction &ui, ReviewPrompts &prompts, ReviewSettings settings);

    const ReviewSettings &settings() const { return m_settings; }

    // 审核: the identity check, the reviewer's right JGSH, the empty items (asked and deleted), the
    // requests set to reviewed with the header's values and the report time, the rows moved into
    // the final table, the untested items of the tube, and the critical values ("复查" keeps the
    // sample unreviewed and records the re-check; "确定" releases it).
    ReviewOutcome reviewSample(const QString &instrument, const QString &pyrq00, const QString &ybh000, const ReviewHeader &header);

    // 审核+打印: reviews, and prints the sample only when the review went through.
    bool reviewAndPrint(const QString &instrument, const QString &pyrq00, const QString &ybh000, const ReviewHeader &header, PrintSink &sink);

    // 结果批审: asks the range, makes one identity check for the range when any sample in it needs
    // one, then reviews every listed sample in the range with progress and cancel.
    RangeOutcome reviewRange(const QString &instrument, const QString &pyrq00, const QStringList &listedSamples);

    // 打印: right JGDY, the "疫报" question, then the report library for the sample. `state` is the
    // list the sample is in; `justReviewed` for the print after a review in 待审核 (or 对 应).
    bool printSample(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000, PrintSink &sink,
        bool justReviewed = false);
    // 批打: the range for the report library, "6" in 已审核 and "8" in 已打印.
    bool printRange(const QString &instrument, ListState state, const QString &pyrq00, PrintSink &sink);

    // 撤销 / 撤销审核 by the list the sample is in: un-numbering in 待审核 (or 对 应 with review from
    // the matching list), cancelling the review in 已审核, cancelling the print in 已打印.
    CancelOutcome cancel(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000);

    // The range as sample numbers; the message for a bad range is given and nothing returned.
    std::optional<std::pair<QString, QString>> sampleRange(const QString &instrument, const ReviewPrompts::Range &range);

private:
    struct Reviewer {
        qint64 id = 0;
        bool verified = false;
    };
    std::optional<Reviewer> identify(bool checkNeeded);
    ReviewOutcome reviewAs(const Reviewer &reviewer, const QString &instrument, const QString &pyrq00, const QString &ybh000,
        const ReviewHeader &header);
    // What the questions of a sample read: its empty items and its critical values.
    struct Found {
        std::vector<qint64> empty;
        std::vector<procs::CriticalResult> critical;
    };
    // The same for several samples of a day in two reads, by sample number.
    std::map<QString, Found> find(const QString &pyrq00, const QStringList &samples);
    // What the user decided on a sample before anything is written: its empty items (deleted) and
    // its critical values with the choice made on them. Nothing when the user declined.
    struct Prepared {
        QString sample;
        ReviewHeader header;
        std::vector<qint64> empty;
        std::vector<procs::CriticalResult> critical;
        ReviewPrompts::CriticalChoice choice = ReviewPrompts::CriticalChoice::Confirm;
    };
    std::optional<Prepared> prepare(const QString &pyrq00, const QString &ybh000, const ReviewHeader &header, Found found);
    // A message kept until no transaction is open.
    struct Notice {
        enum Kind { Warn, Error } kind;
        QString text;
    };
    // The writing of the reviews of samples of a day in one transaction, each sample in a savepoint
    // of its own; an outcome per sample, and what the user must be told is added to `notices`.
    std::vector<ReviewOutcome> write(const Reviewer &reviewer, const QString &pyrq00, const std::vector<Prepared> &batch, std::vector<Notice> &notices);
    // One attempt: with `apart`, each sample in a savepoint; without, a failing sample fails the batch.
    std::vector<ReviewOutcome> write(
        const Reviewer &reviewer, const QString &pyrq00, const std::vector<Prepared> &batch, std::vector<Notice> &notices, bool apart);
    void tell(const std::vector<Notice> &notices);
    // Samples of a range review written in one transaction.
    static constexpr size_t kRangeBatch = 100;
    bool hasRight(const QString &instrument, const char *code);
    std::optional<std::pair<QString, QString>> askRange(const QString &instrument);
    bool printReports(
        const QString &instrument, const QString &pyrq00, const std::pair<QString, QString> &range, const QString &state, PrintSink &sink);
    CancelOutcome cancelReview(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000);

    Database &m_db;
    const Session &m_session;
    Interaction &m_ui;
    ReviewPrompts &m_prompts;
    ReviewSettings m_settings;
};

} // namespace results
} // namespace lis
