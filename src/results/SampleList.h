#pragma once

#include <QAbstractTableModel>
#include <QVariantList>
#include <QString>
#include <optional>
#include <vector>

namespace lis {

class Database;

namespace results {

// The state radio group of the workbench, in its order.
enum class ListState { Matching = 0, ToReview = 1, Reviewed = 2, Printed = 3, All = 4 };
// The patient-type filter "过滤类别".
enum class PatientFilter { All = 0, Outpatient = 1, Inpatient = 2, HealthCheck = 3 };

// What one sample list shows: an instrument's samples of a test date in a state.
struct SampleListQuery {
    QString instrument; // P
    QString date; // D, YYYYMMDD
    ListState state = ListState::ToReview;
    PatientFilter patients = PatientFilter::All;
    QString sampleNumberText; // 全 部: the typed digits narrow the list (prefix of the sample number)
    bool reviewFromMatching = false; // JY_DYDZCL: samples in state 5 are listed under 对 应
};

// One row of the list.
struct SampleListRow {
    QString ybh000, pyrq00, name, patientNumber, patientType;
    QString urgent; // YXBZ00
    QString sector, cup; // SECTOR, CUPNUM (empty when none)
    QString printable; // JYKDY0
    bool isUrgent() const { return urgent == u"Y"; }
};

// The list statements by state, each restricted to the test date and the instrument's sample numbers.
// The one statement that lists the samples of a query (also run bare by the benchmark).
struct SampleListStatement {
    QString sql;
    QVariantList params;
};
SampleListStatement sampleListStatement(const SampleListQuery &query);
std::vector<SampleListRow> loadSampleList(Database &db, const SampleListQuery &query);

// The sample list as a model: columns 样本号, 姓 名, 架, 杯, 住院号 (urgent rows answer UrgentRole
// with true, which the window draws in its urgent colour). Sorting by a column re-reads the rows in
// that order; a second sort by the same column turns the order round.
class SampleListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SampleNumber, Name, Sector, Cup, PatientNumber, ColumnCount };
    static constexpr int UrgentRole = Qt::UserRole + 1;

    explicit SampleListModel(Database &db, QObject *parent = nullptr);

    void setQuery(const SampleListQuery &query);
    const SampleListQuery &query() const { return m_query; }
    // Reads the rows afresh (keeps the current order).
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Sorts by the column, ascending the first time and then alternating, as a click on a title does.
    void toggleSort(int column);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    const SampleListRow &row(int row) const { return m_rows.at(size_t(row)); }
    // The row of a sample number; -1 when it is not listed.
    int findSample(const QString &ybh000) const;
    // The search panel: the next row after `after` (round the list) whose inpatient number or name
    // holds the text; -1 when none does.
    enum class SearchBy { PatientNumber, Name };
    int locate(SearchBy by, const QString &text, int after = -1) const;
    QString countText() const;

private:
    void order();

    Database &m_db;
    SampleListQuery m_query;
    std::vector<SampleListRow> m_rows;
    int m_sortColumn = SampleNumber;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The instruments the user may see (right XSYQ), optionally of one professional group and of the
// session's test team, ordered by code; shown as the code, a bar and the short name.
struct Instrument {
    QString code, shortName, defaultSpecimen, fromInstrument;
    QString display() const { return code + u'|' + shortName; }
};
std::vector<Instrument> visibleInstruments(
    Database &db, qint64 staffId, std::optional<qint64> professionalGroup = std::nullopt, const QString &testTeam = {});

// The sample number from the typed digits: the instrument code and the digits padded to four;
// nothing when the text is not one to four digits.
std::optional<QString> sampleNumberFromDigits(const QString &instrument, const QString &digits);
// The next free sample number of an instrument on a date (the first of the day is 0001).
QString nextSampleNumber(Database &db, const QString &instrument, const QString &date);

} // namespace results
} // namespace lis
