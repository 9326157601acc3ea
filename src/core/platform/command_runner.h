#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas {

// What one system command did. `started` false: it could not be run; `timedOut`: it was killed at the limit.
struct CommandResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray standardOutput;

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

// Runs a program with arguments, never through a shell.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Waits without blocking the event loop; no limit when `limit` is none.
    virtual QCoro::Task<CommandResult> run(QString program, QStringList arguments,
                                           std::optional<std::chrono::milliseconds> limit) = 0;
    // Blocks the caller until the command ends.
    virtual CommandResult runBlocking(const QString& program, const QStringList& arguments) = 0;
};

// QProcess-backed runner.
class ProcessCommandRunner : public CommandRunner {
public:
    QCoro::Task<CommandResult> run(QString program, QStringList arguments,
                                   std::optional<std::chrono::milliseconds> limit) override;
    CommandResult runBlocking(const QString& program, const QStringList& arguments) override;
};

// Answers from a script and records every call.
class FakeCommandRunner : public CommandRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
        std::optional<std::chrono::milliseconds> limit;
    };
    using Script = std::function<CommandResult(const QString& program, const QStringList& arguments)>;

    explicit FakeCommandRunner(Script script = {}) : _script(std::move(script)) {}
    void setScript(Script script) { _script = std::move(script); }
    const std::vector<Call>& calls() const { return _calls; }

    QCoro::Task<CommandResult> run(QString program, QStringList arguments,
                                   std::optional<std::chrono::milliseconds> limit) override;
    CommandResult runBlocking(const QString& program, const QStringList& arguments) override;

private:
    CommandResult answer(const QString& program, const QStringList& arguments, std::optional<std::chrono::milliseconds> limit);
    Script _script;
    std::vector<Call> _calls;
};

}  // namespace nas
