#pragma once

#include "app/AppTexts.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace lis {

class Database;

// Refusal message for a statement the tool does not run, or nothing when it may run.
std::optional<QString> checkQueryText(const QString &sql);

struct QueryResult {
    QStringList columns;
    std::vector<QVariantList> rows;
    bool truncated = false;
    QString error; // the engine's text when the statement failed
};

// Runs a checked statement read-only, keeping at most maxRows rows.
QueryResult runReadOnlyQuery(Database &db, const QString &sql, int maxRows = 5000);

} // namespace lis
