#pragma once

#include "specimen/CollectionDevices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace lis {
class Database;
class Interaction;
class Parameters;
class ListDocument;
struct Session;
} // namespace lis

namespace lis::specimen {

// What the collection window reads once when it is created: the system parameters and the
// workstation's settings.
struct CollectionSettings {
    QString hisMode; // JY_LIS_AND_HIS: "TOHIS", "TO_ZHIYHIS", empty = none
    bool dateRestricted = false; // JY_BBCJRQKZ: the request list keeps to the request-date range
    bool byPatient = false; // JY_CJBTGHTJMXS: requests of the patient instead of the visit
    bool cardBeforeSave = false; // JY_SFCKCJBB
    bool groupExaminations = false; // JY_BBCJSFQYSXJK
    bool printVoucher = false; // JY_BBCJ_SFDYBRXX
    QStringList labDepartments; // JY_JYKSBH
    QString excludedItems; // JY_XGCXXM: the blood-draw fee item ("0" when missing)
    QStringList drawPrefixes; // JY_CXFSGQZ: tube categories that incur the blood-draw fee
    QString collectionPrefix = QStringLiteral("NO"); // SGCJQZ in force
    bool takePhoto = false; // Lis.INI YQSZ/SFJYBRTX

    static CollectionSettings read(Database &db, const Parameters &params);
    // The blood-draw box is shown for one fee item and at least one tube category.
    bool bloodDrawShown() const;
    qint64 bloodDrawItem() const;
    bool hisCharging() const { return hisMode == u"TOHIS" || hisMode == u"TO_ZHIYHIS"; }
    bool isLabDepartment(qint64 department) const;
};

// A line of the patient list.
struct PatientListRow {
    QString patientType; // MZZYBZ
    qint64 visitId = 0; // ZYGHID; 0 for a group-examination line
    QString number; // ZYHGHH
    QString name;
    QString bed;
    qint64 patientId = 0;
    int uncollected = 0, collected = 0, returned = 0, urgent = 0;
    bool examination() const { return visitId == 0; }
};

struct PatientQuery {
    bool inpatient = false;
    QString from, to; // request dates YYYYMMDD
    qint64 ward = 0; // inpatients: the ward
    QString number; // typed registration / inpatient number
    QString name; // typed name, a part of it
    qint64 cardPatientId = 0; // a read card's patient
    bool examinationDepartment = false; // the user's department does health checks: only those
};

// The patient box.
struct CollectionPatient {
    bool valid = false;
    QString patientType;
    QString number;
    qint64 visitId = 0;
    qint64 patientId = 0;
    bool examination = false;
    QString recordNo, name, sex, age, feeClass, feeClassName, bed, department, diagnosis, balance;
};

// One request row of the grid, in its columns' order, and the values kept beside it.
struct CollectionRow {
    qint64 requestId = 0; // JYYWID
    QString itemName; // ZLXMJC
    bool ticked = false; // 采集
    QString prefix; // TXMQZ0
    QString urgent; // YXBZ00
    QString barcode; // TXM000
    QString doctor; // SQYSXM
    double amount = 0; // ZJE000
    QString specimen; // BBMC00
    QString quantity; // BBCJL0
    QString remark; // BBSM00
    QString requirement; // CJBZ00
    QString requestDate; // KDRQ00
    QString returnReason; // THYY00
    QString pickupSerial; // QDXH00
    // kept beside the grid
    QString chargeState; // SFBZ00
    qint64 order = 0; // YJDJH0
    qint64 item = 0; // ZLXMID
    qint64 patientId = 0; // BRID00
    QString state; // JGZT00
    QString noTubeAllowed; // SFTMWK
    QString substitute; // TDJTTM: the category's substitute prefix
    QString tubeCharged; // TMSFSF
    QString colour; // TXMYSZ "r,g,b"
    QString savedBarcode; // the barcode as read, to tell an edit
};

enum class ListFilter { Waiting, Collected, Returned };

// What happened to a scan.
struct ScanOutcome {
    enum Kind { Refused, Declined, NoMatch, Filled, Unchanged } kind = Refused;
    int filled = 0;
};

struct SaveOptions {
    bool drawTicked = false; // the blood-draw box
    int drawQuantity = 1;
};

struct SaveOutcome {
    bool saved = false;
    std::vector<qint64> requests; // JYYWID saved
    std::vector<qint64> orders; // YJDJH0 saved
    QStringList tubes;
    qint64 drawOrder = 0; // the blood-draw fee order created
    QString photoMessage; // why no photo was stored (when one was wanted)
};

// The collection of one workstation: the patient chosen, the request rows shown and the tubes
// taken over from other patients. Scanning and ticking change only this state; saving writes it in
// one short transaction. Questions are asked before any transaction opens.
class Collection {
public:
    Collection(Database &db, const Session &session, const Parameters &params, CollectionSettings settings);
    ~Collection();

