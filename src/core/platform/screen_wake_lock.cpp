/*
 * Holds off display sleep through the system's own mechanism, chosen at build time and, with
 * D-Bus, also by whether a session bus is connected. acquire() reports whether the request was
 * granted, and release() withdraws it. The host name lookup is independent of this.
 */
#include "core/platform/screen_wake_lock.h"

#include <QCoreApplication>
#include <QSysInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(NAS_HAVE_DBUS)
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#endif

namespace nas {
namespace {

#if defined(Q_OS_WIN)
class WindowsWakeLock : public ScreenWakeLock {
public:
    // The state belongs to the calling thread, so release() has to run on the thread that
    // acquired. Zero is the call's failure value.
    bool acquire() override { return SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) != 0; }
    // ES_CONTINUOUS on its own clears the display and system requirements set before.
    void release() override { SetThreadExecutionState(ES_CONTINUOUS); }
};
#elif defined(NAS_HAVE_DBUS)
class ScreenSaverInhibit : public ScreenWakeLock {
public:
    explicit ScreenSaverInhibit(QString reason) : _reason(std::move(reason)) {}
    bool acquire() override {
        QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                             QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        if (!saver.isValid()) return false;
        // The call blocks, so a service that does not answer holds up the caller for at most 2
        // seconds.
        saver.setTimeout(2000);
        const QDBusReply<uint> cookie = saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), _reason);
        if (!cookie.isValid()) return false;
        _cookie = cookie.value();
        return true;
    }
    void release() override {
        // Without a cookie there is nothing to give back, so a release after a failed acquire, or
        // a second release, does nothing.
        if (!_cookie) return;
        QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                             QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        saver.setTimeout(2000);
        // Sent without waiting for a reply, so releasing does not stall the caller.
        saver.call(QDBus::NoBlock, QStringLiteral("UnInhibit"), *_cookie);
        _cookie.reset();
    }

private:
    QString _reason;
    std::optional<uint> _cookie;
};
#endif

class NoWakeLock : public ScreenWakeLock {
public:
    bool acquire() override { return false; }
    void release() override {}
};

}  // namespace

std::unique_ptr<ScreenWakeLock> makeSystemScreenWakeLock([[maybe_unused]] const QString& reason) {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsWakeLock>();
#elif defined(NAS_HAVE_DBUS)
    // This checks the bus alone. Whether a screen-saver service answers on it is found out in
    // acquire(), which then returns false.
    if (QDBusConnection::sessionBus().isConnected()) return std::make_unique<ScreenSaverInhibit>(reason);
    return std::make_unique<NoWakeLock>();
#else
    return std::make_unique<NoWakeLock>();
#endif
}

QString deviceHostName() { return QSysInfo::machineHostName().trimmed(); }

}  // namespace nas
