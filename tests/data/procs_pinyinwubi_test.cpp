#include "data/procs/PinyinWubi.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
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
        // A word reads before its characters: 重 alone is zhong, in 重庆 chong.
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

// Polyphonic characters in laboratory names: the reading of the word where the name holds one,
// the most frequent reading of the character elsewhere. Wubi codes do not depend on the reading.
TEST(PinyinWubiTest, PolyphonicCharactersReadAsTheWordsTheyStandIn)
{
    const CodeCase cases[] = {
        // 长 chang / zhang
        { "长链脂肪酸", "CLZFS", "TQEES" },
        { "长春新碱", "CCXJ", "TDUD" },
        { "生长激素", "SZJS", "TTIG" },
        // 重 zhong / chong
        { "重组人促红素", "CZRCHS", "TXWWXG" },
        { "重复", "CF", "TT" },
        { "重度", "ZD", "TY" },
        { "重链", "ZL", "TQ" },
        // 血 xue / xie
        { "血常规", "XCG", "TIF" },
        { "出血时间", "CXSJ", "BTJU" },
        // 率 lv / shuai
        { "肾小球滤过率", "SXQLGL", "JIGIFY" },
        { "红细胞沉降率", "HXBCJL", "XXEIBY" },
        // 行 xing / hang
        { "流行性感冒病毒", "LXXGMBD", "ITNDJUG" },
        { "执行情况", "ZXQK", "RTNU" },
        // 着 zhe / zhuo, 调 diao / tiao, 弹 dan / tan, 粘 zhan / nian
        { "着色试验", "ZSSY", "UQYC" },
        { "调节性T细胞", "TJXTXB", "YANTXE" },
        { "调理素", "TLS", "YGG" },
        { "弹性蛋白酶", "TXDBM", "XNNRS" },
        { "全血粘度", "QXND", "WTOY" },
        // A word that crosses the cut is cut with the rest.
        { "一二三四五六七八九重组", "YESSWLQBJC", "GFDLGUAWVT" },
    };
    for (const CodeCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SF_YJ_GETPYSM(text), QString::fromUtf8(c.pinyin)) << c.text;
        EXPECT_EQ(SF_YJ_GETWBSM(text), QString::fromUtf8(c.wubi)) << c.text;
    }
}

// Every word of the table reads as the table says when typed alone (a shorter word inside it
// never wins), and the character table reads the whole basic block of CJK ideographs.
TEST(PinyinWubiTest, WordsReadBackAndCharactersAreCovered)
{
    const auto words = pinyinWordTable();
    ASSERT_GT(words.size(), 100u);
    for (const WordInitials &w : words) {
        EXPECT_EQ(pinyinInitials(w.text), w.pinyin.left(kShortCodeLength)) << w.text.toStdString();
        EXPECT_LE(w.text.toUcs4().size(), maxWordLength());
    }
    QStringList unread;
    for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const QString text = QString::fromUcs4(&c, 1);
        if (pinyinInitials(text).size() != 1)
            unread << text;
    }
    // A handful of Japanese-only characters (嗧 桛 烪 甅) have no Chinese reading anywhere.
    EXPECT_LT(unread.size(), 10) << unread.join(QLatin1Char(' ')).toStdString();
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
