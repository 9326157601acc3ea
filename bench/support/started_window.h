#pragma once

// The application window started the way `main` starts it, in a fresh installation (its own home folder), against the
// stand-in server program, and signed in there as a user does.
#include "core/api_session.h"
#include "features/login/login_page.h"
#include "features/startup/vidizov_startup.h"
#include "nas_core/detached_task.h"
#include "nas_core/settings_store.h"
#include "shell/app_shell.h"
#include "shell/paint_ahead.h"
#include "shell/vidizov_app.h"
#include "support/bench_peer.h"
#include "support/run_task.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace nas::bench {

// A size the run is asked for in the environment (a positive whole number), else `fallback`.
inline int positiveSetting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Before the application object is made: the client's settings, caches and logs go to a folder of this run, and
// nothing of the user's own settings, caches or saved sign-in is read or written.
inline bool useFreshHome() {
    static QTemporaryDir* dir = new QTemporaryDir;
    if (!dir->isValid()) return false;
    const QString home = dir->path();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/.cache"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    // Under Xvfb (DISPLAY set) the platform the user has; offscreen otherwise.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    return true;
}

// Notes when `page` or any widget inside it is first painted.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget* page) : _page(page) {
        _clock.start();
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }
    // Ms from construction to the first paint, or none yet.
    std::optional<double> firstPaintMs() const { return _paintedMs; }
    // The page is known only once the shell has built it.
    void setPage(QWidget* page) { _page = page; }
    // For a page that may be painted before the code that waits for it learns of it (the home page, built when the
    // sign-in ends): asked for the page at each paint until it names one.
    void findPageWith(std::function<QWidget*()> find) { _find = std::move(find); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A page painted ahead of its showing is not on screen yet.
        if (event->type() != QEvent::Paint || _paintedMs || !watched->isWidgetType() || nas::PaintAhead::painting()) return false;
        if (!_page && _find) _page = _find();
        if (_page) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == _page || _page->isAncestorOf(widget)) _paintedMs = double(_clock.nsecsElapsed()) / 1e6;
        }
        return false;
    }

private:
    QPointer<QWidget> _page;
    std::function<QWidget*()> _find;
    QElapsedTimer _clock;
    std::optional<double> _paintedMs;
};

// The stand-in server program and the application window on its sign-in page (start), then signed in (signIn).
struct StartedWindow {
    Peer peer;
    QPointer<VidiZovApp> root;
    std::string failure;

    AppShell* shell() const { return root ? root->findChild<AppShell*>() : nullptr; }

    // `serverArgs` go to the stand-in program (its library sizes).
    bool start(const QStringList& serverArgs) {
        using namespace std::chrono_literals;
        if (!peer.start(serverArgs)) return fail("the stand-in server did not start");
        // A fresh installation that knows the stand-in's address (the sign-in page connects there, nowhere else),
        // has seen the first-run guide (it would cover the pages being measured) and keeps no sign-in (the user's
        // key ring is left alone).
        QFile settings(SettingsStore::instance().filePath());
        QDir().mkpath(QFileInfo(settings).absolutePath());
        const QJsonObject initial{{"auth.server", peer.base}, {"guide.seen.v1", true}, {"auth.autoLoginDisabled", true}};
        if (!settings.open(QIODevice::WriteOnly) || settings.write(QJsonDocument(initial).toJson()) < 0) return fail("cannot write the settings");
        settings.close();
        bool started = false;
        runDetached([](QPointer<VidiZovApp>* out, bool* done) -> QCoro::Task<void> {
            *out = co_await startVidizovApp(StartupServices::process());
            *done = true;
        }(&root, &started));
        if (!waitUntil([&] { return started; }, 60s) || !root) return fail("start-up did not end with a window");
        // The sign-in page's own connect to the server ends before the sign-in, so that it cannot overtake it.
        if (!waitUntil([this] {
                auto* signIn = root ? qobject_cast<LoginPage*>(root->homePage()) : nullptr;
                return signIn && !signIn->busy();
            }, 60s))
            return fail("the sign-in page did not settle");
        // Nobody signs in before the sign-in page is on screen: its first paint and the key ring read it starts
        // belong to start-up, not to what comes after.
        FirstPaintWatch signInPaint(root->homePage());
        if (!waitUntil([&] { return signInPaint.firstPaintMs().has_value(); }, 30s)) return fail("the sign-in page was never painted");
        waitUntil([] { return false; }, 1s);
        return true;
    }

    // Signs in as the stand-in's administrator and waits for the home page; false (and `failure`) when that fails.
    bool signIn() {
        using namespace std::chrono_literals;
        ApiSession& session = ApiSession::instance();
        session.configure(peer.base);
        try {
            test::runTask(session.login(QStringLiteral("admin"), QStringLiteral("bench-pass-1")), 60s);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sign-in: %s\n", e.what());
            return fail("the sign-in failed");
        }
        if (!waitUntil([&] { return shell() && shell()->pageFor(AppPageTable::kHome); }, 30s)) return fail("no home page after signing in");
        return true;
    }

    bool fail(const char* why) {
        failure = why;
        return false;
    }
};

}  // namespace nas::bench
