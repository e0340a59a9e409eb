#pragma once

#include <QString>
#include <optional>

namespace lis {

// The bootstrap account of a PostgreSQL site, kept in FirstLogin.INI [MAIN] as FirstName and a
// sealed FirstPass. Sealing uses libsodium's secretbox with a 32-byte key in "FirstLogin.key"
// beside the INI file, readable only by its owner; lis-admin writes both. The password is never
// logged or shown. Where libpq's own means (service file, password file, environment, URL) carry
// the password, FirstPass stays empty and nothing is sealed.
struct BootstrapCredential {
    QString name;
    QString password;
};

QString bootstrapKeyFileName(); // "FirstLogin.key"

// Seals the password under the folder's key (creating the key with owner-only permissions when
// missing) and writes FirstName/FirstPass; FirstLogin.INI is left readable by its owner only. Returns an empty text on success, otherwise
// why not.
QString storeBootstrapCredential(const QString &configDir, const QString &name, const QString &password);

struct OpenedCredential {
    std::optional<BootstrapCredential> credential; // nullopt: none configured (or only a name)
    QString name; // FirstName, also without a password
    QString problem; // why a configured password could not be opened
};
// Reads FirstLogin.INI and opens the sealed password. The key file must not be readable by
// group or others; a wider key file is refused.
OpenedCredential openBootstrapCredential(const QString &configDir);

} // namespace lis
