#pragma once

#include "results/ResultChoices.h"
#include "results/SampleList.h"

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace lis {

class Database;
class Interaction;
struct Session;

namespace results {

// How a result is drawn: black, red (above the range, or a text result outside it) or blue (below).
enum class ResultColour { Normal = 0, High = 1, Low = 2 };

// The colour of a result by the laboratory's one flag rule (procs/ResultFlag.h), against the limits
// on its row: the same judgement the reference fill stores in JGZCBZ. Items shown without reference
// values (CKZBL0 "Y") are never coloured.
ResultColour resultColour(const QString &result, const QString &jglx00, const QString &ckxx00, const QString &cksx00, const QString &ckfw00,
    const QString &ckzbl0);

// What a numeric result cell takes: digits, ".", "-", "<" and ">" only; anything else is dropped.
bool isNumericEntry(const QString &text);

// One result row of a sample as the grid holds it.
struct ResultRow {
    bool final = false; // from JY_JYJG00 (reviewed): never edited here
    qint64 jyywid = 0, bgxmid = 0, zlxmid = 0;
    QString name, result, unit, low, high, range, flag, kind, decimals, standardCode, parallel;
    QString rawResult, reportDate, reportTime;
    QString od; // OD0000: the optical density of an ELISA item
    QString instrument; // YQDH00
    QString useCode; // XTZY00: "J0" for the urine sediment counts
    int printOrder = 0;
    // The patient's previous result of the item ("对比值"), when the comparison is on.
    QString previous, previousFlag, previousDate;
    ResultColour colour() const { return resultColour(result, kind, low, high, range, parallel); }
};

// Which rows of a sample the grid shows: all in 对 应; rows bound to a request otherwise, and for a
// user without the right to see confidential results only rows of requests that are not confidential.
struct ResultFilter {
    ListState state = ListState::ToReview;
    bool seesConfidential = false;
    qint64 patient = 0; // BRID00 of the sample when the caller has it (the header), else read when needed
};
std::vector<ResultRow> loadResults(Database &db, const QString &pyrq00, const QString &ybh000, const ResultFilter &filter);

// The requested tests of a sample, joined by "|", shown above the grid.
QString requestedTestsLine(Database &db, const QString &pyrq00, const QString &ybh000);

// A calculated result as its recomputation stored it (the reference fill's limits and flag with it),
// so the grid shows it without reading the sample again.
struct CalculatedResult {
    qint64 bgxmid = 0;
    QString result, reportDate, reportTime;
    bool judged = false; // the reference fill ran: the limits and flag below are stored
    QString low, high, range, flag;
};

// After a numeric result is saved, the calculated items that use it are computed again. The formula
// evaluator belongs to the calculation dictionary; until one is given the recomputation reports
// that it is not available and changes nothing.
class DependentCalculation {
public:
    virtual ~DependentCalculation() = default;
    virtual bool available() const { return false; }
    // Recomputes the calculated items of the sample that use the item, inside the caller's
    // transaction; returns what it stored. What the user must be told is added to `messages`.
    virtual std::vector<CalculatedResult> recompute(
        Database &db, const QString &pyrq00, const QString &ybh000, qint64 bgxmid, QStringList &messages)
    {
        (void)db, (void)pyrq00, (void)ybh000, (void)bgxmid, (void)messages;
        return {};
    }
};

// The outcome of saving one typed result.
struct SaveOutcome {
    enum class Kind {
        Saved,
        Refused, // not a result this cell takes (letters in a numeric cell), or the row is not editable
        ChangedElsewhere, // another workstation changed the result since it was read: theirs is shown
        Gone, // another workstation deleted the row
    };
    Kind kind = Kind::Saved;
    QString message; // for the user, empty when saved
    bool ok() const { return kind == Kind::Saved; }
};

// The result grid of the workbench: columns marker, 项目, 结果, 单位, 参考值. Editing the result
// column saves at once: the operator of the sample is claimed (with the question when another
// technician has it), the text is written with the editor and time, the reference fill judges it
// and the row is recoloured from that judgement. A result another workstation changed since it was
// read is not overwritten: the user is told and sees the other value.
class ResultRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Marker, Item, Result, Unit, Range, Previous, Change, PreviousDate, ColumnCount };
    static constexpr int ColourRole = Qt::UserRole + 1; // ResultColour as int
    static constexpr int KindRole = Qt::UserRole + 2; // JGLX00 of the row

    ResultRowsModel(Database &db, const Session &session, Interaction &ui, QObject *parent = nullptr);

    // Loads a sample's rows; an empty sample number clears the grid.
    void load(const QString &pyrq00, const QString &ybh000, const ResultFilter &filter);
    void clear();
    void reload();
    // Whether results may be typed (the state and the rights allow it).
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    void setCalculation(DependentCalculation *calculation) { m_calculation = calculation; }
    // "对比值": each row shows the patient's previous result of the item, its date and the change.
    // The groups are the laboratory's comparison setting (see comparisonInstruments).
    void setCompareHistory(bool on);
    bool comparesHistory() const { return m_compare; }
    void setComparisonGroups(const QString &groups) { m_comparisonGroups = groups; }
    // The factor the counts of the urine sediment items (XTZY00 "J0") are converted by when typed.
    void setSedimentFactor(double factor) { m_sedimentFactor = factor; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const ResultRow &row(int row) const { return m_rows.at(size_t(row)); }
    // What a text result of the row may be picked from (resultChoices), read once per item.
    std::vector<ResultChoice> choices(int row);
    const QString &sampleNumber() const { return m_ybh000; }
    const QString &testDate() const { return m_pyrq00; }

    // Saves a typed result of a row (what setData does), telling the user what went wrong.
    SaveOutcome saveResult(int row, const QString &text);
    // The OD panel: writes the optical density of a row (a number, or empty to clear it) where the
    // result may be typed; a value another workstation changed since it was read is not overwritten.
    SaveOutcome saveOd(int row, const QString &text);

private:
    // Whether the sample may be taken over (asked when another technician works on it); the
    // operator is written by writeOperator inside the save's transaction.
    bool mayClaimSample();
    void writeOperator();
    // Fills `out` with the refusal when the row may not be written here.
    bool refuseUnlessEditable(int row, SaveOutcome &out) const;
    void fillPrevious(std::vector<ResultRow> &rows);
    void fillPrevious(ResultRow &row, qint64 patient);
    // The patient of the sample: from the header when the caller gave it, else read.
    qint64 samplePatient();

    Database &m_db;
    const Session &m_session;
    Interaction &m_ui;
    DependentCalculation m_noCalculation;
    DependentCalculation *m_calculation = &m_noCalculation;
    QString m_pyrq00, m_ybh000;
    ResultFilter m_filter;
    std::vector<ResultRow> m_rows;
    bool m_editable = false;
    bool m_compare = false;
    QString m_comparisonGroups;
    double m_sedimentFactor = 4.0;
    std::map<qint64, std::vector<ResultChoice>> m_choices;
};

} // namespace results
} // namespace lis
