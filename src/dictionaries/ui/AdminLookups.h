#pragma once

#include "ui/LookupConfig.h"

namespace lis::admin::lookups {

// Laboratory treatment items in use (BM_ZLZD00, class "4"): short name, number, id.
LookupConfig treatmentItems();
// The permission dictionary (JY_QXZD00): name, function code, type, number.
LookupConfig permissions();

} // namespace lis::admin::lookups
