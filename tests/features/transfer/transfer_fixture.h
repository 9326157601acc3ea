#pragma once

#include "features/transfer/transfer_manager.h"
#include "support/page_fixture.h"
#include "testserver/file_tree.h"
#include "testserver/transfer_book.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace nas::test {
inline namespace transfer_fixture {

// A signed-in session, a transfer manager of its own over it, local files in a temporary folder, and a look into
// the stand-in server's files and transfer sessions.
class TransferTest : public SignedInPageTest {
protected:
    QTemporaryDir local;
    std::unique_ptr<TransferManager> manager;

    void SetUp() override {
        SignedInPageTest::SetUp();
        manager = std::make_unique<TransferManager>([this] { return session->clientPtr(); });
    }

    void TearDown() override {
        // Uploads still under way, and the session reads they started without waiting, end before the server goes.
        spinUntil([&] { return manager->activeUploads() == 0; });
        spinFor(std::chrono::milliseconds(200));
        manager.reset();
        SignedInPageTest::TearDown();
    }

    // A local file of `size` bytes with a recognisable pattern.
    QString localFile(const QString& name, qint64 size) {
        QByteArray data(size, '\0');
        for (qint64 i = 0; i < size; ++i) data[i] = char('a' + (i * 7 + name.size()) % 26);
        const QString path = local.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    static QByteArray contentOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    template <class F>
    auto onServer(F f) {
        std::scoped_lock lock(server.state().mutex);
        return f(server.state());
    }
    void setChunkSize(std::int64_t bytes) {
        onServer([&](testserver::ServerState& s) { return s.slot<testserver::FileTree>().chunkSize = bytes; });
    }
    void failNextChunks(int count) {
        onServer([&](testserver::ServerState& s) { return s.slot<testserver::TransferBook>().failNextChunks = count; });
    }
    std::optional<QByteArray> serverFile(const std::string& path) {
        return onServer([&](testserver::ServerState& s) -> std::optional<QByteArray> {
            const testserver::FileNode* node = s.slot<testserver::FileTree>().find(path);
            if (!node || node->dir) return std::nullopt;
            return QByteArray::fromStdString(node->data);
        });
    }
    // The server's state of a session, or "" when it has none.
    std::string sessionState(const QString& id) {
        return onServer([&](testserver::ServerState& s) {
            const auto* session = s.slot<testserver::TransferBook>().find(id.toStdString());
            return session ? (*session)["state"].get<std::string>() : std::string();
        });
    }
    // Every chunk request takes this long, so that a test can act between chunks.
    void slowChunks(int ms) {
        server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = ms});
    }
    int requestCount(const std::string& path) {
        int count = 0;
        for (const auto& r : server.requests())
            if (r.target.substr(0, r.target.find('?')) == path) ++count;
        return count;
    }
    std::vector<std::string> bodiesOf(const std::string& path) {
        std::vector<std::string> bodies;
        for (const auto& r : server.requests())
            if (r.target.substr(0, r.target.find('?')) == path) bodies.push_back(r.body);
        return bodies;
    }
    bool idle() const {
        const QStringList keys = manager->taskKeys();
        return manager->activeUploads() == 0 &&
               std::none_of(keys.begin(), keys.end(), [&](const QString& k) { return manager->task(k)->isPending(); });
    }
    void waitIdle() { ASSERT_TRUE(spinUntil([&] { return idle(); }, std::chrono::seconds(20))); }
    // The key of the one task for `name`.
    QString keyOf(const QString& name) const {
        for (const QString& key : manager->taskKeys())
            if (manager->task(key)->name() == name) return key;
        return {};
    }
};

}  // namespace transfer_fixture
}  // namespace nas::test
