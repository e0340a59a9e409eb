/*
 * Helpers for the dictionary maintenance windows. They check a row's key for duplicates before
 * saving, check whether a value is referenced elsewhere, and fill pinyin and Wubi codes from a
 * name. They also test flag and module rights and supply the fixed list of function rights and the
 * valid instruments. keyTaken works in three stages: the model's own rows, then the table through
 * the model's database, then it discounts stored rows whose pending edits move them off the key.
 */
#include "dictionaries/AdminRules.h"

#include "core/Session.h"
#include "core/ShellState.h"
#include "core/TableModel.h"
#include "data/Database.h"
#include "data/procs/PinyinWubi.h"

namespace lis::admin {

namespace {
// Key columns match when each is null in both rows or in neither, and their trimmed texts are
// equal. So "A " matches "A", but null never matches an empty string.
bool sameKey(const TableModel &model, int a, int b, const std::vector<int> &keyColumns)
{
    for (int c : keyColumns) {
        const QVariant x = model.value(a, c), y = model.value(b, c);
        if (x.isNull() != y.isNull() || x.toString().trimmed() != y.toString().trimmed())
            return false;
    }
    return true;
}
} // namespace

bool keyTaken(const TableModel &model, int row, const std::vector<int> &keyColumns)
{
    for (int other = 0; other < model.rowCount(); ++other)
        if (other != row && sameKey(model, row, other, keyColumns))
            return true;
    // Unchanged key of a stored row: the stored row is the row itself.
    if (model.rowState(row) != TableModel::RowState::Inserted) {
        // This comparison is exact, not trimmed. A stored row whose key is untouched would only
        // find itself in the table, so the query is skipped.
        bool unchanged = true;
        for (int c : keyColumns)
            unchanged = unchanged && model.value(row, c) == model.originalValue(row, c);
        if (unchanged)
            return false;
    }
    QStringList parts;
    Params params;
    // A null key value becomes "IS NULL", because "= ?" bound to null matches nothing. For keys
    // ("A", null) the result is "K1 = ? AND K2 IS NULL" with one parameter.
    for (int c : keyColumns) {
        const QVariant v = model.value(row, c);
        if (v.isNull()) {
            parts << model.columns()[size_t(c)].name + QStringLiteral(" IS NULL");
        } else {
            parts << model.columns()[size_t(c)].name + QStringLiteral(" = ?");
            params << v;
        }
    }
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(model.table(), parts.join(QStringLiteral(" AND ")));
    if (!model.database().firstRow(sql, params))
        return false;
    // A stored row this model holds under another key now does not count: its own save moves it.
    for (int other = 0; other < model.rowCount(); ++other) {
        if (other == row || model.rowState(other) == TableModel::RowState::Inserted)
            continue;
        bool was = true;
        for (int c : keyColumns)
            was = was && model.originalValue(other, c).toString().trimmed() == model.value(row, c).toString().trimmed();
        if (was && !sameKey(model, row, other, keyColumns))
            return false;
    }
    return true;
}

bool usedIn(Database &db, const QString &table, const QString &column, const QVariant &value)
{
    // A null value is reported as unused without querying.
    if (value.isNull())
        return false;
    return db.firstRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, column), { value }).has_value();
}

void fillShortCodes(TableModel &model, int row, int nameColumn, int pinyinColumn, int wubiColumn)
{
    const procs::PinyinWubi codes = procs::SP_YK_GETPYWB(model.text(row, nameColumn));
    model.setValue(row, pinyinColumn, codes.pinyin);
    model.setValue(row, wubiColumn, codes.wubi);
}

bool isFlag(const QString &value)
{
    return value == QLatin1String("Y") || value == QLatin1String("N");
}

bool holdsModule(const Session &session, const ShellState &shell, const QString &actionName)
{
    return session.staffId == 0 || shell.isEnabled(actionName);
}

const std::vector<FunctionRight> &standardFunctionRights()
{
    // The static is built once, on the first call; the names are decoded from UTF-8 literals.
    static const std::vector<FunctionRight> list = [] {
        const char *const rows[][3] = {
            { "JGCL", "JGSH", "结果审核" },
            { "JGCL", "JGXG", "结果修改" },
            { "JGCL", "JBXXXG", "基本信息修改" },
            { "JGCL", "TJJCXM", "添加检查项目" },
            { "JGCL", "SCJCXM", "删除检查项目" },
            { "JGCL", "JGDY", "结果打印" },
            { "JGCL", "BBPY", "标本排样" },
            { "JGCL", "WSBBDR", "外送标本导入" },
            { "JGCL", "LSTD", "打印模板选择" },
            { "JGCL", "CKJM", "查看机密结果" },
            { "JGCL", "JMXZ", "机密修改" },
            { "JGCL", "CXPY", "撤销排样" },
            { "JGCL", "CXSH", "撤销审核" },
            { "JGCL", "CXDY", "撤销打印" },
            { "JGCL", "XJBM", "检验数据汇总" },
            { "JGCL", "XSYQ", "显示仪器" },
            { "ZKCL", "JGXG", "质控结果修改" },
            { "ZKCL", "TJPH", "添加质控批号" },
            { "SJGL", "SJMCWH", "试剂名称维护" },
            { "SJGL", "SJRK", "试剂入库" },
            { "SJGL", "SJCK", "试剂出库" },
            { "SFSH", "SH00", "第三方收费审核" },
        };
        std::vector<FunctionRight> v;
        for (const auto &r : rows)
            v.push_back({ QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromUtf8(r[2]) });
        return v;
    }();
    return list;
}

std::vector<InstrumentChoice> instrumentChoices(Database &db)
{
    std::vector<InstrumentChoice> out;
    // Instruments whose YXBZ00 is null count as valid, as do any values other than 'N'. Code "01"
    // with short name "Sysmex" yields the display "01|Sysmex".
    db.forEach(
        QStringLiteral("SELECT YQDH00, YQJC00 FROM JY_JYYQZD WHERE COALESCE(YXBZ00, 'Y') <> 'N' ORDER BY YQDH00"), {}, [&](const Row &r) {
            const QString code = r.text(QStringLiteral("YQDH00")).trimmed();
            out.push_back({ code, code + QStringLiteral("|") + r.text(QStringLiteral("YQJC00")).trimmed() });
        });
    return out;
}

} // namespace lis::admin
