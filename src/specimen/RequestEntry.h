#pragma once

#include "specimen/CollectionDevices.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {
class Database;
class Interaction;
class Parameters;
struct Session;
} // namespace lis

namespace lis::specimen {

// The patient of request entry, from SP_SS_GETBRXX.
struct RequestPatient {
    bool valid = false;
    QString patientType; // "0" outpatient, "1" inpatient
    QString number; // registration / inpatient number
    qint64 patientId = 0;
    qint64 visitId = 0; // SF_BRXXB0.GHID00 / ZY_BRXXB0.ZYID00
    bool healthCheck = false; // registered here as a health-check person: requests are examination requests
    QString name, sex, age, recordNo, bed;
    QString insuranceKind; // YBLB00; empty: a self-paying patient
    QString insuredClass; // YBBRLB
    QString insuranceName;
    QString feeClass; // FBBH00 as text
    QString feeClassName;
    double balance = 0;
    bool insured() const { return !insuranceKind.isEmpty(); }
};

// What the item box may offer: the rows of `view` whose LBBH00 is one of `classes` and, for an
// insured patient, whose YBKEY0 is one of `insuranceKeys` (the patient's kind, class and fee class,
// and "*" for items outside the insurance catalogue).
struct ItemFilter {
    QString view;
    QStringList classes;
    QStringList insuranceKeys; // empty: no insurance condition
};
ItemFilter itemFilterFor(const RequestPatient &patient);

// The executing department of an item, first match: the user's department for an item that the
// user's department executes itself (BM_ZLZD00.DLKSZX 'Y'); the rule for the requesting department
// and item (VW_YS_YJJSKS); the item's executing department (VW_YS_YJZXKS); the user's department.
qint64 executingDepartment(Database &db, qint64 item, qint64 requestingDepartment, qint64 userDepartment);

struct SubItem {
    qint64 id = 0; // ZXMID0
    QString name; // ZLXMJC
    QString unit; // JGDW00
    QString specimen; // BBID00
    bool ticked = true;
};

struct SpecimenChoice {
    QString code; // BBID00
    QString name; // BBMC00
};

// The entry fields of one order.
struct RequestForm {
    qint64 order = 0; // 0: a new order
    qint64 item = 0;
    QString itemName;
    QString specimen; // BBID00
    qint64 doctor = 0;
    qint64 department = 0; // requesting department
    QString diagnosisCode;
    QString diagnosisText;
    QString remark;
    bool urgent = false;
};

// One order of the list (VW_JY_JYSQXM).
struct RequestOrderRow {
    qint64 order = 0; // YJDJH0
    qint64 item = 0;
    QString itemName, stateName, state, unit, specimen, specimenName, doctorName, departmentName, execDepartmentName;
    QString date, time, diagnosisCode, diagnosis, executor, execDate, remark;
    double quantity = 0, executedQuantity = 0;
    bool urgent = false;
    qint64 doctor = 0, department = 0, execDepartment = 0;
    qint64 writesOff = 0; // CXDJH0
};

// Which orders the list shows: pending (XMZT00 0, 1, 2) or executed (3, 4); live orders, or the
// write-off orders (any state) in place of them; requested in the date range (YYYYMMDD).
struct OrderFilter {
    bool executed = false;
    bool writeOffs = false;
    QString from;
    QString to;
};

// Test request entry ("检验单申请"): the patient by number or card (or registered here as a
// health-check person), the orders of the patient's number that the user's department requested or
// executes, and the order actions: save (add or change), delete, execute, cancel an execution and
// write off. Every question is asked before the action's one transaction opens; a refusal leaves
// nothing written.
class RequestEntry {
public:
    RequestEntry(Database &db, const Session &session, const Parameters &params);

