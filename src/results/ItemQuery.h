#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace lis {

class Database;
class Interaction;

namespace results {

// A requestable laboratory item (treatment item of class "4").
struct LabTest {
    qint64 id = 0; // ZLXMID
    QString name; // ZLXMJC, else ZLXMMC
};

// The laboratory items whose short or full name holds the text, or whose code, pinyin or Wubi
// initials begin with it (letters in either case), by name.
std::vector<LabTest> findLabTests(Database &db, const QString &text);

// One sample the item query found.
struct ItemQuerySample {
    QString ybh000, pyrq00, name, patientNumber, state; // state: its name (JGZTMC)
    QString line() const; // as the choice list shows it
};

// The samples of the test date whose patients have a request for the item numbered on that date,
// by sample number.
std::vector<ItemQuerySample> samplesOfPatientsWithTest(Database &db, const QString &pyrq00, qint64 zlxmid);

// 项目 on the workbench: the item is looked up by the search text (empty: "检索名称不能空！"), chosen
// when several match, and the samples of the date found are offered; returns the sample chosen.
std::optional<ItemQuerySample> queryByItem(Database &db, Interaction &ui, const QString &pyrq00, const QString &text);

} // namespace results
} // namespace lis
