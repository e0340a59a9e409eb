#pragma once

#include "data/Schema.h"

namespace lis::schema {

// The first schema step is assembled from one part per module so that each stays readable.
void addSystemTables(Migration &m); // XT_, HT_, IC_: registers, logs, parameters, rights
void addHospitalTables(Migration &m); // BM_, SF_, ZY_, YJ_: what the hospital system owns and we read
void addLabTables(Migration &m); // JY_: requests, results, dictionaries
void addSpecimenTables(Migration &m); // JY_: barcodes, sign-in, pickup, queue
void addViews(Migration &m);
// The printed lists of specimen sign-in (sign-in list, work sheet, report receipts, requests).
void addSignInListViews(Migration &m);
// The views of request entry (order list, sub-items, item look-ups, executing departments).
void addRequestEntryViews(Migration &m);
// The request view VW_JY_YW0000 over the request table as the schema has it at the step.
enum class RequestViewAge { FirstRelease, Functions };
ViewDef requestView(const TableDef &request, RequestViewAge age);
// The return receipt's rows: returned tubes by barcode (VW_JY_BBTHDY) and returned request rows
// without barcode (VW_JY_BBTHDY_WTXM).
void addReturnReceiptViews(Migration &m);
// The age functions of procs/Age.h as PostgreSQL functions (SQLite registers the C++).
void addAgeFunctions(Migration &m);
// The age function of the request view's rows without nested calls (same rule and answers).
void addRowSpeedAgeFunctions(Migration &m);
void addIndexes(Migration &m);
void addSequences(Migration &m);

// Shorthand used by the parts: table(name, columns, key) appended to the step.
void addTable(Migration &m, const char *name, const char *columns, const char *primaryKey = "");
void addIndex(Migration &m, const char *name, const char *table, const char *columns, bool unique = false);

} // namespace lis::schema
