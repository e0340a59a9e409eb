#pragma once

#include "FeatureWindowTest.h"

#include "results/ui/ResultsForms.h"

namespace lis::test {

// The result windows opened from the main window of the demo hospital, as a user of the demo.
class ResultsWindowTest : public FeatureWindowTest {
protected:
    ResultsWindowTest()
        : FeatureWindowTest(registerResults)
    {
    }
    QString stored(const QString &code, const char *column)
    {
        return db().scalarText(
            QStringLiteral("SELECT %1 FROM JY_JYYQZD WHERE YQDH00 = ?").arg(QLatin1String(column)), { code }, QStringLiteral("<none>"));
    }
};

} // namespace lis::test
