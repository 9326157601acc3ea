#pragma once

#include "core/credential_store.h"

namespace nas {

// The platform's protected store (Secret Service on Linux, the credential vault on Windows) through QtKeychain.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("VidiZovOs"));

    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<bool> write(QString name, QString value) override;
    QCoro::Task<void> remove(QString name) override;

private:
    const QString _service;
};

}  // namespace nas
