// The login windows' wiring: fields, keys and what they hand to the logic.
#include "DbTest.h"
#include "app/AppContext.h"
#include "app/ui/ChangePasswordDialog.h"
#include "app/ui/LoginDialog.h"
#include "core/Parameters.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace lis;
using namespace lis::test;

namespace {

// Test backend. Its connect installs the second demo connection on first use and reports whether
// some staff's upper-cased XKH000 equals the work number as passed. The startup checks always
// pass, and the address and computer name are fixed.
class HandOverBackend : public LoginBackend {
public:
    std::unique_ptr<Database> pending;
    ConnectResult connect(AppContext &ctx, const QString &workNumber) override
    {
        // pending is moved out once, so later connects keep using the same ctx.db.
        if (pending)
            ctx.db = std::move(pending);
        return { ctx.db->firstRow(QStringLiteral("SELECT 1 FROM BM_YGBM00 WHERE UPPER(XKH000) = ?"), { workNumber }).has_value(),
            std::nullopt };
    }
    std::optional<FatalCondition> startupChecks(AppContext &) override { return std::nullopt; }
    QString workstationAddress() override { return QStringLiteral("127.0.0.1"); }
    QString computerName() override { return QStringLiteral("GUI-TEST"); }
};

class LoginDialogTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        // Each test gets its own second connection, which becomes ctx.db at the first connect.
        backend.pending = openSecond();
    }
    AppContext ctx;
    HandOverBackend backend;
};

} // namespace

TEST_F(LoginDialogTest, FieldsFilterWhatTheyDoNotTake)
{
    LoginDialog dialog(ctx, backend);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("系统友好登陆"));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("确定(&Y)"));
    EXPECT_EQ(dialog.exitButton()->text(), QStringLiteral("退出(&X)"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    // The user field keeps letters and digits and drops '-', blanks and '_'. The password field
    // drops blanks, quotes and backslashes even when the text is inserted in one piece.
    QTest::keyClicks(dialog.userEdit(), QStringLiteral("ab-1 _Z"));
    EXPECT_EQ(dialog.userEdit()->text(), QStringLiteral("ab1Z"));
    dialog.passwordEdit()->insert(QStringLiteral("p a\"s'w\\d!~")); // pasted text
    EXPECT_EQ(dialog.passwordEdit()->text(), QStringLiteral("paswd!~"));
}

TEST_F(LoginDialogTest, EnterWalksThroughTheFieldsAndLogsIn)
{
    LoginDialog dialog(ctx, backend);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.userEdit(), QStringLiteral("1001"));
    // Return in the user field moves focus to the password field instead of accepting.
    QTest::keyClick(dialog.userEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.passwordEdit()->hasFocus());

    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("wrong"));
    // A wrong password shows the message in the label and sends focus back to the user field. No
    // departments are loaded.
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("密码错误！"));
    EXPECT_TRUE(dialog.userEdit()->hasFocus());
    EXPECT_EQ(dialog.departmentCombo()->count(), 0);

    dialog.passwordEdit()->clear();
    QTest::keyClicks(dialog.passwordEdit(), QString::fromLatin1(kDemoPassword));
    // The right password fills the department list, selects the lab department and focuses it.
    // Return there accepts the dialog and writes the work number and department into ctx.session,
    // and the password field is cleared.
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.messageLabel()->text().isEmpty());
    ASSERT_GT(dialog.departmentCombo()->count(), 0);
    EXPECT_EQ(dialog.departmentCombo()->currentText(), QStringLiteral("检验科"));
    EXPECT_TRUE(dialog.departmentCombo()->hasFocus());
    QTest::keyClick(dialog.departmentCombo(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ctx.session.workNumber, QStringLiteral("1001"));
    EXPECT_EQ(ctx.session.departmentName, QStringLiteral("检验科"));
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
}

TEST_F(LoginDialogTest, SecondPasswordOfferedByParameter)
{
    Session s;
    s.staffId = 2;
    // XT_SFQYDEGMM decides whether the second-password choice is shown, and checking it selects
    // PasswordKind::Second.
    ChangePasswordDialog off(db(), s, Parameters::fromPairs({ { QStringLiteral("XT_SFQYDEGMM"), QStringLiteral("N") } }));
    EXPECT_EQ(off.windowTitle(), QStringLiteral("修改密码"));
    EXPECT_TRUE(off.secondChoice()->isHidden());
    ChangePasswordDialog on(db(), s, Parameters::fromPairs({ { QStringLiteral("XT_SFQYDEGMM"), QStringLiteral("Y") } }));
    EXPECT_FALSE(on.secondChoice()->isHidden());
    on.secondChoice()->setChecked(true);
    EXPECT_EQ(on.kind(), PasswordKind::Second);
    // A session of login type IC switches the dialog to the card password and relabels the
    // RBtnDLMM button.
    s.loginType = QStringLiteral("IC");
    ChangePasswordDialog card(db(), s, Parameters());
    EXPECT_EQ(card.kind(), PasswordKind::IcCard);
    EXPECT_EQ(card.findChild<QRadioButton *>(QStringLiteral("RBtnDLMM"))->text(), QStringLiteral("IC卡密码"));
}

TEST_F(LoginDialogTest, EnterAloneNeverSetsAnEmptyPassword)
{
    // The hurried user: the old password, then Enter on everything that comes up.
    Session s;
    s.staffId = 2;
    ChangePasswordDialog dialog(db(), s, Parameters());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList asked;
    QStringList defaults;
    // Every 10 ms the timer acts on whatever message box is modal. It records the box's text and
    // default button, then presses Return.
    QTimer enterOnBoxes;
    enterOnBoxes.setInterval(10);
    QObject::connect(&enterOnBoxes, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        asked << box->text();
        defaults << (box->defaultButton() ? box->defaultButton()->text() : QString());
        QTest::keyClick(box, Qt::Key_Return);
    });
    enterOnBoxes.start();
    QTest::keyClicks(dialog.oldEdit(), QString::fromLatin1(kDemoPassword));
    // Enter in the old, the new and the repeated field.
    for (int i = 0; i < 3 && dialog.isVisible() && dialog.focusWidget(); ++i)
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    enterOnBoxes.stop();

    // Exactly one question comes up, about setting an empty password, and its default button is
    // No, so Return declines. The dialog is not accepted, and staff 2 still has the demo login
    // password rather than an empty one.
    EXPECT_EQ(asked, QStringList { QStringLiteral("真的要把密码改为空吗") });
    EXPECT_EQ(defaults, QStringList { QStringLiteral("否(&N)") });
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(verifyPassword(db(), 2, PasswordKind::Login, QString::fromLatin1(kDemoPassword)));
    EXPECT_FALSE(verifyPassword(db(), 2, PasswordKind::Login, QString()));
}
