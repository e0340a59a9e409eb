/*
 * Loads a sample's header and handles two workbench flows for one user: opening a sample and
 * numbering a barcoded tube. Workbench keeps references to the database, session and interaction
 * it is given and its own copy of the settings. Every right is checked through hasFunctionRight
 * under the same function code with a different right code. openSample settles confidentiality
 * before it loads anything else. numberTube checks instrument, right, sample number, barcode and
 * date in that order before calling the numbering procedure, then turns that procedure's outcome
 * into at most one message.
 */
#include "results/Workbench.h"

#include "core/FunctionRights.h"
#include "core/Interaction.h"
#include "core/Session.h"
#include "data/procs/SampleNumbering.h"
#include "results/ResultRows.h"
#include "results/ResultsTexts.h"

namespace lis::results {

namespace {
// The function code under which the rights CKJM, JGXG and BBPY are all looked up.
const QString kResults = QStringLiteral("JGCL");
}

const QString &sampleHeaderSql()
{
    // Built once on first use. DESC with LIMIT 1 picks the newest request when a sample has
    // several.
    static const QString sql = QStringLiteral("SELECT * FROM VW_JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY JYYWID DESC LIMIT 1");
    return sql;
}

SampleHeader loadHeader(Database &db, const QString &pyrq00, const QString &ybh000)
{
    SampleHeader h;
    // With no row, found stays false, so text() gives empty strings and reporter() gives 0.
    if (const auto row = db.firstRow(sampleHeaderSql(), { pyrq00, ybh000 })) {
        h.found = true;
        h.row = *row;
    }
    return h;
}

Workbench::Workbench(Database &db, const Session &session, Interaction &ui, WorkbenchSettings settings)
    : m_db(db)
    , m_session(session)
    , m_ui(ui)
    , m_settings(std::move(settings))
{
}

bool Workbench::seesConfidential(const QString &instrument)
{
    return hasFunctionRight(m_db, m_session.staffId, kResults, instrument, QStringLiteral("CKJM"));
}

OpenedSample Workbench::openSample(const QString &instrument, ListState state, const QString &pyrq00, const QString &ybh000)
{
    OpenedSample s;
    s.header = loadHeader(m_db, pyrq00, ybh000);
    // A refused sample returns with a cleared header, before calculated items are inserted or
    // anything else is read, so nothing of it reaches the window.
    if (s.header.confidential() && !seesConfidential(instrument)) {
        m_ui.warn(texts::workbench::confidential());
        s.refused = true;
        s.header = {};
        return s;
    }
    // Calculated items are created only when opening from the matching or to-review lists.
    if (state == ListState::Matching || state == ListState::ToReview)
        s.calculatedAdded = procs::insertCalculatedItems(m_db, pyrq00, ybh000);
    // Outside the editable states, editable stays false even with right JGXG. In Matching it also
    // needs reviewFromMatching.
    const bool editableState = state == ListState::ToReview || (state == ListState::Matching && m_settings.reviewFromMatching);
    if (editableState) {
        s.editable = (s.header.found && s.header.reporter() == m_session.staffId)
            || hasFunctionRight(m_db, m_session.staffId, kResults, instrument, QStringLiteral("JGXG"));
    }
    s.requestedTests = requestedTestsLine(m_db, pyrq00, ybh000);
    // The instrument's QC samples are marked (their results are the QC results of the day).
    s.qcSample = m_db.firstRow(QStringLiteral("SELECT 1 FROM JY_ZLKZBB WHERE YQDH00 = ? AND YQDH00 || YBH000 = ? AND SFZY00 = 'Y'"),
                         { instrument, ybh000 })
                     .has_value();
    return s;
}

std::optional<QString> Workbench::numberTube(
    const QString &instrument, const QString &date, const QString &digits, const QString &barcode, bool urgent)
{
    namespace tn = texts::numbering;
    if (instrument.isEmpty()) {
        m_ui.warn(texts::workbench::chooseInstrument());
        return std::nullopt;
    }
    if (!hasFunctionRight(m_db, m_session.staffId, kResults, instrument, QStringLiteral("BBPY"))) {
        m_ui.warn(tn::noRight());
        return std::nullopt;
    }
    // An empty box takes the next free number of the day.
    const std::optional<QString> sample = digits.trimmed().isEmpty() ? std::optional<QString>(nextSampleNumber(m_db, instrument, date))
                                                                     : sampleNumberFromDigits(instrument, digits);
    if (!sample) {
        m_ui.warn(texts::workbench::badSampleNumber());
        return std::nullopt;
    }
    const QString code = barcode.trimmed();
    // Trimmed first, so a box holding only spaces counts as empty. Anything longer than
    // kBarcodeMaxLength is refused before the database is touched.
    if (code.isEmpty() || code.size() > kBarcodeMaxLength) {
        m_ui.warn(tn::unknownBarcode());
        return std::nullopt;
    }
    // Asks only when the date differs from the server's date string; answering no ends quietly,
    // without a warning.
    if (date != m_db.serverDate() && !m_ui.ask(tn::notToday()))
        return std::nullopt;

    procs::BarcodeNumbering args;
    args.barcode = code;
    args.testDate = date;
    args.sampleNumber = *sample;
    args.urgent = urgent;
    args.collectionPrefix = m_settings.collectionPrefix;
    args.staffId = m_session.staffId;
    const procs::NumberingOutcome out = procs::numberByBarcode(m_db, args);
    using K = procs::NumberingOutcome::Kind;
    switch (out.kind) {
    case K::Numbered:
        // The untested-items notice is informational only; the tube still counts as numbered.
        if (m_settings.warnUntested && !out.untested.isEmpty())
            m_ui.inform(tn::untested(out.untested));
        return *sample;
    // Every other outcome shows its own warning and ends at the nullopt below.
    case K::NotSignedIn:
        m_ui.warn(tn::notSignedIn());
        break;
    case K::BadSampleNumber:
        m_ui.warn(texts::workbench::badSampleNumber());
        break;
    case K::UnknownInstrument:
        m_ui.warn(texts::workbench::chooseInstrument());
        break;
    case K::UnknownBarcode:
        m_ui.warn(tn::unknownBarcode());
        break;
    case K::Returned:
        m_ui.warn(tn::returned());
        break;
    case K::Cancelled:
        m_ui.warn(tn::cancelled());
        break;
    case K::AlreadyNumbered:
        m_ui.warn(tn::alreadyNumbered(out.otherSample, out.otherDate));
        break;
    case K::NoItemsOnInstrument:
        m_ui.warn(tn::noItems());
        break;
    case K::SampleInUse:
        m_ui.warn(tn::sampleInUse());
        break;
    }
    return std::nullopt;
}

} // namespace lis::results
