/*
 * Drives the instrument dictionary form of the results window through its menu action, its add
 * dialog and its grid, first as a user with the dictionary module right and then as one without
 * it. The add dialog is filled from a callback queued with a zero-delay timer, so the callback
 * runs while the dialog is open and the action that opened it is still waiting. The two helpers
 * below find the dialog's line edits and combo boxes by object name. After each step the test
 * checks the form's model, its search proxy and the row stored in the table. Yes/no answers are
 * scripted, and messages are read back, through the fixture's `ui` recorder.
 */
#include "ResultsWindowTest.h"

#include "core/Identifiers.h"
#include "results/ResultsTexts.h"
#include "results/ui/InstrumentDictionary.h"
#include "results/ui/ResultsForms.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

namespace lis::test {
namespace {

using results::InstrumentModel;

// Fills the open add dialog and confirms it, once it is on screen.
void whenDialogOpens(std::function<void(QDialog *)> fill)
{
    // A zero timeout only queues the lambda, so it runs once the modal dialog's event loop is
    // spinning and `activeModalWidget` returns that dialog. `fill` is captured by value because
    // `whenDialogOpens` has returned long before the lambda runs.
    QTimer::singleShot(0, [fill] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failing `ASSERT_NE` here returns only from the lambda, so `fill` is skipped and any
        // flag the caller sets inside `fill` stays false.
        ASSERT_NE(dialog, nullptr);
        fill(dialog);
    });
}

// Selects the entry whose item data equals `code`, not its visible caption. `findData` yields -1
// when no entry carries that code, and `setCurrentIndex(-1)` clears the box, which the following
// assertion reports together with the box's name.
void choose(QDialog *dialog, const char *name, const QString &code)
{
    auto *box = dialog->findChild<QComboBox *>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    box->setCurrentIndex(box->findData(code));
    ASSERT_GE(box->currentIndex(), 0) << name;
}

// `setText` replaces the whole field, so a second call for the same name overwrites the first
// value, as the code field is rewritten from "abc" to "a" below.
void type(QDialog *dialog, const char *name, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

TEST_F(ResultsWindowTest, TheAdministratorAddsAnInstrumentThroughTheDialog)
{
    login(1, "0001");
    auto *form = openFromMenu<InstrumentForm>(actions::instrumentDictionary());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), forms::instrumentDictionary());
    // The fixture starts with five instruments; a successful add must bring the count to six.
    EXPECT_EQ(form->model()->rowCount(), 5);
    EXPECT_TRUE(form->action(DictionaryForm::Command::Add)->isEnabled());

    // The name holds a quote, a backslash, an underscore and a percent sign, so both storing it
    // and searching for it must treat these as ordinary characters.
    const QString name = QStringLiteral("O'Neil\\酶标_100%");
    bool filled = false;
    whenDialogOpens([&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("仪器定义增加"));
        // A three-character code first: refused, the dialog stays.
        type(d, "YQDH00", QStringLiteral("abc"));
        // A three-character code fails the length check, and the dialog stays open so the same
        // dialog can be corrected in place.
        d->findChild<QPushButton *>(QStringLiteral("confirm"))->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("仪器代号为2位长度，请检查!"));
        EXPECT_TRUE(d->isVisible());
        // A single character passes: it is stored as the two-character code 0A, which the checks
        // after the dialog closes look up.
        type(d, "YQDH00", QStringLiteral("a"));
        type(d, "YQMC00", name);
        type(d, "YQJC00", QStringLiteral("酶标"));
        type(d, "JSJMC0", QStringLiteral("JYK-MB"));
        type(d, "YQFLZM", QStringLiteral("M"));
        choose(d, "COMID0", QStringLiteral("2"));
        choose(d, "BTL000", QStringLiteral("9600"));
        choose(d, "SJW000", QStringLiteral("8"));
        choose(d, "JYW000", QStringLiteral("0"));
        d->findChild<QPushButton *>(QStringLiteral("confirm"))->click();
        // The stop bits were left out: the dialog says which.
        EXPECT_EQ(ui.lastText(), QStringLiteral("停止位不完整，请填写完整"));
        choose(d, "TZW000", QStringLiteral("1"));
        choose(d, "ZYZBID", QStringLiteral("1"));
        d->findChild<QPushButton *>(QStringLiteral("confirm"))->click();
        // Set only after the final click: if any assertion above returns early, the flag stays
        // false and the `ASSERT_TRUE` after `trigger` fails.
        filled = true;
    });
    // `trigger` returns only once the dialog has closed, so the checks below see the stored row.
    form->action(DictionaryForm::Command::Add)->trigger();
    ASSERT_TRUE(filled);
    EXPECT_EQ(stored(QStringLiteral("0A"), "YQMC00"), name);
    EXPECT_EQ(stored(QStringLiteral("0A"), "COMID0"), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("0A"), "ZYZBID"), QStringLiteral("1"));
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Browse);
    ASSERT_EQ(form->model()->rowCount(), 6);
    // The newly added row becomes the form's current row.
    EXPECT_EQ(form->model()->text(form->currentRow(), InstrumentModel::Code), QStringLiteral("0A"));

    // Found as typed by the search box.
    form->searchBox()->setText(QStringLiteral("_100%"));
    // Exactly one proxy row remains, and it is the added instrument; the filter text is taken as
    // typed.
    ASSERT_EQ(form->proxy()->rowCount(), 1);
    EXPECT_EQ(form->proxy()->index(0, InstrumentModel::Code).data().toString(), QStringLiteral("0A"));
    form->searchBox()->clear();

    // Cancelling the dialog asks first; "no" keeps it open, "yes" leaves without storing.
    ui.answers = { false, true };
    whenDialogOpens([&](QDialog *d) {
        type(d, "YQDH00", QStringLiteral("QQ"));
        d->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        EXPECT_TRUE(d->isVisible());
        d->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    });
    // `add()` opens the same dialog directly, without going through the action.
    form->add();
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("确定退出吗"));
    EXPECT_EQ(ui.messages.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(stored(QStringLiteral("QQ"), "YQMC00"), QStringLiteral("<none>"));
}

