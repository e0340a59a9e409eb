/*
 * Composes, parses and stores pickup-time rules, and writes the rule, place, assignment and prefix
 * tables. Each rule type has a sentence whose {X}, {T}, {D} and {W} marks pattern() cuts into
 * fixed pieces and typed places. composePickupRule checks the values and writes each one in square
 * brackets between the pieces, and parsePickupRule reads them back by matching the same pieces.
 * PickupRules asks its delete question before opening a transaction, and each write is committed
 * in its own short Transaction.
 */
#include "specimen/PickupRules.h"

#include "core/Interaction.h"
#include "data/Database.h"
#include "specimen/SpecimenTexts.h"

#include <QTime>
#include <algorithm>

namespace lis::specimen {

namespace {

// The sentences with their places: {X} free text, {T} time, {D} days, {W} weekday.
QString sentence(QChar type)
{
    // An unknown type gives an empty sentence, which pattern turns into no pieces and no places,
    // so callers treat it as unknown.
    switch (type.unicode()) {
    case 'A':
        return QStringLiteral("{X}");
    case 'B':
        return QStringLiteral("若{T}后采集，则{D}天后{T}取，前则{D}天后{T}取。");
    case 'C':
        return QStringLiteral("若周六采集，则{D}天后{T}取；周日采集，则{D}天后{T}取；非周末则{D}天后{T}取。");
    case 'D':
        return QStringLiteral(
            "若周六采集，则{D}天后{T}取；周日采集，则{D}天后{T}取；非周末，若{T}后采集，则{D}天后{T}取，前则{D}天后{T}取。");
    case 'E':
        return QStringLiteral("若周六采集，{T}前，则{D}天后{T}取；若{T}后，则{D}天后{T}取；若周日采集，则{D}天后{T}取；"
                              "若非周末，如{T}前采集，则{D}天后{T}取；后则{D}天后{T}取。");
    case 'F':
        return QStringLiteral("若周{W}采集，则{D}天后{T}取；非周{W}，若{T}后采集，则{D}天后{T}取，前则{D}天后{T}取。");
    default:
        return {};
    }
}

// A sentence cut into its literal pieces and places: pieces.size() == places.size() + 1.
struct Pattern {
    QStringList pieces;
    std::vector<RuleSlot> places;
};

Pattern pattern(QChar type)
{
    Pattern p;
    const QString s = sentence(type);
    if (s.isEmpty())
        return p;
    QString piece;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A place is exactly three characters, a brace, one letter and a brace; any other brace
        // stays literal text. Example: type B cuts into the pieces 若, 后采集，则, 天后, 取，前则, 天后, 取。 and
        // the places Time, Days, Time, Days, Time.
        if (s[i] == u'{' && i + 2 < s.size() && s[i + 2] == u'}') {
            p.pieces << piece;
            piece.clear();
            switch (s[i + 1].unicode()) {
            case 'X':
                p.places.push_back(RuleSlot::Text);
                break;
            case 'T':
                p.places.push_back(RuleSlot::Time);
                break;
            case 'D':
                p.places.push_back(RuleSlot::Days);
                break;
            default:
                // Any other letter, which in these sentences is only W, becomes a weekday place.
                p.places.push_back(RuleSlot::Weekday);
                break;
            }
            // Skips the letter and the closing brace, the loop's increment stepping past the
            // latter.
            i += 2;
        } else {
            piece += s[i];
        }
    }
    // The trailing piece is kept even when empty, so there is always one more piece than places.
    p.pieces << piece;
    return p;
}

// "8:5", "08:05", "8:05:00" -> "08:05"; empty when not a time.
QString formatTime(const QString &value)
{
    // The formats are tried in order and the first that parses wins. Example: 8:5 matches H:m and
    // becomes 08:05; 8:05:00 fails H:m, matches H:m:s and loses its seconds.
    const QString v = value.trimmed();
    for (const char *f : { "H:m", "H:m:s", "HH:mm", "HH:mm:ss", "Hmm", "HHmm" }) {
        const QTime t = QTime::fromString(v, QString::fromLatin1(f));
        if (t.isValid())
            return t.toString(QStringLiteral("HH:mm"));
    }
    return {};
}

qint64 nextNumber(Database &db, const QString &table, const QString &column)
{
    // The maximum of an empty table is null, which reads as 0, so the first number is 1; a maximum
    // below zero is also raised to 0. The table and column are pasted into the query text.
    return std::max<qint64>(0, db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toLongLong()) + 1;
}

} // namespace

