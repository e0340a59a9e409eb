#pragma once

#include <QDateTime>
#include <QString>

namespace lis {

class Database;

// Translates an Oracle date format ("YYYY.MM.DD", "YYYYMMDD", "HH24:MI:SS", "YYYY-MM-DD HH24:MI:SS")
// into a QDateTime format. Letters the translation does not know are kept as literal text.
QString oracleToQtFormat(const QString &oracleFormat);

// ServerDateText: the server's clock as text in the given Oracle format; an empty or blank format
// means "YYYY.MM.DD".
QString serverDateText(Database &db, const QString &format = {});
// ServerDateTime: the server's clock.
QDateTime serverDateTime(Database &db);
// CheckDateText: whether the text is a date in the process format "YYYY.MM.DD" (one- or two-digit
// month and day, as the server accepts them). The text never becomes part of any SQL.
bool checkDateText(const QString &text);

// NextSequence / CancelSequence: the named business numbers of the server procedures.
QString nextSequence(Database &db, const QString &name);
void cancelSequence(Database &db, const QString &name, const QString &value, const QString &flag = {});

// PinyinWubi: pinyin and Wubi short codes of a Chinese name, trimmed.
struct ShortCodes {
    QString pinyin;
    QString wubi;
};
ShortCodes pinyinWubi(const QString &text);

} // namespace lis
