/*
 * Shows a sample's result images in a scrolling grid and opens any one at full size on a double
 * click. showSample empties the grid, then places each picture that decodes as a caption over a
 * thumbnail. Each thumbnail label keeps the full pixmap in a dynamic property and is watched by
 * this page's event filter, which opens the enlarged dialog.
 */
#include "results/ui/ImagesPage.h"

#include "results/ResultImages.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lis::results {

namespace {
constexpr int kThumb = 200; // the side of a shown picture
const char *const kFull = "fullPicture";
} // namespace

ImagesPage::ImagesPage(Database &db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    auto *inner = new QWidget;
    m_grid = new QGridLayout(inner);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void ImagesPage::clear()
{
    // takeAt(0) is repeated until the layout is empty. The widget and the layout item are deleted
    // separately, because taking an item does not delete its widget.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_count = 0;
}

void ImagesPage::showSample(const QString &instrument, const QString &pyrq00, const QString &ybh000)
{
    clear();
    // An empty ybh000 leaves the page empty without querying.
    if (ybh000.isEmpty())
        return;
    // Twelve at most, three to a row.
    for (const ResultImage &image : sampleImages(m_db, instrument, pyrq00, ybh000)) {
        QPixmap picture;
        // A picture that fails to decode is skipped and takes no cell, because m_count is not
        // advanced.
        if (!picture.loadFromData(image.picture))
            continue;
        auto *caption = new QLabel(image.caption);
        caption->setAlignment(Qt::AlignCenter);
        auto *shown = new QLabel;
        shown->setPixmap(picture.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        shown->setProperty(kFull, picture);
        shown->setToolTip(image.caption);
        shown->installEventFilter(this);
        // Each image takes two grid rows, caption then picture. For example, the fifth image
        // (m_count 4) goes to rows 2 and 3 in column 1.
        const int row = (m_count / 3) * 2, column = m_count % 3;
        m_grid->addWidget(caption, row, column);
        m_grid->addWidget(shown, row + 1, column);
        ++m_count;
    }
}

bool ImagesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            // A modal dialog on the stack: exec blocks until it closes, and returning true keeps
            // the double click from reaching the label.
            QDialog big(this);
            big.setWindowTitle(label->toolTip());
            auto *view = new QLabel;
            view->setPixmap(label->property(kFull).value<QPixmap>());
            auto *layout = new QVBoxLayout(&big);
            layout->addWidget(view);
            big.exec();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lis::results
