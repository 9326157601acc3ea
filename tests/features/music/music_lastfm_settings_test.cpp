// Album, artist and Last.fm records; the Last.fm requests' bodies; the Last.fm settings page against the stand-in:
// saving, testing, linking through the stand-in's authorisation page, failures that keep what is shown, and the
// callback address.
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/service/music_detail_api_service.h"
#include "features/music/shell/lastfm_setting/controller/music_lastfm_settings_controller.h"
#include "features/music/shell/lastfm_setting/view/music_lastfm_settings_view.h"
#include "music_fixture.h"

#include "core/http_transport.h"

#include <QLineEdit>

#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::AlbumDetailInfo;
using music::ArtistDetailInfo;
using music::LastfmConfig;
using music::LastfmTestResult;
using music::MusicDetailApiService;
using music::MusicLastfmSettingsController;
using music::MusicLastfmSettingsView;

TEST(MusicDetailRecordsTest, TolerantReadsOfAlbumsArtistsAndLastfmState) {
    // Each field arrives in a type other than its own or under another spelling: "TRUE" and 1 read
    // as true, "12" as 12, and 2520.7 is cut to 2520, not rounded. Camel case and snake case keys
    // are both accepted.
    const AlbumDetailInfo album = AlbumDetailInfo::fromJson(
        Json{{"found", "TRUE"}, {"trackCount", "12"}, {"total_duration", 2520.7}, {"coverPath", "/m/a.mp3"}, {"crowd", {{"cached", 1}}}});
    EXPECT_TRUE(album.found);
    EXPECT_EQ(album.trackCount, 12);
    EXPECT_EQ(album.totalDuration, 2520);
    EXPECT_EQ(album.coverPath, QStringLiteral("/m/a.mp3"));
    EXPECT_TRUE(album.crowd.cached);
    // A string where the crowd object belongs must not make the read throw.
    EXPECT_FALSE(AlbumDetailInfo::fromJson(Json{{"found", 0}, {"crowd", "none"}}).found);

    const ArtistDetailInfo artist = ArtistDetailInfo::fromJson(
        Json{{"found", 1}, {"albums", Json::array({Json{{"name", "  Tide  "}, {"index_count", 3}}, Json{{"cover_path", "/x"}},
                                                   Json{{"name", "   "}}, "not an object", Json{{"name", "Moor"}}})}});
    // Five entries go in and two come out. The one without a name, the one whose name is only
    // spaces and the bare string are dropped; "  Tide  " is kept and trimmed, with index_count
    // read as its track count.
    ASSERT_EQ(artist.albums.size(), 2u);
    EXPECT_EQ(artist.albums[0].name, QStringLiteral("Tide"));
    EXPECT_EQ(artist.albums[0].trackCount, 3);
    EXPECT_EQ(artist.albums[1].name, QStringLiteral("Moor"));

    const LastfmConfig camel = LastfmConfig::fromJson(Json{{"configured", true}, {"apiKeyMasked", "ab**yz"}, {"secretConfigured", "true"}});
    // The last two fields have no key in the answer and take their defaults, false and an empty
    // string.
    EXPECT_EQ(camel, (LastfmConfig{true, QStringLiteral("ab**yz"), true, false, QString()}));
    // With no message in the answer, the reason is used as the message.
    EXPECT_EQ(LastfmTestResult::fromJson(Json{{"ok", false}, {"reason", "no key"}}).message, QStringLiteral("no key"));
}

// Drives the Last.fm service and page against the test server. Requests are checked by the bodies
// the server recorded, and odd answers are injected one at a time.
class MusicLastfmTest : public MusicWindowTest {
protected:
    void TearDown() override {
        // The registry is a single shared instance, so it is emptied here to keep one case's
        // objects from reaching the next.
        music::MusicRegistry::instance().reset();
        MusicWindowTest::TearDown();
    }
    Json lastBodyTo(const std::string& part) {
        const auto sent = requestsTo(part);
        // Null JSON when nothing was sent: the comparison then fails with a readable message,
        // where back() on an empty list would be undefined.
        return sent.empty() ? Json() : Json::parse(sent.back().body);
    }
    // The page once its first reload has asked whether a link is pending.
    std::unique_ptr<MusicLastfmSettingsView> openPage() {
        auto page = std::make_unique<MusicLastfmSettingsView>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the page. The wait ends when the request has reached the server, not when its
        // answer has been handled.
        EXPECT_TRUE(spinUntil([&] { return !requestsTo("/lastfm/link/resume").empty(); }));
        return page;
    }
    void answerOnce(const std::string& path, int status, const std::string& body) {
        // The path ends up inside a regular expression. With times = 1 the override serves a
        // single request and the next one gets the server's normal answer, so it must be added
        // right before the call it is meant for.
        server.addKnob({.pathRegex = "/api/v1/music/compat" + path, .status = status, .body = body, .times = 1});
    }
};

