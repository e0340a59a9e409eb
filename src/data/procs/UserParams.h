#pragma once

#include <QString>

namespace lis {

class Database;

// SP_BQ_YHCS00: stores the four look-up input settings of a staff member as rows of XT_YHCS00
// (HZSRF0 Chinese input method, FZSRF0 search column, RTNRUM row limit, IPTDRT match direction),
// replacing the rows that were there. Runs inside the caller's transaction when there is one.
void spBqYhcs00(Database &db, qint64 staffId, const QString &inputMethod, const QString &searchColumn, const QString &rowLimit,
    const QString &matchDirection);

} // namespace lis
