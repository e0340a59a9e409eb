#include "DbTest.h"

#include "data/DbError.h"
#include "results/Instruments.h"
#include "results/ResultsTexts.h"

#include <QAbstractItemModelTester>

namespace lis::test {
namespace {

using namespace lis::results;
namespace msgs = lis::results::texts::instruments;

class InstrumentsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Group 2 is marked 'N', so `specialtyGroups` later returns only group 1.
        db().exec(QStringLiteral("INSERT INTO BM_JYZYZB (ZYZBID, ZYZBMC, SYBZ00) VALUES (1, '临检', 'Y'), (2, '停用组', 'N')"));
        // The grid model lists these two as LX, then XS, which the rule test relies on for its row
        // numbers.
        db().exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQMC00, YQJC00, JSJMC0, SGBZ00, COMID0, BTL000, YQFLZM, YXBZ00) VALUES "
                                 "('XS', '血球仪', '血球', 'PC1', 'N', '1', 9600, 'X', 'Y'), "
                                 "('LX', '生化仪', '生化', 'PC2', 'N', '2', 9600, 'L', 'Y')"));
    }
    // Uses `db()` unless another connection is given. The tester is attached before `select()`, so
    // the first load's row signals are checked too. The fixture keeps the tester alive in
    // `testers`.
    std::unique_ptr<InstrumentModel> model(Database *on = nullptr)
    {
        auto m = std::make_unique<InstrumentModel>(on ? *on : db());
        testers.push_back(std::make_unique<QAbstractItemModelTester>(m.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        m->select();
        return m;
    }
    // Every field holds a valid value, so the unchanged draft passes the check; each case then
    // breaks one or a few fields. Its code "a" normalises to 0A, which is not among the seeded
    // codes.
    static InstrumentDraft fullDraft()
    {
        InstrumentDraft d;
        d.code = QStringLiteral("a");
        d.name = QStringLiteral("酶标仪");
        d.shortName = QStringLiteral("酶标");
        d.specialtyGroup = QStringLiteral("1");
        d.host = QStringLiteral("JYK-MB");
        d.duplex = QStringLiteral("Y");
        d.comPort = QStringLiteral("2");
        d.baudRate = QStringLiteral("19200");
        d.dataBits = QStringLiteral("7");
        d.parity = QStringLiteral("2");
        d.stopBits = QStringLiteral("1");
        d.state = QStringLiteral("运行");
        d.classLetter = QStringLiteral("M");
        d.manufacturer = QStringLiteral("某厂");
        d.description = QStringLiteral("说明");
        d.linkDate = QStringLiteral("20260101");
        d.inUse = QStringLiteral("Y");
        d.specimen = QStringLiteral("01");
        d.reagentMaker = QStringLiteral("某试剂");
        d.reportColour = QStringLiteral("#ff0000");
        return d;
    }
    // The column name is spliced into the SQL as text, while the code is bound as a parameter.
    QString stored(const QString &code, const char *column)
    {
        return db().scalarText(
            QStringLiteral("SELECT %1 FROM JY_JYYQZD WHERE YQDH00 = ?").arg(QLatin1String(column)), { code }, QStringLiteral("<none>"));
    }
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST(InstrumentCode, IsUpperCasedAndPaddedButNeverCut)
{
    // Surrounding spaces are trimmed, letters are upper-cased and one character is padded with a
    // leading 0; for example " b " becomes 0B and "7" becomes 07. Longer input is kept whole, so
    // "abc" becomes ABC and fails the length check later instead of being cut. An empty string
    // stays empty rather than becoming 00.
    const std::pair<const char *, const char *> cases[] = {
        { "a", "0A" },
        { "xs", "XS" },
        { " b ", "0B" },
        { "7", "07" },
        { "abc", "ABC" },
        { "", "" },
    };
    for (const auto &[typed, stored] : cases)
        EXPECT_EQ(normaliseInstrumentCode(QString::fromLatin1(typed)), QString::fromLatin1(stored)) << typed;
}

TEST_F(InstrumentsTest, TheDraftIsCheckedInTheSystemsOrder)
{
    EXPECT_EQ(checkInstrumentDraft(db(), fullDraft()), std::nullopt);

    using Field = InstrumentDraftProblem::Field;
    struct Case {
        std::function<void(InstrumentDraft &)> change;
        Field field;
        QString message;
    };
    // Each case begins again from `fullDraft`, applies its change and expects the field and
    // message of the first failing check. An empty code fails the length check just as "abc" does,
    // "xs" collides with the seeded XS, and a name of two spaces counts as missing.
    const Case cases[] = {
        { [](InstrumentDraft &d) { d.code = QStringLiteral("abc"); }, Field::Code, msgs::codeLength() },
        { [](InstrumentDraft &d) { d.code.clear(); }, Field::Code, msgs::codeLength() },
        { [](InstrumentDraft &d) { d.code = QStringLiteral("xs"); }, Field::Code, msgs::codeExists() },
        // The code comes first: an existing code with everything else missing names the code.
        { [](InstrumentDraft &d) {
             // Every other field is empty, yet the existing code is the one reported, because the
             // code checks come before the completeness checks.
             d = InstrumentDraft {};
             d.code = QStringLiteral("LX");
         },
            Field::Code, msgs::codeExists() },
        { [](InstrumentDraft &d) { d.name = QStringLiteral("  "); }, Field::Name, QStringLiteral("仪器名称不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.shortName.clear(); }, Field::ShortName, QStringLiteral("仪器简称不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.host.clear(); }, Field::Host, QStringLiteral("相联主机不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.comPort.clear(); }, Field::ComPort, QStringLiteral("COM口不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.baudRate.clear(); }, Field::BaudRate, QStringLiteral("波特率不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.classLetter.clear(); }, Field::ClassLetter, QStringLiteral("分类字母不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.inUse.clear(); }, Field::InUse, QStringLiteral("有效标志不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.dataBits.clear(); }, Field::DataBits, QStringLiteral("数据位不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.parity.clear(); }, Field::Parity, QStringLiteral("校验位不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.stopBits.clear(); }, Field::StopBits, QStringLiteral("停止位不完整，请填写完整") },
        { [](InstrumentDraft &d) { d.duplex.clear(); }, Field::Duplex, QStringLiteral("双工标志不完整，请填写完整") },
        // Several fields missing: the first in the order wins (COM port before baud rate before duplex).
        { [](InstrumentDraft &d) {
             // Duplex, baud rate and COM port are all cleared, and only the COM port is reported,
             // since it is checked first of the three.
             d.duplex.clear();
             d.baudRate.clear();
             d.comPort.clear();
         },
            Field::ComPort, QStringLiteral("COM口不完整，请填写完整") },
    };
    for (const Case &c : cases) {
        InstrumentDraft d = fullDraft();
        c.change(d);
        const auto problem = checkInstrumentDraft(db(), d);
        ASSERT_TRUE(problem.has_value()) << c.message.toStdString();
        EXPECT_EQ(problem->field, c.field) << c.message.toStdString();
        EXPECT_EQ(problem->message, c.message);
    }
    // The check only reads, so the table still holds just the two seeded rows.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYYQZD")), QStringLiteral("2"));
}

TEST_F(InstrumentsTest, AThreeCharacterCodeIsRefusedBeforeTheDatabaseIsAsked)
{
    // Without the table any question to the database fails: the length check must not need one.
    db().exec(QStringLiteral("DROP TABLE JY_JYYQZD"));
    // "abc" is refused by length alone. "ab" passes the length check and reaches the existence
    // query, which throws `DbError` on the dropped table instead of being turned into a problem.
    InstrumentDraft d = fullDraft();
    d.code = QStringLiteral("abc");
    const auto problem = checkInstrumentDraft(db(), d);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->message, QStringLiteral("仪器代号为2位长度，请检查!"));
    d.code = QStringLiteral("ab");
    EXPECT_THROW(checkInstrumentDraft(db(), d), DbError);
}

TEST_F(InstrumentsTest, AddingStoresTheNormalisedCodeAndEveryFieldAsTyped)
{
    InstrumentDraft d = fullDraft();
    d.name = QStringLiteral("O'Brien \\ 100%_仪");
    ASSERT_EQ(checkInstrumentDraft(db(), d), std::nullopt);
    // `addInstrument` returns the normalised code it stored: "a" becomes 0A.
    EXPECT_EQ(addInstrument(db(), d), QStringLiteral("0A"));
    const auto row = db().firstRow(QStringLiteral("SELECT * FROM JY_JYYQZD WHERE YQDH00 = '0A'"));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->text("YQMC00"), QStringLiteral("O'Brien \\ 100%_仪"));
    EXPECT_EQ(row->text("YQJC00"), QStringLiteral("酶标"));
    // The group code "1", the baud rate "19200" and the data bits "7" are all read back as
    // integers.
    EXPECT_EQ(row->value("ZYZBID").toInt(), 1);
    EXPECT_EQ(row->text("JSJMC0"), QStringLiteral("JYK-MB"));
    EXPECT_EQ(row->text("SGBZ00"), QStringLiteral("Y"));
    EXPECT_EQ(row->text("COMID0"), QStringLiteral("2"));
    EXPECT_EQ(row->value("BTL000").toInt(), 19200);
    EXPECT_EQ(row->value("SJW000").toInt(), 7);
    EXPECT_EQ(row->text("JYW000"), QStringLiteral("2"));
    EXPECT_EQ(row->text("TZW000"), QStringLiteral("1"));
    EXPECT_EQ(row->text("YXZT00"), QStringLiteral("运行"));
    EXPECT_EQ(row->text("YQFLZM"), QStringLiteral("M"));
    EXPECT_EQ(row->text("LJRQ00"), QStringLiteral("20260101"));
    EXPECT_EQ(row->text("YXBZ00"), QStringLiteral("Y"));
    EXPECT_EQ(row->text("BBID00"), QStringLiteral("01"));
    EXPECT_EQ(row->text("BGYSZ0"), QStringLiteral("#ff0000"));
    // The expected YQMC00 text drops the quote, the spaces, the backslash, % and _, and
    // upper-cases the letters.
    EXPECT_EQ(row->text("PYSM00"), QStringLiteral("OBRIEN100Y"));
    // Found as typed: quotes, backslash, % and _ are characters.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT YQDH00 FROM JY_JYYQZD WHERE YQMC00 = ?"), { d.name }), QStringLiteral("0A"));
    auto m = model();
    // Searching the model by name or by code lands on the same row.
    EXPECT_EQ(m->findRow(InstrumentModel::Name, d.name), m->findRow(InstrumentModel::Code, QStringLiteral("0A")));
    // The picked group shows its name beside the code; the name is never written back.
    const int added = m->findRow(InstrumentModel::Code, QStringLiteral("0A"));
    // The name of group 1 is shown beside the stored group code, and the column is read-only.
    EXPECT_EQ(m->text(added, InstrumentModel::SpecialtyGroupName), QStringLiteral("临检"));
    EXPECT_FALSE(m->flags(m->index(added, InstrumentModel::SpecialtyGroupName)) & Qt::ItemIsEditable);
    // A change to another column of the same row is then applied, and the check confirms that it
    // reached the table.
    ASSERT_TRUE(m->setData(m->index(added, InstrumentModel::ShortName), QStringLiteral("酶标2")));
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(stored(QStringLiteral("0A"), "YQJC00"), QStringLiteral("酶标2"));

    // The same code again, typed differently, is already there.
    d.code = QStringLiteral("0a");
    ASSERT_TRUE(checkInstrumentDraft(db(), d).has_value());
    EXPECT_EQ(checkInstrumentDraft(db(), d)->message, msgs::codeExists());
}

TEST_F(InstrumentsTest, TheGridNormalisesTheCodeAndUpdatesTheRowItWasReadAs)
{
    auto m = model();
    ASSERT_EQ(m->rowCount(), 2);
    const int xs = m->findRow(InstrumentModel::Code, QStringLiteral("XS"));
    // Setting the code cell stores the normalised value at once, so "a" reads back as 0A.
    ASSERT_TRUE(m->setData(m->index(xs, InstrumentModel::Code), QStringLiteral("a")));
    EXPECT_EQ(m->text(xs, InstrumentModel::Code), QStringLiteral("0A"));
    ASSERT_TRUE(m->setData(m->index(xs, InstrumentModel::Name), QStringLiteral("新血球仪")));
    // Setting the name recomputes the Pinyin column: the four characters of the new name give four
    // letters.
    EXPECT_EQ(m->text(xs, InstrumentModel::Pinyin), QStringLiteral("XXQY"));
    // `apply` updates the row by the code it was read with (XS) instead of inserting, so XS
    // disappears and 0A takes its place.
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(stored(QStringLiteral("XS"), "YQMC00"), QStringLiteral("<none>"));
    EXPECT_EQ(stored(QStringLiteral("0A"), "YQMC00"), QStringLiteral("新血球仪"));
    // Columns the grid did not touch keep their values.
    EXPECT_EQ(stored(QStringLiteral("0A"), "JSJMC0"), QStringLiteral("PC1"));
    EXPECT_EQ(stored(QStringLiteral("0A"), "PYSM00"), QStringLiteral("XXQY"));

    // Delete by code.
    ASSERT_TRUE(m->deleteRowsNow({ m->findRow(InstrumentModel::Code, QStringLiteral("0A")) }).ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYYQZD")), QStringLiteral("1"));
    EXPECT_EQ(m->rowCount(), 1);
}

TEST_F(InstrumentsTest, TheGridRulesRefuseBeforeAnythingIsWritten)
{
    struct Case {
        int column;
        QString value;
        QString message;
    };
    // Each case puts a bad value in row 1 and expects that row and column to be reported. A blank
    // short name counts as empty, and "lx" normalises to the existing LX.
    const Case cases[] = {
        { InstrumentModel::Code, QStringLiteral("abc"), QStringLiteral("仪器代号为2位长度，请检查!") },
        { InstrumentModel::Code, QString(), QStringLiteral("仪器代号为2位长度，请检查!") },
        { InstrumentModel::Code, QStringLiteral("lx"), QStringLiteral("这个仪器代号已经存在") },
        { InstrumentModel::Name, QString(), QStringLiteral("仪器名称不能空!") },
        { InstrumentModel::ShortName, QStringLiteral(" "), QStringLiteral("仪器简称不能空!") },
        { InstrumentModel::Host, QString(), QStringLiteral("相联主机不能空!") },
        { InstrumentModel::Duplex, QString(), QStringLiteral("双工标志不能空!") },
        { InstrumentModel::ComPort, QString(), QStringLiteral("COM口不能空!") },
        { InstrumentModel::ClassLetter, QString(), QStringLiteral("分类字母不能空!") },
        { InstrumentModel::InUse, QString(), QStringLiteral("有效标志不能空!") },
    };
    for (const Case &c : cases) {
        auto m = model();
        // A good change on the first row must not be written when the second row is refused.
        const int first = 0, second = 1; // LX, XS
        // A valid change on the row before the bad one; because neither seeded row sets YQZZDJ, a
        // non-null count below would mean it was written.
        ASSERT_TRUE(m->setValue(first, InstrumentModel::Manufacturer, QStringLiteral("先写的")));
        ASSERT_TRUE(m->setValue(second, c.column, c.value));
        // Every row is validated before any write, so one refusal stops the whole apply.
        const ApplyOutcome out = m->apply();
        EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid) << c.message.toStdString();
        EXPECT_EQ(out.problem.message, c.message);
        EXPECT_EQ(out.problem.row, second);
        EXPECT_EQ(out.problem.column, c.column);
        // The refused edits stay in the model, which is still dirty.
        EXPECT_TRUE(m->isDirty());
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_JYYQZD WHERE YQZZDJ IS NOT NULL")), QStringLiteral("0"));
    }
}

TEST_F(InstrumentsTest, ASaveTheDatabaseRefusesKeepsTheEdits)
{
    auto m = model();
    // Another workstation takes the code this one is about to give an instrument.
    auto other = openSecond();
    // The second connection commits ZZ, which the model, loaded earlier, does not hold.
    other->exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQMC00) VALUES ('ZZ', '别处的')"));
    const int row = m->findRow(InstrumentModel::Code, QStringLiteral("LX"));
    // The grid rules pass for "zz" (stored as ZZ), so the failure can only come from the database
    // when `apply` writes.
    ASSERT_TRUE(m->setValue(row, InstrumentModel::Code, QStringLiteral("zz")));
    ASSERT_TRUE(m->setValue(row, InstrumentModel::Name, QStringLiteral("生化仪2")));
    const ApplyOutcome out = m->apply();
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::DatabaseError);
    EXPECT_FALSE(out.problem.message.isEmpty());
    EXPECT_TRUE(m->isDirty());
    EXPECT_EQ(m->text(row, InstrumentModel::Code), QStringLiteral("ZZ"));
    EXPECT_EQ(m->text(row, InstrumentModel::Name), QStringLiteral("生化仪2"));
    // LX keeps its old name, so nothing of the refused apply is left in the table.
    EXPECT_EQ(stored(QStringLiteral("LX"), "YQMC00"), QStringLiteral("生化仪"));
    EXPECT_EQ(stored(QStringLiteral("ZZ"), "YQMC00"), QStringLiteral("别处的"));
}

TEST_F(InstrumentsTest, TheDialogsListsComeFromTheDatabaseAndTheFixedCodes)
{
    // Only groups marked in use are returned, so the seeded group 2 is missing.
    const auto groups = specialtyGroups(db());
    ASSERT_EQ(groups.size(), 1u); // only the groups in use
    EXPECT_EQ(groups[0].code, QStringLiteral("1"));
    EXPECT_EQ(groups[0].caption, QStringLiteral("临检"));
    // The fixed lists pair a code with a caption, such as code 3 with caption COM3.
    EXPECT_EQ(comPorts().back().caption, QStringLiteral("COM3"));
    EXPECT_EQ(comPorts().back().code, QStringLiteral("3"));
    EXPECT_EQ(baudRates().size(), 7);
    EXPECT_EQ(parities().front().caption, QStringLiteral("无校验"));
    EXPECT_EQ(parities().back().code, QStringLiteral("4"));
    // The server's current day comes back as an eight-character string.
    EXPECT_EQ(serverToday(db()).size(), 8);
}

} // namespace
} // namespace lis::test
