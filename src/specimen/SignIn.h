#pragma once

#include "specimen/CollectionDevices.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace lis {
class Database;
class Interaction;
class Parameters;
class PrintSink;
class Row;
struct Session;
} // namespace lis

namespace lis::specimen {

// What sign-in reads once when its window is created.
struct SignInSettings {
    QString hisMode; // JY_LIS_AND_HIS: "TOHIS", "TO_ZHIYHIS", "VXJYJK", empty = none
    bool orderlyHandOver = false; // JY_HGJYKSFJJ: the delivering orderly confirms before a save
    bool outpatientsSignIn = false; // JY_MZSFQS
    bool examinationsSignIn = false; // JY_TJSFQS
    bool printReturnReceipt = false; // JY_BBTHSFDYBBHZD
    QString collectionPrefix; // SGCJQZ in force (JY_SGCJZD DQZY00 'Y'); empty when none

    static SignInSettings read(Database &db, const Parameters &params);
    bool hisCharging() const { return hisMode == u"TOHIS" || hisMode == u"TO_ZHIYHIS"; }
    bool externalOrders() const { return hisMode == u"VXJYJK"; }
};

// The orders of an outside hospital system that checks and executes laboratory orders itself
// (JY_LIS_AND_HIS "VXJYJK"). Its tables belong to that system; a plug-in reaches them.
class ExternalOrderLink {
public:
    virtual ~ExternalOrderLink() = default;
    struct Answer {
        bool ok = false;
        QString message; // why not, when !ok
        std::vector<qint64> orders; // cancelledOrders: cancelled there; execute: no longer active there
    };
    // Which of the orders were cancelled in the outside system (a tube of them is not signed in).
    virtual Answer cancelledOrders(const std::vector<qint64> &orders) = 0;
    // Marks the orders' active charge lines executed by the user; answers the orders whose lines
    // were no longer active (they stay unsigned).
    virtual Answer execute(const std::vector<qint64> &orders, const QString &workNumber) = 0;
};
class UnconfiguredExternalOrderLink : public ExternalOrderLink {
public:
    Answer cancelledOrders(const std::vector<qint64> &) override;
    Answer execute(const std::vector<qint64> &, const QString &) override;
};

enum class SignInAction { SignIn, Return };

// One line of the sign-in grid: a tube, or an order of a request without barcode.
struct SignInLine {
    bool ticked = true; // 签收
    QString prefix; // 前缀 TXMQZ0
    QString colour; // TXMYSZ "r,g,b"
    QString barcode; // 条形码; empty on an order line
    SignInAction action = SignInAction::SignIn; // 签收/退还
    QString reason; // 退还原因
    QString collector; // 采集人 CJRXM0
    QString collectedAt; // 采集时间 CYRQSJ
    QString receiver; // 签收人
    QString receivedAt; // 签收时间 "YYYYMMDD HH:MM:SS" from the server when scanned
    qint64 order = 0; // YJDJH0 of an order line, 0 for a tube
    QString urgent; // YXBZ00
    bool isOrderLine() const { return order != 0; }
};

struct ScanResult {
    enum Kind { Refused, Added, AlreadyListed } kind = Refused;
    int line = -1; // the line added or found
};

// One request row of a line as shown below the grid (VW_JY_BBCJXX).
struct LineRequest {
    QString item, specimen, patient, number, patientType, department, state, requestedAt;
};

struct SignInSaveOutcome {
    int signedIn = 0; // lines signed in
    int returned = 0; // lines returned
    bool stopped = false; // a line failed: it and the lines after it are still in the grid
    int receiptsPrinted = 0;
};

// Tubes collected and not yet signed in, by requesting department (查看).
struct PendingDepartment {
    qint64 department = 0;
    QString name;
    int tubes = 0;
};
struct PendingTube {
    QString number, patientType, name, item, barcode;
};

// The return reasons offered: the dictionary's (XT_ZD0000 BBTHYY in use), in its order.
QStringList returnReasons(Database &db);
// The departments a sign-in query may choose (BM_BMBM00 by number): id and name.
std::vector<std::pair<qint64, QString>> signInDepartments(Database &db);

// The orderly who hands tubes over: asked for work number and password until they check out or
// the user cancels. nullopt when cancelled.
std::optional<qint64> confirmOrderly(Database &db, Interaction &ui, const Session &session);
// The same check for one pair: the message to show, or the orderly's staff id.
struct OrderlyCheck {
    std::optional<qint64> staffId;
    QString message;
};
OrderlyCheck checkOrderly(Database &db, Interaction &ui, const Session &session, const QString &workNumber, const QString &password);

// Hand-over kinds of JY_HGSJJL.
inline QString takenFromWard()
{
    return QStringLiteral("1");
}
inline QString deliveredToLaboratory()
{
    return QStringLiteral("2");
}
// Writes one hand-over row of `kind` per tube that has none yet, in the caller's transaction.
// Returns the rows written.
int recordHandOver(Database &db, const QStringList &tubes, const QString &kind, qint64 orderly, qint64 receiver);

// The return receipt (JY_BBTHHZD): one page per returned tube (by barcode) or request row (by
// JYYWID). Prints through `sink`, outside any transaction; a missing layout is said and nothing
// prints. Returns the receipts printed.
struct ReturnReceipt {
    QString barcode; // the tube (VW_JY_BBTHDY), or
    std::vector<qint64> requestIds; // the request rows without barcode (VW_JY_BBTHDY_WTXM)
};
int printReturnReceipts(Database &db, Interaction &ui, PrintSink &sink, const QString &reportsDir, const QString &hospitalName,
    const std::vector<ReturnReceipt> &receipts);

// The sign-in of one workstation: the lines scanned or looked up, saved line by line.
class SignIn {
public:
    SignIn(Database &db, const Session &session, SignInSettings settings);
    ~SignIn();

