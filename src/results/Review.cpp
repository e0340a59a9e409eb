/*
 * Reviews laboratory samples' results, one at a time or over a typed range of sample numbers,
 * prints their reports, and cancels a sample's numbering, review or print. A review reads the
 * sample's pending request, decides from its patient type whether a colleague must confirm the
 * reviewer, and checks the reviewer's right. prepare then asks every question (empty items,
 * untested items, critical values) before any transaction opens. write locks the pending requests,
 * re-reads the critical values and marks each sample reviewed; a batch is written whole first and,
 * only when a sample fails, again with a savepoint a sample. Cancelling checks rights and the
 * cancel settings, then returns a reviewed or printed sample to state '4' in one transaction.
 */
#include "results/Review.h"

#include "core/FunctionRights.h"
#include "core/Interaction.h"
#include "core/LabSettings.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "core/StaffCheck.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/SqlText.h"
#include "data/procs/SampleNumbering.h"
#include "printing/ReportPrinting.h"
#include "results/ResultsTexts.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

namespace lis::results {

namespace tr = texts::review;

namespace {

// The rights group that every right check in this file passes to hasFunctionRight.
const QString kResults = QStringLiteral("JGCL");
// SQL list of the states treated as waiting for review; it is pasted right after "JGZT00 IN " in
// every query for pending requests, so it must stay a parenthesised list of literals.
const QString kPending = QStringLiteral("('4', '5')");

// Blank- and case-blind test for "Y"; any other value, an empty one included, is false.
bool isYes(const QString &value)
{
    return value.trimmed().toUpper() == u"Y";
}

// Whether a staff member is named in a parameter's list of users (staff ids or work numbers,
// separated by commas, semicolons, bars or blanks). Whole entries only: "12" is not in "123".
bool listedIn(const QString &list, const Session &session)
{
    // Static, so the pattern is built once; it also splits on the full-width comma and semicolon.
    // Example: " 12；ab7 " becomes { "12", "AB7" }, which matches staff id 12 or work number "ab7".
    static const QRegularExpression separators(QStringLiteral("[,;|，；\\s]+"));
    const QStringList entries = list.trimmed().toUpper().split(separators, Qt::SkipEmptyParts);
    // The staff id is compared as its decimal text; entries were upper-cased with the list, so
    // work numbers match case-blind.
    return entries.contains(QString::number(session.staffId)) || (!session.workNumber.isEmpty() && entries.contains(session.workNumber.toUpper()));
}

// Text longer than width is kept whole, not cut, so the following column shifts right.
QString padded(const QString &text, int width)
{
    return text.trimmed().leftJustified(width, u' ');
}

} // namespace

// Reads once the lab settings and parameters a review needs. Lab values count as true only on "Y";
// parameter flags go through Parameters::flag. identityMode and the two cancel lists stay as
// trimmed text for identityCheckApplies and cancelReview to interpret.
ReviewSettings ReviewSettings::from(const LabSettings &lab, const Parameters &params)
{
    ReviewSettings s;
    s.identityMode = lab.JY_JYSHSFSFYZ.trimmed();
    s.verifiedIsReviewer = params.flag(QStringLiteral("JY_SFQYXTSYH"));
    s.renewReportTime = isYes(lab.JY_CBGDCXSHSFXGBGSJ);
    s.warnUntested = isYes(lab.JY_JYJGSHSFTSWZXM);
    s.criticalMakesUrgent = params.flag(QStringLiteral("JY_WJZSFJZ"));
    s.reviewFromMatching = lab.JY_DYDZCL;
    s.printedCancellers = lab.JY_YCBBCCXX.trimmed();
    s.reviewerCancels = lab.JY_SHSFBRCKCX.trimmed();
    s.clearPrintCount = isYes(lab.JY_JYCSSFQKDYCS);
    return s;
}

namespace {

// Read by both storedHeader and reviewRange, so a single review and a range review take the same
// header fields.
const QString kHeaderColumns = QStringLiteral("BBID00, DYBZ00, YXBZ00, BBSM00, BBBZ00, SFKY00");

// Builds the header a review writes back; urgent and research are true only for "Y".
ReviewHeader headerOf(const Row &r)
{
    ReviewHeader h;
    h.specimen = r.text(QStringLiteral("BBID00")).trimmed();
    h.remark = r.text(QStringLiteral("DYBZ00"));
    h.urgent = isYes(r.text(QStringLiteral("YXBZ00")));
    h.specimenState = r.text(QStringLiteral("BBSM00")).trimmed();
    h.specimenComment = r.text(QStringLiteral("BBBZ00"));
    h.research = isYes(r.text(QStringLiteral("SFKY00")));
    return h;
}

// The day's sample numbers as the bound values after the day: { pyrq00, s1, s2, ... }.
Params dayAndSamples(const QString &pyrq00, const QStringList &samples)
{
    // The day binds first because every query using this has "PYRQ00 = ?" before the IN list that
    // placeholders builds for the samples.
    Params p { pyrq00 };
    for (const QString &s : samples)
        p << s;
    return p;
}

} // namespace

// The header of the sample's newest request (highest JYYWID), or a default header when the sample
// has no request that day.
ReviewHeader storedHeader(Database &db, const QString &pyrq00, const QString &ybh000)
{
    const auto r = db.firstRow(
        QStringLiteral("SELECT %1 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY JYYWID DESC LIMIT 1").arg(kHeaderColumns), { pyrq00, ybh000 });
    return r ? headerOf(*r) : ReviewHeader {};
}

QString criticalTitleLine()
{
    return tr::criticalTitle();
}

// One fixed-width line a critical value: name in 20 columns, result in 7, then the upper limit for
// "↑" or the lower for "↓"; any other flag adds nothing. Example: "K", "6.1", "↑", upper "5.5"
// gives "K" padded to 20, "6.1" padded to 7, then "  ↑     5.5".
QString criticalLine(const procs::CriticalResult &v)
{
    QString line = padded(v.name, 20) + padded(v.result, 7);
    if (v.flag == u"↑")
        line += QStringLiteral("  ↑     ") + v.upper;
    else if (v.flag == u"↓")
        line += QStringLiteral("  ↓     ") + v.lower;
    return line;
}

// Mode "3" always checks, "1" only for patient type "0", "2" only for type "1"; any other mode,
// empty included, never does. Both values are trimmed, so " 1" and "0 " still match.
bool identityCheckApplies(const QString &mode, const QString &patientType)
{
    const QString m = mode.trimmed();
    const QString t = patientType.trimmed();
    return m == u"3" || (m == u"1" && t == u"0") || (m == u"2" && t == u"1");
}

// db, session, ui and prompts are held by reference and must outlive the Review; settings are
// owned by value.
Review::Review(Database &db, const Session &session, Interaction &ui, ReviewPrompts &prompts, ReviewSettings settings)
    : m_db(db)
    , m_session(session)
    , m_ui(ui)
    , m_prompts(prompts)
    , m_settings(std::move(settings))
{
}

// Checks the logged-in staff member, not the reviewer, for a right on this instrument.
bool Review::hasRight(const QString &instrument, const char *code)
{
    return hasFunctionRight(m_db, m_session.staffId, kResults, instrument, QString::fromLatin1(code));
}

std::optional<Review::Reviewer> Review::identify(bool checkNeeded)
{
    // With the separate reviewer login in force, the reviewer logged in at the main window reviews.
    if (!checkNeeded)
        return Reviewer { m_settings.verifiedIsReviewer && m_session.hasReviewer() ? m_session.reviewerId : m_session.staffId, false };
    // A refused confirmation gives nullopt. The confirmed colleague becomes the reviewer only when
    // verifiedIsReviewer is set; otherwise the confirmation only vouches, and the logged-in staff
    // member reviews.
    const auto who = confirmByColleague(m_db, m_ui, tr::identityCaption(), m_session.departmentId);
    if (!who)
        return std::nullopt;
    return Reviewer { m_settings.verifiedIsReviewer ? who->staffId : m_session.staffId, true };
}

ReviewOutcome Review::reviewSample(const QString &instrument, const QString &pyrq00, const QString &ybh000, const ReviewHeader &header)
{
    ReviewOutcome out;
    // Newest pending request; its MZZYBZ decides the identity check. No row means the sample left
    // the pending states after it was listed.
    const auto pending = m_db.firstRow(QStringLiteral("SELECT MZZYBZ FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 IN ")
            + kPending + QStringLiteral(" ORDER BY JYYWID DESC LIMIT 1"),
        { pyrq00, ybh000 });
    if (!pending) {
        m_ui.warn(tr::sampleChanged());
        out.kind = ReviewOutcome::Kind::Changed;
        return out;
    }
    const auto reviewer = identify(identityCheckApplies(m_settings.identityMode, pending->text(QStringLiteral("MZZYBZ"))));
    // A refused identity check returns the default outcome with no message of its own.
    if (!reviewer)
        return out;
    // The right is checked for the reviewer identify chose, who can differ from the logged-in
    // staff member.
    if (!hasFunctionRight(m_db, reviewer->id, kResults, instrument, QStringLiteral("JGSH"))) {
        m_ui.warn(tr::noReviewRight(), tr::hintCaption());
        return out;
    }
    return reviewAs(*reviewer, instrument, pyrq00, ybh000, header);
}

std::map<QString, Review::Found> Review::find(const QString &pyrq00, const QStringList &samples)
{
    std::map<QString, Found> found;
    // Collects, per sample, the report items whose result is still empty, counting only rows with
    // JYYWID above zero and BGXMID below 999988. Keys are trimmed sample numbers; a sample with
    // neither empty items nor critical values is absent from the map.
    m_db.forEach(QStringLiteral("SELECT YBH000, BGXMID FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 IN (%1) AND JYYWID > 0 "
                                "AND BGXMID < 999988 AND (JYJG00 IS NULL OR TRIM(JYJG00) = '')")
                     .arg(placeholders(size_t(samples.size()))),
        dayAndSamples(pyrq00, samples),
        [&](const Row &r) { found[r.text(QStringLiteral("YBH000")).trimmed()].empty.push_back(r.integer(QStringLiteral("BGXMID"))); });
    // Critical values go into the same map, so a sample can carry critical values without any
    // empty item.
    for (auto &[sample, critical] : procs::criticalResults(m_db, pyrq00, samples))
        found[sample].critical = std::move(critical);
    return found;
}

std::optional<Review::Prepared> Review::prepare(const QString &pyrq00, const QString &ybh000, const ReviewHeader &header, Found found)
{
    // Everything the user is asked comes first; the writing is one short transaction after it.
    Prepared p { ybh000, header, std::move(found.empty), std::move(found.critical) };
    // Declining the empty items drops the sample with nothing written.
    if (!p.empty.empty() && !m_ui.ask(tr::emptyItems()))
        return std::nullopt;

    // Untested items are found by the barcode of the sample's first request, across all requests
    // in state '1' or '2'; the user is only informed and the review goes on.
    if (m_settings.warnUntested) {
        const QString barcode = m_db.scalarText(
            QStringLiteral("SELECT TXM000 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? AND TXM000 IS NOT NULL ORDER BY JYYWID LIMIT 1"),
            { pyrq00, ybh000 }, QString());
        if (!barcode.trimmed().isEmpty()) {
            QStringList names;
            m_db.forEach(QStringLiteral("SELECT ZLXMJC FROM VW_JY_YW0000 WHERE TXM000 = ? AND JGZT00 IN ('1', '2') ORDER BY JYYWID"),
                { barcode.trimmed() }, [&](const Row &r) { names << r.text(QStringLiteral("ZLXMJC")).trimmed(); });
            if (!names.isEmpty())
                m_ui.inform(tr::untested(barcode.trimmed(), names));
        }
    }

    // choice is set only when there are critical values; the list kept in p is what write later
    // compares against the database.
    if (!p.critical.empty())
        p.choice = m_prompts.showCriticalValues(ybh000, p.critical);
    return p;
}

std::vector<ReviewOutcome> Review::write(
    const Reviewer &reviewer, const QString &pyrq00, const std::vector<Prepared> &batch, std::vector<Notice> &notices)
{
    // Samples rarely fail, and a savepoint a sample costs more than its own writes on SQLite (the
    // pages earlier samples touched are copied again for each), so the batch is first written
    // whole; only when that fails is it written again with a savepoint a sample, which rolls the
    // failing sample back alone.
    std::vector<Notice> told;
    // The first pass's notices go to told; they reach the caller only when that pass is kept,
    // otherwise the second pass's notices replace them.
    std::vector<ReviewOutcome> out = write(reviewer, pyrq00, batch, told, false);
    // A one-sample batch is not written again: its failure already rolled the batch back, and a
    // savepoint around the same writes would fail the same way.
    if (batch.size() == 1 || std::none_of(out.begin(), out.end(), [](const ReviewOutcome &o) { return o.kind == ReviewOutcome::Kind::Failed; })) {
        notices.insert(notices.end(), told.begin(), told.end());
        return out;
    }
    return write(reviewer, pyrq00, batch, notices, true);
}

std::vector<ReviewOutcome> Review::write(
    const Reviewer &reviewer, const QString &pyrq00, const std::vector<Prepared> &batch, std::vector<Notice> &notices, bool apart)
{
    // Outcomes line up with batch by index; each carries the critical values shown, so callers can
    // remind about printing them.
    std::vector<ReviewOutcome> out(batch.size());
    for (size_t i = 0; i < batch.size(); ++i)
        out[i].critical = batch[i].critical;
    QStringList samples;
    for (const Prepared &p : batch)
        samples << p.sample;
    const Params keys = dayAndSamples(pyrq00, samples);
    try {
        Transaction tx(m_db);
        // The samples' requests still waiting for review, locked against a review or cancel elsewhere.
        QSet<QString> waiting;
        // One sample may have several pending requests; the set keeps each sample once, trimmed.
        m_db.forEach(QStringLiteral("SELECT YBH000, JYYWID FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 IN (%1) AND JGZT00 IN ")
                             .arg(placeholders(size_t(samples.size())))
                + kPending + QStringLiteral(" ORDER BY JYYWID") + m_db.dialect().forUpdate(),
            keys, [&](const Row &r) { waiting.insert(r.text(QStringLiteral("YBH000")).trimmed()); });
        // The user decided on the critical values shown; a result changed since then is decided anew.
        const auto critical = procs::criticalResults(m_db, pyrq00, samples);
        // Server time, read once, so every sample in the batch gets the same report date and time
        // whichever workstation reviews.
        const QDateTime now = m_db.serverNow();
        const QString today = now.toString(QStringLiteral("yyyyMMdd"));
        const QString time = now.toString(QStringLiteral("HH:mm:ss"));
        // Bound as 'Y' or 'N' so the SQL CASE decides: on 'Y' the report date and time are always
        // overwritten, otherwise set only while empty.
        const QString renew = m_settings.renewReportTime ? QStringLiteral("Y") : QStringLiteral("N");
        for (size_t i = 0; i < batch.size(); ++i) {
            const Prepared &p = batch[i];
            const QString &ybh000 = p.sample;
            ReviewOutcome &one = out[i];
            // A sample whose requests are no longer pending is skipped, and the rest of the batch
            // still goes on.
            if (!waiting.contains(ybh000.trimmed())) {
                notices.push_back({ Notice::Warn, tr::sampleChanged() });
                one.kind = ReviewOutcome::Kind::Changed;
                continue;
            }
            const auto shown = critical.find(ybh000.trimmed());
            // A sample without critical values now compares as an empty list; any difference in
            // values or their order, such as a result corrected since the user saw it, counts as
            // changed.
            if ((shown == critical.end() ? std::vector<procs::CriticalResult> {} : shown->second) != p.critical) {
                notices.push_back({ Notice::Warn, tr::criticalChanged() });
                one.kind = ReviewOutcome::Kind::Changed;
                continue;
            }
            try {
                // Apart, a savepoint: the sample is reviewed whole or not at all, the others go on.
                std::optional<Transaction> sample;
                // Without apart there is no savepoint: a failure escapes to the outer catch and
                // rolls the whole transaction back.
                if (apart)
                    sample.emplace(m_db);
                // A recheck only records the recheck: the sample keeps its pending state and no
                // empty item is removed.
                if (p.choice == ReviewPrompts::CriticalChoice::Recheck) {
                    one.recheckNumber = procs::recordRecheck(m_db, pyrq00, ybh000, reviewer.id);
                    if (sample)
                        sample->commit();
                    one.kind = ReviewOutcome::Kind::Recheck;
                    continue;
                }
                // Only the items that are still empty: a result typed meanwhile elsewhere is kept.
                if (!p.empty.empty()) {
                    // One statement reused for every item; removedEmpty counts only the rows
                    // actually deleted.
                    Statement drop(m_db,
                        QStringLiteral("DELETE FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID = ? "
                                       "AND (JYJG00 IS NULL OR TRIM(JYJG00) = '')"));
                    for (const qint64 item : p.empty)
                        one.removedEmpty += drop.exec({ pyrq00, ybh000, item });
                }
                const ReviewHeader &header = p.header;
                // Urgent from the header, or, when the setting is on, because the sample has
                // critical values.
                const bool urgent = header.urgent || (m_settings.criticalMakesUrgent && !one.critical.empty());
                // Sets state '6', the reviewer in BGJYR0 and the header fields; an empty specimen
                // keeps the stored BBID00 through NULLIF and COALESCE. The WHERE repeats the
                // pending states, so only pending requests change. Bind order follows the
                // placeholders: renew and today for CBGRQ0, then renew and time for CBGSJ0.
                m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET BBID00 = COALESCE(NULLIF(?, ''), BBID00), JGZT00 = '6', DYBZ00 = ?, BGJYR0 = ?, "
                                         "YXBZ00 = ?, BBSM00 = ?, BBBZ00 = ?, SFKY00 = ?, "
                                         "CBGRQ0 = CASE WHEN ? = 'Y' OR COALESCE(CBGRQ0, '') = '' THEN ? ELSE CBGRQ0 END, "
                                         "CBGSJ0 = CASE WHEN ? = 'Y' OR COALESCE(CBGSJ0, '') = '' THEN ? ELSE CBGSJ0 END "
                                         "WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 IN ")
                        + kPending,
                    { header.specimen.trimmed(), header.remark, reviewer.id, urgent ? QStringLiteral("Y") : QStringLiteral("N"),
                        header.specimenState, header.specimenComment, header.research ? QStringLiteral("Y") : QStringLiteral("N"), renew,
                        today, renew, time, pyrq00, ybh000 });
                one.moved = procs::moveReviewedResults(m_db, pyrq00, ybh000, reviewer.id);
                // The reviewer is also stored on the sample's JY_XJBGJG rows.
                m_db.exec(QStringLiteral("UPDATE JY_XJBGJG SET SHR000 = ? WHERE PYRQ00 = ? AND YBH000 = ?"), { reviewer.id, pyrq00, ybh000 });
                if (sample)
                    sample->commit();
                one.kind = ReviewOutcome::Kind::Reviewed;
            } catch (const DbError &e) {
                if (!apart)
                    throw; // the whole batch is rolled back and written again sample by sample
                notices.push_back({ Notice::Error, tr::failed(e.engineText()) });
                one.kind = ReviewOutcome::Kind::Failed;
                // The savepoint's rollback undid the deletes and moves, so their counts are
                // zeroed.
                one.removedEmpty = one.moved = 0;
            }
        }
        // The single commit point of the batch; with apart, each reviewed sample's savepoint is
        // kept only through it.
        tx.commit();
    } catch (const DbError &e) {
        // The batch did not commit: none of its samples is reviewed.
        notices.push_back({ Notice::Error, tr::failed(e.engineText()) });
        // Every sample is marked failed, ones that had gone through earlier in the loop included,
        // since the rollback undid them too.
        for (ReviewOutcome &one : out) {
            one.kind = ReviewOutcome::Kind::Failed;
            one.removedEmpty = one.moved = one.recheckNumber = 0;
        }
    }
    return out;
}

