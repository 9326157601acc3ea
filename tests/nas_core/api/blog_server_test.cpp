/*
 * Drives the signed-in client's podcast calls against a live test server, from starting an episode
 * through polling to fetching its audio and removing it. runTask runs one asynchronous call to its
 * result or exception, while pollUntil repeats a status call until its predicate holds, because
 * generating and downloading go on after the starting call has answered. Where a size limit or a
 * failing download is needed, the test sets it in the server's state under its mutex before making
 * the call. Several expectations rest on episodes the server already lists, such as a second page
 * and the ep-seed ids.
 */
#include "live_server_fixture.h"
#include "nas_core/api/models/blog.h"
#include "nas_core/api/url_join.h"
#include "testserver/data/news_podcast.h"

namespace nas::test {
namespace {

using BlogServer = SignedInApiTest;

// These add up to 1 + 2 + 1 = 4 requested items, the number the script check below relies on.
const BlogCounts kSmallCounts{.domesticGeneral = 1, .worldTech = 2, .worldAi = 1};

TEST_F(BlogServer, EpisodesPageGenerateToDonePlayAndRemove) {
    const auto first = runTask(client->blogEpisodes(0));
    EXPECT_EQ(first.items.size(), 20u);
    EXPECT_EQ(first.limit, 20);
    const auto second = runTask(client->blogEpisodes(20));
    // With a total of 27 the second page must hold min(20, 7) = 7 items. A full first page means
    // the total is at least 20, so the difference is not negative.
    EXPECT_EQ(qint64(second.items.size()), std::min<qint64>(20, first.total - 20));

    const auto started = runTask(client->blogGenerate({.counts = kSmallCounts, .voice = "default", .speed = 1.0}));
    EXPECT_EQ(started.status, QStringLiteral("pending"));
    const auto done = pollUntil([&] { return client->blogStatus(started.id); }, [](const auto& s) { return s.status == "done"; });
    // Polling may also end without the wanted status, so this stops the test before the part
    // counts are compared.
    ASSERT_EQ(done.status, QStringLiteral("done"));
    EXPECT_EQ(done.doneParts, done.parts);
    EXPECT_FALSE(done.error.has_value());

    const auto script = runTask(client->blogScript(started.id));
    EXPECT_EQ(script.items.size(), 4u);  // one item per requested news item

    const auto audio = runTask(client->blogAudioUrl(started.id));
    const ApiResponse wav = fetch(joinServerUrl(client->baseUrl(), audio.url));
    ASSERT_EQ(wav.status(), 200);
    EXPECT_TRUE(wav.body().startsWith("RIFF"));

    EXPECT_TRUE(runTask(client->blogRemove({.id = started.id})).ok);
    // A try block is used instead of EXPECT_THROW because the status code has to be checked too;
    // FAIL covers the case where nothing is thrown.
    try {
        runTask(client->blogStatus(started.id));
        FAIL() << "a removed episode has no status";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 404);
    }
}

TEST_F(BlogServer, SettingsKeepTheKeyAndALanguageModelWithoutKeyFailsTheEpisode) {
    // The language model is switched on with an empty key, which the server accepts but reports as
    // not ready.
    BlogSettingsBody body{.voice = "yunfeng", .speed = 1.2, .counts = kSmallCounts, .planHour = 6, .planMinute = 45,
                          .apiProvider = "deepseek", .apiKey = "", .llmEnabled = true};
    auto saved = runTask(client->blogSaveSettings(body));
    EXPECT_FALSE(saved.llmReady);
    EXPECT_EQ(saved.counts, kSmallCounts);

    const auto started = runTask(client->blogGenerate({.counts = kSmallCounts, .voice = "yunfeng", .speed = 1.2}));
    // Generation is accepted even without a key, so the failure shows up only in the polled
    // status.
    const auto failed = pollUntil([&] { return client->blogStatus(started.id); }, [](const auto& s) { return s.status == "failed"; });
    ASSERT_EQ(failed.status, QStringLiteral("failed"));
    EXPECT_TRUE(failed.error.has_value());
    EXPECT_THROW(runTask(client->blogAudioUrl(started.id)), ApiError);

    // Just the key changes in the reused body, so the speed read back below is still the 1.2 set
    // at the top.
    body.apiKey = "sk-test-key";
    runTask(client->blogSaveSettings(body));
    const auto read = runTask(client->blogSettings());
    EXPECT_EQ(read.apiKey, QStringLiteral("sk-test-key"));
    EXPECT_TRUE(read.llmReady);
    EXPECT_EQ(read.speed, 1.2);

    EXPECT_THROW(runTask(client->blogGenerate({.counts = {}, .voice = "default", .speed = 1.0})), ApiError);
}

TEST_F(BlogServer, VoicesUploadAndPreviewWithoutAuthorization) {
    // The recording travels as base64 text. The later "not base64!" contains a space and an
    // exclamation mark, which are outside that alphabet, and is refused.
    const auto uploaded = runTask(client->blogVoiceUpload({.name = "my-voice", .data = QString::fromLatin1(QByteArray("RIFF....WAVEfmt ").toBase64())}));
    EXPECT_EQ(uploaded.voice.id, QStringLiteral("my-voice"));
    const auto voices = runTask(client->blogVoices());
    EXPECT_EQ(voices.items.back().id, QStringLiteral("my-voice"));
    EXPECT_THROW(runTask(client->blogVoiceUpload({.name = "bad", .data = "not base64!"})), ApiError);

    const auto preview = runTask(client->blogPreview({.voice = "my-voice"}));
    // Order matters here: the first preview of the new voice has to be made, and the repeated
    // request at the end is answered from the cache.
    EXPECT_FALSE(preview.cached);
    // No headers are passed to fetch, so the preview link has to work without a bearer token.
    EXPECT_TRUE(fetch(joinServerUrl(client->baseUrl(), preview.url)).body().startsWith("RIFF"));
    EXPECT_TRUE(runTask(client->blogPreview({.voice = "my-voice"})).cached);
}

TEST_F(BlogServer, LongEpisodesServeTheRangeAskedForWithTheAnnouncedSize) {
    const auto page = runTask(client->blogEpisodes(20));
    const BlogEpisodeItem& e = page.items.front();
    ASSERT_EQ(e.status, QStringLiteral("done"));
    EXPECT_GE(e.durationSec, 300.0);
    EXPECT_LE(e.durationSec, 1500.0);
    const auto link = runTask(client->blogAudioUrl(e.id));
    const QString url = joinServerUrl(client->baseUrl(), link.url);
    // Range ends are inclusive, so 0-43 asks for 44 bytes, the length of the WAV header read
    // below.
    const ApiResponse head = fetch(url, {{"range", "bytes=0-43"}});
    ASSERT_EQ(head.status(), 206);
    ASSERT_EQ(head.body().size(), 44);
    EXPECT_TRUE(head.body().startsWith("RIFF"));
    // Reads four bytes with the lowest first: 10 27 00 00 (hex) gives 0x2710 = 10000. The cast
    // through quint8 keeps bytes of 0x80 and above from being sign-extended into the higher bits.
    const auto le32 = [](const QByteArray& b, int at) { return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24; };
    EXPECT_EQ(qint64(le32(head.body(), 40)) + 44, e.sizeBytes);  // the data chunk's length matches the listed size
    // An open-ended range runs to the last byte, so starting 1000 before the announced size must
    // yield exactly 1000 bytes.
    const ApiResponse tail = fetch(url, {{"range", QStringLiteral("bytes=%1-").arg(e.sizeBytes - 1000)}});
    EXPECT_EQ(tail.status(), 206);
    EXPECT_EQ(tail.body().size(), 1000);
}

TEST_F(BlogServer, ScriptsWithoutItemsOrLinksAndOversizedVoices) {
    const auto noItems = runTask(client->blogScript("ep-seed-4"));
    EXPECT_TRUE(noItems.items.empty());
    const auto noLinks = runTask(client->blogScript("ep-seed-5"));
    // Without this check an empty list would skip the loop and the link test would pass without
    // testing anything.
    ASSERT_FALSE(noLinks.items.empty());
    for (const auto& item : noLinks.items) EXPECT_TRUE(item.link.isEmpty());
    {
        // The inner block releases the mutex before the upload, so the request is not made while
        // the test still holds the server's state.
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::NewsPodcast>().voiceUploadLimit = 64;
    }
    // 200 bytes become 268 base64 characters, so the recording exceeds the limit of 64 in either
    // form.
    const QString big = QString::fromLatin1(QByteArray(200, 'a').toBase64());
    try {
        runTask(client->blogVoiceUpload({.name = "too-big", .data = big}));
        FAIL() << "an oversized recording is refused";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 413);
    }
}

