#include "DbTest.h"

#include "core/TableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

namespace lis::test {
namespace {

// A small code table of this test's own, with a text key, a required name, an integer and a number.
class CodeModel : public TableModel {
public:
    enum Column { Code, Name, Order, Price };
    explicit CodeModel(Database &db)
        : TableModel(db, QStringLiteral("XT_TMDL00"),
            {
                { QStringLiteral("DM0000"), QStringLiteral("代码"), TableColumn::Type::Text, true },
                { QStringLiteral("MC0000"), QStringLiteral("名称") },
                { QStringLiteral("XH0000"), QStringLiteral("序号"), TableColumn::Type::Integer },
                { QStringLiteral("JG0000"), QStringLiteral("价格"), TableColumn::Type::Number },
            })
    {
        setOrderBy(QStringLiteral("DM0000"));
    }

protected:
    std::optional<CellProblem> checkRow(int row) const override
    {
        if (text(row, Code).trimmed().isEmpty())
            return problem(row, Code, QStringLiteral("代码不能空!"));
        if (text(row, Name).isEmpty())
            return problem(row, Name, QStringLiteral("名称不能空!"));
        return std::nullopt;
    }
    void newRowDefaults(int row) override { setValue(row, Order, 0); }
};

class TableModelTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db().exec(QStringLiteral("CREATE TABLE XT_TMDL00 (DM0000 VARCHAR(20) NOT NULL PRIMARY KEY, MC0000 VARCHAR(60) NOT NULL, "
                                 "XH0000 INTEGER, JG0000 DOUBLE PRECISION)"));
        const QVariantList rows[] = { { "A1", "甲", 1, 1.5 }, { "B2", "乙", 2, QVariant() }, { "C3", "丙", 3, 2.25 } };
        for (const auto &r : rows)
            db().exec(QStringLiteral("INSERT INTO XT_TMDL00 (DM0000, MC0000, XH0000, JG0000) VALUES (?, ?, ?, ?)"), r);
        model = std::make_unique<CodeModel>(db());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->select();
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
        DbTest::TearDown();
    }
    // Code -> name of every stored row, in code order.
    QStringList stored(Database &on)
    {
        QStringList out;
        for (const Row &r : on.rows(QStringLiteral("SELECT DM0000, MC0000, XH0000 FROM XT_TMDL00 ORDER BY DM0000")))
            out << r.text("DM0000") + "=" + r.text("MC0000") + "/" + r.text("XH0000");
        return out;
    }
    QStringList stored() { return stored(db()); }

    std::unique_ptr<CodeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TableModelTest, ReadsTypedColumnsAndRefusesValuesOfTheWrongType)
{
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->value(0, CodeModel::Order).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(model->value(0, CodeModel::Price).toDouble(), 1.5);
    EXPECT_TRUE(model->value(1, CodeModel::Price).isNull());
    EXPECT_EQ(model->headerData(CodeModel::Name, Qt::Horizontal).toString(), QStringLiteral("名称"));

    EXPECT_FALSE(model->setData(model->index(0, CodeModel::Order), QStringLiteral("十二")));
    EXPECT_FALSE(model->setData(model->index(0, CodeModel::Price), QStringLiteral("1.2.3")));
    EXPECT_FALSE(model->isDirty());
    EXPECT_TRUE(model->setData(model->index(0, CodeModel::Order), QStringLiteral(" 12 ")));
    EXPECT_EQ(model->value(0, CodeModel::Order), QVariant(qlonglong(12)));

    // Browse mode: nothing can be edited.
    model->setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, CodeModel::Name)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, CodeModel::Name), QStringLiteral("x")));
    EXPECT_FALSE(model->insertRows(0, 1));
}

