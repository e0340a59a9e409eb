#pragma once

#include "data/demo/DemoCatalog.h"
#include "data/demo/DemoWriter.h"
#include "data/procs/ReferenceFill.h"

#include <QDateTime>
#include <QHash>
#include <map>
#include <memory>

namespace lis::demo {

// Small deterministic generator (splitmix64): the same seed gives the same laboratory on every
// platform and engine.
class Rng {
public:
    explicit Rng(quint64 seed)
        : m_state(seed)
    {
    }
    quint64 next();
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double uniform() { return double(next() >> 11) / double(1ULL << 53); }
    double gauss();
    bool chance(double p) { return uniform() < p; }

private:
    quint64 m_state;
};

struct Patient {
    qint64 id = 0;
    QString name;
    char sex = 'M';
    QString sexText; // sex as the rows carry it
    QString birth; // YYYYMMDD
    QDate birthDate; // birth read once, for the ages of every result
    QString record; // BRBLH0
    int feeClass = 1;
};

struct Visit {
    const Patient *patient = nullptr;
    bool inpatient = false;
    qint64 id = 0; // GHID00 or ZYID00
    QString number; // GHH000 or ZYH000
    int department = 0;
    int ward = 0;
    int doctor = 0;
    QString bed;
    QString diagnosis; // ICD code
};

// One tube of a visit: the requests that share a barcode, and how far along the road they are.
struct TubePlan {
    QString category; // TXMQZ0
    std::vector<int> treatments;
    char state = '0'; // 0 1 2 3 5 6 8
    QDateTime requested;
    bool urgent = false;
    QString returnReason;
    // Forced results (report item -> text) for hand-made cases such as a critical potassium.
    QHash<int, QString> forced;
};

// The values of one tube: the patient's state for this tube, drawn on first use, the values of the
// panels drawn from it (each panel at once, so that its items agree), and the values a hand-made
// case forces, which the panels are built around.
struct TubeValues {
    explicit TubeValues(const QHash<int, QString> &forcedValues)
        : forced(forcedValues)
    {
    }
    const QHash<int, QString> &forced;
    QHash<int, double> numbers; // BGXMID -> value as written
    QHash<int, QString> texts; // BGXMID -> text result
    quint32 conditions = 0; // DemoValues.cpp: what the patient has today
    bool stateDrawn = false;
    bool contains(int id) const { return numbers.contains(id); }
    void insert(int id, double value) { numbers.insert(id, value); }
};

// Writes the laboratory road: patients, registrations and admissions, orders, requests and their
// result rows, through bulk writers. Numbers (barcodes, sample numbers) continue from what the
// database holds.
class RoadWriter {
public:
    RoadWriter(Database &db, const SchemaModel &model, quint64 seed);
    ~RoadWriter();

    Patient &newPatient(const QDate &registered);
    Visit newOutpatientVisit(const Patient &patient, const QDateTime &when, int department);
    Visit newAdmission(const Patient &patient, const QDateTime &when, int ward);
    void writeTube(const Visit &visit, const TubePlan &tube);

    // Reads at once the last sample numbers the database holds for the days from..to (YYYYMMDD), so
    // that numbering a day's samples waits for no query while rows are being sent.
    void loadSampleCounters(const QString &from, const QString &to);
    // No stage of the road is stamped later than this moment (the server's now on the last day).
    void setCap(const QDateTime &cap) { m_cap = cap; }
    // Writes every row handed over so far; the connection is the caller's again afterwards.
    void flush();
    // Stops writing what was handed over and not yet written (on the way out of a failed batch,
    // before its transaction is rolled back).
    void abandon();
    // Moves the sequences past the ids handed out so far; called inside the batch's transaction.
    void syncSequences();

    Rng &rng() { return m_rng; }
    qint64 requests() const { return m_requests; }
    qint64 results() const { return m_results; }
    qint64 patients() const { return m_patients; }
    const std::vector<std::unique_ptr<Patient>> &knownPatients() const { return m_patientList; }

private:
    struct ItemReferences {
        procs::ReferenceSwitches switches;
        std::vector<procs::ReferenceRow> rows;
        QString unit; // JGDW00 of the item's result rows
    };
    // DemoValues.cpp.
    QString valueFor(const catalog::ReportItem &item, const Patient &patient, const QDate &on, TubeValues &tube);
    void drawState(const Patient &patient, const QDate &on, TubeValues &tube);
    void drawPanel(int itemId, const Patient &patient, const QDate &on, TubeValues &tube);
    double fromReference(int itemId, const Patient &patient, const QDate &on, double z);
    QString nextBarcode(const QString &prefix);
    QString nextSample(const QString &instrument, const QString &date);

    Database &m_db;
    // The rows are sent on a thread of their own while the next are built; the writers below use it.
    std::unique_ptr<BulkPipeline> m_pipeline;
    Rng m_rng;
    IdBlock m_patientIds, m_registrationIds, m_admissionIds, m_orderIds, m_requestIds, m_resultIds;
    std::unique_ptr<RowWriter> m_patientsOut, m_registrationsOut, m_admissionsOut, m_ordersOut, m_requestsOut, m_tempOut, m_finalOut;
    std::vector<std::unique_ptr<Patient>> m_patientList;
    qint64 m_barcode = 0;
    qint64 m_registrationNumber = 0;
    qint64 m_admissionNumber = 0;
    std::map<QString, int> m_sampleCounters; // instrument + date -> last number
    QString m_countedFrom, m_countedTo; // the days whose counters are all loaded
    QHash<int, ItemReferences> m_references; // by BGXMID, as JY_XMCKZ0 holds them
    QString m_collectionPrefix;
    QDateTime m_cap;
    qint64 m_requests = 0, m_results = 0, m_patients = 0;
};

QString dateText(const QDate &d);
QString timeText(const QTime &t);

} // namespace lis::demo
