// The request adapter: path rewriting, headers, answers of every shape, and the song list service over it.
#include "features/music/shell/compat/base_api_service.h"
#include "features/music/shell/compat/compat_api.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/list/service/music_list_records.h"
#include "music_fixture.h"
#include "support/server_words.h"

namespace nas::test {
namespace {

using music::AnswerShape;
using music::BaseApiService;
using music::CompatApi;

// Feeds paths straight to _targetOf, without a server, and compares the rewritten path and the
// body that would be sent.
TEST(MusicCompatTargetTest, RewriteTable) {
    struct Case {
        const char* path;
        const char* target;
        Json body;
        Json sent;
    };
    const Json scan = {{"scan_interval", 1}};
    // A number at the end of a source path moves into the body as "id", even when there was no
    // body before: relocate/7 sends {"id":7}. "abc" is no number and stays in the path. "/x" lacks
    // the usual prefix and is appended whole, hence the double slash.
    const Case cases[] = {
        {"/api/music/list", "/api/v1/music/compat/list", scan, scan},
        {"/api/music/playlist/index/add", "/api/v1/music/compat/playlist/index/add", scan, scan},
        {"/api/music/detail/get", "/api/v1/music/compat/detail", scan, scan},
        {"/api/music/source/update/12", "/api/v1/music/compat/source/update", scan, {{"scan_interval", 1}, {"id", 12}}},
        {"/api/music/source/relocate/7", "/api/v1/music/compat/source/relocate", nullptr, {{"id", 7}}},
        {"/api/music/source/update/abc", "/api/v1/music/compat/source/update/abc", scan, scan},
        {"/x", "/api/v1/music/compat//x", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // A null Json in the table stands for "no body". The checks turn a missing body back into
        // null, so both sides compare alike.
        const std::optional<Json> body = c.body.is_null() ? std::nullopt : std::optional<Json>(c.body);
        const music::CompatTarget target = CompatApi::_targetOf(QString::fromLatin1(c.path), body);
        EXPECT_EQ(target.path, QString::fromLatin1(c.target)) << c.path;
        EXPECT_EQ(target.body.value_or(Json()), c.sent) << c.path;
        EXPECT_EQ(body.value_or(Json()), c.body) << c.path << ": the caller's body changed";
    }
}

class MusicAdapterTest : public MusicServerTest {
protected:
    BaseApiService service;

    // Sends the same small body each time and waits for the answer, so a test can look at the
    // recorded requests right after it.
    music::ApiResponse<Json> post(const QString& path, AnswerShape shape = AnswerShape::object) {
        return runTask(service.apiPost(path, Json{{"page", 1}}, shape));
    }
};

TEST_F(MusicAdapterTest, SendsTheSessionTokenAndJsonHeaders) {
    const auto answer = post("/api/music/list");
    ASSERT_TRUE(answer.isSuccess) << answer.message.value_or("").toStdString();
    EXPECT_TRUE(answer.data->contains("items"));
    const auto sent = requestsTo("/api/v1/music/compat/list");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + session->token()->toStdString());
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(sent[0].header("Accept"), "application/json");

    server.addKnob({.pathRegex = "/api/v1/music/compat/lastfm/config", .status = 200, .body = "{\"enabled\":false}"});
    EXPECT_TRUE(runTask(service.apiGet("/api/music/lastfm/config")).isSuccess);
    const auto got = requestsTo("/compat/lastfm/config");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    // A GET carries no body, so it must not announce a content type either.
    EXPECT_EQ(got[0].header("Content-Type"), "");
    EXPECT_TRUE(got[0].body.empty());
}

TEST_F(MusicAdapterTest, AnswersOfEveryShape) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        AnswerShape shape;
        bool success;
        QString message;  // the failure's text, or what the success's data holds
    };
    // An empty 204 and a 200 that is not JSON both succeed with an empty object. A numeric message
    // is shown as text, while a null or missing one gives way to the general text with the status.
    // The same list fails or succeeds depending on the shape asked for.
    const Case cases[] = {
        {"204 without a body", 204, "", AnswerShape::object, true, "{}"},
        {"200 that is not JSON", 200, "<html>busy</html>", AnswerShape::object, true, "{}"},
        {"500 with a text message", 500, R"({"message":"disk full"})", AnswerShape::object, false, toldByServer(500, "disk full")},
        {"500 with a numeric message", 500, R"({"message":42})", AnswerShape::object, false, toldByServer(500, "42")},
        {"500 with a null message", 500, R"({"message":null})", AnswerShape::object, false, tr("error.server", {{"status", "500"}})},
        {"502 without a body", 502, "", AnswerShape::object, false, tr("error.server", {{"status", "502"}})},
        {"401 of the music service alone", 401, R"({"message":"expired"})", AnswerShape::object, false, toldByServer(401, "expired")},
        {"a list for an object", 200, "[1,2]", AnswerShape::object, false, tr("error.badAnswer")},
        {"a list for a list", 200, "[1,2]", AnswerShape::list, true, "[1,2]"},
    };
    // Drops what was recorded before, so the login and list counts after the loop cover only these
    // cases.
    server.clearRequests();
    for (const auto& c : cases) {
        server.clearKnobs();
        // The knob has no limit on its uses, so in the 401 case it also refuses the request sent
        // again after the new sign-in.
        server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = c.status, .body = c.body});
        const auto answer = post("/api/music/list", c.shape);
        EXPECT_EQ(answer.isSuccess, c.success) << c.name;
        if (c.success) {
            ASSERT_TRUE(answer.data) << c.name;
            EXPECT_EQ(QString::fromStdString(answer.data->dump()), c.message) << c.name;
        } else {
            // Only the beginning is compared, so the message may go on after the expected text.
            EXPECT_TRUE(answer.message.value_or("").startsWith(c.message)) << c.name << ": " << answer.message.value_or("").toStdString();
        }
    }
    // The 401 had the session sign in anew once and send the request again (refused again): the user stays signed in.
    EXPECT_EQ(requestsTo("/api/v1/auth/login").size(), 1u);
    // One request for each of the nine cases and one more for the repeated 401 make ten.
    EXPECT_EQ(requestsTo("/compat/list").size(), std::size(cases) + 1);
    server.clearKnobs();
    // With the canned answers gone the same call succeeds: the 401 left a session that still
    // works.
    EXPECT_TRUE(runTask(service.apiPost("/api/music/list", Json{{"page", 1}}, AnswerShape::object)).isSuccess);
    EXPECT_TRUE(session->loggedIn());
}

