// The audio cache against the stand-in's stream: stream first, then the file; resuming, refusals, lying servers,
// one download at a time, eviction, restarts and hostile names.
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/play_service/cache/audio_cache_index.h"
#include "features/music/shell/play_service/cache/music_audio_cache_service.h"
#include "nas_core/detached_task.h"
#include "support/run_task.h"
#include "music_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace nas::test {
namespace {

using music::MusicAudioCacheProgress;
using music::MusicAudioCacheService;
using music::MusicPlaySource;


class MusicAudioCacheTest : public MusicServerTest {
protected:
    std::unique_ptr<MusicAudioCacheService> cache;
    std::vector<MusicAudioCacheProgress> progress;
    qint64 nowMs = QDateTime::currentMSecsSinceEpoch();

    void SetUp() override {
        MusicServerTest::SetUp();
        cache = makeCache();
    }
    void TearDown() override {
        cache.reset();
        MusicServerTest::TearDown();
    }

    std::unique_ptr<MusicAudioCacheService> makeCache() {
        auto made = std::make_unique<MusicAudioCacheService>(nullptr, folder.path(), [this] { return nowMs; });
        runTask(made->init());
        return made;
    }
    QString cacheDir() const { return *cache->directory(); }
    QString cachedPath(int index, const QString& ext = "mp3") { return QDir(cacheDir()).filePath(hashOf(index) + u'.' + ext); }

    // One lookup of the song at `index` with its real size (or `size`), its stream and a token refresh.
    MusicPlaySource lookup(int index, std::optional<qint64> size = std::nullopt, bool refreshes = true, const QString& ext = "mp3",
                           std::optional<QString> hash = std::nullopt) {
        const QString url = streamUrl(index);
        const qint64 expected = size.value_or(audioOf(index).size());
        return runTask(cache->prepareSource([url] { return constantUrl(url); }, ext, hash.value_or(hashOf(index)), expected,
                                            [this](const MusicAudioCacheProgress& p) { progress.push_back(p); },
                                            [refreshes] { return answer(refreshes); }));
    }
    void waitForDownload() {
        ASSERT_TRUE(spinUntil([&] { return !cache->downloading(); }));
    }
    bool endedReported() const { return !progress.empty() && progress.back().done; }
};

TEST_F(MusicAudioCacheTest, StreamsFirstThenPlaysTheWholeFile) {
    const MusicPlaySource first = lookup(0);
    EXPECT_FALSE(first.isLocal());
    EXPECT_EQ(first.url, streamUrl(0));
    waitForDownload();
    ASSERT_TRUE(endedReported());
    EXPECT_EQ(progress.back().received, audioOf(0).size());
    EXPECT_EQ(fileBytes(cachedPath(0)), audioOf(0));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(0) + ".part"));

    const MusicPlaySource second = lookup(0);
    ASSERT_TRUE(second.isLocal());
    EXPECT_EQ(*second.local, cachedPath(0));
    EXPECT_EQ(cache->getStats().count, 1);
    EXPECT_EQ(cache->getStats().totalBytes, audioOf(0).size());
}

TEST_F(MusicAudioCacheTest, ResumesACutBodyWithARange) {
    withLibrary([](auto& lib) {
        lib.cutStreamAfter = 1000;
        lib.cutStreams = 1;
    });
    lookup(0);
    waitForDownload();
    EXPECT_FALSE(QFileInfo::exists(cachedPath(0)));  // a half file never plays as whole
    const qint64 kept = QFileInfo(cachedPath(0) + ".part").size();
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, 1000);

    server.clearRequests();
    EXPECT_FALSE(lookup(0).isLocal());
    waitForDownload();
    EXPECT_EQ(fileBytes(cachedPath(0)), audioOf(0));
    const auto streams = requestsTo("/compat/stream");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].header("Range"), "bytes=" + std::to_string(kept) + "-");
}

TEST_F(MusicAudioCacheTest, StartsOverWhenTheRangeIsIgnored) {
    withLibrary([](auto& lib) { lib.ignoreRange = true; });
    QDir().mkpath(cacheDir());
    writeFile(cachedPath(0) + ".part", QByteArray(500, 'x'));  // not the song's first bytes
    lookup(0);
    waitForDownload();
    EXPECT_EQ(fileBytes(cachedPath(0)), audioOf(0));
}

TEST_F(MusicAudioCacheTest, RetriesOnceAfterARefusedStream) {
    withLibrary([](auto& lib) { lib.refuseStreams = 1; });
    lookup(0);
    waitForDownload();
    EXPECT_EQ(fileBytes(cachedPath(0)), audioOf(0));
    EXPECT_EQ(requestsTo("/compat/stream").size(), 2u);

    // Without a new token the refusal ends the job.
    withLibrary([](auto& lib) { lib.refuseStreams = 1; });
    lookup(1, std::nullopt, false, "flac");
    waitForDownload();
    EXPECT_TRUE(endedReported());
    EXPECT_FALSE(QFileInfo::exists(cachedPath(1, "flac")));
}

