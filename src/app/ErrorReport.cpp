/*
 * Turns a database engine's error text into what the error dialog shows, and stores such texts.
 * reduceDbError keeps the caller's kind, or guesses one from the text when it is Other, picks out
 * any named columns, and fills message, class number and advice for that kind; a given caption or
 * advice overrides the defaults. errorReportText joins message, number and raw details for
 * printing or saving, and saveErrorReport writes that text as one line into XT_ERROR0 with a
 * sequence id and the server's time.
 */
#include "app/ErrorReport.h"

#include "app/AppContext.h"
#include "core/Session.h"
#include "data/Database.h"

#include <QRegularExpression>

namespace lis {

namespace {

// Columns named in the engines' constraint texts: SQLite "…failed: T.C, T.D", PostgreSQL
// 'column "c"' and 'Key (a, b)=(…)'.
QString namedColumns(const QString &text)
{
    // The capture class allows dots, commas and blanks, so a list such as "T.C, T.D" is kept
    // whole.
    static const QRegularExpression sqlite(QStringLiteral(R"(constraint failed:\s*([A-Za-z0-9_., ]+))"));
    static const QRegularExpression pgColumn(QStringLiteral(R"(column \"([A-Za-z0-9_]+)\")"));
    static const QRegularExpression pgKey(QStringLiteral(R"(Key \(([^)]*)\)=\(([^)]*)\))"));
    // The key form is tried first because it also yields the values: 'Key (code, ward)=(A1, 3)'
    // gives "CODE, WARD=A1, 3".
    if (auto m = pgKey.match(text); m.hasMatch())
        return m.captured(1).toUpper() + u'=' + m.captured(2);
    if (auto m = pgColumn.match(text); m.hasMatch())
        return m.captured(1).toUpper();
    // SQLite "UNIQUE constraint failed: T.code" gives "T.CODE"; trimming drops the blank the
    // capture may end on.
    if (auto m = sqlite.match(text); m.hasMatch())
        return m.captured(1).trimmed().toUpper();
    return {};
}

DbError::Kind kindFromText(const QString &text)
{
    // Matching is on the lower-cased text, and the first test that hits wins. Connection and
    // Serialization never come from here, only from a kind the caller passes.
    const QString t = text.toLower();
    if (t.contains(QLatin1String("ora-20000")))
        return DbError::Kind::Application;
    if (t.contains(QLatin1String("ora-00001")) || t.contains(QLatin1String("unique constraint"))
        || t.contains(QLatin1String("duplicate key")))
        return DbError::Kind::UniqueViolation;
    if (t.contains(QLatin1String("ora-01400")) || t.contains(QLatin1String("not null constraint"))
        || t.contains(QLatin1String("not-null constraint")))
        return DbError::Kind::NotNull;
    if (t.contains(QLatin1String("ora-02292")) || t.contains(QLatin1String("foreign key")))
        return DbError::Kind::ForeignKey;
    return DbError::Kind::Other;
}

// The application text of "ORA-20000: text\nORA-06512: at …": the segment after the code, up to
// the next line.
QString applicationText(const QString &text)
{
    static const QRegularExpression ora(QStringLiteral(R"(ORA-20000:\s*([^\r\n]*))"));
    if (auto m = ora.match(text); m.hasMatch())
        return m.captured(1).trimmed();
    // Without an ORA-20000 segment the whole text is shown, trimmed.
    return text.trimmed();
}

QString firstLine(const QString &text)
{
    // Runs of CR and LF split the text; the first line that is not blank after trimming is
    // returned, and an all-blank text falls through to its own trimmed form.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return text.trimmed();
}

} // namespace

ErrorReport reduceDbError(const QString &engineText, DbError::Kind kind, const QString &caption, const QString &advice)
{
    ErrorReport r;
    r.caption = caption.isEmpty() ? AppContext::applicationTitle() : caption;
    r.details = engineText;
    // Only Other is re-read from the text, so a kind the caller names is never overridden by the
    // wording.
    if (kind == DbError::Kind::Other)
        kind = kindFromText(engineText);
    // Worked out for every kind but used only by the duplicate and required-column messages.
    const QString columns = namedColumns(engineText);
    switch (kind) {
    case DbError::Kind::Application:
        r.number = QStringLiteral("20000");
        r.message = applicationText(engineText);
        r.advice = QStringLiteral("请按提示修改后重试。");
        break;
    case DbError::Kind::UniqueViolation:
        r.number = QStringLiteral("00001");
        r.message = columns.isEmpty() ? QStringLiteral("数据重复：要保存的记录已经存在，不能重复保存。")
                                      : QStringLiteral("数据重复：要保存的记录（%1）已经存在，不能重复保存。").arg(columns);
        r.advice = QStringLiteral("请检查编码等不能重复的项目，改为未使用的值后再保存。");
        break;
    case DbError::Kind::NotNull:
        r.number = QStringLiteral("01400");
        r.message = columns.isEmpty() ? QStringLiteral("必填项目为空，不能保存。")
                                      : QStringLiteral("必填项目（%1）为空，不能保存。").arg(columns);
        r.advice = QStringLiteral("请填写所有必填项目后再保存。");
        break;
    case DbError::Kind::ForeignKey:
        r.number = QStringLiteral("02292");
        r.message = QStringLiteral("该记录已被其他数据引用（或引用的数据不存在），不能完成操作。");
        r.advice = QStringLiteral("请先处理引用该记录的数据，或检查所引用的编码是否存在。");
        break;
    // Connection and Serialization set no number, so errorReportText adds no bracketed class.
    case DbError::Kind::Connection:
        r.message = QStringLiteral("数据库连接失败：%1").arg(firstLine(engineText));
        r.advice = QStringLiteral("请查询网络是否正常，然后重新登录。");
        break;
    case DbError::Kind::Serialization:
        r.message = QStringLiteral("数据正被其他工作站修改，本次操作未完成。");
        r.advice = QStringLiteral("请稍后重试。");
        break;
    case DbError::Kind::Other:
        r.message = firstLine(engineText);
        r.advice = QStringLiteral("请保存错误信息并联系系统管理员。");
        break;
    }
    // A caller's advice replaces the per-kind advice for every kind.
    if (!advice.isEmpty())
        r.advice = advice;
    return r;
}

QString errorReportText(const ErrorReport &report)
{
    QString text = report.message;
    if (!report.number.isEmpty())
        text += QStringLiteral(" [%1]").arg(report.number);
    // Details are left out when they equal the message, as for a one-line Other text that needed
    // no trimming, so the same line is not shown twice.
    if (!report.details.isEmpty() && report.details != report.message)
        text += QStringLiteral("\n") + report.details;
    return text;
}

qint64 saveErrorReport(Database &db, const Session &session, const QString &text)
{
    // CR and LF are removed without a blank in their place, so the lines run straight into each
    // other.
    QString oneLine = text;
    oneLine.remove(u'\r');
    oneLine.remove(u'\n');
    // The sequence value is taken and the row inserted inside one transaction, which is committed
    // only after the insert.
    Transaction tx(db);
    const qint64 id = db.nextval(QStringLiteral("SQ_XT_ERROR0_E_ID00"));
    // The server's clock, not the workstation's, dates the row, as "yyyyMMdd HH:mm:ss".
    const QDateTime now = db.serverNow();
    db.exec(QStringLiteral("INSERT INTO XT_ERROR0 (E_ID00, E_YGBH, E_NAME, E_JSJ0, E_XTDM, E_MSG0, E_RQSJ) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { id, session.staffId, session.staffName, session.computerName, session.systemCode, oneLine,
            now.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) });
    tx.commit();
    return id;
}

} // namespace lis
