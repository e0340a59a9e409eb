#pragma once

#include <QString>
#include <optional>

namespace lis::password {

// How a password is kept in the staff table.
//
// Every password that is set, and every password that is verified in an older form, is stored
// as an Argon2id string (libsodium crypto_pwhash_str, "$argon2id$..."). Two older forms are
// still accepted so that existing staff can log in once and be converted:
//  - the digest form (YHKL00, YHKL01): the password scrambled with the key "staff id mod
//    100000000" as decimal text, then MD5, stored as 32 upper-case hexadecimal digits;
//  - the reversible form (DLMM00): the same scramble without the digest.
// The scramble is this program's own (see scramble()); it is not a secret-keeping device, only a
// reversible encoding, which is why nothing is written in these forms any more.

// The scramble key of a staff member: decimal text of (staff id mod 100000000).
QString scrambleKey(qint64 staffId);

// Reversible scramble of `plain` under `key`: the UTF-8 bytes of the text, each combined with a
// key byte and a running state fed by the previous output byte, written as upper-case hex.
// An empty text scrambles to the empty text.
QString scramble(const QString &plain, const QString &key);
// The inverse; nullopt when `scrambled` is not a text scramble() can produce.
std::optional<QString> unscramble(const QString &scrambled, const QString &key);

// The older digest form: MD5 of scramble(password, scrambleKey(staffId)), 32 upper-case hex digits.
QString legacyDigest(qint64 staffId, const QString &password);
// The older reversible form (DLMM00).
QString legacyReversible(qint64 staffId, const QString &password);

// Argon2id string of a password (interactive limits). Throws std::runtime_error when libsodium
// cannot allocate the memory it needs.
QString hash(const QString &password);
bool isHash(const QString &stored);
// True when `stored` was made by hash() with weaker limits than hash() uses now.
bool needsRehash(const QString &stored);

enum class Match {
    No,
    Hash, // matched the Argon2id string
    Digest, // matched the older digest form: should be converted
};

// Checks a typed password against a stored digest column (YHKL00 or YHKL01): an Argon2id string
// or the older digest form. An empty stored value never matches.
Match matchStored(qint64 staffId, const QString &stored, const QString &typed);
// Checks a typed password against the reversible column (DLMM00): its scramble under the staff
// key, or an Argon2id string written there.
bool matchReversible(qint64 staffId, const QString &stored, const QString &typed);

// Checks a typed card password against IC_YHXX00.ICKMM0: an Argon2id string, the reversible
// scramble under the staff key, or (older card issuing) the password text itself.
bool matchCard(qint64 staffId, const QString &stored, const QString &typed);

// Constant-time comparison of two texts of the same length (false for different lengths).
bool sameText(const QString &a, const QString &b);

} // namespace lis::password
