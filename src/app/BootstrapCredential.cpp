/*
 * Seals the bootstrap account's password into FirstLogin.INI with libsodium secretbox and opens it
 * again, both through one key loader. The loader reads the key file beside the INI and creates it
 * only on the store path. Storing encrypts under a fresh random nonce and writes nonce plus
 * ciphertext, base64-encoded behind a short prefix, through IniFile so the file's other entries
 * stay. Opening reverses these steps and reports each refusal as a text in its result rather than
 * throwing.
 */
#include "app/BootstrapCredential.h"

#include "app/AppConfig.h"
#include "app/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sodium.h>

namespace lis {

namespace {

// Marks a sealed value; opening refuses a FirstPass without it and skips its length before base64
// decoding.
const QLatin1String kSealedPrefix("sb1:");

bool ensureSodium()
{
    // sodium_init returns 1 when already initialised and -1 on failure, so ">= 0" accepts repeated
    // calls.
    return sodium_init() >= 0;
}

QString keyPath(const QString &configDir)
{
    return QDir(configDir).filePath(bootstrapKeyFileName());
}

bool ownerOnly(const QFile &f)
{
    // The group and other read and write bits are checked, but not execute; a 0600 file passes and
    // a 0640 file fails.
    const auto wide = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    return (f.permissions() & wide) == 0;
}

// Reads the key; creates it when `create` is set and it does not exist.
std::optional<QByteArray> loadKey(const QString &configDir, bool create, QString &problem)
{
    QFile f(keyPath(configDir));
    if (!f.exists()) {
        if (!create) {
            problem = QStringLiteral("密钥文件%1不存在").arg(bootstrapKeyFileName());
            return std::nullopt;
        }
        QByteArray key(crypto_secretbox_KEYBYTES, '\0');
        crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
        QSaveFile out(f.fileName());
        if (!out.open(QIODevice::WriteOnly)) {
            problem = QStringLiteral("无法写入密钥文件%1").arg(f.fileName());
            return std::nullopt;
        }
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(key);
        if (!out.commit()) {
            problem = QStringLiteral("无法写入密钥文件%1").arg(f.fileName());
            return std::nullopt;
        }
        // Applied again to the final name after commit, because commit renames the temporary file
        // into place.
        QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        sodium_memzero(key.data(), size_t(key.size()));
        f.setFileName(keyPath(configDir));
    }
    // An existing key file with wider permissions is refused, not tightened.
    if (!ownerOnly(f)) {
        problem = QStringLiteral("密钥文件%1的权限过宽，只能由其所有者读取").arg(bootstrapKeyFileName());
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("无法读取密钥文件%1").arg(bootstrapKeyFileName());
        return std::nullopt;
    }
    QByteArray key = f.readAll();
    // A key of any other length, empty included, is reported as damaged.
    if (key.size() != crypto_secretbox_KEYBYTES) {
        problem = QStringLiteral("密钥文件%1已损坏").arg(bootstrapKeyFileName());
        return std::nullopt;
    }
    return key;
}

} // namespace

QString bootstrapKeyFileName()
{
    return QStringLiteral("FirstLogin.key");
}

QString storeBootstrapCredential(const QString &configDir, const QString &name, const QString &password)
{
    if (!ensureSodium())
        return QStringLiteral("libsodium 初始化失败");
    if (name.trimmed().isEmpty())
        return QStringLiteral("请输入引导账户名");
    // A line break in the name would split the INI line, so it is refused.
    if (name.contains(u'\n') || name.contains(u'\r'))
        return QStringLiteral("引导账户名不能包含换行");
    QString problem;
    auto key = loadKey(configDir, true, problem);
    if (!key)
        return problem;

    const QByteArray plain = password.toUtf8();
    // Layout: the nonce, then the MAC and ciphertext from crypto_secretbox_easy; an 8-byte
    // password gives 24+16+8 = 48 bytes, or 64 base64 characters.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
        quint64(plain.size()), nonce, reinterpret_cast<const unsigned char *>(key->constData()));
    sodium_memzero(key->data(), size_t(key->size()));

    // The rest of the file (other keys, comments, a site's own notes) stays as it was.
    const QString path = QDir(configDir).filePath(QStringLiteral("FirstLogin.INI"));
    IniFile ini = IniFile::load(path);
    // A file that exists but cannot be loaded is left untouched.
    if (!ini.exists() && QFileInfo::exists(path))
        return QStringLiteral("无法读取%1，未作修改").arg(path); // never replace a file we could not read
    ini.setValue(QStringLiteral("MAIN"), QStringLiteral("FirstName"), name.trimmed());
    ini.setValue(QStringLiteral("MAIN"), QStringLiteral("FirstPass"), kSealedPrefix + QString::fromLatin1(sealed.toBase64()));
    // Only the owner reads the sealed password, as only the owner reads its key.
    return ini.save(path, IniFile::Access::OwnerOnly);
}

OpenedCredential openBootstrapCredential(const QString &configDir)
{
    OpenedCredential out;
    const FirstLoginSettings s = readFirstLoginIni(configDir);
    out.name = s.firstName;
    // A missing password or name yields no credential and no problem, while out.name still carries
    // FirstName.
    if (s.firstPass.isEmpty() || s.firstName.isEmpty())
        return out;
    if (!s.firstPass.startsWith(kSealedPrefix)) {
        // A password in the clear is not accepted: it must be sealed by lis-admin.
        out.problem = QStringLiteral("FirstLogin.INI中的密码未加密，请用lis-admin重新设置");
        return out;
    }
    if (!ensureSodium()) {
        out.problem = QStringLiteral("libsodium 初始化失败");
        return out;
    }
    auto key = loadKey(configDir, false, out.problem);
    if (!key)
        return out;
    const QByteArray sealed = QByteArray::fromBase64(s.firstPass.mid(kSealedPrefix.size()).toLatin1());
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (sealed.size() < overhead) {
        out.problem = QStringLiteral("FirstLogin.INI中的密码已损坏");
        return out;
    }
    QByteArray plain(sealed.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    // The length skips only the nonce, so MAC and ciphertext are checked together; a changed byte
    // or another key gives rc != 0.
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
        quint64(sealed.size() - crypto_secretbox_NONCEBYTES), nonce, reinterpret_cast<const unsigned char *>(key->constData()));
    sodium_memzero(key->data(), size_t(key->size()));
    if (rc != 0) {
        out.problem = QStringLiteral("FirstLogin.INI中的密码与密钥不匹配");
        return out;
    }
    // The password is copied into a QString before the buffer is wiped.
    out.credential = BootstrapCredential { s.firstName, QString::fromUtf8(plain) };
    sodium_memzero(plain.data(), size_t(plain.size()));
    return out;
}

} // namespace lis
