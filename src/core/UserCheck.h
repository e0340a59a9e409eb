#pragma once

#include <QString>

namespace lis {

class Database;
class Interaction;

// Login types of a session and of the user check.
namespace login_type {
inline QString workNumber()
{
    return QStringLiteral("0");
} // work number and password
inline QString card1()
{
    return QStringLiteral("1");
} // staff card
inline QString card2()
{
    return QStringLiteral("2");
} // staff card of the second kind
inline QString icCard()
{
    return QStringLiteral("IC");
} // IC card password
inline bool isCard(const QString &type)
{
    return type != workNumber();
}
} // namespace login_type

// Result codes of the user check; a staff id (> 0) on success.
namespace user_check {
constexpr qint64 kUnknownUser = -1; // "用户名错误！"
constexpr qint64 kUserOrPassword = -2; // "用户名或密码错误！" (no connection, subsystem not registered)
constexpr qint64 kInvalidCard = -3; // "不是合法的员工卡！" (staff card)
constexpr qint64 kWrongPassword = -4; // "密码错误！" (work number login)
constexpr qint64 kWrongCardPassword = -5; // "密码错误！" (card login)
constexpr qint64 kInvalidCard2 = -6; // "不是合法的员工卡！" (staff card, second kind)

// Subsystem login modes (XT_YYXT00.DLFS00): "0" or empty work number and password only, "1" work
// number or staff card, "2" staff card only.
inline QString modeWorkNumberOnly()
{
    return QStringLiteral("0");
}
inline QString modeEither()
{
    return QStringLiteral("1");
}
inline QString modeCardOnly()
{
    return QStringLiteral("2");
}

// The code a refused or unknown card gives for each card kind.
qint64 cardRefusalCode(const QString &loginType);
} // namespace user_check

// CheckUser: identifies an active staff member by work number (or card number) and password.
// On the first successful login in an older password form the password is stored again as an
// Argon2id string; when the digest column was still empty the user is told with the message
// "用户<name> 已经启用新密码算法，密码不变。" (caption "算法升级").
// Throws DbError when the database fails.
qint64 checkUser(
    Database &db, Interaction &ui, const QString &systemCode, const QString &loginType, const QString &workNumber, const QString &password);

} // namespace lis
