/*
 * Builds the pick lists offered for text results and holds small helpers for result entry.
 * resultChoices fills one list from up to three queries through readChoices. readChoices drops
 * blank and repeated texts, so the first query that offers a text decides its codes. The other
 * helpers filter choices by typed text, decide which keys open the list, and test a numeric cell's
 * text.
 */
#include "results/ResultChoices.h"

#include "data/Database.h"
#include "results/ResultRows.h"

namespace lis::results {

namespace {

void readChoices(Database &db, const QString &sql, const Params &params, std::vector<ResultChoice> &out)
{
    db.forEach(sql, params, [&](const Row &r) {
        ResultChoice c { r.text(QStringLiteral("MC0000")).trimmed(), r.text(QStringLiteral("PYSM00")).trimmed(),
            r.text(QStringLiteral("WBSM00")).trimmed() };
        if (c.text.isEmpty())
            return;
        // A linear search keeps the first occurrence of a text, so the order of the calls decides
        // which codes a repeated text keeps.
        for (const ResultChoice &have : out)
            if (have.text == c.text)
                return;
        out.push_back(std::move(c));
    });
}

} // namespace

std::vector<ResultChoice> resultChoices(Database &db, qint64 bgxmid, const QString &jglx00)
{
    std::vector<ResultChoice> out;
    const QString kind = jglx00.trimmed().toUpper();
    // The kind is compared trimmed and upper-cased; any other kind gets an empty list without a
    // query.
    if (kind != u"L" && kind != u"T" && kind != u"S" && kind != u"D")
        return out;
    if (kind == u"L")
        readChoices(db, QStringLiteral("SELECT MC0000, PYSM00, WBSM00 FROM VW_JY_LBJGMB WHERE BGXMID = ? ORDER BY XH0000, MC0000"),
            { bgxmid }, out);
    // For "T", "S" and "D" the list is always empty here, so they get the common phrases; "L" gets
    // them only when its own query added nothing.
    if (out.empty())
        readChoices(db, QStringLiteral("SELECT MC0000, PYSM00, WBSM00 FROM VW_JY_CYLBJG ORDER BY MC0000"), {}, out);
    // Result-type entries have no codes, so they can be found only by the start of their text.
    readChoices(db,
        QStringLiteral("SELECT BGJG00 AS MC0000, '' AS PYSM00, '' AS WBSM00 FROM JY_XMLXDY WHERE LXBH00 = ? AND SFXS00 = 'Y' "
                       "ORDER BY XH0000, BGJG00"),
        { kind }, out);
    return out;
}

bool choiceMatches(const ResultChoice &choice, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return true;
    return choice.text.startsWith(t, Qt::CaseInsensitive) || choice.pinyin.startsWith(t, Qt::CaseInsensitive)
        || choice.wubi.startsWith(t, Qt::CaseInsensitive);
}

bool opensPickList(const QString &keyText)
{
    // Exactly one character; a longer key text, such as one from a composed input, does not open
    // the list.
    return keyText.size() == 1 && (keyText.at(0).isLetterOrNumber() || keyText.at(0) == u' ');
}

std::optional<QString> numericCellText(const QString &text)
{
    const QString t = text.trimmed();
    // The trimmed text is both tested and returned, so blanks around an accepted number are
    // dropped.
    if (!isNumericEntry(t))
        return std::nullopt;
    return t;
}

} // namespace lis::results
