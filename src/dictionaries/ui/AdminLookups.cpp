/*
 * Builds the look-up configurations used by the administration windows. Each one names a table and
 * the columns the look-up shows, with a caption and a width for each. It also says which columns
 * act as the code, the name and the short-code columns.
 */
#include "dictionaries/ui/AdminLookups.h"

namespace lis::admin::lookups {

LookupConfig treatmentItems()
{
    LookupConfig c;
    c.table = QStringLiteral("BM_ZLZD00");
    c.fields = { { QStringLiteral("ZLXMJC"), QStringLiteral("项目名称"), 160 }, { QStringLiteral("ZLXMBH"), QStringLiteral("编码"), 70 },
        { QStringLiteral("ZLXMID"), QStringLiteral("编号"), 60 } };
    c.codeColumn = QStringLiteral("ZLXMBH");
    c.nameColumn = QStringLiteral("ZLXMJC");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    // Only rows with "4" in LBBH00 and "Y" in YXBZ00 are offered; each filter entry pairs a column
    // with the values listed for it.
    c.filter = { { QStringLiteral("LBBH00"), { QStringLiteral("4") } }, { QStringLiteral("YXBZ00"), { QStringLiteral("Y") } } };
    return c;
}

LookupConfig permissions()
{
    LookupConfig c;
    c.table = QStringLiteral("JY_QXZD00");
    c.fields
        = { { QStringLiteral("QXGNDH"), QStringLiteral("功能代号"), 80 }, { QStringLiteral("QXGNMC"), QStringLiteral("功能名称"), 120 },
              { QStringLiteral("QXLX00"), QStringLiteral("类型"), 60 }, { QStringLiteral("QXID00"), QStringLiteral("编号"), 50 } };
    c.codeColumn = QStringLiteral("QXGNDH");
    c.nameColumn = QStringLiteral("QXGNMC");
    // The function codes are the pinyin initials of the functions' names: they are the pinyin column.
    c.pinyinColumn = QStringLiteral("QXGNDH");
    // Rows are ordered by type, and no wubi column is set for this dictionary.
    c.orderColumn = QStringLiteral("QXLX00");
    return c;
}

} // namespace lis::admin::lookups