QString pickupRuleTypes()
{
    return QStringLiteral("ABCDEF");
}

std::vector<RuleSlot> pickupRuleSlots(QChar type)
{
    return pattern(type).places;
}

QStringList pickupRuleWords(QChar type)
{
    return pattern(type).pieces;
}

QStringList pickupRuleWeekdays()
{
    return { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
        QStringLiteral("六"), QStringLiteral("日") };
}

ComposedRule composePickupRule(QChar type, const QStringList &values)
{
    const Pattern p = pattern(type);
    // An unknown type is refused with the type-empty message and no text.
    if (p.places.empty())
        return { {}, texts::pickup::typeEmpty() };
    QString text = p.pieces.front();
    for (size_t i = 0; i < p.places.size(); ++i) {
        // A missing value counts as empty, so fewer values than places fails at the first missing
        // one.
        QString v = i < size_t(values.size()) ? values[qsizetype(i)].trimmed() : QString();
        switch (p.places[i]) {
        case RuleSlot::Text:
        case RuleSlot::Time:
            // A time is normalised first, so text that is not a time is refused as empty; free
            // text of type A only needs to be non-blank after trimming.
            if (p.places[i] == RuleSlot::Time)
                v = formatTime(v);
            if (v.isEmpty())
                return { {}, texts::pickup::timeEmpty() };
            break;
        case RuleSlot::Days: {
            bool ok = false;
            // Days must be a whole number of at least 0; a valid value is rewritten plainly, so 03
            // is stored as 3.
            const int days = v.toInt(&ok);
            if (!ok || days < 0)
                return { {}, texts::pickup::daysEmpty() };
            v = QString::number(days);
            break;
        }
        case RuleSlot::Weekday:
            // After trimming, the value must be exactly one of the seven weekday characters.
            if (!pickupRuleWeekdays().contains(v))
                return { {}, texts::pickup::weekdayEmpty() };
            break;
        }
        // Example: type B with 16:00, 1, 8:00, 0, 14:00 composes
        // 若[16:00]后采集，则[1]天后[08:00]取，前则[0]天后[14:00]取。
        text += u'[' + v + u']' + p.pieces[qsizetype(i + 1)];
    }
    return { text, {} };
}

std::optional<QStringList> parsePickupRule(QChar type, const QString &text)
{
    const Pattern p = pattern(type);
    if (p.places.empty())
        return std::nullopt;
    QStringList values;
    qsizetype at = 0;
    const QString t = text.trimmed();
    for (size_t i = 0; i < p.places.size(); ++i) {
        const QString &piece = p.pieces[qsizetype(i)];
        // Each fixed piece must appear literally at the current position and be followed directly
        // by an opening bracket.
        if (t.mid(at, piece.size()) != piece || t.mid(at + piece.size(), 1) != u"[")
            return std::nullopt;
        at += piece.size() + 1;
        // Free text runs to the last bracket; the other values to the next one.
        const qsizetype close = p.places[i] == RuleSlot::Text ? t.lastIndexOf(u']') : t.indexOf(u']', at);
        // Also catches a missing closing bracket, where the search returns -1.
        if (close < at)
            return std::nullopt;
        values << t.mid(at, close - at);
        at = close + 1;
    }
    // Whatever follows the last value must equal the final piece exactly, so any changed wording
    // gives nullopt.
    if (t.mid(at) != p.pieces.back())
        return std::nullopt;
    return values;
}

