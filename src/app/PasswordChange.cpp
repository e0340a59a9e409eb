/*
 * Checks and changes a staff member's passwords. The lifetime read from XT_XTCS00 decides whether
 * the login password is due for renewal. verifyPassword matches typed text against the login,
 * second or IC-card password, and changePassword runs that check before storing a new hash. Each
 * change is one transaction on BM_YGBM00 or IC_YHXX00.
 */
#include "app/PasswordChange.h"

#include "core/Password.h"
#include "core/Interaction.h"
#include "data/Database.h"

namespace lis {

int passwordLifetimeDays(Database &db)
{
    bool ok = false;
    const int days
        = db.scalarText(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'DLXTMMXQ'"), {}, QString()).trimmed().toInt(&ok);
    // A missing row, blank text, a non-number, or a zero or negative count all give 0, which
    // passwordRenewalDue reads as no expiry.
    return ok && days > 0 ? days : 0;
}

bool passwordRenewalDue(Database &db, qint64 staffId, const QDate &today)
{
    const int days = passwordLifetimeDays(db);
    if (days <= 0)
        return false;
    const QString changed
        = db.scalarText(QStringLiteral("SELECT COALESCE(MMQRRQ, '') AS MMQRRQ FROM BM_YGBM00 WHERE YGBH00 = ?"), { staffId }, QString())
              .trimmed();
    if (changed.isEmpty())
        return true;
    const QDate when = QDate::fromString(changed, QStringLiteral("yyyyMMdd"));
    if (!when.isValid())
        return true; // an unreadable date counts as never changed
    // Renewal is due only after more than the lifetime: with 90 days, a change 90 days ago is not
    // due and one 91 days ago is.
    return when.daysTo(today) > days;
}

namespace {

QString columnOf(PasswordKind kind)
{
    return kind == PasswordKind::Second ? QStringLiteral("YHKL01") : QStringLiteral("YHKL00");
}

} // namespace

bool verifyPassword(Database &db, qint64 staffId, PasswordKind kind, const QString &typed)
{
    if (kind == PasswordKind::IcCard) {
        const auto card
            = db.firstRow(QStringLiteral("SELECT ICKMM0 FROM IC_YHXX00 WHERE ZT0000 = '1' AND YGBH00 = ? LIMIT 1"), { staffId });
        return card && password::matchCard(staffId, card->text(QStringLiteral("ICKMM0")), typed);
    }
    const auto row = db.firstRow(QStringLiteral("SELECT YHKL00, YHKL01, DLMM00 FROM BM_YGBM00 WHERE YGBH00 = ?"), { staffId });
    if (!row)
        return false;
    const QString stored = row->text(columnOf(kind)).trimmed();
    // Any result of matchStored other than No counts as a match.
    if (!stored.isEmpty())
        return password::matchStored(staffId, stored, typed) != password::Match::No;
    // With the digest column empty, only the login password falls back to the older reversible
    // DLMM00 value.
    if (kind == PasswordKind::Login)
        return password::matchReversible(staffId, row->text(QStringLiteral("DLMM00")), typed);
    // No second password has been set yet: it is empty.
    return typed.isEmpty();
}

bool changePassword(Database &db, Interaction &ui, qint64 staffId, PasswordKind kind, const QString &oldPassword,
    const QString &newPassword, const QString &repeated)
{
    // The checks run in this order, so a wrong old password is reported even when the two new
    // entries also differ; each failure returns before anything is written.
    if (!verifyPassword(db, staffId, kind, oldPassword)) {
        ui.warn(app::texts::password::oldWrong());
        return false;
    }
    if (newPassword != repeated) {
        ui.warn(app::texts::password::mismatch());
        return false;
    }
    // An empty password is set only on an explicit yes: Enter on the question keeps the old one.
    if (newPassword.isEmpty() && !ui.askDefaultNo(app::texts::password::emptyQuestion()))
        return false;

    const QString stored = password::hash(newPassword);
    Transaction tx(db);
    switch (kind) {
    case PasswordKind::Login:
        // DLMM00 is cleared so the reversible form is not left beside the new digest, and MMQRRQ
        // takes the server's date, which restarts the lifetime count.
        db.exec(QStringLiteral("UPDATE BM_YGBM00 SET YHKL00 = ?, DLMM00 = NULL, MMQRRQ = ? WHERE YGBH00 = ?"),
            { stored, db.serverDate(), staffId });
        break;
    case PasswordKind::Second:
        db.exec(QStringLiteral("UPDATE BM_YGBM00 SET YHKL01 = ? WHERE YGBH00 = ?"), { stored, staffId });
        break;
    case PasswordKind::IcCard:
        db.exec(QStringLiteral("UPDATE IC_YHXX00 SET ICKMM0 = ? WHERE YGBH00 = ? AND ZT0000 = '1'"), { stored, staffId });
        break;
    }
    tx.commit();
    // The success message is shown only after the commit.
    ui.inform(app::texts::password::changed());
    return true;
}

} // namespace lis