TEST_F(MusicAdapterTest, ASignInTheServerNoLongerKnowsIsRenewedAsEverywhereElse) {
    // The server restarted and forgot every sign-in.
    server.clearRequests();
    // Kept to show below that the renewed sign-in brought a different token.
    const QString before = session->token().value_or(QString());
    {
        // The inner block releases the mutex before the request goes out; a handler needing the
        // state would otherwise wait for a test that is itself waiting for the answer.
        std::lock_guard lock(server.state().mutex);
        server.state().tokens.clear();
    }
    // The session signs in anew with the saved password and the request goes again, as on the session's own client.
    EXPECT_TRUE(post("/api/music/list").isSuccess);
    EXPECT_TRUE(session->loggedIn());
    EXPECT_NE(session->token().value_or(QString()), before);
    EXPECT_EQ(requestsTo("/api/v1/auth/login").size(), 1u);
    // The refused request and its repeat with the new token.
    EXPECT_EQ(requestsTo("/compat/list").size(), 2u);
}

TEST_F(MusicAdapterTest, NoAddressNoTokenAndAStalledHead) {
    // Signed out: no authorisation header at all.
    TempSettings otherSettings;
    ApiSession signedOut(otherSettings.store, keychain);
    signedOut.configure(server.baseUrl());
    // signedOut lives only in this test, so the fixture's session has to be set again further
    // down, before signedOut is destroyed.
    music::setMusicSession(&signedOut);
    server.clearRequests();
    post("/api/music/list");
    ASSERT_EQ(requestsTo("/compat/list").size(), 1u);
    EXPECT_EQ(requestsTo("/compat/list")[0].header("Authorization"), "");
    EXPECT_TRUE(requestsTo("/api/v1/auth/login").empty());  // refused without a token: no sign-in to renew

    // No server address: nothing is sent.
    signedOut.configure(QStringLiteral("  "));
    server.clearRequests();
    const auto nowhere = post("/api/music/list");
    EXPECT_FALSE(nowhere.isSuccess);
    // The text says that no server address has been configured yet.
    EXPECT_EQ(nowhere.message, QStringLiteral("尚未配置服务器地址"));
    // The signed-in session's event poll may ask the stand-in meanwhile: no request of the area's reaches it.
    EXPECT_TRUE(requestsTo("/api/v1/music/").empty());
    music::setMusicSession(session.get());

    // The head is held back for 3000 ms, so a limit of 200 ms runs out long before it comes and
    // the test stays short.
    CompatApi::setTimeout(std::chrono::milliseconds(200));
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .stallHeadMs = 3000});
    EXPECT_FALSE(post("/api/music/list").isSuccess);
    // The limit is set on the class, not on one service, so it would stay at 200 ms for later
    // tests.
    CompatApi::setTimeout(CompatApi::kTimeout);
}

