// Build-time generator of the short-code tables (pinyin and Wubi initials of dictionary names).
//
// Reads the Rime dictionaries of Debian's rime-data packages and writes a C++ source holding
//  - for every Han character: the first letter of its most frequent pinyin reading and the first
//    letter of its full Wubi 86 code;
//  - the words whose pinyin initials are not those their characters give one by one (重组 chong zu,
//    not zhong zu), matched longest first before the characters.
// A character neither Rime table reads takes ICU's Han-Latin reading here, at build time, so the
// program and the database server's copy of the functions read one and the same complete table
// and never consult ICU at run time.
//
// Usage: lis_shortcode_gen <luna_pinyin.dict.yaml> <pinyin_simp.dict.yaml> <wubi86.dict.yaml> <output.cpp>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Longest word kept; the server's function searches no longer words.
constexpr size_t kMaxPhraseLength = 8;

using Text = std::u32string;

// Decodes UTF-8; an empty result for malformed text.
Text decode(const std::string &s)
{
    Text out;
    for (size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        } else {
            return {};
        }
        if (i + len > s.size())
            return {};
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return {};
            cp = (cp << 6) | (b & 0x3F);
        }
        out += cp;
        i += len;
    }
    return out;
}

std::string encode(const Text &text)
{
    std::string out;
    for (const char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The characters that take a code: ICU's Han script, without the iteration mark 々.
bool isHan(char32_t cp)
{
    UErrorCode status = U_ZERO_ERROR;
    return cp != U'々' && uscript_getScript(static_cast<UChar32>(cp), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

struct Entry {
    Text text;
    std::string code; // reading ("chong zu") or Wubi code
    std::string weight; // as written: "", "1234" or "41.55%"
    size_t line = 0;
};

// The body of a Rime dictionary: "text<TAB>code[<TAB>weight]" lines after the "..." line.
bool readDictionary(const char *path, std::vector<Entry> &entries)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "lis_shortcode_gen: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    bool body = false;
    size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!body) {
            body = line == "...";
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Entry e;
        std::string text;
        if (!std::getline(fields, text, '\t') || !std::getline(fields, e.code, '\t'))
            continue;
        std::getline(fields, e.weight, '\t');
        e.text = decode(text);
        e.line = number;
        if (!e.text.empty() && !e.code.empty())
            entries.push_back(std::move(e));
    }
    if (!body || entries.size() < 1000) {
        std::cerr << "lis_shortcode_gen: " << path << " does not look like a Rime dictionary\n";
        return false;
    }
    return true;
}

double number(const std::string &text)
{
    try {
        return text.empty() ? 0 : std::stod(text);
    } catch (...) {
        return 0;
    }
}

bool isSyllable(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::vector<std::string> syllables(const std::string &reading)
{
    std::vector<std::string> out;
    std::istringstream words(reading);
    std::string w;
    while (words >> w)
        out.push_back(w);
    return out;
}

class IcuReading {
public:
    IcuReading()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_translit.reset(
            icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !m_translit)
            throw std::runtime_error(std::string("ICU Han-Latin transliterator unavailable: ") + u_errorName(status));
    }
    // First letter of ICU's reading of one character, 0 when ICU leaves it as it is.
    char initial(char32_t cp)
    {
        icu::UnicodeString text(static_cast<UChar32>(cp));
        m_translit->transliterate(text);
        if (text.length() == 0)
            return 0;
        UChar c = text.charAt(0);
        if (c >= u'A' && c <= u'Z')
            c = static_cast<UChar>(c - u'A' + u'a');
        return c >= u'a' && c <= u'z' ? static_cast<char>(c) : 0;
    }

private:
    std::unique_ptr<icu::Transliterator> m_translit;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::cerr << "usage: lis_shortcode_gen <luna_pinyin.dict.yaml> <pinyin_simp.dict.yaml> <wubi86.dict.yaml> <output.cpp>\n";
        return 2;
    }
    std::vector<Entry> luna, simp, wubi;
    if (!readDictionary(argv[1], luna) || !readDictionary(argv[2], simp) || !readDictionary(argv[3], wubi))
        return 1;

    // Pinyin of single characters: the most frequent reading. The simplified table counts the uses
    // of each reading of the characters it has (血 xue 10049, xie 519); Luna Pinyin gives shares
    // ("41.55%") measured on traditional text, where a character such as 宁 or 汉 is another word
    // than its simplified namesake, so its shares only decide for characters the counts leave open.
    // Where neither says how often, ICU's choice among the readings wins, else the first one
    // listed; a character that neither table reads takes ICU's reading.
    struct Candidate {
        double count = -1;
        double share = -1;
        size_t line = 0;
    };
    std::map<char32_t, std::map<char, Candidate>> candidates;
    for (const Entry &e : simp)
        if (e.text.size() == 1 && isHan(e.text[0]) && isSyllable(e.code)) {
            auto [it, added] = candidates[e.text[0]].try_emplace(e.code[0], Candidate { -1, -1, e.line });
            if (!e.weight.empty())
                it->second.count = std::max(it->second.count, number(e.weight));
        }
    for (const Entry &e : luna)
        if (e.text.size() == 1 && isHan(e.text[0]) && isSyllable(e.code)) {
            // Luna's lines come after the simplified table's in the order of listing.
            auto [it, added] = candidates[e.text[0]].try_emplace(e.code[0], Candidate { -1, -1, 10000000 + e.line });
            if (!e.weight.empty() && e.weight.back() == '%')
                it->second.share = std::max(it->second.share, number(e.weight));
        }

    IcuReading icu;
    std::map<char32_t, char> pinyin;
    size_t fromRime = 0, fromIcu = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (!isHan(cp))
            continue;
        const char byIcu = icu.initial(cp);
        const auto found = candidates.find(cp);
        char letter = 0;
        if (found != candidates.end()) {
            // On a tie of counts, ICU's reading before Luna's shares (腊 la 158, xi 158: ICU says la,
            // Luna's traditional text xi 100%).
            const bool counted = std::any_of(found->second.begin(), found->second.end(), [](const auto &c) { return c.second.count >= 0; });
            const auto rank = [&](const std::pair<const char, Candidate> &c) {
                const double line = -static_cast<double>(c.second.line);
                return counted ? std::make_tuple(c.second.count, c.first == byIcu ? 1.0 : 0.0, c.second.share, line)
                               : std::make_tuple(c.second.share, c.first == byIcu ? 1.0 : 0.0, 0.0, line);
            };
            letter = std::max_element(found->second.begin(), found->second.end(), [&](const auto &a, const auto &b) {
                return rank(a) < rank(b);
            })->first;
            ++fromRime;
        } else if ((letter = byIcu)) {
            ++fromIcu;
        }
        if (letter)
            pinyin[cp] = letter;
    }

    // Wubi 86: the first letter of the full (longest) code names the character's first component;
    // short codes such as "v" for 发 are keyboard shortcuts and may start elsewhere. Words and the
    // 'z' (wildcard) codes are skipped.
    struct WubiChoice {
        size_t length = 0;
        double weight = -1;
        char letter = 0;
    };
    std::map<char32_t, WubiChoice> wubiChoice;
    for (const Entry &e : wubi) {
        if (e.text.size() != 1 || !isHan(e.text[0]) || e.code[0] < 'a' || e.code[0] > 'y')
            continue;
        WubiChoice &c = wubiChoice[e.text[0]];
        const double weight = number(e.weight);
        if (e.code.size() > c.length || (e.code.size() == c.length && weight > c.weight))
            c = { e.code.size(), weight, e.code[0] };
    }

    // Words of the simplified table, the most frequent reading of each.
    std::map<Text, std::pair<std::string, double>> words;
    for (const Entry &e : simp) {
        if (e.text.size() < 2 || e.text.size() > kMaxPhraseLength)
            continue;
        const auto parts = syllables(e.code);
        if (parts.size() != e.text.size())
            continue;
        std::string initials;
        bool usable = true;
        for (size_t i = 0; i < parts.size() && usable; ++i) {
            usable = isSyllable(parts[i]) && pinyin.count(e.text[i]);
            if (usable)
                initials += parts[i][0];
        }
        if (!usable)
            continue;
        const double weight = number(e.weight);
        auto it = words.find(e.text);
        if (it == words.end() || weight > it->second.second)
            words[e.text] = { initials, weight };
    }

    // Keep a word when its characters read one by one give other initials, or when the words
    // kept so far would read it otherwise (执行情况: 行情 hang qing would otherwise win inside it).
    // Shorter words first, so that a word is judged against the words that can match inside it.
    std::vector<std::pair<Text, std::string>> byLength(words.size());
    std::transform(words.begin(), words.end(), byLength.begin(), [](const auto &w) { return std::make_pair(w.first, w.second.first); });
    std::stable_sort(byLength.begin(), byLength.end(), [](const auto &a, const auto &b) { return a.first.size() < b.first.size(); });
    std::map<Text, std::string> kept;
    const auto read = [&](const Text &text) {
        std::string out;
        for (size_t i = 0; i < text.size();) {
            size_t matched = 0;
            for (size_t len = std::min(kMaxPhraseLength, text.size() - i); len >= 2 && !matched; --len) {
                const auto it = kept.find(text.substr(i, len));
                if (it != kept.end()) {
                    out += it->second;
                    matched = len;
                }
            }
            if (matched) {
                i += matched;
                continue;
            }
            out += pinyin.at(text[i]);
            ++i;
        }
        return out;
    };
    for (const auto &[text, initials] : byLength) {
        std::string oneByOne;
        for (const char32_t cp : text)
            oneByOne += pinyin.at(cp);
        if (oneByOne != initials || read(text) != initials)
            kept[text] = initials;
    }

    std::ofstream out(argv[4]);
    out << "// Generated by lis_shortcode_gen from\n//   " << argv[1] << "\n//   " << argv[2] << "\n//   " << argv[3]
        << "\n// Do not edit.\n"
        << "// " << fromRime << " characters read by Rime, " << fromIcu << " by ICU; " << kept.size() << " of " << words.size()
        << " words kept.\n"
        << "#include \"data/procs/ShortCodeTables.h\"\n\nnamespace lis::procs::detail {\n\n";
    std::map<char32_t, uint32_t> han;
    for (const auto &[cp, letter] : pinyin)
        han[cp] |= static_cast<uint32_t>(letter - 'a' + 1) << 5;
    for (const auto &[cp, choice] : wubiChoice)
        han[cp] |= static_cast<uint32_t>(choice.letter - 'a' + 1);
    out << "const uint32_t kHanInitialsCount = " << han.size() << ";\n"
        << "const uint32_t kHanInitials[] = {\n";
    int column = 0;
    for (const auto &[cp, letters] : han) {
        out << "0x" << std::hex << ((static_cast<uint32_t>(cp) << 10) | letters) << std::dec << ',';
        if (++column == 10) {
            out << '\n';
            column = 0;
        }
    }
    out << "};\n\nconst uint32_t kPinyinPhrasesCount = " << kept.size() << ";\n"
        << "const PhraseInitials kPinyinPhrases[] = {\n";
    for (const auto &[text, initials] : kept) {
        out << "{\"";
        for (const unsigned char b : encode(text)) {
            static const char hex[] = "0123456789abcdef";
            out << "\\x" << hex[b >> 4] << hex[b & 15];
        }
        std::string upper = initials;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
        out << "\", \"" << upper << "\"},\n";
    }
    out << "};\n\nconst uint32_t kMaxPhraseLength = " << kMaxPhraseLength << ";\n\n} // namespace lis::procs::detail\n";
    if (!out) {
        std::cerr << "lis_shortcode_gen: cannot write " << argv[4] << "\n";
        return 1;
    }
    std::cout << "lis_shortcode_gen: " << fromRime << " characters read by Rime, " << fromIcu << " by ICU, " << kept.size() << " words\n";
    return 0;
}
