#include "features/startup/vidizov_startup.h"

#include "core/api_session.h"
#include "core/appearance_settings.h"
#include "core/audio_background.h"
#include "core/client_logger.h"
#include "core/platform/read_ahead.h"
#include "core/qt_own_texts.h"
#include "core/player/libmpv_on_demand.h"
#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_player.h"
#include "core/terminal/terminal_socket.h"
#include "features/feature_pages.h"
#include "features/home/home_page.h"
#include "features/login/login_page.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/standalone/music_mini_player_bar.h"
#include "features/music/standalone/music_page.h"
#include "features/music/standalone/music_playback_service.h"
#include "features/photo/library/photo_page.h"
#include "features/sync/engine/sync_tray_bridge.h"
#include "nas_ui/images/nas_image_loader.h"
#include "features/sync/sync_page.h"
#include "nas_core/api/background_work.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/paint/after_first_paint.h"
#include "nas_ui/paint/font_files.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/paint_start.h"
#include "shell/app_shell.h"
#include "shell/desktop_tray.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace nas {

namespace {

// The player's library is not linked (it would hold up the first window); it is opened ahead this long after.
constexpr std::chrono::seconds kPlayerLibraryAfter{3};

// Has the program's code and the files of its fonts read into the system's file cache while the window starts, so
// that the first open of each page does not wait on the disk for its code and glyphs on the UI thread (on a machine
// that has just started, or one that drops files from its cache that were not used for a while).
void readProgramFilesAhead() {
    const QString family = QApplication::font().family();
    backgroundWork()->start([family] {
        readAhead(loadedCodeSpans());
        readAhead(wholeFiles(ui::fontFilesFor(family, {QStringLiteral("en"), QStringLiteral("zh-cn")})));
    });
}

// Runs one start-up step; a failure is written to the debug output and start-up goes on.
QCoro::Task<bool> step(const char* name, std::function<QCoro::Task<void>()> body) {
    std::exception_ptr failure;
    try {
        if (body) co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) qDebug().noquote() << QStringLiteral("[startup] %1 failed: %2").arg(QLatin1String(name), describeFailure(failure));
    co_return !failure;
}

// The music launch mode's window: the standalone page with the player's mini bar at its foot, as the shell's frames
// carry it, so that a song can be paused and its player opened again after the player page was left.
QWidget* musicLaunchFrame() {
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("musicLaunchFrame"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new music::MusicPage({ApiSession::instance(), music::MusicPlaybackService::instance()}), 1);
    column->addWidget(new music::MiniPlayerBar(music::MusicPlaybackService::instance()));
    return frame;
}

}  // namespace

