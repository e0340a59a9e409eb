#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace lis {

class Database;

namespace results {

// One answer a text result can be picked from.
struct ResultChoice {
    QString text; // what is stored as the result
    QString pinyin, wubi; // short codes to find it by
    bool operator==(const ResultChoice &) const = default;
};

// What a text result (types "L", "T", "S", "D") is picked from, in the order offered:
// - a list item ("L"): its own answers (VW_JY_LBJGMB, by XH0000), or the common phrases when it
//   has none;
// - the other text kinds: the common phrases (VW_JY_CYLBJG, by name);
// - then the results its result type lists (JY_XMLXDY rows with SFXS00 'Y').
// A text offered twice is offered once. Numeric and calculated items have no list.
std::vector<ResultChoice> resultChoices(Database &db, qint64 bgxmid, const QString &jglx00);

// Whether a typed text finds a choice: the start of its text, pinyin or Wubi code, ignoring case;
// an empty text finds every choice.
bool choiceMatches(const ResultChoice &choice, const QString &typed);

// The keys that open the pick list of a list item: a letter, a digit or a space.
bool opensPickList(const QString &keyText);

// A text for a numeric cell as the cell takes it: typed keys and pasted text alike keep to digits,
// ".", "-", "<" and ">". Blanks around a pasted number are dropped; a text with anything else in it
// is not taken at all (nothing): a paste such as "1e5" or "12.5 mmol/L" must not become another
// number by losing letters.
std::optional<QString> numericCellText(const QString &text);

} // namespace results
} // namespace lis
