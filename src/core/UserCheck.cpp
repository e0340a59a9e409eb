#include "core/UserCheck.h"

#include "core/Password.h"
#include "core/Interaction.h"
#include "data/Database.h"

namespace lis {

qint64 user_check::cardRefusalCode(const QString &loginType)
{
    if (loginType == login_type::card1())
        return kInvalidCard;
    if (loginType == login_type::card2())
        return kInvalidCard2;
    return kUnknownUser; // IC card and unknown kinds
}

namespace {

struct Candidate {
    qint64 staffId = 0;
    QString name;
    QString digest; // YHKL00
    QString reversible; // DLMM00, or ICKMM0 for a card login
};

} // namespace

qint64 checkUser(
    Database &db, Interaction &ui, const QString &systemCode, const QString &loginType, const QString &workNumber, const QString &password)
{
    using namespace user_check;
    const auto subsystem = db.firstRow(QStringLiteral("SELECT DLFS00, MMXSF0 FROM XT_YYXT00 WHERE XTDM00 = ?"), { systemCode });
    if (!subsystem)
        return kUserOrPassword;
    const QString mode = subsystem->text(QStringLiteral("DLFS00")).trimmed();
    QString converted = subsystem->text(QStringLiteral("MMXSF0")).trimmed();
    if (converted.isEmpty())
        converted = QStringLiteral("0");

    const bool card = login_type::isCard(loginType);
    // The subsystem's login mode decides whether a card is required or allowed.
    if (!card && mode == modeCardOnly())
        return kInvalidCard;
    if (card && mode != modeEither() && mode != modeCardOnly())
        return cardRefusalCode(loginType);

    const QString upper = workNumber.trimmed().toUpper();
    Candidate who;
    if (!card) {
        const auto row = db.firstRow(QStringLiteral("SELECT YGBH00, ZWXM00, YHKL00, DLMM00 FROM BM_YGBM00 "
                                                    "WHERE UPPER(XKH000) = ? AND CZBZ00 = '1' ORDER BY YGBH00 LIMIT 1"),
            { upper });
        if (!row)
            return kUnknownUser;
        who = { row->integer(QStringLiteral("YGBH00")), row->text(QStringLiteral("ZWXM00")).trimmed(),
            row->text(QStringLiteral("YHKL00")).trimmed(), row->text(QStringLiteral("DLMM00")).trimmed() };
    } else {
        const auto row = db.firstRow(QStringLiteral("SELECT a.YGBH00, a.ZWXM00, a.YHKL00, b.ICKMM0 FROM BM_YGBM00 a "
                                                    "JOIN IC_YHXX00 b ON b.YGBH00 = a.YGBH00 "
                                                    "WHERE UPPER(a.XKH000) = ? AND b.ZT0000 = '1' AND a.CZBZ00 = '1' "
                                                    "ORDER BY a.YGBH00 LIMIT 1"),
            { upper });
        if (!row)
            return cardRefusalCode(loginType);
        who = { row->integer(QStringLiteral("YGBH00")), row->text(QStringLiteral("ZWXM00")).trimmed(),
            row->text(QStringLiteral("YHKL00")).trimmed(), row->text(QStringLiteral("ICKMM0")).trimmed() };
    }
    if (who.staffId <= 0)
        return card ? cardRefusalCode(loginType) : kUnknownUser;

    // The digest column wins when it is filled. A user whose digest column is still empty is checked
    // against the older reversible form even when the subsystem is marked converted: the mark is set
    // by the first converted user and must not lock out everybody else.
    password::Match match = password::Match::No;
    bool fromReversible = false;
    if (!who.digest.isEmpty()) {
        match = password::matchStored(who.staffId, who.digest, password);
    } else {
        const bool ok = card ? password::matchCard(who.staffId, who.reversible, password)
                             : password::matchReversible(who.staffId, who.reversible, password);
        if (ok) {
            match = password::isHash(who.reversible) ? password::Match::Hash : password::Match::Digest;
            fromReversible = true;
        }
    }
    if (match == password::Match::No)
        return card ? kWrongCardPassword : kWrongPassword;

    Transaction tx(db);
    if (converted != QLatin1String("-1") && converted != QLatin1String("1"))
        db.exec(QStringLiteral("UPDATE XT_YYXT00 SET MMXSF0 = '1' WHERE XTDM00 = ?"), { systemCode });

    bool announce = false;
    if (fromReversible && card) {
        // A card password in an older form becomes a hash in place.
        if (!password::isHash(who.reversible))
            db.exec(QStringLiteral("UPDATE IC_YHXX00 SET ICKMM0 = ? WHERE YGBH00 = ? AND ZT0000 = '1'"),
                { password::hash(password), who.staffId });
    } else if (fromReversible) {
        // First login since the digest form: the password is kept as a hash from now on, and the
        // reversible copy is removed.
        const int n
            = db.exec(QStringLiteral("UPDATE BM_YGBM00 SET YHKL00 = ?, DLMM00 = NULL WHERE YGBH00 = ? AND (YHKL00 IS NULL OR YHKL00 = '')"),
                { password::hash(password), who.staffId });
        announce = n > 0;
    } else if (match == password::Match::Digest || password::needsRehash(who.digest)) {
        db.exec(QStringLiteral("UPDATE BM_YGBM00 SET YHKL00 = ?, DLMM00 = NULL WHERE YGBH00 = ? AND YHKL00 = ?"),
            { password::hash(password), who.staffId, who.digest });
    } else if (!card && !who.reversible.isEmpty()) {
        // The reversible copy is no longer needed once the hash is in place.
        db.exec(QStringLiteral("UPDATE BM_YGBM00 SET DLMM00 = NULL WHERE YGBH00 = ? AND DLMM00 IS NOT NULL"), { who.staffId });
    }
    tx.commit();
    if (announce)
        ui.inform(QStringLiteral("用户") + who.name + QStringLiteral(" 已经启用新密码算法，") + QStringLiteral("密码不变。"),
            QStringLiteral("算法升级"));
    return who.staffId;
}

} // namespace lis
