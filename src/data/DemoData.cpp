#include "data/DemoData.h"

#include "data/Database.h"

namespace lis::demo {

void seed(Database &, const SeedOptions &options, const Progress &)
{
    if (options.password.isEmpty())
        throw DbError(DbError::Kind::Other, QStringLiteral("seed-demo needs a password (--password)"));
}

GenerateResult generate(Database &, const GenerateOptions &, const Progress &)
{
    throw DbError(DbError::Kind::Other, QStringLiteral("not available yet"));
}

} // namespace lis::demo