TEST_F(ResultsWindowTest, TheGridStoresTheNormalisedCodeAndARefusedSaveKeepsTheEditsAndTheMode)
{
    login(1, "0001");
    auto *form = openFromMenu<InstrumentForm>(actions::instrumentDictionary());
    ASSERT_NE(form, nullptr);
    form->edit();
    int row = form->model()->findRow(InstrumentModel::Code, QStringLiteral("SG"));
    // The model normalises the typed "a" to 0A as soon as the cell is set, before anything is
    // saved.
    typeInto(form, row, InstrumentModel::Code, QStringLiteral("a"));
    EXPECT_EQ(form->model()->text(row, InstrumentModel::Code), QStringLiteral("0A"));
    // The save rewrites the row that was read as SG under its new code, so afterwards SG is gone
    // and 0A carries the old name.
    ASSERT_TRUE(form->save());
    EXPECT_EQ(stored(QStringLiteral("0A"), "YQMC00"), QStringLiteral("手工检验台"));
    EXPECT_EQ(stored(QStringLiteral("SG"), "YQMC00"), QStringLiteral("<none>"));

    // The duplicate code is refused by the rule, before anything is written.
    form->edit();
    row = form->model()->findRow(InstrumentModel::Code, QStringLiteral("0A"));
    typeInto(form, row, InstrumentModel::Name, QStringLiteral("手工台2"));
    // "xs" normalises to XS, which another instrument already uses. The save is refused with the
    // "exists" message, and the grid's current cell moves to the code column.
    typeInto(form, row, InstrumentModel::Code, QStringLiteral("xs"));
    EXPECT_FALSE(form->save());
    EXPECT_EQ(ui.lastText(), QStringLiteral("这个仪器代号已经存在"));
    EXPECT_EQ(form->grid()->currentIndex().column(), int(InstrumentModel::Code));
    EXPECT_EQ(stored(QStringLiteral("0A"), "YQMC00"), QStringLiteral("手工检验台"));

    // Another workstation takes the code meanwhile: the database refuses, the edits and the mode stay.
    db().exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQMC00) VALUES ('ZZ', '别处的')"));
    // The model has no way to see ZZ, which was just inserted behind it. So the refusal comes only
    // when the save writes, and it is reported as an error message.
    typeInto(form, row, InstrumentModel::Code, QStringLiteral("zz"));
    EXPECT_FALSE(form->save());
    EXPECT_EQ(ui.messages.back().kind, QStringLiteral("error"));
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Edit);
    EXPECT_EQ(form->model()->text(row, InstrumentModel::Name), QStringLiteral("手工台2"));
    EXPECT_EQ(form->model()->text(row, InstrumentModel::Code), QStringLiteral("ZZ"));
    // `cancel` leaves edit mode and drops the unsaved name and code.
    form->cancel();

    // Delete asks, deletes by the code and says so.
    ui.answers = { true };
    // Only a cell of the 0A row is focused, and in the Name column; the deletion still goes by
    // that row's code. The single scripted answer confirms the delete.
    form->focusCell(form->model()->findRow(InstrumentModel::Code, QStringLiteral("0A")), InstrumentModel::Name);
    form->deleteSelected();
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("删除成功!"));
    EXPECT_EQ(stored(QStringLiteral("0A"), "YQMC00"), QStringLiteral("<none>"));
}

TEST_F(ResultsWindowTest, WithoutTheModuleRightTheInstrumentDictionaryOnlyBrowses)
{
    login(2, "1001"); // a technician without the dictionary modules
    EXPECT_FALSE(window->action(actions::instrumentDictionary())->isEnabled());
    // Opened some other way, it shows the instruments and refuses every change.
    auto *form = qobject_cast<InstrumentForm *>(window->childShow(forms::instrumentDictionary()));
    ASSERT_NE(form, nullptr);
    form->setInteraction(&ui);
    EXPECT_EQ(form->model()->rowCount(), 5);
    EXPECT_FALSE(form->action(DictionaryForm::Command::Add)->isEnabled());
    form->add();
    form->edit();
    // The add and the edit each post the same warning, in that order, and neither one leaves
    // browse mode.
    EXPECT_EQ(ui.texts_of("warn"), (QStringList { "您没有仪器定义字典的维护权限！", "您没有仪器定义字典的维护权限！" }));
    EXPECT_EQ(form->mode(), DictionaryForm::Mode::Browse);
}

} // namespace
} // namespace lis::test
