// Password forms: the reversible scramble, the older digest, Argon2id, and what each column accepts.
#include "core/Password.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace lis;

// Every sample, including the empty text, CJK text and a 300-character run, must come back
// unchanged under each key. The unscramble result is optional, so comparing it with plain also
// requires it to be present.
TEST(LoginPassword, ScrambleRoundTripsAndDependsOnKey)
{
    const QStringList samples = { QString(), QStringLiteral("a"), QStringLiteral("demo-test"),
        QStringLiteral("!#$%&()*+,-./09:;<=>?@AZ[]^_`az{|}~"), QStringLiteral("密码Ab1"), QString(300, u'x') };
    for (const QString &plain : samples) {
        // The empty key is one of the three keys, so scramble and unscramble must also work when
        // the key is empty.
        for (const QString &key : { QStringLiteral("1"), QStringLiteral("12345678"), QString() }) {
            const QString s = password::scramble(plain, key);
            EXPECT_EQ(password::unscramble(s, key), plain) << plain.toStdString() << " key " << key.toStdString();
            // Only non-empty samples shorter than 50 characters must differ from their scrambled
            // form. The empty text may scramble to itself, and the 300-character run is left out
            // of this check.
            if (!plain.isEmpty() && plain.size() < 50) {
                EXPECT_NE(s, plain);
            }
        }
    }
    // Same text, different staff: different stored texts.
    EXPECT_NE(password::scramble(QStringLiteral("secret1"), QStringLiteral("1")),
        password::scramble(QStringLiteral("secret1"), QStringLiteral("2")));
    // Repeated characters do not show as repeated output.
    const QString s = password::scramble(QStringLiteral("aaaaaaaa"), QStringLiteral("7"));
    // For eight identical input characters under key 7, the first two output characters must
    // differ from the next two.
    EXPECT_NE(s.mid(0, 2), s.mid(2, 2));
    // Texts that are not a valid scrambled form make unscramble return an empty optional rather
    // than some decoded text.
    EXPECT_FALSE(password::unscramble(QStringLiteral("XYZ"), QStringLiteral("1")).has_value());
    EXPECT_FALSE(password::unscramble(QStringLiteral("ABC"), QStringLiteral("1")).has_value());
}

TEST(LoginPassword, LegacyDigestIsUpperHexMd5KeyedByStaffIdModulo)
{
    const QString d = password::legacyDigest(42, QStringLiteral("pw42"));
    EXPECT_EQ(d.size(), 32);
    EXPECT_EQ(d, d.toUpper());
    // Ids 42 and 100000042 differ only above the eight lowest digits and give the same digest,
    // while 43 changes it. This matches scrambleKey, which keeps the last eight digits (123456789
    // gives 23456789).
    EXPECT_EQ(password::legacyDigest(42, QStringLiteral("pw42")), password::legacyDigest(100000042, QStringLiteral("pw42")));
    EXPECT_NE(password::legacyDigest(42, QStringLiteral("pw42")), password::legacyDigest(43, QStringLiteral("pw42")));
    EXPECT_EQ(password::scrambleKey(123456789), QStringLiteral("23456789"));
}

TEST(LoginPassword, StoredColumnsAcceptTheirForms)
{
    const QString hash = password::hash(QStringLiteral("Right#1"));
    // The Argon2id encoding must stay within 100 characters, the width this test assumes for the
    // stored column.
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$")));
    EXPECT_LE(hash.size(), 100); // fits YHKL00
    // A fresh hash asks for no rehash, while a legacy digest always does.
    EXPECT_FALSE(password::needsRehash(hash));
    EXPECT_TRUE(password::needsRehash(password::legacyDigest(1, QStringLiteral("x"))));

    struct Case {
        const char *what;
        QString stored;
        QString typed;
        password::Match expected;
    };
    // matchStored is called for staff 7 in every case. The digest made for staff 8 therefore fails
    // even with the right password. A lower-cased digest still matches, so the digest is compared
    // without regard to case. An empty column with empty input gives No.
    const Case cases[] = {
        { "hash right", hash, QStringLiteral("Right#1"), password::Match::Hash },
        { "hash wrong", hash, QStringLiteral("right#1"), password::Match::No },
        { "digest right", password::legacyDigest(7, QStringLiteral("old")), QStringLiteral("old"), password::Match::Digest },
        { "digest lower case stored", password::legacyDigest(7, QStringLiteral("old")).toLower(), QStringLiteral("old"),
            password::Match::Digest },
        { "digest wrong", password::legacyDigest(7, QStringLiteral("old")), QStringLiteral("olD"), password::Match::No },
        { "digest of another staff", password::legacyDigest(8, QStringLiteral("old")), QStringLiteral("old"), password::Match::No },
        { "empty column", QString(), QString(), password::Match::No },
    };
    for (const Case &c : cases)
        EXPECT_EQ(password::matchStored(7, c.stored, c.typed), c.expected) << c.what;

    EXPECT_TRUE(password::matchReversible(7, password::legacyReversible(7, QStringLiteral("abc")), QStringLiteral("abc")));
    EXPECT_FALSE(password::matchReversible(7, password::legacyReversible(7, QStringLiteral("abc")), QStringLiteral("abd")));
    // A reversible form made for staff 8 fails for staff 7 even when the typed text is right, so
    // the staff id enters the reversible form too.
    EXPECT_FALSE(password::matchReversible(7, password::legacyReversible(8, QStringLiteral("abc")), QStringLiteral("abc")));
    EXPECT_TRUE(password::matchReversible(7, QString(), QString())); // the stored form of an empty password
    EXPECT_FALSE(password::matchReversible(7, QString(), QStringLiteral("x")));
    // matchCard accepts a card password stored as plain text, compared exactly, or stored as an
    // Argon2id hash.
    EXPECT_TRUE(password::matchCard(7, QStringLiteral("123456"), QStringLiteral("123456")));
    EXPECT_TRUE(password::matchCard(7, hash, QStringLiteral("Right#1")));
    EXPECT_FALSE(password::matchCard(7, QStringLiteral("123456"), QStringLiteral("12345")));
}
