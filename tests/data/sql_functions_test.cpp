#include "DbTest.h"
#include "data/SqlFunctions.h"
#include "data/procs/Age.h"
#include "data/procs/PinyinWubi.h"
#include "data/schema/SchemaSteps.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <random>
#include <set>

using namespace lis;

namespace {

class SqlFunctionsTest : public test::DbTest { };
class SqlFunctionsDemoTest : public test::DemoDbTest { };

struct Codes {
    QString pinyin;
    QString wubi;
};

// Both short-code functions evaluated inside SQL over many texts at once (a temporary table, so
// that thousands of texts need a few statements, not thousands).
std::vector<Codes> shortCodesInSql(Database &db, const QStringList &texts)
{
    db.exec(QStringLiteral("CREATE TEMP TABLE T_TEXTS (NO0000 INTEGER, TEXT00 TEXT)"));
    constexpr qsizetype kPerStatement = 200;
    for (qsizetype from = 0; from < texts.size(); from += kPerStatement) {
        QStringList values;
        Params params;
        for (qsizetype i = from; i < std::min(texts.size(), from + kPerStatement); ++i) {
            values << QStringLiteral("(?, ?)");
            params << QVariant(qint64(i)) << QVariant(texts[i]);
        }
        db.exec(QStringLiteral("INSERT INTO T_TEXTS (NO0000, TEXT00) VALUES ") + values.join(u','), params);
    }
    std::vector<Codes> codes;
    for (const Row &r : db.rows(QStringLiteral("SELECT SF_YJ_GETPYSM(TEXT00) PY, SF_YJ_GETWBSM(TEXT00) WB FROM T_TEXTS ORDER BY NO0000")))
        codes.push_back({ r.text(QStringLiteral("PY")), r.text(QStringLiteral("WB")) });
    db.exec(QStringLiteral("DROP TABLE T_TEXTS"));
    return codes;
}

// Compares SQL with the program over the texts; returns how many gave a non-empty pinyin code.
int expectSameShortCodes(Database &db, const QStringList &texts)
{
    const std::vector<Codes> inSql = shortCodesInSql(db, texts);
    EXPECT_EQ(inSql.size(), size_t(texts.size()));
    int withCode = 0;
    int failures = 0;
    for (size_t i = 0; i < inSql.size() && failures < 20; ++i) {
        const QString &text = texts[qsizetype(i)];
        const QString pinyin = procs::SF_YJ_GETPYSM(text);
        const QString wubi = procs::SF_YJ_GETWBSM(text);
        if (inSql[i].pinyin != pinyin || inSql[i].wubi != wubi) {
            ++failures;
            ADD_FAILURE() << text.toStdString() << ": SQL " << inSql[i].pinyin.toStdString() << "/" << inSql[i].wubi.toStdString()
                          << ", program " << pinyin.toStdString() << "/" << wubi.toStdString();
        }
        withCode += pinyin.isEmpty() ? 0 : 1;
    }
    return withCode;
}

// Texts as users type them and worse: words of the word table run together with single characters
// of every CJK block (supplementary planes too), radicals, ASCII and full-width letters, digits,
// punctuation, spaces, Greek and the iteration mark.
QStringList randomTexts(int count)
{
    std::mt19937 random(20261213);
    const auto words = procs::pinyinWordTable();
    const auto pick = [&](char32_t from, char32_t to) { return std::uniform_int_distribution<uint32_t>(from, to)(random); };
    const char32_t odd[] = { U'々', U'〇', U'，', U'。', U'（', U'）', U'α', U'γ', U' ', U'-', U'\'', U'％', U'·', U'Ⅲ' };
    QStringList texts;
    for (int n = 0; n < count; ++n) {
        QString text;
        const int parts = int(pick(1, 12));
        for (int p = 0; p < parts; ++p) {
            const uint32_t kind = pick(0, 99);
            char32_t c = 0;
            if (kind < 30) {
                text += words[pick(0, uint32_t(words.size() - 1))].text;
                continue;
            }
            if (kind < 60)
                c = pick(0x4E00, 0x9FFF);
            else if (kind < 65)
                c = pick(0x3400, 0x4DBF);
            else if (kind < 70)
                c = pick(0x20000, 0x2EBE0);
            else if (kind < 75)
                c = pick(0x2E80, 0x2FD5);
            else if (kind < 85)
                c = pick(0x20, 0x7E);
            else if (kind < 90)
                c = pick(0xFF01, 0xFF5E);
            else
                c = odd[pick(0, std::size(odd) - 1)];
            text += QString::fromUcs4(&c, 1);
        }
        texts << text;
    }
    return texts;
}

// The short codes inside SQL are the program's, on both engines, for any text: the server's
// copy of the tables and of the reading rule agree with the program's.
TEST_F(SqlFunctionsTest, ShortCodesInSqlAsInTheProgram)
{
    QStringList texts = { QStringLiteral("血常规"), QStringLiteral("长链脂肪酸"), QStringLiteral("重组人促红素"),
        QStringLiteral("一二三四五六七八九重组"), QStringLiteral("γ-GT谷氨酰转移酶2"), QStringLiteral("O'Brien; DROP TABLE x"),
        QStringLiteral("ＡＢｃ１２"), QStringLiteral("  尿 常 规  "), QStringLiteral("αβγ，。！"), QStringLiteral("𠀀𠀁") };
    texts += randomTexts(3000);
    const int withCode = expectSameShortCodes(db(), texts);
    EXPECT_GT(withCode, texts.size() * 9 / 10);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_YJ_GETPYSM(?)"), { QStringLiteral("长链脂肪酸") }), QStringLiteral("CLZFS"));
    // NULL in, NULL out; a text without a code is NULL as well.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_YJ_GETPYSM(NULL)")).isNull());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_YJ_GETWBSM(NULL)")).isNull());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_YJ_GETPYSM(?)"), { QStringLiteral("，。") }).isNull());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_YJ_GETWBSM(?)"), { QString() }).isNull());
}

// The server's tables hold exactly the program's, and installing them again (as a later step does
// when the tables change) replaces them rather than adding to them. The embedded engine keeps none.
TEST_F(SqlFunctionsTest, ServerTablesAreTheProgramsAndReplacedWhenInstalledAgain)
{
    if (!db().isPostgres()) {
        installShortCodeFunctions(db());
        EXPECT_FALSE(db().tableExists(QStringLiteral("XT_HZSM00")));
        return;
    }
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM XT_HZSM00")).toLongLong(), qint64(procs::hanInitialsTable().size()));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM XT_CYSM00")).toLongLong(), qint64(procs::pinyinWordTable().size()));
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT PYSM00 FROM XT_CYSM00 WHERE CY0000 = ?"), { QStringLiteral("重组") }),
            QStringLiteral("CZ"));
        Transaction tx(db());
        installShortCodeFunctions(db());
        tx.commit();
    }
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_YJ_GETPYSM(?)"), { QStringLiteral("重组人促红素") }), QStringLiteral("CZRCHS"));
}

