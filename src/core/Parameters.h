#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace lis {

class Database;

// The session's system parameters (Tparameter): the rows of XT_XTCS00 that apply to this
// subsystem ("999" or the system code in the SYXT00 list), loaded once at login, read in memory.
class Parameters {
public:
    Parameters() = default;
    // Loads the cache for a system code (the rows in the order the query returns them).
    void load(Database &db, const QString &systemCode);
    // Builds a cache from pairs (trimmed as load() trims them).
    static Parameters fromPairs(const std::vector<std::pair<QString, QString>> &pairs);

    // GetCS: the value of the first pair whose name equals the trimmed name, case-insensitively;
    // the default when there is none or its value is empty.
    QString getCS(const QString &name, const QString &fallback = {}) const;
    // The same as a flag: value == "Y".
    bool flag(const QString &name, const QString &fallback = QStringLiteral("N")) const
    {
        return getCS(name, fallback) == QLatin1String("Y");
    }

    bool isLoaded() const { return m_loaded; }
    const QString &systemCode() const { return m_systemCode; }
    const std::vector<std::pair<QString, QString>> &pairs() const { return m_pairs; }
    void clear();

private:
    std::vector<std::pair<QString, QString>> m_pairs;
    QString m_systemCode;
    bool m_loaded = false;
};

} // namespace lis
