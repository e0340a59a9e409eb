/*
 * Checks IniFile against the way hand-written Windows workstation INI files are read and written.
 * A table of small files is parsed with fromBytes, and each section/key lookup is compared with an
 * expected value or with its absence. Separate tests cover encoding detection, loading from disk,
 * and edits made through setValue and then written out with toBytes or save. Lookups deliberately
 * use section and key names in other letter cases, so matching is expected to ignore case. The
 * writing tests compare exact bytes, which pins down line endings, key order and where new keys
 * and sections go.
 */
#include "app/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace lis;

namespace {

// True when the Qt build can decode GB18030; the GBK tests skip without it because their expected
// Chinese text depends on that decoder.
bool haveGb18030()
{
    return QStringDecoder("GB18030").isValid();
}

// One parsing case: the raw file bytes, the section and key to look up (ASCII, turned into QString
// with fromLatin1) and the expected result. The name becomes the test suffix through the name
// generator and PrintTo.
struct ReadCase {
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    std::optional<QString> expected; // nullopt: not there, the caller's default applies
};

// Lets googletest print a failing parameter as its case name instead of dumping the struct's
// bytes.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniFileRead : public ::testing::TestWithParam<ReadCase> { };

// Each case is checked twice. contains must agree with whether a value is expected, and value must
// return the expected text or, for nullopt, the fallback unchanged. For example,
// SemicolonCommentLine expects nullopt, so contains is false and value returns "<default>".
TEST_P(IniFileRead, ValueIsWhatWindowsReads)
{
    const ReadCase &c = GetParam();
    const IniFile ini = IniFile::fromBytes(c.file);
    const QString section = QString::fromLatin1(c.section), key = QString::fromLatin1(c.key);
    // No case expects this fallback, so an absent key cannot pass as an empty one;
    // EmptyValueIsThereAndEmpty needs contains to be true and an empty result.
    const QString fallback = QStringLiteral("<default>");
    EXPECT_EQ(ini.contains(section, key), c.expected.has_value());
    EXPECT_EQ(ini.value(section, key, fallback), c.expected.value_or(fallback));
}

// Site files as they are written by hand on Windows workstations.
INSTANTIATE_TEST_SUITE_P(SiteFiles, IniFileRead,
    ::testing::Values(ReadCase { "BackslashPathIsLiteral", "[ZKSZ]\r\nZKSJSAVEPATH=C:\\Data\\QC\r\n", "ZKSZ", "ZKSJSAVEPATH",
                          QStringLiteral("C:\\Data\\QC") },
        ReadCase { "TrailingBackslashKeepsItsLine", "[YQSZ]\nYQPicPath=D:\\LIS\\Pic\\\nSFJYBRTX=Y\n", "YQSZ", "YQPicPath",
            QStringLiteral("D:\\LIS\\Pic\\") },
        ReadCase { "TrailingBackslashDoesNotSwallowTheNextKey", "[YQSZ]\nYQPicPath=D:\\LIS\\Pic\\\nSFJYBRTX=Y\n", "YQSZ", "SFJYBRTX",
            QStringLiteral("Y") },
        ReadCase { "RelativeFolder", "[OTHER]\nMZCFLJ=..\\MZCFFY\n", "OTHER", "MZCFLJ", QStringLiteral("..\\MZCFFY") },
        ReadCase { "BlanksAroundNameAndValueTrimmed", "[A]\n  Key  =   v  v \t\n", "A", "KEY", QStringLiteral("v  v") },
        ReadCase { "DoubleQuotesRemovedInnerBlanksKept", "[LOGIN]\nAUTOUSER=\" 1001 \"\n", "LOGIN", "AUTOUSER", QStringLiteral(" 1001 ") },
        ReadCase { "SingleQuotesRemoved", "[A]\nK='x y'\n", "A", "K", QStringLiteral("x y") },
        ReadCase { "UnmatchedQuoteKept", "[A]\nK=\"abc\n", "A", "K", QStringLiteral("\"abc") },
        ReadCase { "InnerQuotesKept", "[A]\nK=a\"b\"c\n", "A", "K", QStringLiteral("a\"b\"c") },
        ReadCase { "OnlyOnePairOfQuotesRemoved", "[A]\nK=\"\"q\"\"\n", "A", "K", QStringLiteral("\"q\"") },
        ReadCase { "SemicolonCommentLine", "[A]\n;K=1\n", "A", "K", std::nullopt },
        ReadCase { "HashCommentLine", "[A]\n  # K=1\nK=2\n", "A", "K", QStringLiteral("2") },
        ReadCase { "SemicolonInsideValueIsPartOfIt", "[A]\nK=a;b # c\n", "A", "K", QStringLiteral("a;b # c") },
        ReadCase { "CommasStayOneText", "[A]\nK=a, b,c\n", "A", "K", QStringLiteral("a, b,c") },
        ReadCase { "EqualsSignInsideValue", "[MAIN]\nSERVERNAME=postgresql://h/lis?sslmode=require\n", "MAIN", "SERVERNAME",
            QStringLiteral("postgresql://h/lis?sslmode=require") },
        ReadCase { "EmptyValueIsThereAndEmpty", "[A]\nK=\n", "A", "K", QString() },
        ReadCase { "DuplicateKeyFirstWins", "[OTHER]\nCSBB=N\ncsbb=Y\n", "OTHER", "CSBB", QStringLiteral("N") },
        ReadCase { "DuplicateSectionOnlyFirstRead", "[A]\nK=1\n[a]\nK=2\nL=3\n", "A", "L", std::nullopt },
        ReadCase { "MixedCaseSectionAndKey", "[other]\nsfxsgjl=Y\n", "OTHER", "SFXSGJL", QStringLiteral("Y") },
        ReadCase { "BlanksInsideSectionHeader", "  [ MAIN ]  \nK=1\n", "main", "k", QStringLiteral("1") },
        ReadCase { "KeyBeforeAnySectionIgnored", "K=1\n[A]\n", "A", "K", std::nullopt },
        ReadCase { "LineWithoutEqualsIgnored", "[A]\nK\nK=2\n", "A", "K", QStringLiteral("2") },
        ReadCase { "KeyOfAnotherSectionNotSeen", "[A]\nK=1\n[B]\n", "B", "K", std::nullopt },
        ReadCase { "LastLineWithoutLineEnd", "[A]\r\nK=end", "A", "K", QStringLiteral("end") },
        ReadCase { "Utf8Chinese", "[YQSZ]\nBBMC=尿液\n", "YQSZ", "BBMC", QStringLiteral("尿液") },
        ReadCase { "Utf8WithBom", "\xEF\xBB\xBF[YQSZ]\r\nBBMC=尿液\r\n", "YQSZ", "BBMC", QStringLiteral("尿液") }),
    [](const ::testing::TestParamInfo<ReadCase> &i) { return std::string(i.param.name); });

// A GBK-encoded file must be reported as Gb18030. The lower-case lookup of yqsz/bbmc shows that
// case-insensitive matching also holds for decoded files.
TEST(IniFile, GbkFileFromChineseWindowsDecodes)
{
    if (!haveGb18030())
        GTEST_SKIP() << "Qt without ICU has no GB18030 decoder";
    // "尿液" and "检验科" in GBK; the value after a backslash-ended path stays in its own key.
    const QByteArray gbk = "[YQSZ]\r\nBBMC=\xC4\xF2\xD2\xBA\r\nYQPicPath=D:\\\xBC\xEC\xD1\xE9\xBF\xC6\\\r\nSFJYBRTX=Y\r\n";
    const IniFile ini = IniFile::fromBytes(gbk);
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Gb18030);
    EXPECT_EQ(ini.value(QStringLiteral("yqsz"), QStringLiteral("bbmc")), QStringLiteral("尿液"));
    EXPECT_EQ(ini.value(QStringLiteral("YQSZ"), QStringLiteral("YQPicPath")), QStringLiteral("D:\\检验科\\"));
    EXPECT_EQ(ini.value(QStringLiteral("YQSZ"), QStringLiteral("SFJYBRTX")), QStringLiteral("Y"));
}

