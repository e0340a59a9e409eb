#pragma once

#include "app/AppTexts.h"

#include <QString>
#include <optional>
#include <vector>

namespace lis {

class Database;
class Interaction;
struct Session;

// Urgent and critical report notification for clinical departments: finished urgent requests
// (state 6 or 8) of the department or ward that nobody there has acknowledged yet.

inline constexpr int kUrgentPollMs = 60000;
inline constexpr int kLampBlinkMs = 300;

// Today's unacknowledged urgent reports of the department (as department or ward).
qint64 countPendingUrgentReports(Database &db, qint64 departmentId);

// One report of the urgent-report list.
struct UrgentReport {
    qint64 requestId = 0; // JYYWID
    QString patientName;
    QString patientType; // "门诊" / "住院"
    QString bed;
    QString barcode;
    QString testDate; // PYRQ00
    QString sampleNumber; // YBH000
    QString state; // "已审核" / "已打印"
    QString item; // request item name
};
// Every unacknowledged urgent report of the department, newest first.
std::vector<UrgentReport> pendingUrgentReports(Database &db, qint64 departmentId);

// The person who takes the reports: the work number must name a staff member and the password
// must pass the user check for that same person. Messages go through `ui`; the staff id on success.
std::optional<qint64> verifyReportTaker(
    Database &db, Interaction &ui, const QString &systemCode, const QString &workNumber, const QString &password);

// Marks the listed reports as seen by the staff member (BGCKR0, BGCKSJ "YYYYMMDD HH24:MI:SS").
// Only reports of the department that are still unacknowledged change, so a report finished after
// the list was opened stays pending for the next notification. Returns the rows marked.
int acknowledgeUrgentReports(Database &db, qint64 staffId, qint64 departmentId, const std::vector<qint64> &requestIds);

// System notices (VW_HT_XTTSXX): for this subsystem or all ("-1"), valid today or later,
// addressed to no department or to the login department.
struct Notice {
    qint64 number = 0; // XH0000
    QString title;
    QString text;
    QString publisher;
    QString publishedDate; // YYYYMMDD
    QString publishedTime;
    QString validUntil; // YYYYMMDD
};

qint64 countValidNotices(Database &db, const Session &session);
// All valid notices (the notice window); descending publication order when XTXXSFJXPX is "Y".
std::vector<Notice> validNotices(Database &db, const Session &session);
// Valid notices this user has not yet read in this department (the notice pop-up).
std::vector<Notice> unreadNotices(Database &db, const Session &session);
// Records that the user read the notice in the login department.
void markNoticeRead(Database &db, const Session &session, qint64 noticeNumber);

// HT_SFQYXTXXTSGN "Y" switches the notice pop-up on; HT_XTXXTSSJJG is its interval in ms (10000
// when missing or not a positive number). Both are read directly from XT_XTCS00.
struct NoticePolling {
    bool enabled = false;
    int intervalMs = 10000;
};
NoticePolling noticePolling(Database &db);

} // namespace lis