PickupRules::PickupRules(Database &db)
    : m_db(db)
{
}

int PickupRules::addMissingAssignments()
{
    Transaction tx(m_db);
    // Inserts a row holding only ZLXMID for each item with LBBH00 '4' and SFYXSQ 'Y' that has no
    // row yet; NOT EXISTS keeps a second call from adding duplicates, so it then returns 0.
    const int added = m_db.exec(QStringLiteral("INSERT INTO JY_QDPZ00 (ZLXMID) SELECT ZLXMID FROM VW_BM_ZLZD00 a "
                                               "WHERE LBBH00 = '4' AND SFYXSQ = 'Y' "
                                               "AND NOT EXISTS (SELECT 'y' FROM JY_QDPZ00 WHERE ZLXMID = a.ZLXMID)"));
    tx.commit();
    return added;
}

bool PickupRules::saveAssignment(Interaction &ui, qint64 item, std::optional<qint64> time, std::optional<qint64> place, bool inUse)
{
    if (!time || !place) {
        ui.warn(texts::pickup::assignmentIncomplete());
        return false;
    }
    Transaction tx(m_db);
    const QString flag = inUse ? QStringLiteral("Y") : QStringLiteral("N");
    // The update runs first; only when it changes no row is the item inserted, so one call both
    // creates and changes an assignment.
    if (m_db.exec(QStringLiteral("UPDATE JY_QDPZ00 SET SJID00 = ?, DDID00 = ?, SFSY00 = ? WHERE ZLXMID = ?"), { *time, *place, flag, item })
        == 0)
        m_db.exec(
            QStringLiteral("INSERT INTO JY_QDPZ00 (ZLXMID, SJID00, DDID00, SFSY00) VALUES (?, ?, ?, ?)"), { item, *time, *place, flag });
    tx.commit();
    return true;
}

std::vector<qint64> PickupRules::addRules(Interaction &ui, std::vector<RuleEntry> ticked)
{
    if (ticked.empty()) {
        ui.warn(texts::pickup::nothingTicked());
        return {};
    }
    // Sorting by type makes the rules be stored A to F; stable_sort keeps entries of the same type
    // in their ticked order.
    std::stable_sort(ticked.begin(), ticked.end(), [](const RuleEntry &a, const RuleEntry &b) { return a.type < b.type; });
    // Every line is checked before anything is written.
    std::vector<ComposedRule> composed;
    // Every entry is composed before the transaction opens; the first problem is shown and nothing
    // is written.
    for (const RuleEntry &e : ticked) {
        composed.push_back(composePickupRule(e.type, e.values));
        if (!composed.back().problem.isEmpty()) {
            ui.warn(composed.back().problem);
            return {};
        }
    }
    std::vector<qint64> ids;
    Transaction tx(m_db);
    for (size_t i = 0; i < ticked.size(); ++i) {
        // Computed inside the transaction after each insert, so the new rules get consecutive
        // numbers, the highest plus 1, plus 2 and so on.
        const qint64 id = nextNumber(m_db, QStringLiteral("JY_QDSJ00"), QStringLiteral("SJID00"));
        m_db.exec(QStringLiteral("INSERT INTO JY_QDSJ00 (SJID00, SJ0000, LX0000) VALUES (?, ?, ?)"),
            { id, composed[i].text, QString(ticked[i].type) });
        ids.push_back(id);
    }
    tx.commit();
    return ids;
}

