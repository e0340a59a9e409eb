/*
 * Handles a second login for a result reviewer, checked against the already open database and
 * written into the existing Session. reviewerLogin() checks the subsystem and review rights before
 * the password, and reviewerStatusText() shows the reviewer only when the JY_SFQYXTSYH parameter
 * is "Y".
 */
#include "app/LoginReviewer.h"

#include "app/LoginFlow.h"
#include "core/UserCheck.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"

namespace lis {

bool hasReviewRight(Database &db, const QString &systemCode, const QString &workNumber)
{
    // The review right is a module right whose internal module name equals reviewModuleName(),
    // matched through XT_XTMK00.
    return db
        .firstRow(QStringLiteral("SELECT A.XTDM00 FROM VW_XT_YHMKQX A JOIN XT_XTMK00 B ON A.MKDM00 = B.MKDM00 "
                                 "WHERE B.MKNBMC = ? AND A.XTDM00 = ? AND A.YGBH00 IN "
                                 "(SELECT YGBH00 FROM BM_YGBM00 WHERE CZBZ00 = '1' AND UPPER(XKH000) = ?)"),
            { reviewModuleName(), systemCode, workNumber.trimmed().toUpper() })
        .has_value();
}

ReviewerLoginResult reviewerLogin(Database &db, Interaction &ui, Session &session, const QString &typedWorkNumber, const QString &password)
{
    const QString workNumber = typedWorkNumber.trimmed().toUpper();
    if (workNumber.isEmpty())
        return { false, app::texts::login::enterWorkNumber() };
    if (!hasSubsystemRight(db, session.systemCode, workNumber))
        return { false, app::texts::login::noSubsystemRight() };
    if (!hasReviewRight(db, session.systemCode, workNumber))
        return { false, app::texts::login::noReviewRight() };
    // The password check always uses the work-number login type, whatever the workstation's login
    // kind.
    const qint64 id = checkUser(db, ui, session.systemCode, login_type::workNumber(), workNumber, password);
    if (id <= 0)
        return { false, app::texts::login::forCode(id) };
    const auto who = db.firstRow(QStringLiteral("SELECT XKH000, ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = ?"), { id });
    session.reviewerId = id;
    // If the staff row is missing, the typed work number is kept and the name stays empty.
    session.reviewerWorkNumber = who ? who->text(QStringLiteral("XKH000")).trimmed().toUpper() : workNumber;
    session.reviewerName = who ? who->text(QStringLiteral("ZWXM00")).trimmed() : QString();
    return { true, {} };
}

QString reviewerStatusText(const Session &session, const Parameters &params)
{
    // The parameter defaults to "N", so the text stays hidden unless it is set.
    if (!session.hasReviewer() || params.getCS(QStringLiteral("JY_SFQYXTSYH"), QStringLiteral("N")) != QLatin1String("Y"))
        return {};
    return app::texts::reviewer::statusPrefix() + session.reviewerName;
}

} // namespace lis