// The encoder puts a UTF-16LE byte-order mark in front of the text. The file must be classified as
// Utf16 and must also decode to the Chinese value.
TEST(IniFile, EncodingsAreRecognised)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray unicode = utf16.encode(QStringLiteral("[YQSZ]\r\nBBMC=血液\r\n"));
    const IniFile fromUtf16 = IniFile::fromBytes(unicode);
    EXPECT_EQ(fromUtf16.encoding(), IniFile::Encoding::Utf16);
    EXPECT_EQ(fromUtf16.value(QStringLiteral("YQSZ"), QStringLiteral("BBMC")), QStringLiteral("血液"));

    // Plain ASCII is reported as Utf8, while the same bytes behind EF BB BF are reported as
    // Utf8Bom.
    EXPECT_EQ(IniFile::fromBytes("[A]\nK=1\n").encoding(), IniFile::Encoding::Utf8);
    EXPECT_EQ(IniFile::fromBytes("\xEF\xBB\xBF[A]\nK=1\n").encoding(), IniFile::Encoding::Utf8Bom);
    // A lone lead byte at the end is neither UTF-8 nor GB18030: read byte for byte, keys still found.
    const IniFile broken = IniFile::fromBytes("[A]\nK=1\nX=\x81");
    EXPECT_EQ(broken.encoding(), IniFile::Encoding::Latin1);
    EXPECT_EQ(broken.value(QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("1"));
}

