#pragma once

#include "ui/LookupConfig.h"

#include <QList>
#include <QString>
#include <optional>

namespace lis {

class Database;

// The per-user rows of XT_YHCS00 (staff id, name, value, remark) for one staff member.
class UserSettings {
public:
    UserSettings(Database &db, qint64 staffId)
        : m_db(db)
        , m_staffId(staffId)
    {
    }

    qint64 staffId() const { return m_staffId; }
    // The stored value (trimmed); nullopt when the user has no row of that name.
    std::optional<QString> value(const QString &name) const;
    // The stored value, or the default when there is no row or the row is empty.
    QString value(const QString &name, const QString &fallback) const;
    // Replaces the user's row of that name, in its own transaction (or the caller's).
    void setValue(const QString &name, const QString &value, const QString &remark = {});
    void remove(const QString &name);

private:
    Database &m_db;
    qint64 m_staffId;
};

// The look-up settings of a user: search column (FZSRF0), match direction (IPTDRT), row limit
// (RTNRUM) and the preferred Chinese input method (HZSRF0). The main window keeps them for the
// session; every look-up edit takes them when its form is activated.
struct LookupPreferences {
    LookupColumn searchColumn = LookupColumn::Pinyin;
    MatchDirection direction = MatchDirection::Prefix;
    int rowLimit = 30;
    QString inputMethod = QStringLiteral("王码五笔型");

    // From the stored texts: FZSRF0 "编码"/"名称"/"拼音码"/"五笔码"/"所有" (anything else: pinyin),
    // IPTDRT "Y" prefix, "N" both sides, any other non-empty text the in-order pattern (empty: "Y"),
    // RTNRUM a positive whole number (otherwise 30).
    static LookupPreferences fromTexts(const QString &fzsrf0, const QString &iptdrt, const QString &rtnrum, const QString &hzsrf0 = {});
    static LookupPreferences load(const UserSettings &settings);
    // The settings as stored: what the personal settings screen writes.
    void save(UserSettings &settings) const;
    QString directionText() const; // "Y", "N" or "W"

    bool operator==(const LookupPreferences &) const = default;
};

// Grid column widths kept per user: one XT_YHCS00 row per grid, named "<form>.<grid>", holding the
// widths separated by commas. A saved list that no longer fits the grid is ignored column by column.
class ColumnWidthStore {
public:
    explicit ColumnWidthStore(UserSettings &settings)
        : m_settings(settings)
    {
    }
    static QString settingName(const QString &formName, const QString &gridName);
    QList<int> load(const QString &formName, const QString &gridName) const;
    void save(const QString &formName, const QString &gridName, const QList<int> &widths);

private:
    UserSettings &m_settings;
};

} // namespace lis
