#pragma once

namespace lis {

class Registry;

// Adds the results windows to the registry under their form names.
void registerResults(Registry &registry);

} // namespace lis
