#pragma once

#include "data/DbError.h"

#include <QString>

namespace lis {

class Database;
struct Session;

// What the error dialog (TfrmMessage) shows for a database error: the part meant for the user,
// the number of the error class, the raw text for the details pane and the advice ("建议：").
struct ErrorReport {
    QString caption; // the given caption, else the application title
    QString number; // "20000" own procedure, "00001" duplicate, "01400" required, "02292" referenced; else empty
    QString message;
    QString details; // the engine's text as it came
    QString advice;
};

// ShowDbError's reduction: an error raised by one of our procedures shows its own text; a
// duplicate key, an empty required column or a reference that blocks the change get clear
// messages with advice; anything else shows the first line of the engine's text.
ErrorReport reduceDbError(
    const QString &engineText, DbError::Kind kind = DbError::Kind::Other, const QString &caption = {}, const QString &advice = {});
inline ErrorReport reduceDbError(const DbError &e, const QString &caption = {}, const QString &advice = {})
{
    return reduceDbError(e.engineText(), e.kind(), caption, advice);
}

// The text printed or saved for a report: the message, the number and the details.
QString errorReportText(const ErrorReport &report);

// "保存(&S)": stores the text in XT_ERROR0 with the session's staff, name, computer and system code;
// line breaks are removed. Returns the new E_ID00.
qint64 saveErrorReport(Database &db, const Session &session, const QString &text);

} // namespace lis
