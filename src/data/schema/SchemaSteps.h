#pragma once

#include "data/Schema.h"

#include <vector>

namespace lis {

// The schema's steps in order; the version numbers are assigned by position.
std::vector<Migration> schemaSteps();

// Which table column draws its numbers from which sequence (for the health check and for bulk
// loads that must move a sequence past explicit ids).
struct SequenceOwner {
    QString sequence;
    QString table;
    QString column;
};
const std::vector<SequenceOwner> &sequenceOwners();

// The first step: the whole laboratory schema as the first release has it.
Migration initialSchema();
// Tables that only the server-side procedures keep (business number register and the like);
// initialSchema() calls it.
void addProcedureTables(Migration &step);

// The short-code functions SF_YJ_GETPYSM and SF_YJ_GETWBSM on PostgreSQL, with the tables they
// read, filled from the tables the program is built with (nothing to do on SQLite, where the
// program registers its own functions on every connection). Replaces what an earlier run created.
void installShortCodeFunctions(Database &db);
Migration shortCodeFunctions();

} // namespace lis
