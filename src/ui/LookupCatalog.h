#pragma once

#include "ui/LookupConfig.h"

#include <optional>

namespace lis::lookups {

// Ready configurations of the common pick lists. Forms take one and adjust it (filter, width).

// Active staff (CZBZ00 = '1'): name, work number, staff id; the work number is the code, so a
// badge scanned into the edit picks its owner.
LookupConfig staff();
// Departments in use (FLAG00 = '1'): name and id.
LookupConfig departments();
// Valid instruments: the edit shows "code|short name" (YQDH00|YQJC00).
LookupConfig instruments();
// Report items in use; with an instrument code only that instrument's items.
LookupConfig reportItems(const QString &instrument = {});
// Valid specimen types.
LookupConfig specimens();

// The configurations above by key ("staff", "departments", "instruments", "reportItems", "specimens").
std::optional<LookupConfig> byKey(const QString &key);

} // namespace lis::lookups
