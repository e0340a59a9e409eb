#include "results/ui/ResultsForms.h"

#include "core/Identifiers.h"
#include "core/Registry.h"

namespace lis {

void registerResults(Registry &registry)
{
    (void)registry;
}

} // namespace lis
