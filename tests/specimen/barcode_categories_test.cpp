/*
 * Tests the barcode category dictionary and the item-to-category mapping against a seeded
 * database. SetUp stores two item classes, '4' with 'Y' and '9' with 'N', a small treatment tree,
 * and four tube categories, of which '30' is stored out of use. BarcodeCategoryModel is checked
 * for all-or-nothing saves, prefix rules, locked stored prefixes and refusing to delete a mapped
 * category. BarcodeMapping and ItemCategoryModel are checked for what may be mapped, writes made
 * as soon as a box is ticked, and the order of the offered categories. treatmentTree and
 * findTreatmentNode are checked for depth order, a parent loop and a search that wraps round.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"

#include "specimen/BarcodeCategories.h"
#include "specimen/SpecimenTexts.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace lis;
using namespace lis::specimen;

namespace {

namespace txt = texts::barcodeCategories;

class BarcodeCategoriesTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Item 105 belongs to class '7', which gets no row here, and the mapping test expects it
        // to be refused like the class '9' fee.
        db().exec(QStringLiteral("INSERT INTO BM_ZLXMLB (LBBH00, LBMC00, SFYXSQ) VALUES ('4', '检验', 'Y'), ('9', '挂号', 'N')"));
        // A group, a sub-group under it, two laboratory items under that, an item of a class that
        // may not be requested, and an item whose parent is not in the tree.
        db().exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBH00, LBBZ00, SJXMBH) VALUES "
                                 "(40, '25', '检验项目', NULL, '1', NULL), (41, '2501', '临床检验', NULL, '1', '40'), "
                                 "(102, '250102001', '尿常规', '4', NULL, '41'), (101, '250101001', '血常规', '4', NULL, '41'), "
                                 "(103, '110000001', '挂号费', '9', '1', '40'), (104, '250305001', '肝功能', '4', NULL, '999'), "
                                 "(105, '990000001', '药品', '7', NULL, NULL)"));
        // Four rows are the baseline that each refused save must leave, and '30', stored with
        // SYBZ00 'N', must never be offered.
        db().exec(QStringLiteral("INSERT INTO JY_TXMLB0 (TXMQZ0, TXMMC0, SYBZ00, TXMCD0) VALUES "
                                 "('10', '紫帽管', 'Y', 10), ('20', '黄帽管', 'Y', 10), ('30', '停用管', 'N', 10), ('40', '红帽管', 'Y', 10)"));
    }
    int count(const QString &sql, const Params &params = {}) { return db().scalar(sql, params).toInt(); }
    // Counts one item's rows in JY_TXMDY0, whatever the category.
    int mappings(qint64 item) { return count(QStringLiteral("SELECT COUNT(*) FROM JY_TXMDY0 WHERE ZLXMID = ?"), { item }); }
};

TEST_F(BarcodeCategoriesTest, ARowWithAPrefixAndNoNameBlocksTheWholeSave)
{
    BarcodeCategoryModel model(db());
    // Fatal mode aborts the test at the first breach of the item-model contract during the edits
    // below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.select();
    ASSERT_EQ(model.rowCount(), 4);
    model.setReadOnly(false);
    const int good = model.appendRow();
    EXPECT_EQ(model.text(good, BarcodeCategoryModel::InUse), QStringLiteral("Y")) << "a new category is in use";
    model.setValue(good, BarcodeCategoryModel::Prefix, QStringLiteral("50"));
    model.setValue(good, BarcodeCategoryModel::Name, QStringLiteral("黑帽管"));
    model.setValue(good, BarcodeCategoryModel::SpecimenNote, QStringLiteral("采血后颠倒混匀"));
    // The second new row has a prefix but no name, and the test expects its error to stop the good
    // row as well.
    const int nameless = model.appendRow();
    model.setValue(nameless, BarcodeCategoryModel::Prefix, QStringLiteral("60"));

    ApplyOutcome out = model.apply();
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid);
    EXPECT_EQ(out.problem.message, txt::nameEmpty());
    EXPECT_EQ(out.problem.row, nameless);
    EXPECT_EQ(out.problem.column, BarcodeCategoryModel::Name);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JY_TXMLB0")), 4) << "nothing stored, not even the good row";

    // Naming the row is enough for the same model to store both pending rows in one apply.
    model.setValue(nameless, BarcodeCategoryModel::Name, QStringLiteral("无菌容器"));
    out = model.apply();
    ASSERT_TRUE(out.ok()) << out.problem.message.toStdString();
    // The specimen note of a new row is kept too.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT YBSM00 FROM JY_TXMLB0 WHERE TXMQZ0 = '50'")), QStringLiteral("采血后颠倒混匀"));
    // Worked count: the seeded in-use rows '10', '20' and '40' make 3, plus '50' and '60', which
    // get 'Y' from appendRow, make 5.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JY_TXMLB0 WHERE SYBZ00 = 'Y'")), 5);
}

TEST_F(BarcodeCategoriesTest, PrefixesAreTwoDigitsOfTheirOwnAndStayAsStored)
{
    struct Case {
        QString prefix, name, substitute, message;
        int column;
    };
    // Each case breaks one rule while the name is always filled, so only the intended check fires:
    // an empty prefix, one digit, a letter, the stored '20', and a valid '70' with a one-digit
    // substitute.
    const std::vector<Case> cases {
        { QString(), QStringLiteral("空前缀"), QString(), txt::prefixEmpty(), BarcodeCategoryModel::Prefix },
        { QStringLiteral("5"), QStringLiteral("一位"), QString(), txt::prefixNotDigits(), BarcodeCategoryModel::Prefix },
        { QStringLiteral("A5"), QStringLiteral("字母"), QString(), txt::prefixNotDigits(), BarcodeCategoryModel::Prefix },
        { QStringLiteral("20"), QStringLiteral("重复"), QString(), txt::prefixTaken(), BarcodeCategoryModel::Prefix },
        { QStringLiteral("70"), QStringLiteral("替代"), QStringLiteral("2"), txt::substituteNotDigits(), BarcodeCategoryModel::Substitute },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.prefix.toStdString());
        // A fresh model for each case, so a rejected row left over from one case cannot be
        // reported for the next.
        BarcodeCategoryModel model(db());
        model.select();
        model.setReadOnly(false);
        const int row = model.appendRow();
        model.setValue(row, BarcodeCategoryModel::Prefix, c.prefix);
        model.setValue(row, BarcodeCategoryModel::Name, c.name);
        model.setValue(row, BarcodeCategoryModel::Substitute, c.substitute);
        const ApplyOutcome out = model.apply();
        EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid);
        EXPECT_EQ(out.problem.message, c.message);
        EXPECT_EQ(out.problem.column, c.column);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JY_TXMLB0")), 4);
    }

    BarcodeCategoryModel model(db());
    model.select();
    model.setReadOnly(false);
    // Row 0 is a stored category, so its prefix is locked while its name stays editable.
    EXPECT_FALSE(model.flags(model.index(0, BarcodeCategoryModel::Prefix)) & Qt::ItemIsEditable) << "a stored prefix stays";
    EXPECT_TRUE(model.flags(model.index(0, BarcodeCategoryModel::Name)) & Qt::ItemIsEditable);
    const int row = model.appendRow();
    EXPECT_TRUE(model.flags(model.index(row, BarcodeCategoryModel::Prefix)) & Qt::ItemIsEditable) << "a new one is typed";
}

TEST_F(BarcodeCategoriesTest, ANonRequestableItemCannotBeMapped)
{
    BarcodeMapping mapping(db());
    test::ScriptedInteraction ui;
    // 103 is in class '9', 41 is a group row with no class, and 105 is in a class with no row at
    // all; each counts as not requestable.
    for (qint64 item : { 103, 41, 105 }) {
        SCOPED_TRACE(item);
        const ItemCategories shown = mapping.categoriesOf(item);
        EXPECT_FALSE(shown.requestable);
        EXPECT_TRUE(shown.categories.empty()) << "no categories offered";
        // setMapped gives its refusal through ui and returns false, and lastText shows the message
        // given.
        EXPECT_FALSE(mapping.setMapped(ui, item, QStringLiteral("10"), true));
        EXPECT_EQ(ui.lastText(), txt::notRequestable());
        EXPECT_EQ(mappings(item), 0);
    }
    // The model reaches the Interaction through a callback instead of holding ui itself.
    ItemCategoryModel model(db(), [&ui]() -> Interaction & { return ui; });
    model.setItem(103);
    // The refusal comes back as the notice, with no rows; setting a requestable item clears it.
    EXPECT_EQ(model.notice(), txt::notRequestable());
    EXPECT_EQ(model.rowCount(), 0);
    model.setItem(101);
    EXPECT_EQ(model.notice(), QString());
    // A category out of use is neither offered nor mapped.
    EXPECT_FALSE(mapping.setMapped(ui, 101, QStringLiteral("30"), true));
    EXPECT_EQ(ui.lastText(), txt::categoryNotInUse());
    EXPECT_EQ(mappings(101), 0);
}

TEST_F(BarcodeCategoriesTest, TickingWritesAndUntickingDeletesTheMappingAtOnce)
{
    test::ScriptedInteraction ui;
    bool mayEdit = true;
    ItemCategoryModel model(db(), [&ui]() -> Interaction & { return ui; });
    // The callback is asked on each edit and the text is shown when it says no, so changing
    // mayEdit later changes the outcome without a new model.
    model.setMayEdit([&mayEdit] { return mayEdit; }, QStringLiteral("no right"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItem(101);
    // Lists the rows as the prefix plus '+' when mapped, so order and mapping are checked in one
    // string.
    const auto prefixes = [&model] {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.category(r).prefix + (model.category(r).mapped ? QStringLiteral("+") : QString());
        return out;
    };
    // In use only, by name: 紫帽管 (10), 红帽管 (40), 黄帽管 (20) in the collation of the names.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(prefixes().contains(QStringLiteral("30")));

    // Finds the row by prefix and sets its check state through setData as a view would; it returns
    // false when no row has that prefix.
    const auto tick = [&model](const QString &prefix, bool on) {
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.category(r).prefix == prefix)
                return model.setData(model.index(r, ItemCategoryModel::Mapped), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        return false;
    };
    ASSERT_TRUE(tick(QStringLiteral("20"), true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JY_TXMDY0 WHERE ZLXMID = 101 AND TXMQZ0 = '20'")), 1) << "written at once";
    EXPECT_EQ(prefixes().first(), QStringLiteral("20+")) << "the mapped category comes first";
    ASSERT_TRUE(tick(QStringLiteral("40"), true));
    EXPECT_EQ(mappings(101), 2) << "an item may have several categories";
    EXPECT_EQ(prefixes().mid(0, 2).join(u','), QStringLiteral("40+,20+")) << "mapped ones by name: 红帽管 before 黄帽管";
    EXPECT_EQ(mappings(102), 0) << "other items untouched";

    ASSERT_TRUE(tick(QStringLiteral("20"), false));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JY_TXMDY0 WHERE ZLXMID = 101 AND TXMQZ0 = '20'")), 0);
    EXPECT_EQ(mappings(101), 1);

    // Without the right nothing is written.
    mayEdit = false;
    // With the right withdrawn, setData returns false and shows the text given to setMayEdit, and
    // the mapping count stays at 1.
    EXPECT_FALSE(tick(QStringLiteral("10"), true));
    EXPECT_EQ(ui.lastText(), QStringLiteral("no right"));
    EXPECT_EQ(mappings(101), 1);

    // A category still mapped is not deleted; unmapped, it goes.
    BarcodeCategoryModel categories(db());
    categories.select();
    // '40' is still mapped to 101 here, exactly once, hence categoryMapped(1).
    const int red = categories.findRow(BarcodeCategoryModel::Prefix, QStringLiteral("40"));
    ApplyOutcome out = categories.deleteRowsNow({ red });
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid);
    EXPECT_EQ(out.problem.message, txt::categoryMapped(1));
    mayEdit = true;
    // Unticking removes the last mapping of '40', so the same row then deletes at once.
    ASSERT_TRUE(tick(QStringLiteral("40"), false));
    out = categories.deleteRowsNow({ red });
    EXPECT_TRUE(out.ok()) << out.problem.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JY_TXMLB0 WHERE TXMQZ0 = '40'")), 0);
}

TEST_F(BarcodeCategoriesTest, TheTreeFollowsTheParentsAndTheFindStepsThroughIt)
{
    // A loop of parents must not hide its rows or hang the tree.
    db().exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, SJXMBH) VALUES "
                             "(50, '80', '环甲', '1', '51'), (51, '81', '环乙', '1', '50')"));
    // The loop items 50 and 51 name each other as parent, yet the expected list still ends with 80
    // at the root and 81 under it.
    const std::vector<TreatmentNode> nodes = BarcodeMapping(db()).treatmentTree();
    QStringList shown;
    // Each node is shown as its code behind one dash per depth level.
    for (const auto &n : nodes)
        shown << QString(n.depth, u'-') + n.code;
    // Group 25 holds 110000001 and 2501. The two 2501 items follow by code, not in insert order.
    // 104, whose parent 999 does not exist, stands at the root, and the loop comes last.
    EXPECT_EQ(shown.join(u' '), QStringLiteral("25 -110000001 -2501 --250101001 --250102001 250305001 80 -81"));
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent >= 0) {
            // Each child follows its parent and sits exactly one level deeper.
            EXPECT_LT(nodes[i].parent, int(i)) << "a parent stands before its children";
            EXPECT_EQ(nodes[size_t(nodes[i].parent)].depth + 1, nodes[i].depth);
        }

    // The last argument is the index to search after, -1 meaning from the top, and names that
    // contain the text match.
    const int blood = findTreatmentNode(nodes, QStringLiteral("常规"), -1);
    ASSERT_GE(blood, 0);
    EXPECT_EQ(nodes[size_t(blood)].name, QStringLiteral("血常规"));
    const int urine = findTreatmentNode(nodes, QStringLiteral("常规"), blood);
    EXPECT_EQ(nodes[size_t(urine)].name, QStringLiteral("尿常规"));
    EXPECT_EQ(findTreatmentNode(nodes, QStringLiteral("常规"), urine), blood) << "wraps round to the top";
    // '2503' is in no name but is part of code 250305001, so the search also looks at codes.
    EXPECT_EQ(nodes[size_t(findTreatmentNode(nodes, QStringLiteral("2503"), -1))].id, 104) << "by code";
    EXPECT_EQ(findTreatmentNode(nodes, QStringLiteral("不存在"), -1), -1);
    // A blank search finds nothing, rather than matching every node.
    EXPECT_EQ(findTreatmentNode(nodes, QStringLiteral("  "), -1), -1);
}

} // namespace
