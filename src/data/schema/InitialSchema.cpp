#include "data/schema/SchemaSteps.h"

namespace lis {

// Placeholder until the full schema lands.
Migration initialSchema()
{
    Migration m;
    m.description = QStringLiteral("laboratory schema");
    m.tables.push_back(table(QStringLiteral("XT_DBMS00"), QStringLiteral("SJKYH0 T30!, SYZT00 T1, SJKKL0 T100, SJKMM0 T100, DBBB00 T20"), QStringLiteral("SJKYH0")));
    m.tables.push_back(table(QStringLiteral("BM_BBZD00"), QStringLiteral("BBID00 T5!, BBMC00 T40, PYSM00 T10, WBSM00 T10"), QStringLiteral("BBID00")));
    m.sequences.push_back({QStringLiteral("SEQ_JY_YW0000_LSID00"), 1});
    return m;
}

const std::vector<SequenceOwner> &sequenceOwners()
{
    static const std::vector<SequenceOwner> owners;
    return owners;
}

} // namespace lis
