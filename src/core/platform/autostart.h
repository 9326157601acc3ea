#pragma once

#include "core/platform/command_runner.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

namespace nas {

// Starting the application at the user's sign-in.
class AutoStartStore {
public:
    virtual ~AutoStartStore() = default;
    // Read synchronously (blocks the caller).
    virtual bool enabled() = 0;
    // True exactly when the change was made.
    virtual QCoro::Task<bool> setEnabled(bool on) = 0;
};

inline const QString kAutoStartName = QStringLiteral("VidiZovSync");

// The per-user Run value of the Windows registry, through the `reg` command.
class RegistryAutoStart : public AutoStartStore {
public:
    RegistryAutoStart(std::shared_ptr<CommandRunner> runner, QString executablePath)
        : _runner(std::move(runner)), _executable(std::move(executablePath)) {}
    bool enabled() override;
    QCoro::Task<bool> setEnabled(bool on) override;

    static const QString kRunKey;

private:
    std::shared_ptr<CommandRunner> _runner;
    QString _executable;
};

// An XDG autostart entry ("<configDir>/autostart/VidiZovSync.desktop").
class XdgAutoStart : public AutoStartStore {
public:
    XdgAutoStart(QString configDir, QString executablePath)
        : _configDir(std::move(configDir)), _executable(std::move(executablePath)) {}
    bool enabled() override;
    QCoro::Task<bool> setEnabled(bool on) override;
    QString entryPath() const;

private:
    QString _configDir;
    QString _executable;
};

// In memory, for tests.
class FakeAutoStart : public AutoStartStore {
public:
    bool enabled() override { return _on; }
    QCoro::Task<bool> setEnabled(bool on) override {
        if (_failNext) co_return false;
        _on = on;
        co_return true;
    }
    void setFailing(bool failing) { _failNext = failing; }

private:
    bool _on = false;
    bool _failNext = false;
};

// Registry on Windows, XDG elsewhere, for the running executable.
std::unique_ptr<AutoStartStore> createPlatformAutoStart();

}  // namespace nas