TEST_F(TableModelTest, ApplyWritesInsertsChangesAndDeletesTogetherAndRevertRestoresTheRowsAsRead)
{
    QSignalSpy dirty(model.get(), &TableModel::dirtyChanged);
    ASSERT_TRUE(model->setValue(0, CodeModel::Name, QStringLiteral("甲二")));
    const int added = model->appendRow();
    ASSERT_EQ(added, 3);
    EXPECT_EQ(model->value(added, CodeModel::Order), QVariant(qlonglong(0))); // the table's default
    model->setValue(added, CodeModel::Code, QStringLiteral("D4"));
    model->setValue(added, CodeModel::Name, QStringLiteral("丁"));
    ASSERT_TRUE(model->removeRows(1, 1)); // B2
    EXPECT_EQ(model->rowState(0), TableModel::RowState::Changed);
    EXPECT_EQ(model->rowState(2), TableModel::RowState::Inserted);
    EXPECT_EQ(model->headerData(2, Qt::Vertical).toString(), QStringLiteral("*"));
    ASSERT_EQ(dirty.count(), 1);

    // Nothing is written before apply().
    EXPECT_EQ(stored(), (QStringList { "A1=甲/1", "B2=乙/2", "C3=丙/3" }));

    // Revert: the rows as read, the deleted one back.
    model->revert();
    EXPECT_FALSE(model->isDirty());
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->text(0, CodeModel::Name), QStringLiteral("甲"));
    EXPECT_EQ(model->text(1, CodeModel::Code), QStringLiteral("B2"));

    model->setValue(0, CodeModel::Name, QStringLiteral("甲二"));
    model->removeRows(1, 1);
    const int again = model->appendRow();
    model->setValue(again, CodeModel::Code, QStringLiteral("D4"));
    model->setValue(again, CodeModel::Name, QStringLiteral("丁"));
    const ApplyOutcome out = model->apply();
    ASSERT_TRUE(out.ok()) << out.problem.message.toStdString();
    EXPECT_EQ(stored(), (QStringList { "A1=甲二/1", "C3=丙/3", "D4=丁/0" }));
    EXPECT_FALSE(model->isDirty());
    // After a save the saved state is what revert() returns to.
    model->setValue(0, CodeModel::Name, QStringLiteral("x"));
    model->revert();
    EXPECT_EQ(model->text(0, CodeModel::Name), QStringLiteral("甲二"));
    EXPECT_EQ(model->rowCount(), 3);
}

TEST_F(TableModelTest, ValidationNamesTheFirstOffendingRowAndColumnAndWritesNothing)
{
    struct Case {
        const char *what;
        int column;
        QVariant value;
        int wantColumn;
        QString message;
    };
    const Case cases[] = {
        { "empty name", CodeModel::Name, QString(), CodeModel::Name, QStringLiteral("名称不能空!") },
        { "blank code", CodeModel::Code, QStringLiteral("  "), CodeModel::Code, QStringLiteral("代码不能空!") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model->select();
        // A good change on the first row and the bad one on the third: the third is named.
        model->setValue(0, CodeModel::Name, QStringLiteral("好"));
        model->setValue(2, c.column, c.value);
        const ApplyOutcome out = model->apply();
        EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid);
        EXPECT_EQ(out.problem.row, 2);
        EXPECT_EQ(out.problem.column, c.wantColumn);
        EXPECT_EQ(out.problem.message, c.message);
        EXPECT_TRUE(model->isDirty());
        EXPECT_EQ(model->text(0, CodeModel::Name), QStringLiteral("好"));
        EXPECT_EQ(stored(), (QStringList { "A1=甲/1", "B2=乙/2", "C3=丙/3" }));
    }
    // Unchanged rows are not checked: a stored row that breaks today's rules does not block a save.
    db().exec(QStringLiteral("UPDATE XT_TMDL00 SET MC0000 = '' WHERE DM0000 = 'B2'"));
    model->select();
    model->setValue(0, CodeModel::Name, QStringLiteral("好"));
    EXPECT_TRUE(model->apply().ok());
}

TEST_F(TableModelTest, ADatabaseRefusalWritesNothingAndKeepsTheCache)
{
    model->setValue(0, CodeModel::Name, QStringLiteral("甲改"));
    model->removeRows(2, 1); // C3
    const int added = model->appendRow();
    model->setValue(added, CodeModel::Code, QStringLiteral("B2")); // taken
    model->setValue(added, CodeModel::Name, QStringLiteral("重复"));

    const ApplyOutcome out = model->apply();
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::DatabaseError);
    EXPECT_EQ(out.problem.row, added);
    EXPECT_FALSE(out.problem.message.isEmpty());
    EXPECT_EQ(stored(), (QStringList { "A1=甲/1", "B2=乙/2", "C3=丙/3" })); // the update and delete rolled back
    EXPECT_EQ(db().transactionDepth(), 0);
    ASSERT_TRUE(model->isDirty());
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->text(0, CodeModel::Name), QStringLiteral("甲改"));
    EXPECT_EQ(model->rowState(added), TableModel::RowState::Inserted);

    // The user corrects the code and saves again: every cached change lands once.
    model->setValue(added, CodeModel::Code, QStringLiteral("E5"));
    ASSERT_TRUE(model->apply().ok());
    EXPECT_EQ(stored(), (QStringList { "A1=甲改/1", "B2=乙/2", "E5=重复/0" }));
}

