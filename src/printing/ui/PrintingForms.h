#pragma once

namespace lis {

class Registry;

// The windows of the printing library the main window opens by name: the result query
// ("QueryJgFromLis", "检验结果查询") and the inpatient label window ("PrintTXM", "住院条形码打印").
// Both open with the session's staff and department: the result query as a window of its own (when
// it finds nothing to show the user is told "查找不到记录!"), the label window as a child window of
// the main window.
void registerPrinting(Registry &registry);

} // namespace lis
