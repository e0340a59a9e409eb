/*
 * Asks the staff rights view for one row matching staff, instrument, right type and function code;
 * any row returned means the right is held.
 */
#include "core/FunctionRights.h"

#include "data/Database.h"

namespace lis {

bool hasFunctionRight(Database &db, qint64 staffId, const QString &rightType, const QString &instrument, const QString &functionCode)
{
    return db
        .firstRow(QStringLiteral("SELECT 1 FROM VW_JY_YGQXZD WHERE YGBH00 = ? AND YQDH00 = ? AND QXLX00 = ? AND QXGNDH = ? LIMIT 1"),
            { staffId, instrument, rightType, functionCode })
        .has_value();
}

} // namespace lis
