#pragma once

#include "BenchCommon.h"

namespace lis::bench {

// The result workbench's and review's paths on the generated year, each beside its bare SQL.
void benchResultPaths(const BenchEngine &e, int days, int perDay);

} // namespace lis::bench
