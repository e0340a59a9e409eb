/*
 * Exercises the report item models, the add-dialog checks and the reference fill without widgets,
 * on a database seeded with three instruments of which one is out of use. storeItem writes a
 * complete item whose sequence id also serves as its code suffix and print order, so items list in
 * the order they were stored. The items and references helpers build models with fatal testers and
 * then set the instrument or item switches before selecting, which is the order the models need to
 * load the right rows. fullDraft gives an add-dialog draft that passes every check, and tests
 * blank its fields one at a time. The cases check rule order, code generation, reference rules by
 * switch, literal names, refused and conflicting saves, and multi-row delete.
 */
#include "DbTest.h"

#include "core/CoreTexts.h"
#include "data/procs/PinyinWubi.h"
#include "data/procs/ReferenceFill.h"
#include "dictionaries/DictionariesTexts.h"
#include "dictionaries/ReportItems.h"

#include <QAbstractItemModelTester>

namespace lis::test {
namespace {

using namespace lis::dictionaries;
namespace rules = lis::dictionaries::texts::reportItems;
namespace add = lis::dictionaries::texts::reportItemAdd;

class ReportItemsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // OL is marked YXBZ00 'N' so that the instrument list can be shown to leave it out.
        db().exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQJC00, YXBZ00) VALUES ('XS', '血球', 'Y'), ('SH', '生化', 'Y'), "
                                 "('OL', '旧机', 'N')"));
    }
    // A complete item of the instrument, stored directly.
    qint64 storeItem(const QString &name, const QString &byAge = QStringLiteral("N"), const QString &bySex = QStringLiteral("N"),
        const QString &type = QStringLiteral("N"))
    {
        // The id fills BGXMID, the code C<id> and DYSX00, so print order equals insertion order.
        // Precision is 2 digits, specimen and ratio switches are N, the item is in use, and PY and
        // WB stand in for the short codes.
        const qint64 id = db().nextval(QStringLiteral("SEQ_JY_BGXMZD_BGXMID"));
        db().exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, YQDH00, BZBM00, ZWMC00, JGLX00, JD0000, CKZBB0, CKZNL0, CKZXB0, "
                                 "CKZBL0, DYSX00, SYBZ00, SFZHXM, PYSM00, WBSM00) VALUES (?, 'XS', ?, ?, ?, '2', 'N', ?, ?, 'N', ?, "
                                 "'Y', 'N', 'PY', 'WB')"),
            { id, QStringLiteral("C%1").arg(id), name, type, byAge, bySex, id });
        return id;
    }
    std::unique_ptr<ReportItemModel> items(const QString &instrument = QStringLiteral("XS"), Database *on = nullptr)
    {
        // The optional database lets a test build a second workstation's model over another
        // connection.
        auto m = std::make_unique<ReportItemModel>(on ? *on : db());
        // The tester is attached before setInstrument and select, so it also checks the signals
        // sent while loading.
        testers.push_back(std::make_unique<QAbstractItemModelTester>(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        m->setInstrument(instrument);
        m->select();
        return m;
    }
    std::unique_ptr<ReferenceValueModel> references(const ItemSwitches &item)
    {
        auto m = std::make_unique<ReferenceValueModel>(db());
        testers.push_back(std::make_unique<QAbstractItemModelTester>(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        m->setItem(item);
        m->select();
        return m;
    }
    // The pinyin is left empty so that addReportItem must compute it from the name.
    ReportItemDraft fullDraft()
    {
        ReportItemDraft d;
        d.instrument = QStringLiteral("XS");
        d.standardCode = QStringLiteral("HGB");
        d.chineseName = QStringLiteral("血红蛋白");
        d.englishName = QStringLiteral("HGB");
        d.channel = QStringLiteral("07");
        d.resultType = QStringLiteral("N");
        d.precision = QStringLiteral("0");
        d.unit = QStringLiteral("g/L");
        d.order = QStringLiteral("12");
        d.factor = QStringLiteral("1.05");
        d.byAge = true;
        d.bySex = true;
        d.inUse = true;
        return d;
    }
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(ReportItemsTest, PickListsComeFromTheDatabase)
{
    QStringList types;
    for (const auto &t : resultTypes(db()))
        types << t.code + "=" + t.caption;
    // Result types come back ordered by code, each with its caption.
    EXPECT_EQ(types, (QStringList { "C=计算型", "D=阴阳型", "L=列表型", "N=数值型", "T=文本型" }));
    QStringList instruments;
    for (const auto &i : activeInstruments(db()))
        instruments << i.code + "=" + i.caption;
    // Only active instruments are offered, ordered by code, each captioned as code|name.
    EXPECT_EQ(instruments, (QStringList { "SH=SH|生化", "XS=XS|血球" })); // the unused one is not offered
}

TEST_F(ReportItemsTest, ItemRowsAreCheckedInOrderAndRowsWithoutANameAreSkipped)
{
    storeItem(QStringLiteral("白细胞"));
    // Each rule in turn: the column emptied, the message and the column the focus goes to.
    const std::pair<int, QString> cases[] = {
        { ReportItemModel::ResultType, rules::resultTypeRequired() },
        { ReportItemModel::Precision, rules::precisionRequired() },
        { ReportItemModel::ByAge, rules::ageSwitchRequired() },
        { ReportItemModel::BySpecimen, rules::specimenSwitchRequired() },
        { ReportItemModel::BySex, rules::sexSwitchRequired() },
        { ReportItemModel::Pinyin, rules::pinyinRequired() },
        { ReportItemModel::Wubi, rules::wubiRequired() },
        { ReportItemModel::InUse, rules::inUseRequired() },
    };
    auto m = items();
    ASSERT_EQ(m->rowCount(), 1);
    // Emptying the later columns first: every save stops at the earliest rule still broken.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        ASSERT_TRUE(m->setValue(0, it->first, QString()));
        const ApplyOutcome out = m->apply();
        ASSERT_EQ(out.kind, ApplyOutcome::Kind::Invalid) << it->second.toStdString();
        EXPECT_EQ(out.problem.message, it->second);
        EXPECT_EQ(out.problem.column, it->first);
        EXPECT_EQ(out.problem.row, 0);
    }
    // Every refused apply wrote nothing, so the stored result type is still N.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JGLX00 FROM JY_BGXMZD")), QStringLiteral("N"));

    // The same row without its Chinese name is not checked at all and saves as it is.
    ASSERT_TRUE(m->setValue(0, ReportItemModel::ChineseName, QString()));
    EXPECT_TRUE(m->apply().ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COALESCE(JGLX00, '-') FROM JY_BGXMZD")), QStringLiteral("-"));
}

TEST_F(ReportItemsTest, ANameTypedInTheGridGetsItsShortCodes)
{
    storeItem(QStringLiteral("旧名"));
    auto m = items();
    // Setting the name through setData fills both short codes from it. The wubi value is compared
    // with what the procedure gives for the same name.
    ASSERT_TRUE(m->setData(m->index(0, ReportItemModel::ChineseName), QStringLiteral("血红蛋白")));
    EXPECT_EQ(m->text(0, ReportItemModel::Pinyin), QStringLiteral("XHDB"));
    EXPECT_EQ(m->text(0, ReportItemModel::Wubi), procs::wubiInitials(QStringLiteral("血红蛋白")));
    EXPECT_FALSE(m->text(0, ReportItemModel::Wubi).isEmpty());
    ASSERT_TRUE(m->apply().ok());
    const auto row = db().firstRow(QStringLiteral("SELECT ZWMC00, PYSM00 FROM JY_BGXMZD"));
    EXPECT_EQ(row->text(QStringLiteral("ZWMC00")), QStringLiteral("血红蛋白"));
    EXPECT_EQ(row->text(QStringLiteral("PYSM00")), QStringLiteral("XHDB"));

    // A name of punctuation only has no codes: the row is refused for them.
    ASSERT_TRUE(m->setData(m->index(0, ReportItemModel::ChineseName), QStringLiteral("（）")));
    EXPECT_EQ(m->apply().problem.message, rules::pinyinRequired());
}

TEST_F(ReportItemsTest, ReferenceRowsFollowTheItemsSwitches)
{
    struct Case {
        const char *what;
        ItemSwitches item;
        // An invalid QVariant in a slot leaves that column empty.
        QVariantList row; // specimen, sex, age low, age high, unit, print
        QString message; // empty: saves
        int column;
    };
    const ItemSwitches byAge { 0, false, true, false, QStringLiteral("N") };
    const ItemSwitches bySex { 0, false, false, true, QStringLiteral("N") };
    const ItemSwitches bySpecimen { 0, true, false, false, QStringLiteral("N") };
    const ItemSwitches all { 0, true, true, true, QStringLiteral("N") };
    const QVariant none;
    const Case cases[] = {
        { "age, upper bound only", byAge, { none, none, none, 14, "Y", "Y" }, {}, -1 },
        { "age, lower bound only", byAge, { none, none, 60, none, "Y", "Y" }, {}, -1 },
        { "age, no bound", byAge, { none, none, none, none, "Y", "Y" }, rules::referenceAgeBoundRequired(), ReferenceValueModel::AgeLow },
        { "age, no unit", byAge, { none, none, 0, 14, none, "Y" }, rules::referenceAgeUnitRequired(), ReferenceValueModel::AgeUnit },
        { "sex missing", bySex, { none, none, none, none, none, "Y" }, rules::referenceSexRequired(), ReferenceValueModel::Sex },
        { "sex either", bySex, { none, "W", none, none, none, "Y" }, {}, -1 },
        { "specimen missing", bySpecimen, { none, none, none, none, none, "Y" }, rules::referenceSpecimenRequired(),
            ReferenceValueModel::Specimen },
        { "print flag missing", bySex, { none, "M", none, none, none, none }, rules::referencePrintRequired(), ReferenceValueModel::Print },
        // Sex comes before specimen, and both before the age.
        { "everything missing", all, { none, none, none, none, none, "Y" }, rules::referenceSexRequired(), ReferenceValueModel::Sex },
        { "no switches", ItemSwitches { 0, false, false, false, QStringLiteral("T") }, { none, none, none, none, none, "Y" }, {}, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ItemSwitches item = c.item;
        // Each case gets its own stored item, so the row count per item belongs to that case
        // alone.
        item.item = storeItem(QString::fromUtf8(c.what));
        auto m = references(item);
        const int row = m->appendRow();
        // A new row defaults Print to Y, and the print-missing case then clears it.
        EXPECT_EQ(m->text(row, ReferenceValueModel::Print), QStringLiteral("Y")); // a new row prints
        const int columns[] = { ReferenceValueModel::Specimen, ReferenceValueModel::Sex, ReferenceValueModel::AgeLow,
            ReferenceValueModel::AgeHigh, ReferenceValueModel::AgeUnit, ReferenceValueModel::Print };
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(m->setValue(row, columns[i], c.row[i]));
        const ApplyOutcome out = m->apply();
        const int stored = db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XMCKZ0 WHERE BGXMID = ?"), { item.item }).toInt();
        // An empty message means the case must save exactly one row. Otherwise nothing may be
        // stored and the problem must name the message and the column.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(out.ok()) << out.problem.message.toStdString();
            EXPECT_EQ(stored, 1);
        } else {
            EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid);
            EXPECT_EQ(out.problem.message, c.message);
            EXPECT_EQ(out.problem.column, c.column);
            EXPECT_EQ(stored, 0);
        }
    }
}

TEST_F(ReportItemsTest, ColumnsAndKeyFilterFollowTheItem)
{
    auto m = references({ 1, false, false, false, QStringLiteral("N") });
    using R = ReferenceValueModel;
    // With no switches, the age, specimen and sex columns hide along with Id and Item. With all
    // switches, only Id and Item hide.
    EXPECT_EQ(m->hiddenColumns(), (QList<int> { R::Id, R::Item, R::AgeLow, R::AgeHigh, R::AgeUnit, R::Specimen, R::Sex }));
    // Numeric limits hold for result types N and C. For D, L, T and an empty type they do not, and
    // the hidden columns follow only the switches.
    EXPECT_TRUE(m->limitsNumeric());
    m->setItem({ 1, true, true, true, QStringLiteral("C") });
    EXPECT_EQ(m->hiddenColumns(), (QList<int> { R::Id, R::Item }));
    EXPECT_TRUE(m->limitsNumeric());
    for (const char *type : { "D", "L", "T", "" }) {
        m->setItem({ 1, false, true, false, QString::fromLatin1(type) });
        EXPECT_FALSE(m->limitsNumeric()) << type;
        EXPECT_EQ(m->hiddenColumns(), (QList<int> { R::Id, R::Item, R::Specimen, R::Sex }));
    }
}

// The reference rows kept here are what a new result of the item is judged by.
TEST_F(ReportItemsTest, SavedReferenceRowsAreWhatTheReferenceFillReads)
{
    const qint64 item = storeItem(QStringLiteral("血红蛋白"), QStringLiteral("N"), QStringLiteral("Y"));
    auto its = items();
    ASSERT_EQ(its->rowCount(), 1);
    // The switches are read back from the stored item row, so the reference model gets the item id
    // and the sex flag set by storeItem.
    const ItemSwitches switches = itemSwitches(*its, 0);
    EXPECT_EQ(switches.item, item);
    EXPECT_TRUE(switches.bySex);
    auto refs = references(switches);
    for (const auto &[sex, low, high] : { std::tuple { "M", "130", "175" }, std::tuple { "F", "115", "150" } }) {
        const int row = refs->appendRow();
        refs->setValue(row, ReferenceValueModel::Sex, QString::fromLatin1(sex));
        refs->setValue(row, ReferenceValueModel::Low, QString::fromLatin1(low));
        refs->setValue(row, ReferenceValueModel::High, QString::fromLatin1(high));
        refs->setValue(row, ReferenceValueModel::Range, QStringLiteral("%1-%2").arg(low, high));
    }
    ASSERT_TRUE(refs->apply().ok());
    // Each appended row was given its own ID0000 on save.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT ID0000) FROM JY_XMCKZ0 WHERE BGXMID = ?"), { item }).toInt(), 2);

    // A woman's new result of the item.
    db().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, BRXM00, XB0000, CSRQ00, BBID00, YQDH00, YBH000, PYRQ00, JGZT00) "
                             "VALUES (900, '测试', 'F', '19800101', '01', 'XS', 'XS0001', '20260101', '2')"));
    db().exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, PYRQ00, YBH000, BGXMID, YQDH00, JYJG00) "
                             "VALUES (900, '20260101', 'XS0001', ?, 'XS', '160')"),
        { item });
    // The patient is female, so the fill takes the F row: limits 115 and 150, with the range also
    // written into the temporary result row.
    const auto fill = procs::fillReference(db(), QStringLiteral("20260101"), QStringLiteral("XS0001"), item);
    ASSERT_TRUE(fill.has_value());
    EXPECT_EQ(fill->CKXX00, QStringLiteral("115"));
    EXPECT_EQ(fill->CKSX00, QStringLiteral("150"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT CKFW00 FROM JY_JYJG00_TEMP WHERE JYYWID = 900")), QStringLiteral("115-150"));

    // Changing the range here changes what the next fill gives.
    refs->select();
    const int female = refs->findRow(ReferenceValueModel::Sex, QStringLiteral("F"));
    ASSERT_GE(female, 0);
    refs->setValue(female, ReferenceValueModel::High, QStringLiteral("165"));
    refs->setValue(female, ReferenceValueModel::Range, QStringLiteral("115-165"));
    ASSERT_TRUE(refs->apply().ok());
    procs::fillReference(db(), QStringLiteral("20260101"), QStringLiteral("XS0001"), item);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT CKFW00 FROM JY_JYJG00_TEMP WHERE JYYWID = 900")), QStringLiteral("115-165"));
}

TEST_F(ReportItemsTest, AddDialogChecksInOrderThenStoresEveryField)
{
    // Each field emptied in turn, the later ones first, so each check is the first one broken.
    using F = DraftProblem::Field;
    const std::tuple<QString ReportItemDraft::*, F, QString> cases[] = {
        { &ReportItemDraft::order, F::Order, add::orderRequired() },
        { &ReportItemDraft::precision, F::Precision, add::precisionRequired() },
        { &ReportItemDraft::resultType, F::ResultType, add::resultTypeRequired() },
        { &ReportItemDraft::channel, F::Channel, add::channelRequired() },
        { &ReportItemDraft::standardCode, F::StandardCode, add::codeRequired() },
        { &ReportItemDraft::chineseName, F::ChineseName, add::nameRequired() },
    };
    ReportItemDraft d = fullDraft();
    EXPECT_FALSE(checkDraft(d).has_value());
    for (const auto &[field, which, message] : cases) {
        // Two spaces count as empty, so the checks trim. The blanking accumulates, so each new
        // blank field is the earliest check broken: order, then precision, and so on up to the
        // Chinese name.
        d.*field = QStringLiteral("  ");
        const auto p = checkDraft(d);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->field, which);
        EXPECT_EQ(p->message, message);
    }
    d = fullDraft();
    // A non-numeric order is refused with the same message as an empty one.
    d.order = QStringLiteral("x");
    EXPECT_EQ(checkDraft(d)->message, add::orderRequired());

    d = fullDraft();
    const qint64 id = addReportItem(db(), d);
    const auto row = db().firstRow(QStringLiteral("SELECT * FROM JY_BGXMZD WHERE BGXMID = ?"), { id });
    ASSERT_TRUE(row.has_value());
    const std::pair<const char *, QString> expected[] = {
        { "YQDH00", "XS" }, { "BZBM00", "HGB" }, { "ZWMC00", "血红蛋白" }, { "YQXMDM", "07" }, { "JGLX00", "N" }, { "JD0000", "0" },
        { "DW0000", "g/L" }, { "CKZNL0", "Y" }, { "CKZXB0", "Y" }, { "CKZBB0", "N" }, { "CKZBL0", "N" }, { "SYBZ00", "Y" },
        { "PYSM00", "XHDB" }, // left empty in the draft: computed from the name
    };
    for (const auto &[column, value] : expected)
        EXPECT_EQ(row->text(QString::fromLatin1(column)), value) << column;
    // The order text 12 is stored as an integer and the factor 1.05 as a number.
    EXPECT_EQ(row->integer(QStringLiteral("DYSX00")), 12);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("JGJZYZ")), 1.05);
    // The grid's rules accept what the dialog stored.
    auto m = items();
    ASSERT_EQ(m->rowCount(), 1);
    m->setValue(0, ReportItemModel::Unit, QStringLiteral("g/dL"));
    EXPECT_TRUE(m->apply().ok());
}

