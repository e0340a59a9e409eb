/*
 * Turns text into upper-case short codes of at most kShortCodeLength letters. Pinyin initials come
 * from a longest-match scan over a phrase table, kept in a hash built on first use, with a
 * per-character fallback. Wubi initials come from the per-character table alone. The per-character
 * table is a sorted array of packed entries. The two exported table functions unpack the same data
 * unchanged, so any copy built from them reads the same letters as the scan.
 */
#include "data/procs/PinyinWubi.h"

#include "data/procs/ShortCodeTables.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace lis::procs {

namespace {

// ASCII letter or digit for a character that passes through unchanged (full-width forms folded).
QChar passThrough(char32_t c)
{
    // The full-width block U+FF01..U+FF5E sits exactly 0xFEE0 above ASCII 0x21..0x7E, so U+FF21
    // becomes 'A' and U+FF41 becomes 'a', which the lower-case branch below then folds.
    if (c >= 0xFF01 && c <= 0xFF5E)
        c -= 0xFEE0; // full-width ASCII
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z'))
        return QChar(static_cast<char16_t>(c));
    // Lower-case ASCII is folded to upper case by subtracting 32, so both codes stay upper case.
    if (c >= U'a' && c <= U'z')
        return QChar(static_cast<char16_t>(c - 32));
    return {};
}

QChar letterField(uint32_t field)
{
    // A 5-bit field of 0 means the table has no letter; 1..26 map to A..Z, e.g. 3 gives 'C'.
    return field ? QChar(static_cast<char16_t>(u'A' + field - 1)) : QChar();
}

// The table entry of a character, 0 when it has none.
uint32_t hanEntry(char32_t c)
{
    const uint32_t *begin = detail::kHanInitials;
    const uint32_t *end = begin + detail::kHanInitialsCount;
    // The code point sits above bit 10 and the two letter fields below it. A key with its low 10
    // bits zero is therefore the smallest possible entry for this character, and lower_bound on
    // the ascending table lands on that character's entry if one exists.
    const uint32_t key = static_cast<uint32_t>(c) << 10;
    const uint32_t *it = std::lower_bound(begin, end, key);
    // Only the code-point part is compared, since the found entry may belong to the next larger
    // character.
    return it != end && (*it >> 10) == static_cast<uint32_t>(c) ? *it : 0;
}

QChar pinyinLetter(char32_t c)
{
    // Bits 5..9 hold the pinyin field.
    return letterField((hanEntry(c) >> 5) & 0x1F);
}

QChar wubiLetter(char32_t c)
{
    // Bits 0..4 hold the wubi field.
    return letterField(hanEntry(c) & 0x1F);
}

// The word table, read into a hash once per process (thread-safe static initialisation).
struct Words {
    // Maps each phrase to its initials.
    QHash<QString, QString> initials;
    // Lets the scan skip all substring lookups at positions where no phrase starts.
    QSet<char32_t> firstCharacters;
    // Largest phrase length seen, in code points, bounding the lengths the scan tries.
    qsizetype longest = 0;
};

const Words &words()
{
    static const Words table = [] {
        Words w;
        w.initials.reserve(detail::kPinyinPhrasesCount);
        for (uint32_t i = 0; i < detail::kPinyinPhrasesCount; ++i) {
            const QString text = QString::fromUtf8(detail::kPinyinPhrases[i].text);
            const QList<uint> codePoints = text.toUcs4();
            w.initials.insert(text, QString::fromLatin1(detail::kPinyinPhrases[i].initials));
            // An empty phrase would insert 0 here, as value() returns 0 for an empty list.
            w.firstCharacters.insert(codePoints.value(0));
            w.longest = std::max(w.longest, codePoints.size());
        }
        return w;
    }();
    return table;
}

} // namespace

QString pinyinInitials(const QString &text)
{
    const Words &table = words();
    const QList<uint> codePoints = text.toUcs4();
    const auto *data = reinterpret_cast<const char32_t *>(codePoints.constData());
    const qsizetype n = codePoints.size();
    QString out;
    qsizetype i = 0;
    // The loop stops once enough letters are gathered. A matched phrase can add several letters at
    // once and overshoot, which the final left() trims.
    while (i < n && out.size() < kShortCodeLength) {
        const char32_t c = data[i];
        qsizetype matched = 0;
        if (table.firstCharacters.contains(c)) {
            // Lengths are tried from longest to 2, so the first hit is the longest phrase starting
            // here. Single characters always go to the per-character table below.
            for (qsizetype len = std::min(table.longest, n - i); len >= 2 && !matched; --len) {
                const auto it = table.initials.constFind(QString::fromUcs4(data + i, len));
                if (it != table.initials.constEnd()) {
                    out += *it;
                    matched = len;
                }
            }
        }
        // A phrase consumes all its characters at once, e.g. a 2-character match advances i by 2
        // and adds its 2 initials.
        if (matched) {
            i += matched;
            continue;
        }
        // Letters and digits pass through before the Han table is consulted; a character found in
        // neither adds nothing but still advances.
        QChar letter = passThrough(c);
        if (letter.isNull())
            letter = pinyinLetter(c);
        if (!letter.isNull())
            out += letter;
        ++i;
    }
    return out.left(kShortCodeLength);
}

QString wubiInitials(const QString &text)
{
    QString out;
    for (const uint u : text.toUcs4()) {
        // Checking before appending keeps the result within the limit without trimming.
        if (out.size() >= kShortCodeLength)
            break;
        const char32_t c = u;
        QChar letter = passThrough(c);
        if (letter.isNull())
            letter = wubiLetter(c);
        if (!letter.isNull())
            out += letter;
    }
    return out;
}

PinyinWubi pinyinWubi(const QString &text)
{
    return { pinyinInitials(text), wubiInitials(text) };
}

std::vector<HanInitials> hanInitialsTable()
{
    std::vector<HanInitials> table;
    table.reserve(detail::kHanInitialsCount);
    for (uint32_t i = 0; i < detail::kHanInitialsCount; ++i) {
        const uint32_t e = detail::kHanInitials[i];
        // Entries come out in table order, i.e. ascending by character.
        table.push_back({ static_cast<char32_t>(e >> 10), letterField((e >> 5) & 0x1F), letterField(e & 0x1F) });
    }
    return table;
}

std::vector<WordInitials> pinyinWordTable()
{
    std::vector<WordInitials> table;
    table.reserve(detail::kPinyinPhrasesCount);
    for (uint32_t i = 0; i < detail::kPinyinPhrasesCount; ++i)
        table.push_back({ QString::fromUtf8(detail::kPinyinPhrases[i].text), QString::fromLatin1(detail::kPinyinPhrases[i].initials) });
    return table;
}

int maxWordLength()
{
    // Returns the stored constant, not the longest value computed in words().
    return static_cast<int>(detail::kMaxPhraseLength);
}

} // namespace lis::procs
