#include "dictionaries/ui/DictionariesForms.h"

#include "core/Identifiers.h"
#include "core/Registry.h"

namespace lis {

void registerDictionaries(Registry &registry)
{
    (void)registry;
}

} // namespace lis