bool PickupRules::changeRule(Interaction &ui, qint64 id, const std::vector<RuleEntry> &ticked)
{
    if (ticked.empty()) {
        ui.warn(texts::pickup::nothingTickedForChange());
        return false;
    }
    // The entry with the lowest type letter is used, the first of them when several share it; the
    // emptiness check above guarantees one exists.
    const RuleEntry &e
        = *std::min_element(ticked.begin(), ticked.end(), [](const RuleEntry &a, const RuleEntry &b) { return a.type < b.type; });
    const ComposedRule c = composePickupRule(e.type, e.values);
    if (!c.problem.isEmpty()) {
        ui.warn(c.problem);
        return false;
    }
    Transaction tx(m_db);
    const int changed
        = m_db.exec(QStringLiteral("UPDATE JY_QDSJ00 SET SJ0000 = ?, LX0000 = ? WHERE SJID00 = ?"), { c.text, QString(e.type), id });
    tx.commit();
    // False also when no rule has that number and nothing changed.
    return changed == 1;
}

bool PickupRules::deleteTime(Interaction &ui, qint64 id)
{
    if (!ui.ask(texts::pickup::deleteQuestion(), texts::pickup::questionCaption()))
        return false;
    Transaction tx(m_db);
    // On refusal the function returns without committing, so nothing is deleted.
    if (m_db.firstRow(QStringLiteral("SELECT ZLXMID FROM JY_QDPZ00 WHERE SJID00 = ? LIMIT 1"), { id })) {
        ui.warn(texts::pickup::timeAssigned());
        return false;
    }
    m_db.exec(QStringLiteral("DELETE FROM JY_QDSJ00 WHERE SJID00 = ?"), { id });
    tx.commit();
    return true;
}

bool PickupRules::deletePlace(Interaction &ui, qint64 id)
{
    if (!ui.ask(texts::pickup::deleteQuestion(), texts::pickup::questionCaption()))
        return false;
    Transaction tx(m_db);
    // As in deleteTime, the assignment check runs inside the transaction and a refusal returns
    // without committing.
    if (m_db.firstRow(QStringLiteral("SELECT ZLXMID FROM JY_QDPZ00 WHERE DDID00 = ? LIMIT 1"), { id })) {
        ui.warn(texts::pickup::placeAssigned());
        return false;
    }
    m_db.exec(QStringLiteral("DELETE FROM JY_QDDD00 WHERE DDID00 = ?"), { id });
    tx.commit();
    return true;
}

qint64 PickupRules::addPlace(const QString &name)
{
    Transaction tx(m_db);
    // Numbered the same way as rules: 1 in an empty table, otherwise the highest number plus 1.
    const qint64 id = nextNumber(m_db, QStringLiteral("JY_QDDD00"), QStringLiteral("DDID00"));
    m_db.exec(QStringLiteral("INSERT INTO JY_QDDD00 (DDID00, DDMC00) VALUES (?, ?)"), { id, name.trimmed() });
    tx.commit();
    return id;
}

void PickupRules::setPrefixName(const QString &weekday, const QString &name)
{
    Transaction tx(m_db);
    // Only renames existing rows of that weekday; when none matches, nothing is written and no row
    // is added.
    m_db.exec(QStringLiteral("UPDATE JY_QDXHQZ SET QZMC00 = ? WHERE CJXQ00 = ?"), { name.trimmed(), weekday.trimmed() });
    tx.commit();
}

void PickupRules::addPrefix(const QString &weekday, const QString &name)
{
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("INSERT INTO JY_QDXHQZ (CJXQ00, QZMC00) VALUES (?, ?)"), { weekday.trimmed(), name.trimmed() });
    tx.commit();
}

bool PickupRules::deletePrefix(Interaction &ui, const QString &weekday, const QString &name)
{
    if (!ui.ask(texts::pickup::deleteQuestion(), texts::pickup::questionCaption()))
        return false;
    Transaction tx(m_db);
    const int gone = m_db.exec(
        QStringLiteral("DELETE FROM JY_QDXHQZ WHERE CJXQ00 = ? AND COALESCE(QZMC00, '') = ?"), { weekday.trimmed(), name.trimmed() });
    tx.commit();
    return gone > 0;
}

} // namespace lis::specimen
