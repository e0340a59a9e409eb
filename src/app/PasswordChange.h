#pragma once

#include "app/AppTexts.h"

#include <QDate>
#include <QString>

namespace lis {

class Database;
class Interaction;
struct Session;

// Password lifetime: XT_XTCS00 DLXTMMXQ days (absent, 0 or not a number: never expires) against
// BM_YGBM00.MMQRRQ (YYYYMMDD). Due when the date is missing or more than that many days before
// `today` (the workstation's date).
int passwordLifetimeDays(Database &db);
bool passwordRenewalDue(Database &db, qint64 staffId, const QDate &today);

// Which password a change sets.
enum class PasswordKind {
    Login, // BM_YGBM00.YHKL00
    Second, // BM_YGBM00.YHKL01 (offered when XT_SFQYDEGMM is not "N")
    IcCard, // IC_YHXX00.ICKMM0 of the valid card
};

// Checks a password of the staff member without changing anything (the login password: the
// digest column, or the older reversible form while the digest column is empty).
bool verifyPassword(Database &db, qint64 staffId, PasswordKind kind, const QString &password);

// The change of a password (TfrmChangePasswd and the renewal page of TFrmConfirmpasswd): the old
// password must match, the new one must be typed twice alike; an empty new password is asked
// about first. Stores the new password as a hash; the login password also gets today's date as
// its change date. Reports every failure and the success through `ui`; true when changed.
bool changePassword(Database &db, Interaction &ui, qint64 staffId, PasswordKind kind, const QString &oldPassword,
    const QString &newPassword, const QString &repeated);

} // namespace lis
