/*
 * Builds the LookupConfig of each shared pick list: the table, the hint-grid fields in display
 * order, which columns serve as code, name, pinyin and Wubi, and a fixed filter condition. Each
 * call returns a fresh value that the caller can change, and byKey maps a key string to the same
 * builders.
 */
#include "ui/LookupCatalog.h"

namespace lis::lookups {

namespace {

// Column names are given as ASCII literals, hence fromLatin1; captions are already QString.
LookupField field(const char *column, const QString &caption, int width, bool visible = true)
{
    return LookupField { QString::fromLatin1(column), caption, width, visible };
}

} // namespace

LookupConfig staff()
{
    LookupConfig c;
    c.table = QStringLiteral("BM_YGBM00");
    c.fields = { field("ZWXM00", QStringLiteral("姓名"), 90), field("XKH000", QStringLiteral("工号"), 80),
        field("YGBH00", QStringLiteral("编号"), 60), field("BMBH00", QStringLiteral("科室"), 60, false) };
    c.codeColumn = QStringLiteral("XKH000");
    c.nameColumn = QStringLiteral("ZWXM00");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.filter = { { QStringLiteral("CZBZ00"), { QStringLiteral("1") } } };
    return c;
}

LookupConfig departments()
{
    LookupConfig c;
    c.table = QStringLiteral("BM_BMBM00");
    c.fields = { field("BMMC00", QStringLiteral("科室名称"), 140), field("BMBH00", QStringLiteral("编号"), 60) };
    c.codeColumn = QStringLiteral("BMBH00");
    c.nameColumn = QStringLiteral("BMMC00");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.filter = { { QStringLiteral("FLAG00"), { QStringLiteral("1") } } };
    return c;
}

LookupConfig instruments()
{
    LookupConfig c;
    c.table = QStringLiteral("JY_JYYQZD");
    c.fields = { field("YQDH00", QStringLiteral("代号"), 50), field("YQJC00", QStringLiteral("简称"), 100),
        field("YQMC00", QStringLiteral("仪器名称"), 180) };
    c.codeColumn = QStringLiteral("YQDH00");
    c.nameColumn = QStringLiteral("YQMC00");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.filter = { { QStringLiteral("YXBZ00"), { QStringLiteral("Y") } } };
    // A chosen row's edit text joins YQDH00 and YQJC00 with the separator, instead of the first
    // field alone.
    c.textColumns = { QStringLiteral("YQDH00"), QStringLiteral("YQJC00") };
    c.textSeparator = QStringLiteral("|");
    return c;
}

LookupConfig reportItems(const QString &instrument)
{
    LookupConfig c;
    c.table = QStringLiteral("JY_BGXMZD");
    c.fields = { field("ZWMC00", QStringLiteral("中文名称"), 140), field("YWMC00", QStringLiteral("英文名称"), 90),
        field("DW0000", QStringLiteral("单位"), 60), field("BGXMID", QStringLiteral("编号"), 60),
        field("YQDH00", QStringLiteral("仪器"), 40, false) };
    c.codeColumn = QStringLiteral("BGXMID");
    c.nameColumn = QStringLiteral("ZWMC00");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.filter = { { QStringLiteral("SYBZ00"), { QStringLiteral("Y") } } };
    // An empty instrument adds no condition, so the items of every instrument remain; otherwise a
    // second condition binds the given code on YQDH00.
    if (!instrument.isEmpty())
        c.filter.push_back({ QStringLiteral("YQDH00"), { instrument } });
    return c;
}

LookupConfig specimens()
{
    LookupConfig c;
    c.table = QStringLiteral("BM_BBZD00");
    c.fields = { field("BBMC00", QStringLiteral("标本名称"), 120), field("BBID00", QStringLiteral("编码"), 60) };
    c.codeColumn = QStringLiteral("BBID00");
    c.nameColumn = QStringLiteral("BBMC00");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.filter = { { QStringLiteral("YXBZ00"), { QStringLiteral("Y") } } };
    return c;
}

std::optional<LookupConfig> byKey(const QString &key)
{
    if (key == QLatin1String("staff"))
        return staff();
    if (key == QLatin1String("departments"))
        return departments();
    if (key == QLatin1String("instruments"))
        return instruments();
    // Keys compare case-sensitively; reportItems is built without an instrument, and an unknown
    // key returns nullopt.
    if (key == QLatin1String("reportItems"))
        return reportItems();
    if (key == QLatin1String("specimens"))
        return specimens();
    return std::nullopt;
}

} // namespace lis::lookups