TEST_F(ReportItemsTest, NamesAreStoredAndFoundAsTyped)
{
    // The names hold quotes, a backslash, % and _, and a comment marker, which must all survive
    // storing and lookup unchanged.
    const QStringList names
        = { QStringLiteral("O'Neil \"甲\""), QStringLiteral("C:\\tmp\\x"), QStringLiteral("50%_乙"), QStringLiteral("a_b%c'--") };
    ReportItemDraft d = fullDraft();
    d.chineseName = names[0];
    addReportItem(db(), d);
    storeItem(QStringLiteral("占位一"));
    storeItem(QStringLiteral("占位二"));
    auto m = items();
    // The others typed into the grid.
    const int first = m->findRow(ReportItemModel::ChineseName, QStringLiteral("占位一"));
    const int second = m->findRow(ReportItemModel::ChineseName, QStringLiteral("占位二"));
    ASSERT_TRUE(first >= 0 && second >= 0);
    ASSERT_TRUE(m->setData(m->index(first, ReportItemModel::ChineseName), names[1]));
    ASSERT_TRUE(m->setData(m->index(second, ReportItemModel::ChineseName), names[2]));
    const int row = m->appendRow();
    // The new row gets result type and precision by hand, and its name is set last through setData
    // so its codes follow. The apply then succeeds.
    for (int c : { ReportItemModel::ResultType, ReportItemModel::Precision })
        m->setValue(row, c, QStringLiteral("2"));
    ASSERT_TRUE(m->setData(m->index(row, ReportItemModel::ChineseName), names[3]));
    ASSERT_TRUE(m->apply().ok());

    QStringList stored;
    for (const Row &r : db().rows(QStringLiteral("SELECT ZWMC00 FROM JY_BGXMZD ORDER BY ZWMC00")))
        stored << r.text(QStringLiteral("ZWMC00"));
    // Both lists are sorted in C++, so the comparison does not depend on the database's collation.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, sorted);
    m->select();
    for (const QString &n : names)
        EXPECT_GE(m->findRow(ReportItemModel::ChineseName, n), 0) << n.toStdString();
    // A % or _ in a name is a character, not a pattern: looking the name up finds that row only.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_BGXMZD WHERE ZWMC00 = ?"), { names[2] }).toInt(), 1);
}