// Shows notices in order, errors as errors and every other kind as a warning; write only gathers
// them, so no message is shown while its locks are held.
void Review::tell(const std::vector<Notice> &notices)
{
    for (const Notice &n : notices) {
        if (n.kind == Notice::Error)
            m_ui.error(n.text);
        else
            m_ui.warn(n.text);
    }
}

ReviewOutcome Review::reviewAs(
    const Reviewer &reviewer, const QString &instrument, const QString &pyrq00, const QString &ybh000, const ReviewHeader &header)
{
    (void)instrument;
    // A one-sample lookup; when nothing is found the map is empty and a default Found is prepared.
    auto found = find(pyrq00, { ybh000 });
    std::optional<Prepared> prepared = prepare(pyrq00, ybh000, header, found.empty() ? Found {} : std::move(found.begin()->second));
    if (!prepared)
        return {};
    std::vector<Notice> notices;
    // A one-sample batch is never rewritten with savepoints, and front is its only outcome.
    const ReviewOutcome out = write(reviewer, pyrq00, { std::move(*prepared) }, notices).front();
    tell(notices);
    // The print reminder follows only a review that went through with critical values.
    if (out.ok() && !out.critical.empty())
        m_ui.inform(tr::printCriticalLater());
    return out;
}

bool Review::reviewAndPrint(const QString &instrument, const QString &pyrq00, const QString &ybh000, const ReviewHeader &header, PrintSink &sink)
{
    const ReviewOutcome out = reviewSample(instrument, pyrq00, ybh000, header);
    if (!out.ok()) {
        // A refusal has been explained already; an attempt that did not go through says why no print follows.
        if (out.kind == ReviewOutcome::Kind::Failed || out.kind == ReviewOutcome::Kind::Changed)
            m_ui.warn(tr::noPrintAfterFailure());
        return false;
    }
    // printSample checks the print right again; ToReview never turns into print state "8", so the
    // report prints as reviewed ("6").
    return printSample(instrument, ListState::ToReview, pyrq00, ybh000, sink, true);
}

