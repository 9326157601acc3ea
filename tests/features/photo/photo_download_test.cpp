// Saving a server file: the user's choice of target, the file streamed beside it, and what is left on disk after
// every kind of failure.
#include "features/photo/shared/photo_download_io.h"
#include "nas_core/api/errors.h"
#include "photo_page_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nas::test {
namespace {

class PhotoDownloadTest : public PhotoPageTest {
protected:
    QTemporaryDir folder;
    QString target;

    void SetUp() override {
        PhotoPageTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        target = folder.filePath(QStringLiteral("IMG_1000.jpg"));
        // The photo saved is a small one: the stand-in paints and encodes an original at its full size and the test
        // decodes it again, which for the library's 12-megapixel photos is seconds of processor time on a busy
        // machine, growing with the load, for nothing these tests look at.
        library([](testserver::PhotoLibrary& l) {
            l.items.front().width = 1024;
            l.items.front().height = 768;
        });
    }

    QString photoPath() {
        return library([](testserver::PhotoLibrary& l) { return QString::fromStdString(l.items.front().path); });
    }
    QUrl fileUrl(const QString& path) { return QUrl(context().media().file(path)); }

    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList files() { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    // How the download failed: empty text when it succeeded, and the transport kind when it was one.
    struct Failure {
        QString text;
        std::optional<TransportError::Kind> transport;
    };
    Failure failureOf(const QUrl& url, PhotoDownload::Options options = {}) {
        try {
            runTask(PhotoDownload::download(url, QUrl(session->baseUrl()), session->authHeaders(), target, options), 30s);
            return {};
        } catch (const TransportError& e) {
            return {e.message(), e.kind()};
        } catch (const Error& e) {
            return {e.message(), std::nullopt};
        }
    }
    // The download's failure text, or empty when it succeeded.
    QString fetch(const QUrl& url, PhotoDownload::Options options = {}) { return failureOf(url, std::move(options)).text; }
};

TEST_F(PhotoDownloadTest, SaveAsksForTheTargetWithASafeNameAndStreamsTheOriginalThere) {
    dialogs->saveAnswers.push_back(target);
    const QString path = photoPath();
    const std::optional<QString> saved = runTask(PhotoDownload::save(nullptr, *session, QStringLiteral("a/b\\c:d*?.jpg"), fileUrl(path)));
    ASSERT_EQ(saved, target);
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(dialogs->saveRequests[0].suggestedName, QStringLiteral("c_d__.jpg"));
    const QImage image = QImage::fromData(read(target));
    const auto [w, h] = library([](testserver::PhotoLibrary& l) { return std::pair(l.items.front().width, l.items.front().height); });
    EXPECT_EQ(image.size(), QSize(w, h)) << "the original at its own size";
    EXPECT_EQ(files(), QStringList{"IMG_1000.jpg"}) << "no part file is left";
    const auto request = requestsMatching("/api/v1/files/download").back();
    EXPECT_EQ(request.header("Authorization"), "Bearer " + session->token()->toStdString());
}

TEST_F(PhotoDownloadTest, ACancelledDialogSendsNothing) {
    dialogs->saveAnswers.push_back(std::nullopt);
    EXPECT_EQ(runTask(PhotoDownload::save(nullptr, *session, QStringLiteral("x.jpg"), fileUrl(photoPath()))), std::nullopt);
    EXPECT_EQ(requestsTo("/api/v1/files/download"), 0);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(PhotoDownloadTest, FailuresLeaveNoFileAndAnOlderTargetIntact) {
    struct Case {
        const char* name;
        testserver::RouteKnob knob;
        const char* error;  // how the failure's text begins, where that is fixed
        std::optional<TransportError::Kind> transport;
        // Only the stall waits briefly: on a busy machine a short wait would cut the other answers too.
        std::chrono::milliseconds stallTimeout = PhotoDownload::Options{}.stallTimeout;
    };
    testserver::RouteKnob missing{.pathRegex = "/api/v1/files/download", .status = 404, .body = R"({"code":"not_found","message":"gone"})"};
    testserver::RouteKnob empty{.pathRegex = "/api/v1/files/download", .status = 200, .body = "", .contentType = "image/jpeg"};
    testserver::RouteKnob cut{.pathRegex = "/api/v1/files/download", .body = std::string(200000, 'c'), .contentType = "image/jpeg", .cutBody = true};
    // Stalled far longer than the download waits (the stand-in stops waiting when the test ends).
    testserver::RouteKnob stalled{.pathRegex = "/api/v1/files/download", .body = std::string(200000, 's'), .contentType = "image/jpeg", .stallBodyMs = 60000};
    const Case cases[] = {
        {"404", missing, "HTTP 404", std::nullopt},
        {"empty", empty, "empty body", std::nullopt},
        // The close may be seen before the last bytes are read or after: a broken stream either way, in words
        // that depend on which came first.
        {"cut", cut, "", TransportError::Kind::BrokenStream},
        {"stalled", stalled, "download stalled", TransportError::Kind::BodyTimeout, 400ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(target, "older file");
        server.clearKnobs();
        server.addKnob(c.knob);
        const Failure failure = failureOf(fileUrl(photoPath()), {.stallTimeout = c.stallTimeout});
        EXPECT_FALSE(failure.text.isEmpty());
        EXPECT_TRUE(failure.text.startsWith(QLatin1String(c.error))) << failure.text.toStdString();
        EXPECT_EQ(failure.transport, c.transport) << failure.text.toStdString();
        EXPECT_EQ(read(target), "older file");
        EXPECT_EQ(files(), QStringList{"IMG_1000.jpg"});
    }
}

TEST_F(PhotoDownloadTest, APartFileThatIsNotOursIsNeitherEmptiedNorDeleted) {
    write(target + ".part", "someone else's");
    write(target, "older file");
    EXPECT_EQ(fetch(fileUrl(photoPath())), QString());
    EXPECT_EQ(read(target + ".part"), "someone else's");
    EXPECT_FALSE(QImage::fromData(read(target)).isNull()) << "the target was replaced by the new file";
    EXPECT_EQ(files(), (QStringList{"IMG_1000.jpg", "IMG_1000.jpg.part"}));

    // A failure removes only the file it made itself.
    server.addKnob({.pathRegex = "/api/v1/files/download", .body = std::string(50000, 'c'), .cutBody = true});
    EXPECT_FALSE(fetch(fileUrl(photoPath())).isEmpty());
    EXPECT_EQ(read(target + ".part"), "someone else's");
    EXPECT_EQ(files(), (QStringList{"IMG_1000.jpg", "IMG_1000.jpg.part"}));
}

TEST_F(PhotoDownloadTest, RedirectsAreFollowedOnlyWithinTheSessionsServer) {
    testserver::TestServer other;
    ASSERT_TRUE(other.start());
    const QString path = photoPath();
    server.addKnob({.pathRegex = "/moved", .status = 302, .headers = {{"Location", fileUrl(path).toString(QUrl::FullyEncoded).toStdString()}}});
    EXPECT_EQ(fetch(QUrl(session->baseUrl() + "/moved")), QString());
    EXPECT_FALSE(QImage::fromData(read(target)).isNull());
    EXPECT_EQ(requestsMatching("/api/v1/files/download").back().header("Authorization"), "Bearer " + session->token()->toStdString());

    QFile::remove(target);
    server.addKnob({.pathRegex = "/away", .status = 302, .headers = {{"Location", other.baseUrl().toStdString() + "/api/v1/files/download?path=x"}}});
    EXPECT_EQ(fetch(QUrl(session->baseUrl() + "/away")), QStringLiteral("redirect to another server refused"));
    EXPECT_TRUE(other.requests().empty());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(PhotoDownloadTest, TheBearerHeaderGoesOnlyToTheSessionsOrigin) {
    testserver::TestServer other;
    ASSERT_TRUE(other.start());
    other.addKnob({.pathRegex = "/file.bin", .status = 200, .body = "foreign bytes", .contentType = "application/octet-stream"});
    EXPECT_EQ(fetch(QUrl(other.baseUrl() + "/file.bin")), QString());
    EXPECT_EQ(read(target), "foreign bytes");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].header("Authorization"), "");
}

TEST(PhotoDownloadNames, SuggestedNamesBecomeSafeFileNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"IMG_0001.JPG", "IMG_0001.JPG"}, {"/photos/2024/a.jpg", "a.jpg"}, {"C:\\x\\b.png", "b.png"}, {"a<b>c:d\"e|f?g*h.jpg", "a_b_c_d_e_f_g_h.jpg"},
        {"trailing. ", "trailing"},       {"..", "download"},              {"", "download"},            {"tab\tname", "tab_name"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PhotoDownload::safeFileName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace
}  // namespace nas::test
