#pragma once

#include <QString>

namespace lis {

class Database;

// HasFunctionRight: whether the staff member holds the function right (type "JGCL", "ZKCL",
// "SJGL", "SFSH"; function code such as "JGSH") for the instrument ("$$" for rights not bound to
// an instrument). Not cached: every call asks the database, so a right taken away counts at once.
bool hasFunctionRight(Database &db, qint64 staffId, const QString &rightType, const QString &instrument, const QString &functionCode);

} // namespace lis
