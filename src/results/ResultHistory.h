#pragma once

#include "results/ResultRows.h"

#include <QString>
#include <QStringList>

namespace lis {

class Database;

namespace results {

// The instruments whose results of the same standard item (BZBM00) count as earlier results of an
// item of this instrument: the bracketed group of the laboratory's comparison setting that holds the
// instrument ("[XS,XE][SH S2]": two-character codes, separated or not). Empty when the instrument
// is in no group: then only the same report item is compared.
QStringList comparisonInstruments(const QString &groups, const QString &instrument);

// What the previous-result lookup needs of one result row.
struct PreviousQuery {
    qint64 patient = 0; // BRID00
    qint64 bgxmid = 0;
    QString standardCode; // BZBM00 of the item
    QStringList instruments; // comparisonInstruments(); empty: by the item itself
    QString pyrq00, ybh000; // the current sample, never its own previous result
    QString beforeDate, beforeTime; // the current result's BGRQ00 and BGSJ00: only earlier results
};

// The patient's latest reviewed result of the item before the current one (VW_JY_COMPAREVALUE):
// the newest by report date and time. Nothing is found without a patient.
struct PreviousResult {
    bool found = false;
    QString result, flag, testDate; // JYJG00, JGZCBZ, PYRQ00
};
PreviousResult previousResult(Database &db, const PreviousQuery &query);

// The change from the previous result: |current / previous - 1| rounded to two decimals, as a
// percentage ("50 %"), red when the current result is higher, blue when lower. Empty when either is
// not a number or the previous one is 0.
struct ResultChange {
    QString text;
    ResultColour colour = ResultColour::Normal;
};
ResultChange changeAgainst(const QString &current, const QString &previous);

// The statement of the lookup (also what the query-plan test reads).
QString previousResultSql(bool byStandardCode, int instrumentCount);

} // namespace results
} // namespace lis
