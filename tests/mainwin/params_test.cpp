/*
 * Tests checking, saving and loading of a user's personal settings, the list of input methods the
 * form offers, the helper that writes a user's input rows, and the laboratory parameter query and
 * save. valid() builds settings that pass every check against the workstation list kMethods, so
 * each case changes only the fields it tests. savePersonalSettings checks the settings, writes
 * them as per-user rows in XT_YHCS00 and copies the look-up fields into the ShellUserSettings it
 * is given. loadPersonalSettings and loadShellUserSettings read those rows back. The laboratory
 * tests work on XT_XTCS00 rows through queryLabParameters and saveLabParameters.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "app/MainWindowSession.h"
#include "app/SystemParams.h"
#include "data/procs/UserParams.h"

using namespace lis;
using namespace lis::test;

namespace {
// Converts UTF-8 literals so Chinese text compares equal with the QString values the code returns.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}
// The workstation's input methods, which leave out the default "王码五笔型" on purpose so tests can
// cover a stored method the workstation does not have.
const QStringList kMethods { u("系统默认"), QStringLiteral("fcitx5") };

// Every field here passes checkPersonalSettings against kMethods, so a case that changes one field
// sees only that field's refusal.
PersonalSettings valid()
{
    PersonalSettings s;
    s.inputMethod = QStringLiteral("fcitx5");
    s.searchColumn = u("五笔码");
    s.direction = u("前后模糊匹配");
    s.rowLimit = 50;
    s.inpatientBarcodePrinter = QStringLiteral("ZY");
    s.outpatientBarcodePrinter = QStringLiteral("MZ");
    s.reportPrinter = QStringLiteral("BG");
    s.specimenPrinter = QStringLiteral("BB");
    s.collectionOrder = { u("床号"), u("姓名") };
    return s;
}
} // namespace

// Each row breaks one more check than the row after it, and the expected message is the earliest
// check that fails. The all-empty first row gets the input-method message, so the input method is
// checked before the search column and the direction. The last row is accepted, with an empty
// message.
TEST(PersonalSettingsCheck, RefusalsInOrder)
{
    const struct {
        const char *inputMethod;
        const char *searchColumn;
        const char *direction;
        const char *message;
    } cases[] = {
        { "", "", "", "请输入汉字输入法的内容!" },
        { "王码五笔型", "拼音码", "向后模糊匹配", "所选择的汉字输入法不是有效的输入法,请重新输入!" },
        { "fcitx5", "", "向后模糊匹配", "请输入辅助输入法的查询方式!" },
        { "fcitx5", "拼音", "向后模糊匹配", "所选择的辅助输入法的查询方式不是有效的方式,请重新输入!" },
        { "fcitx5", "所有", "", "请输入匹配方向!" },
        { "fcitx5", "所有", "向后模糊匹配", "" },
    };
    for (const auto &c : cases) {
        PersonalSettings s = valid();
        s.inputMethod = u(c.inputMethod);
        s.searchColumn = u(c.searchColumn);
        s.direction = u(c.direction);
        const auto refusal = checkPersonalSettings(s, kMethods);
        // value_or turns an accepted check (no refusal) into the empty string, so it matches the
        // last row's empty message.
        EXPECT_EQ(refusal.value_or(QString()), u(c.message)) << c.inputMethod << "/" << c.searchColumn;
    }
}

class PersonalSettingsTest : public DbTest { };

TEST_F(PersonalSettingsTest, SaveWritesInputSettingsPrintersAndOrder)
{
    // Seeds an old printer row for user 7 that the save must replace, an unrelated row of user 7
    // that must survive, and a row of user 8 that must stay untouched.
    db().exec(QStringLiteral(
        "INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) VALUES (7, 'ZYTXMPRT', 'old', ''), (7, 'Grid.widths', '10,20', ''), "
        "(8, 'ZYTXMPRT', 'other user', '')"));
    ScriptedInteraction ui;
    ShellUserSettings session;
    ASSERT_TRUE(savePersonalSettings(db(), ui, 7, valid(), kMethods, session));
    EXPECT_TRUE(ui.messages.empty());
    std::map<QString, std::pair<QString, QString>> rows;
    db().forEach(QStringLiteral("SELECT NAME00, VALUE0, BZ0000 FROM XT_YHCS00 WHERE YGBH00 = 7"), {}, [&](const Row &r) {
        rows[r.text("NAME00")] = { r.text("VALUE0"), r.text("BZ0000") };
    });
    EXPECT_EQ(rows[QStringLiteral("HZSRF0")].first, QStringLiteral("fcitx5"));
    EXPECT_EQ(rows[QStringLiteral("FZSRF0")].first, u("五笔码"));
    EXPECT_EQ(rows[QStringLiteral("RTNRUM")].first, QStringLiteral("50"));
    // The direction is stored as a code, not as the text shown: the valid() direction is written
    // as N, and the session's matchDirection gets the same code.
    EXPECT_EQ(rows[QStringLiteral("IPTDRT")].first, QStringLiteral("N"));
    EXPECT_EQ(rows[QStringLiteral("ZYTXMPRT")], std::make_pair(QStringLiteral("ZY"), u("住院条码打印机")));
    EXPECT_EQ(rows[QStringLiteral("MZTXMPRT")], std::make_pair(QStringLiteral("MZ"), u("门诊条码打印机")));
    EXPECT_EQ(rows[QStringLiteral("JYBGDPRT")], std::make_pair(QStringLiteral("BG"), u("报告单打印机")));
    EXPECT_EQ(rows[QStringLiteral("BB000PRT")], std::make_pair(QStringLiteral("BB"), u("标本打印机")));
    // The collection order is stored as one row per item, with the item as the name, its 1-based
    // position as the value, and a shared remark.
    EXPECT_EQ(rows[u("床号")], std::make_pair(QStringLiteral("1"), u("采集信息显示顺序")));
    EXPECT_EQ(rows[u("姓名")], std::make_pair(QStringLiteral("2"), u("采集信息显示顺序")));
    EXPECT_EQ(rows[QStringLiteral("Grid.widths")].first, QStringLiteral("10,20")) << "other settings of the user stay";
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = 8")), u("other user"));
    EXPECT_EQ(session.searchColumn, u("五笔码"));
    EXPECT_EQ(session.matchDirection, QStringLiteral("N"));
    EXPECT_EQ(session.reportPrinter, QStringLiteral("BG"));

    // The stored order comes back first; items without a position follow in the standard order.
    const PersonalSettings loaded = loadPersonalSettings(db(), 7, session);
    // The two stored items come first, and the rest of the standard items follow, so the length
    // equals the default list however many were stored.
    ASSERT_GE(loaded.collectionOrder.size(), 3);
    EXPECT_EQ(loaded.collectionOrder.mid(0, 2), (QStringList { u("床号"), u("姓名") }));
    EXPECT_EQ(loaded.collectionOrder.size(), defaultCollectionInfoItems().size());
    EXPECT_EQ(loaded.direction, u("前后模糊匹配"));
    EXPECT_EQ(loaded.rowLimit, 50);
    // The session's look-up settings are what the main window reads back.
    EXPECT_EQ(loadShellUserSettings(db(), 7, {}).searchColumn, u("五笔码"));
}

// A refused save shows exactly one warning, writes no row for the user and leaves the session
// unchanged.
TEST_F(PersonalSettingsTest, RefusedSaveChangesNothing)
{
    ScriptedInteraction ui;
    ShellUserSettings session;
    PersonalSettings s = valid();
    s.inputMethod = u("王码五笔型");
    EXPECT_FALSE(savePersonalSettings(db(), ui, 7, s, kMethods, session));
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")), QStringList { u("所选择的汉字输入法不是有效的输入法,请重新输入!") });
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM XT_YHCS00 WHERE YGBH00 = 7")), QStringLiteral("0"));
    // The session keeps its default input method, so nothing from the refused settings was copied
    // into it.
    EXPECT_EQ(session.inputMethod, u("王码五笔型"));
}

TEST_F(PersonalSettingsTest, FirstShownSettingsSaveAsShown)
{
    // A user with nothing stored is shown the defaults (input method "王码五笔型", which this
    // workstation lacks); a user who stored "fcitx5" keeps it on a workstation without it.
    EXPECT_EQ(inputMethodChoices(kMethods, u("王码五笔型")), (QStringList { u("系统默认"), QStringLiteral("fcitx5"), u("王码五笔型") }));
    EXPECT_EQ(inputMethodChoices(kMethods, QStringLiteral("fcitx5")), kMethods);
    EXPECT_EQ(inputMethodChoices(kMethods, QStringLiteral("  ")), kMethods);
    // Staff 7 has nothing stored and so gets the defaults. Staff 8 first stores "ibus", which
    // kMethods also lacks.
    for (qint64 staff : { 7, 8 }) {
        if (staff == 8)
            spBqYhcs00(db(), 8, QStringLiteral("ibus"), u("名称"), QStringLiteral("40"), QStringLiteral("N"));
        ShellUserSettings session = loadShellUserSettings(db(), staff, QStringLiteral("PDF"));
        const PersonalSettings shown = loadPersonalSettings(db(), staff, session);
        const QStringList offered = inputMethodChoices(kMethods, shown.inputMethod);
        ScriptedInteraction ui;
        // Saving the settings exactly as shown, with the list actually offered, must pass the
        // checks. Otherwise a user who opens the form and saves at once would be refused.
        EXPECT_TRUE(savePersonalSettings(db(), ui, staff, shown, offered, session)) << ui.lastText().toStdString();
        EXPECT_TRUE(ui.texts_of(QStringLiteral("warn")).isEmpty());
        EXPECT_EQ(loadShellUserSettings(db(), staff, {}).inputMethod, staff == 7 ? u("王码五笔型") : QStringLiteral("ibus"));
        EXPECT_EQ(loadShellUserSettings(db(), staff, {}).searchColumn, staff == 7 ? u("拼音码") : u("名称"));
    }
}

// Calling the helper twice for the same user still leaves four rows, and the second call's values
// win, so each call replaces the rows rather than adding to them.
TEST_F(PersonalSettingsTest, StoredProcedureReplacesTheFourInputRows)
{
    spBqYhcs00(db(), 9, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("30"), QStringLiteral("Y"));
    spBqYhcs00(db(), 9, QStringLiteral("c"), u("名称"), QStringLiteral("40"), QStringLiteral("N"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM XT_YHCS00 WHERE YGBH00 = 9")), QStringLiteral("4"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = 9 AND NAME00 = 'FZSRF0'")), u("名称"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = 9 AND NAME00 = 'RTNRUM'")), QStringLiteral("40"));
}

TEST_F(PersonalSettingsTest, LaboratoryParameterTableQueryAndSave)
{
    // The 150-character remark is bound as a parameter. YS_ZHXMXZ has SYXT00 'J' although its name
    // has no JY_ prefix. XT_SRFSLXSCT has '999' and is the only row that is not listed.
    db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00, BZ0000) VALUES ('JY_SFQYXTSYH', 'N', 'J', ?), "
                             "('JY_TXMLENGTH', '10', 'J', ?), ('YS_ZHXMXZ', 'Y', 'J', 'x'), ('XT_SRFSLXSCT', 'Y', '999', 'x'), "
                             "('JY_PCT', '5%', 'J', 'percent')"),
        { u("是否启用系统审核用户"), QString(150, QLatin1Char('r')) });
    auto names = [](const std::vector<LabParameter> &v) {
        QStringList out;
        for (const auto &p : v)
            out << p.name;
        return out;
    };
    const auto all = queryLabParameters(db());
    // The results come sorted by name.
    EXPECT_EQ(names(all), (QStringList { "JY_PCT", "JY_SFQYXTSYH", "JY_TXMLENGTH", "YS_ZHXMXZ" }));
    // The 150-character remark of JY_TXMLENGTH comes back cut to 100 characters.
    EXPECT_EQ(all[2].remark.size(), 100);
    // An empty filter text gives the same rows as no filter.
    EXPECT_EQ(names(queryLabParameters(db(), LabParameterField::Name, QString())), names(all));
    EXPECT_EQ(names(queryLabParameters(db(), LabParameterField::Remark, u("审核"))), QStringList { "JY_SFQYXTSYH" });
    EXPECT_EQ(names(queryLabParameters(db(), LabParameterField::Value, QStringLiteral("%"))), QStringList { "JY_PCT" })
        << "% matches literally";
    // A name filter matches part of the name: "TXM" finds JY_TXMLENGTH.
    EXPECT_EQ(names(queryLabParameters(db(), LabParameterField::Name, QStringLiteral("TXM"))), QStringList { "JY_TXMLENGTH" });

    ScriptedInteraction ui;
    ASSERT_TRUE(saveLabParameters(
        db(), ui, { { QStringLiteral("JY_SFQYXTSYH"), QStringLiteral("Y") }, { QStringLiteral("JY_TXMLENGTH"), QStringLiteral("12") } }));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'JY_SFQYXTSYH'")), QStringLiteral("Y"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'JY_TXMLENGTH'")), QStringLiteral("12"));
    // The second batch fails because of the 501-character value. Its valid first entry is not
    // written either, so a save is all or nothing and shows one warning.
    EXPECT_FALSE(saveLabParameters(db(), ui,
        { { QStringLiteral("JY_TXMLENGTH"), QStringLiteral("1") }, { QStringLiteral("JY_PCT"), QString(501, QLatin1Char('x')) } }));
    EXPECT_EQ(ui.texts_of(QStringLiteral("warn")).size(), 1);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'JY_TXMLENGTH'")), QStringLiteral("12"))
        << "nothing saved";
}
