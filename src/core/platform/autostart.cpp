/*
 * Switches the program's start at sign-in on and off, through the `reg` command on Windows and a
 * .desktop file elsewhere. createPlatformAutoStart picks the store and gives it the path of the
 * running executable. Neither store remembers the state: enabled() looks at the registry or the
 * disk at each call, so changes made outside the program are seen too.
 */
#include "core/platform/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace nas {

const QString RegistryAutoStart::kRunKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// `reg query` exits with 0 when the value exists. Its presence is what counts; the command stored
// in it is not compared with _executable.
bool RegistryAutoStart::enabled() {
    return _runner->runBlocking(QStringLiteral("reg"), {QStringLiteral("query"), kRunKey, QStringLiteral("/v"), kAutoStartName})
        .succeeded();
}

QCoro::Task<bool> RegistryAutoStart::setEnabled(bool on) {
    QStringList args;
    if (on) {
        // Quoted so that a path with blanks starts the program and not a prefix of it.
        args = {QStringLiteral("add"), kRunKey, QStringLiteral("/v"), kAutoStartName, QStringLiteral("/t"),
                QStringLiteral("REG_SZ"), QStringLiteral("/d"), u'"' + _executable + u'"', QStringLiteral("/f")};
    } else {
        // /f suppresses the prompt of `reg`, which would otherwise wait for an answer. Deleting a
        // value that does not exist makes `reg` fail, so the result is false.
        args = {QStringLiteral("delete"), kRunKey, QStringLiteral("/v"), kAutoStartName, QStringLiteral("/f")};
    }
    const CommandResult result = co_await _runner->run(QStringLiteral("reg"), args, std::nullopt);
    co_return result.succeeded();
}

QString XdgAutoStart::entryPath() const { return _configDir + QStringLiteral("/autostart/") + kAutoStartName + QStringLiteral(".desktop"); }

bool XdgAutoStart::enabled() { return QFile::exists(entryPath()); }

QCoro::Task<bool> XdgAutoStart::setEnabled(bool on) {
    const QString path = entryPath();
    // Switching off an entry that is not there changes nothing and gives false.
    if (!on) co_return QFile::exists(path) && QFile::remove(path);
    if (!QDir().mkpath(_configDir + QStringLiteral("/autostart"))) co_return false;
    // Exec quoting per the desktop entry format: the path in double quotes with \ " ` $ escaped.
    QString quoted = _executable;
    // The backslash must come first, or it would double those added for the other characters: a$b
    // becomes a\$b, but with the backslash last it would become a\\$b.
    for (const char* c : {"\\", "\"", "`", "$"}) quoted.replace(QLatin1String(c), u'\\' + QLatin1String(c));
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\"\nX-GNOME-Autostart-enabled=true\n")
                             .arg(kAutoStartName, quoted);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) co_return false;
    file.write(text.toUtf8());
    // QSaveFile writes to a temporary file and renames it here, so a failed write leaves the old
    // entry intact. commit() also reports earlier write errors.
    co_return file.commit();
}

std::unique_ptr<AutoStartStore> createPlatformAutoStart() {
    const QString exe = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
#ifdef Q_OS_WIN
    return std::make_unique<RegistryAutoStart>(std::make_shared<ProcessCommandRunner>(), exe);
#else
    return std::make_unique<XdgAutoStart>(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation), exe);
#endif
}

}  // namespace nas
