#pragma once

#include <QImage>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace lis {

// Geometry helper for painting a page in millimetres on any device (PDF writer, printer, image):
// the painter keeps its device coordinates so that fonts given in points come out at their size,
// and mm() turns millimetres from the page's top-left corner into device units.
struct PageCanvas {
    QPainter &painter;
    double dotsPerMm = 300 / 25.4;
    double mm(double v) const { return v * dotsPerMm; }
    QRectF rect(double x, double y, double w, double h) const { return QRectF(mm(x), mm(y), mm(w), mm(h)); }
};

// Something printable: a number of pages of one page layout, each painted on demand.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual QString title() const = 0;
    virtual QPageLayout pageLayout() const = 0;
    virtual int pageCount() const = 0;
    virtual void paintPage(PageCanvas &canvas, int page) const = 0;
};

// Paints every page of a document on a paged device (QPdfWriter, QPrinter) that is already set up
// with the document's page layout. False when the painter cannot start on the device.
bool paintDocument(const PrintDocument &doc, QPagedPaintDevice &device, QString *error);

// Where a document goes. Implementations: a PDF file (here), a printer or a preview (windows).
class PrintSink {
public:
    virtual ~PrintSink() = default;
    // Sends the document out; false with a message in *error when nothing was printed
    // (an empty *error means the user cancelled).
    virtual bool print(const PrintDocument &doc, QString *error) = 0;
};

// Writes the document as a PDF file.
class PdfSink : public PrintSink {
public:
    explicit PdfSink(QString path, int resolution = 300)
        : m_path(std::move(path))
        , m_resolution(resolution)
    {
    }
    bool print(const PrintDocument &doc, QString *error) override;
    const QString &path() const { return m_path; }

private:
    QString m_path;
    int m_resolution;
};

// Renders the pages as images (tests, thumbnails); keeps what it rendered.
class ImageSink : public PrintSink {
public:
    explicit ImageSink(int dpi = 300)
        : m_dpi(dpi)
    {
    }
    bool print(const PrintDocument &doc, QString *error) override;
    std::vector<QImage> pages;
    QString lastTitle;

private:
    int m_dpi;
};

// A sink that refuses (output device missing or broken): used to prove that a failed output
// changes nothing in the database.
class FailingSink : public PrintSink {
public:
    explicit FailingSink(QString message)
        : m_message(std::move(message))
    {
    }
    bool print(const PrintDocument &, QString *error) override
    {
        if (error)
            *error = m_message;
        return false;
    }

private:
    QString m_message;
};

// Draws text into a rectangle, shrinking the font (down to 5 pt) until it fits.
void drawFittedText(PageCanvas &canvas, const QRectF &rect, const QString &text, QFont font, int flags);

} // namespace lis
