// Build-time generator: reads the Wubi 86 table of rime-data-wubi (wubi86.dict.yaml) and writes a
// C++ source holding, for every single Han character, the first letter of its full code. The
// program then needs no dictionary file at run time.
//
// Usage: lis_wubi_gen <wubi86.dict.yaml> <output.cpp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Decodes a UTF-8 text that must hold exactly one code point; 0 otherwise.
uint32_t singleCodePoint(const std::string &s)
{
    if (s.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    size_t len = 0;
    uint32_t cp = 0;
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
        return 0;
    }
    if (s.size() != len)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

bool isHan(uint32_t cp)
{
    return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF)
        || (cp >= 0x20000 && cp <= 0x3FFFF) || cp == 0x3007;
}

struct Choice {
    size_t length = 0;
    long long weight = -1;
    char letter = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: lis_wubi_gen <wubi86.dict.yaml> <output.cpp>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "lis_wubi_gen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::map<uint32_t, Choice> table;
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!body) {
            body = line == "...";
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string text, code, weightText;
        if (!std::getline(fields, text, '\t') || !std::getline(fields, code, '\t'))
            continue;
        std::getline(fields, weightText, '\t');
        const uint32_t cp = singleCodePoint(text);
        if (!isHan(cp) || code.empty() || code[0] < 'a' || code[0] > 'y')
            continue; // words, punctuation and the 'z' (wildcard) codes
        long long weight = 0;
        try {
            weight = weightText.empty() ? 0 : std::stoll(weightText);
        } catch (...) {
            weight = 0;
        }
        // The full (longest) code names the character's first component; short codes such as
        // "v" for 发 are keyboard shortcuts and may start elsewhere.
        Choice &c = table[cp];
        if (code.size() > c.length || (code.size() == c.length && weight > c.weight)) {
            c.length = code.size();
            c.weight = weight;
            c.letter = code[0];
        }
    }
    if (!body || table.size() < 1000) {
        std::cerr << "lis_wubi_gen: " << argv[1] << " does not look like a Rime Wubi 86 dictionary\n";
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "// Generated from " << argv[1] << " by lis_wubi_gen. Do not edit.\n"
        << "#include <cstdint>\n\nnamespace lis::procs::detail {\n\n"
        << "// (code point << 5) | (letter - 'a'), sorted by code point.\n"
        << "extern const uint32_t kWubiInitials[];\nextern const uint32_t kWubiInitialsCount;\n"
        << "const uint32_t kWubiInitialsCount = " << table.size() << ";\n"
        << "const uint32_t kWubiInitials[] = {\n";
    int column = 0;
    for (const auto &[cp, choice] : table) {
        out << "0x" << std::hex << ((cp << 5) | static_cast<uint32_t>(choice.letter - 'a')) << std::dec << ',';
        if (++column == 12) {
            out << '\n';
            column = 0;
        }
    }
    out << "};\n\n} // namespace lis::procs::detail\n";
    if (!out) {
        std::cerr << "lis_wubi_gen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
