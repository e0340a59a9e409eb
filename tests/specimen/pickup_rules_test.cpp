/*
 * Tests the pickup rule logic without any window. composePickupRule and parsePickupRule turn a
 * type letter and its panel values into stored sentence text and back. PickupRules and the three
 * grid models are tested against a test database seeded in SetUp with two requestable categories
 * and three items, two of them in category '4'. ScriptedInteraction stands in for the user: it
 * records the messages shown and hands out its queued answers to questions in order.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "specimen/PickupModels.h"
#include "specimen/PickupRules.h"
#include "specimen/SpecimenTexts.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace lis;
using namespace lis::specimen;

namespace {

// One row of the sentence table: the type letter, the values as typed, the exact text composing
// must produce, and the values parsing must return. The returned values can differ from the typed
// ones because times are padded, e.g. "9:5" is stored and read back as "09:05".
struct SentenceCase {
    char type;
    QStringList entered;
    QString stored;
    QStringList parsed;
};

// Every type, composed from the panel's values and read back from the stored text.
TEST(PickupRuleSentences, EveryTypeComposesAndParsesBack)
{
    // C's sentence opens with the same weekend clauses as D's. Reading C's text as D in the loop
    // below must therefore fail on the remainder, not on the first words.
    const std::vector<SentenceCase> cases {
        { 'A', { QStringLiteral("当日下午4点后取") }, QStringLiteral("[当日下午4点后取]"), { QStringLiteral("当日下午4点后取") } },
        { 'B', { "16:00", "0", "9:5", "1", "10:00" }, QStringLiteral("若[16:00]后采集，则[0]天后[09:05]取，前则[1]天后[10:00]取。"),
            { "16:00", "0", "09:05", "1", "10:00" } },
        { 'C', { "2", "08:00", "1", "8:00", "1", "16:30" },
            QStringLiteral("若周六采集，则[2]天后[08:00]取；周日采集，则[1]天后[08:00]取；非周末则[1]天后[16:30]取。"),
            { "2", "08:00", "1", "08:00", "1", "16:30" } },
        { 'D', { "2", "08:00", "1", "08:00", "10:00", "1", "16:00", "0", "16:00" },
            QStringLiteral("若周六采集，则[2]天后[08:00]取；周日采集，则[1]天后[08:00]取；非周末，若[10:00]后采集，则[1]天后[16:00]"
                           "取，前则[0]天后[16:00]取。"),
            { "2", "08:00", "1", "08:00", "10:00", "1", "16:00", "0", "16:00" } },
        { 'E', { "11:00", "2", "08:00", "11:00", "2", "16:00", "1", "16:00", "10:00", "0", "16:00", "1", "08:00" },
            QStringLiteral("若周六采集，[11:00]前，则[2]天后[08:00]取；若[11:00]后，则[2]天后[16:00]取；若周日采集，则[1]天后[16:00]取；"
                           "若非周末，如[10:00]前采集，则[0]天后[16:00]取；后则[1]天后[08:00]取。"),
            { "11:00", "2", "08:00", "11:00", "2", "16:00", "1", "16:00", "10:00", "0", "16:00", "1", "08:00" } },
        { 'F', { "三", "3", "08:00", "三", "12:00", "1", "16:00", "0", "17:00" },
            QStringLiteral("若周[三]采集，则[3]天后[08:00]取；非周[三]，若[12:00]后采集，则[1]天后[16:00]取，前则[0]天后[17:00]取。"),
            { "三", "3", "08:00", "三", "12:00", "1", "16:00", "0", "17:00" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const QChar type = QLatin1Char(c.type);
        // Each type's slot count must equal its typed values: A 1, B 5, C 6, D 9, E 13, F 9. This
        // keeps the table in step with pickupRuleSlots.
        ASSERT_EQ(pickupRuleSlots(type).size(), size_t(c.entered.size()));
        const ComposedRule r = composePickupRule(type, c.entered);
        EXPECT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
        EXPECT_EQ(r.text, c.stored);
        EXPECT_EQ(parsePickupRule(type, c.stored), std::optional<QStringList>(c.parsed));
        // A stored text is not read as the next type's sentence.
        EXPECT_FALSE(parsePickupRule(QLatin1Char(c.type == 'F' ? 'A' : char(c.type + 1)), c.stored).has_value());
    }
    // A B sentence without its second clause and final mark is rejected, so the parser needs the
    // whole sentence, not a leading part of it.
    EXPECT_FALSE(parsePickupRule(u'B', QStringLiteral("若[16:00]后采集，则[0]天后[09:05]取")).has_value()) << "cut short";
    // A complete, valid B sentence is still rejected when read as type C.
    EXPECT_FALSE(parsePickupRule(u'C', QStringLiteral("若[16:00]后采集，则[0]天后[09:05]取，前则[1]天后[10:00]取。")).has_value());
    // A type letter outside A to F parses nothing, even for a bracketed value.
    EXPECT_FALSE(parsePickupRule(u'G', QStringLiteral("[x]")).has_value());
}

TEST(PickupRuleSentences, MissingValuesAreRefusedWithTheirMessages)
{
    // A value of only blanks counts as empty.
    EXPECT_EQ(composePickupRule(u'A', { QStringLiteral(" ") }).problem, texts::pickup::timeEmpty());
    EXPECT_EQ(composePickupRule(u'B', { "", "0", "09:00", "1", "10:00" }).problem, texts::pickup::timeEmpty());
    // An hour out of range such as 25 gets the same empty-time message as a missing time.
    EXPECT_EQ(composePickupRule(u'B', { "25:00", "0", "09:00", "1", "10:00" }).problem, texts::pickup::timeEmpty());
    EXPECT_EQ(composePickupRule(u'B', { "16:00", "", "09:00", "1", "10:00" }).problem, texts::pickup::daysEmpty());
    // Five values for C, one short of its six slots, leave the last time empty.
    EXPECT_EQ(composePickupRule(u'C', { "2", "08:00", "1", "08:00", "1" }).problem, texts::pickup::timeEmpty());
    // A weekday value that F does not accept is refused with the weekday message.
    EXPECT_EQ(
        composePickupRule(u'F', { "八", "3", "08:00", "八", "12:00", "1", "16:00", "0", "17:00" }).problem, texts::pickup::weekdayEmpty());
}

class PickupRulesTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Category '5' is requestable too, but its item 3 gets no assignment in the first test
        // below.
        db().exec(QStringLiteral("INSERT INTO BM_ZLXMLB (LBBH00, LBMC00, SFYXSQ) VALUES ('4', '检验', 'Y'), ('5', '检查', 'Y')"));
        db().exec(
            QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMMC, LBBH00) VALUES (1, '血常规', '4'), (2, '肝功能', '4'), (3, 'CT', '5')"));
    }
    int count(const char *sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }
};

TEST_F(PickupRulesTest, EveryRequestableItemGetsOneEmptyAssignment)
{
    db().exec(QStringLiteral("INSERT INTO JY_QDPZ00 (ZLXMID, SJID00, DDID00) VALUES (2, 5, 6)"));
    PickupRules rules(db());
    // Only item 1 lacks a row. Item 2 already has one, and item 3 in category '5' is not given
    // one. So the first call adds 1 and a repeat adds none.
    EXPECT_EQ(rules.addMissingAssignments(), 1);
    EXPECT_EQ(rules.addMissingAssignments(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDPZ00"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDPZ00 WHERE ZLXMID = 1 AND SJID00 IS NULL AND DDID00 IS NULL"), 1);
    EXPECT_EQ(count("SELECT SJID00 FROM JY_QDPZ00 WHERE ZLXMID = 2"), 5) << "an existing assignment is kept";
}

TEST_F(PickupRulesTest, TickedTypesAppendOneRuleEachWithConsecutiveNumbers)
{
    // Rows -1 and -2 are foot lines and 4 is the highest rule number, so the rules added below are
    // numbered 5 and 6.
    db().exec(QStringLiteral("INSERT INTO JY_QDSJ00 (SJID00, SJ0000) VALUES (-1, '凭此单取报告'), (-2, '遗失不补'), (4, '[旧规则]')"));
    PickupRules rules(db());
    test::ScriptedInteraction ui;
    EXPECT_TRUE(rules.addRules(ui, {}).empty());
    EXPECT_EQ(ui.messages.back().text, texts::pickup::nothingTicked());
    // One incomplete line refuses the whole add.
    EXPECT_TRUE(rules.addRules(ui, { { u'A', { QStringLiteral("随时") } }, { u'B', { "16:00", "", "09:00", "1", "10:00" } } }).empty());
    EXPECT_EQ(ui.messages.back().text, texts::pickup::daysEmpty());
    // The refused add wrote nothing, so only the three seeded rows remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDSJ00"), 3);

    // The lines are passed B then A, yet rule 5 gets type A and rule 6 the B sentence. Rules are
    // written in type order, not in the order given.
    const auto ids = rules.addRules(ui, { { u'B', { "16:00", "0", "09:00", "1", "10:00" } }, { u'A', { QStringLiteral("随时") } } });
    EXPECT_EQ(ids, (std::vector<qint64> { 5, 6 }));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT LX0000 FROM JY_QDSJ00 WHERE SJID00 = 5")), QStringLiteral("A"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SJ0000 FROM JY_QDSJ00 WHERE SJID00 = 6")),
        QStringLiteral("若[16:00]后采集，则[0]天后[09:00]取，前则[1]天后[10:00]取。"));

    // An empty change list is refused with its own message, distinct from the add's.
    EXPECT_FALSE(rules.changeRule(ui, 5, {}));
    EXPECT_EQ(ui.messages.back().text, texts::pickup::nothingTickedForChange());
    // Changing replaces the type of rule 5, from A to C.
    EXPECT_TRUE(rules.changeRule(ui, 5, { { u'C', { "2", "08:00", "1", "08:00", "1", "16:30" } } }));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT LX0000 FROM JY_QDSJ00 WHERE SJID00 = 5")), QStringLiteral("C"));
}

TEST_F(PickupRulesTest, AnAssignedTimeOrPlaceIsNotDeletedUntilUnassigned)
{
    PickupRules rules(db());
    test::ScriptedInteraction ui;
    const qint64 time = rules.addRules(ui, { { u'A', { QStringLiteral("次日") } } }).at(0);
    const qint64 place = rules.addPlace(QStringLiteral("门诊一楼自助机"));
    rules.addMissingAssignments();
    // An assignment needs both a time and a place; without the place it is refused.
    EXPECT_FALSE(rules.saveAssignment(ui, 1, time, std::nullopt));
    EXPECT_EQ(ui.messages.back().text, texts::pickup::assignmentIncomplete());
    ASSERT_TRUE(rules.saveAssignment(ui, 1, time, place));

    ui.messages.clear();
    ui.answers = { false };
    EXPECT_FALSE(rules.deleteTime(ui, time)) << "answered no";
    // With the answer no, the only message is the question. The question therefore comes before
    // the assignment check, which the second call then reaches.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, texts::pickup::deleteQuestion());
    EXPECT_FALSE(rules.deleteTime(ui, time));
    EXPECT_EQ(ui.messages.back().text, texts::pickup::timeAssigned());
    EXPECT_FALSE(rules.deletePlace(ui, place));
    EXPECT_EQ(ui.messages.back().text, texts::pickup::placeAssigned());
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDSJ00"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDDD00"), 1);

    // Clearing item 1's assignment directly in the table frees both the time and the place, so
    // both deletes now succeed.
    db().exec(QStringLiteral("UPDATE JY_QDPZ00 SET SJID00 = NULL, DDID00 = NULL WHERE ZLXMID = 1"));
    EXPECT_TRUE(rules.deleteTime(ui, time));
    EXPECT_TRUE(rules.deletePlace(ui, place));
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDSJ00"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDDD00"), 0);
}

TEST_F(PickupRulesTest, WeekdayPrefixesAreAddedRenamedAndDeleted)
{
    PickupRules rules(db());
    test::ScriptedInteraction ui;
    rules.addPrefix(QStringLiteral("星期一"), QStringLiteral("A"));
    rules.addPrefix(QStringLiteral("星期二"), QStringLiteral("B"));
    // Prefixes are found by their weekday, so the rename changes QZMC00 of that row only.
    rules.setPrefixName(QStringLiteral("星期一"), QStringLiteral("Z"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT QZMC00 FROM JY_QDXHQZ WHERE CJXQ00 = '星期一'")), QStringLiteral("Z"));
    // The first delete gets no and keeps the prefix; the second gets yes and removes it.
    ui.answers = { false, true };
    EXPECT_FALSE(rules.deletePrefix(ui, QStringLiteral("星期二"), QStringLiteral("B")));
    EXPECT_TRUE(rules.deletePrefix(ui, QStringLiteral("星期二"), QStringLiteral("B")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDXHQZ"), 1);
}

// The grids' models: the foot lines stay out of the rule list, an assigned rule or place is not
// deleted, new rows are numbered on, and the rows' rules name their cells.
TEST_F(PickupRulesTest, TheGridModelsKeepTheRulesOfTheirTables)
{
    // The foot line -1 stays out of the time model, which shows only rules 3 and 7. Rule 3 and
    // place 2 are assigned to item 1.
    db().exec(QStringLiteral(
        "INSERT INTO JY_QDSJ00 (SJID00, SJ0000, LX0000) VALUES (-1, '凭此单取报告', NULL), (3, '[次日]', 'A'), (7, '[当日]', 'A')"));
    db().exec(QStringLiteral("INSERT INTO JY_QDDD00 (DDID00, DDMC00) VALUES (2, '一楼'), (4, '二楼')"));
    db().exec(QStringLiteral("INSERT INTO JY_QDPZ00 (ZLXMID, SJID00, DDID00) VALUES (1, 3, 2)"));
    specimen::PickupTimeModel times(db());
    specimen::PickupPlaceModel places(db());
    specimen::PickupAssignmentModel items(db());
    // Each tester checks every change a model reports against Qt's model rules, and a breach
    // aborts the test.
    QAbstractItemModelTester t1(&times, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t2(&places, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t3(&items, QAbstractItemModelTester::FailureReportingMode::Fatal);
    times.select();
    places.select();
    items.select();
    ASSERT_EQ(times.rowCount(), 2);
    EXPECT_EQ(items.text(0, specimen::PickupAssignmentModel::ItemName), QStringLiteral("血常规"));

    // Row 0 is rule 3, assigned to item 1, so its delete returns Invalid with timeAssigned. Row 1,
    // rule 7, is unassigned and is deleted.
    auto refused = times.deleteRowsNow({ 0 });
    EXPECT_EQ(refused.kind, ApplyOutcome::Kind::Invalid);
    EXPECT_EQ(refused.problem.message, texts::pickup::timeAssigned());
    EXPECT_TRUE(times.deleteRowsNow({ 1 }).ok());
    refused = places.deleteRowsNow({ 0 });
    EXPECT_EQ(refused.problem.message, texts::pickup::placeAssigned());
    EXPECT_TRUE(places.deleteRowsNow({ 1 }).ok());
    // Rule -1 and rule 3 remain of the times; place 2 remains of the places.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDSJ00"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JY_QDDD00"), 1);

    const int row = times.appendRow();
    // With rule 7 deleted, the highest remaining number is 3, so the new row is numbered 4.
    EXPECT_EQ(times.value(row, specimen::PickupTimeModel::Number).toLongLong(), 4);
    times.setValue(row, specimen::PickupTimeModel::Text, QStringLiteral("[随时]"));
    // A row with text but no type fails apply, and the problem points at the Type column.
    auto outcome = times.apply();
    EXPECT_EQ(outcome.problem.message, texts::pickup::typeEmpty());
    EXPECT_EQ(outcome.problem.column, int(specimen::PickupTimeModel::Type));
    times.setValue(row, specimen::PickupTimeModel::Type, QStringLiteral("A"));
    EXPECT_TRUE(times.apply().ok());

    // Clearing the place of item 1's row makes apply report the assignment as incomplete at the
    // Place column.
    items.setValue(0, specimen::PickupAssignmentModel::Place, QVariant());
    outcome = items.apply();
    EXPECT_EQ(outcome.problem.message, texts::pickup::assignmentIncomplete());
    EXPECT_EQ(outcome.problem.column, int(specimen::PickupAssignmentModel::Place));
}

} // namespace
