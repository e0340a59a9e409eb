#include "data/schema/SchemaSteps.h"

namespace lis {

void addProcedureTables(Migration &step)
{
    // Named business numbers (SP_XT_SEQ000 / SP_XT_CANSEQ). One row per name, created on first use.
    // VALUE0 is the last number issued; CD0000 > 0 left-pads the number with zeros to that width.
    step.tables.push_back(
        table(QStringLiteral("XT_YWBH00"), QStringLiteral("NAME00 T40!, VALUE0 I!=0, CD0000 I!=0, BZ0000 T100"), QStringLiteral("NAME00")));
    // Numbers given back: CYBZ00 'Y' when the number was the last one issued and is issued again,
    // 'N' when it stays a gap (kept here so that the gap can be explained).
    step.tables.push_back(
        table(QStringLiteral("XT_YWBHHS"), QStringLiteral("NAME00 T40!, VALUE0 I!, FLAG00 T20, CYBZ00 T1!, HSRQ00 T8, HSSJ00 T8")));
    step.indexes.push_back(index(QStringLiteral("IX_XT_YWBHHS_NAME00"), QStringLiteral("XT_YWBHHS"), QStringLiteral("NAME00, VALUE0")));
}

} // namespace lis
