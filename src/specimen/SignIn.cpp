/*
 * Runs the laboratory's sign-in of specimen tubes. A SignIn object builds a list of lines from
 * scanned barcodes or from barcode-less requests, checking each against the tube's state and the
 * settings. save then writes each ticked line in its own transaction, after any orderly hand-over
 * and after calling the outside charging or order link, which happens before the transaction
 * opens. The free functions check orderlies, record hand-overs, print return receipts, list lookup
 * values, query signed-in rows and take a signed-in sample back. SignIn keeps the pending lines in
 * m_lines between calls, and save removes the lines it has finished.
 */
#include "specimen/SignIn.h"

#include "core/Interaction.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "core/StaffCheck.h"
#include "core/UserCheck.h"
#include "data/Database.h"
#include "data/SqlText.h"
#include "data/procs/OrderExecution.h"
#include "data/procs/TubeBarcodes.h"
#include "printing/ReportPrinting.h"
#include "specimen/SpecimenTexts.h"

#include <QDir>
#include <QFileInfo>
#include <set>

namespace lis::specimen {

namespace st = lis::specimen::texts::signIn;

namespace {

QString dateOf(const QString &stamp)
{
    // Expects the "yyyyMMdd HH:mm:ss" stamps built in scan, so the first eight characters are the
    // date part; a shorter stamp yields whatever it holds.
    return stamp.left(8);
}
QString timeOf(const QString &stamp)
{
    // Skips the space at index 8 and takes the eight "HH:mm:ss" characters; a stamp of 9
    // characters or fewer gives an empty time.
    return stamp.mid(9, 8);
}

QVariantList idList(const std::vector<qint64> &ids)
{
    // Keeps order and duplicates, matching one bound value to each placeholder in an IN list built
    // with placeholders(ids.size()).
    QVariantList out;
    for (qint64 id : ids)
        out << id;
    return out;
}

// The tube's request rows a scan judges: the first by state, so a tube whose rows are in mixed states
// is judged by its lowest; with the order's executing department.
const QString kTubeRow = QStringLiteral(
    "SELECT v.JGZT00, v.MZZYBZ, v.SFTJ00, v.TXM000, v.TXMQZ0, v.TXMYSZ, v.CJRXM0, v.CYRQSJ, v.YXBZ00, v.YJDJH0, o.YJKSBH "
    "FROM VW_JY_YW0000 v LEFT JOIN YJ_YW0000 o ON o.YJDJH0 = v.YJDJH0 ");

// A refused scan or line is an application error, so the line's transaction rolls back.
[[noreturn]] void refuse(const QString &text)
{
    // returnSignedIn tells this kind apart from engine errors by DbError::Kind::Application and
    // shows it as a warning rather than an error.
    throw DbError::application(text);
}

} // namespace

ExternalOrderLink::Answer UnconfiguredExternalOrderLink::cancelledOrders(const std::vector<qint64> &)
{
    // Always answers not-ok, so scan warns and stops and saveLine fails the line whenever external
    // orders are on but no real link was given to setDevices.
    return { false, st::externalOrdersNotConfigured(), {} };
}
ExternalOrderLink::Answer UnconfiguredExternalOrderLink::execute(const std::vector<qint64> &, const QString &)
{
    // Same not-ok answer for execution, which makes saveLine stop at the first sign-in line that
    // has waiting orders.
    return { false, st::externalOrdersNotConfigured(), {} };
}

SignInSettings SignInSettings::read(Database &db, const Parameters &params)
{
    SignInSettings s;
    // Trimmed and upper-cased before comparing, so case and surrounding spaces do not matter; any
    // other value leaves hisMode as the struct already holds it.
    const QString mode = params.getCS(QStringLiteral("JY_LIS_AND_HIS")).trimmed().toUpper();
    if (mode == u"TOHIS" || mode == u"TO_ZHIYHIS" || mode == u"VXJYJK")
        s.hisMode = mode;
    s.orderlyHandOver = params.flag(QStringLiteral("JY_HGJYKSFJJ"));
    s.outpatientsSignIn = params.flag(QStringLiteral("JY_MZSFQS"));
    s.examinationsSignIn = params.flag(QStringLiteral("JY_TJSFQS"));
    s.printReturnReceipt = params.flag(QStringLiteral("JY_BBTHSFDYBBHZD"));
    // The prefix is bound twice in lineCondition to pick only the rows made under this tube maker.
    s.collectionPrefix = procs::currentTubeMakerPrefix(db);
    return s;
}

// ---- the orderly ----

OrderlyCheck checkOrderly(Database &db, Interaction &ui, const Session &session, const QString &workNumber, const QString &password)
{
    namespace colleague = core::texts::colleague;
    // A blank work number is turned away before any database access.
    if (workNumber.trimmed().isEmpty())
        return { std::nullopt, colleague::enterWorkNumber() };
    const auto id = staffIdOfWorkNumber(db, workNumber);
    if (!id)
        return { std::nullopt, colleague::unknownWorkNumber() };
    // The login's own user check decides the password; it must name the same person.
    const qint64 checked = checkUser(db, ui, session.systemCode, login_type::workNumber(), workNumber.trimmed(), password);
    // The staff id from the work number and the id that checkUser returns must agree; any other
    // result, whatever checkUser gives on a bad password, counts as a wrong password.
    if (checked != *id)
        return { std::nullopt, st::wrongPassword() };
    return { id, {} };
}

std::optional<qint64> confirmOrderly(Database &db, Interaction &ui, const Session &session)
{
    // Asks again after each failed check, warning with the check's message, until a valid orderly
    // is given or the dialog is cancelled (askIdentity returns nothing).
    for (;;) {
        const auto identity = ui.askIdentity(st::orderlyCaption());
        if (!identity)
            return std::nullopt;
        const OrderlyCheck check = checkOrderly(db, ui, session, identity->workNumber, identity->password);
        if (check.staffId)
            return check.staffId;
        ui.warn(check.message, st::hintCaption());
    }
}

int recordHandOver(Database &db, const QStringList &tubes, const QString &kind, qint64 orderly, qint64 receiver)
{
    // Date and time are read once, so every tube in one call gets the same stamp.
    const QString date = db.serverDate();
    const QString time = db.serverTime();
    int written = 0;
    // Both callers open a transaction around this call, so the hand-over rows for all tubes commit
    // together or not at all.
    for (const QString &tube : tubes) {
        // A tube has one row per kind: the first hand-over of that kind is the one kept.
        written += db.exec(QStringLiteral("INSERT INTO JY_HGSJJL (TXM000, JJLB00, SCR000, SDR000, SDRQ00, SDSJ00) "
                                          "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (TXM000, JJLB00) DO NOTHING"),
            { tube, kind, orderly, receiver, date, time });
    }
    // The sum of what exec returns for each insert; both callers ignore it.
    return written;
}

// ---- the return receipt ----

namespace {

class ReturnReceiptDocument : public ReportDocument {
public:
    using ReportDocument::ReportDocument;
    // Only the title differs from the base document; pages and layout come from the constructor.
    QString title() const override { return st::receiptTitle(); }
};

// Builds one receipt page from the rows of a query. The header fields come from the first row
// only, and every row adds a numbered line and its request id. With no rows the page has no
// results, and the caller drops it.
ReportSample receiptPage(Database &db, const QString &hospitalName, const QString &sql, const QVariantList &params)
{
    ReportSample s;
    int n = 0;
    db.forEach(sql, params, [&](const Row &r) {
        // HOSPITAL is set here, so fields stops being empty after the first row and later rows
        // only add lines.
        if (s.fields.isEmpty()) {
            s.fields[QStringLiteral("HOSPITAL")] = hospitalName;
            for (const char *c : { "BRXM00", "XBMC00", "BRLX00", "ZYHGHH", "CH0000", "SQKSMC", "SQYSXM", "BBMC00", "TXM000", "CYRQSJ",
                     "THYY00", "THRXM0", "THRQSJ" })
                s.fields[QString::fromLatin1(c)] = r.text(QString::fromLatin1(c)).trimmed();
            const QString age = r.text(QStringLiteral("NL0000")).trimmed();
            // The age unit is appended only when an age exists; an empty age stays empty instead
            // of showing the unit alone.
            s.fields[QStringLiteral("NL0000")] = age.isEmpty() ? QString() : age + r.text(QStringLiteral("NLDWMC")).trimmed();
        }
        QMap<QString, QString> line;
        // Pre-increment numbers the lines from 1: three rows give "1", "2" and "3".
        line[QStringLiteral("XH0000")] = QString::number(++n);
        line[QStringLiteral("ZWMC00")] = r.text(QStringLiteral("ZLXMJC")).trimmed();
        line[QStringLiteral("JGBZ00")] = r.text(QStringLiteral("BBMC00")).trimmed();
        s.results.push_back(line);
        s.requestIds.push_back(r.integer(QStringLiteral("JYYWID")));
    });
    return s;
}

} // namespace

// Returns the number of pages sent to the sink, or 0 when there is nothing to print, the layout is
// missing or a database or print error occurs.
int printReturnReceipts(Database &db, Interaction &ui, PrintSink &sink, const QString &reportsDir, const QString &hospitalName,
    const std::vector<ReturnReceipt> &receipts)
{
    if (receipts.empty())
        return 0;
    // The receipt has a layout of its own; without it nothing prints (the report layout would not do).
    const QString dir = reportsDir.isEmpty() ? defaultReportsDir() : reportsDir;
    const QString path = QDir(dir).filePath(QStringLiteral("JY_BBTHHZD.json"));
    if (!QFileInfo::exists(path)) {
        ui.warn(st::receiptLayoutMissing(), st::hintCaption());
        return 0;
    }
    // The chosen .fr3 layout must also resolve; a non-empty message means no usable layout, and
    // nothing prints.
    const LayoutChoice layout = chooseReportLayout(dir, QStringLiteral("JY_BBTHHZD.fr3"));
    if (!layout.message.isEmpty()) {
        ui.warn(layout.message, st::hintCaption());
        return 0;
    }
    std::vector<ReportSample> pages;
    try {
        for (const ReturnReceipt &r : receipts) {
            ReportSample page;
            // A barcode takes precedence over request ids; a receipt with neither yields an empty
            // page and is skipped.
            if (!r.barcode.isEmpty())
                page = receiptPage(db, hospitalName,
                    QStringLiteral("SELECT * FROM VW_JY_BBTHDY WHERE TXM000 = ? ORDER BY JYYWID"), { r.barcode });
            else if (!r.requestIds.empty())
                page = receiptPage(db, hospitalName,
                    QStringLiteral("SELECT * FROM VW_JY_BBTHDY_WTXM WHERE JYYWID IN (%1) ORDER BY JYYWID").arg(placeholders(r.requestIds.size())),
                    idList(r.requestIds));
            if (!page.results.empty())
                pages.push_back(std::move(page));
        }
    } catch (const DbError &e) {
        ui.error(e.engineText());
        return 0;
    }
    if (pages.empty())
        return 0;
    const int count = int(pages.size());
    ReturnReceiptDocument doc(std::move(pages), layout.layout);
    QString error;
    // The sink's error text is shown only when it supplies one; a silent failure still returns 0.
    if (!sink.print(doc, &error)) {
        if (!error.isEmpty())
            ui.error(error);
        return 0;
    }
    return count;
}

// ---- sign-in ----

SignIn::SignIn(Database &db, const Session &session, SignInSettings settings)
    : m_db(db)
    , m_session(session)
    , m_settings(std::move(settings))
{
}

SignIn::~SignIn() = default;

void SignIn::setDevices(HisCharging *his, ExternalOrderLink *orders)
{
    m_his = his ? his : &m_noHis;
    m_orders = orders ? orders : &m_noOrders;
}

void SignIn::setReceiptOutput(PrintSink *sink, QString reportsDir)
{
    // May be null; save then prints no return receipts even when the setting asks for them.
    m_receipts = sink;
    m_reportsDir = std::move(reportsDir);
}

// Checks run in order: the state first, so a returned, deleted or already signed-in tube is
// refused before any setting is looked at. An outpatient ("0") with examination "Y" is judged only
// by examinationsSignIn, never by outpatientsSignIn.
std::optional<QString> SignIn::refusal(const QString &state, const QString &patientType, const QString &examination) const
{
    if (state == u"3")
        return st::tubeReturned();
    if (state == u"7")
        return st::tubeDeleted();
    if (state == u"2" || state == u"4" || state == u"5" || state == u"6" || state == u"8")
        return st::alreadySignedIn();
    if (examination == u"Y" && !m_settings.examinationsSignIn)
        return st::examinationNeedsNoSignIn();
    if (patientType == u"0" && examination != u"Y" && !m_settings.outpatientsSignIn)
        return st::outpatientNeedsNoSignIn();
    return std::nullopt;
}

// Copies the tube fields from a kTubeRow row and stamps the current user as receiver; the order
// field is left for callers that build order lines.
SignInLine SignIn::lineFromRow(const Row &row, const QString &receivedAt) const
{
    SignInLine l;
    l.prefix = row.text(QStringLiteral("TXMQZ0")).trimmed();
    l.colour = row.text(QStringLiteral("TXMYSZ")).trimmed();
    l.barcode = row.text(QStringLiteral("TXM000")).trimmed();
    l.collector = row.text(QStringLiteral("CJRXM0")).trimmed();
    l.collectedAt = row.text(QStringLiteral("CYRQSJ")).trimmed();
    l.urgent = row.text(QStringLiteral("YXBZ00")).trimmed();
    l.receiver = m_session.staffName;
    l.receivedAt = receivedAt;
    return l;
}

// Turns one scanned barcode into a list line. It first runs the optional external-order check,
// then reads the tube row with the lowest state, then the department and state rules. A barcode
// already listed returns the index of its existing line, and a new line gets the server's time.
// Each refusal warns and returns the default result.
ScanResult SignIn::scan(Interaction &ui, const QString &scanned, bool checkDepartment)
{
    ScanResult out;
    const QString code = scanned.trimmed();
    if (code.isEmpty())
        return out;
    // With external orders on, the link is asked about cancellations before the local state checks
    // run.
    if (m_settings.externalOrders()) {
        std::vector<qint64> orders;
        bool outpatient = false;
        m_db.forEach(QStringLiteral("SELECT DISTINCT YJDJH0, MZZYBZ, SFTJ00 FROM JY_YW0000 WHERE TXM000 = ?"), { code }, [&](const Row &r) {
            orders.push_back(r.integer(QStringLiteral("YJDJH0")));
            // Unlike refusal, this test ignores SFTJ00, so any outpatient row stops the scan when
            // outpatient sign-in is off.
            outpatient = outpatient || r.text(QStringLiteral("MZZYBZ")).trimmed() == u"0";
        });
        if (outpatient && !m_settings.outpatientsSignIn) {
            ui.warn(st::outpatientNeedsNoSignIn());
            return out;
        }
        // A barcode with no rows skips the link and ends in tubeMissing below.
        if (!orders.empty()) {
            const ExternalOrderLink::Answer answer = m_orders->cancelledOrders(orders);
            if (!answer.ok) {
                ui.warn(answer.message);
                return out;
            }
            if (!answer.orders.empty()) {
                ui.warn(st::cancelledInHis());
                return out;
            }
        }
    }
    const auto row = m_db.firstRow(kTubeRow + QStringLiteral("WHERE v.TXM000 = ? ORDER BY v.JGZT00 LIMIT 1"), { code });
    if (!row) {
        ui.warn(st::tubeMissing());
        return out;
    }
    // Compares the executing department from the order join with the session's department; only
    // callers that pass true enforce it.
    if (checkDepartment && row->integer(QStringLiteral("YJKSBH")) != m_session.departmentId) {
        ui.warn(st::otherDepartment());
        return out;
    }
    if (const auto why = refusal(row->text(QStringLiteral("JGZT00")).trimmed(), row->text(QStringLiteral("MZZYBZ")).trimmed(),
            row->text(QStringLiteral("SFTJ00")).trimmed())) {
        ui.warn(*why);
        return out;
    }
    // Only tube lines are compared; an order line for the same tube does not count as already
    // listed.
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (!m_lines[size_t(i)].isOrderLine() && m_lines[size_t(i)].barcode == code)
            return { ScanResult::AlreadyListed, i };
    const QDateTime now = m_db.serverNow();
    // The server clock is used so that stamps agree across workstations; the format matches what
    // dateOf and timeOf split.
    m_lines.push_back(lineFromRow(*row, now.toString(QStringLiteral("yyyyMMdd HH:mm:ss"))));
    return { ScanResult::Added, int(m_lines.size()) - 1 };
}

// Lists this department's waiting requests for one patient number that have no barcode, as one
// line per order. Orders already listed or refused are skipped; only the last refusal is shown.
// Returns how many lines were added, 0 for a blank number or no rows.
int SignIn::addRequestsWithoutBarcode(Interaction &ui, const QString &number, bool inpatient)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return 0;
    // The rows are ordered by order and state, so the first row seen for an order is the one with
    // its lowest state.
    std::vector<Row> rows = m_db.rows(kTubeRow
            + QStringLiteral("WHERE v.ZYHGHH = ? AND v.MZZYBZ = ? AND o.YJKSBH = ? AND (v.TXM000 IS NULL OR v.TXM000 = '') "
                             "AND v.JGZT00 IN ('0', '1') ORDER BY v.YJDJH0, v.JGZT00"),
        { n, inpatient ? QStringLiteral("1") : QStringLiteral("0"), m_session.departmentId });
    if (rows.empty()) {
        ui.warn(st::nothingForNumber());
        return 0;
    }
    const QString now = m_db.serverNow().toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
    std::set<qint64> listed;
    for (const SignInLine &l : m_lines)
        if (l.isOrderLine())
            listed.insert(l.order);
    int added = 0;
    QString refused;
    for (const Row &r : rows) {
        const qint64 order = r.integer(QStringLiteral("YJDJH0"));
        if (listed.count(order))
            continue;
        // State "1" is passed because the query already limits rows to states 0 and 1, so only the
        // patient-type and examination rules can refuse here.
        if (const auto why = refusal(QStringLiteral("1"), r.text(QStringLiteral("MZZYBZ")).trimmed(), r.text(QStringLiteral("SFTJ00")).trimmed())) {
            refused = *why;
            continue;
        }
        // Marking the order here keeps later rows of the same order from adding a second line.
        listed.insert(order);
        SignInLine l = lineFromRow(r, now);
        l.order = order;
        m_lines.push_back(l);
        ++added;
    }
    if (!refused.isEmpty())
        ui.warn(refused);
    return added;
}

