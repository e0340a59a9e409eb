#pragma once

#include <QDialog>

namespace lis {

struct AppContext;

// TfrmAbout ("关于检验系统..."): program, version, database and session.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(AppContext &app, QWidget *parent = nullptr);
};

} // namespace lis
