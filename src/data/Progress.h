#pragma once

#include <QString>
#include <functional>

namespace lis {

// Progress of long work in the data layer (loads, generation, migrations). The caller decides how
// to show it; `cancelled` lets the caller stop the work between batches.
struct Progress {
    std::function<void(const QString &step, qint64 done, qint64 total)> report;
    std::function<bool()> cancelled;

    void operator()(const QString &step, qint64 done = 0, qint64 total = 0) const
    {
        if (report)
            report(step, done, total);
    }
    bool isCancelled() const { return cancelled && cancelled(); }
};

} // namespace lis