std::vector<LineRequest> SignIn::requestsOf(int index)
{
    std::vector<LineRequest> out;
    // An index out of range yields an empty list instead of failing.
    if (index < 0 || size_t(index) >= m_lines.size())
        return out;
    const SignInLine &l = m_lines[size_t(index)];
    // Order lines are looked up by order number, tube lines by barcode, matching how lineCondition
    // tells the two apart.
    const QString where = l.isOrderLine() ? QStringLiteral("YJDJH0 = ?") : QStringLiteral("TXM000 = ?");
    m_db.forEach(QStringLiteral("SELECT ZLXMJC, BBMC00, BRXM00, ZYHGHH, BRLX00, SQKSMC, JGZTMC, SQRQ00 FROM VW_JY_BBCJXX WHERE ") + where
            + QStringLiteral(" ORDER BY JYYWID"),
        { l.isOrderLine() ? QVariant(l.order) : QVariant(l.barcode) }, [&](const Row &r) {
            out.push_back({ r.text(QStringLiteral("ZLXMJC")).trimmed(), r.text(QStringLiteral("BBMC00")).trimmed(),
                r.text(QStringLiteral("BRXM00")).trimmed(), r.text(QStringLiteral("ZYHGHH")).trimmed(),
                r.text(QStringLiteral("BRLX00")).trimmed(), r.text(QStringLiteral("SQKSMC")).trimmed(),
                r.text(QStringLiteral("JGZTMC")).trimmed(), r.text(QStringLiteral("SQRQ00")).trimmed() });
        });
    return out;
}

