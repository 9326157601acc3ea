#pragma once

// Real libmpv players with null outputs, against the stand-in server on loopback.

#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_player.h"
#include "support/run_task.h"
#include "testserver/data/media_clips.h"
#include "testserver/data/photo_library.h"
#include "testserver/data/video_library.h"
#include "testserver/routes/signed_links.h"
#include "testserver/test_server.h"
#include "testserver/tokens.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nas::test {

// Generous: only a player that is stuck should ever reach it.
constexpr std::chrono::seconds kPlayerWait{30};

class PlayerTest : public ::testing::Test {
protected:
    testserver::TestServer server;
    QString token;
    QTemporaryDir ownFiles;  // stands for the client's own folders (caches, downloads)
    std::vector<std::unique_ptr<MpvPlayer>> players;

    void SetUp() override {
        ASSERT_NE(testserver::mediaClip("video.mp4"), nullptr)
            << "no media clips in " << testserver::mediaClipDir() << ": ffmpeg is missing (scripts/setup)";
        ASSERT_TRUE(server.start());
        server.createUser(QStringLiteral("mira"), QStringLiteral("mira-pass"), false);
        token = server.tokenFor(QStringLiteral("mira"));
        ASSERT_TRUE(ownFiles.isValid());
    }

    void TearDown() override {
        players.clear();
        // Every engine is gone in the end, none is left behind on its closing thread.
        EXPECT_TRUE(waitForMpvHandlesDestroyed(scaledWait(kPlayerWait)));
    }

    MpvPlayerOptions quietOptions(bool video = true) {
        MpvPlayerOptions options;
        options.videoOutput = QStringLiteral("null");
        options.audioOutput = QStringLiteral("null");
        options.video = video;
        options.localFolders = {ownFiles.path()};
        return options;
    }

    MpvPlayer* makePlayer(MpvPlayerOptions options) {
        players.push_back(std::make_unique<MpvPlayer>(std::move(options)));
        EXPECT_TRUE(players.back()->isValid());
        return players.back().get();
    }
    MpvPlayer* makePlayer() { return makePlayer(quietOptions()); }

    // A music track's signed stream address on `target` (tracks 1, 2 and 3 are FLAC, MP3 and AAC of 2, 3 and 4 s).
    static QString trackUrl(const testserver::TestServer& target, int track) {
        return target.baseUrl() + QString::fromStdString(testserver::signedLink("/api/v1/music/stream/trk-" + std::to_string(track), 600));
    }
    QString trackUrl(int track) const { return trackUrl(server, track); }

    // The signed stream address of a video item, as the server issues it (the stand-in serves video.mp4).
    QString videoUrl() {
        std::lock_guard lock(server.state().mutex);
        auto& library = server.state().slot<testserver::VideoLibrary>();
        const std::string id = library.items.front()["id"];
        const std::int64_t expires = testserver::nowSeconds() + 600;
        return server.baseUrl() + QString::fromStdString("/api/v1/video/stream?id=" + id + "&exp=" + std::to_string(expires) +
                                                         "&sig=" + library.streamSignature(id, expires));
    }

    // A video of the photo library: served only to the signed-in user (with the session's header).
    QString photoVideoUrl() {
        std::lock_guard lock(server.state().mutex);
        for (const auto& item : server.state().slot<testserver::PhotoLibrary>().items)
            if (item.mediaKind == "video")
                return server.baseUrl() + QStringLiteral("/api/v1/files/download?path=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(item.path)));
        ADD_FAILURE() << "the photo library has no video";
        return {};
    }

    QMap<QString, QString> sessionHeaders() const { return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}}; }

    // A copy of a clip in the client's own folder.
    QString ownCopy(const std::string& clip, const QString& name) {
        const QString path = ownFiles.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(*testserver::mediaClip(clip)));
        return path;
    }

    static void load(MpvPlayer* player, const QString& address, MpvOpenOptions options = {}) {
        runTask(player->load(address, options), kPlayerWait);
    }

    static bool waitFor(const std::function<bool()>& condition) { return spinUntil(condition, kPlayerWait); }

    // Requests that reached `target` for paths starting with `prefix`.
    static std::vector<testserver::RecordedRequest> requestsTo(const testserver::TestServer& target, const std::string& prefix) {
        std::vector<testserver::RecordedRequest> out;
        for (auto& r : target.requests())
            if (r.target.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }
};

}  // namespace nas::test
