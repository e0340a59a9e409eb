#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {
class Database;
class Interaction;
} // namespace lis

namespace lis::specimen {

// The pickup-time rules of report pickup (JY_QDSJ00). A rule is stored as its sentence with the
// entered values in square brackets; the type (LX0000, A to F) says which sentence. The client
// only composes and prints these texts; it never turns them into a date.

// What a bracketed value of a sentence holds.
enum class RuleSlot {
    Text, // type A: the whole rule as free text
    Time, // HH:MM
    Days, // a number of days
    Weekday, // 一 二 三 四 五 六 日 (type F; both of its weekday places hold the same day)
};

// The types in their order, "ABCDEF".
QString pickupRuleTypes();
// The places of a type's sentence, in order; empty for an unknown type.
std::vector<RuleSlot> pickupRuleSlots(QChar type);
// The fixed words of a type's sentence around its places: one more than the places (the entry
// panel shows them between its fields).
QStringList pickupRuleWords(QChar type);
// The weekdays type F offers.
QStringList pickupRuleWeekdays();

// The sentence of `type` with `values` (one per slot) in its brackets. Times are written HH:MM
// ("8:5" becomes "08:05"). A missing time or number of days returns the message that refuses it.
struct ComposedRule {
    QString text;
    QString problem; // empty when composed
};
ComposedRule composePickupRule(QChar type, const QStringList &values);
// The values of a stored rule text of `type`, one per slot; nullopt when the text is not that
// type's sentence (hand-edited rows: the panel then stays empty).
std::optional<QStringList> parsePickupRule(QChar type, const QString &text);

// One ticked line of the entry panel.
struct RuleEntry {
    QChar type;
    QStringList values;
};

// The pickup rules' storage.
class PickupRules {
public:
    explicit PickupRules(Database &db);

    // Every requestable laboratory item without an assignment gets an empty one (on showing the
    // window). Returns how many were added.
    int addMissingAssignments();
    // Stores the time and place of an item; both are required. Returns false when refused.
    bool saveAssignment(Interaction &ui, qint64 item, std::optional<qint64> time, std::optional<qint64> place, bool inUse = true);

    // Appends one rule per ticked entry, in the order A to F, numbered on from the highest
    // number. Refuses everything when nothing is ticked or one entry is incomplete. Returns the
    // new numbers.
    std::vector<qint64> addRules(Interaction &ui, std::vector<RuleEntry> ticked);
    // Re-composes rule `id` from the first ticked entry.
    bool changeRule(Interaction &ui, qint64 id, const std::vector<RuleEntry> &ticked);
    // Deletes after the question; refused while any item is assigned the time or place.
    bool deleteTime(Interaction &ui, qint64 id);
    bool deletePlace(Interaction &ui, qint64 id);
    // A new place named `name`, numbered on from the highest; returns its number.
    qint64 addPlace(const QString &name);

    // Weekday prefixes of the pickup serial (JY_QDXHQZ).
    void setPrefixName(const QString &weekday, const QString &name);
    void addPrefix(const QString &weekday, const QString &name);
    bool deletePrefix(Interaction &ui, const QString &weekday, const QString &name);

private:
    Database &m_db;
};

} // namespace lis::specimen
