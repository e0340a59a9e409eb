#pragma once

namespace lis {

class Registry;

// The windows of the printing library the main window opens by name: the result query
// ("QueryJgFromLis", "检验结果查询") and the inpatient label window ("PrintTXM", "住院条形码打印").
// Both open their own window with the session's staff and department; when the result query finds
// nothing to show the user is told "查找不到记录!".
void registerPrinting(Registry &registry);

} // namespace lis
