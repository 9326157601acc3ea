// The music engine over real libmpv (null audio output) and the stand-in's stream: position, end, seek, looping
// one file, a bad stream, refused addresses; and the player service playing a song again from its cache.
#include "features/music/playback/mpv_playback_engine.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/list/service/music_list_records.h"
#include "features/music/shell/music_shell_view.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "music_fixture.h"
#include "nas_core/i18n.h"
#include "support/no_sound_device.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace nas::test {
namespace {

using namespace std::chrono_literals;
using music::Micros;
using music::MpvPlaybackEngine;

class MusicMpvEngineTest : public MusicServerTest {
protected:
    std::unique_ptr<MpvPlaybackEngine> engine;
    Micros position{0};
    int completions = 0;
    QStringList errors;

    void SetUp() override {
        MusicServerTest::SetUp();
        MpvPlaybackEngine::Options options;
        options.audioOutput = QStringLiteral("null");
        options.cacheFolders = {folder.path()};
        options.serverOrigin = [] { return music::musicBaseUrl(); };
        engine = std::make_unique<MpvPlaybackEngine>(std::move(options));
        QObject::connect(engine.get(), &music::PlaybackEngine::positionChanged, [this](Micros p) { position = p; });
        QObject::connect(engine.get(), &music::PlaybackEngine::completed, [this] { ++completions; });
        QObject::connect(engine.get(), &music::PlaybackEngine::errorOccurred,
                         [this](const music::PlaybackError& e) { errors << e.message; });
    }
    void TearDown() override {
        engine.reset();
        MusicServerTest::TearDown();
    }
    // The message of the open's failure, or none when it opened.
    std::optional<QString> openFails(const QString& uri) {
        try {
            runTask(engine->open(uri, 0us));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return std::nullopt;
    }
};

TEST_F(MusicMpvEngineTest, PlaysToTheEndSeeksAndLoopsOneFile) {
    // Song 0 is a two-second clip.
    ASSERT_EQ(openFails(streamUrl(0)), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return position > 200ms; })) << errors.join("; ").toStdString();
    ASSERT_TRUE(spinUntil([&] { return completions == 1; }));

    // Seek back and loop the file: it starts over instead of ending.
    engine->setLoop(music::PlaybackLoop::one);
    engine->seek(1200ms);
    engine->play();
    ASSERT_TRUE(spinUntil([&] { return position >= 1200ms && position < 1900ms; }));
    ASSERT_TRUE(spinUntil([&] { return position > 0us && position < 800ms; }));  // went round
    EXPECT_EQ(completions, 1);
}

TEST_F(MusicMpvEngineTest, RefusesWhatItMayNotOpenAndFailsABadStream) {
    // Another origin; a local file outside the cache folder; a missing song.
    const QString secretUrl = QStringLiteral("http://127.0.0.2:9/api/v1/music/compat/stream?path=x&token=sesame-42");
    const auto elsewhere = openFails(secretUrl);
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(elsewhere->contains("sesame-42"));
    QTemporaryDir outside;
    const QString stray = QDir(outside.path()).filePath("stray.mp3");
    writeFile(stray, audioOf(0));
    EXPECT_TRUE(openFails(QUrl::fromLocalFile(stray).toString()));
    const QString missing = music::ApiController::instance().getRawFileUrl("/music/none.mp3");
    const auto bad = openFails(missing);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->contains(*session->token()));
    for (const QString& e : errors) EXPECT_FALSE(e.contains(*session->token())) << e.toStdString();

    // Inside the cache folder a file plays.
    const QString cached = QDir(folder.path()).filePath("cached.mp3");
    writeFile(cached, audioOf(0));
    EXPECT_EQ(openFails(QUrl::fromLocalFile(cached).toString()), std::nullopt);
    EXPECT_TRUE(spinUntil([&] { return position > 100ms; }));
}

TEST_F(MusicMpvEngineTest, TheServicePlaysASongAgainFromItsCache) {
    auto cache = std::make_unique<music::MusicAudioCacheService>(nullptr, folder.path());
    runTask(cache->init());
    auto* cacheRef = cache.get();
    music::MusicPlayServiceController service(
        [&](QObject* owner) {
            MpvPlaybackEngine::Options options;
            options.audioOutput = QStringLiteral("null");
            options.cacheFolders = {cacheRef->folder()};
            options.serverOrigin = [] { return music::musicBaseUrl(); };
            return new MpvPlaybackEngine(std::move(options), owner);
        },
        std::move(cache));
    const auto songs = runTask(music::MusicListApiService::instance()->listPaged(1, 4)).items;
    ASSERT_GE(songs.size(), 2u);

    runTask(service.playFromList(songs, songs[0]));
    ASSERT_TRUE(spinUntil([&] { return service.position() > 100ms; }));
    const QString cached = QDir(cacheRef->folder()).filePath(songs[0].fileHash + "." + songs[0].ext);
    ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(cached); }));
    EXPECT_EQ(fileBytes(cached), audioOf(0));

    // Another song, then back: the first now opens from disk.
    runTask(service.playAt(1));
    ASSERT_TRUE(spinUntil([&] { return service.currentIndex() == 1 && service.isPlaying(); }));
    server.clearRequests();
    music::Track track = service.core().queue().tracks()[0];
    const std::optional<QString> resolved = runTask(service._resolveUri(track));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(QUrl(*resolved).toLocalFile(), cached);
    runTask(service.playAt(0));
    ASSERT_TRUE(spinUntil([&] { return service.currentIndex() == 0 && service.position() > 100ms; }));
    EXPECT_TRUE(requestsTo("/compat/stream").empty());
    service.onClose();
}

