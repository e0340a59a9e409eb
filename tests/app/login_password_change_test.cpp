// Password age, renewal and the change-password dialog's logic.
#include "DbTest.h"
#include "LoginFixtures.h"
#include "ScriptedInteraction.h"
#include "app/PasswordChange.h"

using namespace lis;
using namespace lis::test;

namespace {

// Each test adds staff 21 with work number T21 and a hashed login password Old#21.
class LoginPasswordChange : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addStaff(db(), 21, QStringLiteral("T21"), password::hash(QStringLiteral("Old#21")));
    }
    // Removes the DLXTMMXQ row and inserts it again only for a non-null argument, so QString()
    // exercises the missing parameter.
    void setLifetime(const QString &days)
    {
        db().exec(QStringLiteral("DELETE FROM XT_XTCS00 WHERE NAME00 = 'DLXTMMXQ'"));
        if (!days.isNull())
            db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('DLXTMMXQ', ?, '999')"), { days });
    }
    ScriptedInteraction ui;
};

} // namespace

// With a lifetime of 90 days, a change made 91 days before today is due and one made 90 days
// before is not. A never-set MMQRRQ is due. A lifetime of 0, a missing lifetime or a non-numeric
// one means renewal is never due.
TEST_F(LoginPasswordChange, RenewalDue)
{
    const QDate today(2024, 5, 31);
    struct Case {
        const char *what;
        QString days;
        QString changed;
        bool due;
    };
    const Case cases[] = {
        { "91 days ago", QStringLiteral("90"), today.addDays(-91).toString(QStringLiteral("yyyyMMdd")), true },
        { "90 days ago", QStringLiteral("90"), today.addDays(-90).toString(QStringLiteral("yyyyMMdd")), false },
        { "never changed", QStringLiteral("90"), QString(), true },
        { "lifetime 0", QStringLiteral("0"), QString(), false },
        { "no lifetime", QString(), QString(), false },
        { "lifetime not a number", QStringLiteral("abc"), QString(), false },
    };
    for (const Case &c : cases) {
        setLifetime(c.days);
        // An empty change date is stored as a typed NULL string rather than as empty text.
        db().exec(QStringLiteral("UPDATE BM_YGBM00 SET MMQRRQ = ? WHERE YGBH00 = 21"),
            { c.changed.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.changed) });
        EXPECT_EQ(passwordRenewalDue(db(), 21, today), c.due) << c.what;
    }
}

// A wrong old password or mismatched confirmations fail with their own messages. An empty new
// password is asked about, and each refusal keeps Old#21. Success stores a hash, not the text, and
// sets MMQRRQ to the server date, so renewal is not due right after.
TEST_F(LoginPasswordChange, ChangeLoginPassword)
{
    EXPECT_FALSE(
        changePassword(db(), ui, 21, PasswordKind::Login, QStringLiteral("wrong"), QStringLiteral("New#1"), QStringLiteral("New#1")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("旧密码输入有误，修改失败！"));
    EXPECT_FALSE(
        changePassword(db(), ui, 21, PasswordKind::Login, QStringLiteral("Old#21"), QStringLiteral("New#1"), QStringLiteral("New#2")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("新密码两次输入不一致，修改失败！"));
    // An empty new password is asked about as a question whose default is no: no (or Enter, the
    // unscripted answer) keeps the old one.
    ui.answers.push_back(false);
    EXPECT_FALSE(changePassword(db(), ui, 21, PasswordKind::Login, QStringLiteral("Old#21"), QString(), QString()));
    EXPECT_EQ(ui.messages.back().kind, QStringLiteral("askDefaultNo"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("真的要把密码改为空吗"));
    // Nothing is queued, so the unscripted answer counts as no.
    EXPECT_FALSE(changePassword(db(), ui, 21, PasswordKind::Login, QStringLiteral("Old#21"), QString(), QString()));
    EXPECT_EQ(ui.texts_of(QStringLiteral("askDefaultNo")).size(), 2);
    EXPECT_TRUE(verifyPassword(db(), 21, PasswordKind::Login, QStringLiteral("Old#21")));
    EXPECT_FALSE(verifyPassword(db(), 21, PasswordKind::Login, QString()));

    EXPECT_TRUE(
        changePassword(db(), ui, 21, PasswordKind::Login, QStringLiteral("Old#21"), QStringLiteral("New#1"), QStringLiteral("New#1")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("密码修改成功！"));
    EXPECT_TRUE(verifyPassword(db(), 21, PasswordKind::Login, QStringLiteral("New#1")));
    EXPECT_FALSE(verifyPassword(db(), 21, PasswordKind::Login, QStringLiteral("Old#21")));
    const QString stored = staffText(db(), 21, QStringLiteral("YHKL00"));
    EXPECT_TRUE(password::isHash(stored));
    EXPECT_FALSE(stored.contains(QLatin1String("New#1")));
    EXPECT_EQ(staffText(db(), 21, QStringLiteral("MMQRRQ")), db().serverDate());
    setLifetime(QStringLiteral("90"));
    EXPECT_FALSE(passwordRenewalDue(db(), 21, QDate::fromString(db().serverDate(), QStringLiteral("yyyyMMdd"))));
}

// A second password that was never set is matched by an empty old password; once it is set, an
// empty old password no longer matches.
TEST_F(LoginPasswordChange, SecondPasswordAndCard)
{
    // No second password yet: it is empty.
    EXPECT_TRUE(changePassword(db(), ui, 21, PasswordKind::Second, QString(), QStringLiteral("Two#2"), QStringLiteral("Two#2")));
    EXPECT_TRUE(verifyPassword(db(), 21, PasswordKind::Second, QStringLiteral("Two#2")));
    EXPECT_TRUE(verifyPassword(db(), 21, PasswordKind::Login, QStringLiteral("Old#21"))); // untouched
    EXPECT_FALSE(changePassword(db(), ui, 21, PasswordKind::Second, QString(), QStringLiteral("x"), QStringLiteral("x")));

    // The card row starts with an unhashed '111111', which still verifies as the old password;
    // after the change, ICKMM0 holds a hash.
    db().exec(QStringLiteral("INSERT INTO IC_YHXX00 (YGBH00, ICKH00, ICKMM0, ZT0000) VALUES (21, 'C21', '111111', '1')"));
    EXPECT_FALSE(
        changePassword(db(), ui, 21, PasswordKind::IcCard, QStringLiteral("111112"), QStringLiteral("222222"), QStringLiteral("222222")));
    EXPECT_TRUE(
        changePassword(db(), ui, 21, PasswordKind::IcCard, QStringLiteral("111111"), QStringLiteral("222222"), QStringLiteral("222222")));
    EXPECT_TRUE(password::isHash(db().scalarText(QStringLiteral("SELECT ICKMM0 FROM IC_YHXX00 WHERE YGBH00 = 21"))));
    EXPECT_TRUE(verifyPassword(db(), 21, PasswordKind::IcCard, QStringLiteral("222222")));
}
