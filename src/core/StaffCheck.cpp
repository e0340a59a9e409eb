/*
 * Checks staff identities against BM_YGBM00 for the second-person confirmation and for the
 * cancellation-reason dialog. checkColleague looks up an active member of the given department by
 * work number and matches the typed password, and confirmByColleague wraps it with the identity
 * prompt and a warning on refusal. staffIdOfWorkNumber feeds checkCancelReason, which checks the
 * dialog's fields in a fixed order and stops at the first problem. cancelReasons supplies the list
 * the dialog offers.
 */
#include "core/StaffCheck.h"

#include "core/Password.h"
#include "core/Interaction.h"
#include "data/Database.h"

namespace lis {

// The work number is trimmed and upper-cased to match UPPER(XKH000); when several rows share it,
// the lowest YGBH00 wins.
ColleagueCheck checkColleague(Database &db, const QString &workNumber, const QString &typed, qint64 departmentId)
{
    // Only active staff confirm: the same rule as the login.
    const auto row = db.firstRow(QStringLiteral("SELECT YGBH00, XKH000, ZWXM00, YHKL00, DLMM00 FROM BM_YGBM00 "
                                                "WHERE UPPER(XKH000) = ? AND CZBZ00 = '1' AND BMBH00 = ? ORDER BY YGBH00 LIMIT 1"),
        { workNumber.trimmed().toUpper(), departmentId });
    if (!row)
        return { std::nullopt, core::texts::colleague::notAllowed() };
    const qint64 id = row->integer(QStringLiteral("YGBH00"));
    const QString digest = row->text(QStringLiteral("YHKL00")).trimmed();
    // A blank YHKL00 means the row keeps no digest, so the reversible DLMM00 is compared instead;
    // otherwise any answer of matchStored other than No counts as a match.
    const bool ok = digest.isEmpty() ? password::matchReversible(id, row->text(QStringLiteral("DLMM00")), typed)
                                     : password::matchStored(id, digest, typed) != password::Match::No;
    if (!ok)
        return { std::nullopt, core::texts::colleague::wrongPassword() };
    return { Colleague { id, row->text(QStringLiteral("ZWXM00")).trimmed(), row->text(QStringLiteral("XKH000")).trimmed().toUpper() }, {} };
}

std::optional<Colleague> confirmByColleague(Database &db, Interaction &ui, const QString &caption, qint64 departmentId)
{
    // An empty caption falls back to the standard colleague caption.
    const auto identity = ui.askIdentity(caption.isEmpty() ? core::texts::colleague::caption() : caption);
    if (!identity)
        return std::nullopt;
    ColleagueCheck check = checkColleague(db, identity->workNumber, identity->password, departmentId);
    // Only a refusal warns; a cancelled prompt already returned nullopt without any message.
    if (!check.colleague)
        ui.warn(check.message);
    return check.colleague;
}

QStringList cancelReasons(Database &db)
{
    QStringList out;
    db.forEach(QStringLiteral("SELECT VALUE0 FROM XT_ZD0000 WHERE ZDBM00 = 'CXYY00' AND YXBZ00 = '1' ORDER BY DM0000"), {},
        [&](const Row &r) { out << r.text(QStringLiteral("VALUE0")).trimmed(); });
    return out;
}

std::optional<qint64> staffIdOfWorkNumber(Database &db, const QString &workNumber)
{
    const QString upper = workNumber.trimmed().toUpper();
    // A blank work number answers nullopt without querying.
    if (upper.isEmpty())
        return std::nullopt;
    // Unlike checkColleague, this ignores CZBZ00 and the department, so inactive staff and other
    // departments are found too.
    const auto row = db.firstRow(QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE UPPER(XKH000) = ? ORDER BY YGBH00 LIMIT 1"), { upper });
    if (!row)
        return std::nullopt;
    return row->integer(QStringLiteral("YGBH00"));
}

CancelReasonCheck checkCancelReason(Database &db, const QString &workNumber, const QString &reason)
{
    // Checked in order: work number typed, work number known, reason typed; for example a known
    // number with a blank reason gets the reasonMissing message.
    if (workNumber.trimmed().isEmpty())
        return { std::nullopt, core::texts::colleague::enterWorkNumber() };
    const auto id = staffIdOfWorkNumber(db, workNumber);
    if (!id)
        return { std::nullopt, core::texts::colleague::unknownWorkNumber() };
    if (reason.trimmed().isEmpty())
        return { std::nullopt, core::texts::colleague::reasonMissing() };
    return { CancelReason { *id, workNumber.trimmed().toUpper(), reason.trimmed() }, {} };
}

} // namespace lis
