#pragma once

#include "specimen/CollectionDevices.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace lis {
class Database;
class Interaction;
class ListDocument;
class Parameters;
class PrintSink;
struct Session;
} // namespace lis

namespace lis::specimen {

// What the outpatient barcode printing window reads once when it is created.
struct OutpatientLabelSettings {
    int barcodeLength = 10; // JY_TXMLENGTH: the length of every barcode typed here
    bool printVoucher = false; // JY_BBCJ_SFDYBRXX: the pickup voucher after printing and saving
    QString bloodDrawItems; // JY_XGCXXM: the items offered under 相关采血项目

    static OutpatientLabelSettings read(Database &db, const Parameters &params);
};

// The patient box.
struct LabelPatient {
    bool valid = false;
    QString registrationNo; // GHH000 / ZYHGHH
    qint64 patientId = 0; // BRID00
    qint64 visitId = 0; // GHID00 of the registration; 0 for a group-examination patient
    bool groupExamination = false;
    QString name, sex, age, recordNo, feeClassName, department, diagnosis, balance;
};

// One request row of the grid, in its columns' order, and what is kept beside it.
struct LabelRow {
    qint64 requestId = 0; // JYYWID
    QString itemName; // 检验项目 ZLXMJC
    bool ticked = false; // 采集
    QString prefix; // 前缀 TXMQZ0
    QString barcode; // 条形码 TXM000 (as typed)
    QString specimen; // 标本 BBMC00
    QString quantity; // 采集量 BBCJL0
    QString requirement; // 采集要求 CJBZ00
    double amount = 0; // 金额 ZJE000
    QString requestDate; // 开单日期 KDRQ00
    QString doctor; // 医生 SQYSXM
    qint64 group = 0; // 分组号 YJFZH0
    // kept beside the grid
    qint64 order = 0; // YJDJH0
    QString state; // JGZT00: "0" 待打印, "1" 已打印
    QString remark; // BBSM00
    QString colour; // TXMYSZ "r,g,b"
    QString savedBarcode; // the barcode as read
};

// The label printing library (TxmPrint, HZDTxmPrint and the pickup receipt HzdPrint): each call
// prints through the printing module and answers whether it went out. Tests count the calls.
class LabelLibrary {
public:
    virtual ~LabelLibrary() = default;
    virtual bool txmPrint(const QString &orderList, qint64 staffId) = 0;
    virtual bool hzdTxmPrint(const QString &orderList, qint64 staffId) = 0;
    virtual bool hzdPrint(const QString &registrationNo, const QString &orderList) = 0;
};

// The printing module behind that interface, printing to `sink`.
class PrintingLabelLibrary : public LabelLibrary {
public:
    PrintingLabelLibrary(Database &db, Interaction &ui, PrintSink &sink)
        : m_db(db)
        , m_ui(ui)
        , m_sink(sink)
    {
    }
    bool txmPrint(const QString &orderList, qint64 staffId) override;
    bool hzdTxmPrint(const QString &orderList, qint64 staffId) override;
    bool hzdPrint(const QString &registrationNo, const QString &orderList) override;

private:
    Database &m_db;
    Interaction &m_ui;
    PrintSink &m_sink;
};

// Outpatient barcode printing ("门诊条码打印"): a patient's waiting and printed requests, whose
// tubes are numbered and labelled here (打印), typed by hand (保存), cleared, numbered without
// printing, signed off, and signed in at the counter's sign-in box; and the examination delivery
// list. Questions are asked and labels printed with no transaction open; every write is one short
// transaction.
class OutpatientLabels {
public:
    OutpatientLabels(Database &db, const Session &session, OutpatientLabelSettings settings);

    const OutpatientLabelSettings &settings() const { return m_settings; }
    void setCardReader(CardReader *card) { m_card = card ? card : &m_noCard; }

    // Enter in the registration box: the patient of a registration number, else a group-examination
    // patient with that number; the header and the requests of the date range. False after
    // "该人员检验信息不存在！" when the patient has no request.
    bool choose(Interaction &ui, const QString &registrationNo, const QString &from, const QString &to);
    // The card button: the card's patient; "无效卡" (or the reader's own message) when none.
    bool chooseByCard(Interaction &ui, const QString &from, const QString &to);
    void reload();
    void clear();

