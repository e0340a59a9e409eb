#include "specimen/ui/SpecimenForms.h"

#include "core/Registry.h"

namespace lis {

void registerSpecimen(Registry &registry)
{
    (void)registry;
}

} // namespace lis
