/*
 * Feeds fixed inputs to the helpers that turn torrent data into text, sections and web addresses,
 * and to the reader that builds a listing from the server's JSON. Expected texts are compared
 * exactly, so a change of wording, rounding or separator shows up here. The tests of texts,
 * listings and sections share a fixture that loads the en-US locale into the I18n singleton before
 * each test and resets it afterwards. The address tests run without that fixture.
 */
#include "features/transmission/torrent_addresses.h"
#include "features/transmission/torrent_listing.h"
#include "features/transmission/torrent_texts.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

class TorrentTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader has to be in place before load() runs, and runTask waits for that coroutine,
        // so the English texts are there when the test body starts.
        I18n::instance().setLoader(loadLocaleAsset);
        test::runTask(I18n::instance().load(QStringLiteral("en-US")));
    }
    void TearDown() override { I18n::instance().reset(); }
};

TEST_F(TorrentTexts, SizesAndSpeeds) {
    // Units step by 1024 and small values keep one decimal: 1536 / 1024 gives "1.5 KB", while 512
    // is shown without decimals. TB is the largest unit, so 5 << 50 bytes reads "5120 TB". Zero
    // and negative sizes give a dash.
    const std::pair<qint64, const char*> sizes[] = {
        {0, "-"}, {-5, "-"}, {1, "1.0 B"}, {50, "50.0 B"}, {512, "512 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"},
        {50LL * 1024 * 1024, "50.0 MB"}, {1'500'000'000, "1.4 GB"}, {5LL << 50, "5120 TB"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(torrentSize(bytes), QString::fromUtf8(text)) << bytes;
    EXPECT_EQ(torrentSpeed(0), "0 B/s");
    // Unlike a size, a speed of zero or below still reads as a number.
    EXPECT_EQ(torrentSpeed(-3), "0 B/s");
    EXPECT_EQ(torrentSpeed(2048), "2.0 KB/s");
}

TEST_F(TorrentTexts, StatusLinesBySection) {
    TorrentItem half{.hash = "h", .status = 4, .percent = 0.5, .sizeBytes = 50LL * 1024 * 1024};
    EXPECT_EQ(torrentStatusLine(half, TorrentSection::downloading), QString::fromUtf8("50.0% · ↓ 0 B/s · 50.0 MB"));
    // An unknown size drops the last part of the line instead of showing the dash that
    // torrentSize(0) gives.
    half.sizeBytes = 0;
    half.percent = 1.7;  // clamped for display
    EXPECT_EQ(torrentStatusLine(half, TorrentSection::downloading), QString::fromUtf8("100.0% · ↓ 0 B/s"));
    const TorrentItem stopped{.status = 0, .percent = 0.25, .sizeBytes = 1536};
    EXPECT_EQ(torrentStatusLine(stopped, TorrentSection::paused), QString::fromUtf8("Paused · 25.0% · 1.5 KB"));
    const TorrentItem done{.status = 6, .percent = 1, .rateUpload = 1024, .uploadRatio = 1.234};
    EXPECT_EQ(torrentStatusLine(done, TorrentSection::uploading), QString::fromUtf8("Completed · Ratio 1.23 · ↑ 1.0 KB/s"));
    // Statuses 5 and 6 share the uploading section, so the leading word comes from the status and
    // not from the section passed in.
    const TorrentItem seeding{.status = 5, .percent = 0.9};
    EXPECT_EQ(torrentStatusLine(seeding, TorrentSection::uploading), QString::fromUtf8("Seeding · Ratio 0.00 · ↑ 0 B/s"));
}

TEST_F(TorrentTexts, DaemonErrors) {
    // The known daemon message is recognised despite the prefix and the outer spaces. Other
    // messages, as in the next check, pass through trimmed.
    EXPECT_EQ(torrentErrorText("  Error: You already are downloading the same torrent "), "This torrent is already being downloaded");
    EXPECT_EQ(torrentErrorText("  tracker down\n"), "tracker down");
}

TEST_F(TorrentTexts, ListingIsReadLeniently) {
    // Six entries go in and three come out: the number, the string and the null are skipped, while
    // the empty object stays as a torrent with default values. Fields of the wrong type must not
    // lose the torrent they belong to.
    const Json answer = parseJson(R"({
        "items": [
            {"hash": "a", "title": "  Shown  ", "name": "raw", "status": 4.9, "percent": 0.5, "sizeBytes": "big", "posterPath": " /p/1.jpg "},
            7, "text", null,
            {"hash": 12, "title": "   ", "name": "fallback", "error": "bad", "rateUpload": 3.9, "uploadRatio": "x"},
            {}
        ],
        "message": 5, "webPath": "/web/", "webTicket": "tk", "webReady": "true", "ok": 0})");
    const TorrentListing listing = TorrentListing::fromAnswer(answer);
    ASSERT_EQ(listing.torrents.size(), 3u);
    const TorrentItem& a = listing.torrents[0];
    EXPECT_EQ(a.title, "Shown");
    // Fractions are cut off, not rounded: 4.9 becomes 4, and the 3.9 upload rate below becomes 3.
    EXPECT_EQ(a.status, 4);
    EXPECT_EQ(a.sizeBytes, 0);
    EXPECT_EQ(a.posterPath, "/p/1.jpg");
    const TorrentItem& b = listing.torrents[1];
    EXPECT_EQ(b.hash, "12");
    // A title that is blank once trimmed counts as absent, so the name takes its place.
    EXPECT_EQ(b.title, "fallback");
    EXPECT_EQ(b.rateUpload, 3);
    EXPECT_EQ(b.uploadRatio, 0.0);
    EXPECT_EQ(listing.torrents[2].hash, "");
    EXPECT_EQ(listing.message, "5");
    EXPECT_FALSE(listing.webReady);  // only the JSON true
    EXPECT_TRUE(listing.ok);         // only the JSON false clears it

    const TorrentListing bare = TorrentListing::fromAnswer(parseJson(R"({"ok": false, "webReady": true})"));
    EXPECT_TRUE(bare.torrents.empty());
    EXPECT_FALSE(bare.ok);
    EXPECT_TRUE(bare.webReady);
}

TEST_F(TorrentTexts, SectionsAndModes) {
    // Statuses 0 to 6 each have a section. A value on either side of that range has none, and the
    // page relies on this to hide such torrents.
    const std::pair<qint64, std::optional<TorrentSection>> table[] = {
        {0, TorrentSection::paused}, {1, TorrentSection::downloading}, {2, TorrentSection::downloading},
        {3, TorrentSection::downloading}, {4, TorrentSection::downloading}, {5, TorrentSection::uploading},
        {6, TorrentSection::uploading}, {7, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& [status, section] : table) EXPECT_EQ(torrentSectionOf(status), section) << status;
    EXPECT_EQ(torrentModeLabel(QString::fromUtf8("正在使用内置 transmission")), "Using the built-in download client");
    EXPECT_EQ(torrentModeLabel(QString::fromUtf8("已自动发现 transmission")), "Using a download client found on the network");
    // The client's name alone is not enough to pick a label; the phrase around it decides.
    EXPECT_EQ(torrentModeLabel("transmission"), "");
}

TEST(TorrentAddresses, WebInterfaceStaysOnTheServer) {
    struct Case {
        const char* base;
        const char* path;
        const char* ticket;
        const char* expected;  // null: refused
    };
    // An accepted path starts with exactly one slash. The refused ones could change the host or
    // port once joined to the base: "//" starts a new host, browsers read a backslash as a slash,
    // and "@" would turn the base into user info. An empty path falls back to the default one, an
    // empty ticket adds no query, and a ticket is fully percent-encoded.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "/transmission/web/", "tk", "http://127.0.0.1:8080/transmission/web/?t=tk"},
        {" http://127.0.0.1:8080// ", "", "", "http://127.0.0.1:8080/transmission/web/"},
        {"http://127.0.0.1:8080", "/tr/web/", "a b&c=d/", "http://127.0.0.1:8080/tr/web/?t=a%20b%26c%3Dd%2F"},
        {"https://nas.local", "/web", "", "https://nas.local/web"},
        {"http://127.0.0.1:8080", "//evil.example/web/", "tk", nullptr},
        {"http://127.0.0.1:8080", "/\\evil.example/web/", "tk", nullptr},
        {"http://127.0.0.1:8080", "https://evil.example/web/", "tk", nullptr},
        {"http://127.0.0.1:8080", "@evil.example/web/", "tk", nullptr},
        {"http://127.0.0.1:8080", "transmission/web/", "tk", nullptr},
        {"http://127.0.0.1:8080", ":9091/web/", "tk", nullptr},
        {"http://127.0.0.1:8080", "/web/\r\nX: y", "tk", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = torrentWebUiUrl(c.base, c.path, c.ticket);
        if (!c.expected) {
            EXPECT_FALSE(url) << c.path << " -> " << (url ? url->toString().toStdString() : "");
            continue;
        }
        // The assertion has to stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(url) << c.path;
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
    }
}

TEST(TorrentAddresses, PosterThroughTheImageProxy) {
    // Trailing slashes of the base are dropped, and the whole path becomes one query value, with
    // its slashes encoded as %2F and the space as %20.
    EXPECT_EQ(torrentPosterUrl("http://127.0.0.1:8080//", "/p/1 2.jpg"),
              "http://127.0.0.1:8080/api/v1/discover/image?path=%2Fp%2F1%202.jpg&size=w185");
}

}  // namespace
}  // namespace nas
