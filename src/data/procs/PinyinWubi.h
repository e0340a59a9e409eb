#pragma once

#include <QString>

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

// Pinyin initials: the first letter of each syllable of ICU's Han-Latin transliteration. Runs of
// Han characters are transliterated together so that ICU can choose the reading of a character
// from its neighbours (重庆 → CQ).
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

} // namespace lis::procs
