#pragma once

#include "app/AppTexts.h"

#include <QString>

namespace lis {

class Database;
class Interaction;
struct Session;

// The session values of a staff member after login: name and work number, group level, and the
// hospital (the first row of XT_YYXX00 with FLAG00 '0' or '1'; the department's hospital replaces
// it when the session log opens). Department, login type and computer are the caller's.
void loadSessionValues(Database &db, Session &session, qint64 staffId);

// OpenSessionLog: a new XT_XTRZ00 row for the session (number from SQ_XT_XTRZ00_LSH000), then
// the hospital of the session's department. Sets session.sessionId and session.sessionLogNo.
void openSessionLog(Database &db, Session &session);

// CloseSessionLog: the leaving date and time of the session's row. On program exit the
// workstation's service device and window are released as well.
enum class SessionEnd { SwitchUser, ProgramExit };
void closeSessionLog(Database &db, Session &session, SessionEnd end);

// The service-window registration after login (parameters XT_SQIPDZ and YF_CKJRZTXG "Y"): the
// workstation's device (by address) is marked busy and, with YF_CKJRZTXG, one of the
// department's service windows is taken. Returns false when the user refused the registration;
// the login then ends with "无权在该部门操作该系统！".
bool registerServiceWindow(Database &db, Interaction &ui, Session &session);

} // namespace lis
