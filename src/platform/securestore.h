#pragma once
// The token's secure storage (the desktop's Secret Service through QtKeychain).
// There is no insecure fallback: when the store refuses, the call fails.
#include <QString>
#include <optional>

namespace securestore {

// The secret stored under key, or nothing when none is stored or the store
// cannot be reached (error then says why; it never holds the secret).
std::optional<QString> read(const QString& key, QString* error = nullptr);
// False when the store refused; the old secret then stays.
bool write(const QString& key, const QString& secret, QString* error = nullptr);
bool remove(const QString& key, QString* error = nullptr);

// The service name the secrets are filed under (tests use their own).
void setService(const QString& service);

} // namespace securestore