QStringList returnReasons(Database &db)
{
    QStringList out;
    // Results keep the DM0000 order of the rows, with text trimmed.
    db.forEach(QStringLiteral("SELECT VALUE0 FROM XT_ZD0000 WHERE ZDBM00 = 'BBTHYY' AND YXBZ00 = '1' ORDER BY DM0000"), {},
        [&](const Row &r) { out << r.text(QStringLiteral("VALUE0")).trimmed(); });
    return out;
}

std::vector<std::pair<qint64, QString>> signInDepartments(Database &db)
{
    std::vector<std::pair<qint64, QString>> out;
    // Lists every row of BM_BMBM00 with no filter, by department number.
    db.forEach(QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 ORDER BY BMBH00"), {},
        [&](const Row &r) { out.emplace_back(r.integer(QStringLiteral("BMBH00")), r.text(QStringLiteral("BMMC00")).trimmed()); });
    return out;
}

// Appends its bound values to params in placeholder order, so a caller must add the values for
// earlier placeholders first. A tube line adds the barcode and then the collection prefix twice,
// which tubeMakerMatches receives with the alias. An empty alias leaves the columns unqualified,
// for use in UPDATE statements.
QString SignIn::lineCondition(const SignInLine &line, QVariantList &params, const QString &alias) const
{
    const QString at = alias.isEmpty() ? QString() : alias + u'.';
    if (line.isOrderLine()) {
        params << line.order;
        return at + QStringLiteral("YJDJH0 = ?");
    }
    params << line.barcode << m_settings.collectionPrefix << m_settings.collectionPrefix;
    return at + QStringLiteral("TXM000 = ? AND ") + tubeMakerMatches(at + QStringLiteral("SGCJQZ"));
}

