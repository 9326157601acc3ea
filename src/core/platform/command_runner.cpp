#include "core/platform/command_runner.h"

#include <QProcess>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace nas {
namespace {

// Expects a process that did start. When `finished` is false the process is killed and given up to
// a second to end; the result then keeps exit code -1 and no output. A crash also gives -1, so
// succeeded() is false for it.
CommandResult finish(QProcess& process, bool finished) {
    CommandResult result;
    result.started = true;
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        result.timedOut = true;
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    return result;
}

}  // namespace

QCoro::Task<CommandResult> ProcessCommandRunner::run(QString program, QStringList arguments,
                                                     std::optional<std::chrono::milliseconds> limit) {
    auto process = std::make_unique<QProcess>();
    process->start(program, arguments);
    if (!process->waitForStarted()) co_return CommandResult{};
    // A process that ended during the start has already emitted finished, and awaiting the signal
    // now would hang.
    bool finished = process->state() == QProcess::NotRunning;
    if (!finished && limit) {
        // With a limit the await yields an empty optional when the time runs out, which finish()
        // turns into a kill.
        finished = (co_await qCoro(process.get(), &QProcess::finished, *limit)).has_value();
    } else if (!finished) {
        co_await qCoro(process.get(), &QProcess::finished);
        finished = true;
    }
    co_return finish(*process, finished);
}

CommandResult ProcessCommandRunner::runBlocking(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return CommandResult{};
    // -1 lifts the default limit of 30 seconds of waitForFinished.
    return finish(process, process.waitForFinished(-1));
}

CommandResult FakeCommandRunner::answer(const QString& program, const QStringList& arguments,
                                        std::optional<std::chrono::milliseconds> limit) {
    // Recorded before the script runs, so the call is listed even if the script throws. Without a
    // script the default result reads as a command that could not be started.
    _calls.push_back({program, arguments, limit});
    return _script ? _script(program, arguments) : CommandResult{};
}

QCoro::Task<CommandResult> FakeCommandRunner::run(QString program, QStringList arguments,
                                                  std::optional<std::chrono::milliseconds> limit) {
    co_return answer(program, arguments, limit);
}

CommandResult FakeCommandRunner::runBlocking(const QString& program, const QStringList& arguments) {
    return answer(program, arguments, std::nullopt);
}

}  // namespace nas