TEST_F(MusicAudioCacheTest, NeverKeepsAFileOfTheWrongLength) {
    // The answer announces another length than the track's size.
    lookup(0, audioOf(0).size() + 10);
    waitForDownload();
    EXPECT_FALSE(QFileInfo::exists(cachedPath(0)));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(0) + ".part"));

    // The body runs past the announced total.
    withLibrary([](auto& lib) { lib.extraBytes = 64; });
    lookup(2, std::nullopt, true, "m4a");
    waitForDownload();
    EXPECT_FALSE(QFileInfo::exists(cachedPath(2, "m4a")));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(2, "m4a") + ".part"));

    // A cached copy of the wrong size is not played and is fetched again.
    withLibrary([](auto& lib) { lib.extraBytes = 0; });
    writeFile(cachedPath(3), "short");
    EXPECT_FALSE(lookup(3).isLocal());
    waitForDownload();
    EXPECT_EQ(fileBytes(cachedPath(3)), audioOf(3));
}

TEST_F(MusicAudioCacheTest, ASecondSongCancelsTheFirstDownloadAfterItsFileIsClosed) {
    server.addKnob({.pathRegex = "/api/v1/music/compat/stream", .method = "GET", .latencyMs = 400});
    std::vector<std::pair<QString, MusicAudioCacheProgress>> events;
    auto sink = [&](const QString& who) {
        return [&events, who](const MusicAudioCacheProgress& p) { events.emplace_back(who, p); };
    };
    const QString urlA = streamUrl(0), urlB = streamUrl(1);
    runTask(cache->prepareSource([urlA] { return constantUrl(urlA); }, "mp3", hashOf(0), audioOf(0).size(), sink("A"),
                                 [] { return answer(true); }));
    EXPECT_TRUE(cache->downloading());
    runTask(cache->prepareSource([urlB] { return constantUrl(urlB); }, "flac", hashOf(1), audioOf(1).size(), sink("B"),
                                 [] { return answer(true); }));
    waitForDownload();
    ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(cachedPath(1, "flac")); }));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(0)));
    // A's end came before B measured its part file.
    std::size_t aEnded = events.size(), bFirst = events.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].first == "A" && events[i].second.done && aEnded == events.size()) aEnded = i;
        if (events[i].first == "B" && bFirst == events.size()) bFirst = i;
    }
    ASSERT_LT(aEnded, events.size());
    EXPECT_LT(aEnded, bFirst);
}