    const LabelPatient &patient() const { return m_patient; }
    const std::vector<LabelRow> &rows() const { return m_rows; }
    std::vector<LabelRow> &editableRows() { return m_rows; }
    bool hasUnsavedEdits() const;

    // 相关采血项目: the items of JY_XGCXXM (id, name).
    std::vector<std::pair<qint64, QString>> relatedItems();
    // Double click on one: a blood-draw order for the patient's registration, executed and charged.
    bool orderBloodDraw(Interaction &ui, qint64 item);

    // 打印(&P): arrears check, execution of the ticked orders (not for group-examination patients),
    // then TxmPrint, HZDTxmPrint and, with JY_BBCJ_SFDYBRXX, HzdPrint. Nothing ticked: no call.
    bool print(Interaction &ui, LabelLibrary &library);

    // A barcode typed into a row's cell: false after the refusal's message, the cell emptied.
    bool typeBarcode(Interaction &ui, int row, const QString &typed);
    // 保存: the typed barcodes of the ticked rows stored on their orders' rows. The orders saved
    // (empty when nothing was).
    std::vector<qint64> save(Interaction &ui);
    // After 保存 with JY_BBCJ_SFDYBRXX: the pickup voucher of the saved orders.
    bool printVoucher(LabelLibrary &library, const std::vector<qint64> &orders);

    // The pop-up menu.
    bool clearSingle(Interaction &ui, int row);
    bool clearGroup(Interaction &ui, int row);
    bool generateSingle(Interaction &ui, int row);
    bool generateGroup(Interaction &ui, int row);
    // 取消(&D): the ticked rows' barcodes cleared after the question.
    bool cancelTicked(Interaction &ui);
    // 签发: the listed barcodes marked printed again; how many rows.
    int signOff();

    // The sign-in box: true when the tube was signed in (the message names its collection time).
    bool signIn(Interaction &ui, const QString &scanned);

    // 送检打印: the examination tubes collected in the period (YYYYMMDDHH:MM:SS bounds, the
    // registration number optional) and not on a delivery list yet; once the list went out,
    // markDelivered stamps exactly its rows.
    struct Delivery {
        std::unique_ptr<ListDocument> document;
        std::vector<qint64> requests;
    };
    Delivery deliveryList(const QString &from, const QString &to, const QString &registrationNo);
    void markDelivered(const std::vector<qint64> &requests);

    // Whether a typed text can be a barcode here: JY_TXMLENGTH digits, nothing else.
    static bool barcodeFormatFits(const QString &typed, int length);

private:
    bool load(Interaction &ui, qint64 patientId, const QString &registrationNo, bool group);
    void loadRows();
    std::vector<qint64> tickedOrders() const;
    bool rowAt(int row) const { return row >= 0 && row < int(m_rows.size()); }
    bool clearWhere(Interaction &ui, const QString &key, const QVariantList &params);
    bool generate(Interaction &ui, const std::vector<qint64> &orders, bool group);

    Database &m_db;
    const Session &m_session;
    OutpatientLabelSettings m_settings;
    UnconfiguredCardReader m_noCard;
    CardReader *m_card = &m_noCard;
    LabelPatient m_patient;
    std::vector<LabelRow> m_rows;
    QString m_from, m_to;
};

// The request grid over the rows: 采集 is a check box, 条形码 and 采集量 are edited in place; a
// typed barcode goes through `barcodeCheck` (the window's message boxes), which may refuse it.
class LabelRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Item, Tick, Prefix, Barcode, Specimen, Quantity, Requirement, Amount, RequestDate, Doctor, Group, State, ColumnCount };
    explicit LabelRowsModel(OutpatientLabels &labels, QObject *parent = nullptr);
    void setBarcodeCheck(std::function<bool(int, const QString &)> check) { m_check = std::move(check); }
    void reset();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    OutpatientLabels &m_labels;
    std::function<bool(int, const QString &)> m_check;
};

} // namespace lis::specimen
