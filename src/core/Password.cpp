/*
 * Implements the staff password forms: a keyed byte scramble written as hex, its MD5 digest form,
 * and Argon2id strings made through libsodium. scramble() and unscramble() share keyBytes(),
 * initialState() and pad(), so both walk the same state sequence. The match functions trim the
 * stored value first. They verify it as Argon2id when it starts with "$argon2" and otherwise
 * compare it against the older forms through sameText(). ensureSodium() runs before each libsodium
 * call here and throws when initialisation failed.
 */
#include "core/Password.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <sodium.h>
#include <stdexcept>

namespace lis::password {

namespace {

// The static local runs sodium_init once; later calls only re-read the cached result, so a failed
// start throws again on every call.
void ensureSodium()
{
    // sodium_init is idempotent and thread-safe; a negative result means no usable randomness.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// An empty key becomes "0" so that pad() never takes a remainder by a zero key size; as a result,
// the keys "" and "0" scramble alike.
QByteArray keyBytes(const QString &key)
{
    QByteArray k = key.toUtf8();
    if (k.isEmpty())
        k = QByteArrayLiteral("0");
    return k;
}

// Folds each key byte into one starting byte: multiply by 33, add the byte, keep the low eight
// bits.
quint8 initialState(const QByteArray &key)
{
    quint32 s = 0x3C;
    for (char c : key)
        s = (s * 33u + static_cast<quint8>(c)) & 0xFFu;
    return static_cast<quint8>(s);
}

// The key byte cycles with i modulo the key length; mixing in state and position makes equal plain
// bytes scramble differently at different positions.
quint8 pad(const QByteArray &key, int i, quint8 state)
{
    return static_cast<quint8>((static_cast<quint8>(key.at(i % key.size())) + state + i * 7 + 0x5A) & 0xFF);
}

} // namespace

// Example: staff id 1234567890 gives 34567890, so the key is "34567890"; ids below 100000000 keep
// all their digits.
QString scrambleKey(qint64 staffId)
{
    return QString::number(staffId % 100000000);
}

// The state is fed by the output byte c, which unscramble() reads straight from its input, so the
// inverse can rebuild the same state sequence. Each UTF-8 byte becomes two upper-case hex digits.
QString scramble(const QString &plain, const QString &key)
{
    const QByteArray k = keyBytes(key);
    const QByteArray in = plain.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    quint8 state = initialState(k);
    for (int i = 0; i < in.size(); ++i) {
        const quint8 c = static_cast<quint8>(in.at(i)) ^ pad(k, i, state);
        out.append(static_cast<char>(c));
        state = static_cast<quint8>((state * 33u + c) & 0xFFu);
    }
    return QString::fromLatin1(out.toHex().toUpper());
}

// Odd lengths and non-hex characters are rejected before decoding, because QByteArray::fromHex
// skips invalid characters instead of failing; lower-case hex is accepted.
std::optional<QString> unscramble(const QString &scrambled, const QString &key)
{
    const QString text = scrambled.trimmed();
    if (text.size() % 2 != 0)
        return std::nullopt;
    for (QChar ch : text)
        if (!((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f')))
            return std::nullopt;
    const QByteArray k = keyBytes(key);
    const QByteArray in = QByteArray::fromHex(text.toLatin1());
    QByteArray out;
    out.reserve(in.size());
    quint8 state = initialState(k);
    for (int i = 0; i < in.size(); ++i) {
        const quint8 c = static_cast<quint8>(in.at(i));
        out.append(static_cast<char>(c ^ pad(k, i, state)));
        // The state advances with the scrambled byte, not the recovered one, mirroring scramble().
        state = static_cast<quint8>((state * 33u + c) & 0xFFu);
    }
    // QString::fromUtf8 replaces invalid sequences, so re-encoding differs from the bytes exactly
    // when they were not valid UTF-8.
    const QString plain = QString::fromUtf8(out);
    if (plain.toUtf8() != out) // not valid UTF-8: not a scrambled text under this key
        return std::nullopt;
    return plain;
}

QString legacyDigest(qint64 staffId, const QString &password)
{
    // MD5 is taken over the hex text of the scramble rather than its raw bytes; matchStored()
    // upper-cases the stored value before comparing it with this result.
    const QByteArray scrambled = scramble(password, scrambleKey(staffId)).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(scrambled, QCryptographicHash::Md5).toHex().toUpper());
}

QString legacyReversible(qint64 staffId, const QString &password)
{
    return scramble(password, scrambleKey(staffId));
}

// crypto_pwhash_str salts each call, so equal passwords give different strings; matching must go
// through verification, not text comparison.
QString hash(const QString &password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return QString::fromLatin1(out);
}

// Only the prefix is checked: any trimmed stored text starting with "$argon2" is routed to Argon2
// verification.
bool isHash(const QString &stored)
{
    return stored.trimmed().startsWith(QLatin1String("$argon2"));
}

bool needsRehash(const QString &stored)
{
    // Any value that is not an Argon2 string counts as needing a rehash, so stored digest and
    // scramble forms always report true.
    if (!isHash(stored))
        return true;
    ensureSodium();
    const QByteArray s = stored.trimmed().toLatin1();
    return crypto_pwhash_str_needs_rehash(s.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

namespace {

bool verifyHash(const QString &stored, const QString &typed)
{
    ensureSodium();
    const QByteArray s = stored.trimmed().toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace

Match matchStored(qint64 staffId, const QString &stored, const QString &typed)
{
    const QString value = stored.trimmed();
    // The empty check comes first, so an account with no stored value never matches, not even an
    // empty typed password.
    if (value.isEmpty())
        return Match::No;
    if (isHash(value))
        return verifyHash(value, typed) ? Match::Hash : Match::No;
    return sameText(value.toUpper(), legacyDigest(staffId, typed)) ? Match::Digest : Match::No;
}

bool matchReversible(qint64 staffId, const QString &stored, const QString &typed)
{
    const QString value = stored.trimmed();
    if (isHash(value))
        return verifyHash(value, typed);
    // The empty text is the stored form of an empty password.
    return sameText(value.toUpper(), legacyReversible(staffId, typed));
}

bool matchCard(qint64 staffId, const QString &stored, const QString &typed)
{
    const QString value = stored.trimmed();
    if (isHash(value))
        return verifyHash(value, typed);
    // Tries the scramble under the staff key, then the stored text compared case-sensitively with
    // the typed text as given.
    return sameText(value.toUpper(), legacyReversible(staffId, typed)) || sameText(value, typed);
}

bool sameText(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Different UTF-8 byte lengths return false at once; two empty texts are equal without
    // reaching libsodium.
    if (x.size() != y.size())
        return false;
    if (x.isEmpty())
        return true;
    ensureSodium();
    return sodium_memcmp(x.constData(), y.constData(), static_cast<size_t>(x.size())) == 0;
}

} // namespace lis::password
