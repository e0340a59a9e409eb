#pragma once

#include "app/AppTexts.h"

#include <QString>

namespace lis {

class Database;
class Interaction;
class Parameters;
struct Session;

// The main-window module whose holders may review results.
inline QString reviewModuleName()
{
    return QStringLiteral("Act_LIS_JYJGCLSHQX");
}

// True when the user (by work number) holds the review module of the subsystem.
bool hasReviewRight(Database &db, const QString &systemCode, const QString &workNumber);

struct ReviewerLoginResult {
    bool ok = false;
    QString message; // why not (shown to the user); empty on success
};

// TfrmSHRDL: a second, independent login of a result reviewer. Checks in order: a work number
// was typed, the subsystem right, the review right, the password (the user check with the login's
// messages). On success the reviewer's work number and name go into the session.
ReviewerLoginResult reviewerLogin(Database &db, Interaction &ui, Session &session, const QString &workNumber, const QString &password);

// Status-bar text of the reviewer ("审核:" + name) when JY_SFQYXTSYH is "Y", else empty.
QString reviewerStatusText(const Session &session, const Parameters &params);

} // namespace lis