// Charges each order on its own call. Orders with no row or with an empty HISYJH are skipped. The
// first failed charge shows which line stopped and returns false; true means every order was
// charged or skipped.
bool SignIn::chargeOrders(Interaction &ui, const SignInLine &line, const std::vector<qint64> &orders)
{
    for (qint64 order : orders) {
        // The department join uses the session's department, not the order's, so JKBH01 is the
        // signing department's value.
        const auto o = m_db.firstRow(QStringLiteral("SELECT o.HISYJH, o.MZZYBZ, o.ZYHGHH, o.BRID00, d.JKBH01 FROM YJ_YW0000 o "
                                                    "LEFT JOIN BM_BMBM00 d ON d.BMBH00 = ? WHERE o.YJDJH0 = ?"),
            { m_session.departmentId, order });
        if (!o)
            continue;
        HisCharging::Charge c;
        c.mode = m_settings.hisMode;
        c.patientType = o->text(QStringLiteral("MZZYBZ")).trimmed();
        c.number = o->text(QStringLiteral("ZYHGHH")).trimmed();
        c.patientId = o->integer(QStringLiteral("BRID00"));
        c.department = m_session.departmentId;
        c.departmentInterfaceNo = o->text(QStringLiteral("JKBH01")).trimmed();
        c.staffCode = m_session.workNumber;
        c.callKind = QStringLiteral("1");
        const QString external = o->text(QStringLiteral("HISYJH")).trimmed();
        if (external.isEmpty())
            continue; // an order the outside system does not know is not charged there
        c.externalOrders << external;
        // Order lines have no barcode, so no tube goes with their charge.
        if (!line.barcode.isEmpty())
            c.tubes << line.barcode;
        const HisCharging::Result r = m_his->charge(c);
        if (!r.ok) {
            const QString which = line.isOrderLine() ? st::orderLine(line.order) : st::tubeLine(line.barcode);
            ui.error(r.message + u'\n' + st::saveStoppedAt(which));
            return false;
        }
    }
    return true;
}

