#pragma once

namespace lis {

class Registry;

// Adds the dictionaries windows to the registry under their form names.
void registerDictionaries(Registry &registry);

} // namespace lis