TEST_F(MusicAdapterTest, ListServiceReadsPagesAndKeepsOnlyIndexedSongs) {
    // This local hides the fixture's member of the same name; the calls below go through the list
    // service.
    const auto service = music::MusicListApiService::instance();
    const music::MusicListPagedResult page = runTask(service->listPaged(1, 20));
    EXPECT_EQ(page.pagination.page, 1);
    EXPECT_TRUE(page.pagination.hasNextPage);
    EXPECT_GT(page.pagination.total, 20);
    // Songs without an index are dropped after the page is read, so it may hold fewer than the 20
    // asked for, though the total is above 20.
    EXPECT_LE(page.items.size(), 20u);
    EXPECT_FALSE(page.items.empty());
    for (const auto& item : page.items) EXPECT_GE(item.id, 1) << item.filename.toStdString();
    const std::vector<music::MusicListPathItem> paths = {{"/music", true}, {"/recordings", true}, {"/gone", false}};
    // Folders come back in the server's order, and one that is not valid stays in the list with
    // its flag off.
    EXPECT_EQ(page.validPaths, paths);

    const auto detail = runTask(service->getDetailByPath(pathOf(0)));
    ASSERT_TRUE(detail.isSuccess);
    EXPECT_EQ(music::MusicListItem::fromJson((*detail.data)["item"]).filePath(), pathOf(0));

    // Copied before the refresh, then extended by hand: the refreshed song must be appended at the
    // end and the earlier entries left as they were.
    auto history = withLibrary([](auto& lib) { return lib.history; });
    EXPECT_TRUE(runTask(service->refreshHistory(pathOf(1), std::nullopt)).isSuccess);
    history.push_back(pathOf(1).toStdString());
    EXPECT_EQ(withLibrary([](auto& lib) { return lib.history; }), history);

    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}"});
    // A refused list request gives an empty page instead of an error, so callers cannot tell the
    // two apart by the items.
    EXPECT_TRUE(runTask(service->listPaged(1, 20)).items.empty());
}

TEST_F(MusicAdapterTest, PagingContinuesTheSameListUntilTheLastPage) {
    music::MusicListPagingQuery query;
    query.pageSize = 1000;  // the library spans a few pages of the largest size
    // Page 1 counts as already shown, so the first fetch asks for page 2, as checked below.
    query.page = 1;
    query.hasMore = true;
    query.search = QStringLiteral("a");
    auto paging = music::MusicPlaylistPaging::fromQuery(query);
    std::vector<music::MusicListItem> all;
    // An empty page normally ends the loop; the bound keeps paging that never ends from hanging
    // the test.
    for (int i = 0; i < 10; ++i) {
        const auto more = runTask(paging.fetchNext());
        if (more.empty()) break;
        all.insert(all.end(), more.begin(), more.end());
    }
    const auto pages = requestsTo("/compat/list");
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(pages[0].body.find("\"page\":2"), std::string::npos) << pages[0].body;
    EXPECT_NE(pages[0].body.find("\"search\":\"a\""), std::string::npos) << pages[0].body;
    // Without the flag the key is left out altogether, not sent as 0 or false.
    EXPECT_EQ(pages[0].body.find("dedupe"), std::string::npos) << pages[0].body;
    EXPECT_FALSE(all.empty());
    // Asked again after the end: nothing more is sent.
    const auto sent = requestsTo("/compat/list").size();
    EXPECT_TRUE(runTask(paging.fetchNext()).empty());
    EXPECT_EQ(requestsTo("/compat/list").size(), sent);

    // An artist's list continues with the dedupe flag it was shown with.
    server.clearRequests();
    query.dedupe = true;
    // The query itself still says page 1 with more to come, so a new paging built from it starts
    // over and sends one request.
    runTask(music::MusicPlaylistPaging::fromQuery(query).fetchNext());
    const auto deduped = requestsTo("/compat/list");
    ASSERT_EQ(deduped.size(), 1u);
    // A missing key would read as 0 and fail here.
    EXPECT_EQ(Json::parse(deduped[0].body).value("dedupe", 0), 1) << deduped[0].body;
}

}  // namespace
}  // namespace nas::test