// Saves one line. It first reads the line's waiting orders, then calls the outside system with no
// transaction open. It then locks the waiting rows, returns or signs them in and commits. A Return
// writes a receipt request. Tubes whose orders the link left unsigned go to leftUnsigned, and any
// DbError fails the line with its name.
SignIn::LineSaved SignIn::saveLine(Interaction &ui, const SignInLine &line, std::vector<ReturnReceipt> &receipts, QStringList &leftUnsigned)
{
    const QString which = line.isOrderLine() ? st::orderLine(line.order) : st::tubeLine(line.barcode);
    const QString date = dateOf(line.receivedAt);
    const QString time = timeOf(line.receivedAt);
    QVariantList condParams;
    const QString cond = lineCondition(line, condParams);
    try {
        // The orders of the line's rows still waiting, and how far each was executed.
        std::vector<std::pair<qint64, QString>> orders;
        m_db.forEach(QStringLiteral("SELECT DISTINCT A.YJDJH0, B.XMZT00 FROM JY_YW0000 A JOIN YJ_YW0000 B ON B.YJDJH0 = A.YJDJH0 "
                                    "WHERE A.JGZT00 IN ('0', '1') AND ")
                + cond,
            condParams, [&](const Row &r) { orders.emplace_back(r.integer(QStringLiteral("YJDJH0")), r.text(QStringLiteral("XMZT00")).trimmed()); });

        // Outside systems first, with no transaction of ours open.
        std::vector<qint64> notSigned;
        std::vector<qint64> charged;
        // Only orders in XMZT00 state 0 or 1 are sent for charging; the later update to '2' keeps
        // a later save from charging them again.
        if (line.action == SignInAction::SignIn && m_settings.hisCharging()) {
            // An order the outside system already charged (at collection) is not charged twice.
            for (const auto &[order, state] : orders)
                if (state == u"0" || state == u"1")
                    charged.push_back(order);
            if (!chargeOrders(ui, line, charged))
                return LineSaved::Failed;
        } else if (line.action == SignInAction::SignIn && m_settings.externalOrders() && !orders.empty()) {
            std::vector<qint64> all;
            for (const auto &o : orders)
                all.push_back(o.first);
            const ExternalOrderLink::Answer answer = m_orders->execute(all, m_session.workNumber);
            if (!answer.ok) {
                ui.error(answer.message + u'\n' + st::saveStoppedAt(which));
                return LineSaved::Failed;
            }
            notSigned = answer.orders;
        }

        // Opened only after the outside calls, so a slow or failing outside system never holds the
        // row locks.
        Transaction tx(m_db);
        // The line's waiting rows, locked: another workstation signing the same tube waits here and
        // then finds nothing left to do.
        std::vector<qint64> waiting;
        m_db.forEach(QStringLiteral("SELECT A.JYYWID FROM JY_YW0000 A WHERE A.JGZT00 IN ('0', '1') AND ") + cond + m_db.dialect().forUpdate(),
            condParams, [&](const Row &r) { waiting.push_back(r.integer(QStringLiteral("JYYWID"))); });
        if (waiting.empty())
            return LineSaved::NothingLeft; // another workstation was first
        // Sets state '3' with the reason, the date and time and the staff id; only rows still in
        // state 0 or 1 change.
        if (line.action == SignInAction::Return) {
            QVariantList p { date, time, line.reason.trimmed(), m_session.staffId };
            const QString rows = lineCondition(line, p, QString());
            m_db.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '3', BBSDRQ = ?, BBSDSJ = ?, THYY00 = ?, BBSDR0 = ? "
                                     "WHERE JGZT00 IN ('0', '1') AND ")
                    + rows,
                p);
            tx.commit();
            // An order line's receipt is keyed by the request ids just locked, because the line
            // has no barcode.
            if (line.isOrderLine())
                receipts.push_back({ QString(), waiting });
            else
                receipts.push_back({ line.barcode, {} });
            return LineSaved::Saved;
        }
        // Orders in XMZT00 state 0, 1 or 2 are executed with the line's barcode and the session's
        // department and staff.
        if (m_settings.hisMode.isEmpty()) {
            // Orders collection did not execute are executed now, with the tube's fee.
            for (const auto &[order, state] : orders)
                if (state == u"0" || state == u"1" || state == u"2")
                    procs::executeOrder(
                        m_db, { order, line.barcode, 1, m_session.departmentId, m_session.staffId, m_session.workNumber });
        } else if (!charged.empty()) {
            m_db.exec(QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2' WHERE YJDJH0 IN (%1)").arg(placeholders(charged.size())),
                idList(charged));
        }
        QVariantList p { date, time, m_session.staffId };
        QString sql = QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2', BBSDRQ = ?, BBSDSJ = ?, BBSDR0 = ? WHERE JGZT00 IN ('0', '1') AND ")
            + lineCondition(line, p, QString());
        // Excludes the orders the link left unsigned, so those rows stay waiting; their tube is
        // remembered so that save can list it again.
        if (!notSigned.empty()) {
            sql += QStringLiteral(" AND YJDJH0 NOT IN (%1)").arg(placeholders(notSigned.size()));
            p << idList(notSigned);
            if (!line.barcode.isEmpty())
                leftUnsigned << line.barcode;
        }
        m_db.exec(sql, p);
        tx.commit();
        return LineSaved::Saved;
    } catch (const DbError &e) {
        ui.error(e.engineText() + u'\n' + st::saveStoppedAt(which));
        return LineSaved::Failed;
    }
}

