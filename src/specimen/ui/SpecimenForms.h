#pragma once

namespace lis {

class Registry;

// Adds the specimen windows to the registry under their form names.
void registerSpecimen(Registry &registry);

} // namespace lis