    const SignInSettings &settings() const { return m_settings; }
    void setDevices(HisCharging *his, ExternalOrderLink *orders);
    // Where return receipts go; none set: they are not printed.
    void setReceiptOutput(PrintSink *sink, QString reportsDir);

    // Enter in 标本条形码. The orderly window scans without the department check.
    ScanResult scan(Interaction &ui, const QString &scanned, bool checkDepartment = true);
    // Enter in the number box: the requests without barcode of an inpatient (住院号) or outpatient
    // (门诊号) number, one line per order. Returns the lines added.
    int addRequestsWithoutBarcode(Interaction &ui, const QString &number, bool inpatient);

    const std::vector<SignInLine> &lines() const { return m_lines; }
    std::vector<SignInLine> &editableLines() { return m_lines; }
    bool hasLines() const { return !m_lines.empty(); }
    void clear() { m_lines.clear(); }
    // The request rows of a line.
    std::vector<LineRequest> requestsOf(int line);

    // 保存(&S): each line in a transaction of its own; a failing line stops the save with that line
    // and the ones after it left in the grid.
    SignInSaveOutcome save(Interaction &ui);
    // 护工送检确认 (kind 2) and the orderly window's 保存 (kind 1): the orderly confirms and every
    // ticked tube gets its hand-over row. True when written (the grid is then cleared).
    bool recordOrderly(Interaction &ui, const QString &kind);

    std::vector<PendingDepartment> pendingDepartments();
    std::vector<PendingTube> pendingTubes(qint64 department);

private:
    std::optional<QString> refusal(const QString &state, const QString &patientType, const QString &examination) const;
    enum class LineSaved { Saved, NothingLeft, Failed };
    LineSaved saveLine(Interaction &ui, const SignInLine &line, std::vector<ReturnReceipt> &receipts, QStringList &leftUnsigned);
    bool chargeOrders(Interaction &ui, const SignInLine &line, const std::vector<qint64> &orders);
    SignInLine lineFromRow(const Row &row, const QString &receivedAt) const;
    QString lineCondition(const SignInLine &line, QVariantList &params, const QString &alias = QStringLiteral("A")) const;

    Database &m_db;
    const Session &m_session;
    SignInSettings m_settings;
    UnconfiguredHisCharging m_noHis;
    UnconfiguredExternalOrderLink m_noOrders;
    HisCharging *m_his = &m_noHis;
    ExternalOrderLink *m_orders = &m_noOrders;
    PrintSink *m_receipts = nullptr;
    QString m_reportsDir;
    std::vector<SignInLine> m_lines;
};

// The sign-in query (标本签收查询): signed-in rows and their return.
struct SignedInQuery {
    QString barcode;
    enum class DepartmentKind { Executing, Requesting, Ward } departmentKind = DepartmentKind::Executing;
    qint64 department = 0; // 0: any
    QString from, to; // "YYYYMMDD HH:MM:SS" sign-in time range
    bool all = false; // 全部: every signed-in row of the period, any department
};
struct SignedInRow {
    qint64 requestId = 0;
    QString barcode, name, number, patientType, item, department, ward, signedInBy, signedInAt, state, sampleNo;
};
std::vector<SignedInRow> signedInRows(Database &db, const SignedInQuery &query);
// 退还: returns the row's tube (or the row itself without a barcode) with the reason, clearing its
// sample number; asks first, outside the transaction; prints the receipt when the setting says so.
bool returnSignedIn(Database &db, Interaction &ui, const Session &session, const SignInSettings &settings, const SignedInRow &row,
    const QString &reason, PrintSink *receipts, const QString &reportsDir);

} // namespace lis::specimen
