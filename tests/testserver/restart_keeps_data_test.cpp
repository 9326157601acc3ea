// A stand-in started again over the same data folder has what its users changed before: their playlists, the
// phones and scopes of the accounts, the podcast's counts.
#include "core/http_transport.h"
#include "support/run_task.h"
#include "testserver/test_server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace nas {
namespace {

using test::runTask;

// One run of the stand-in over `dataDir`, with requests as its administrator "root".
class StandInRun {
public:
    // The administrator is created only where the folder's saved state did not bring one, so a
    // second run goes on with the account that was kept.
    explicit StandInRun(const QString& dataDir) : server(testserver::ServerOptions{.dataDir = dataDir}) {
        started = server.start();
        if (!server.state().users.count(QStringLiteral("root"))) server.createUser(QStringLiteral("root"), QStringLiteral("root-pass"), true);
    }

    // A null body, the default, sends neither bytes nor a content type. Json::object() is not null
    // and goes out as "{}", which is how the playlist list is asked for.
    Json call(const QString& method, const QString& target, const Json& body = nullptr) {
        Headers headers{{QStringLiteral("authorization"), QStringLiteral("Bearer ") + server.tokenFor(QStringLiteral("root"))}};
        std::optional<QByteArray> bytes;
        if (!body.is_null()) {
            headers.emplace_back(QStringLiteral("content-type"), QStringLiteral("application/json"));
            bytes = QByteArray::fromStdString(body.dump());
        }
        const ApiResponse answer = runTask(transport->send(method, QUrl(server.baseUrl() + target), headers, bytes));
        // Recorded without stopping, as the function returns a value; the caller still gets
        // whatever the body decodes to.
        EXPECT_EQ(answer.status(), 200) << method.toStdString() << " " << target.toStdString() << ": " << answer.textUtf8();
        return answer.json();
    }

    // Looks the account up through the accounts route, so a test sees what a client would see. A
    // missing name is recorded as a failure and gives an empty object, on which a caller's at()
    // then throws.
    Json user(const std::string& name) {
        const Json users = call(QStringLiteral("GET"), QStringLiteral("/api/v1/accounts/users"));
        for (const Json& u : users.at("items"))
            if (u.at("username") == name) return u;
        ADD_FAILURE() << "no user " << name << " in " << users.dump();
        return Json::object();
    }

    std::vector<std::string> playlistNames() {
        std::vector<std::string> names;
        const Json lists = call(QStringLiteral("POST"), QStringLiteral("/api/v1/music/compat/playlist/list"), Json::object());
        for (const Json& l : lists.at("items")) names.push_back(l.at("name"));
        return names;
    }

    // Declared before the transport, so it is destroyed after it: the client side is gone before
    // the server is.
    testserver::TestServer server;
    bool started = false;
    std::shared_ptr<HttpTransport> transport = HttpTransport::create(std::chrono::seconds(5));
};

TEST(StandInRestart, KeepsWhatItsUsersChanged) {
    QTemporaryDir dataDir;
    ASSERT_TRUE(dataDir.isValid());
    {
        // The inner block destroys this run before the second one starts, so whatever the second
        // knows can only have come through the folder.
        StandInRun first(dataDir.path());
        ASSERT_TRUE(first.started);
        first.server.createUser(QStringLiteral("marlo"), QStringLiteral("marlo-pass"), false);
        first.call(QStringLiteral("POST"), QStringLiteral("/api/v1/music/compat/playlist/create"), Json{{"name", "Rainy Evenings"}});
        const Json marlo = first.user("marlo");
        // The update names the account by id, which is why marlo is read back first.
        first.call(QStringLiteral("POST"), QStringLiteral("/api/v1/accounts/users/update"),
                   Json{{"id", marlo.at("id")}, {"phone", "555-0199"}, {"scopes", Json::array({"music:read"})}});
        // The whole settings object is read, changed in two places and posted back, so the fields
        // this test has no interest in are sent as they were.
        Json settings = first.call(QStringLiteral("GET"), QStringLiteral("/api/v1/blog/settings"));
        settings["counts"]["worldTech"] = 7;
        settings["apiKey"] = "sk-made-up";
        first.call(QStringLiteral("POST"), QStringLiteral("/api/v1/blog/settings"), settings);
    }
    StandInRun second(dataDir.path());
    ASSERT_TRUE(second.started);
    const auto names = second.playlistNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Rainy Evenings"), names.end());
    const Json marlo = second.user("marlo");
    EXPECT_EQ(marlo.at("phone"), "555-0199");
    // Arrays compare by length and order, so an added or a lost scope would fail here.
    EXPECT_EQ(marlo.at("scopes"), Json::array({"music:read"}));
    const Json settings = second.call(QStringLiteral("GET"), QStringLiteral("/api/v1/blog/settings"));
    EXPECT_EQ(settings.at("counts").at("worldTech"), 7);

    // The model's key is never written to the folder in the clear.
    QFile saved(QDir(dataDir.path()).filePath(QStringLiteral("state.json")));
    // Has to stop the test: a file that did not open reads as empty, and the check below would
    // then pass without having looked at anything.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("sk-made-up"));
}

TEST(StandInRestart, APlaylistDeletedStaysDeleted) {
    QTemporaryDir dataDir;
    ASSERT_TRUE(dataDir.isValid());
    std::int64_t removed = 0;
    {
        StandInRun first(dataDir.path());
        ASSERT_TRUE(first.started);
        const Json lists = first.call(QStringLiteral("POST"), QStringLiteral("/api/v1/music/compat/playlist/list"), Json::object()).at("items");
        ASSERT_FALSE(lists.empty());
        // The list comes from a new folder where this test created nothing, so the server itself
        // starts with playlists. Any of them would do; the first is taken.
        removed = lists.front().at("id");
        first.call(QStringLiteral("POST"), QStringLiteral("/api/v1/music/compat/playlist/delete"), Json{{"id", removed}});
    }
    StandInRun second(dataDir.path());
    const Json lists = second.call(QStringLiteral("POST"), QStringLiteral("/api/v1/music/compat/playlist/list"), Json::object());
    // An empty list would let the loop pass unchecked. For one to remain after the deletion, the
    // first run has to start with at least two playlists.
    ASSERT_FALSE(lists.at("items").empty());
    for (const Json& l : lists.at("items")) EXPECT_NE(l.at("id"), removed);
}

}  // namespace
}  // namespace nas
