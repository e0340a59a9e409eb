/*
 * Finds workbench samples by laboratory item. The search text is matched against the item names
 * and codes, the user picks an item when several match, and the samples of the test date whose
 * patients have a request for that item are offered for a second pick. Every prompt goes through
 * Interaction. Empty input, no match, no sample and a cancelled choice each return nullopt.
 */
#include "results/ItemQuery.h"

#include "core/Interaction.h"
#include "data/Database.h"
#include "results/ResultsTexts.h"

namespace lis::results {

namespace tq = texts::itemQuery;

QString ItemQuerySample::line() const
{
    return tq::sampleLine(ybh000, name, patientNumber, state);
}

std::vector<LabTest> findLabTests(Database &db, const QString &text)
{
    const QString typed = text.trimmed();
    std::vector<LabTest> out;
    // Blank text returns no items without querying the database.
    if (typed.isEmpty())
        return out;
    // Names are matched anywhere in the text, with the text as typed. Codes and initials are
    // matched from their start, upper-cased on both sides: "abc" gives "%abc%" and "ABC%".
    const QString inside = QStringLiteral("%") + typed + QStringLiteral("%");
    const QString start = typed.toUpper() + QStringLiteral("%");
    // A short name that is empty after trimming falls back to the full name. ORDER BY 2, 1 sorts
    // by that name, then by id.
    db.forEach(QStringLiteral("SELECT ZLXMID, COALESCE(NULLIF(TRIM(ZLXMJC), ''), ZLXMMC) AS MC0000 FROM VW_BM_ZLZD00 "
                              "WHERE LBBH00 = '4' AND (ZLXMJC LIKE ? OR ZLXMMC LIKE ? OR UPPER(ZLXMBH) LIKE ? OR UPPER(PYSM00) LIKE ? "
                              "OR UPPER(WBSM00) LIKE ?) ORDER BY 2, 1"),
        { inside, inside, start, start, start },
        [&](const Row &r) { out.push_back({ r.integer(QStringLiteral("ZLXMID")), r.text(QStringLiteral("MC0000")).trimmed() }); });
    return out;
}

std::vector<ItemQuerySample> samplesOfPatientsWithTest(Database &db, const QString &pyrq00, qint64 zlxmid)
{
    std::vector<ItemQuerySample> out;
    // A sample with several request rows appears once, and MAX picks one value for each shown
    // column. The EXISTS test matches the patient (BRID00) on the same date, so the item's request
    // may belong to another sample of that patient.
    db.forEach(QStringLiteral("SELECT y.YBH000, MAX(y.BRXM00) AS BRXM00, MAX(y.ZYHGHH) AS ZYHGHH, MAX(y.JGZTMC) AS JGZTMC "
                              "FROM VW_JY_YW0000 y WHERE y.PYRQ00 = ? AND y.YBH000 IS NOT NULL AND EXISTS (SELECT 1 FROM JY_YW0000 t "
                              "WHERE t.PYRQ00 = y.PYRQ00 AND t.BRID00 = y.BRID00 AND t.ZLXMID = ?) GROUP BY y.YBH000 ORDER BY y.YBH000"),
        { pyrq00, zlxmid }, [&](const Row &r) {
            out.push_back({ r.text(QStringLiteral("YBH000")).trimmed(), pyrq00, r.text(QStringLiteral("BRXM00")).trimmed(),
                r.text(QStringLiteral("ZYHGHH")).trimmed(), r.text(QStringLiteral("JGZTMC")).trimmed() });
        });
    return out;
}

std::optional<ItemQuerySample> queryByItem(Database &db, Interaction &ui, const QString &pyrq00, const QString &text)
{
    if (text.trimmed().isEmpty()) {
        ui.warn(tq::emptyText());
        return std::nullopt;
    }
    const std::vector<LabTest> tests = findLabTests(db, text);
    if (tests.empty()) {
        ui.warn(tq::noTest(text.trimmed()));
        return std::nullopt;
    }
    // A single match is taken without asking.
    const LabTest *test = &tests.front();
    if (tests.size() > 1) {
        QStringList names;
        for (const LabTest &t : tests)
            names << t.name;
        const std::optional<QString> chosen = ui.askChoice(tq::chooseTest(), names, tq::caption());
        if (!chosen)
            return std::nullopt;
        // The chosen name is mapped back by text, so among items with equal names the first one is
        // taken.
        const int at = int(names.indexOf(*chosen));
        if (at < 0)
            return std::nullopt;
        test = &tests[size_t(at)];
    }
    const std::vector<ItemQuerySample> samples = samplesOfPatientsWithTest(db, pyrq00, test->id);
    if (samples.empty()) {
        ui.inform(tq::noSample(test->name));
        return std::nullopt;
    }
    QStringList lines;
    for (const ItemQuerySample &s : samples)
        lines << s.line();
    const std::optional<QString> chosen = ui.askChoice(tq::chooseSample(test->name), lines, tq::caption());
    // A cancelled choice gives -1 and thus nullopt.
    const int at = chosen ? int(lines.indexOf(*chosen)) : -1;
    if (at < 0)
        return std::nullopt;
    return samples[size_t(at)];
}

} // namespace lis::results
