// The result workbench's and review's paths on the generated year, each through the workbench's
// own code beside the bare statements of the same rows.

#include "ResultPaths.h"

#include "data/Database.h"
#include "results/SampleList.h"

#include <QVariant>
#include <cstdio>

namespace lis::bench {

namespace {

QStringList texts(const QVariantList &values)
{
    QStringList v;
    for (const QVariant &p : values)
        v << p.toString();
    return v;
}

// The instrument day with the most samples waiting for review.
results::SampleListQuery busiestToReview(Database &db)
{
    results::SampleListQuery q;
    q.state = results::ListState::ToReview;
    const auto r = db.firstRow(QStringLiteral("SELECT PYRQ00, YQDH00, COUNT(DISTINCT YBH000) AS N FROM JY_YW0000 "
                                              "WHERE JGZT00 IN ('4', '5') GROUP BY PYRQ00, YQDH00 ORDER BY 3 DESC, 1 DESC, 2 LIMIT 1"));
    if (r) {
        q.date = r->text(QStringLiteral("PYRQ00"));
        q.instrument = r->text(QStringLiteral("YQDH00"));
    }
    return q;
}

} // namespace

void benchResultPaths(const BenchEngine &e, int days, int perDay)
{
    const QString key = yearKey(days, perDay);
    auto db = Database::open(e.target(key));
    auto bare = e.bare(key);

    // 待审核 of a busy instrument day: the workbench's list read beside its statement run bare.
    const results::SampleListQuery toReview = busiestToReview(*db);
    if (toReview.date.isEmpty()) {
        std::fprintf(stderr, "%s: no samples waiting for review\n", e.name.toUtf8().constData());
        return;
    }
    const results::SampleListStatement list = results::sampleListStatement(toReview);
    qint64 rows = 0, bareRows = 0;
    const double ms = medianMs([&](int) { rows = qint64(results::loadSampleList(*db, toReview).size()); });
    const double bareMs = medianMs([&](int) { bareRows = bare->run(list.sql, texts(list.params)); });
    printRow(e.name, QStringLiteral("待审核 list (%1, %2)").arg(toReview.instrument, toReview.date), ms, bareMs,
        QStringLiteral("%1/%2 rows").arg(rows).arg(bareRows));
}

} // namespace lis::bench