TEST_F(MusicLastfmTest, RequestsSendOnlyWhatWasGivenAndReadAnswersStrictly) {
    const MusicDetailApiService service;
    // nullopt leaves the key out of the body, while an empty string, as in the next call, is sent
    // as "". That difference lets one credential be changed without touching the other. The secret
    // is trimmed: " s3 " goes out as "s3".
    runTask(service.saveLastfmCreds(std::nullopt, QStringLiteral(" s3 ")));
    EXPECT_EQ(lastBodyTo("/lastfm/config"), (Json{{"api_secret", "s3"}}));
    runTask(service.saveLastfmCreds(QString(), QString()));
    EXPECT_EQ(lastBodyTo("/lastfm/config"), (Json{{"api_key", ""}, {"api_secret", ""}}));
    // A first argument of only spaces is left out altogether, yet the album name keeps its
    // surrounding spaces, so " Lossless " is sent unchanged.
    runTask(service.albumDetail(QStringLiteral("   "), QStringLiteral(" Lossless ")));
    EXPECT_EQ(lastBodyTo("/album/detail"), (Json{{"name", " Lossless "}}));

    struct Case {
        const char* body;
        qint64 removed;
    } clears[] = {{R"({"removed":3.0})", 3}, {R"({"removed":"3"})", 0}, {R"({})", 0}};
    // Only a JSON number counts: 3.0 gives 3, while the string "3" and a missing key both give 0.
    for (const auto& c : clears) {
        answerOnce("/lastfm/cache/clear", 200, c.body);
        EXPECT_EQ(runTask(service.clearCache()), c.removed) << c.body;
    }
    struct Start {
        const char* body;
        const char* token;
        const char* url;
    } starts[] = {{R"({"ok":false,"token":"t","url":"http://127.0.0.1/a"})", "", ""},
                  {R"({"url":"  http://127.0.0.1/a  "})", "", "http://127.0.0.1/a"},
                  {R"({"ok":true,"token":5,"url":"http://127.0.0.1/a"})", "", ""}};
    // ok:false voids both fields, and so does a token that is not a string, even with ok:true. An
    // answer lacking ok and token still yields its url, trimmed.
    for (const auto& s : starts) {
        answerOnce("/lastfm/link/start", 200, s.body);
        const music::LastfmLinkStart started = runTask(service.lastfmLinkStart());
        EXPECT_EQ(started.token, QString::fromUtf8(s.token)) << s.body;
        EXPECT_EQ(started.url, QString::fromUtf8(s.url)) << s.body;
    }
    // A failed detail is not a missing one.
    answerOnce("/album/detail", 500, "{}");
    // An empty result means the request itself failed. The next call is answered normally and
    // returns a record whose found is false, meaning the server knows no such album.
    EXPECT_FALSE(runTask(service.albumDetail(QString(), QStringLiteral("Lossless"))));
    EXPECT_FALSE(runTask(service.albumDetail(QString(), QStringLiteral("No Such Album")))->found);
}

// One continuous story: each step relies on the state left by the one before, so the blocks cannot
// be reordered.
TEST_F(MusicLastfmTest, SaveTestAndLinkThroughTheAuthorisationPage) {
    const auto shown = openPage();
    MusicLastfmSettingsView& page = *shown;
    auto& c = page.controller();

    // Both fields are still empty, so this save only brings up the prompt to fill them in.
    runTask(c.save());
    EXPECT_EQ(toastText(), music::text("music_lastfm_input_required"));
    // Before a key is saved the server refuses the test in its own words; the page says why in the interface's.
    runTask(c.test());
    EXPECT_FALSE(c.testOk());
    EXPECT_EQ(c.testMessage(), music::text("music_lastfm_test_no_key"));
    page.keyField()->setText(QStringLiteral(" 0123456789abcdef0123456789abcdef "));
    page.secretField()->setText(QStringLiteral("shh-secret"));
    runTask(c.save());
    EXPECT_EQ(toastText(), music::text("music_lastfm_saved"));
    EXPECT_TRUE(c.config().configured);
    EXPECT_TRUE(c.config().secretConfigured);
    // These are the 16 characters in the middle of the 32 character key, after the first four. The
    // masked form may show the ends but not this stretch.
    EXPECT_FALSE(c.config().apiKeyMasked.contains(QStringLiteral("456789abcdef0123")));
    // A successful save empties both inputs, so the typed key and secret do not linger on the
    // page.
    EXPECT_TRUE(page.keyField()->text().isEmpty());
    EXPECT_TRUE(page.secretField()->text().isEmpty());

    runTask(c.test());
    EXPECT_TRUE(c.testOk());
    EXPECT_EQ(c.testMessage(), music::text("music_lastfm_test_ok"));

    // Completing before any link was started finds no pending token and says so.
    runTask(c.completeLink());
    EXPECT_EQ(toastText(), music::text("music_lastfm_complete_no_token"));
    runTask(c.link());
    ASSERT_EQ(dialogs->openedUrls.size(), 1);
    // The address is recorded by the test dialogs instead of going to a browser, which lets the
    // case visit it itself later.
    const QUrl opened = dialogs->openedUrls.front();
    EXPECT_EQ(opened.host(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(c.pendingToken().isEmpty());
    // Not approved yet: the token stays for another try.
    runTask(c.completeLink());
    EXPECT_EQ(toastText(), music::text("music_lastfm_complete_failed"));
    EXPECT_FALSE(c.pendingToken().isEmpty());

    // Fetching the opened address plays the part of the user approving on the authorisation page.
    // Only after this can the pending token be exchanged.
    ASSERT_EQ(runTask(HttpTransport::create(std::chrono::seconds(5))->send(QStringLiteral("GET"), opened, {})).status(), 200);  // approved
    runTask(c.completeLink());
    EXPECT_TRUE(c.config().linked);
    EXPECT_TRUE(c.pendingToken().isEmpty());
    EXPECT_TRUE(toastText().startsWith(QStringLiteral("已绑定：")));
    auto* badge = page.findChild<QLabel*>(QStringLiteral("musicLastfmAccountBadge"));
    // Badge and toast must carry the same text, account name included.
    EXPECT_EQ(badge->text(), toastText());

    runTask(c.unlink());
    EXPECT_FALSE(c.config().linked);
    EXPECT_EQ(toastText(), music::text("music_lastfm_unlinked"));
    runTask(c.clearCache());
    EXPECT_EQ(toastText(), QStringLiteral("缓存已清空（7）"));
    // A second clear straight after the first brings the wording without a count.
    runTask(c.clearCache());
    EXPECT_EQ(toastText(), music::text("music_lastfm_cache_cleared"));
}

TEST_F(MusicLastfmTest, FailuresKeepWhatIsShownAndTyped) {
    const auto shown = openPage();
    MusicLastfmSettingsView& page = *shown;
    auto& c = page.controller();
    page.keyField()->setText(QStringLiteral("0123456789abcdef0123456789abcdef"));
    page.secretField()->setText(QStringLiteral("shh"));
    runTask(c.save());
    // A copy, taken while everything is good, against which the settings are compared after each
    // failure.
    const LastfmConfig saved = c.config();
    ASSERT_TRUE(saved.configured);

    page.keyField()->setText(QStringLiteral("another-key"));
    answerOnce("/lastfm/config", 500, R"({"message":"down"})");
    runTask(c.save());
    EXPECT_EQ(toastText(), music::text("operation_failed"));
    EXPECT_EQ(c.config(), saved);
    // The typed key survives a failed save, in contrast to a successful one, so the user can
    // simply try again.
    EXPECT_EQ(page.keyField()->text(), QStringLiteral("another-key"));

    answerOnce("/lastfm/config", 500, "{}");
    runTask(c.clearCredentials());
    EXPECT_EQ(c.config(), saved);
    // Saving, clearing and reloading all go to the same path, and each failure is used up by one
    // request, so it has to be added anew before every call.
    answerOnce("/lastfm/config", 500, "{}");
    runTask(c.reload());
    EXPECT_EQ(c.config(), saved);
    EXPECT_EQ(toastText(), music::text("operation_failed"));

    for (const char* answer : {"{}", R"({"ok":false,"message":"upstream timed out"})"}) {
        SCOPED_TRACE(answer);
        // The first answer fails as HTTP, the second is a 200 that says ok:false; both must end in
        // the same message. The std::string makes this a comparison of text and not of pointers.
        answerOnce("/lastfm/test", std::string(answer) == "{}" ? 500 : 200, answer);
        runTask(c.test());
        EXPECT_FALSE(c.testOk());
        EXPECT_EQ(c.testMessage(), music::text("music_lastfm_test_failed")) << "the server's own words stay in the log";
    }
}

TEST_F(MusicLastfmTest, OnlyWebAuthorisationAddressesAreOpenedOrCopied) {
    const auto shown = openPage();
    MusicLastfmSettingsView& page = *shown;
    auto& c = page.controller();
    // A local file, a script, a web address without a host and plain text. Each comes with ok and
    // a token, so the address is the only possible ground for refusal.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://", "not a url"}) {
        answerOnce("/lastfm/link/start", 200, Json{{"ok", true}, {"token", "t-1"}, {"url", url}}.dump());
        runTask(c.link());
        EXPECT_EQ(toastText(), music::text("music_lastfm_bind_failed")) << url;
    }
    EXPECT_TRUE(dialogs->openedUrls.isEmpty());
    EXPECT_TRUE(dialogs->clipboard.isEmpty());

    // A browser that does not open: the address goes to the clipboard.
    dialogs->openUrlResult = false;
    answerOnce("/lastfm/link/start", 200, R"({"ok":true,"token":"t-2","url":"https://127.0.0.1/auth?token=t-2"})");
    runTask(c.link());
    // Exactly one entry, so the refused addresses above left nothing on the clipboard.
    EXPECT_EQ(dialogs->clipboard, QStringList{QStringLiteral("https://127.0.0.1/auth?token=t-2")});
    EXPECT_EQ(toastText(), music::text("music_lastfm_link_copied"));
    // The fallback must also end the linking state, or the page would go on showing a link in
    // progress.
    EXPECT_FALSE(c.isLinking());
}

TEST_F(MusicLastfmTest, CallbackAddressFollowsTheSessionServer) {
    const auto shown = openPage();
    MusicLastfmSettingsView& page = *shown;
    EXPECT_EQ(page._callbackUrl(), server.baseUrl() + QStringLiteral("/api/v1/music/compat/lastfm/link/callback"));

    // The page's origin is chosen when the session address is empty or loopback. A loopback
    // session address is still used when there is no origin, and a chosen session address is
    // returned untouched, trailing slashes included.
    struct Pick {
        const char* session;
        const char* origin;
        const char* chosen;
    } picks[] = {{"", "https://nas.example", "https://nas.example"},
                 {"http://127.0.0.1:8080", "https://nas.example", "https://nas.example"},
                 {"http://127.0.0.1:8080", "", "http://127.0.0.1:8080"},
                 {"https://nas.example///", "", "https://nas.example///"},
                 {"", "", ""}};
    for (const auto& p : picks)
        EXPECT_EQ(MusicLastfmSettingsView::_pickBase(QString::fromUtf8(p.session), QString::fromUtf8(p.origin)), QString::fromUtf8(p.chosen));
    struct Loop {
        const char* text;
        bool loopback;
    } loops[] = {{"", true}, {"::not a url::", true}, {"http://localhost:1", true}, {"http://[::1]/", true},
                 {"http://127.0.0.1", true}, {"http://127.0.0.2", false}, {"https://nas.example", false}};
    for (const auto& l : loops) EXPECT_EQ(MusicLastfmSettingsView::_isLoopback(QString::fromUtf8(l.text)), l.loopback) << l.text;

    page._openApplyPage();
    ASSERT_EQ(dialogs->openedUrls.size(), 1);
    EXPECT_EQ(dialogs->openedUrls.front().scheme(), QStringLiteral("https"));
}

TEST_F(MusicLastfmTest, Screenshots) {
    // Four pictures, a narrow and a wide page in each theme, with names such as
    // music_lastfm_light_560.
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        for (const int width : {560, 1100}) {
            auto* page = new MusicLastfmSettingsView;
            const auto host = hostPage(page, brightness, QSize(width, 900));
            ASSERT_TRUE(spinUntil([&] { return !requestsTo("/lastfm/link/resume").empty(); }));
            page->keyField()->setText(QStringLiteral("0123456789abcdef0123456789abcdef"));
            page->secretField()->setText(QStringLiteral("shh"));
            // Saving, testing and linking in this order puts the saved key, the test result and
            // the started link into the same picture.
            runTask(page->controller().save());
            runTask(page->controller().test());
            runTask(page->controller().link());
            const QString name = QStringLiteral("music_lastfm_") + (brightness == ui::NasBrightness::light ? "light_" : "dark_") +
                                 QString::number(width);
            saveScreenshot(*host, name);
        }
    }
}

}  // namespace
}  // namespace nas::test
