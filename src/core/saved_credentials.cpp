/*
 * Looks a credential up in the protected store first and in the plaintext settings second, while
 * writes go to the store. One server address in the settings is shared by both credentials, and
 * read() gives a value out when that address matches the caller's.
 */
#include "core/saved_credentials.h"

#include "core/server_address.h"
#include "nas_core/settings_store.h"

namespace nas {

QCoro::Task<std::optional<QString>> SavedCredentials::readAny(const QString& name) {
    // An empty value counts as missing in both places, so an empty entry in the store does not
    // hide a plaintext one.
    if (auto kept = co_await _store.read(name); kept && !kept->isEmpty()) co_return kept;
    auto legacy = _settings.getString(name);
    if (legacy && legacy->isEmpty()) legacy.reset();
    co_return legacy;
}

QCoro::Task<void> SavedCredentials::bindIfUnbound() {
    if (_settings.getString(kCredentialServerKey)) co_return;
    const QString current = _settings.getString(QStringLiteral("auth.server")).value_or(QString());
    co_await _settings.setString(kCredentialServerKey, normalizedServerUrl(current.isEmpty() ? kDefaultBaseUrl : current));
}

QCoro::Task<std::optional<QString>> SavedCredentials::read(QString name, QString server) {
    auto value = co_await readAny(name);
    if (!value) co_return std::nullopt;
    // Must come before the comparison: a credential saved without a server would otherwise be
    // compared with an empty address and refused.
    co_await bindIfUnbound();
    if (!sameServer(_settings.getString(kCredentialServerKey).value_or(QString()), server)) co_return std::nullopt;
    co_return value;
}

QCoro::Task<void> SavedCredentials::write(QString name, QString value, QString server) {
    co_await _settings.setString(kCredentialServerKey, normalizedServerUrl(server));
    const bool kept = co_await _store.write(name, value);
    // Without a protected store an identical plaintext copy from an older installation stays until it can move;
    // any other plaintext copy is stale and goes.
    if (_settings.contains(name) && (kept || _settings.getString(name) != value)) co_await _settings.remove(name);
}

QCoro::Task<void> SavedCredentials::remove(QString name) {
    co_await _store.remove(name);
    // A plaintext copy left here would be found by the next read. The server binding stays.
    if (_settings.contains(name)) co_await _settings.remove(name);
}

QCoro::Task<void> SavedCredentials::migrateLegacy(bool keep) {
    for (const QString& name : {kTokenCredential, kPasswordCredential}) {
        if (!_settings.contains(name)) continue;
        const auto legacy = _settings.getString(name);
        if (keep && legacy && !legacy->isEmpty()) {
            // Binds before the move, while the settings still name the server the old value
            // belongs to. An empty value skips this block and is simply deleted.
            co_await bindIfUnbound();
            if (!co_await _store.write(name, *legacy)) continue;  // no protected store: keep using the old copy
        }
        co_await _settings.remove(name);
    }
}

}  // namespace nas
