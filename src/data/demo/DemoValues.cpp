// The values of the demo laboratory. Each tube's results come from one patient state: a few
// conditions the patient has today (an infection, iron-deficiency anaemia, kidney or liver disease,
// diabetes...) shift the analytes they move, every other analyte is drawn around the middle of the
// patient's own reference interval (sex and age, newborns by days), and the indices of a panel are
// computed from its parts as the analyser computes them: HCT from HGB and MCHC, RBC from HCT and
// MCV, MCH and MCHC from the rounded parts, differentials that add up to 100, total protein as
// albumin plus globulin, total bilirubin as direct plus indirect, LDL by Friedewald, chloride from
// sodium, bicarbonate and the anion gap. Values stay inside what a living patient can show.
#include "data/demo/DemoRoad.h"

#include "data/procs/Age.h"

#include <algorithm>
#include <cmath>

namespace lis::demo {

using namespace catalog;

namespace {

enum Condition : quint32 {
    Infection = 1u << 0,
    Anaemia = 1u << 1, // iron deficiency: small, pale cells
    LowPlatelets = 1u << 2,
    Renal = 1u << 3,
    Liver = 1u << 4,
    Cholestasis = 1u << 5,
    Diabetes = 1u << 6,
    Lipids = 1u << 7,
    LowPotassium = 1u << 8,
    LowSodium = 1u << 9,
    UrinaryInfection = 1u << 10,
    Haematuria = 1u << 11,
    Muscle = 1u << 12,
};

// At most one value per tube beyond a critical limit, of one of these kinds (bits 24 and up).
enum Critical : quint32 { NoCritical, HighK, LowK, LowNa, HighGlu, LowGlu, LowHgb, LowPlt, LowWbc, HighWbc, LowCa, HighCa, CriticalKinds };
constexpr int kCriticalShift = 24;

Critical criticalOf(quint32 conditions)
{
    return Critical(conditions >> kCriticalShift);
}

// What a living patient can show; a drawn value is held inside.
struct Living {
    int id;
    double low, high;
};
constexpr Living kLiving[] = {
    { 1001, 0.3, 150 },
    { 1012, 1.0, 7.5 },
    { 1013, 30, 240 },
    { 1015, 55, 130 },
    { 1017, 280, 380 },
    { 1018, 10, 30 },
    { 1019, 3, 1500 },
    { 1020, 6, 14 },
    { 1022, 8, 25 },
    { 2001, 3, 3000 },
    { 2002, 5, 3000 },
    { 2004, 15, 55 },
    { 2005, 12, 60 },
    { 2007, 1.5, 500 },
    { 2010, 20, 1500 },
    { 2011, 5, 2000 },
    { 2012, 1.0, 50 },
    { 2013, 15, 1500 },
    { 2014, 80, 900 },
    { 2015, 1.5, 40 },
    { 2016, 1.5, 15 },
    { 2017, 0.2, 20 },
    { 2018, 0.4, 3.5 },
    { 2020, 1.8, 8.0 },
    { 2021, 112, 170 },
    { 2023, 1.2, 4.0 },
    { 2024, 0.3, 3.5 },
    { 2025, 0.3, 2.5 },
    { 2026, 8, 45 },
    { 2027, 15, 20000 },
    { 3003, 4.5, 8.5 },
    { 3004, 1.000, 1.040 },
    { 3013, 0, 5000 },
    { 3014, 0, 5000 },
    { 5003, 1, 140 },
    { 5005, 0.1, 300 },
};

// Analytes whose spread is skewed to the right: drawn on a log scale.
bool skewed(int id)
{
    switch (id) {
    case 1005:
    case 1006:
    case 2001:
    case 2002:
    case 2007:
    case 2010:
    case 2011:
    case 2012:
    case 2013:
    case 2017:
    case 2027:
    case 3013:
    case 3014:
    case 5003:
    case 5005:
        return true;
    default:
        return false;
    }
}

double rounded(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

} // namespace

// The value of an item for the reference row the patient falls under, `z` standard deviations from
// its middle (the interval is taken as the central 95%); the item's typical value and spread where
// no row with both limits applies.
double RoadWriter::fromReference(int itemId, const Patient &patient, const QDate &on, double z)
{
    const ReportItem *item = findItem(itemId);
    const ItemReferences &refs = m_references[itemId];
    const procs::ReferencePatient who { patient.sexText, patient.birthDate, on, {} };
    const auto row = procs::chooseReference(refs.rows, refs.switches, who);
    std::optional<double> low, high;
    if (row) {
        low = procs::comparableResult(row->low);
        high = procs::comparableResult(row->high);
    }
    if (low && high && *high > *low) {
        if (skewed(itemId)) {
            const double bottom = std::max(*low, *high / 20.0);
            const double mu = (std::log(bottom) + std::log(*high)) / 2;
            const double sigma = (std::log(*high) - std::log(bottom)) / 3.92;
            return std::exp(mu + z * sigma);
        }
        return (*low + *high) / 2 + z * (*high - *low) / 3.92;
    }
    const double mean = item ? item->mean : 1;
    const double spread = item ? item->spread : 0.1;
    if (skewed(itemId))
        return mean * std::exp(z * spread / mean);
    return mean + z * spread;
}

void RoadWriter::drawState(const Patient &patient, const QDate &on, TubeValues &tube)
{
    tube.stateDrawn = true;
    const int years = procs::completedUnits(patient.birthDate, on, procs::AgeUnit::Years);
    const bool adult = years < 0 || years >= 18;
    const bool elderly = years >= 65;
    quint32 c = 0;
    auto maybe = [&](Condition what, double p) {
        if (m_rng.chance(p))
            c |= what;
    };
    maybe(Infection, 0.18);
    maybe(Anaemia, patient.sex == 'F' ? 0.12 : 0.07);
    maybe(LowPlatelets, 0.03);
    maybe(Renal, adult ? (elderly ? 0.12 : 0.05) : 0.01);
    maybe(Liver, adult ? 0.07 : 0.02);
    maybe(Cholestasis, 0.03);
    maybe(Diabetes, adult ? (elderly ? 0.18 : 0.08) : 0.005);
    maybe(Lipids, adult ? 0.18 : 0.02);
    maybe(LowPotassium, 0.03);
    maybe(LowSodium, elderly ? 0.05 : 0.02);
    maybe(UrinaryInfection, patient.sex == 'F' ? 0.08 : 0.03);
    maybe(Haematuria, 0.03);
    maybe(Muscle, 0.03);
    if (m_rng.chance(0.06))
        c |= quint32(m_rng.between(1, CriticalKinds - 1)) << kCriticalShift;
    tube.conditions = c;
}

namespace {

// Writes a value of the panel: a forced value stands as given; a drawn one is held inside the
// living range and rounded to the item's decimals, so later indices are computed from what is shown.
double put(TubeValues &tube, int id, double v)
{
    bool ok = false;
    const double forced = tube.forced.contains(id) ? tube.forced.value(id).toDouble(&ok) : 0;
    if (ok) {
        v = forced;
    } else {
        for (const Living &l : kLiving)
            if (l.id == id)
                v = std::clamp(v, l.low, l.high);
        const ReportItem *item = findItem(id);
        v = rounded(std::max(v, 0.0), item ? item->decimals : 2);
    }
    tube.numbers.insert(id, v);
    return v;
}

void putText(TubeValues &tube, int id, bool abnormal)
{
    const ReportItem *item = findItem(id);
    if (!item)
        return;
    tube.texts.insert(id, QString::fromUtf8(abnormal && *item->abnormalText ? item->abnormalText : item->normalText));
}

} // namespace

void RoadWriter::drawPanel(int itemId, const Patient &patient, const QDate &on, TubeValues &tube)
{
    const quint32 c = tube.conditions;
    const Critical critical = criticalOf(c);
    auto has = [&](Condition what) { return (c & what) != 0; };
    auto g = [&] { return m_rng.gauss(); };
    auto u = [&](double lo, double hi) { return lo + (hi - lo) * m_rng.uniform(); };
    auto ref = [&](int id, double z) { return fromReference(id, patient, on, z); };

    if (itemId >= 1001 && itemId <= 1022) { // full blood count
        double wbc = ref(1001, g());
        if (has(Infection))
            wbc *= u(1.4, 2.4);
        if (critical == LowWbc)
            wbc = u(0.8, 1.9);
        if (critical == HighWbc)
            wbc = u(31, 55);
        wbc = put(tube, 1001, wbc);

        // Differential: drawn in proportion, then closed to 100.0 exactly; counts from the percentages.
        double pct[5] = { ref(1002, g() + (has(Infection) ? 2.5 : 0)), ref(1003, g() - (has(Infection) ? 1.5 : 0)), ref(1004, g()),
            ref(1005, g()), ref(1006, g()) };
        double sum = 0;
        for (double &p : pct) {
            p = std::max(p, 0.1);
            sum += p;
        }
        double shown = 0;
        int largest = 0;
        for (int i = 0; i < 5; ++i) {
            pct[i] = rounded(pct[i] * 100.0 / sum, 1);
            shown += pct[i];
            if (pct[i] > pct[largest])
                largest = i;
        }
        pct[largest] = rounded(pct[largest] + (100.0 - shown), 1);
        for (int i = 0; i < 5; ++i) {
            put(tube, 1002 + i, pct[i]);
            put(tube, 1007 + i, wbc * pct[i] / 100.0);
        }

        // Red cells: haemoglobin, cell volume and concentration drawn; the rest computed from them.
        // Anaemia takes a share off the middle of the patient's own interval, so an infant's wide
        // interval does not reach values no living child shows.
        double hgb = has(Anaemia) ? ref(1013, 0) * u(0.55, 0.85) : ref(1013, g());
        if (critical == LowHgb)
            hgb = u(35, 49);
        hgb = put(tube, 1013, hgb);
        const double mcv = std::clamp(ref(1015, has(Anaemia) ? u(-6, -3) : g()), 58.0, 125.0);
        const double mchc = std::clamp(ref(1017, has(Anaemia) ? u(-3, -1.5) : 0.7 * g()), 290.0, 370.0);
        const double hct = put(tube, 1014, hgb / mchc * 100.0);
        const double rbc = put(tube, 1012, hct * 10.0 / mcv);
        put(tube, 1015, hct * 10.0 / rbc);
        put(tube, 1016, hgb / rbc);
        put(tube, 1017, hgb * 100.0 / hct);
        put(tube, 1018, ref(1018, g()) + (has(Anaemia) ? u(2.5, 6) : 0));

        double plt = ref(1019, g() + (has(Infection) ? 0.8 : 0));
        if (has(LowPlatelets))
            plt = u(40, 110);
        if (critical == LowPlt)
            plt = u(8, 29);
        plt = put(tube, 1019, plt);
        const double mpv = put(tube, 1020, ref(1020, g()) + (has(LowPlatelets) ? 1.5 : 0));
        put(tube, 1021, plt * mpv / 10000.0);
        put(tube, 1022, ref(1022, g()));
        return;
    }
    if (itemId >= 2001 && itemId <= 2011) { // liver function
        const double liver = has(Liver) ? u(2.5, 5.5) : 0;
        const double alt = g() + liver;
        put(tube, 2001, ref(2001, alt));
        put(tube, 2002, ref(2002, 0.6 * alt + 0.8 * g()));
        const double alb = put(tube, 2004, ref(2004, g() - (has(Liver) || has(Renal) || has(Infection) ? 1.8 : 0)));
        const double glb = put(tube, 2005, ref(2005, g() + (has(Liver) || has(Infection) ? 1.2 : 0)));
        put(tube, 2003, alb + glb);
        put(tube, 2006, alb / glb);
        const double tbil = put(tube, 2007, ref(2007, g() + (has(Cholestasis) ? u(3, 5.5) : has(Liver) ? u(1, 3) : 0)));
        const double direct = put(tube, 2008, tbil * (has(Cholestasis) ? u(0.5, 0.75) : u(0.12, 0.32)));
        put(tube, 2009, tbil - direct);
        put(tube, 2010, ref(2010, g() + (has(Cholestasis) ? u(2.5, 4.5) : 0)));
        put(tube, 2011, ref(2011, g() + (has(Cholestasis) || has(Liver) ? u(2.5, 5) : 0)));
        return;
    }
    if (itemId >= 2012 && itemId <= 2014) { // kidney function
        const double kidney = has(Renal) ? u(3, 7) : 0;
        put(tube, 2012, ref(2012, g() + kidney));
        put(tube, 2013, ref(2013, 0.5 * g() + kidney));
        put(tube, 2014, ref(2014, g() + (has(Renal) ? 2 : 0)));
        return;
    }
    if (itemId == 2015) { // glucose
        double glu = ref(2015, 0.8 * g());
        if (has(Diabetes))
            glu = u(7.0, 15.5);
        if (critical == HighGlu)
            glu = u(22.5, 33);
        if (critical == LowGlu)
            glu = u(1.8, 2.7);
        put(tube, 2015, glu);
        return;
    }
    if (itemId >= 2016 && itemId <= 2019) { // lipids
        double tc = put(tube, 2016, ref(2016, g() + (has(Lipids) ? u(2, 4) : 0)));
        const double tg = put(tube, 2017, ref(2017, g() + (has(Lipids) || has(Diabetes) ? u(1.5, 3.5) : 0)));
        const double hdl = put(tube, 2018, ref(2018, g() - (has(Diabetes) ? 1 : 0)));
        if (tc - hdl - tg / 2.2 < 0.5)
            tc = put(tube, 2016, hdl + tg / 2.2 + u(0.8, 1.6));
        put(tube, 2019, tc - hdl - tg / 2.2);
        return;
    }
    if (itemId >= 2020 && itemId <= 2026) { // electrolytes
        double k = ref(2020, 0.9 * g() + (has(Renal) ? u(1, 3) : 0));
        if (has(LowPotassium))
            k = u(2.9, 3.4);
        if (critical == HighK)
            k = u(6.3, 7.4);
        if (critical == LowK)
            k = u(2.2, 2.7);
        put(tube, 2020, k);
        double na = ref(2021, g());
        if (has(LowSodium))
            na = u(126, 134);
        if (critical == LowNa)
            na = u(113, 119);
        na = put(tube, 2021, na);
        const double co2 = put(tube, 2026, ref(2026, g() - (has(Renal) ? u(1.5, 3) : 0)));
        const double gap = 12 + 2 * g() + (has(Renal) ? 4 : 0);
        put(tube, 2022, na - co2 - gap);
        double ca = ref(2023, g() - (has(Renal) ? 1.5 : 0));
        if (critical == LowCa)
            ca = u(1.2, 1.49);
        if (critical == HighCa)
            ca = u(3.51, 3.9);
        put(tube, 2023, ca);
        put(tube, 2024, ref(2024, g() + (has(Renal) ? u(2, 4) : 0)));
        put(tube, 2025, ref(2025, g()));
        return;
    }
    if (itemId == 2027) {
        put(tube, 2027, ref(2027, g() + (has(Muscle) ? u(3, 6) : 0)));
        return;
    }
    if (itemId >= 3001 && itemId <= 3014) { // urine
        const double sg = put(tube, 3004, ref(3004, g() + (has(Diabetes) ? 0.8 : 0)));
        put(tube, 3003, ref(3003, 0.8 * g() + (has(UrinaryInfection) ? 1.2 : 0)));
        const double rbc = put(tube, 3013, has(Haematuria) ? u(40, 600) : ref(3013, g()));
        const double wbc = put(tube, 3014, has(UrinaryInfection) ? u(60, 900) : ref(3014, g()));
        const double glucose = tube.numbers.value(2015, 0);
        putText(tube, 3001, sg >= 1.028 || rbc > 250);
        putText(tube, 3002, wbc > 100 || rbc > 250);
        putText(tube, 3005, (has(Renal) && m_rng.chance(0.6)) || m_rng.chance(0.03));
        putText(tube, 3006, (has(Diabetes) && m_rng.chance(0.6)) || glucose > 10);
        putText(tube, 3007, (has(Diabetes) && m_rng.chance(0.12)) || m_rng.chance(0.02));
        putText(tube, 3008, rbc > 25);
        putText(tube, 3009, has(Cholestasis) && m_rng.chance(0.5));
        putText(tube, 3010, (has(Liver) || has(Cholestasis)) && m_rng.chance(0.4));
        putText(tube, 3011, has(UrinaryInfection) && m_rng.chance(0.55));
        putText(tube, 3012, wbc > 30);
        return;
    }
    if (itemId == 4001 || itemId == 4002) { // culture and its smear
        const bool grows = (has(Infection) && m_rng.chance(0.3)) || m_rng.chance(0.05);
        putText(tube, 4001, grows);
        putText(tube, 4002, grows);
        return;
    }
    switch (itemId) {
    case 5001: { // ABO among Han Chinese: A 28%, B 32%, O 31%, AB 9%
        const int r = m_rng.below(100);
        tube.texts.insert(5001,
            r < 28       ? QStringLiteral("A型")
                : r < 60 ? QStringLiteral("B型")
                : r < 91 ? QStringLiteral("O型")
                         : QStringLiteral("AB型"));
        return;
    }
    case 5002:
        tube.texts.insert(5002, m_rng.chance(0.997) ? QStringLiteral("阳性") : QStringLiteral("阴性"));
        return;
    case 5003:
        put(tube, 5003, ref(5003, g() + (has(Infection) || has(Anaemia) ? u(1.5, 3) : 0)));
        return;
    case 5004:
        putText(tube, 5004, m_rng.chance(has(Anaemia) ? 0.2 : 0.04));
        return;
    case 5005:
        put(tube, 5005, has(Infection) ? u(20, 150) : ref(5005, g()));
        return;
    default:
        break;
    }
}

QString RoadWriter::valueFor(const ReportItem &item, const Patient &patient, const QDate &on, TubeValues &tube)
{
    if (!tube.stateDrawn)
        drawState(patient, on, tube);
    if (item.type == 'L' || item.type == 'T') {
        if (!tube.texts.contains(item.id))
            drawPanel(item.id, patient, on, tube);
        if (!tube.texts.contains(item.id))
            putText(tube, item.id, *item.abnormalText && m_rng.chance(0.05));
        return tube.texts.value(item.id);
    }
    if (!tube.contains(item.id))
        drawPanel(item.id, patient, on, tube);
    if (!tube.contains(item.id))
        put(tube, item.id, fromReference(item.id, patient, on, m_rng.gauss()));
    return QString::number(tube.numbers.value(item.id), 'f', item.decimals);
}

} // namespace lis::demo
