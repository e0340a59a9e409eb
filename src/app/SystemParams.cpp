/*
 * Loads, checks and saves a user's personal settings, and lists and edits the laboratory parameter
 * table. The personal settings join two sources: the main window's session values and the user's
 * rows in XT_YHCS00, where the printers and the collection order sit beside the input settings
 * written by spBqYhcs00. loadPersonalSettings prepares the screen values, and
 * checkPersonalSettings decides whether they may be saved. savePersonalSettings runs that check,
 * writes in one transaction and only then copies the values back into the session. The lab
 * parameter functions read XT_XTCS00 rows by a filtered LIKE and update changed values by name.
 */
#include "app/SystemParams.h"

#include "app/MainWindowSession.h"
#include "core/Interaction.h"
#include "data/Database.h"
#include "data/procs/UserParams.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>

namespace lis {

QStringList searchColumnChoices()
{
    return { QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("拼音码"), QStringLiteral("五笔码"), QStringLiteral("所有") };
}

QStringList directionChoices()
{
    return { app::texts::personalSettings::prefixMatch(), app::texts::personalSettings::bothSidesMatch() };
}

QStringList defaultCollectionInfoItems()
{
    return { QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("年龄"), QStringLiteral("病历号"), QStringLiteral("科室"),
        QStringLiteral("床号"), QStringLiteral("检验项目"), QStringLiteral("标本类型"), QStringLiteral("条形码") };
}

// Starts with the default entry, then adds names from the environment variables and from
// frameworks found on PATH. A name already present in any letter case is not added again.
QStringList workstationInputMethods()
{
    QStringList out { QStringLiteral("系统默认") };
    auto add = [&](QString name) {
        name = name.trimmed();
        // XMODIFIERS takes the form "@im=fcitx", so the prefix is dropped to give the same name
        // the other sources give.
        if (name.startsWith(QLatin1String("@im=")))
            name = name.mid(4);
        if (!name.isEmpty() && name != QLatin1String("none") && !out.contains(name, Qt::CaseInsensitive))
            out << name;
    };
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    add(env.value(QStringLiteral("QT_IM_MODULE")));
    add(env.value(QStringLiteral("XMODIFIERS")));
    add(env.value(QStringLiteral("GTK_IM_MODULE")));
    for (const char *exe : { "fcitx5", "fcitx", "ibus-daemon" }) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(exe)).isEmpty())
            add(QString::fromLatin1(exe) == QLatin1String("ibus-daemon") ? QStringLiteral("ibus") : QString::fromLatin1(exe));
    }
    return out;
}

QStringList inputMethodChoices(const QStringList &workstation, const QString &stored)
{
    QStringList out = workstation;
    const QString kept = stored.trimmed();
    // The match is exact and case-sensitive. A stored "Fcitx" next to a workstation "fcitx"
    // appears as a second entry, so the stored value still passes checkPersonalSettings.
    if (!kept.isEmpty() && !out.contains(kept))
        out << kept;
    return out;
}