TEST_F(MusicAudioCacheTest, ClearAllDuringADownloadEmptiesTheFolder) {
    server.addKnob({.pathRegex = "/api/v1/music/compat/stream", .method = "GET", .latencyMs = 300});
    lookup(0);
    ASSERT_TRUE(cache->downloading());
    runTask(cache->clearAll());
    EXPECT_FALSE(cache->downloading());
    EXPECT_TRUE(QDir(cacheDir()).exists());
    EXPECT_TRUE(QDir(cacheDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(music::CacheManager::instance().getJson("music_audio_cache_index"), Json::object());
    EXPECT_EQ(cache->getStats().count, 0);
}

TEST_F(MusicAudioCacheTest, HostileNamesStreamWithoutWriting) {
    for (const QString hash : {"../escape", "a/b", "a\\b", "..", "."}) {
        EXPECT_FALSE(lookup(0, std::nullopt, true, "mp3", hash).isLocal()) << hash.toStdString();
        EXPECT_FALSE(cache->downloading()) << hash.toStdString();
    }
    EXPECT_FALSE(lookup(0, std::nullopt, true, "../../x").isLocal());
    EXPECT_FALSE(cache->downloading());
    EXPECT_TRUE(QDir(cacheDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("escape.mp3")));
}

// ---- the folder as the ledger ----

class MusicAudioCacheFolderTest : public MusicAudioCacheTest {
protected:
    static constexpr qint64 kDayMs = 24LL * 3600 * 1000;

    void place(const QString& name, qint64 ageMs, const QByteArray& bytes = "data") {
        const QString path = QDir(cacheDir()).filePath(name);
        writeFile(path, bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(nowMs - ageMs), QFileDevice::FileModificationTime);
    }
    bool present(const QString& name) const { return QFileInfo::exists(QDir(cacheDir()).filePath(name)); }
};

TEST_F(MusicAudioCacheFolderTest, ARestartCountsEvictsAndClearsEarlierFiles) {
    place("aaa.mp3", 3 * 60000);
    place("bbb.flac", 2 * 60000);
    place("ccc.m4a", 1 * 60000);
    place("old.mp3.part", 8 * kDayMs);   // stale: deleted
    place("new.mp3.part", 1 * kDayMs);   // counts, and goes before complete files
    place("noext", 60000);               // not a cache file: left alone

    cache.reset();
    music::CacheManager::instance().clear();  // a new run starts with empty settings
    cache = std::make_unique<MusicAudioCacheService>(nullptr, folder.path(), [this] { return nowMs; });
    cache->options.maxItems = 2;
    runTask(cache->init());

    EXPECT_FALSE(present("old.mp3.part"));
    EXPECT_FALSE(present("new.mp3.part"));  // part files are evicted first
    EXPECT_FALSE(present("aaa.mp3"));       // then the least recently used
    EXPECT_TRUE(present("bbb.flac"));
    EXPECT_TRUE(present("ccc.m4a"));
    EXPECT_TRUE(present("noext"));
    EXPECT_EQ(cache->getStats().count, 2);

    // A lookup marks its file: the other one is now the oldest.
    nowMs += 1000;
    const QString url = streamUrl(0);
    const MusicPlaySource hit = runTask(cache->prepareSource([url] { return constantUrl(url); }, "flac", "bbb", 4, {}, {}));
    ASSERT_TRUE(hit.isLocal());
    EXPECT_EQ(QFileInfo(QDir(cacheDir()).filePath("bbb.flac")).lastModified().toMSecsSinceEpoch() / 1000, nowMs / 1000);

    QFile::remove(QDir(cacheDir()).filePath("ccc.m4a"));  // deleted by hand: no longer counted
    EXPECT_EQ(cache->getStats().count, 1);

    runTask(cache->clearAll());
    EXPECT_EQ(cache->getStats().count, 0);
    EXPECT_FALSE(present("bbb.flac"));
}

// The folder is read and merged on a worker; a song marked meanwhile is kept beside what the folder holds, in the
// index and in what is stored of it.
TEST_F(MusicAudioCacheFolderTest, ASongMarkedWhileTheFolderIsReadIsKeptWithTheFolder) {
    place("aaa.mp3", 60000);
    place("bbb.flac", 60000);
    place("ccc.mp3", 0);
    music::CacheManager::instance().clear();
    const QString dir = cacheDir();
    music::AudioCacheIndex index([dir] { return std::optional<QString>(dir); }, [this] { return nowMs; });
    bool done = false;
    runDetached([](music::AudioCacheIndex* i, bool* d) -> QCoro::Task<void> {
        co_await i->restore();
        *d = true;
    }(&index, &done));
    index.mark(true, "ccc.mp3", "ccc");  // before the merge comes back
    ASSERT_TRUE(spinUntil([&] { return done; }));
    QStringList hashes = index.entries().keys();
    hashes.sort();
    EXPECT_EQ(hashes, QStringList({"aaa", "bbb", "ccc"}));
    EXPECT_EQ(index.entries().value("ccc").lastAccessMs, nowMs);
    const QString stored = music::CacheManager::instance().getString("music_audio_cache_index").value_or(QString());
    for (const char* name : {"aaa.mp3", "bbb.flac", "ccc.mp3"}) EXPECT_TRUE(stored.contains(QLatin1String(name))) << name;
}

// The stored ledger follows every mark, without an eviction or a normal end (a crash keeps what was played): at once
// when the cache is trimmed after the mark, even with nothing to evict, and soon after a mark alone.
TEST_F(MusicAudioCacheFolderTest, TheStoredLedgerFollowsEachMark) {
    place("aaa.mp3", 60000);
    const QString dir = cacheDir();
    const auto storedAccessOf = [](const char* hash) -> std::optional<qint64> {
        const auto stored = music::CacheManager::instance().getJson("music_audio_cache_index");
        if (!stored || !stored->contains(hash)) return std::nullopt;
        return (*stored)[hash]["lastAccessMs"].get<qint64>();
    };
    for (const bool trimmed : {true, false}) {
        SCOPED_TRACE(trimmed ? "marked, then trimmed" : "marked alone");
        music::CacheManager::instance().clear();
        music::AudioCacheIndex index([dir] { return std::optional<QString>(dir); }, [this] { return nowMs; });
        nowMs += 1000;
        index.mark(true, "aaa.mp3", "aaa");
        if (trimmed) {
            index.trimTo(100);
            EXPECT_EQ(storedAccessOf("aaa"), nowMs);
        } else {
            EXPECT_TRUE(spinUntil([&] { return storedAccessOf("aaa") == nowMs; }));
        }
    }
}

}  // namespace
}  // namespace nas::test