QWidget* signedInPage(AppLaunchMode mode) {
    if (mode == AppLaunchMode::full) return new AppShell(ApiSession::instance(), SettingsStore::instance());
    if (mode == AppLaunchMode::sync) return new SyncPage(SyncPageServices::process(ApiSession::instance(), SettingsStore::instance()));
    if (mode == AppLaunchMode::photo) return new PhotoPage(PhotoContext(ApiSession::instance()), SettingsStore::instance());
    if (mode == AppLaunchMode::music) return musicLaunchFrame();
    // The single-feature launch modes get their pages with their feature areas.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("VidiZovOs"), page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

StartupServices StartupServices::process() {
    registerFeaturePages();
    StartupServices services;
    services.appearance = &AppSettings::instance();
    services.settings = &SettingsStore::instance();
    services.session = &ApiSession::instance();
    services.initTranslation = [] { return initI18n(); };
    services.installErrorReporting = [] { ClientLogger::instance().install(QStringLiteral("full")); };
    // Each player makes its own engine; what they share is the C number format that libmpv needs.
    services.initPlayback = []() -> QCoro::Task<void> {
        nas::initPlayback();
        co_return;
    };
    services.activateBackgroundAudio = [] { return audioBackground().activate(tr(QStringLiteral("audio.channelName"))); };
    services.preloadInBackground = [] {
        // The first window shows no icon: the icon font is read once it is painted (and a missing font reported then).
        ui::loadNasIconFont();
        readProgramFilesAhead();
        TerminalSocket::preloadTls();
        // Once start-up has settled (the restore opens the keyring's library, which would wait for the loader).
        QTimer::singleShot(kPlayerLibraryAfter, qApp, [] { backgroundWork()->start(openLibmpvAhead); });
    };
    services.tray = &DesktopTray::instance();
    services.syncTray = &syncTrayBridge();
    services.pages.signIn = [] { return new LoginPage(LoginServices{ApiSession::instance(), SettingsStore::instance()}); };
    services.pages.signedIn = signedInPage;
    services.pages.prepareSignedIn = [](QWidget* host, AppLaunchMode mode) {
        if (mode == AppLaunchMode::full) HomePage::preloadFonts(host);
    };
    return services;
}

namespace {

// The shared picture loader sends this session's credentials to its server, asks again for the pictures refused
// while the server had forgotten the session once it has signed in anew, and for those that got no answer while the
// server was away once it answers again.
void bindPicturesTo(ApiSession& session) {
    ui::NasImageLoader& pictures = ui::NasImageLoader::shared();
    pictures.setSession([signedIn = QPointer<ApiSession>(&session)] {
        if (!signedIn) return ui::NasImageLoader::Session{};
        return ui::NasImageLoader::Session{QUrl(signedIn->baseUrl()), signedIn->authHeaders()};
    });
    QObject::connect(&session, &ApiSession::signedInAgain, &pictures, &ui::NasImageLoader::retryFailed, Qt::UniqueConnection);
    QObject::connect(&session, &ApiSession::serverAnswered, &pictures, &ui::NasImageLoader::retryUnanswered, Qt::UniqueConnection);
}

}  // namespace

QCoro::Task<VidiZovApp*> startVidizovApp(StartupServices services, AppLaunchMode mode) {
    AppSettings& appearance = *services.appearance;
    ApiSession& session = *services.session;
    co_await step("settings", [&appearance] { return appearance.load(); });
    co_await step("translation", services.initTranslation);
    followLanguageWithQtTexts();
    // The window comes before anything that may wait on the server: it shows the spinner until the restore ends.
    auto* root = new VidiZovApp(mode, services.pages, session, appearance, /*awaitingRestore=*/true);
    QPointer<VidiZovApp> guard(root);
    root->setAttribute(Qt::WA_DeleteOnClose, false);
    // The music area shows its dialogs and toasts over the root window, in every launch mode.
    music::setMusicHostWindow(root);
    root->resize(1200, 800);
    root->show();
    // Nothing below is needed for the first paint, and each part of it would hold it back: the preloading's threads
    // take the cores it needs, and the restore, the tray and the rest run in this turn when they need not wait.
    co_await ui::firstPaintOf(root);
    // No picture is asked for before the restore has settled (the window shows its spinner until then).
    bindPicturesTo(session);
    if (services.preloadInBackground) services.preloadInBackground();
    const bool restored = co_await step("session restore", [&session]() -> QCoro::Task<void> { co_await session.restore(); });
    // After an unexpected restore error nobody stays half signed in.
    if (!restored) co_await step("sign-out", [&session] { return session.logout(); });
    if (guard) root->restoreSettled();
    co_await step("error reporting", [&services]() -> QCoro::Task<void> {
        if (services.installErrorReporting) services.installErrorReporting();
        co_return;
    });
    co_await step("playback", services.initPlayback);
    co_await step("background audio", services.activateBackgroundAudio);
    // From here on, closing the window only hides it.
    if (services.tray && guard) {
        DesktopTray* tray = services.tray;
        tray->setWindow(root);
        co_await step("tray", [tray] { return tray->init(); });
    }
    if (services.syncTray) {
        SyncTrayBridge* bridge = services.syncTray;
        co_await step("sync tray", [bridge]() -> QCoro::Task<void> {
            bridge->install();
            co_await bridge->refresh();
        });
    }
    co_return guard.data();
}

int runVidizovApp(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VidiZovOs"));
    const LaunchArguments launch = parseLaunchArguments(QApplication::arguments());
    if (launch.help || !launch.ok()) {
        const QByteArray usage = launchUsage().toLocal8Bit();
        if (launch.help) {
            std::fputs(usage.constData(), stdout);
            return 0;
        }
        std::fprintf(stderr, "%s\n\n%s", launch.error.toLocal8Bit().constData(), usage.constData());
        return 2;
    }
    ui::prepareForFirstPaint();
    // Closing the window only hides it while the tray is up; without a tray the last window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);
    VidiZovApp* root = nullptr;
    runDetached([](VidiZovApp** out, AppLaunchMode mode) -> QCoro::Task<void> {
        *out = co_await startVidizovApp(StartupServices::process(), mode);
    }(&root, launch.mode));
    const int code = QApplication::exec();
    delete root;
    // Players close on threads of their own; the program ends after them (an engine that hangs is not waited for long).
    waitForMpvHandlesDestroyed(std::chrono::seconds(5));
    return code;
}

}  // namespace nas
