#include "data/procs/PinyinWubi.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <QHash>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace lis::procs {

namespace detail {
// Generated at build time from the Wubi 86 table (cmake/WubiTable.cmake).
extern const uint32_t kWubiInitials[];
extern const uint32_t kWubiInitialsCount;
} // namespace detail

namespace {

bool isHan(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN && U_SUCCESS(status) && c != U'々';
}

// ASCII letter or digit for a character that passes through unchanged (full-width forms folded).
QChar passThrough(char32_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        c -= 0xFEE0; // full-width ASCII
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z'))
        return QChar(static_cast<char16_t>(c));
    if (c >= U'a' && c <= U'z')
        return QChar(static_cast<char16_t>(c - 32));
    return {};
}

// Creating the Han-Latin transliterator compiles its rules and takes a noticeable time, so there
// is one per process. Transliterator instances are not safe to share between threads while they
// run, hence the mutex; results are cached per run of Han text.
class HanLatin {
public:
    static HanLatin &instance()
    {
        static HanLatin self;
        return self;
    }

    // Syllable initials (upper case) of a run of Han characters.
    QString initials(const QString &hanRun)
    {
        std::lock_guard lock(m_mutex);
        const auto cached = m_cache.constFind(hanRun);
        if (cached != m_cache.constEnd())
            return *cached;
        icu::UnicodeString text(reinterpret_cast<const UChar *>(hanRun.utf16()), static_cast<int32_t>(hanRun.size()));
        m_translit->transliterate(text);
        const QString latin = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
        // "xue chang gui": the first letter of every run of ASCII letters. A character ICU does
        // not know stays as it was and is skipped.
        QString out;
        bool inWord = false;
        for (QChar c : latin) {
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            if (letter && !inWord)
                out += c.toUpper();
            inWord = letter;
        }
        if (m_cache.size() > 20000)
            m_cache.clear();
        m_cache.insert(hanRun, out);
        return out;
    }

private:
    HanLatin()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_translit.reset(
            icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !m_translit)
            throw std::runtime_error(std::string("ICU Han-Latin transliterator unavailable: ") + u_errorName(status));
    }

    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_translit;
    QHash<QString, QString> m_cache;
};

QChar wubiLetter(char32_t c)
{
    const uint32_t *begin = detail::kWubiInitials;
    const uint32_t *end = begin + detail::kWubiInitialsCount;
    const uint32_t key = static_cast<uint32_t>(c) << 5;
    const uint32_t *it = std::lower_bound(begin, end, key);
    if (it == end || (*it >> 5) != static_cast<uint32_t>(c))
        return {};
    return QChar(static_cast<char16_t>(u'A' + (*it & 0x1F)));
}

} // namespace

QString pinyinInitials(const QString &text)
{
    QString out;
    const QList<uint> codePoints = text.toUcs4();
    qsizetype i = 0;
    while (i < codePoints.size() && out.size() < kShortCodeLength) {
        const char32_t c = codePoints[i];
        if (isHan(c)) {
            QString run;
            while (i < codePoints.size() && isHan(codePoints[i])) {
                const char32_t h = codePoints[i++];
                run += QString::fromUcs4(&h, 1);
            }
            out += HanLatin::instance().initials(run);
            continue;
        }
        if (const QChar p = passThrough(c); !p.isNull())
            out += p;
        ++i;
    }
    return out.left(kShortCodeLength);
}

QString wubiInitials(const QString &text)
{
    QString out;
    for (const uint u : text.toUcs4()) {
        if (out.size() >= kShortCodeLength)
            break;
        const char32_t c = u;
        QChar letter = passThrough(c);
        if (letter.isNull() && isHan(c))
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

} // namespace lis::procs