TEST_F(ReportItemsTest, RefusedSaveKeepsTheEditsAndAnotherWorkstationsChangeIsNotOverwritten)
{
    const qint64 item = storeItem(QStringLiteral("钾"));
    db().exec(QStringLiteral("INSERT INTO JY_XMCKZ0 (ID0000, BGXMID, CKXX00, CKSX00, CKZDY0) VALUES (7, ?, '3.5', '5.5', 'Y')"), { item });
    auto refs = references({ item, false, false, false, QStringLiteral("N") });
    ASSERT_EQ(refs->rowCount(), 1);
    // A new row that takes a row number already stored: the database refuses the whole save.
    refs->setValue(0, ReferenceValueModel::High, QStringLiteral("5.3"));
    const int row = refs->appendRow();
    refs->setValue(row, ReferenceValueModel::Id, 7);
    refs->setValue(row, ReferenceValueModel::Low, QStringLiteral("1"));
    const ApplyOutcome refused = refs->apply();
    EXPECT_EQ(refused.kind, ApplyOutcome::Kind::DatabaseError);
    EXPECT_FALSE(refused.problem.message.isEmpty());
    // The database's message is kept to one line.
    EXPECT_FALSE(refused.problem.message.contains(QLatin1Char('\n')));
    EXPECT_TRUE(refs->isDirty());
    EXPECT_EQ(refs->rowCount(), 2);
    EXPECT_EQ(refs->text(0, ReferenceValueModel::High), QStringLiteral("5.3"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT CKSX00 FROM JY_XMCKZ0 WHERE ID0000 = 7")), QStringLiteral("5.5"));
    // Without the clash the same cache saves.
    refs->setValue(row, ReferenceValueModel::Id, QVariant());
    ASSERT_TRUE(refs->apply().ok());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_XMCKZ0 WHERE BGXMID = ?"), { item }).toInt(), 2);

    // Two workstations change the same item's unit: the later one is told and sees the first's.
    auto second = openSecond();
    auto mine = items();
    auto theirs = items(QStringLiteral("XS"), second.get());
    theirs->setValue(0, ReportItemModel::Unit, QStringLiteral("mmol/L"));
    // The second connection saves first. The first model's row is now stale, so its apply reports
    // a conflict and keeps its own value until select reloads the stored one.
    ASSERT_TRUE(theirs->apply().ok());
    mine->setValue(0, ReportItemModel::Unit, QStringLiteral("mg/dL"));
    const ApplyOutcome late = mine->apply();
    EXPECT_EQ(late.kind, ApplyOutcome::Kind::Conflict);
    EXPECT_EQ(late.problem.message, core::texts::tableModel::rowChangedElsewhere());
    EXPECT_EQ(mine->text(0, ReportItemModel::Unit), QStringLiteral("mg/dL"));
    mine->select();
    EXPECT_EQ(mine->text(0, ReportItemModel::Unit), QStringLiteral("mmol/L"));
}

TEST_F(ReportItemsTest, SeveralItemsDeleteAtOnceAndOnlyTheInstrumentsItemsAreListed)
{
    const qint64 a = storeItem(QStringLiteral("甲"));
    storeItem(QStringLiteral("乙"));
    const qint64 c = storeItem(QStringLiteral("丙"));
    // Item c moves to SH, so the XS model lists a and b only.
    db().exec(QStringLiteral("UPDATE JY_BGXMZD SET YQDH00 = 'SH' WHERE BGXMID = ?"), { c });
    auto m = items();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->value(0, ReportItemModel::Id).toLongLong(), a); // print order
    // deleteRowsNow removes both rows in the database at once, leaving only c, which the SH
    // selection then lists.
    ASSERT_TRUE(m->deleteRowsNow({ 0, 1 }).ok());
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_BGXMZD")).toInt(), 1);
    m->setInstrument(QStringLiteral("SH"));
    m->select();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->value(0, ReportItemModel::Id).toLongLong(), c);
}

} // namespace
} // namespace lis::test
