#pragma once

class QCoreApplication;
class QIcon;

namespace lis {

// Qt's own texts (standard buttons, file and print dialogs, the calendar pop-up) in Chinese: the
// Qt installation's translations for zh_CN and Chinese as the default locale. False when the
// translations are not installed; the program then runs with Qt's English texts.
bool installChineseTranslations(QCoreApplication &app);

// The program's own icon (a blood tube), the window icon of every window.
QIcon programIcon();

} // namespace lis
