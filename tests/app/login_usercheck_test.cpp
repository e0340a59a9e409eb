// CheckUser: result codes, login kinds, cards, inactive staff and the conversion of older password forms.
#include "DbTest.h"
#include "LoginFixtures.h"
#include "ScriptedInteraction.h"
#include "core/UserCheck.h"

using namespace lis;
using namespace lis::test;

namespace {

// Fixture that runs checkUser for subsystem J with one shared ScriptedInteraction, so a test can
// count the notices shown across several calls.
class LoginUserCheck : public DbTest {
protected:
    qint64 check(const QString &type, const QString &user, const QString &pw)
    {
        return checkUser(db(), ui, QStringLiteral("J"), type, user, pw);
    }
    ScriptedInteraction ui;
};

} // namespace

TEST_F(LoginUserCheck, ResultCodes)
{
    addSubsystem(db());
    // Staff 11 to 14 each hold a different stored form. Staff 11 has an Argon2id hash under
    // lower-case work number t11, and staff 12 a legacy digest. Staff 13 has only a reversible
    // form in the second password column, and staff 14 a hash with its status set to '0'.
    addStaff(db(), 11, QStringLiteral("t11"), password::hash(QStringLiteral("Hash#11")));
    addStaff(db(), 12, QStringLiteral("T12"), password::legacyDigest(12, QStringLiteral("md5pw")));
    addStaff(db(), 13, QStringLiteral("T13"), QString(), password::legacyReversible(13, QStringLiteral("oldpw")));
    addStaff(db(), 14, QStringLiteral("T14"), password::hash(QStringLiteral("gone")), QString(), QStringLiteral("0"));
    // Staff 11 also gets an active card row with card password 654321, used by the card cases.
    db().exec(QStringLiteral("INSERT INTO IC_YHXX00 (YGBH00, ICKH00, ICKMM0, ZT0000) VALUES (11, 'C11', '654321', '1')"));

    struct Case {
        const char *what;
        QString type, user, pw;
        qint64 expected;
    };
    // A positive result is the staff id. The failures seen here are -1 for an unknown or inactive
    // staff member, -4 for a wrong password, -3 for a card login the subsystem refuses and -6 for
    // the second card kind. Work numbers match regardless of case.
    const Case cases[] = {
        { "hash, typed lower case work number", QStringLiteral("0"), QStringLiteral("T11"), QStringLiteral("Hash#11"), 11 },
        { "hash, work number in other case", QStringLiteral("0"), QStringLiteral("t11"), QStringLiteral("Hash#11"), 11 },
        { "hash wrong", QStringLiteral("0"), QStringLiteral("T11"), QStringLiteral("hash#11"), -4 },
        { "unknown work number", QStringLiteral("0"), QStringLiteral("NOPE"), QStringLiteral("x"), -1 },
        { "inactive staff", QStringLiteral("0"), QStringLiteral("T14"), QStringLiteral("gone"), -1 },
        { "digest form wrong", QStringLiteral("0"), QStringLiteral("T12"), QStringLiteral("md5PW"), -4 },
        { "reversible form wrong", QStringLiteral("0"), QStringLiteral("T13"), QStringLiteral("oldpw "), -4 },
        { "card where the subsystem takes none", QStringLiteral("1"), QStringLiteral("T11"), QStringLiteral("654321"), -3 },
        { "second card kind where none", QStringLiteral("2"), QStringLiteral("T11"), QStringLiteral("654321"), -6 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(check(c.type, c.user, c.pw), c.expected) << c.what;
    // No case here converts a password form, because every older form was typed wrong, so no
    // notice is shown.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LoginUserCheck, SubsystemMissingOrCardModes)
{
    addStaff(db(), 11, QStringLiteral("T11"), password::hash(QStringLiteral("Hash#11")));
    // Without the subsystem row even a correct hash login gives -2.
    EXPECT_EQ(check(QStringLiteral("0"), QStringLiteral("T11"), QStringLiteral("Hash#11")), -2); // no XT_YYXT00 row

    addSubsystem(db(), QStringLiteral("2")); // card only
    addStaff(db(), 15, QStringLiteral("T15"), QString());
    db().exec(QStringLiteral("INSERT INTO IC_YHXX00 (YGBH00, ICKH00, ICKMM0, ZT0000) VALUES (15, 'C15', ?, '1')"),
        { password::legacyReversible(15, QStringLiteral("card15")) });
    db().exec(QStringLiteral("INSERT INTO IC_YHXX00 (YGBH00, ICKH00, ICKMM0, ZT0000) VALUES (11, 'C11', 'x', '0')")); // withdrawn card
    EXPECT_EQ(check(QStringLiteral("0"), QStringLiteral("T11"), QStringLiteral("Hash#11")), -3); // a card is required
    EXPECT_EQ(check(QStringLiteral("1"), QStringLiteral("T11"), QStringLiteral("x")), -3); // no valid card
    EXPECT_EQ(check(QStringLiteral("2"), QStringLiteral("T11"), QStringLiteral("x")), -6);
    // Staff 15 has a valid card whose password is in the reversible form. A wrong card password
    // gives -5, and the right one returns 15.
    EXPECT_EQ(check(QStringLiteral("1"), QStringLiteral("T15"), QStringLiteral("wrong")), -5);
    EXPECT_EQ(check(QStringLiteral("1"), QStringLiteral("T15"), QStringLiteral("card15")), 15);
    // The card password is kept as a hash from then on, and still opens.
    const QString card = db().scalarText(QStringLiteral("SELECT ICKMM0 FROM IC_YHXX00 WHERE YGBH00 = 15"));
    EXPECT_TRUE(password::isHash(card));
    EXPECT_EQ(check(QStringLiteral("1"), QStringLiteral("T15"), QStringLiteral("card15")), 15);
}

TEST_F(LoginUserCheck, OlderFormsAreConvertedOnFirstLogin)
{
    // Subsystem J gets mode '0' for the password, so plain password logins are allowed here.
    addSubsystem(db(), QStringLiteral("0"), QStringLiteral("0"));
    addStaff(db(), 13, QStringLiteral("T13"), QString(), password::legacyReversible(13, QStringLiteral("oldpw")));
    addStaff(db(), 16, QStringLiteral("T16"), QString(), password::legacyReversible(16, QStringLiteral("pw16")));
    // Staff 12 carries both a digest and a reversible copy of the same password. This shows that
    // converting the digest also empties DLMM00.
    addStaff(db(), 12, QStringLiteral("T12"), password::legacyDigest(12, QStringLiteral("md5pw")),
        password::legacyReversible(12, QStringLiteral("md5pw")));

    // The first login with the reversible form shows one notice naming staff 13. It then writes a
    // hash to YHKL00, empties DLMM00 and sets MMXSF0 of subsystem J to '1'.
    EXPECT_EQ(check(QStringLiteral("0"), QStringLiteral("T13"), QStringLiteral("oldpw")), 13);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("用户员工13 已经启用新密码算法，密码不变。"));
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("算法升级"));
    EXPECT_TRUE(password::isHash(staffText(db(), 13, QStringLiteral("YHKL00"))));
    EXPECT_TRUE(staffText(db(), 13, QStringLiteral("DLMM00")).isEmpty()); // the reversible copy is gone
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT MMXSF0 FROM XT_YYXT00 WHERE XTDM00 = 'J'")), QStringLiteral("1"));

    // Again: the hash opens, no second notice.
    EXPECT_EQ(check(QStringLiteral("0"), QStringLiteral("T13"), QStringLiteral("oldpw")), 13);
    // After conversion a wrong password gives -4, as for any hash mismatch, and no further notice
    // is shown.
    EXPECT_EQ(check(QStringLiteral("0"), QStringLiteral("T13"), QStringLiteral("other")), -4);
    EXPECT_EQ(ui.messages.size(), 1u);

    // The subsystem is now marked converted; another user still on the older form is not locked out.
    EXPECT_EQ(check(QStringLiteral("0"), QStringLiteral("T16"), QStringLiteral("pw16")), 16);
    // Staff 16's reversible form is converted as well, which adds the second notice.
    EXPECT_TRUE(password::isHash(staffText(db(), 16, QStringLiteral("YHKL00"))));

    // The digest form becomes a hash silently.
    EXPECT_EQ(check(QStringLiteral("0"), QStringLiteral("T12"), QStringLiteral("md5pw")), 12);
    EXPECT_TRUE(password::isHash(staffText(db(), 12, QStringLiteral("YHKL00"))));
    EXPECT_TRUE(staffText(db(), 12, QStringLiteral("DLMM00")).isEmpty());
    // The count is still 2, because the second notice came from staff 16. Converting staff 12's
    // digest added none.
    EXPECT_EQ(ui.messages.size(), 2u);
    // A second login of staff 12 is now checked against the new hash.
    EXPECT_EQ(check(QStringLiteral("0"), QStringLiteral("T12"), QStringLiteral("md5pw")), 12);
}

// Every demo account opens with the shared demo password under login kind 0. Appending one
// character gives -4, and no notice is raised.
TEST_F(DemoDbTest, LoginUserCheckDemoStaff)
{
    ScriptedInteraction ui;
    const QString pw = QString::fromLatin1(kDemoPassword);
    const QString users[]
        = { QStringLiteral("0001"), QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("2001"), QStringLiteral("3001") };
    for (const QString &u : users)
        EXPECT_GT(checkUser(db(), ui, QStringLiteral("J"), QStringLiteral("0"), u, pw), 0) << u.toStdString();
    EXPECT_EQ(checkUser(db(), ui, QStringLiteral("J"), QStringLiteral("0"), QStringLiteral("0001"), pw + u'x'), -4);
    EXPECT_TRUE(ui.messages.empty());
}
