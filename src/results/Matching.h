#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

namespace lis {

class Database;
class Interaction;
struct Session;

namespace results {

// The laboratory's switches that shape matching (对应).
struct MatchingSettings {
    QString chargeFilter = QStringLiteral("N"); // JY_XSYSFXM: "Y" charged requests only, "M" also "T" numbers
    bool barcodelessOnly = false; // JY_TMFKSFKYSHFS: only requests without a tube
    bool microbiology = false; // JY_USEXJJGCL: the workbench runs on microbiology results
    bool dropUnrequestedRows = false; // rows of items no matched request asks for are deleted
};

// One request the matching panel offers (a row of VW_JY_YW0000).
struct MatchCandidate {
    qint64 id = 0;
    QString test, name, requestDate, requestTime, department, barcode, state, stateName, charge;
    bool ticked = false;
    bool bound = false; // already on the sample: unticking takes it off again
    bool charged() const { return charge >= QStringLiteral("2"); }
};

// Who the requests are looked up for.
struct MatchingPatient {
    QString patientNumber; // ZYHGHH
    QString patientType = QStringLiteral("1"); // MZZYBZ
};

// The patient's open requests that may be matched on the instrument: state below 3, never a
// cancelled one (SFBZ00 "6"), the charge filter, only tube-less requests when the switch says so,
// and only requests with a report item on the instrument or on the one it takes items from;
// newest request first.
std::vector<MatchCandidate> openRequests(
    Database &db, const QString &instrument, const MatchingPatient &patient, const MatchingSettings &settings);

// The matching panel's flow for one sample: list, tick (with the questions), confirm, untick.
class Matching {
public:
    Matching(Database &db, const Session &session, Interaction &ui, MatchingSettings settings);

    const MatchingSettings &settings() const { return m_settings; }

    // Lists the patient's requests for the sample (instrument + 1 to 4 digits, on the date). A
    // missing or bad number, an instrument not chosen and a sample number in use are refused with
    // their messages; the list is then empty.
    bool open(const QString &instrument, const QString &date, const QString &digits, const MatchingPatient &patient);
    void clear();

    const std::vector<MatchCandidate> &candidates() const { return m_candidates; }
    const QString &sampleNumber() const { return m_ybh000; }
    const QString &testDate() const { return m_date; }

    // Ticking asks about an uncharged request (the green channel needs right LSTD) and refuses a
    // request without items on the instrument; unticking a request already on the sample takes it
    // off (right CXPY). Returns whether the row changed.
    bool setTicked(int row, bool ticked);
    // Requests ticked and not yet matched.
    bool hasPendingTicks() const;
    // 确定: right BBPY, a sample and at least one ticked request; then one transaction. Returns the
    // sample number when matched; the list then shows the sample's requests ticked.
    std::optional<QString> confirm();
    // Leaving the panel (another sample, another state, closing): pending ticks are confirmed
    // when the user says so, else dropped. Returns the sample matched, if any.
    std::optional<QString> leave();

private:
    void reload();

    Database &m_db;
    const Session &m_session;
    Interaction &m_ui;
    MatchingSettings m_settings;
    QString m_instrument, m_date, m_ybh000;
    MatchingPatient m_patient;
    std::vector<MatchCandidate> m_candidates;
};

// The panel's grid: a tick column and the request's test, patient, date, barcode, state and charge.
class MatchingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Tick, Test, Name, RequestDate, Barcode, State, Charge, ColumnCount };

    explicit MatchingModel(Matching &matching, QObject *parent = nullptr);
    // Re-reads the rows from the flow after it changed them.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    Matching &m_matching;
    std::vector<MatchCandidate> m_rows;
};

} // namespace results
} // namespace lis