// load on a path that does not exist, or that is a directory, gives an IniFile whose exists() is
// false. value then returns the caller's default, here "0" for MAIN/LoginType.
TEST(IniFile, MissingOrUnreadableFileFallsBackToDefaults)
{
    // A fresh empty directory that is removed after the test, so Login.INI is certainly absent.
    QTemporaryDir dir;
    const IniFile missing = IniFile::load(dir.filePath(QStringLiteral("Login.INI")));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.value(QStringLiteral("MAIN"), QStringLiteral("LoginType"), QStringLiteral("0")), QStringLiteral("0"));
    // A folder where the file should be.
    QDir(dir.path()).mkdir(QStringLiteral("Lis.INI"));
    EXPECT_FALSE(IniFile::load(dir.filePath(QStringLiteral("Lis.INI"))).exists());
    // Binary rubbish has no sections.
    const IniFile junk = IniFile::fromBytes(QByteArray("\x00\x01[\xFF\x00=\x02", 7));
    EXPECT_TRUE(junk.sections().isEmpty());
}

// Starts from a CRLF file with a leading comment, a backslash-ended value, a blank line and a
// lower-case section header. It then makes three edits: an existing key named in another case, a
// new key in an existing section addressed in lower case, and a new section. The expected bytes
// show that CRLF is used for new lines and that a blank line is put before the new section.
TEST(IniFile, WritingKeepsTheRestOfTheFileAndItsOrder)
{
    const QByteArray original = "; workstation 3\r\n"
                                "[MAIN]\r\n"
                                "FirstName=old\r\n"
                                "Extra=C:\\Keep\\\r\n"
                                "\r\n"
                                "[other]\r\n"
                                "# tab bar\r\n"
                                "SFXSGJL=Y\r\n";
    IniFile ini = IniFile::fromBytes(original);
    // FIRSTNAME matches FirstName, so the line is rewritten in place and keeps the spelling
    // FirstName.
    ASSERT_TRUE(ini.setValue(QStringLiteral("MAIN"), QStringLiteral("FIRSTNAME"), QStringLiteral("boot")));
    // The value contains '=' and is written as is; reading splits at the first '=' only, as
    // EqualsSignInsideValue shows.
    ASSERT_TRUE(ini.setValue(QStringLiteral("main"), QStringLiteral("FirstPass"), QStringLiteral("sb1:abc=")));
    ASSERT_TRUE(ini.setValue(QStringLiteral("Printer"), QStringLiteral("QTPrint"), QStringLiteral("\\\\srv\\laser")));
    // A key keeps its spelling; new keys go after the section's last key, new sections at the end.
    EXPECT_EQ(ini.toBytes(),
        QByteArray("; workstation 3\r\n"
                   "[MAIN]\r\n"
                   "FirstName=boot\r\n"
                   "Extra=C:\\Keep\\\r\n"
                   "FirstPass=sb1:abc=\r\n"
                   "\r\n"
                   "[other]\r\n"
                   "# tab bar\r\n"
                   "SFXSGJL=Y\r\n"
                   "\r\n"
                   "[Printer]\r\n"
                   "QTPrint=\\\\srv\\laser\r\n"));
    // Reparsing the written bytes proves that the UNC path, with its doubled leading backslashes,
    // comes back unescaped.
    EXPECT_EQ(
        IniFile::fromBytes(ini.toBytes()).value(QStringLiteral("PRINTER"), QStringLiteral("qtprint")), QStringLiteral("\\\\srv\\laser"));
}

