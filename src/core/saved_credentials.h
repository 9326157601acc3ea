#pragma once

#include "core/credential_store.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

class SettingsStore;

inline const QString kTokenCredential = QStringLiteral("auth.token");
inline const QString kPasswordCredential = QStringLiteral("auth.password");
// Normalised base URL of the server that issued the saved credentials.
inline const QString kCredentialServerKey = QStringLiteral("auth.credentialServer");
inline const QString kDefaultBaseUrl = QStringLiteral("http://127.0.0.1:7788");

// The two sign-in credentials: kept in the protected store, bound to the server that issued them. Older
// installations kept them as plain text in the settings file; such values are still read, and moved out.
class SavedCredentials {
public:
    SavedCredentials(SettingsStore& settings, CredentialStore& store) : _settings(settings), _store(store) {}

    // The credential, only when it was issued by `server` (compared in normalised form).
    QCoro::Task<std::optional<QString>> read(QString name, QString server);
    // Keeps the credential for `server` and drops a plaintext copy from the settings once it is not needed.
    QCoro::Task<void> write(QString name, QString value, QString server);
    QCoro::Task<void> remove(QString name);
    // Plaintext credentials in the settings: deleted when they are not to be kept, otherwise moved into the
    // protected store and removed from the file only once the store has taken them.
    QCoro::Task<void> migrateLegacy(bool keep);

private:
    QCoro::Task<std::optional<QString>> readAny(const QString& name);
    // Credentials saved before servers were recorded belong to the server then in the settings.
    QCoro::Task<void> bindIfUnbound();

    SettingsStore& _settings;
    CredentialStore& _store;
};

}  // namespace nas