    // Enter in the number box: the patient of a registration ("0") or inpatient ("1") number.
    bool choosePatient(Interaction &ui, const QString &patientType, const QString &number);
    // 读卡: the card's patient; the reader's message, or "无效卡", when it gives none.
    bool chooseByCard(Interaction &ui, CardReader &reader);
    // 体检人员: registers a walk-in or health-check person and makes them the patient. The entered
    // values are checked first ("姓名不能为空！" ...).
    bool registerHealthCheckPerson(Interaction &ui, const QString &name, const QString &sex, const QString &birthDate);
    const RequestPatient &patient() const { return m_patient; }
    void clearPatient();

    ItemFilter itemFilter() const { return itemFilterFor(m_patient); }
    // 增加: refused without a patient.
    bool canAdd(Interaction &ui) const;
    // The fields of a new order for the current patient: the user as doctor, the user's department.
    RequestForm newForm() const;
    // The fields of an order of the list.
    RequestForm formOf(const RequestOrderRow &row) const;

    // Choosing an item: its sub-items (all ticked for a new order, else as the order stores them in
    // YJ_YWMX00) and its specimens (BM_JYXMBB; every specimen when the item names none).
    void chooseItem(qint64 item, qint64 order);
    std::vector<SubItem> &subItems() { return m_subItems; }
    const std::vector<SubItem> &subItems() const { return m_subItems; }
    const std::vector<SpecimenChoice> &specimens() const { return m_specimens; }
    // The specimen an item suggests: its own when allowed, else the first allowed.
    QString defaultSpecimen(qint64 item) const;
    void tickAll(bool ticked);

    // The first message that stops a save, empty when the fields may be saved.
    QString validate(const RequestForm &form) const;
    // 保存: the order added or changed through SP_YS_JYSQWH in one transaction. The order number, or
    // nullopt after the message.
    std::optional<qint64> save(Interaction &ui, const RequestForm &form);
    // After adding, unless JY_JYXMLRSFBTSZJKK is "Y": "是否继续增加新的检验单！". True: a new entry.
    bool askContinueAdding(Interaction &ui) const;

    // The order list.
    void reload(const OrderFilter &filter);
    void reload() { reload(m_filter); }
    const OrderFilter &filter() const { return m_filter; }
    const std::vector<RequestOrderRow> &rows() const { return m_rows; }

    // 删除: the requesting doctor's own order below XMZT00 "2", after the question.
    bool remove(Interaction &ui, int row);
    // 执行: the chosen rows after one question; rows of other departments refused one by one. The
    // number of orders executed.
    int execute(Interaction &ui, const std::vector<int> &rows);
    // 撤销: the execution of one order cancelled after the question ("撤消完成！").
    bool cancelExecution(Interaction &ui, int row);
    // 冲销: one order written off after the question, its laboratory rows charged "6"; refused
    // ("已处理无法冲销！") once the laboratory processes its results.
    bool writeOff(Interaction &ui, int row);

private:
    bool loadPatient(Interaction &ui, const QString &patientType, const QString &number, qint64 patientId);
    bool writeOffBlocked(qint64 order) const;

    Database &m_db;
    const Session &m_session;
    const Parameters &m_params;
    RequestPatient m_patient;
    OrderFilter m_filter;
    std::vector<RequestOrderRow> m_rows;
    std::vector<SubItem> m_subItems;
    std::vector<SpecimenChoice> m_specimens;
};

// The order list's grid.
class RequestOrderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Item,
        State,
        Quantity,
        ExecutedQuantity,
        Unit,
        Specimen,
        Urgent,
        Doctor,
        Department,
        ExecDepartment,
        Date,
        Time,
        Diagnosis,
        Executor,
        ExecDate,
        Order,
        WritesOff,
        Remark,
        ColumnCount
    };
    explicit RequestOrderModel(RequestEntry &entry, QObject *parent = nullptr);
    void reset();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    RequestEntry &m_entry;
};

// The sub-item grid: a tick per sub-item.
class SubItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Tick, Name, Unit, ColumnCount };
    explicit SubItemModel(RequestEntry &entry, QObject *parent = nullptr);
    void reset();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    RequestEntry &m_entry;
};

} // namespace lis::specimen