PersonalSettings loadPersonalSettings(Database &db, qint64 staffId, const ShellUserSettings &current)
{
    PersonalSettings s;
    s.inputMethod = current.inputMethod;
    s.searchColumn = current.searchColumn;
    // The session keeps the direction as "Y" for prefix matching. Any other value, including
    // empty, shows both-sides matching.
    s.direction = current.matchDirection == QLatin1String("Y") ? app::texts::personalSettings::prefixMatch()
                                                               : app::texts::personalSettings::bothSidesMatch();
    bool ok = false;
    const int limit = current.rowLimit.trimmed().toInt(&ok);
    // A limit that is missing, not a number or not positive shows as 30. " 50 " becomes 50, while
    // "0" and "abc" both become 30.
    s.rowLimit = ok && limit > 0 ? limit : 30;
    s.inpatientBarcodePrinter = current.inpatientBarcodePrinter;
    s.outpatientBarcodePrinter = current.outpatientBarcodePrinter;
    s.reportPrinter = current.reportPrinter;
    s.specimenPrinter = current.specimenPrinter;

    std::vector<std::pair<int, QString>> stored;
    db.forEach(QStringLiteral("SELECT NAME00, VALUE0 FROM XT_YHCS00 WHERE YGBH00 = ? AND BZ0000 = ?"),
        { staffId, app::texts::personalSettings::collectionRemark() }, [&](const Row &r) {
            bool isNumber = false;
            const int pos = r.text(QStringLiteral("VALUE0")).trimmed().toInt(&isNumber);
            // A position that is not a number gets 1000000, which puts such items after every
            // numbered one.
            stored.emplace_back(isNumber ? pos : 1000000, r.text(QStringLiteral("NAME00")).trimmed());
        });
    // The stable sort keeps the database's row order among equal positions. The loops below drop
    // empty names and duplicates, then append the standard items the user has no row for. For
    // example, stored rows 性别=2, 姓名=1 and 床号=x give 姓名, 性别, 床号, then 年龄, 病历号, 科室, 检验项目, 标本类型, 条形码.
    std::stable_sort(stored.begin(), stored.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[pos, name] : stored)
        if (!name.isEmpty() && !s.collectionOrder.contains(name))
            s.collectionOrder << name;
    for (const QString &item : defaultCollectionInfoItems())
        if (!s.collectionOrder.contains(item))
            s.collectionOrder << item;
    return s;
}

std::optional<QString> checkPersonalSettings(const PersonalSettings &s, const QStringList &inputMethods)
{
    // The checks run in screen order and stop at the first failure. Every comparison uses the
    // trimmed value, so surrounding spaces never cause a refusal.
    if (s.inputMethod.trimmed().isEmpty())
        return app::texts::personalSettings::emptyInputMethod();
    if (!inputMethods.contains(s.inputMethod.trimmed()))
        return app::texts::personalSettings::invalidInputMethod();
    if (s.searchColumn.trimmed().isEmpty())
        return app::texts::personalSettings::emptySearchColumn();
    if (!searchColumnChoices().contains(s.searchColumn.trimmed()))
        return app::texts::personalSettings::invalidSearchColumn();
    if (s.direction.trimmed().isEmpty())
        return app::texts::personalSettings::emptyDirection();
    if (!directionChoices().contains(s.direction.trimmed()))
        return app::texts::personalSettings::emptyDirection();
    return std::nullopt;
}

