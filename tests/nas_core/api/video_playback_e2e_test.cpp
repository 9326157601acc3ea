// Streams, transcode sessions, audio tracks and subtitles end to end against the stand-in server.
#include "nas_core/api/models/video_playback.h"
#include "nas_core/api/video_server_fixture.h"
#include "support/run_task.h"
#include "testserver/data/media_clips.h"

namespace nas::test {
namespace {

using VideoPlaybackE2E = VideoServerTest;

// Covers playback from the signed stream url through a growing transcode session to audio tracks
// and subtitles. Urls from the server's answers are joined to the base url by videoPlaybackUrl
// and, for streams, fetched through the plain transport, so the bytes can be compared with the
// clip on disk. Session and subtitle calls take the id or name returned by an earlier call.
TEST_F(VideoPlaybackE2E, StreamUrlIsJoinedToTheServerAndServesRanges) {
    const auto stream = runTask(viewer->videoStreamUrl(QStringLiteral("m1")));
    EXPECT_EQ(stream.expiresInSec, 3600);
    ASSERT_TRUE(stream.compat.has_value());
    EXPECT_TRUE(stream.compat->json().at("needTranscode").get<bool>());  // hevc
    const QString url = videoPlaybackUrl(viewer->baseUrl(), stream.url);
    EXPECT_TRUE(url.startsWith(server.baseUrl() + QStringLiteral("/api/v1/video/stream?")));

    // The signed url carries its own access: no bearer header goes with it.
    const auto part = runTask(viewer->transport()->send(QStringLiteral("GET"), QUrl(url), {{QStringLiteral("range"), QStringLiteral("bytes=0-99")}}));
    // Both ends of a byte range are included, so 0-99 is 100 bytes, answered as partial content.
    EXPECT_EQ(part.status(), 206);
    EXPECT_EQ(part.body().size(), 100);
    const std::string* clip = testserver::mediaClip("video.mp4");
    ASSERT_NE(clip, nullptr) << "no media clips in " << testserver::mediaClipDir() << ": ffmpeg is missing (scripts/setup)";
    EXPECT_EQ(part.body(), QByteArray::fromStdString(clip->substr(0, 100)));
    const auto whole = runTask(viewer->transport()->send(QStringLiteral("GET"), QUrl(url), {}));
    EXPECT_EQ(whole.body().size(), qsizetype(clip->size()));

    QString forged = url;
    // The signature was made for m1, so the same url with another id has to be refused.
    forged.replace(QStringLiteral("id=m1"), QStringLiteral("id=m2"));
    EXPECT_EQ(runTask(viewer->transport()->send(QStringLiteral("GET"), QUrl(forged), {})).status(), 403);
}

TEST_F(VideoPlaybackE2E, TranscodeSessionGrowsWhilePolled) {
    const auto created = runTask(viewer->playerSessionCreate(
        {.id = QStringLiteral("m3"), .preset = QStringLiteral("1080p_3m"), .codec = QStringLiteral("h264"), .audioIndex = 1, .leadMinutes = 3, .startMs = 60000}));
    EXPECT_EQ(created.startedMs, 60000);
    EXPECT_NO_THROW(videoPlaybackUrl(viewer->baseUrl(), created.url));
    // Minus one means no poll yet; zero cannot serve, since a session may report 0 ms transcoded.
    qint64 first = -1, last = -1;
    ASSERT_TRUE(spinUntil([&] {
        const auto session = runTask(viewer->playerSessionGet(created.id, 60000.0));
        if (first < 0) first = session.transcodedMs.value_or(0);
        last = session.transcodedMs.value_or(0);
        // Growth needs at least two polls: the first sets both values alike, and a later one must
        // exceed it while the session is still running.
        return last > first && session.status == Json("running");
    }));
    const auto session = runTask(viewer->playerSessionGet(created.id));
    EXPECT_EQ(session.itemId, QStringLiteral("m3"));
    EXPECT_EQ(session.audioIndex, 1);
    // The session may have moved on since the last poll, so equal or greater is all that can be
    // asked.
    EXPECT_GE(session.transcodedMs.value_or(0), last);
    EXPECT_THROW(runTask(viewer->playerSessionGet(QStringLiteral("ps-none"))), ApiError);
}

TEST_F(VideoPlaybackE2E, AudioTracksSubtitlesAndCues) {
    const auto tracks = runTask(viewer->videoAudioTracks(QStringLiteral("m1")));
    ASSERT_EQ(tracks.items.size(), 2u);
    EXPECT_TRUE(tracks.items[0].isDefault);
    const auto subtitles = runTask(viewer->videoSubtitles(QStringLiteral("m1")));
    ASSERT_EQ(subtitles.items.size(), 3u);
    EXPECT_EQ(subtitles.items[2].name, QStringLiteral("#embedded:0"));
    const auto cues = runTask(viewer->videoSubtitle(QStringLiteral("m1"), subtitles.items[0].name));
    EXPECT_EQ(cues.cues.size(), 5u);
    EXPECT_TRUE(cues.vtt.startsWith(QStringLiteral("WEBVTT")));
    EXPECT_TRUE(runTask(viewer->videoSubtitles(QStringLiteral("m2"))).items.empty());
    // Names come from the subtitle list of the item; one outside that list raises an error.
    EXPECT_THROW(runTask(viewer->videoSubtitle(QStringLiteral("m1"), QStringLiteral("other.srt"))), ApiError);
}

}  // namespace
}  // namespace nas::test
