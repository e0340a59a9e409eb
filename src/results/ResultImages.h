#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace lis {

class Database;

namespace results {

// Result images travel as the pseudo report items 999999 down to 999988, the picture in PHOTO1.
constexpr qint64 kFirstImageItem = 999988;
constexpr qint64 kLastImageItem = 999999;

// The caption of an image by the instrument that sent it: the scattergrams and histograms of the
// blood and urine analysers by their channel, the viscosity curve, or the image's number.
QString imageCaption(const QString &instrumentCode, const QString &instrumentName, qint64 bgxmid);

struct ResultImage {
    qint64 bgxmid = 0;
    QString caption;
    QByteArray picture; // as stored (PNG, JPEG, BMP...)
};
// The pictures of a sample, reviewed or not, newest item first (999999 first).
std::vector<ResultImage> sampleImages(Database &db, const QString &instrument, const QString &pyrq00, const QString &ybh000);

} // namespace results
} // namespace lis
