/*
 * Checks how failures and server values become interface text, how favourite and recent paths are
 * kept, and how map coordinates and tile requests are made. The wording tests load a language
 * through useLocale, then compare the helpers' results with texts looked up by message key or
 * written out. That language sits in the I18n singleton, which outlives a test, so the tests that
 * switch it finish by loading zh-CN. The shortcut tests start from a given settings text, run
 * FileShortcuts over that store, and look at its lists, its change signal and the settings file.
 * The map tests call plain functions and need no set-up.
 */
#include "core/display_labels.h"
#include "core/file_shortcuts.h"
#include "core/map_helpers.h"
#include "nas_core/api/api_error.h"
#include "nas_core/i18n.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace nas {
namespace {

// Switches the process-wide language with a loader that returns an empty catalogue for any locale.
// The literal texts expected below, such as "Active" or "已启用", therefore cannot come from a loaded
// locale file.
void useLocale(const char* locale) {
    I18n::instance().setLoader([](QString) -> QCoro::Task<Messages> { co_return Messages{}; });
    test::runTask(I18n::instance().load(QString::fromLatin1(locale)));
}

// Every failure reads as a sentence of the client's in the interface's language; the server's own words follow it,
// marked as the server's, on one line and cut where they run long; a server text whose meaning the client knows is
// said in the interface's language instead. The words are kept as the server gave them (a label shows them as plain
// text), and a text already worded by the client is not worded again.
TEST(ErrorMessage, EveryFailureIsTheClientsSentenceThenTheServersWordsMarkedAsTheirs) {
    // Expected texts are put together from message keys instead of copied sentences, so a changed
    // wording needs no edit here, while a wrong key or parameter still shows up.
    const auto said = [](const QString& words) { return tr("error.serverSaid", {{"words", words}}); };
    const auto refused = [](const char* status) { return tr("error.refused", {{"status", status}}); };
    // In these tests the 5xx statuses take this key, and the 4xx ones take error.refused above.
    const auto serverError = [](const char* status) { return tr("error.server", {{"status", status}}); };
    const QString declined = tr("error.serverDeclined");
    // 1000 characters against a limit of 300: the shown form is 59 × 5 = 295 characters, the four
    // of the last "word", and the ellipsis as the 300th.
    const QString longWords = QString("word ").repeated(200);
    const QString longShown = QString("word ").repeated(59) + QString::fromUtf8("word\u2026");
    // One long word is cut where the room ends; words are cut between them.
    const QString oneWord = QString("x").repeated(400);
    // The same limit without a space to cut at: 299 letters and the ellipsis make 300.
    const QString oneWordShown = QString("x").repeated(299) + QString::fromUtf8("\u2026");
    // Tags inside a message stay exactly as sent. This differs from the "a web page" case, where
    // the whole text is an HTML document and only the status sentence remains.
    const QString html = "name <b>bold</b> & <script>x()</script>";
    // The expectations are functions because the table is built once but read under two languages;
    // a lambda that calls tr looks the text up when its row is checked. The Chinese column joins
    // the two parts directly, the English one puts a space between them.
    const struct {
        const char* name;
        QString error;
        // Parts of the expected text: the client's sentence and the server's words as shown (none: the sentence alone).
        std::function<QString()> chinese, english;
    } cases[] = {
        {"nothing", "  ", [] { return QString(); }, [] { return QString(); }},
        {"server words with a status", "ApiError(400 bad_request): quota reached", [&] { return refused("400") + said("quota reached"); },
         [&] { return refused("400") + " " + said("quota reached"); }},
        {"server words an answer carried", "quota reached", [&] { return declined + said("quota reached"); },
         [&] { return declined + " " + said("quota reached"); }},
        {"server words in our kept form", "Bad state: quota reached", [&] { return declined + said("quota reached"); },
         [&] { return declined + " " + said("quota reached"); }},
        {"a bare status", "ApiError(503 UNKNOWN): HTTP 503", [&] { return serverError("503"); }, [&] { return serverError("503"); }},
        {"a known text", "ApiError(409 conflict): the name is taken", [] { return QString::fromUtf8("该名称已被占用"); },
         [&] { return refused("409") + " " + said("the name is taken"); }},
        {"a known text inside others", "ApiError(500 UNKNOWN): Exception: timed out after 30s", [] { return QString::fromUtf8("请求超时"); },
         [&] { return serverError("500") + " " + said("timed out after 30s"); }},
        {"a field's rule", "ApiError(400 bad_request): httpPort must be a port from 1 to 65535",
         [] { return tr("error.portRange", {{"from", "1"}, {"to", "65535"}}); }, [] { return tr("error.portRange", {{"from", "1"}, {"to", "65535"}}); }},
        {"a number's range of a field the client shows", "ApiError(400 bad_request): apiConcurrency must be from 0 to 256",
         [] { return tr("error.fieldRange", {{"field", tr("settings.concurrency")}, {"from", "0"}, {"to", "256"}}); },
         [] { return tr("error.fieldRange", {{"field", tr("settings.concurrency")}, {"from", "0"}, {"to", "256"}}); }},
        {"a number's range of a field the client does not show", "ApiError(400 bad_request): oddKnob must be from 0 to 9",
         [&] { return refused("400") + said("oddKnob must be from 0 to 9"); }, [&] { return refused("400") + " " + said("oddKnob must be from 0 to 9"); }},
        {"Chinese words of the server's", "ApiError(400 bad_request): 名称无效", [&] { return refused("400") + said(QString::fromUtf8("名称无效")); },
         [&] { return refused("400") + " " + said(QString::fromUtf8("名称无效")); }},
        {"lines", "ApiError(400 x): first line\n  second line", [&] { return refused("400") + said("first line second line"); },
         [&] { return refused("400") + " " + said("first line second line"); }},
        {"very long", "ApiError(400 x): " + longWords, [&] { return refused("400") + said(longShown); },
         [&] { return refused("400") + " " + said(longShown); }},
        {"one very long word", "ApiError(400 x): " + oneWord, [&] { return refused("400") + said(oneWordShown); },
         [&] { return refused("400") + " " + said(oneWordShown); }},
        {"looks like HTML", "ApiError(400 x): " + html, [&] { return refused("400") + said(html); }, [&] { return refused("400") + " " + said(html); }},
        {"a web page", "ApiError(502 UNKNOWN): <html><body>Bad Gateway</body></html>", [&] { return serverError("502"); },
         [&] { return serverError("502"); }},
    };
    // Both languages run over the same inputs because they differ in more than wording: "the name
    // is taken" becomes one Chinese sentence without a status, but in English stays as the
    // server's words after the 409 sentence.
    for (const char* locale : {"zh-CN", "en-US"}) {
        useLocale(locale);
        const bool zh = QString::fromLatin1(locale).startsWith("zh");
        for (const auto& c : cases) {
            const QString worded = errorMessageOf(c.error);
            EXPECT_EQ(worded, zh ? c.chinese() : c.english()) << c.name << " " << locale;
            // Wording must be idempotent, since a text may pass through errorMessageOf more than
            // once. If a finished sentence were taken for server words, it would gain a second
            // "server said" part.
            EXPECT_EQ(errorMessageOf(worded), worded) << c.name << " worded twice, " << locale;
        }
    }
    // Puts the shared language back for tests that run later in the same process.
    useLocale("zh-CN");
}

// The same rule over caught failures: the server's words after the status sentence; our own failures in our words.
TEST(ErrorMessage, CaughtFailuresFollowTheSameRule) {
    const auto said = [](const char* words) { return tr("error.serverSaid", {{"words", QString::fromUtf8(words)}}); };
    for (const char* locale : {"zh-CN", "en-US"}) {
        useLocale(locale);
        // afterSentence supplies the joint that the previous test wrote by hand, so one
        // expectation serves both languages.
        EXPECT_EQ(errorMessageOf(std::make_exception_ptr(ApiError(404, "NOT_FOUND", "gone"))),
                  afterSentence(tr("error.refused", {{"status", "404"}}), said("gone")));
        // A text of the client's own, already in the interface's language, is not the server's.
        EXPECT_EQ(errorMessageOf(std::make_exception_ptr(Error(tr("settings.tlsNotText", {{"file", "a.pem"}})))),
                  tr("settings.tlsNotText", {{"file", "a.pem"}}));
        // A null exception pointer means there was no failure and gives an empty text, not a
        // general error sentence.
        EXPECT_EQ(errorMessageOf(std::exception_ptr()), "");
    }
    useLocale("en-US");
    // English needs a space between the two sentences; the Chinese check below expects none after
    // "。".
    EXPECT_EQ(afterSentence("Site test failed.", serverSaid("no credentials stored")), "Site test failed. " + said("no credentials stored"));
    useLocale("zh-CN");
    // The match also holds with more text behind it: ": /a" is dropped, and the known sentence
    // comes back without the mark for server words.
    EXPECT_EQ(serverSaid("the name is taken: /a"), QString::fromUtf8("该名称已被占用"));
    EXPECT_EQ(afterSentence(QString::fromUtf8("测试失败。"), serverSaid("no credentials stored")),
              QString::fromUtf8("测试失败。") + said("no credentials stored"));
}

TEST(ErrorMessage, SaysWhatHappenedWhereTheServerGaveNoWordsOfItsOwn) {
    // The language has to be loaded before the table, because the expected column holds finished
    // strings that are looked up while the table is built.
    useLocale("en-US");
    const auto status = [](const char* key, const char* code) { return tr(QString::fromLatin1(key), {{"status", code}}); };
    // Each row pairs a thrown type with its sentence. Empty, "{}" and HTML bodies carry no usable
    // words, so only the status sentence is left. A missing head and a slow body share the timeout
    // sentence, and the two decoding errors share error.badAnswer. The internal texts, such as
    // "odd" or "broke", must not appear.
    const struct {
        const char* name;
        std::exception_ptr error;
        QString expected;
    } cases[] = {
        {"server message", std::make_exception_ptr(ApiError(409, "conflict", "the name is taken")),
         status("error.refused", "409") + " " + tr("error.serverSaid", {{"words", "the name is taken"}})},
        {"bare 500", std::make_exception_ptr(ApiError::from(ApiResponse(500, {}))), status("error.server", "500")},
        {"HTML error page", std::make_exception_ptr(ApiError::from(ApiResponse(502, "<html><body><h1>502 Bad Gateway</h1></body></html>"))),
         status("error.server", "502")},
        {"bare 404", std::make_exception_ptr(ApiError::from(ApiResponse(404, "{}"))), status("error.refused", "404")},
        {"refused", std::make_exception_ptr(TransportError(TransportError::Kind::ConnectionFailed, "cannot connect to x")),
         tr("error.cannotConnect")},
        {"no head", std::make_exception_ptr(TransportError(TransportError::Kind::HeadTimeout, "no answer")), tr("error.timeout")},
        {"slow body", std::make_exception_ptr(TransportError(TransportError::Kind::BodyTimeout, "body")), tr("error.timeout")},
        {"cut", std::make_exception_ptr(TransportError(TransportError::Kind::BrokenStream, "broke")), tr("error.connectionLost")},
        {"other", std::make_exception_ptr(TransportError(TransportError::Kind::Other, "odd")), tr("error.network")},
        {"not JSON", std::make_exception_ptr(FormatError("unexpected '<'")), tr("error.badAnswer")},
        {"wrong record", std::make_exception_ptr(RecordTypeError("items is not a list")), tr("error.badAnswer")},
    };
    for (const auto& c : cases) EXPECT_EQ(errorMessageOf(c.error), c.expected) << c.name;
    useLocale("zh-CN");
}

// A failure's debug form that reaches the wording as text (a layer that kept the text) is worded by its kind too:
// no kind name, address or system message shows, in either language.
TEST(ErrorMessage, ADebugFormIsWordedByItsKind) {
    // The first five rows share the prefix "TransportError:", so the kind has to be found in the
    // words after it: "cannot connect", "no answer" or "not complete", "broke", and "failed" for
    // the rest.
    const struct {
        const char* debugForm;
        const char* key;
    } cases[] = {
        {"TransportError: cannot connect to http://127.0.0.1:7815/api/v1/discover: Connection refused", "error.cannotConnect"},
        {"TransportError: no answer from 127.0.0.1 within 30000 ms", "error.timeout"},
        {"TransportError: answer body from 127.0.0.1 not complete within 30000 ms", "error.timeout"},
        {"TransportError: connection to http://127.0.0.1:7815/x broke: Remote host closed", "error.connectionLost"},
        {"TransportError: request to http://127.0.0.1:7815/x failed: odd", "error.network"},
        {"FormatError: invalid JSON at byte 3", "error.badAnswer"},
        {"RecordTypeError: items is not a list", "error.badAnswer"},
    };
    for (const char* locale : {"en-US", "zh-CN"}) {
        useLocale(locale);
        for (const auto& c : cases) {
            const QString worded = errorMessageOf(QString::fromLatin1(c.debugForm));
            EXPECT_EQ(worded, tr(QString::fromLatin1(c.key))) << c.debugForm << " " << locale;
            // A second guard beside the exact comparison: if a message text itself ever held a
            // type name or the address, the line above would still pass. The search is
            // case-sensitive, so an ordinary lower-case "error" is allowed.
            EXPECT_FALSE(worded.contains(QLatin1String("Error")) || worded.contains(QLatin1String("127.0.0.1"))) << worded.toStdString();
        }
    }
    useLocale("zh-CN");
}

// Labels fall back to the value they were given, so a new server value still shows as something
// readable. The spaces around " Running " do not stop the match, while "anime" has no label and
// comes back as it is.
TEST(DisplayLabels, ChineseLabelsOrTheValueUnchanged) {
    useLocale("zh-CN");
    EXPECT_EQ(subscriptionStatusLabel(" Running "), QString::fromUtf8("已启用"));
    EXPECT_EQ(mediaTypeLabel("anime"), "anime");
    EXPECT_EQ(tmdbStatusLabel("Returning Series"), QString::fromUtf8("连载中"));
    EXPECT_EQ(logLevelLabel("WARN"), QString::fromUtf8("警告"));
    EXPECT_EQ(unknownStatusLabel(), QString::fromUtf8("未知状态"));
    useLocale("en-US");
    // A server key is worded; other words come back as they are.
    EXPECT_EQ(subscriptionStatusLabel(" Running "), "Active");
    // The label replaces the server's key even in English, unlike the TMDB status below, which is
    // already English text and passes through unchanged.
    EXPECT_EQ(mediaTypeLabel("movie"), "Film");
    EXPECT_EQ(mediaTypeLabel("tv"), "Series");
    EXPECT_EQ(tmdbStatusLabel("Returning Series"), "Returning Series");
    EXPECT_EQ(unknownStatusLabel(), "unknown");
    useLocale("zh-CN");
}

// Gives each test its own settings store. The order is load first, then build FileShortcuts over
// the store, then act; a test that loads a second text also builds a second FileShortcuts.
struct ShortcutsFixture : ::testing::Test {
    test::TempSettings settings;
    void load(const char* file) { settings.loadFrom(file); }
    // Takes the name from the path without its first character, so "/a" gives the name "a". This
    // suits one-level paths only: "/a/b" would be named "a/b".
    static FileShortcut at(const char* path) { return {QString::fromUtf8(path), QString::fromUtf8(path).mid(1)}; }
    // Reduces a list to its paths in their order, so that comparisons check order and content but
    // not names.
    static QStringList paths(const std::vector<FileShortcut>& list) {
        QStringList out;
        for (const auto& s : list) out << s.path;
        return out;
    }
};

// The result of toggleFavorite is the new state: true when the path was added, false when it was
// removed.
TEST_F(ShortcutsFixture, FavouritesToggle) {
    load("{}");
    FileShortcuts shortcuts(settings.store);
    EXPECT_TRUE(test::runTask(shortcuts.toggleFavorite(at("/a"))));
    EXPECT_TRUE(test::runTask(shortcuts.toggleFavorite(at("/b"))));
    // The newest favourite comes first, so "/b" stands before "/a" although it was added later.
    EXPECT_EQ(paths(shortcuts.favorites()), (QStringList{"/b", "/a"}));
    EXPECT_FALSE(test::runTask(shortcuts.toggleFavorite(at("/a"))));
    // The list is stored as JSON text inside a string value, not as a nested array, so the
    // comparison is with the exact text.
    EXPECT_EQ(settings.fileJson()["files.favorites"], R"([{"path":"/b","name":"b"}])");
}

TEST_F(ShortcutsFixture, RecentOrderLimitAndNoOps) {
    load("{}");
    FileShortcuts shortcuts(settings.store);
    int notified = 0;
    // Counts change signals, which lets the no-op calls below be told from calls that rewrite an
    // equal list.
    QObject::connect(&shortcuts, &FileShortcuts::changed, [&] { ++notified; });
    // Recording "/a" again moves it to the front instead of adding a second entry: a, then b a,
    // then a b.
    for (const char* p : {"/a", "/b", "/a"}) test::runTask(shortcuts.recordRecent(at(p)));
    EXPECT_EQ(paths(shortcuts.recent()), (QStringList{"/a", "/b"}));
    const int before = notified;
    // None of these four calls may signal a change: the path already at the front, even under
    // another name, the root, an empty path, and forgetting a path that is not listed.
    test::runTask(shortcuts.recordRecent({"/a", "other name"}));
    test::runTask(shortcuts.recordRecent({"/", "root"}));
    test::runTask(shortcuts.recordRecent({"", "empty"}));
    test::runTask(shortcuts.forget("/nowhere"));
    EXPECT_EQ(notified, before);
    // The first recorded name is kept; "other name" did not replace it.
    EXPECT_EQ(shortcuts.recent().front().name, "a");
    // Adds /d0 to /d20, 21 new paths on top of the two already there. With room for 20, /d20 to
    // /d1 stay, and /d0, "/a" and "/b" fall off the end.
    for (int i = 0; i < 21; ++i) test::runTask(shortcuts.recordRecent({QStringLiteral("/d%1").arg(i), "d"}));
    EXPECT_EQ(shortcuts.recent().size(), 20u);
    EXPECT_EQ(shortcuts.recent().back().path, "/d1");
    test::runTask(shortcuts.clearRecent());
    EXPECT_FALSE(shortcuts.hasRecent());
    // Clearing removes the key from the file; an empty list is not left behind.
    EXPECT_FALSE(settings.fileJson().contains("files.recent"));
}

TEST_F(ShortcutsFixture, StoredTextsAreDecodedForgivingly) {
    // The recent list mixes good and bad entries, while the favourites are a single object where a
    // list is expected.
    load(R"({"files.recent":"[{\"path\":\"\"},{\"path\":\"/x\"},{\"path\":\"/y\",\"name\":\"Y\"},5]","files.favorites":"{\"path\":\"/z\"}"})");
    FileShortcuts shortcuts(settings.store);
    // No toggle or record comes first here, so the test asks for the load itself before it reads
    // the lists.
    shortcuts.ensureLoaded();
    ASSERT_EQ(shortcuts.recent().size(), 2u);
    // An entry without a name takes its whole path as the name, with the slash. The entry with an
    // empty path and the bare number 5 are skipped without losing their neighbours.
    EXPECT_EQ(shortcuts.recent()[0], (FileShortcut{"/x", "/x"}));
    EXPECT_EQ(shortcuts.recent()[1], (FileShortcut{"/y", "Y"}));
    EXPECT_TRUE(shortcuts.favorites().empty());
    // Text that does not parse gives an empty list and no exception.
    load(R"({"files.favorites":"not json"})");
    FileShortcuts other(settings.store);
    other.ensureLoaded();
    EXPECT_TRUE(other.favorites().empty());
}

// Flat-earth distance between two latitude and longitude pairs, close enough for the short offsets
// measured here. A degree of latitude counts as 111,320 m, and a degree of longitude shrinks with
// the cosine of the latitude: at 60° north, 0.001° is about 111 m northward but 56 m eastward.
double metres(LatLng a, LatLng b) {
    const double dy = (a.first - b.first) * 111'320.0;
    const double dx = (a.second - b.second) * 111'320.0 * std::cos(a.first * M_PI / 180.0);
    return std::hypot(dx, dy);
}

TEST(MapHelpers, GcjConversionInsideChinaOnly) {
    // The second point has a longitude like Beijing's and lies outside by latitude alone, so both
    // bounds matter. Outside, the input must come back exactly, hence the plain equality.
    for (const LatLng& p : {LatLng{48.8566, 2.3522}, LatLng{60.0, 120.0}}) {
        EXPECT_EQ(wgsToGcj(p.first, p.second), p);
        EXPECT_EQ(gcjToWgs(p.first, p.second), p);
    }
    EXPECT_NE(wgsToGcj(30.0, 72.004), (LatLng{30.0, 72.004}));  // on the bound: converted
    for (const LatLng& p : {LatLng{39.9042, 116.4074}, LatLng{30.2741, 120.1551}, LatLng{22.3193, 114.1694}, LatLng{43.8256, 87.6168}}) {
        const LatLng g = wgsToGcj(p.first, p.second);
        EXPECT_GT(metres(g, p), 100.0);  // the offset is hundreds of metres
        // The way back is an approximation: it must land within 5 m of the start, yet is not
        // expected to give the same numbers again.
        const LatLng back = gcjToWgs(g.first, g.second);
        EXPECT_LT(metres(back, p), 5.0);
        EXPECT_NE(back, p);
    }
}

}  // namespace
}  // namespace nas

namespace nas {
namespace {

// The {z}, {x} and {y} placeholders must stay unescaped for the map to fill in. A null server name
// adds no parameter, the same as leaving it out, and a given one is percent-encoded, so "osm cn"
// becomes "osm%20cn".
TEST(MapHelpers, TileProxyTemplateAndHeaders) {
    EXPECT_EQ(tileProxyTemplateFor("http://nas:7788"), "http://nas:7788/api/v1/photo/map/tile?z={z}&x={x}&y={y}");
    EXPECT_EQ(tileProxyTemplateFor("http://nas:7788", QString()), "http://nas:7788/api/v1/photo/map/tile?z={z}&x={x}&y={y}");
    EXPECT_EQ(tileProxyTemplateFor("http://nas:7788", QStringLiteral("osm cn")), "http://nas:7788/api/v1/photo/map/tile?z={z}&x={x}&y={y}&server=osm%20cn");
    // Without a token there is no authorization header at all, not one with an empty value.
    EXPECT_TRUE(tileProxyHeadersFor(std::nullopt).isEmpty());
    EXPECT_EQ(tileProxyHeadersFor(QStringLiteral("t")).value("authorization"), "Bearer t");
}

}  // namespace
}  // namespace nas