// Saves every ticked line in list order and stops at the first failure. Lines up to that point are
// removed, return receipts are printed, and tubes with unsigned orders are listed again. The
// outcome counts sign-ins and returns; lines another workstation finished first count as neither.
SignInSaveOutcome SignIn::save(Interaction &ui)
{
    SignInSaveOutcome out;
    if (m_lines.empty())
        return out;
    // A return needs its reason; nothing is written while one is missing.
    for (const SignInLine &l : m_lines)
        if (l.ticked && l.action == SignInAction::Return && l.reason.trimmed().isEmpty()) {
            ui.warn(st::reasonEmpty(), st::hintCaption());
            return out;
        }
    // The hand-over covers every listed tube, ticked or not, and commits before any line is saved,
    // so it stays even if a line fails later.
    if (m_settings.orderlyHandOver) {
        const auto orderly = confirmOrderly(m_db, ui, m_session);
        if (!orderly)
            return out;
        QStringList tubes;
        for (const SignInLine &l : m_lines)
            if (!l.barcode.isEmpty())
                tubes << l.barcode;
        try {
            Transaction tx(m_db);
            recordHandOver(m_db, tubes, deliveredToLaboratory(), *orderly, m_session.staffId);
            tx.commit();
        } catch (const DbError &e) {
            ui.error(e.engineText());
            return out;
        }
    }

    std::vector<ReturnReceipt> receipts;
    QStringList leftUnsigned;
    size_t i = 0;
    // After the loop, i is the index of the failing line, or the list size when none failed.
    for (; i < m_lines.size(); ++i) {
        const SignInLine &l = m_lines[i];
        if (!l.ticked)
            continue;
        const LineSaved saved = saveLine(ui, l, receipts, leftUnsigned);
        if (saved == LineSaved::Failed) {
            out.stopped = true;
            break;
        }
        if (saved == LineSaved::NothingLeft)
            continue;
        if (l.action == SignInAction::Return)
            ++out.returned;
        else
            ++out.signedIn;
    }
    // The failing line and the ones after it stay for another try; the rest is done.
    m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(i));

    // Receipts are printed only after all lines are saved, as one batch.
    if (m_settings.printReturnReceipt && m_receipts && !receipts.empty())
        out.receiptsPrinted = printReturnReceipts(m_db, ui, *m_receipts, m_reportsDir, m_session.hospitalName, receipts);

    // Tubes whose orders the outside system no longer holds are listed again, as they still wait.
    if (!leftUnsigned.isEmpty()) {
        const QString now = m_db.serverNow().toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
        for (const QString &code : leftUnsigned) {
            // Re-reads the tube in state '1', which the rows excluded at the last update kept, and
            // adds a fresh line with one shared new time.
            const auto row = m_db.firstRow(kTubeRow + QStringLiteral("WHERE v.TXM000 = ? AND v.JGZT00 = '1' LIMIT 1"), { code });
            if (row)
                m_lines.push_back(lineFromRow(*row, now));
        }
    }
    return out;
}

