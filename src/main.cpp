#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel l(QStringLiteral("检验信息管理系统"));
    l.show();
    return app.exec();
}