TEST_F(BlogServer, ModelDownloadsProgressInstallCancelAndFail) {
    // Warm-up reports unavailable until the speech model is installed, so this has to run before
    // the download.
    EXPECT_FALSE(runTask(client->blogWarmup()).available);
    EXPECT_TRUE(runTask(client->blogTtsModelDownload()).downloading);
    const auto tts = pollUntil([&] { return client->blogTtsModel(); }, [](const auto& m) { return m.installed; });
    ASSERT_TRUE(tts.installed);
    EXPECT_EQ(tts.percent, 100.0);
    EXPECT_EQ(tts.modelDir, QStringLiteral("/models/tts"));
    EXPECT_TRUE(runTask(client->blogWarmup()).available);
    EXPECT_TRUE(runTask(client->blogSettings()).ttsAvailable);

    runTask(client->blogMtModelDownload());
    // Cancelling directly after the start must leave the model neither downloading nor installed.
    const auto canceled = runTask(client->blogMtModelCancel());
    EXPECT_FALSE(canceled.downloading);
    EXPECT_FALSE(canceled.installed);

    {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::NewsPodcast>().mt.failNextDownload = true;
    }
    runTask(client->blogMtModelDownload());
    // The wait is for the download to stop, not for an installed model, since a failed download
    // would never meet that condition.
    const auto failed = pollUntil([&] { return client->blogMtModel(); }, [](const auto& m) { return !m.downloading; });
    EXPECT_FALSE(failed.installed);
    EXPECT_TRUE(failed.error.has_value());
}

}  // namespace
}  // namespace nas::test
