#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>

namespace lis {

class Database;
class Interaction;
struct Session;

namespace results {

// The choices of the urine sediment page ("沉渣镜检"), as the indexes of its lists.
struct SedimentChoices {
    int staining = 0; // 不染色, 染色
    int centrifuging = 0; // 离心, 不离心
    int dilution = 0; // 不稀释, 一次 .. 七次
    int volume = 1; // 2.5ml, 5ml, 10ml
    int fields = 0; // 1小格, 2小格, 5小格, 10小格
};

// The factor a counted number is multiplied by: 4.0 x staining x centrifuging x dilution x urine
// volume x fields counted. An index outside a list counts as its first choice.
double sedimentFactor(const SedimentChoices &choices);

// The report items of the page's six counts: 红细胞, 白细胞, 透明管型, 真菌, 滴虫, 精子.
constexpr std::array<qint64, 6> kSedimentItems = { 107310, 107311, 107312, 107313, 107314, 107315 };
// The system-use code (JY_BGXMZD.XTZY00) of items whose typed counts are converted by the factor.
inline QString sedimentUseCode()
{
    return QStringLiteral("J0");
}

// A counted number times the factor, with at most two decimals ("3" x 5.0 = "15"); a text that is
// not a plain number is kept as typed.
QString convertSedimentCount(const QString &typed, double factor);

// A stored count of the page with the judgement the reference fill gave it.
struct SedimentCount {
    QString result; // JYJG00
    QString flag; // JGZCBZ
    QString upper; // CKSX00
};
// The sample's results of the six items, by item (empty when the sample has none).
std::map<qint64, SedimentCount> sedimentResults(Database &db, const QString &pyrq00, const QString &ybh000);

// The text result of the page: "阳性" when a count lies above its range (the flag the reference
// fill stored), or is above zero where the item has no upper limit; "阴性" otherwise; empty when the
// sample has none of the counts.
QString sedimentVerdict(const std::map<qint64, SedimentCount> &counts);

// 保存 on the page: the counts (in the order of kSedimentItems; an empty one is left alone) are
// converted and written; items the sample lacks are added, bound to its request and judged by the
// reference fill. Without a sample: "没有样本号，无法保存！". Returns whether anything was written.
bool saveSediment(Database &db, const Session &session, Interaction &ui, const QString &instrument, const QString &pyrq00,
    const QString &ybh000, const std::array<QString, 6> &counts, double factor);

} // namespace results
} // namespace lis
