#pragma once

#include <QHash>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

// Secrets kept outside the settings file, by name. A store that is not available keeps nothing: reads give none
// and writes report false. There is deliberately no plaintext fallback.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    // True when the store accepted the value.
    virtual QCoro::Task<bool> write(QString name, QString value) = 0;
    virtual QCoro::Task<void> remove(QString name) = 0;
};

// Keeps secrets in memory for the run (tests; `available` false acts like a missing platform store).
class MemoryCredentialStore final : public CredentialStore {
public:
    bool available = true;
    QHash<QString, QString> values;

    QCoro::Task<std::optional<QString>> read(QString name) override {
        if (!available || !values.contains(name)) co_return std::nullopt;
        co_return values.value(name);
    }
    QCoro::Task<bool> write(QString name, QString value) override {
        if (available) values.insert(name, value);
        co_return available;
    }
    QCoro::Task<void> remove(QString name) override {
        values.remove(name);
        co_return;
    }
};

}  // namespace nas
