/*
 * Computes the sizes a window built around a QTableView needs and refits its columns.
 * tableViewContentSize adds the widths of the visible columns to the vertical header, frame and
 * scroll bar. Its height covers a clamped number of rows plus the header. windowSizeAroundGrid
 * swaps the view's own hint inside a window hint for that content size, without ever going below
 * the window's hint.
 */
#include "ui/ui/GridSizing.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace lis {

QSize tableViewContentSize(const QTableView *view, int minRows, int maxRows)
{
    const QHeaderView *columns = view->horizontalHeader();
    const QHeaderView *rows = view->verticalHeader();
    const int frame = 2 * view->frameWidth();
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);

    int width = frame + scrollBar + (rows->isHidden() ? 0 : rows->sizeHint().width());
    for (int i = 0; i < columns->count(); ++i)
        if (!columns->isSectionHidden(i))
            width += columns->sectionSize(i);

    const int modelRows = view->model() ? view->model()->rowCount() : 0;
    // std::clamp requires lo <= hi, hence the max. Example: with min 5 and max 20, a model of 3
    // rows shows 5 and one of 50 rows shows 20.
    const int shown = std::clamp(modelRows, minRows, std::max(minRows, maxRows));
    // Uses the real height of the first row when there are rows, else the header's default; max(…,
    // 1) keeps a zero height from collapsing the grid.
    const int rowHeight = modelRows > 0 ? view->rowHeight(0) : rows->defaultSectionSize();
    int height = frame + (columns->isHidden() ? 0 : columns->sizeHint().height()) + shown * std::max(rowHeight, 1);
    // Room for the horizontal scroll bar when the columns are wider than the window will be.
    height += scrollBar;
    return { width, height };
}

void fitColumnsToContents(QTableView *view)
{
    view->resizeColumnsToContents();
    QHeaderView *header = view->horizontalHeader();
    if (header->stretchLastSection()) {
        // Switching the stretch off and on again makes the header stretch the last section anew
        // after the resize to contents.
        header->setStretchLastSection(false);
        header->setStretchLastSection(true);
    }
}

QSize windowSizeAroundGrid(QSize windowHint, const QTableView *view, int minRows, int maxRows)
{
    const QSize grid = tableViewContentSize(view, minRows, maxRows);
    const QSize own = view->sizeHint();
    // Example: window hint 400 wide, view hint 256, content 700 gives 844; content narrower than
    // the view's hint leaves 400.
    return { std::max(windowHint.width(), windowHint.width() - own.width() + grid.width()),
        std::max(windowHint.height(), windowHint.height() - own.height() + grid.height()) };
}

} // namespace lis
