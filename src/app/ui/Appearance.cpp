#include "app/ui/Appearance.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The resources of a static library are linked only when something names them.
static void initProgramResources()
{
    Q_INIT_RESOURCE(lis);
}

namespace lis {

bool installChineseTranslations(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(&app);
    // qt_zh_CN gathers the translations of every Qt module installed (qtbase among them).
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QIcon programIcon()
{
    initProgramResources();
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/lis/lis-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace lis