// Every name and text of the demo dictionaries that carry short codes.
TEST_F(SqlFunctionsDemoTest, ShortCodesOfTheDemoDictionariesInSqlAsInTheProgram)
{
    std::set<QString> values;
    for (const QString &table : db().tables()) {
        const auto columns = db().columnsOf(table);
        if (std::find(columns.begin(), columns.end(), QStringLiteral("PYSM00")) == columns.end())
            continue;
        db().forEach(QStringLiteral("SELECT * FROM %1").arg(table), {}, [&](const Row &row) {
            for (int i = 0; i < row.count(); ++i)
                if (row.value(i).typeId() == QMetaType::QString && !row.value(i).toString().isEmpty())
                    values.insert(row.value(i).toString());
        });
    }
    ASSERT_GT(values.size(), 200u);
    const QStringList texts(values.begin(), values.end());
    expectSameShortCodes(db(), texts);
}

// The age functions give, inside SQL, the answers of the one age rule (procs/Age.h), on odd input
// as much as on good dates: both engines, the same texts, NULL where the program has nothing.
TEST_F(SqlFunctionsTest, AgeFunctionsSameInSqlAsInTheProgram)
{
    const QStringList births = { QStringLiteral("20000229"), QStringLiteral("20120229"), QStringLiteral("20240131"),
        QStringLiteral("20231231"), QStringLiteral("20240301"), QStringLiteral("2024-02-29"), QStringLiteral(" 20240101 "),
        QStringLiteral("\u300020240101"), QStringLiteral("2024.01.31"), QStringLiteral("20240101 08:00"), QStringLiteral("20230229"),
        QStringLiteral("20241301"), QStringLiteral("2024013"), QStringLiteral("abcdefgh"), QStringLiteral("18000101"),
        QStringLiteral("19000101"), QStringLiteral("00000101"), QString() };
    const QStringList days = { QStringLiteral("20240228"), QStringLiteral("20240229"), QStringLiteral("20240301"),
        QStringLiteral("20250228"), QStringLiteral("20250301"), QStringLiteral("20260228"), QStringLiteral("20260301"),
        QStringLiteral("20240131"), QStringLiteral("20231231"), QStringLiteral("2024-03-01"), QStringLiteral("bad") };
    for (const QString &birth : births) {
        for (const QString &day : days) {
            const QVariant b = birth.isNull() ? QVariant() : QVariant(birth);
            const auto row
                = db().firstRow(QStringLiteral("SELECT SF_JY_CSRQTONL(?, ?) AS T, SF_JY_NL0000(?, ?) AS V, SF_JY_NLDW00(?, ?) AS U"),
                    { b, day, b, day, b, day });
            ASSERT_TRUE(row);
            const auto age = procs::ageAt(procs::parseDateText(birth), procs::parseDateText(day));
            const std::string at = "birth \"" + birth.toStdString() + "\" on " + day.toStdString();
            EXPECT_EQ(row->text(QStringLiteral("T")), age ? age->text() : QString()) << at;
            EXPECT_EQ(row->isNull(QStringLiteral("T")), !age) << at;
            EXPECT_EQ(row->isNull(QStringLiteral("V")), !age) << at;
            if (age) {
                EXPECT_EQ(row->integer(QStringLiteral("V")), age->value) << at;
                EXPECT_EQ(row->text(QStringLiteral("U")), age->viewUnitCode()) << at;
            }
        }
        // On the server's day.
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_JY_CSRQTONL(?)"), { birth.isNull() ? QVariant() : QVariant(birth) }, QString()),
            procs::SF_JY_CSRQTONL(db(), birth))
            << birth.toStdString();
    }

    const QStringList ages = { QStringLiteral("35岁"), QStringLiteral("35"), QStringLiteral("35y"), QStringLiteral("8个月"),
        QStringLiteral("8月"), QStringLiteral("12天"), QStringLiteral("12日"), QStringLiteral("1岁3月"), QStringLiteral("2月10天"),
        QStringLiteral("1岁 3月"), QStringLiteral("\u30003天"), QStringLiteral("124岁"), QStringLiteral("125岁"), QStringLiteral("201岁"),
        QStringLiteral("999"), QStringLiteral("岁"), QStringLiteral("-3岁"), QStringLiteral("35岁x"), QStringLiteral("abc"), QString() };
    for (const QString &age : ages)
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT SF_JY_NLTOCSRQ(?)"), { age.isNull() ? QVariant() : QVariant(age) }, QString()),
            procs::SF_JY_NLTOCSRQ(db(), age))
            << age.toStdString();
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_JY_NLTOCSRQ(NULL)")).isNull());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT SF_JY_CSRQTONL('18000101')")).isNull());
}

} // namespace
