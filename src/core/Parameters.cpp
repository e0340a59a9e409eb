#include "core/Parameters.h"

#include "data/Database.h"

namespace lis {

namespace {

// SYXT00 holds "999" (every subsystem) or a comma list of system codes.
bool appliesTo(const QString &subsystems, const QString &systemCode)
{
    if (subsystems == QLatin1String("999"))
        return true;
    return (u',' + subsystems + u',').contains(u',' + systemCode + u',');
}

} // namespace

void Parameters::load(Database &db, const QString &systemCode)
{
    // The list match is done here rather than with the engines' LIKE, whose case rules differ;
    // the candidate rows are those whose list can hold the code at all.
    const auto rows
        = db.rows(QStringLiteral("SELECT NAME00, VALUE0, SYXT00 FROM XT_XTCS00 WHERE SYXT00 = '999' OR SYXT00 LIKE ? ESCAPE '\\'"),
            { u'%' + Dialect::escapeLike(systemCode) + u'%' });
    m_pairs.clear();
    for (const Row &r : rows) {
        if (appliesTo(r.text(QStringLiteral("SYXT00")), systemCode))
            m_pairs.emplace_back(r.text(QStringLiteral("NAME00")).trimmed(), r.text(QStringLiteral("VALUE0")).trimmed());
    }
    m_systemCode = systemCode;
    m_loaded = true;
}

Parameters Parameters::fromPairs(const std::vector<std::pair<QString, QString>> &pairs)
{
    Parameters p;
    for (const auto &[name, value] : pairs)
        p.m_pairs.emplace_back(name.trimmed(), value.trimmed());
    p.m_loaded = true;
    return p;
}

QString Parameters::getCS(const QString &name, const QString &fallback) const
{
    const QString wanted = name.trimmed();
    for (const auto &[n, v] : m_pairs) {
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return v.isEmpty() ? fallback : v;
    }
    return fallback;
}

void Parameters::clear()
{
    m_pairs.clear();
    m_systemCode.clear();
    m_loaded = false;
}

} // namespace lis
