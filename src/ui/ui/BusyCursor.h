#pragma once

namespace lis {

// The hourglass while a piece of work runs on the interface thread; restored when the guard leaves
// scope, also when the work throws.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace lis
