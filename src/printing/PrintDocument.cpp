#include "printing/PrintDocument.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace lis {

bool paintDocument(const PrintDocument &doc, QPagedPaintDevice &device, QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("打印设备无法打开");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PageCanvas canvas { painter, device.logicalDpiX() / 25.4 };
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("打印设备无法换页");
            painter.end();
            return false;
        }
        painter.save();
        // Documents paint from the paper's corner; the device's origin is its own paint rect.
        const QRectF paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
        painter.translate(-paint.topLeft());
        doc.paintPage(canvas, i);
        painter.restore();
    }
    return painter.end();
}

bool PdfSink::print(const PrintDocument &doc, QString *error)
{
    if (doc.pageCount() <= 0) {
        if (error)
            *error = QStringLiteral("没有可打印的内容");
        return false;
    }
    bool ok = false;
    {
        QPdfWriter writer(m_path);
        writer.setResolution(m_resolution);
        writer.setTitle(doc.title());
        writer.setCreator(QStringLiteral("检验信息管理系统"));
        QPageLayout layout = doc.pageLayout();
        layout.setMargins(QMarginsF(0, 0, 0, 0));
        layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageLayout(layout);
        // QPdfWriter opens the file lazily; a path that cannot be written shows up as a failed begin().
        ok = paintDocument(doc, writer, error);
    }
    if (!ok) {
        QFile::remove(m_path);
        if (error)
            *error = QStringLiteral("无法写入文件 %1").arg(m_path);
    }
    return ok;
}

bool ImageSink::print(const PrintDocument &doc, QString *error)
{
    pages.clear();
    lastTitle = doc.title();
    if (doc.pageCount() <= 0) {
        if (error)
            *error = QStringLiteral("没有可打印的内容");
        return false;
    }
    const QSizeF sizeMm = doc.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const double dpmm = m_dpi / 25.4;
    for (int i = 0; i < doc.pageCount(); ++i) {
        QImage image(qRound(sizeMm.width() * dpmm), qRound(sizeMm.height() * dpmm), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpmm * 1000));
        image.setDotsPerMeterY(qRound(dpmm * 1000));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        PageCanvas canvas { painter, dpmm };
        doc.paintPage(canvas, i);
        painter.end();
        pages.push_back(image);
    }
    return true;
}

void drawFittedText(PageCanvas &canvas, const QRectF &rect, const QString &text, QFont font, int flags)
{
    QPainter &p = canvas.painter;
    // Without shaping for the scripts that need none: the contextual digit forms of the CJK fonts
    // would leave digits after letters ("XS0001") out of the PDF's text layer, so that a sample
    // number could not be found or copied from a saved report.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    for (;;) {
        font.setPointSizeF(size);
        p.setFont(font);
        const QRectF needed = p.boundingRect(rect, flags, text);
        if ((needed.width() <= rect.width() + 0.5 && needed.height() <= rect.height() + 0.5) || size <= 5)
            break;
        size -= 0.5;
    }
    p.save();
    p.setClipRect(rect);
    p.drawText(rect, flags, text);
    p.restore();
}

} // namespace lis
