/*
 * Database tests of the qualitative result code: the active instrument list, ListItemModel listing
 * an instrument's list-type items, and QualitativeResultModel editing one item's results in
 * JY_LBJGMB. SetUp seeds three instruments, four items and three results, chosen so that inactive
 * instruments, numeric items and texts shared between items can each be told apart. watched builds
 * a model on the fixture's database or a second connection and keeps a fatal tester for it.
 * results must set the item before select so the query is filtered to that item. stored formats
 * committed rows as "XH0000=JYJG00/PYSM00", sorted by order and then text, for exact comparison.
 */
#include "DbTest.h"

#include "results/QualitativeResults.h"
#include "results/ResultsTexts.h"

#include <QAbstractItemModelTester>

namespace lis::test {
namespace {

using namespace lis::results;

class QualitativeResultsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // OL is the only instrument with YXBZ00 'N', and the test expects two active instruments,
        // so it is left out.
        db().exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQJC00, YXBZ00) VALUES ('UF', '尿液', 'Y'), ('XS', '血球', 'Y'), "
                                 "('OL', '旧机', 'N')"));
        // DYSX00 sets print order, so item 12 (1) lists before item 11 (2). Item 13 is the only
        // one with JGLX00 other than 'L', and it is not listed.
        db().exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, BZBM00, ZWMC00, YWMC00, JGLX00, DYSX00) VALUES "
                                 "(11, 'UF', 'PRO', '尿蛋白', 'PRO', 'L', 2), (12, 'UF', 'GLU', '尿糖', 'GLU', 'L', 1), "
                                 "(13, 'UF', 'PH', '酸碱度', 'pH', 'N', 3), (21, 'XS', 'ABO', '血型', 'ABO', 'L', 1)"));
        // Items 11 and 12 both hold 阴性, which lets later tests show that a change or delete on one
        // item leaves the other alone.
        db().exec(QStringLiteral("INSERT INTO JY_LBJGMB (BGXMID, XH0000, JYJG00, PYSM00, WBSM00) VALUES "
                                 "(11, 1, '阴性', 'YX', 'BN'), (11, 2, '阳性', 'YX', 'BN'), (12, 1, '阴性', 'YX', 'BN')"));
    }
    // A null on uses the fixture's connection, while a given Database lets a test work through
    // another one.
    template <typename Model> std::unique_ptr<Model> watched(Database *on = nullptr)
    {
        auto m = std::make_unique<Model>(on ? *on : db());
        testers.push_back(std::make_unique<QAbstractItemModelTester>(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        return m;
    }
    std::unique_ptr<QualitativeResultModel> results(qint64 item, Database *on = nullptr)
    {
        auto m = watched<QualitativeResultModel>(on);
        m->setItem(item);
        m->select();
        return m;
    }
    QStringList stored(qint64 item)
    {
        QStringList out;
        for (const Row &r :
            db().rows(QStringLiteral("SELECT XH0000, JYJG00, PYSM00 FROM JY_LBJGMB WHERE BGXMID = ? ORDER BY XH0000, JYJG00"), { item }))
            out << r.text("XH0000") + "=" + r.text("JYJG00") + "/" + r.text("PYSM00");
        return out;
    }
    // Holds every model tester for the fixture's lifetime.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(QualitativeResultsTest, TheInstrumentListsAndItsListItemsInPrintOrder)
{
    const auto instruments = activeInstruments(db());
    ASSERT_EQ(instruments.size(), 2u);
    EXPECT_EQ(instruments[0].code, QStringLiteral("UF"));
    EXPECT_EQ(instruments[0].caption, QStringLiteral("UF|尿液"));

    auto items = watched<ListItemModel>();
    items->setInstrument(QStringLiteral("UF"));
    items->select();
    ASSERT_EQ(items->rowCount(), 2); // the numeric item is not a list item
    // Row 0 is 尿糖 because its DYSX00 of 1 sorts before 尿蛋白's 2, which makes itemId(1) equal 11.
    EXPECT_EQ(items->text(0, ListItemModel::ChineseName), QStringLiteral("尿糖"));
    EXPECT_EQ(items->itemId(1), 11);
    EXPECT_FALSE(items->flags(items->index(0, ListItemModel::ChineseName)) & Qt::ItemIsEditable);
}

TEST_F(QualitativeResultsTest, ANewResultBelongsToTheItemComesLastAndGetsItsCodes)
{
    auto m = results(11);
    ASSERT_EQ(m->rowCount(), 2);
    // appendRow fills in the current item and the next order number: the stored orders 1 and 2
    // give 3.
    const int row = m->appendRow();
    EXPECT_EQ(m->value(row, QualitativeResultModel::Item).toLongLong(), 11);
    EXPECT_EQ(m->value(row, QualitativeResultModel::Order).toLongLong(), 3);
    // setData on Result derives the pinyin code (弱阳性 gives RYX), while the setValue calls below
    // store their values without deriving.
    ASSERT_TRUE(m->setData(m->index(row, QualitativeResultModel::Result), QStringLiteral("弱阳性")));
    EXPECT_EQ(m->text(row, QualitativeResultModel::Pinyin), QStringLiteral("RYX"));
    // Picked from the phrases: the phrase's codes come along as they are.
    const int picked = m->appendRow();
    m->setValue(picked, QualitativeResultModel::Result, QStringLiteral("阳性(+)"));
    m->setValue(picked, QualitativeResultModel::Pinyin, QStringLiteral("YX1"));
    // An empty result is stored as one blank.
    const int empty = m->appendRow();
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(stored(11), (QStringList { "1=阴性/YX", "2=阳性/YX", "3=弱阳性/RYX", "4=阳性(+)/YX1", "5= /" }));
    (void)empty;
    // The view VW_JY_LBJGMB exposes the stored JYJG00 text under MC0000.
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT MC0000 FROM VW_JY_LBJGMB WHERE BGXMID = 11 AND XH0000 = 3")), QStringLiteral("弱阳性"));
}

TEST_F(QualitativeResultsTest, TheSameTextTwiceIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *what;
        std::function<void(QualitativeResultModel &)> edit;
        int row;
    };
    // Each case expects the edited row involved in the clash: the appended row 2 in cases 1, 2 and
    // 5, the first of the two new rows in case 3, and row 1 in case 4.
    const Case cases[] = {
        { "a new row repeating a stored one, same order number",
            [](QualitativeResultModel &m) {
                const int r = m.appendRow();
                m.setValue(r, QualitativeResultModel::Order, 1);
                m.setValue(r, QualitativeResultModel::Result, QStringLiteral("阴性"));
            },
            2 },
        { "a new row repeating a stored one, another order number",
            [](QualitativeResultModel &m) {
                const int r = m.appendRow();
                m.setValue(r, QualitativeResultModel::Result, QStringLiteral("阳性"));
            },
            2 },
        { "two new rows alike",
            [](QualitativeResultModel &m) {
                m.setValue(m.appendRow(), QualitativeResultModel::Result, QStringLiteral("可疑"));
                m.setValue(m.appendRow(), QualitativeResultModel::Result, QStringLiteral("可疑"));
            },
            2 },
        { "a stored row changed to another's text",
            [](QualitativeResultModel &m) { m.setValue(1, QualitativeResultModel::Result, QStringLiteral("阴性")); }, 1 },
        { "two empty rows (both a blank)",
            [](QualitativeResultModel &m) {
                m.appendRow();
                m.appendRow();
            },
            2 },
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh model, so edits never carry over. The unchanged stored
        // list then shows that apply wrote nothing.
        auto m = results(11);
        c.edit(*m);
        const ApplyOutcome out = m->apply();
        EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid) << c.what;
        EXPECT_EQ(out.problem.message, QStringLiteral("检验结果重复!")) << c.what;
        EXPECT_EQ(out.problem.row, c.row) << c.what;
        EXPECT_EQ(out.problem.column, int(QualitativeResultModel::Result)) << c.what;
        // The refused edits stay pending in the model so they can be corrected and saved again.
        EXPECT_TRUE(m->isDirty());
        EXPECT_EQ(stored(11), (QStringList { "1=阴性/YX", "2=阳性/YX" })) << c.what;
    }
    // The same text on another item is no repeat.
    auto other = results(12);
    // Item 12 stores only 阴性, so 阳性 there clashes with nothing, even though item 11 has it.
    other->setValue(other->appendRow(), QualitativeResultModel::Result, QStringLiteral("阳性"));
    EXPECT_TRUE(other->apply().ok());
}