TEST_F(TableModelTest, ARowChangedByAnotherWorkstationIsNotOverwritten)
{
    auto second = openSecond();
    CodeModel other(*second);
    QAbstractItemModelTester otherTester(&other, QAbstractItemModelTester::FailureReportingMode::Fatal);
    other.select();

    // The other workstation renames A1 and saves first.
    other.setValue(0, CodeModel::Name, QStringLiteral("他改"));
    ASSERT_TRUE(other.apply().ok());

    // This one renames the same row from what it read: refused, nothing written, cache kept.
    model->setValue(1, CodeModel::Name, QStringLiteral("乙改")); // a row nobody else touched
    model->setValue(0, CodeModel::Name, QStringLiteral("我改"));
    const ApplyOutcome out = model->apply();
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::Conflict);
    EXPECT_EQ(out.problem.row, 0);
    EXPECT_EQ(out.problem.message, core::texts::tableModel::rowChangedElsewhere());
    EXPECT_EQ(stored(), (QStringList { "A1=他改/1", "B2=乙/2", "C3=丙/3" }));
    EXPECT_EQ(model->text(0, CodeModel::Name), QStringLiteral("我改"));

    // Refreshing shows the other workstation's value.
    model->select();
    EXPECT_EQ(model->text(0, CodeModel::Name), QStringLiteral("他改"));

    // A column the other workstation did not touch can be saved without undoing its change.
    other.select();
    other.setValue(2, CodeModel::Name, QStringLiteral("丙他"));
    ASSERT_TRUE(other.apply().ok());
    model->setValue(2, CodeModel::Order, 30);
    ASSERT_TRUE(model->apply().ok());
    EXPECT_EQ(stored(), (QStringList { "A1=他改/1", "B2=乙/2", "C3=丙他/30" }));

    // A row the other workstation deleted: neither the update nor the delete claims success.
    other.select();
    ASSERT_TRUE(other.deleteRowsNow({ 1 }).ok());
    model->select();
    other.select();
    ASSERT_TRUE(other.deleteRowsNow({ 0 }).ok()); // A1 gone behind this workstation's back
    model->setValue(0, CodeModel::Name, QStringLiteral("晚了"));
    EXPECT_EQ(model->apply().kind, ApplyOutcome::Kind::Conflict);
    model->revert();
    EXPECT_EQ(model->deleteRowsNow({ 0 }).kind, ApplyOutcome::Kind::Conflict);
    EXPECT_EQ(stored(), (QStringList { "C3=丙他/30" }));
}

TEST_F(TableModelTest, DeleteNowRemovesOnlyTheChosenRowsAndKeepsOtherEdits)
{
    model->setValue(2, CodeModel::Name, QStringLiteral("丙改"));
    const int added = model->appendRow(); // never stored: just dropped
    ASSERT_TRUE(model->deleteRowsNow({ 0, added, 1 }).ok());
    EXPECT_EQ(stored(), (QStringList { "C3=丙/3" }));
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->text(0, CodeModel::Name), QStringLiteral("丙改"));
    EXPECT_TRUE(model->isDirty());
    // Revert does not bring deleted rows back.
    model->revert();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->text(0, CodeModel::Name), QStringLiteral("丙"));
}

TEST_F(TableModelTest, NamesWithQuotesBackslashesPercentAndUnderscoreAreStoredAndFoundAsTyped)
{
    const QStringList names = { QStringLiteral("O'Brien"), QStringLiteral("a\\b"), QStringLiteral("100%"), QStringLiteral("a_b"),
        QStringLiteral("\"q\"; DROP TABLE T; --"), QStringLiteral("ab") };
    for (int i = 0; i < names.size(); ++i) {
        const int row = model->appendRow();
        model->setValue(row, CodeModel::Code, QStringLiteral("N%1").arg(i));
        model->setValue(row, CodeModel::Name, names[i]);
    }
    ASSERT_TRUE(model->apply().ok());

    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM XT_TMDL00 WHERE MC0000 = ?"), { name }).toInt(), 1);
        CodeModel found(db());
        found.setFilter(QStringLiteral("MC0000 = ?"), { name });
        found.select();
        ASSERT_EQ(found.rowCount(), 1);
        EXPECT_EQ(found.text(0, CodeModel::Name), name);
        EXPECT_EQ(model->findRow(CodeModel::Name, name), model->rowCount() - names.size() + int(names.indexOf(name)));
    }

    // The search box of a grid (a sort/filter proxy) takes % and _ as the characters they are.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setFilterKeyColumn(CodeModel::Name);
    proxy.setFilterFixedString(QStringLiteral("_"));
    ASSERT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.index(0, CodeModel::Name).data().toString(), QStringLiteral("a_b"));
    proxy.setFilterFixedString(QStringLiteral("%"));
    ASSERT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.index(0, CodeModel::Name).data().toString(), QStringLiteral("100%"));

    // Renaming keeps them as typed, and the update finds its row by the name read.
    const int row = model->findRow(CodeModel::Name, QStringLiteral("a\\b"));
    model->setValue(row, CodeModel::Name, QStringLiteral("it's 50%_\\"));
    ASSERT_TRUE(model->apply().ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT MC0000 FROM XT_TMDL00 WHERE DM0000 = ?"), { model->text(row, CodeModel::Code) }),
        QStringLiteral("it's 50%_\\"));
}

} // namespace
} // namespace lis::test

