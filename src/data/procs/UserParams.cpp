/*
 * Writes a staff member's four look-up input settings into XT_YHCS00 as name/value rows. Each row
 * is deleted before it is inserted again, all inside one Transaction that is committed only after
 * every row has been written.
 */
#include "data/procs/UserParams.h"

#include "data/Database.h"

namespace lis {

void spBqYhcs00(Database &db, qint64 staffId, const QString &inputMethod, const QString &searchColumn, const QString &rowLimit,
    const QString &matchDirection)
{
    const struct {
        const char *name;
        const QString &value;
        const char *remark;
    } rows[] = {
        { "HZSRF0", inputMethod, "汉字输入法" },
        { "FZSRF0", searchColumn, "辅助输入法查询方式" },
        { "RTNRUM", rowLimit, "辅助输入法返回记录数" },
        { "IPTDRT", matchDirection, "辅助输入法匹配方向" },
    };
    Transaction tx(db);
    for (const auto &r : rows) {
        // Deleting first means a repeated call replaces the staff member's row for each name
        // instead of adding a second one.
        db.exec(QStringLiteral("DELETE FROM XT_YHCS00 WHERE YGBH00 = ? AND NAME00 = ?"), { staffId, QString::fromLatin1(r.name) });
        db.exec(QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) VALUES (?, ?, ?, ?)"),
            { staffId, QString::fromLatin1(r.name), r.value, QString::fromUtf8(r.remark) });
    }
    tx.commit();
}

} // namespace lis