TEST_F(QualitativeResultsTest, ChangesAndDeletesFindTheRowByItemAndOldText)
{
    auto m = results(11);
    // The stored row is found by item 11 and its old text 阴性, so changing both text and order
    // still updates that row only.
    const int negative = m->findRow(QualitativeResultModel::Result, QStringLiteral("阴性"));
    ASSERT_TRUE(m->setData(m->index(negative, QualitativeResultModel::Result), QStringLiteral("阴性(-)")));
    ASSERT_TRUE(m->setData(m->index(negative, QualitativeResultModel::Order), 5));
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(stored(11), (QStringList { "2=阳性/YX", "5=阴性(-)/YX" }));
    EXPECT_EQ(stored(12), (QStringList { "1=阴性/YX" })); // the other item's row of the old text stays

    // deleteRowsNow writes at once without a separate apply.
    ASSERT_TRUE(m->deleteRowsNow({ m->findRow(QualitativeResultModel::Result, QStringLiteral("阳性")) }).ok());
    EXPECT_EQ(stored(11), (QStringList { "5=阴性(-)/YX" }));
    EXPECT_EQ(stored(12), (QStringList { "1=阴性/YX" }));
}

TEST_F(QualitativeResultsTest, TextsAreStoredAndFoundAsTyped)
{
    auto m = results(21);
    // The quote, backslash, percent and underscore are characters that SQL literals and LIKE
    // patterns treat specially. The round trip checks they are stored, found, changed and deleted
    // exactly as typed.
    const QString text = QStringLiteral("A'B \\ 50%_型");
    m->setData(m->index(m->appendRow(), QualitativeResultModel::Result), text);
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JYJG00 FROM JY_LBJGMB WHERE BGXMID = 21")), text);
    // Reselecting reads the row back from the database, so findRow matches the stored text and not
    // the typed one.
    m->select();
    ASSERT_EQ(m->findRow(QualitativeResultModel::Result, text), 0);
    // And changed and deleted by it.
    ASSERT_TRUE(m->setData(m->index(0, QualitativeResultModel::Order), 9));
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT XH0000 FROM JY_LBJGMB WHERE BGXMID = 21")), QStringLiteral("9"));
    ASSERT_TRUE(m->deleteRowsNow({ 0 }).ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_LBJGMB WHERE BGXMID = 21")), QStringLiteral("0"));
}

TEST_F(QualitativeResultsTest, ASaveTheDatabaseRefusesKeepsTheEdits)
{
    auto m = results(12);
    // The second connection's row is committed before apply. The model never saw it, so its own
    // repeat check passes and the database key refuses the insert.
    auto other = openSecond();
    // Another workstation adds the same text first: the key refuses this one.
    other->exec(QStringLiteral("INSERT INTO JY_LBJGMB (BGXMID, XH0000, JYJG00) VALUES (12, 7, '阳性')"));
    const int row = m->appendRow();
    m->setData(m->index(row, QualitativeResultModel::Result), QStringLiteral("阳性"));
    const ApplyOutcome out = m->apply();
    // A database refusal is reported as DatabaseError, not Invalid, and the model keeps the row as
    // Inserted with its text so the save can be retried.
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::DatabaseError);
    EXPECT_TRUE(m->isDirty());
    EXPECT_EQ(m->rowState(row), TableModel::RowState::Inserted);
    EXPECT_EQ(m->text(row, QualitativeResultModel::Result), QStringLiteral("阳性"));
    // The other connection's row has no PYSM00, which shows as "7=阳性/".
    EXPECT_EQ(stored(12), (QStringList { "1=阴性/YX", "7=阳性/" }));
}

} // namespace
} // namespace lis::test