std::optional<std::pair<QString, QString>> Review::sampleRange(const QString &instrument, const ReviewPrompts::Range &range)
{
    const QString from = range.from.trimmed();
    const QString to = range.to.trimmed();
    // Both ends must be typed after trimming, otherwise a warning and no range.
    if (from.isEmpty() || to.isEmpty()) {
        m_ui.warn(tr::rangeIncomplete());
        return std::nullopt;
    }
    const auto first = sampleNumberFromDigits(instrument, from);
    const auto last = sampleNumberFromDigits(instrument, to);
    // Either end that sampleNumberFromDigits cannot turn into a sample number gives the
    // not-an-integer warning.
    if (!first || !last) {
        m_ui.warn(tr::rangeNotInteger());
        return std::nullopt;
    }
    // Reversed ends are swapped, e.g. from 30 to 10 gives (10, 30), so later steps can assume
    // first is not above second.
    if (*first > *last)
        return std::make_pair(*last, *first);
    return std::make_pair(*first, *last);
}

std::optional<std::pair<QString, QString>> Review::askRange(const QString &instrument)
{
    // nullopt when the user cancels the range prompt.
    const auto typed = m_prompts.askSampleRange();
    if (!typed)
        return std::nullopt;
    return sampleRange(instrument, *typed);
}

