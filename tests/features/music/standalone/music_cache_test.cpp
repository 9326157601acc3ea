#include "music_standalone_fixture.h"
#include "nas_core/detached_task.h"

#include <QFile>
#include <QFileInfo>

namespace nas::music::test {
namespace {

// Started detached, this has no caller to catch an exception, so a failure is written to `out` as
// text. Either way `out` becomes non-empty, which is what the waiting test looks for; it must
// outlive the coroutine.
QCoro::Task<void> copyInto(MusicPlaybackService* service, MusicTrack track, QString* out) {
    try {
        *out = co_await service->cacheTrack(std::move(track));
    } catch (const std::exception& e) {
        *out = QStringLiteral("failed: ") + QString::fromUtf8(e.what());
    }
}

void touch(const QString& path, int bytes = 10) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

TEST_F(MusicStandaloneTest, TheIndexKeepsCompleteFilesByTheirNameBeforeTheFirstDot) {
    runTask(cache->ensureIndexed());
    EXPECT_TRUE(cache->index().isEmpty());
    // Only a1.mp3 counts, under the key "a1". The .part file is incomplete, .hidden has nothing
    // before its first dot and noext has no dot. Ten bytes are enough here, as the 1024 minimum
    // applies to downloads.
    for (const char* name : {"a1.mp3", "a1.mp3.part", ".hidden", "noext"}) touch(cacheDir.filePath(QString::fromLatin1(name)));
    runTask(cache->ensureIndexed());  // an empty index lists the folder again
    ASSERT_EQ(cache->index().size(), 1);
    EXPECT_EQ(QFileInfo(cache->index().value(QStringLiteral("a1"))).fileName(), QStringLiteral("a1.mp3"));
    // Slash and colon each become an underscore, so an id cannot name a subfolder.
    EXPECT_EQ(MusicCache::fileStem(QStringLiteral("x/y:z")), QStringLiteral("x_y_z"));
}

TEST_F(MusicStandaloneTest, DownloadsKeepOnlyWholeAnswersOfAtLeast1024Bytes) {
    const QString url = server.baseUrl() + QStringLiteral("/copy/");
    struct Case {
        const char* id;
        testserver::RouteKnob knob;
        bool ok;
        const char* failure;
    };
    // 1023 and 1024 bytes sit on either side of the limit. The 206 answer is refused although its
    // 2000 bytes would be enough, because only a full 200 answer counts.
    const Case cases[] = {
        {"short", {.status = 200, .body = std::string(1023, 'a')}, false, "empty body"},
        {"enough", {.status = 200, .body = std::string(1024, 'a')}, true, ""},
        {"missing", {.status = 404, .body = "{}"}, false, "HTTP 404"},
        {"partial", {.status = 206, .body = std::string(2000, 'a')}, false, "HTTP 206"},
        {"cut", {.status = 200, .body = std::string(4000, 'a'), .cutBody = true}, false, ""},
    };
    for (auto c : cases) {
        // `c` is a copy, so its knob can be given a path of its own; an earlier case's knob then
        // does not match a later case's request.
        c.knob.pathRegex = std::string("/copy/") + c.id;
        server.addKnob(c.knob);
        const QString target = cacheDir.filePath(QString::fromLatin1(c.id) + QStringLiteral(".mp3"));
        try {
            const QString path = runTask(cache->download(QStringLiteral("mp3"), {}, QString::fromLatin1(c.id), url + QString::fromLatin1(c.id)));
            EXPECT_TRUE(c.ok) << c.id;
            EXPECT_EQ(QFileInfo(path).size(), 1024) << c.id;
        } catch (const std::exception& e) {
            EXPECT_FALSE(c.ok) << c.id << ": " << e.what();
            // A case without a failure text must still throw, but its message is left unchecked.
            if (*c.failure) {
                EXPECT_EQ(std::string(e.what()), std::string(c.failure)) << c.id;
            }
            EXPECT_FALSE(QFile::exists(target)) << c.id;
        }
        // Holds for success and failure alike: the temporary file is either turned into the target
        // or removed.
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part"))) << c.id;
    }
}

TEST_F(MusicStandaloneTest, AnOfflineCopyIsPlayedInsteadOfTheStreamAndOneCopyAtATime) {
    makeService();
    const MusicTrack track = tracks[0];
    server.clearRequests();
    QString first, second;
    // Neither call is waited for, so the second asks for the track while the first copy is still
    // being made.
    runDetached(copyInto(service.get(), track, &first));
    runDetached(copyInto(service.get(), track, &second));
    ASSERT_TRUE(spinUntil([&] { return !first.isEmpty() && !second.isEmpty(); }));
    EXPECT_EQ(first, second);
    int streams = 0;
    for (const auto& r : server.requests())
        if (r.target.rfind("/api/v1/music/stream/", 0) == 0) ++streams;
    EXPECT_EQ(streams, 1);  // the second caller waited for the first copy
    EXPECT_TRUE(service->isCached(track.id));
    EXPECT_TRUE(first.endsWith(QLatin1Char('.') + MusicPlaybackService::copyExtension(track.path)));

    runTask(service->playQueue({track}, 0));
    ASSERT_EQ(engine->opened.size(), 1);
    // The engine is given the local file's path, not a stream address.
    EXPECT_EQ(engine->opened.front(), first);
}

TEST(MusicCopyExtension, TakesTheLastSegmentsExtension) {
    // A dot in a folder name does not count, so "/music/a.b/song" falls back to "bin". In "f l+c"
    // the space and the plus each become an underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"/music/x.flac", "flac"}, {"/music/a.b/song", "bin"}, {"C:\\m\\t.m4a", "m4a"}, {"/m/odd.f l+c", "f_l_c"}};
    for (const auto& [path, ext] : cases) EXPECT_EQ(MusicPlaybackService::copyExtension(QString::fromLatin1(path)), QString::fromLatin1(ext)) << path;
}

}  // namespace
}  // namespace nas::music::test