    const CollectionSettings &settings() const { return m_settings; }
    void setDevices(HisCharging *his, CardReader *card, PatientCamera *camera);

    std::vector<PatientListRow> patients(const PatientQuery &query);
    // The wards and departments a ward nurse may list (BM_BMBM00 natures "0" and "9").
    std::vector<std::pair<qint64, QString>> wards();
    // In TO_ZHIYHIS mode an inpatient number has 11 characters: shorter ones are padded with "0";
    // false (after the message) for a longer one.
    bool normaliseInpatientNumber(Interaction &ui, QString &number) const;
    // In TO_ZHIYHIS mode the ward's orders come from the external system before inpatients are
    // listed; a failure is reported and the list is shown all the same.
    void importWardOrders(Interaction &ui, qint64 ward, const QString &from, const QString &to);
    // 读卡: the card's patient id, or 0 after the reader's message.
    qint64 readCard(Interaction &ui);
    // Chooses a patient of the list: reads the header, the request rows of the filter and, for
    // outpatients whose rows are preselected (JY_JYCJSFBQX "N"), runs the three passes of selectAll.
    void choosePatient(const PatientListRow &row, ListFilter filter, const QString &from, const QString &to, qint64 ward);
    void setFilter(ListFilter filter);
    void reload();
    void clear();

    const CollectionPatient &patient() const { return m_patient; }
    const std::vector<CollectionRow> &rows() const { return m_rows; }
    std::vector<CollectionRow> &editableRows() { return m_rows; }
    const QStringList &takenOver() const { return m_takenOver; }
    ListFilter filter() const { return m_filter; }

    // Enter in the barcode box.
    ScanOutcome scan(Interaction &ui, const QString &scanned);
    // 全选: every row ticked but a second order of an item already ticked; rows without a tube
    // category that need one unticked; of a collection group only the orders of its first rank.
    void selectAll();
    // 欠费 and 金额 of the ticked rows still without a tube, with the blood draws.
    struct Amounts {
        double arrears = 0;
        double amount = 0;
    };
    Amounts amounts(int bloodDraws) const;

    SaveOutcome save(Interaction &ui, const SaveOptions &options);
    // 删除 of the row at `index` (its tube, or the row alone when it has none).
    bool undo(Interaction &ui, int index);
    // 签发: the collected rows of the grid's tubes marked collected again.
    int signOff();

    // 取单序号: the first row's pickup serial, else the sequence's current value on a weekday with
    // a prefix (drawn anew when none was drawn yet), else "0".
    QString pickupSerial();
    // The prefix name of today's weekday.
    QString pickupPrefixName();

    // The ward's delivery list of the date range; the rows are stamped as printed by markDelivered
    // once the list went out.
    std::unique_ptr<ListDocument> deliveryList(const QString &from, const QString &to, qint64 ward);
    void markDelivered(const QString &from, const QString &to, qint64 ward);
    std::unique_ptr<ListDocument> uncollectedList(const QString &from, const QString &to, qint64 ward);

    // The rows' orders as the pickup voucher takes them: "0" when none, else comma-joined.
    QString orderList(const SaveOutcome &saved) const;

    // The patient photo stored with the request row at `index` when it was collected (JPEG bytes of
    // JY_BRXMPC.EPHOTO); empty when it has none.
    QByteArray photo(int index);

private:
    void loadHeader(const PatientListRow &row);
    void loadRows();
    bool checkCard(Interaction &ui);
    void createBloodDraw(Interaction &ui, const SaveOptions &options, SaveOutcome &out);
    void storePhoto(SaveOutcome &out);
    QString dateCondition(const QString &column, QVariantList &params) const;

    Database &m_db;
    const Session &m_session;
    const Parameters &m_params;
    CollectionSettings m_settings;
    UnconfiguredHisCharging m_noHis;
    UnconfiguredCardReader m_noCard;
    UnconfiguredCamera m_noCamera;
    HisCharging *m_his = &m_noHis;
    CardReader *m_card = &m_noCard;
    PatientCamera *m_camera = &m_noCamera;

    PatientListRow m_row;
    CollectionPatient m_patient;
    std::vector<CollectionRow> m_rows;
    QStringList m_takenOver;
    ListFilter m_filter = ListFilter::Waiting;
    QString m_from, m_to;
    qint64 m_ward = 0;
};

// The three passes of selectAll on rows, with the collection group (XMLB00) and rank (YXJB00) of
// the items that have one.
struct CollectionGroup {
    QString group;
    int rank = 0;
};
void selectAllRows(std::vector<CollectionRow> &rows, const std::map<qint64, CollectionGroup> &groups);

// Whether a scanned text can be a barcode of its category: the category's length TXMCD0, printable
// ASCII without blanks or control characters, and all digits when the category's prefix is digits.
bool barcodeFitsCategory(const QString &scanned, int categoryLength);

} // namespace lis::specimen