// Records a hand-over of the given kind for ticked lines that have a barcode. Returns false when
// there is nothing to hand over, the orderly dialog is cancelled or the write fails.
bool SignIn::recordOrderly(Interaction &ui, const QString &kind)
{
    QStringList tubes;
    for (const SignInLine &l : m_lines)
        if (l.ticked && !l.barcode.isEmpty())
            tubes << l.barcode;
    if (tubes.isEmpty()) {
        ui.warn(st::nothingToHandOver(), st::hintCaption());
        return false;
    }
    const auto orderly = confirmOrderly(m_db, ui, m_session);
    if (!orderly)
        return false;
    try {
        Transaction tx(m_db);
        recordHandOver(m_db, tubes, kind, *orderly, m_session.staffId);
        tx.commit();
    } catch (const DbError &e) {
        ui.error(e.engineText());
        return false;
    }
    return true;
}

std::vector<PendingDepartment> SignIn::pendingDepartments()
{
    std::vector<PendingDepartment> out;
    // Counts distinct tubes in state '1' for each requesting department, for inpatients and for
    // outpatients marked SFTJ00 'Y'; MAX only picks the name within each group.
    m_db.forEach(QStringLiteral("SELECT y.SQKS00, MAX(d.BMMC00) AS BMMC00, COUNT(DISTINCT y.TXM000) AS TUBES FROM JY_YW0000 y "
                                "LEFT JOIN BM_BMBM00 d ON d.BMBH00 = y.SQKS00 "
                                "WHERE y.JGZT00 = '1' AND y.TXM000 IS NOT NULL AND y.TXM000 <> '' "
                                "AND (y.MZZYBZ = '1' OR (y.MZZYBZ = '0' AND y.SFTJ00 = 'Y')) "
                                "GROUP BY y.SQKS00 ORDER BY y.SQKS00"),
        {}, [&](const Row &r) {
            out.push_back({ r.integer(QStringLiteral("SQKS00")), r.text(QStringLiteral("BMMC00")).trimmed(),
                int(r.integer(QStringLiteral("TUBES"))) });
        });
    return out;
}

std::vector<PendingTube> SignIn::pendingTubes(qint64 department)
{
    std::vector<PendingTube> out;
    // Same filter as pendingDepartments for one department; GROUP BY folds identical rows of the
    // view into one.
    m_db.forEach(QStringLiteral("SELECT ZYHGHH, BRLX00, BRXM00, ZLXMJC, TXM000 FROM VW_JY_YW0000 "
                                "WHERE JGZT00 = '1' AND SQKS00 = ? AND TXM000 IS NOT NULL AND TXM000 <> '' "
                                "AND (MZZYBZ = '1' OR (MZZYBZ = '0' AND SFTJ00 = 'Y')) "
                                "GROUP BY ZYHGHH, BRLX00, BRXM00, ZLXMJC, TXM000 ORDER BY TXM000, ZLXMJC"),
        { department }, [&](const Row &r) {
            out.push_back({ r.text(QStringLiteral("ZYHGHH")).trimmed(), r.text(QStringLiteral("BRLX00")).trimmed(),
                r.text(QStringLiteral("BRXM00")).trimmed(), r.text(QStringLiteral("ZLXMJC")).trimmed(),
                r.text(QStringLiteral("TXM000")).trimmed() });
        });
    return out;
}

// ---- the sign-in query ----

std::vector<SignedInRow> signedInRows(Database &db, const SignedInQuery &q)
{
    // A barcode, when given, replaces the date and department filters. Otherwise the executing
    // department is applied through a join whose placeholder comes before the WHERE, so its value
    // is bound first. A zero department or q.all turns the department filter off. from and to are
    // compared as "yyyyMMdd HH:mm:ss" text, with their first eight characters as the date bounds.
    QString sql = QStringLiteral("SELECT v.JYYWID, v.TXM000, v.BRXM00, v.ZYHGHH, v.BRLX00, v.ZLXMJC, v.SQKSMC, v.SZKS00, v.SDRXM0, "
                                 "v.BBSDRQ, v.BBSDSJ, v.JGZT00, v.YBH000 FROM VW_JY_YW0000 v ");
    QVariantList p;
    if (!q.barcode.trimmed().isEmpty()) {
        sql += QStringLiteral("WHERE v.JGZT00 = '2' AND v.TXM000 = ?");
        p << q.barcode.trimmed();
    } else {
        if (q.departmentKind == SignedInQuery::DepartmentKind::Executing && q.department && !q.all)
            sql += QStringLiteral("JOIN YJ_YW0000 o ON o.YJDJH0 = v.YJDJH0 AND o.YJKSBH = ? ");
        // The sign-in date bounds first, so the index on it is used; then the exact times.
        sql += QStringLiteral("WHERE v.JGZT00 = '2' AND v.BBSDRQ BETWEEN ? AND ? AND v.BBSDRQ || ' ' || v.BBSDSJ BETWEEN ? AND ?");
        if (q.departmentKind == SignedInQuery::DepartmentKind::Executing && q.department && !q.all)
            p << q.department;
        p << dateOf(q.from) << dateOf(q.to) << q.from << q.to;
        if (q.department && !q.all && q.departmentKind != SignedInQuery::DepartmentKind::Executing) {
            // Any kind other than Requesting and Executing filters on SQBQ00.
            sql += q.departmentKind == SignedInQuery::DepartmentKind::Requesting ? QStringLiteral(" AND v.SQKS00 = ?")
                                                                                 : QStringLiteral(" AND v.SQBQ00 = ?");
            p << q.department;
        }
    }
    sql += QStringLiteral(" ORDER BY v.BBSDRQ, v.BBSDSJ, v.TXM000, v.JYYWID");
    std::vector<SignedInRow> out;
    db.forEach(sql, p, [&](const Row &r) {
        SignedInRow s;
        s.requestId = r.integer(QStringLiteral("JYYWID"));
        s.barcode = r.text(QStringLiteral("TXM000")).trimmed();
        s.name = r.text(QStringLiteral("BRXM00")).trimmed();
        s.number = r.text(QStringLiteral("ZYHGHH")).trimmed();
        s.patientType = r.text(QStringLiteral("BRLX00")).trimmed();
        s.item = r.text(QStringLiteral("ZLXMJC")).trimmed();
        s.department = r.text(QStringLiteral("SQKSMC")).trimmed();
        s.ward = r.text(QStringLiteral("SZKS00")).trimmed();
        s.signedInBy = r.text(QStringLiteral("SDRXM0")).trimmed();
        // The outer trim turns a row with no date and time into an empty string instead of a
        // single space.
        s.signedInAt = (r.text(QStringLiteral("BBSDRQ")).trimmed() + u' ' + r.text(QStringLiteral("BBSDSJ")).trimmed()).trimmed();
        s.state = r.text(QStringLiteral("JGZT00")).trimmed();
        s.sampleNo = r.text(QStringLiteral("YBH000")).trimmed();
        out.push_back(s);
    });
    return out;
}

