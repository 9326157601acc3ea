#include "core/platform/command_runner.h"

#include <QProcess>
#include <QTimer>
#include <qcoro/qcoroprocess.h>

namespace nas {
namespace {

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
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    auto wrapped = qCoro(process);
    if (!co_await wrapped.start()) co_return CommandResult{};
    // "No limit" still needs a finite wait for the awaiter; a day is beyond any command we run.
    const bool finished = co_await wrapped.waitForFinished(limit.value_or(std::chrono::hours(24)));
    co_return finish(process, finished);
}

CommandResult ProcessCommandRunner::runBlocking(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return CommandResult{};
    return finish(process, process.waitForFinished(-1));
}

CommandResult FakeCommandRunner::answer(const QString& program, const QStringList& arguments,
                                        std::optional<std::chrono::milliseconds> limit) {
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