// The music area over a player on libmpv, on a machine whose sound system has no device.
class MusicNoSoundOutputTest : public MusicWindowTest {
protected:
    NoSoundDevice noDevice;
    std::unique_ptr<music::MusicPlayServiceController> service;
    MpvPlaybackEngine* engine = nullptr;

    void SetUp() override {
        MusicWindowTest::SetUp();
        auto cache = std::make_unique<music::MusicAudioCacheService>(nullptr, folder.path());
        runTask(cache->init());
        const QString cacheFolder = cache->folder();
        service = std::make_unique<music::MusicPlayServiceController>(
            [this, cacheFolder](QObject* owner) {
                MpvPlaybackEngine::Options options;
                options.audioOutput = QStringLiteral("alsa");
                options.cacheFolders = {cacheFolder};
                options.serverOrigin = [] { return music::musicBaseUrl(); };
                engine = new MpvPlaybackEngine(std::move(options), owner);
                return engine;
            },
            std::move(cache));
        service->setAudioCacheEnabled(false);
        service->onInit();
        window->layout()->addWidget(new music::MusicShellView({.openApp = [](const QString&) {}, .player = service.get()}));
        music::ToastUtil::setDuration(std::chrono::minutes(1));  // stays until the next one, however slow the run
    }
    void TearDown() override {
        service->onClose();
        delete window->findChild<music::MusicShellView*>();
        service.reset();
        music::ToastUtil::setDuration(music::ToastUtil::kDuration);
        MusicWindowTest::TearDown();
    }
};

TEST_F(MusicNoSoundOutputTest, EachTryIsToldOnceInPlainWordsInTheLanguageOfTheMoment) {
    const auto songs = runTask(music::MusicListApiService::instance()->listPaged(1, 4)).items;
    ASSERT_GE(songs.size(), 2u);
    service->core();
    ASSERT_TRUE(engine);
    int missing = 0;
    QStringList engineTexts;
    QObject::connect(engine, &music::PlaybackEngine::audioOutputMissing, [&] { ++missing; });
    QObject::connect(engine, &music::PlaybackEngine::errorOccurred, [&](const music::PlaybackError& e) { engineTexts << e.message; });

    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    runTask(service->playFromList(songs, songs[0]));
    // The song ends in the engine's own words once it has said that no output works.
    ASSERT_TRUE(spinUntil([&] { return engineTexts.size() == 1; }));
    EXPECT_EQ(toastText(), QStringLiteral("这台电脑没有可用的声音输出，无法播放音乐"));
    EXPECT_EQ(missing, 1);
    EXPECT_FALSE(service->isPlaying());
    // Once the toast has gone the player still says why the song is silent (the dock shows it).
    music::ToastUtil::dismiss();
    EXPECT_EQ(service->stopReason(), QStringLiteral("这台电脑没有可用的声音输出，无法播放音乐"));

    // The next song fails the same way: told again, once, in the language chosen meanwhile.
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    runTask(service->playNext());
    ASSERT_TRUE(spinUntil([&] { return engineTexts.size() == 2; }));
    EXPECT_EQ(toastText(), QStringLiteral("No sound output works on this computer: music cannot play"));
    EXPECT_EQ(missing, 2);
    EXPECT_EQ(service->currentIndex(), 1);
    EXPECT_FALSE(service->isPlaying());
    // The reason settles once the engine's own words have been put in plain ones (a busy machine shows the step between).
    const QString plain = QStringLiteral("No sound output works on this computer: music cannot play");
    EXPECT_TRUE(spinUntil([&] { return service->stopReason() == plain; })) << service->stopReason().toStdString();
}

TEST_F(MusicNoSoundOutputTest, WithTheServerGoneATapAndPlayAreEachToldWhy) {
    const auto songs = runTask(music::MusicListApiService::instance()->listPaged(1, 4)).items;
    ASSERT_GE(songs.size(), 2u);
    service->core();
    ASSERT_TRUE(engine);
    int failures = 0;
    QObject::connect(service.get(), &music::MusicPlayServiceController::playbackFailed, [&] { ++failures; });
    server.stop();
    runTask(service->playFromList(songs, songs[0]));
    ASSERT_TRUE(spinUntil([&] { return failures == 1; }));
    EXPECT_EQ(toastText(), tr(QStringLiteral("error.cannotConnect")));
    music::ToastUtil::show(QString());
    // Play tries again, and says so again.
    runTask(service->play());
    ASSERT_TRUE(spinUntil([&] { return failures == 2; }));
    EXPECT_EQ(toastText(), tr(QStringLiteral("error.cannotConnect")));
    EXPECT_FALSE(service->isPlaying());
}

}  // namespace
}  // namespace nas::test
