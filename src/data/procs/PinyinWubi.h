#pragma once

#include <QChar>
#include <QString>
#include <vector>

namespace lis::procs {

// Short codes of a dictionary name, as stored in PYSM00 / WBSM00.
struct PinyinWubi {
    QString pinyin; // P_PY
    QString wubi; // P_WB
};

// Both codes are upper case and at most kShortCodeLength characters. Latin letters and digits
// (also their full-width forms) pass through; every Han character gives one letter; everything
// else (punctuation, Greek, spaces, characters the tables do not know) is dropped.
constexpr int kShortCodeLength = 10;

// Pinyin initials. Words come before characters: from the left, the longest word of the word
// table that starts here gives its initials (重组 CZ, 重庆 CQ), otherwise the character gives the
// initial of its most frequent reading (重 Z, 血 X).
QString pinyinInitials(const QString &text);
// Wubi 86 initials: the first letter of each character's full code.
QString wubiInitials(const QString &text);
PinyinWubi pinyinWubi(const QString &text);

// The server's procedure and function names, for callers that follow them.
inline PinyinWubi SP_YK_GETPYWB(const QString &P_HZ)
{
    return pinyinWubi(P_HZ);
}
inline PinyinWubi SP_JY_GETPYWB(const QString &P_HZ)
{
    return pinyinWubi(P_HZ);
}
inline QString SF_YJ_GETPYSM(const QString &text)
{
    return pinyinInitials(text);
}
inline QString SF_YJ_GETWBSM(const QString &text)
{
    return wubiInitials(text);
}

// The tables both codes are read from, for the database server's copy of the functions, which
// must answer exactly as the code above: every Han character with its letters (a null QChar where
// a table has none) and the word table.
struct HanInitials {
    char32_t character;
    QChar pinyin;
    QChar wubi;
};
std::vector<HanInitials> hanInitialsTable();
struct WordInitials {
    QString text;
    QString pinyin;
};
std::vector<WordInitials> pinyinWordTable();
// No word of the table is longer (in characters).
int maxWordLength();

} // namespace lis::procs
