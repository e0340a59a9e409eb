// Reviewer login, the second-person check and the cancellation reason, on the demo hospital.
#include "DbTest.h"
#include "LoginFixtures.h"
#include "ScriptedInteraction.h"
#include "app/LoginReviewer.h"
#include "core/StaffCheck.h"
#include "core/Parameters.h"
#include "core/Session.h"

using namespace lis;
using namespace lis::test;

// Each refused case returns its own message, with no reviewer set afterwards. The cases are:
// nothing typed, a staff member without the review right, an unknown work number, and a wrong
// password.
TEST_F(DemoDbTest, LoginReviewerChecksInOrder)
{
    ScriptedInteraction ui;
    Session session;
    const QString pw = QString::fromLatin1(kDemoPassword);
    struct Case {
        const char *what;
        QString user, pw, message;
    };
    const Case refused[] = {
        { "nothing typed", QString(), pw, QStringLiteral("请输入用户名（胸卡号）！") },
        { "technician has no review right", QStringLiteral("1001"), pw, QStringLiteral("该员工无检验审核权限！") },
        { "unknown work number", QStringLiteral("4711"), pw, QStringLiteral("该员工无权操作该系统！") },
        { "wrong password", QStringLiteral("1002"), QStringLiteral("nope"), QStringLiteral("密码错误！") },
    };
    for (const Case &c : refused) {
        const ReviewerLoginResult r = reviewerLogin(db(), ui, session, c.user, c.pw);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
    EXPECT_FALSE(session.hasReviewer());

    // Work number 1002 is the demo account holding the review right. Its id 3, name and work
    // number go only into the reviewer fields of the session.
    const ReviewerLoginResult ok = reviewerLogin(db(), ui, session, QStringLiteral("1002"), pw);
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(session.reviewerId, 3);
    EXPECT_EQ(session.reviewerName, QStringLiteral("王芳"));
    EXPECT_EQ(session.reviewerWorkNumber, QStringLiteral("1002"));
    EXPECT_EQ(session.staffId, 0); // the session user is untouched

    // The status text appears only when JY_SFQYXTSYH is Y. With N it is empty even though a
    // reviewer is set.
    EXPECT_TRUE(reviewerStatusText(session, Parameters::fromPairs({ { QStringLiteral("JY_SFQYXTSYH"), QStringLiteral("N") } })).isEmpty());
    EXPECT_EQ(reviewerStatusText(session, Parameters::fromPairs({ { QStringLiteral("JY_SFQYXTSYH"), QStringLiteral("Y") } })),
        QStringLiteral("审核:王芳"));
    session.clearReviewer();
    EXPECT_FALSE(session.hasReviewer());
}

TEST_F(DemoDbTest, LoginColleagueCheckAndCancelReason)
{
    const QString pw = QString::fromLatin1(kDemoPassword);
    // The last argument of checkColleague is a right id: right 301 succeeds for work number 1002,
    // and 302 gives the rights message.
    ColleagueCheck c = checkColleague(db(), QStringLiteral("1002"), pw, 301);
    ASSERT_TRUE(c.colleague);
    EXPECT_EQ(c.colleague->staffId, 3);
    EXPECT_EQ(c.colleague->name, QStringLiteral("王芳"));
    EXPECT_EQ(checkColleague(db(), QStringLiteral("1002"), pw, 302).message, QStringLiteral("对不起，您的权限不够!"));
    EXPECT_EQ(checkColleague(db(), QStringLiteral("1002"), QStringLiteral("x"), 301).message, QStringLiteral("密码不对!"));
    // With CZBZ00 set to '0' for staff 3, the same work number and password now get the rights
    // message instead of a colleague.
    db().exec(QStringLiteral("UPDATE BM_YGBM00 SET CZBZ00 = '0' WHERE YGBH00 = 3"));
    EXPECT_EQ(checkColleague(db(), QStringLiteral("1002"), pw, 301).message, QStringLiteral("对不起，您的权限不够!"));

    ScriptedInteraction ui;
    // ScriptedInteraction hands out queued identities in order. This first one has a bad password,
    // so confirmByColleague warns under the given caption and returns nothing.
    ui.identities.push_back(Interaction::Identity { QStringLiteral("1001"), QStringLiteral("bad") });
    EXPECT_FALSE(confirmByColleague(db(), ui, QStringLiteral("审核确认"), 301));
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { QStringLiteral("密码不对!") });
    EXPECT_EQ(ui.messages.front().caption, QStringLiteral("审核确认"));
    // With an empty caption and the right password, work number 1001 resolves to staff 2. A staff
    // member without the review right can still confirm, as long as right 301 succeeds.
    ui.identities.push_back(Interaction::Identity { QStringLiteral("1001"), pw });
    const auto who = confirmByColleague(db(), ui, QString(), 301);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->staffId, 2);

    // Two reasons are added under code CXYY00. Only the one with YXBZ00 '1' is listed by
    // cancelReasons.
    db().exec(QStringLiteral(
        "INSERT INTO XT_ZD0000 (ZDBM00, ZDMC00, DM0000, VALUE0, YXBZ00) VALUES ('CXYY00', '撤销原因', 'Z1', '标本溶血', '1')"));
    db().exec(QStringLiteral(
        "INSERT INTO XT_ZD0000 (ZDBM00, ZDMC00, DM0000, VALUE0, YXBZ00) VALUES ('CXYY00', '撤销原因', 'Z2', '停用原因', '0')"));
    EXPECT_TRUE(cancelReasons(db()).contains(QStringLiteral("标本溶血")));
    EXPECT_FALSE(cancelReasons(db()).contains(QStringLiteral("停用原因")));
    // An unknown work number is refused. A reason made only of blanks counts as missing, so the
    // reason is trimmed before it is tested for emptiness.
    EXPECT_EQ(checkCancelReason(db(), QStringLiteral("4711"), QStringLiteral("x")).message, QStringLiteral("不存在该工号,请重新输入"));
    EXPECT_EQ(checkCancelReason(db(), QStringLiteral("1001"), QStringLiteral("  ")).message, QStringLiteral("请填写撤销原因!"));
    const CancelReasonCheck ok = checkCancelReason(db(), QStringLiteral("1001"), QStringLiteral("标本溶血"));
    ASSERT_TRUE(ok.result);
    EXPECT_EQ(ok.result->staffId, 2);
}
