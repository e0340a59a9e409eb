#pragma once

#include <QString>
#include <vector>

namespace lis {

class Database;

// Look-up of released reports for the result query window and the inpatient label window.
struct ResultQueryFilter {
    QString name; // patient name, matched as a part
    QString barcode; // exact barcode
    QString patientNo; // outpatient or inpatient number, exact
    QString dateFrom, dateTo; // test date range YYYYMMDD (both or neither)
    QString department; // department or ward id as text; empty = every department (laboratory users)
};

struct ResultQueryRow {
    QString testDate, sampleNo, instrument, name, sexAge, patientNo, department, barcode, items, state, stateName, reportTime;
};

// Reviewed (6) and printed (8) samples that match, newest first, at most `limit` rows.
std::vector<ResultQueryRow> queryReports(Database &db, const ResultQueryFilter &filter, int limit = 500);
// Whether the caller may see any released report at all (QueryJgFromLis is false otherwise).
bool hasReports(Database &db, const QString &department);

struct LabelCandidate {
    qint64 order = 0; // YJDJH0
    QString name, bed, item, specimen, prefix, barcode, requestDate, state;
};
// Inpatient requests of a ward waiting for a label (state 0) or labelled (state 1), by bed.
std::vector<LabelCandidate> inpatientLabelCandidates(Database &db, const QString &ward, const QString &dateFrom, const QString &dateTo);

} // namespace lis
