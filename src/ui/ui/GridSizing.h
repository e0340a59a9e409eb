#pragma once

#include <QSize>

class QTableView;

namespace lis {

// What a table view needs to show its columns at their present widths and between `minRows` and
// `maxRows` rows of its model (as many as it has within those bounds), headers, frame and scroll
// bar included. A window built around a grid asks for this much rather than Qt's small default.
QSize tableViewContentSize(const QTableView *view, int minRows, int maxRows);

// The size hint of a window laid out around `view`: the window's own hint with the view's default
// hint replaced by what its content needs.
QSize windowSizeAroundGrid(QSize windowHint, const QTableView *view, int minRows, int maxRows);

} // namespace lis