bool Review::printReports(
    const QString &instrument, const QString &pyrq00, const std::pair<QString, QString> &range, const QString &state, PrintSink &sink)
{
    // Single samples and ranges go through this one request; state is the result state the reports
    // are printed for.
    ReportRequest request;
    request.testDate = pyrq00;
    request.firstSample = range.first;
    request.lastSample = range.second;
    request.staffId = m_session.staffId;
    request.instrument = instrument;
    request.state = state;
    return printResult(PrintEnvironment { m_db, m_ui, sink, m_settings.reportsDir }, request);
}

RangeOutcome Review::reviewRange(const QString &instrument, const QString &pyrq00, const QStringList &listedSamples)
{
    RangeOutcome out;
    // No range typed, or an invalid one, returns the default outcome with asked left unset.
    const auto bounds = askRange(instrument);
    if (!bounds)
        return out;
    out.first = bounds->first;
    out.last = bounds->second;
    QStringList samples;
    // Listed samples are compared with the bounds as text; duplicates are dropped and the rest
    // sorted.
    for (const QString &s : listedSamples)
        if (s >= bounds->first && s <= bounds->second && !samples.contains(s))
            samples << s;
    samples.sort();
    // The samples still waiting for review, with the patient types that decide the identity check,
    // and the header each is reviewed with, read for a batch of samples at a time.
    QSet<QString> waiting;
    std::map<QString, ReviewHeader> headers;
    bool checkNeeded = false;
    // Reads kRangeBatch samples a query, so the IN list stays bounded.
    for (qsizetype first = 0; first < samples.size(); first += qsizetype(kRangeBatch)) {
        const QStringList some = samples.mid(first, qsizetype(kRangeBatch));
        QString last;
        // Rows come sorted by sample with the newest request first, so the first row seen for a
        // sample is its newest; last holds the sample of the previous row to spot that.
        m_db.forEach(QStringLiteral("SELECT YBH000, JGZT00, MZZYBZ, %1 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 IN (%2) "
                                    "ORDER BY YBH000, JYYWID DESC")
                         .arg(kHeaderColumns, placeholders(size_t(some.size()))),
            dayAndSamples(pyrq00, some), [&](const Row &r) {
                const QString s = r.text(QStringLiteral("YBH000")).trimmed();
                if (s != last) {
                    last = s;
                    headers[s] = headerOf(r); // the newest request's, as a single review shows it
                }
                const QString state = r.text(QStringLiteral("JGZT00")).trimmed();
                // Any one pending request whose patient type needs the check makes checkNeeded
                // true, so one confirmation covers the whole range.
                if ((state == u"4" || state == u"5") && !waiting.contains(s)) {
                    waiting.insert(s);
                    checkNeeded = checkNeeded || identityCheckApplies(m_settings.identityMode, r.text(QStringLiteral("MZZYBZ")));
                }
            });
    }
    QStringList pending;
    // pending keeps the sorted order of samples.
    for (const QString &s : samples)
        if (waiting.contains(s.trimmed()))
            pending << s;
    if (pending.isEmpty()) {
        m_ui.warn(tr::rangeEmpty());
        return out;
    }
    // Identity and right are settled once for the whole range, before any question about a sample.
    const auto reviewer = identify(checkNeeded);
    if (!reviewer)
        return out;
    if (!hasFunctionRight(m_db, reviewer->id, kResults, instrument, QStringLiteral("JGSH"))) {
        m_ui.warn(tr::noReviewRight(), tr::hintCaption());
        return out;
    }
    // From here on the user got past identity and rights.
    out.asked = true;
    // First every question, sample by sample, with no transaction open; then the writes, a batch of
    // samples a transaction and each sample in a savepoint of its own: a sample that fails is rolled
    // back alone, and a range costs a few commits instead of one a sample.
    const qint64 total = pending.size();
    std::vector<Prepared> ready;
    std::map<QString, Found> found;
    for (qint64 i = 0; i < total; ++i) {
        const QString &s = pending.at(int(i));
        // Progress runs over 2 * total steps: preparing reports steps 0 to total - 1, writing
        // total onward. Example: 5 samples prepare at 0 to 4 of 10; a batch starting at ready
        // index 3 writes at step 8. A false return means the user cancelled.
        if (!m_ui.progress(tr::rangeProgress(s), i, 2 * total)) {
            out.cancelled = true;
            break;
        }
        // Every kRangeBatch samples the next slice of pending is looked up; i indexes pending, so
        // the slice starts at the sample being prepared.
        if (i % qint64(kRangeBatch) == 0)
            found = find(pyrq00, pending.mid(i, qsizetype(kRangeBatch)));
        const auto f = found.find(s.trimmed());
        // Found entries are moved out since each is used once; a sample declined in prepare never
        // enters ready.
        if (std::optional<Prepared> p = prepare(pyrq00, s, headers[s.trimmed()], f == found.end() ? Found {} : std::move(f->second)))
            ready.push_back(std::move(*p));
    }
    bool critical = false;
    // Batches are cut from ready, not pending, so they can start at other samples than find's
    // slices; a cancel during preparation skips all writing.
    for (size_t first = 0; first < ready.size() && !out.cancelled; first += kRangeBatch) {
        const size_t last = std::min(ready.size(), first + kRangeBatch);
        if (!m_ui.progress(tr::rangeProgress(ready[first].sample), total + qint64(first), 2 * total)) {
            out.cancelled = true;
            break;
        }
        std::vector<Notice> notices;
        // The prepared samples are moved into batch; that slice of ready is not used again.
        const std::vector<Prepared> batch(std::make_move_iterator(ready.begin() + qsizetype(first)),
            std::make_move_iterator(ready.begin() + qsizetype(last)));
        // reviewed counts only outcomes ok() accepts; the others have already left their notices.
        for (const ReviewOutcome &one : write(*reviewer, pyrq00, batch, notices)) {
            if (one.ok()) {
                ++out.reviewed;
                critical = critical || !one.critical.empty();
            }
        }
        tell(notices);
    }
    // skipped is every pending sample not counted as reviewed: declined, changed, failed, or never
    // reached after a cancel.
    out.skipped = int(total) - out.reviewed;
    if (!out.cancelled)
        m_ui.progress(tr::rangeProgress(pending.last()), 2 * total, 2 * total);
    // One reminder for the whole range when any reviewed sample had critical values.
    if (critical)
        m_ui.inform(tr::printCriticalLater());
    // The summary is shown even after a cancel.
    m_ui.inform(tr::rangeDone(out.reviewed, int(total) - out.reviewed));
    return out;
}

