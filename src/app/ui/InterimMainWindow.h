#pragma once

#include <QMainWindow>

namespace lis {

struct AppContext;

// A plain main window "检验信息管理系统" that shows who is logged in, on which database and schema
// version. It stands in until the function-dispatching main window takes its place.
class InterimMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit InterimMainWindow(AppContext &ctx, QWidget *parent = nullptr);
    static QString caption() { return QStringLiteral("检验信息管理系统"); }
};

} // namespace lis
