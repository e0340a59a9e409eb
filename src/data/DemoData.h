#pragma once

#include "data/Progress.h"

#include <QString>

namespace lis {
class Database;
}

namespace lis::demo {

struct SeedOptions {
    QString password;  // the demo staff's password; required, never built in
};

// Fills a freshly initialised database with the demo hospital. Refuses (DbError) a database that
// already holds demo staff.
void seed(Database &db, const SeedOptions &options, const Progress &progress = {});

struct GenerateOptions {
    int days = 1;
    QString endDate;            // YYYYMMDD of the last day; empty = the server's today
    int requestsPerDay = 2000;  // about ten result rows per request
    quint32 randomSeed = 20261213;
};

struct GenerateResult {
    qint64 requests = 0;
    qint64 results = 0;
    qint64 patients = 0;
    double seconds = 0;
};

// Adds realistic volume on top of the demo hospital (needs seed first).
GenerateResult generate(Database &db, const GenerateOptions &options, const Progress &progress = {});

} // namespace lis::demo
