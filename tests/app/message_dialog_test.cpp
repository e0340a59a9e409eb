/*
 * Checks MessageDialog built from a reduceDbError report. The tests cover its caption, button
 * texts, message and advice fields, and error-number label. They also cover the details toggle,
 * which reveals the raw database text, and saving through a callback given to the constructor. The
 * callback receives text containing the report message. After it returns here, Save is disabled
 * and a status line reports the save. Without a callback, Save starts disabled, and a report
 * without a caption falls back to the application title.
 */
#include "app/ui/MessageDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace lis;

namespace {

TEST(MessageDialog, ShowsTheReportTogglesDetailsAndSavesThroughTheLogic)
{
    ErrorReport report = reduceDbError(
        QStringLiteral("UNIQUE constraint failed: BM_BBZD00.BBID00"), DbError::Kind::UniqueViolation, QStringLiteral("字典"));
    QString saved;
    MessageDialog dialog(report, [&saved](const QString &text) {
        saved = text;
        return QString();
    });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("字典"));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("确定(&Q)"));
    EXPECT_EQ(dialog.printButton()->text(), QStringLiteral("打印(&P)"));
    EXPECT_EQ(dialog.saveButton()->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>(QStringLiteral("memMessage"))->toPlainText(), report.message);
    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>(QStringLiteral("memAdvice"))->toPlainText(), report.advice);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblNumber"))->text(), QStringLiteral("错误号：00001"));

    EXPECT_FALSE(dialog.detailsShown());
    EXPECT_EQ(dialog.detailsButton()->text(), QStringLiteral("详细情况>>>"));
    // Each click flips detailsShown and moves the arrows to the other side of the button text. A
    // second click hides the details again.
    dialog.detailsButton()->click();
    EXPECT_TRUE(dialog.detailsShown());
    EXPECT_EQ(dialog.detailsButton()->text(), QStringLiteral("<<<详细情况"));
    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>(QStringLiteral("memDetails"))->toPlainText(),
        QStringLiteral("UNIQUE constraint failed: BM_BBZD00.BBID00"));
    dialog.detailsButton()->click();
    EXPECT_FALSE(dialog.detailsShown());

    dialog.saveButton()->click();
    EXPECT_TRUE(saved.contains(report.message));
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    EXPECT_EQ(dialog.statusText(), QStringLiteral("错误信息已保存。"));
}

TEST(MessageDialog, EmptyCaptionIsTheApplicationTitleAndSaveNeedsASaver)
{
    MessageDialog dialog(reduceDbError(QStringLiteral("boom")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("检验信息系统"));
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
}

} // namespace