bool Review::printSample(
    const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000, PrintSink &sink, bool justReviewed)
{
    // The print right is checked for the logged-in staff member.
    if (!hasRight(instrument, "JGDY")) {
        m_ui.warn(tr::noPrintRight(), tr::hintCaption());
        return false;
    }
    const auto row = m_db.firstRow(
        QStringLiteral("SELECT SFYB00, JGZT00 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY JYYWID DESC LIMIT 1"), { pyrq00, ybh000 });
    if (!row) {
        m_ui.warn(tr::sampleChanged());
        return false;
    }
    // When SFYB00 is "Y", the user must confirm epidemicRegistered before anything prints.
    if (isYes(row->text(QStringLiteral("SFYB00"))) && !m_ui.ask(tr::epidemicRegistered()))
        return false;
    // "8" for the printed list, or for the full list when the sample is now in "8" or "9"; every
    // other case prints for "6". Example: full list, current "6", prints "6".
    QString printState = QStringLiteral("6");
    const QString current = row->text(QStringLiteral("JGZT00")).trimmed();
    if (state == ListState::Printed || (state == ListState::All && (current == u"8" || current == u"9")))
        printState = QStringLiteral("8");
    (void)justReviewed; // after a review the sample is in "6" like any reviewed one
    return printReports(instrument, pyrq00, { ybh000, ybh000 }, printState, sink);
}

