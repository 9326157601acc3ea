// Start-up against a saved server that takes connections and never answers: the time from the start of start-up
// to the first shown window (the figure that matters: the goal is well under a second), and, as a counter, to the
// sign-in page once the restore has given up waiting.
#include "core/api_session.h"
#include "core/appearance_settings.h"
#include "core/credential_store.h"
#include "features/login/login_page.h"
#include "features/startup/vidizov_startup.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "support/bench_main.h"
#include "support/run_task.h"
#include "support/temp_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Accepts every connection and says nothing.
struct SilentServer {
    QTcpServer listener;
    std::vector<std::unique_ptr<QTcpSocket>> held;
    SilentServer() {
        listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = listener.nextPendingConnection()) held.emplace_back(s);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort()); }
};

nas::VidiZovApp* shownRootView() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* root = qobject_cast<nas::VidiZovApp*>(w); root && root->isVisible()) return root;
    return nullptr;
}

void BM_StartToFirstWindowWithASilentServer(benchmark::State& state) {
    SilentServer silent;
    if (!silent.listener.isListening()) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    double toSignInMs = 0;
    for (auto _ : state) {
        nas::test::TempSettings settings;
        settings.loadFrom("");
        nas::test::runTask(settings.store.setString("auth.server", silent.url()));
        nas::test::runTask(settings.store.setString("auth.username", "ann"));
        nas::MemoryCredentialStore keychain;
        auto session = std::make_unique<nas::ApiSession>(settings.store, keychain);
        nas::test::runTask(session->savedCredentials().write(nas::kTokenCredential, "saved-token", silent.url()));
        nas::test::runTask(session->savedCredentials().write(nas::kPasswordCredential, "pw-ann-123", silent.url()));
        session->setRestoreWait(300ms);  // the window does not wait for it; a short wait keeps the rounds short
        nas::AppSettings appearance(settings.store);
        nas::StartupServices services;
        services.appearance = &appearance;
        services.settings = &settings.store;
        services.session = session.get();
        services.initTranslation = [&settings] { return nas::initI18n(settings.store); };  // the real locale file
        services.pages.signIn = [&] {
            nas::LoginServices login{*session, settings.store};
            login.matchPort = [](QString) -> QCoro::Task<std::optional<nas::DiscoveredServer>> { co_return std::nullopt; };
            return new nas::LoginPage(login);
        };
        services.pages.signedIn = nas::signedInPage;

        nas::VidiZovApp* root = nullptr;
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        nas::runDetached([](nas::StartupServices s, nas::VidiZovApp** out, bool* finished) -> QCoro::Task<void> {
            *out = co_await nas::startVidizovApp(std::move(s));
            *finished = true;
        }(services, &root, &done));
        if (!nas::test::spinUntil([] { return shownRootView() != nullptr; }, 60s)) {
            state.SkipWithError("no window within a minute");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!nas::test::spinUntil([&] { return done; }, 60s)) {
            state.SkipWithError("start-up did not end");
            return;
        }
        toSignInMs += double(clock.nsecsElapsed()) / 1e6;
        if (!root || root->home() != nas::VidiZovApp::Home::signIn) {
            state.SkipWithError("start-up did not end on the sign-in page");
            return;
        }
        delete root;
        session.reset();
        silent.held.clear();  // the sign-in page's own connect is still waiting: end it
        nas::test::spinFor(20ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["to_sign_in_ms"] = benchmark::Counter(toSignInMs / double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_StartToFirstWindowWithASilentServer)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

NAS_BENCHMARK_WIDGETS_MAIN()