bool savePersonalSettings(
    Database &db, Interaction &ui, qint64 staffId, const PersonalSettings &s, const QStringList &inputMethods, ShellUserSettings &session)
{
    if (const auto refusal = checkPersonalSettings(s, inputMethods)) {
        ui.warn(*refusal);
        return false;
    }
    // The input method is cut to the stored field width. A row limit that is not positive is saved
    // as "30", which matches how loadPersonalSettings reads it back.
    const QString inputMethod = s.inputMethod.trimmed().left(ShellUserSettings::kInputSettingWidth);
    const QString searchColumn = s.searchColumn.trimmed();
    const QString rowLimit = QString::number(s.rowLimit > 0 ? s.rowLimit : 30);
    const QString direction
        = s.direction.trimmed() == app::texts::personalSettings::prefixMatch() ? QStringLiteral("Y") : QStringLiteral("N");

    Transaction tx(db);
    spBqYhcs00(db, staffId, inputMethod, searchColumn, rowLimit, direction);
    // The four printer rows are deleted and inserted again, instead of updated, so that a user
    // without earlier rows gets them too.
    db.exec(
        QStringLiteral("DELETE FROM XT_YHCS00 WHERE YGBH00 = ? AND NAME00 IN ('ZYTXMPRT','MZTXMPRT','JYBGDPRT','BB000PRT')"), { staffId });
    const std::pair<const char *, QString> printers[] = {
        { "ZYTXMPRT", s.inpatientBarcodePrinter },
        { "MZTXMPRT", s.outpatientBarcodePrinter },
        { "JYBGDPRT", s.reportPrinter },
        { "BB000PRT", s.specimenPrinter },
    };
    const QString remarks[]
        = { app::texts::personalSettings::inpatientBarcodePrinter(), app::texts::personalSettings::outpatientBarcodePrinter(),
              app::texts::personalSettings::reportPrinter(), app::texts::personalSettings::specimenPrinter() };
    Statement insert(db, QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < 4; ++i)
        insert.exec({ staffId, QString::fromLatin1(printers[i].first), printers[i].second, remarks[i] });
    Statement remove(db, QStringLiteral("DELETE FROM XT_YHCS00 WHERE YGBH00 = ? AND NAME00 = ?"));
    // Each item's old row is removed by name alone, then inserted with its 1-based place on the
    // screen and the collection remark that loadPersonalSettings filters on. Blank items are
    // skipped but still use up a place, so [姓名, "", 性别] stores 1 and 3.
    for (int i = 0; i < s.collectionOrder.size(); ++i) {
        const QString item = s.collectionOrder[i].trimmed();
        if (item.isEmpty())
            continue;
        remove.exec({ staffId, item });
        insert.exec({ staffId, item, QString::number(i + 1), app::texts::personalSettings::collectionRemark() });
    }
    tx.commit();

    // The session changes only after the commit has been reached, so it never shows values that
    // were refused or not yet written.
    session.inputMethod = inputMethod;
    session.searchColumn = searchColumn;
    session.rowLimit = rowLimit;
    session.matchDirection = direction;
    session.inpatientBarcodePrinter = s.inpatientBarcodePrinter;
    session.outpatientBarcodePrinter = s.outpatientBarcodePrinter;
    session.reportPrinter = s.reportPrinter;
    session.specimenPrinter = s.specimenPrinter;
    return true;
}

QStringList labParameterFieldChoices()
{
    return { app::texts::labParameters::nameColumn(), app::texts::labParameters::valueColumn(), app::texts::labParameters::remarkColumn() };
}

std::vector<LabParameter> queryLabParameters(Database &db, LabParameterField field, const QString &text)
{
    QString sql = QStringLiteral("SELECT NAME00, VALUE0, SUBSTR(BZ0000, 1, 100) AS BZ0000 FROM XT_XTCS00 "
                                 "WHERE (NAME00 LIKE 'JY_%' OR NAME00 = 'YS_ZHXMXZ')");
    Params params;
    if (!text.isEmpty()) {
        const QString column = field == LabParameterField::Value ? QStringLiteral("VALUE0")
            : field == LabParameterField::Remark                 ? QStringLiteral("BZ0000")
                                                                 : QStringLiteral("NAME00");
        // The text is escaped and wrapped in '%', so characters such as '%' and '_' that the user
        // types are matched literally anywhere in the column. An empty text adds no filter. Any
        // field other than Value or Remark searches the name.
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ? ESCAPE '\\'");
        params << QStringLiteral("%") + Dialect::escapeLike(text) + QStringLiteral("%");
    }
    sql += QStringLiteral(" ORDER BY NAME00");
    std::vector<LabParameter> out;
    db.forEach(sql, params, [&](const Row &r) {
        out.push_back({ r.text(QStringLiteral("NAME00")), r.text(QStringLiteral("VALUE0")), r.text(QStringLiteral("BZ0000")) });
    });
    return out;
}

bool saveLabParameters(Database &db, Interaction &ui, const std::vector<std::pair<QString, QString>> &changes)
{
    // Every value is checked before anything is written, so one value over 500 characters means no
    // change is saved at all.
    for (const auto &[name, value] : changes) {
        if (value.size() > 500) {
            ui.warn(app::texts::labParameters::tooLong(name));
            return false;
        }
    }
    Transaction tx(db);
    Statement update(db, QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = ? WHERE NAME00 = ?"));
    // Each change updates the row with that name. A name with no row updates nothing and does not
    // refuse the save.
    for (const auto &[name, value] : changes)
        update.exec({ value, name });
    tx.commit();
    return true;
}

} // namespace lis
