#pragma once

#include "core/CoreTexts.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lis {

class Database;
class Interaction;

struct Colleague {
    qint64 staffId = 0;
    QString name;
    QString workNumber;
};

struct ColleagueCheck {
    std::optional<Colleague> colleague;
    QString message; // why not; empty on success
};

// The second-person check (TfrmJY_UserCheck): an active colleague of the given department with
// that work number must confirm with the password. "对不起，您的权限不够!" when no such colleague,
// "密码不对!" when the password does not match.
ColleagueCheck checkColleague(Database &db, const QString &workNumber, const QString &password, qint64 departmentId);

// The whole confirmation: asks the identity through `ui` (caption as the caller names it), checks
// it and reports a refusal with a warning. nullopt when cancelled or refused.
std::optional<Colleague> confirmByColleague(Database &db, Interaction &ui, const QString &caption, qint64 departmentId);

// Cancellation reason (TFrmJY_Password): who cancels and why.
struct CancelReason {
    qint64 staffId = 0;
    QString workNumber;
    QString reason;
};
// The offered reasons: XT_ZD0000 CXYY00 rows in use.
QStringList cancelReasons(Database &db);
// The staff id of a work number; nullopt when there is none.
std::optional<qint64> staffIdOfWorkNumber(Database &db, const QString &workNumber);
// Validates the dialog's fields: the message to show (caption "提示") or the result.
struct CancelReasonCheck {
    std::optional<CancelReason> result;
    QString message;
};
CancelReasonCheck checkCancelReason(Database &db, const QString &workNumber, const QString &reason);

} // namespace lis
