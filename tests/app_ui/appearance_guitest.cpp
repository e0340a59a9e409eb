// Qt's own texts in Chinese and the program's icon.
#include "app/ui/Appearance.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace lis;

TEST(Appearance, QtsOwnButtonsAndDialogsSpeakChinese)
{
    ASSERT_TRUE(installChineseTranslations(*qApp)) << "Qt's translations (qt6-translations-l10n) are not installed";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close | QDialogButtonBox::Yes
        | QDialogButtonBox::No | QDialogButtonBox::Save);
    for (QAbstractButton *b : buttons.buttons()) {
        const QString text = b->text().remove(u'&');
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; }))
            << text.toStdString();
    }
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&').left(2), QStringLiteral("取消"));

    // Qt's own file dialog (the one a desktop without a native dialog shows).
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList english;
    for (const QLabel *label : files.findChildren<QLabel *>()) {
        const QString text = label->text().remove(u'&');
        if (text.contains(QLatin1String("Look in")) || text.contains(QLatin1String("File name"))
            || text.contains(QLatin1String("Files of type")))
            english << text;
    }
    EXPECT_TRUE(english.isEmpty()) << english.join(u',').toStdString();

    // Calendar pop-ups name the months in Chinese.
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("三月"));
}

TEST(Appearance, ProgramHasItsOwnIcon)
{
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : { 16, 32, 48 }) {
        const QImage image = icon.pixmap(size, size).toImage();
        EXPECT_EQ(image.width(), size);
        EXPECT_TRUE(image.hasAlphaChannel());
    }
    // Not a blank square: the tube's red stands out of the blue.
    const QImage big = icon.pixmap(256, 256).toImage();
    EXPECT_GT(qRed(big.pixel(128, 170)), 180);
    EXPECT_GT(qBlue(big.pixel(40, 128)), 120);
}
