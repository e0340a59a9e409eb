#include "data/schema/SchemaSteps.h"

namespace lis {

void addProcedureTables(Migration &)
{
}

} // namespace lis