TEST(IniFile, WrittenValuesReadBackUnchanged)
{
    const QStringList values { QStringLiteral(" padded "), QStringLiteral("\"quoted\""), QStringLiteral("'single'"),
        QStringLiteral("C:\\Data\\"), QStringLiteral("a;b#c=d"), QString(), QStringLiteral("检验科") };
    IniFile ini;
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(ini.setValue(QStringLiteral("A"), QStringLiteral("K%1").arg(i), values.at(i)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.INI"));
    // save reports failure as a non-empty message; an empty QString means the file was written.
    ASSERT_EQ(ini.save(path), QString());
    const IniFile back = IniFile::load(path);
    // Saved files come back as Utf8, not Utf8Bom, so save writes no byte-order mark.
    EXPECT_EQ(back.encoding(), IniFile::Encoding::Utf8);
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(back.value(QStringLiteral("A"), QStringLiteral("K%1").arg(i), QStringLiteral("<none>")), values.at(i)) << i;
}

// After an edit, the whole document, including its comment line, is written as UTF-8 rather than
// GB18030. CRLF line ends are kept, and the new key gets one too.
TEST(IniFile, GbkFileIsRewrittenAsUtf8WithItsContent)
{
    if (!haveGb18030())
        GTEST_SKIP() << "Qt without ICU has no GB18030 decoder";
    IniFile ini = IniFile::fromBytes("; \xBC\xEC\xD1\xE9\xBF\xC6\r\n[YQSZ]\r\nBBMC=\xC4\xF2\xD2\xBA\r\n");
    ASSERT_TRUE(ini.setValue(QStringLiteral("YQSZ"), QStringLiteral("YQDH"), QStringLiteral("BC")));
    EXPECT_EQ(QString::fromUtf8(ini.toBytes()), QStringLiteral("; 检验科\r\n[YQSZ]\r\nBBMC=尿液\r\nYQDH=BC\r\n"));
}

// The header is followed by its own comment, a blank line and the comment of the next section. The
// new key goes below the header's comment but above the blank line, so the "; printers" comment
// stays with [Printer]. LF line ends are kept.
TEST(IniFile, FirstKeyOfASectionGoesBelowTheCommentsUnderItsHeader)
{
    IniFile ini = IniFile::fromBytes("[MAIN]\n; bootstrap account\n\n; printers\n[Printer]\n");
    ASSERT_TRUE(ini.setValue(QStringLiteral("MAIN"), QStringLiteral("FirstName"), QStringLiteral("boot")));
    EXPECT_EQ(ini.toBytes(), QByteArray("[MAIN]\n; bootstrap account\nFirstName=boot\n\n; printers\n[Printer]\n"));
}

// Every refused call returns false and leaves the bytes exactly as before. A value with LF or CR
// could add a header or key of its own. Names containing ']' or '=', starting with ';', or empty
// could not be read back as written.
TEST(IniFile, LineBreaksAndUnwritableNamesAreRefused)
{
    IniFile ini = IniFile::fromBytes("[MAIN]\nFirstName=a\n");
    const QByteArray before = ini.toBytes();
    EXPECT_FALSE(ini.setValue(QStringLiteral("MAIN"), QStringLiteral("FirstName"), QStringLiteral("x\n[MAIN]\nFirstPass=y")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("MAIN"), QStringLiteral("FirstName"), QStringLiteral("x\ry")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("MA]IN"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("MAIN"), QStringLiteral("K=1"), QStringLiteral("v")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("MAIN"), QStringLiteral(";K"), QStringLiteral("v")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("MAIN"), QString(), QStringLiteral("v")));
    EXPECT_EQ(ini.toBytes(), before);
}

} // namespace
