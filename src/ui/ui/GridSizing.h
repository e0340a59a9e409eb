#pragma once

#include <QSize>

class QTableView;

namespace lis {

// What a table view needs to show its columns at their present widths and between `minRows` and
// `maxRows` rows of its model (as many as it has within those bounds), headers, frame and scroll
// bar included. A window built around a grid asks for this much rather than Qt's small default.
QSize tableViewContentSize(const QTableView *view, int minRows, int maxRows);

// Sizes the columns to their contents. A grid whose last column stretches keeps it stretched:
// Qt's own resize to contents leaves it at its content width once the grid is on screen (after a
// refresh, after printing), with an empty band at the right.
void fitColumnsToContents(QTableView *view);

// The size hint of a window laid out around `view`: the window's own hint with the view's default
// hint replaced by what its content needs.
QSize windowSizeAroundGrid(QSize windowHint, const QTableView *view, int minRows, int maxRows);

} // namespace lis