// Takes a signed-in sample back to state '3'. The sample is keyed by barcode, or by request id
// when there is none. Results are checked before the reason and the confirmation question, then
// again under lock inside the transaction. A receipt is printed after the commit when asked for,
// and its result does not change the return value.
bool returnSignedIn(Database &db, Interaction &ui, const Session &session, const SignInSettings &settings, const SignedInRow &row,
    const QString &reason, PrintSink *receipts, const QString &reportsDir)
{
    const bool byTube = !row.barcode.isEmpty();
    const QString key = byTube ? QStringLiteral("TXM000 = ?") : QStringLiteral("JYYWID = ?");
    const QVariant keyValue = byTube ? QVariant(row.barcode) : QVariant(row.requestId);
    // Once a sample has results it is cancelled in result processing before it can go back.
    const auto inProcess = [&] {
        // The count comes back as text and is compared with "0", so any number of rows in states
        // 4, 5, 6 or 8 blocks the return.
        return db.scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE ") + key
                       + QStringLiteral(" AND JGZT00 IN ('4', '5', '6', '8')"),
                   { keyValue })
            != u"0";
    };
    if (inProcess()) {
        ui.warn(st::resultsExist(), st::hintCaption());
        return false;
    }
    if (reason.trimmed().isEmpty()) {
        ui.warn(st::reasonEmpty(), st::hintCaption());
        return false;
    }
    if (!ui.ask(st::returnQuestion(), st::questionCaption()))
        return false;
    try {
        Transaction tx(db);
        // Read again under lock: the sample may have been numbered meanwhile.
        const std::vector<Row> locked = db.rows(QStringLiteral("SELECT JYYWID, JGZT00 FROM JY_YW0000 WHERE ") + key + db.dialect().forUpdate(), { keyValue });
        bool signedIn = false;
        for (const Row &r : locked) {
            const QString state = r.text(QStringLiteral("JGZT00")).trimmed();
            // Rows reaching a result state since the first check raise an application error, which
            // rolls back and is shown as a warning.
            if (state == u"4" || state == u"5" || state == u"6" || state == u"8")
                refuse(st::resultsExist());
            // At least one row must still be in state '2'; otherwise the sample was returned or
            // changed meanwhile and the call refuses.
            signedIn = signedIn || state == u"2";
        }
        if (!signedIn)
            refuse(st::noLongerSignedIn());
        const QDateTime now = db.serverNow();
        // Also clears PYRQ00 and YBH000 and restamps the date, time and staff with the return;
        // only rows in state '2' change.
        db.exec(QStringLiteral("UPDATE JY_YW0000 SET THYY00 = ?, JGZT00 = '3', BBSDRQ = ?, BBSDSJ = ?, BBSDR0 = ?, PYRQ00 = NULL, "
                               "YBH000 = NULL WHERE ")
                + key + QStringLiteral(" AND JGZT00 = '2'"),
            { reason.trimmed(), now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HH:mm:ss")), session.staffId,
                keyValue });
        tx.commit();
    } catch (const DbError &e) {
        // Refusals raised through refuse are warnings; engine failures are shown as errors.
        if (e.kind() == DbError::Kind::Application)
            ui.warn(e.engineText(), st::hintCaption());
        else
            ui.error(e.engineText());
        return false;
    }
    if (settings.printReturnReceipt && receipts) {
        ReturnReceipt r;
        if (byTube)
            r.barcode = row.barcode;
        else
            r.requestIds = { row.requestId };
        printReturnReceipts(db, ui, *receipts, reportsDir, session.hospitalName, { r });
    }
    return true;
}

} // namespace lis::specimen
