#pragma once

#include <cstdint>

// The tables of the short codes, generated at build time from the Rime dictionaries
// (cmake/ShortCodeTables.cmake). Only PinyinWubi.cpp reads them.
namespace lis::procs::detail {

// One entry per Han character, sorted: (code point << 10) | (pinyin letter - 'A' + 1) << 5
// | (Wubi letter - 'A' + 1); a letter field of 0 means that table has no letter for it.
extern const uint32_t kHanInitials[];
extern const uint32_t kHanInitialsCount;

// Words whose pinyin initials differ from those of their characters read one by one.
struct PhraseInitials {
    const char *text; // UTF-8
    const char *initials; // upper case, one letter per character
};
extern const PhraseInitials kPinyinPhrases[];
extern const uint32_t kPinyinPhrasesCount;
// No word is longer (in characters).
extern const uint32_t kMaxPhraseLength;

} // namespace lis::procs::detail
