#pragma once

#include "app/AppTexts.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace lis {

class Database;
class Interaction;
struct ShellUserSettings;

// ---- Personal settings (TfrmSysParams, "系统参数设置") ----

// Search columns of the look-up edit as the screen offers them.
QStringList searchColumnChoices(); // "编码", "名称", "拼音码", "五笔码", "所有"
QStringList directionChoices(); // "向后模糊匹配", "前后模糊匹配"
// Items of the specimen-collection information, in their standard order.
QStringList defaultCollectionInfoItems();

// Chinese input methods of this workstation: the input method framework the desktop runs
// (QT_IM_MODULE, XMODIFIERS, GTK_IM_MODULE) and the frameworks installed on PATH, plus "系统默认".
QStringList workstationInputMethods();
// What the input method list offers: the workstation's input methods and, after them, the one the
// user has stored when the workstation does not have it, so the screen can be saved as first shown.
QStringList inputMethodChoices(const QStringList &workstation, const QString &stored);

// The screen's values.
struct PersonalSettings {
    QString inputMethod;
    QString searchColumn;
    QString direction; // "向后模糊匹配" or "前后模糊匹配"
    int rowLimit = 30;
    QString inpatientBarcodePrinter;
    QString outpatientBarcodePrinter;
    QString reportPrinter;
    QString specimenPrinter;
    QStringList collectionOrder;
};

// On show: the user's current settings (kept by the main window) and the collection order stored
// for the user; items the user has no position for follow in their standard order.
PersonalSettings loadPersonalSettings(Database &db, qint64 staffId, const ShellUserSettings &current);
// The first refusal message, or nothing when the values may be saved.
std::optional<QString> checkPersonalSettings(const PersonalSettings &s, const QStringList &inputMethods);
// "确定(&Q)": checks (messages through `ui`), then the input settings through SP_BQ_YHCS00, the four
// printers and the collection order, in one transaction. On success the session's settings are
// updated and true is returned.
bool savePersonalSettings(
    Database &db, Interaction &ui, qint64 staffId, const PersonalSettings &s, const QStringList &inputMethods, ShellUserSettings &session);

// ---- Laboratory parameter table (TfrmJY_SystemParam, "用户系统参数设置") ----

struct LabParameter {
    QString name;
    QString value;
    QString remark; // first 100 characters
};

enum class LabParameterField { Name, Value, Remark };
QStringList labParameterFieldChoices(); // "名称", "值", "备注"

// The laboratory parameters (JY_ names and YS_ZHXMXZ); with a text, only those whose chosen column
// contains it. Ordered by name.
std::vector<LabParameter> queryLabParameters(Database &db, LabParameterField field = LabParameterField::Name, const QString &text = {});

// "保存(&S)": writes the changed values (name -> value) in one transaction. Refused with a message
// when a value is too long; returns whether it saved.
bool saveLabParameters(Database &db, Interaction &ui, const std::vector<std::pair<QString, QString>> &changes);

} // namespace lis
