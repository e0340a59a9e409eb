#include "data/schema/SchemaSteps.h"

namespace lis {

namespace {

// Test teams (检验小组): the teams a laboratory splits its benches into. The instrument dictionary
// assigns each instrument to a team (JY_JYYQZD.JYXZ00); the team members table says which staff
// may log in to which team ("用户小组维护").
Migration testTeams()
{
    Migration m;
    m.description = QStringLiteral("test teams and their members");
    m.tables.push_back(table(QStringLiteral("JY_JYXZSZ"), QStringLiteral("XZBH00 T20!, XZMC00 T40, YXBZ00 T1"), QStringLiteral("XZBH00")));
    m.tables.push_back(
        table(QStringLiteral("JY_XZRY00"), QStringLiteral("XZBH00 T20!, YGBH00 I!"), QStringLiteral("XZBH00, YGBH00")));
    m.indexes.push_back(index(QStringLiteral("IX_JY_XZRY00_YGBH00"), QStringLiteral("JY_XZRY00"), QStringLiteral("YGBH00")));
    return m;
}

} // namespace

std::vector<Migration> schemaSteps()
{
    std::vector<Migration> steps;
    steps.push_back(initialSchema());
    // New steps go below; never change a step that has been released.
    steps.push_back(testTeams());
    return steps;
}

} // namespace lis
