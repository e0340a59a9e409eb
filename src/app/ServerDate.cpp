/*
 * Server clock and server-procedure helpers. Oracle-style date formats are turned into QDateTime
 * formats for showing the server's time, date text is checked, and business numbers and short
 * codes come from the procs wrappers.
 */
#include "app/ServerDate.h"

#include "data/Database.h"
#include "data/procs/BusinessNumbers.h"
#include "data/procs/PinyinWubi.h"

#include <QRegularExpression>

namespace lis {

QString oracleToQtFormat(const QString &oracleFormat)
{
    // Longest tokens first so that "HH24" wins over "HH" and "YYYY" over "YY".
    static const std::pair<const char *, const char *> tokens[] = {
        { "YYYY", "yyyy" },
        { "HH24", "HH" },
        { "HH12", "hh" },
        { "MON", "MMM" },
        { "DAY", "dddd" },
        { "DY", "ddd" },
        { "YY", "yy" },
        { "MM", "MM" },
        { "DD", "dd" },
        { "HH", "hh" },
        { "MI", "mm" },
        { "SS", "ss" },
        { "AM", "AP" },
        { "PM", "AP" },
    };
    // Worked example: "YYYY-MM-DD HH24:MI:SS" becomes "yyyy-MM-dd HH:mm:ss", and an unknown letter
    // run such as "T" is emitted quoted as 'T'.
    QString out;
    QString literal;
    const auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Apostrophes are doubled so that Qt prints them as literal text inside the quoted run.
        QString quoted = literal;
        quoted.replace(QLatin1String("'"), QLatin1String("''"));
        out += u'\'' + quoted + u'\'';
        literal.clear();
    };
    const QString f = oracleFormat;
    int i = 0;
    while (i < f.size()) {
        bool matched = false;
        for (const auto &[ora, qt] : tokens) {
            const QLatin1String token(ora);
            if (f.mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0) {
                flushLiteral();
                out += QLatin1String(qt);
                i += int(token.size());
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        const QChar c = f.at(i);
        if (c == u'"') { // Oracle's quoted literal text
            const int end = f.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the format as literal text.
            literal += f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? int(f.size()) : end + 1;
            continue;
        }
        if (c.isLetter() || c == u'\'') {
            literal += c;
        } else {
            // Non-letters such as ".", ":" and spaces are copied through unquoted, and each one
            // ends any pending literal run.
            flushLiteral();
            out += c;
        }
        ++i;
    }
    flushLiteral();
    return out;
}

QString serverDateText(Database &db, const QString &format)
{
    // A blank format, not only an empty one, falls back to YYYY.MM.DD; a non-blank format is
    // passed on untrimmed.
    const QString oracle = format.trimmed().isEmpty() ? QStringLiteral("YYYY.MM.DD") : format;
    return db.serverNow().toString(oracleToQtFormat(oracle));
}

QDateTime serverDateTime(Database &db)
{
    return db.serverNow();
}

bool checkDateText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{4})[./-](\d{1,2})[./-](\d{1,2})\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // Each separator may be ".", "/" or "-" independently. Month 2 day 30 matches the pattern yet
    // fails the QDate validity check.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

QString nextSequence(Database &db, const QString &name)
{
    return procs::SP_XT_SEQ000(db, name);
}

void cancelSequence(Database &db, const QString &name, const QString &value, const QString &flag)
{
    procs::SP_XT_CANSEQ(db, name, value, flag);
}

ShortCodes pinyinWubi(const QString &text)
{
    const procs::PinyinWubi codes = procs::SP_YK_GETPYWB(text);
    return { codes.pinyin.trimmed(), codes.wubi.trimmed() };
}

} // namespace lis