namespace lis::test {
namespace {

// The same table with a name looked up elsewhere (the staff member of the order number) and a rule
// that keeps rows whose order number is taken by a staff member from being deleted.
class LookedUpModel : public TableModel {
public:
    enum Column { Code, Name, Order, StaffName };
    explicit LookedUpModel(Database &db)
        : TableModel(db, QStringLiteral("XT_TMDL00"),
            {
                { QStringLiteral("DM0000"), QStringLiteral("代码"), TableColumn::Type::Text, true },
                { QStringLiteral("MC0000"), QStringLiteral("名称") },
                { QStringLiteral("XH0000"), QStringLiteral("序号"), TableColumn::Type::Integer },
                { QStringLiteral("ZWXM00"), QStringLiteral("员工"), TableColumn::Type::Text, false, true, true,
                    QStringLiteral("SELECT s.ZWXM00 FROM BM_YGBM00 s WHERE s.YGBH00 = XT_TMDL00.XH0000") },
            })
    {
        setOrderBy(QStringLiteral("DM0000"));
    }

protected:
    std::optional<CellProblem> checkDelete(int row) const override
    {
        if (!text(row, StaffName).isEmpty())
            return problem(row, Order, QStringLiteral("已被使用!"));
        return std::nullopt;
    }
};

} // namespace

TEST_F(TableModelTest, ExpressionColumnsAreReadButNeverWrittenAndDeleteRulesStopADeleteWhole)
{
    db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES (2, 'ZS01', '张三', '1')"));
    LookedUpModel m(db());
    QAbstractItemModelTester check(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.select();
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.text(1, LookedUpModel::StaffName), QStringLiteral("张三"));
    EXPECT_TRUE(m.text(0, LookedUpModel::StaffName).isEmpty());
    EXPECT_FALSE(m.columns()[LookedUpModel::StaffName].stored); // declared stored, yet only read
    // Changing the shown name caches it, but the save writes only the table's own columns.
    m.setValue(0, LookedUpModel::StaffName, QStringLiteral("李四"));
    m.setValue(0, LookedUpModel::Name, QStringLiteral("甲2"));
    ASSERT_TRUE(m.apply().ok());
    m.select();
    EXPECT_EQ(m.text(0, LookedUpModel::Name), QStringLiteral("甲2"));
    EXPECT_TRUE(m.text(0, LookedUpModel::StaffName).isEmpty());
    const int row = m.appendRow();
    m.setValue(row, LookedUpModel::Code, QStringLiteral("D4"));
    m.setValue(row, LookedUpModel::Name, QStringLiteral("丁"));
    m.setValue(row, LookedUpModel::StaffName, QStringLiteral("王五"));
    ASSERT_TRUE(m.apply().ok());
    EXPECT_EQ(stored().size(), 4);

    // Rows 0 (A1, free) and 1 (B2, in use) together: the rule refuses, and neither goes.
    const ApplyOutcome out = m.deleteRowsNow({ 0, 1 });
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid);
    EXPECT_EQ(out.problem.row, 1);
    EXPECT_EQ(out.problem.column, LookedUpModel::Order);
    EXPECT_EQ(out.problem.message, QStringLiteral("已被使用!"));
    EXPECT_EQ(stored().size(), 4);
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_TRUE(m.deleteRowsNow({ 0 }).ok());
    EXPECT_EQ(stored().size(), 3);
}

} // namespace lis::test
