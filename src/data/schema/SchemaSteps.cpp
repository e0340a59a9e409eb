#include "data/schema/SchemaSteps.h"

namespace lis {

std::vector<Migration> schemaSteps()
{
    std::vector<Migration> steps;
    steps.push_back(initialSchema());
    // New steps go below; never change a step that has been released.
    return steps;
}

} // namespace lis
