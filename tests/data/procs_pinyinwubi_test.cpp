#include "data/procs/PinyinWubi.h"

#include <gtest/gtest.h>

#include <QString>
#include <thread>
#include <vector>

using namespace lis::procs;

namespace {

struct CodeCase {
    const char *text;
    const char *pinyin;
    const char *wubi;
};

TEST(PinyinWubiTest, ShortCodesOfNames)
{
    const CodeCase cases[] = {
        { "血常规", "XCG", "TIF" },
        { "乙肝表面抗原", "YGBMKY", "NEGDRD" },
        // Latin letters and digits pass through; Greek letters and the hyphen are dropped.
        { "γ-GT谷氨酰转移酶2", "GTGAXZYM2", "GTWRSLTS2" },
        // Cut to ten characters.
        { "谷氨酰转移酶同工酶测定值", "GAXZYMTGMC", "WRSLTSMASI" },
        // Quotes and SQL are plain text.
        { "O'Brien; DROP TABLE x", "OBRIENDROP", "OBRIENDROP" },
        { "' OR '1'='1", "OR11", "OR11" },
        // The reading comes from the neighbours: 重 alone is zhong.
        { "重庆", "CQ", "TY" },
        { "重", "Z", "T" },
        // Full-width letters and digits are folded, lower case raised.
        { "ＡＢｃ１２", "ABC12", "ABC12" },
        { "abc 钾", "ABCJ", "ABCQ" },
        // The first letter of the full code, not of the one-key short code (发 = v / ntcy).
        { "发以", "FY", "NN" },
        { "αβγ，。！", "", "" },
        { "", "", "" },
        { "  尿 常 规  ", "NCG", "NIF" },
    };
    for (const CodeCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const PinyinWubi codes = SP_YK_GETPYWB(text);
        EXPECT_EQ(codes.pinyin, QString::fromUtf8(c.pinyin)) << c.text;
        EXPECT_EQ(codes.wubi, QString::fromUtf8(c.wubi)) << c.text;
        EXPECT_EQ(SF_YJ_GETPYSM(text), codes.pinyin) << c.text;
        EXPECT_EQ(SF_YJ_GETWBSM(text), codes.wubi) << c.text;
        EXPECT_EQ(SP_JY_GETPYWB(text).pinyin, codes.pinyin) << c.text;
    }
}

TEST(PinyinWubiTest, SameCodesFromManyThreadsAtOnce)
{
    const QString name = QStringLiteral("谷氨酰转移酶");
    std::vector<std::thread> threads;
    std::vector<QString> results(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            QString last;
            for (int k = 0; k < 50; ++k)
                last = pinyinInitials(name + QString::number(k % 3)) + wubiInitials(name);
            results[i] = last;
        });
    for (auto &t : threads)
        t.join();
    for (const QString &r : results)
        EXPECT_EQ(r, QStringLiteral("GAXZYM1WRSLTS")); // the last round (49) used suffix 1
}

} // namespace
