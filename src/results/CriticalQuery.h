#pragma once

#include "data/Database.h"
#include "printing/LabelPrinting.h"

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace lis::results {

// The filters of "危急值（超警戒值）结果查询". Empty texts and missing numbers filter nothing.
struct CriticalQueryFilter {
    QString dateFrom, dateTo; // 排样日期, YYYYMMDD
    QString sampleFrom, sampleTo; // the four digits of the sample number
    QString recordFrom, recordTo; // 病历号 (ZYHGHH)
    std::optional<int> ageFrom, ageTo; // NL0000
    QString sex; // "" all, "M", "F"
    QString patientType; // "" all, "0" outpatient, "1" inpatient
    QString specimen; // BBID00
    std::optional<qint64> treatment; // ZLXMID
    std::optional<qint64> department; // SQKS00
    QString instrument; // YQDH00
};

// The two pages: critical results ("警戒值查询") and notifiable-disease samples ("疫报查询").
enum class CriticalPage { Critical, Epidemic };

// One row of the query: a result of a reviewed sample, of a sample still in the working table
// (state shown as "4"), or a re-check record (FCXH00 from 1, who asked in CZR000).
struct CriticalQueryRow {
    QString pyrq00, ybh000, state, name, sex, age, recordNumber, department, barcode;
    QString item, result, flag, low, high, criticalHigh, criticalLow;
    int recheck = 0; // FCXH00; 0 for the result row itself
    QString recheckBy; // name of CZR000
    QString signedIn, reported; // sign-in and report date and time
    QString readBy, readAt; // who read the report and when (BGCKR0, BGCKSJ)
    bool urgent = false, critical = false;
};

// The one statement of a query (also run bare by the benchmark), and its rows.
struct CriticalQueryStatement {
    QString sql;
    Params params;
};
CriticalQueryStatement criticalQueryStatement(const CriticalQueryFilter &filter, CriticalPage page);
std::vector<CriticalQueryRow> loadCriticalResults(Database &db, const CriticalQueryFilter &filter, CriticalPage page);

// The pick lists of the filters: code and caption.
struct FilterChoice {
    QVariant code;
    QString caption;
};
std::vector<FilterChoice> specimenChoices(Database &db); // BM_BBZD00
std::vector<FilterChoice> departmentChoices(Database &db); // BM_BMBM00 in use
std::vector<FilterChoice> treatmentChoices(Database &db); // BM_ZLZD00

// The listed rows as a printed list (all of them, or those of one sample).
std::unique_ptr<ListDocument> criticalListDocument(const std::vector<CriticalQueryRow> &rows, const QString &onlySample = {});

// The rows as a grid: urgent samples and critical results answer ColourRole (1 urgent, 2 critical).
class CriticalQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        TestDate, Sample, State, Name, Sex, Age, Record, Department, Barcode, Item, Result, Flag, Low, High, CriticalHigh, CriticalLow,
        Recheck, RecheckBy, SignedIn, Reported, ReadBy, ReadAt, ColumnCount
    };
    static constexpr int ColourRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<CriticalQueryRow> rows);
    const CriticalQueryRow &row(int r) const { return m_rows.at(size_t(r)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CriticalQueryRow> m_rows;
};

} // namespace lis::results
