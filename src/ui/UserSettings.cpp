/*
 * Reads and writes one staff member's rows of XT_YHCS00, keyed by name, and builds two stores on
 * top of them. LookupPreferences maps four such rows to the look-up settings, and ColumnWidthStore
 * packs a grid's widths into one comma-separated row. Every write goes through setValue, which
 * replaces the row.
 */
#include "ui/UserSettings.h"

#include "data/Database.h"

namespace lis {

std::optional<QString> UserSettings::value(const QString &name) const
{
    const auto row = m_db.firstRow(QStringLiteral("SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = ? AND NAME00 = ?"), { m_staffId, name });
    if (!row)
        return std::nullopt;
    return row->text(QStringLiteral("VALUE0")).trimmed();
}

QString UserSettings::value(const QString &name, const QString &fallback) const
{
    const auto v = value(name);
    // A value that is empty after trimming counts as missing.
    return v && !v->isEmpty() ? *v : fallback;
}

void UserSettings::setValue(const QString &name, const QString &value, const QString &remark)
{
    // The delete and insert run in one transaction, committed only after both succeed, so a name
    // never holds two rows for the same user.
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("DELETE FROM XT_YHCS00 WHERE YGBH00 = ? AND NAME00 = ?"), { m_staffId, name });
    m_db.exec(QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) VALUES (?, ?, ?, ?)"),
        { m_staffId, name, value, remark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(remark) });
    tx.commit();
}

void UserSettings::remove(const QString &name)
{
    m_db.exec(QStringLiteral("DELETE FROM XT_YHCS00 WHERE YGBH00 = ? AND NAME00 = ?"), { m_staffId, name });
}

LookupPreferences LookupPreferences::fromTexts(const QString &fzsrf0, const QString &iptdrt, const QString &rtnrum, const QString &hzsrf0)
{
    LookupPreferences p;
    if (const auto col = lookupColumnFromCaption(fzsrf0))
        p.searchColumn = *col;
    const QString dir = iptdrt.trimmed();
    // The test is exact and case-sensitive: "Y" or blank gives prefix, "N" gives contains, and
    // "W", "y" or any other text gives in-order.
    if (dir.isEmpty() || dir == QStringLiteral("Y"))
        p.direction = MatchDirection::Prefix;
    else if (dir == QStringLiteral("N"))
        p.direction = MatchDirection::Contains;
    else
        p.direction = MatchDirection::InOrder;
    bool ok = false;
    const int limit = rtnrum.trimmed().toInt(&ok);
    // "30 " gives 30, while "0", "-5" or "abc" keep the default.
    if (ok && limit > 0)
        p.rowLimit = limit;
    if (!hzsrf0.trimmed().isEmpty())
        p.inputMethod = hzsrf0.trimmed();
    return p;
}

LookupPreferences LookupPreferences::load(const UserSettings &settings)
{
    // The empty fallback turns a missing row into empty text, which fromTexts maps to its
    // defaults.
    return fromTexts(settings.value(QStringLiteral("FZSRF0"), {}), settings.value(QStringLiteral("IPTDRT"), {}),
        settings.value(QStringLiteral("RTNRUM"), {}), settings.value(QStringLiteral("HZSRF0"), {}));
}

QString LookupPreferences::directionText() const
{
    switch (direction) {
    case MatchDirection::Prefix:
        return QStringLiteral("Y");
    case MatchDirection::Contains:
        return QStringLiteral("N");
    case MatchDirection::InOrder:
        return QStringLiteral("W");
    }
    return QStringLiteral("Y");
}

void LookupPreferences::save(UserSettings &settings) const
{
    settings.setValue(QStringLiteral("HZSRF0"), inputMethod);
    settings.setValue(QStringLiteral("FZSRF0"), lookupColumnCaption(searchColumn));
    settings.setValue(QStringLiteral("RTNRUM"), QString::number(rowLimit));
    settings.setValue(QStringLiteral("IPTDRT"), directionText());
}

QString ColumnWidthStore::settingName(const QString &formName, const QString &gridName)
{
    return formName + u'.' + gridName;
}

QList<int> ColumnWidthStore::load(const QString &formName, const QString &gridName) const
{
    QList<int> out;
    const auto stored = m_settings.value(settingName(formName, gridName));
    if (!stored || stored->isEmpty())
        return out;
    for (const QString &part : stored->split(u',')) {
        bool ok = false;
        const int w = part.trimmed().toInt(&ok);
        // A damaged entry keeps the column's own width rather than collapsing it.
        out << (ok && w > 0 && w < 5000 ? w : -1);
    }
    return out;
}

void ColumnWidthStore::save(const QString &formName, const QString &gridName, const QList<int> &widths)
{
    QStringList parts;
    for (int w : widths)
        parts << QString::number(w);
    m_settings.setValue(settingName(formName, gridName), parts.join(u','), QStringLiteral("列宽"));
}

} // namespace lis