bool Review::printRange(const QString &instrument, ListState state, const QString &pyrq00, PrintSink &sink)
{
    if (!hasRight(instrument, "JGDY")) {
        m_ui.warn(tr::noPrintRight(), tr::hintCaption());
        return false;
    }
    const auto bounds = askRange(instrument);
    if (!bounds)
        return false;
    // Only the printed list uses "8"; the full list is not looked up sample by sample here and
    // prints "6".
    return printReports(instrument, pyrq00, *bounds, state == ListState::Printed ? QStringLiteral("8") : QStringLiteral("6"), sink);
}

CancelOutcome Review::cancel(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000)
{
    CancelOutcome out;
    // The full list is resolved to the state of the sample's newest request; any other state, or
    // no request, leaves it as All, which ends in nothingToCancel.
    if (state == ListState::All) {
        const QString current = m_db.scalarText(
            QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY JYYWID DESC LIMIT 1"), { pyrq00, ybh000 }, QString());
        if (current == u"4" || current == u"5")
            state = ListState::ToReview;
        else if (current == u"6")
            state = ListState::Reviewed;
        else if (current == u"8" || current == u"9")
            state = ListState::Printed;
    }
    // Cancelling a pending sample means unnumbering it, as does cancelling from the matching list
    // when reviewFromMatching is set.
    const bool unnumbering = state == ListState::ToReview || (state == ListState::Matching && m_settings.reviewFromMatching);
    if (unnumbering) {
        if (!hasRight(instrument, "CXPY")) {
            m_ui.warn(tr::noUnnumberRight(), tr::hintCaption());
            return out;
        }
        if (!m_ui.ask(tr::confirmUnnumber(ybh000)))
            return out;
        try {
            // Any unnumber result other than Done is reported as a changed sample.
            if (procs::unnumber(m_db, pyrq00, ybh000).kind != procs::UnnumberOutcome::Kind::Done) {
                m_ui.warn(tr::sampleChanged());
                out.kind = CancelOutcome::Kind::Changed;
                return out;
            }
        } catch (const DbError &e) {
            m_ui.error(tr::failed(e.engineText()));
            out.kind = CancelOutcome::Kind::Failed;
            return out;
        }
        out.kind = CancelOutcome::Kind::Done;
        return out;
    }
    // Each state needs its own cancel right, held by the logged-in staff member.
    if (state == ListState::Reviewed && !hasRight(instrument, "CXSH")) {
        m_ui.warn(tr::noCancelReviewRight(), tr::hintCaption());
        return out;
    }
    if (state == ListState::Printed && !hasRight(instrument, "CXDY")) {
        m_ui.warn(tr::noCancelPrintRight(), tr::hintCaption());
        return out;
    }
    // Matching without reviewFromMatching, or an unresolved full list, has nothing to cancel.
    if (state != ListState::Reviewed && state != ListState::Printed) {
        m_ui.warn(tr::nothingToCancel());
        return out;
    }
    return cancelReview(instrument, state, pyrq00, ybh000);
}

CancelOutcome Review::cancelReview(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000)
{
    CancelOutcome out;
    // Reads and writes below keep to the list's states, so a sample that moved between reviewed
    // and printed is reported as changed.
    const QString states = state == ListState::Printed ? QStringLiteral("('8', '9')") : QStringLiteral("('6')");
    const auto row = m_db.firstRow(QStringLiteral("SELECT SFJM00, JGZT00, BGJYR0, DYCS00, BGCKSJ FROM JY_YW0000 "
                                                  "WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 IN ")
            + states + QStringLiteral(" ORDER BY JYYWID DESC LIMIT 1"),
        { pyrq00, ybh000 });
    if (!row) {
        m_ui.warn(tr::sampleChanged());
        out.kind = CancelOutcome::Kind::Changed;
        return out;
    }
    // When SFJM00 is "Y", only a holder of the CKJM right may cancel.
    if (isYes(row->text(QStringLiteral("SFJM00"))) && !hasRight(instrument, "CKJM")) {
        m_ui.warn(tr::confidentialNoCancel());
        return out;
    }
    // A report has gone out once it was printed or a clinician acknowledged it.
    const QString current = row->text(QStringLiteral("JGZT00")).trimmed();
    const bool goneOut = current == u"8" || current == u"9" || row->integer(QStringLiteral("DYCS00")) > 0
        || !row->text(QStringLiteral("BGCKSJ")).trimmed().isEmpty();
    // Empty or "N" puts no limit on cancelling a report that has gone out; otherwise only the
    // users listed may. Example: "12,34" lets staff 12 or 34 cancel after printing.
    const QString cancellers = m_settings.printedCancellers.trimmed();
    if (goneOut && !cancellers.isEmpty() && cancellers.toUpper() != u"N" && !listedIn(cancellers, m_session)) {
        m_ui.warn(tr::reportOutNoCancel());
        return out;
    }
    // Empty or "N" lets anyone cancel; "Y" only the reviewer in BGJYR0; any other value is a list
    // of users allowed besides that reviewer.
    const QString own = m_settings.reviewerCancels.trimmed();
    const bool isReviewer = row->integer(QStringLiteral("BGJYR0")) == m_session.staffId;
    if (!own.isEmpty() && own.toUpper() != u"N") {
        const bool allowed = own.toUpper() == u"Y" ? isReviewer : (isReviewer || listedIn(own, m_session));
        if (!allowed) {
            m_ui.warn(tr::notYourReview());
            return out;
        }
    }
    // The reason is asked before the transaction opens; a cancelled prompt changes nothing and
    // shows nothing.
    const auto reason = m_prompts.askCancelReason();
    if (!reason)
        return out;
    try {
        Transaction tx(m_db);
        const Params sample { pyrq00, ybh000 };
        // Locks and re-reads inside the transaction; no row means the sample changed after the
        // checks above.
        const std::vector<Row> locked = m_db.rows(
            QStringLiteral("SELECT JYYWID FROM JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 IN ") + states + m_db.dialect().forUpdate(),
            sample);
        if (locked.empty()) {
            tx.rollback();
            m_ui.warn(tr::sampleChanged());
            out.kind = CancelOutcome::Kind::Changed;
            return out;
        }
        // Back to '4' with the reason and the operator; the print count is cleared to NULL only
        // when clearPrintCount is set.
        m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '4', CXSHYY = ?, CZY000 = ?, "
                                 "DYCS00 = CASE WHEN ? = 'Y' THEN NULL ELSE DYCS00 END WHERE PYRQ00 = ? AND YBH000 = ? AND JGZT00 IN ")
                + states,
            { reason->trimmed(), m_session.staffId, m_settings.clearPrintCount ? QStringLiteral("Y") : QStringLiteral("N"), pyrq00, ybh000 });
        // Results go back to working, the reviewer is cleared on JY_XJBGJG, and the state change
        // commits with both or not at all.
        procs::returnResultsToWorking(m_db, pyrq00, ybh000);
        m_db.exec(QStringLiteral("UPDATE JY_XJBGJG SET SHR000 = NULL WHERE PYRQ00 = ? AND YBH000 = ?"), sample);
        tx.commit();
    } catch (const DbError &e) {
        m_ui.error(tr::failed(e.engineText()));
        out.kind = CancelOutcome::Kind::Failed;
        return out;
    }
    out.kind = CancelOutcome::Kind::Done;
    return out;
}

} // namespace lis::results
