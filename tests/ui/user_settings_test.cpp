/*
 * Tests that LookupPreferences turns three stored texts into a search column, match direction and
 * row limit, falling back to defaults on bad input, and that UserSettings keeps values apart per
 * user id in the database from DbTest's db(). A second group checks that ColumnWidthStore
 * round-trips widths per user, form and grid, and copes with damaged stored lists.
 */
#include "DbTest.h"

#include "ui/UserSettings.h"

namespace lis::test {
namespace {

TEST(LookupPreferences, FromStoredTexts)
{
    struct Case {
        QString fzsrf0, iptdrt, rtnrum;
        LookupColumn column;
        MatchDirection direction;
        int limit;
    };
    // The first row shows the defaults for empty texts: Pinyin, Prefix, 30. For the limit, " 10 "
    // is trimmed and accepted, while "0", "abc" and "-5" fall back to 30. For the direction, "Y"
    // gives Prefix and "N" gives Contains; "W", "x" and lowercase "y" give InOrder.
    const Case cases[] = {
        { {}, {}, {}, LookupColumn::Pinyin, MatchDirection::Prefix, 30 },
        { QStringLiteral("编码"), QStringLiteral("Y"), QStringLiteral("50"), LookupColumn::Code, MatchDirection::Prefix, 50 },
        { QStringLiteral("名称"), QStringLiteral("N"), QStringLiteral(" 10 "), LookupColumn::Name, MatchDirection::Contains, 10 },
        { QStringLiteral("五笔码"), QStringLiteral("W"), QStringLiteral("0"), LookupColumn::Wubi, MatchDirection::InOrder, 30 },
        { QStringLiteral("所有"), QStringLiteral("x"), QStringLiteral("abc"), LookupColumn::All, MatchDirection::InOrder, 30 },
        { QStringLiteral("拼音"), QStringLiteral("y"), QStringLiteral("-5"), LookupColumn::Pinyin, MatchDirection::InOrder, 30 },
    };
    for (const auto &c : cases) {
        const auto p = LookupPreferences::fromTexts(c.fzsrf0, c.iptdrt, c.rtnrum);
        // Streaming the input text names the failing row in the message.
        EXPECT_EQ(p.searchColumn, c.column) << c.fzsrf0.toStdString();
        EXPECT_EQ(p.direction, c.direction) << c.iptdrt.toStdString();
        EXPECT_EQ(p.rowLimit, c.limit) << c.rtnrum.toStdString();
    }
}

class UserSettingsTest : public DbTest { };

TEST_F(UserSettingsTest, PreferencesAreKeptPerUser)
{
    UserSettings anna(db(), 7), ben(db(), 8);
    EXPECT_EQ(LookupPreferences::load(anna), LookupPreferences {});

    LookupPreferences p;
    p.searchColumn = LookupColumn::Wubi;
    p.direction = MatchDirection::Contains;
    p.rowLimit = 12;
    p.save(anna);
    p.save(anna); // saving again replaces, never duplicates
    EXPECT_EQ(LookupPreferences::load(anna), p);
    EXPECT_EQ(anna.value(QStringLiteral("FZSRF0"), {}), QStringLiteral("五笔码"));
    EXPECT_EQ(anna.value(QStringLiteral("IPTDRT"), {}), QStringLiteral("N"));
    // Four rows remain for user 7 after two saves, so a second save does not add rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM XT_YHCS00 WHERE YGBH00 = ?"), { qint64(7) }).toInt(), 4);
    EXPECT_EQ(LookupPreferences::load(ben), LookupPreferences {});

    // An empty stored value counts as absent.
    ben.setValue(QStringLiteral("RTNRUM"), QString());
    // With a default given, an empty stored value yields the default.
    EXPECT_EQ(ben.value(QStringLiteral("RTNRUM"), QStringLiteral("30")), QStringLiteral("30"));
    EXPECT_EQ(ben.value(QStringLiteral("RTNRUM")), QString(""));
    ben.remove(QStringLiteral("RTNRUM"));
    // Once removed, the lookup with no default tests false, unlike the empty string it returned
    // before.
    EXPECT_FALSE(ben.value(QStringLiteral("RTNRUM")));
}

TEST_F(UserSettingsTest, ColumnWidthsRoundTripAndSurviveDamage)
{
    UserSettings anna(db(), 7), ben(db(), 8);
    ColumnWidthStore store(anna);
    EXPECT_TRUE(store.load(QStringLiteral("frmJY_Bbzdwh"), QStringLiteral("grid")).isEmpty());
    store.save(QStringLiteral("frmJY_Bbzdwh"), QStringLiteral("grid"), { 80, 120, 45 });
    EXPECT_EQ(store.load(QStringLiteral("frmJY_Bbzdwh"), QStringLiteral("grid")), (QList<int> { 80, 120, 45 }));
    // Widths are kept apart per user and per form and grid pair.
    EXPECT_TRUE(ColumnWidthStore(ben).load(QStringLiteral("frmJY_Bbzdwh"), QStringLiteral("grid")).isEmpty());
    EXPECT_TRUE(store.load(QStringLiteral("frmJY_Bbzdwh"), QStringLiteral("other")).isEmpty());

    anna.setValue(ColumnWidthStore::settingName(QStringLiteral("f"), QStringLiteral("g")), QStringLiteral("80,x,,-3,99999,60"));
    // Non-numeric, empty, negative and oversized entries each become -1 in their own slot, so the
    // valid widths 80 and 60 stay in the first and last positions.
    EXPECT_EQ(store.load(QStringLiteral("f"), QStringLiteral("g")), (QList<int> { 80, -1, -1, -1, -1, 60 }));
}

} // namespace
} // namespace lis::test
