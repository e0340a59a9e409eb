#include "data/DemoData.h"

#include "data/Database.h"
#include "data/Migrations.h"
#include "data/demo/DemoRoad.h"

#include <QElapsedTimer>
#include <algorithm>

namespace lis::demo {

using namespace catalog;

namespace {

struct Admission {
    Visit visit;
    QDate leaves;
};

struct PlannedVisit {
    QDateTime when;
    Visit visit;
    std::vector<TubePlan> tubes;
};

std::vector<int> pickTreatments(Rng &rng, int count)
{
    int total = 0;
    for (const auto &t : treatmentItems())
        total += t.weight;
    std::vector<int> chosen;
    for (int attempt = 0; int(chosen.size()) < count && attempt < 20; ++attempt) {
        int r = rng.below(total);
        for (const auto &t : treatmentItems()) {
            if (r < t.weight) {
                if (std::find(chosen.begin(), chosen.end(), t.id) == chosen.end())
                    chosen.push_back(t.id);
                break;
            }
            r -= t.weight;
        }
    }
    return chosen;
}

// How far along the road a request of the last day is, by the time that has passed since it was made.
char stateByElapsed(Rng &rng, qint64 minutes)
{
    if (minutes < 15)
        return '0';
    if (minutes < 45)
        return rng.chance(0.15) ? '0' : '1';
    if (minutes < 80)
        return rng.chance(0.2) ? '1' : '2';
    if (minutes < 150)
        return rng.chance(0.25) ? '2' : '5';
    if (minutes < 240)
        return rng.chance(0.3) ? '5' : '6';
    return rng.chance(0.25) ? '6' : '8';
}

} // namespace

GenerateResult generate(Database &db, const GenerateOptions &options, const Progress &progress)
{
    if (options.days < 1)
        throw DbError(DbError::Kind::Other, QStringLiteral("generate: --days must be at least 1"));
    if (options.requestsPerDay < 1)
        throw DbError(DbError::Kind::Other, QStringLiteral("generate: the number of requests per day must be at least 1"));
    // Writing a year of rows into a damaged file would bury the damage under new data.
    const IntegrityReport integrity = checkIntegrity(db, IntegrityDepth::Quick);
    if (!integrity.healthy())
        throw DbError(DbError::Kind::Other,
            QStringLiteral("generate refuses a damaged database (%1); restore it from a backup").arg(integrity.problems.front()));
    if (db.scalarText(QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00 WHERE XKH000 = '0001'")) == u"0")
        throw DbError(DbError::Kind::Other, QStringLiteral("generate needs the demo hospital: run seed-demo on this database first"));

    // The generator works in wall-clock times held as UTC: the stored texts are the wall clock
    // either way, and UTC arithmetic needs no time-zone look-up for each of the million steps.
    const QDateTime serverNow = db.serverNow();
    const QDateTime now(serverNow.date(), serverNow.time(), Qt::UTC);
    QDate end = now.date();
    if (!options.endDate.isEmpty()) {
        end = QDate::fromString(options.endDate, QStringLiteral("yyyyMMdd"));
        if (!end.isValid())
            throw DbError(
                DbError::Kind::Other, QStringLiteral("generate: the end date \"%1\" is not a date YYYYMMDD").arg(options.endDate));
    }
    const QDateTime cap = end == now.date() ? now
        : end < now.date()                  ? QDateTime(end, QTime(23, 59, 59), Qt::UTC)
                                            : QDateTime(end, QTime(23, 59, 59), Qt::UTC);

    QElapsedTimer timer;
    timer.start();
    const SchemaModel model = schemaModel();
    RoadWriter road(db, model, options.randomSeed);
    Rng &rng = road.rng();
    std::vector<Admission> admissions;
    const QStringList returnReasons
        = { QStringLiteral("溶血"), QStringLiteral("采集量不足"), QStringLiteral("血液凝固"), QStringLiteral("(容器)试管破裂") };

    GenerateResult result;
    const QDate first = end.addDays(-(options.days - 1));
    road.loadSampleCounters(dateText(first), dateText(end));
    for (int dayIndex = 0; dayIndex < options.days; ++dayIndex) {
        if (progress.isCancelled())
            break;
        const QDate day = first.addDays(dayIndex);
        const bool lastDay = day == end;
        road.setCap(lastDay ? cap : QDateTime(day, QTime(23, 59, 59), Qt::UTC));
        const bool weekend = day.dayOfWeek() >= 6;
        const int wanted = std::max(1, int(options.requestsPerDay * (weekend ? 0.7 : 1.0) * (0.95 + 0.1 * rng.uniform())));

        Transaction tx(db);
        // A day that fails part way stops its sends before the transaction is rolled back.
        struct StopSending {
            RoadWriter &road;
            ~StopSending() { road.abandon(); }
        } stopSending { road };
        admissions.erase(
            std::remove_if(admissions.begin(), admissions.end(), [&](const Admission &a) { return a.leaves < day; }), admissions.end());
        std::vector<PlannedVisit> planned;
        int requests = 0;
        while (requests < wanted) {
            PlannedVisit pv;
            const bool inpatient = rng.chance(0.35);
            int minute;
            if (inpatient)
                minute = rng.chance(0.75) ? rng.between(5 * 60 + 30, 7 * 60 + 30) : rng.between(8 * 60, 20 * 60);
            else
                minute = rng.chance(0.7) ? rng.between(7 * 60 + 30, 11 * 60 + 30) : rng.between(13 * 60 + 30, 16 * 60 + 30);
            pv.when = QDateTime(day, QTime(0, 0).addSecs(60 * minute + rng.below(60)), Qt::UTC);
            if (lastDay && pv.when > cap)
                pv.when = QDateTime(day, QTime(0, 0), Qt::UTC)
                              .addSecs(qint64(rng.uniform() * QDateTime(day, QTime(0, 0), Qt::UTC).secsTo(cap)));
            const auto &known = road.knownPatients();
            if (inpatient) {
                if (!admissions.empty() && rng.chance(0.7)) {
                    pv.visit = admissions.at(rng.below(int(admissions.size()))).visit;
                } else {
                    const Patient &p = (!known.empty() && rng.chance(0.2)) ? *known.at(rng.below(int(known.size()))) : road.newPatient(day);
                    pv.visit = road.newAdmission(p, pv.when.addSecs(-3600 * rng.between(1, 12)), kWards[rng.below(4)]);
                    admissions.push_back({ pv.visit, day.addDays(rng.between(3, 12)) });
                }
            } else {
                const Patient &p = (!known.empty() && rng.chance(0.3)) ? *known.at(rng.below(int(known.size()))) : road.newPatient(day);
                pv.visit = road.newOutpatientVisit(p, pv.when, kOutpatientClinics[rng.below(5)]);
            }
            const int count = 1 + (rng.chance(0.45) ? 1 : 0) + (rng.chance(0.2) ? 1 : 0);
            std::map<QString, std::vector<int>> byTube;
            for (int t : pickTreatments(rng, count))
                byTube[QString::fromLatin1(findTreatment(t)->tube)].push_back(t);
            const bool urgent = !inpatient && pv.visit.department == 105 ? true : rng.chance(0.05);
            for (const auto &[category, list] : byTube) {
                TubePlan tube;
                tube.category = category;
                tube.treatments = list;
                tube.requested = pv.when;
                tube.urgent = urgent;
                if (rng.chance(0.006)) {
                    tube.state = '3';
                    tube.returnReason = returnReasons.at(rng.below(int(returnReasons.size())));
                } else if (lastDay) {
                    tube.state = stateByElapsed(rng, pv.when.secsTo(cap) / 60);
                } else {
                    tube.state = rng.chance(0.9) ? '8' : '6';
                }
                requests += int(list.size());
                pv.tubes.push_back(std::move(tube));
            }
            planned.push_back(std::move(pv));
        }
        // Samples are numbered in the order the tubes arrive.
        std::stable_sort(planned.begin(), planned.end(), [](const PlannedVisit &a, const PlannedVisit &b) { return a.when < b.when; });
        for (const auto &pv : planned)
            for (const auto &tube : pv.tubes)
                road.writeTube(pv.visit, tube);
        // The sequences move past the day's ids inside the day's transaction: a run stopped at any
        // point (killed, cancelled, a failed insert, the server gone) leaves whole days with their
        // sequences ahead of every stored id, and the interrupted day not at all.
        road.flush();
        road.syncSequences();
        tx.commit();
        progress(QStringLiteral("day %1").arg(dateText(day)), dayIndex + 1, options.days);
    }
    // The planner's statistics follow the new volume; without them the look-ups of previous results
    // read every result of an item.
    db.refreshStatistics(Database::Statistics::AfterLoad);
    result.requests = road.requests();
    result.results = road.results();
    result.patients = road.patients();
    result.seconds = timer.elapsed() / 1000.0;
    return result;
}

} // namespace lis::demo
