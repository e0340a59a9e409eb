/*
 * Builds the captioned list of a sample's result images. sampleImages looks up the instrument's
 * name, then reads the picture of each image pseudo item from both JY_JYJG00 and JY_JYJG00_TEMP,
 * and asks imageCaption for each caption. imageCaption turns the item number into a slot counted
 * down from kLastImageItem, then picks the caption by instrument name first, then by instrument
 * code, and otherwise by the slot's number.
 */
#include "results/ResultImages.h"

#include "data/Database.h"

namespace lis::results {

QString imageCaption(const QString &instrumentCode, const QString &instrumentName, qint64 bgxmid)
{
    // The slot counts down from the last image item: 999999 gives 0 and 999988 gives 11. Items
    // above 999999 or below 999988 get an empty caption.
    const int slot = int(kLastImageItem - bgxmid); // 0 for 999999
    if (slot < 0 || slot > int(kLastImageItem - kFirstImageItem))
        return {};
    // The name is tested before the code, so these two instruments number their images 1, 2, 3…
    // whatever code they carry.
    if (instrumentName.contains(QLatin1String("AVE-763"), Qt::CaseInsensitive)
        || instrumentName.contains(QLatin1String("PCR500"), Qt::CaseInsensitive))
        return QString::number(slot + 1);
    const QString code = instrumentCode.trimmed().toUpper();
    // The channels of the first images; the last one named stands for every later image.
    const auto channel = [slot](std::initializer_list<const char *> names) {
        const auto *at = names.begin();
        // A slot past the list takes the last name. With three names, slot 4 reads at[min(4, 2)],
        // which is the third name.
        return QString::fromLatin1(at[std::min(slot, int(names.size()) - 1)]);
    };
    if (code == u"AB" || code == u"AM")
        return channel({ "PLT", "RBC", "WBC" });
    if (code == u"KX")
        return channel({ "HPLT", "HRBC", "HWBC" });
    if (code == u"XE")
        return channel({ "HPLT", "HRBC", "SBASO", "SDIFF", "SRET" });
    if (code == u"XS")
        return channel({ "HPLT", "HRBC", "HWBC", "SDIFF" });
    if (code == u"UF")
        return channel({ "HWBC", "HRBC", "SF1", "SF12", "SFL", "SFLW" });
    if (code == u"FA" || code == u"MV")
        return QStringLiteral("粘度-切变率曲线");
    // Unknown codes number slots 0 to 9 as "1" to "10". Slots 10 and 11 share the caption RBCPLT.
    return slot < 10 ? QString::number(slot + 1) : QStringLiteral("RBCPLT");
}

std::vector<ResultImage> sampleImages(Database &db, const QString &instrument, const QString &pyrq00, const QString &ybh000)
{
    // An instrument missing from JY_JYJG00_TEMP's dictionary gives the empty default name, so only
    // the code decides the caption.
    const QString name = db.scalarText(QStringLiteral("SELECT YQMC00 FROM JY_JYYQZD WHERE YQDH00 = ?"), { instrument }, QString());
    std::vector<ResultImage> out;
    // Both tables are read with UNION ALL, and rows without a picture are skipped. The descending
    // order puts 999999 first, so out[0] is slot 0.
    db.forEach(QStringLiteral("SELECT BGXMID, PHOTO1 FROM JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID >= ? AND PHOTO1 IS NOT NULL "
                              "UNION ALL SELECT BGXMID, PHOTO1 FROM JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? AND BGXMID >= ? "
                              "AND PHOTO1 IS NOT NULL ORDER BY BGXMID DESC"),
        { pyrq00, ybh000, kFirstImageItem, pyrq00, ybh000, kFirstImageItem }, [&](const Row &r) {
            const qint64 item = r.integer(QStringLiteral("BGXMID"));
            out.push_back({ item, imageCaption(instrument, name, item), r.value(QStringLiteral("PHOTO1")).toByteArray() });
        });
    return out;
}

} // namespace lis::results
