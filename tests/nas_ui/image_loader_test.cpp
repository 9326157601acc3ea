#include "support/qt_message_watch.h"
#include "support/run_task.h"
#include "testserver/test_server.h"
#include "ui_fixture.h"

#include "nas_ui/images/nas_cover_image.h"
#include "nas_core/api/background_work.h"
#include "nas_ui/images/nas_image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThreadPool>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace nas::ui;
using namespace std::chrono_literals;

namespace {

QByteArray pngOf(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small image server on loopback that records the Authorization header of every request.
class ImageServer {
public:
    ImageServer() {
        const std::string png = pngOf({400, 200}, Qt::red).toStdString();
        server_.Get("/img.png", [this, png](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(png, "image/png");
        });
        server_.Get("/slow.png", [this, png](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::this_thread::sleep_for(800ms);
            res.set_content(png, "image/png");
        });
        server_.Get("/private.png", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 401;
            res.set_content(R"({"code":"unauthorized","message":"token expired"})", "application/json");
        });
        // Refused unless it carries the renewed session's token.
        server_.Get("/renewed.png", [this, png](const httplib::Request& req, httplib::Response& res) {
            record(req);
            if (req.get_header_value("Authorization") == "Bearer renewed-token") return res.set_content(png, "image/png");
            res.status = 401;
            res.set_content(R"({"code":"unauthorized","message":"token expired"})", "application/json");
        });
        // Answered by a gateway that cannot reach the server while it is away.
        server_.Get("/away.png", [this, png](const httplib::Request& req, httplib::Response& res) {
            record(req);
            if (!away_) return res.set_content(png, "image/png");
            res.status = 503;
            res.set_content("upstream unavailable", "text/plain");
        });
        server_.Get("/streamed.png", [this, png](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // Sent in pieces without a length, so that only what arrives can tell its size.
            res.set_chunked_content_provider("image/png", [png](size_t offset, httplib::DataSink& sink) {
                if (offset < png.size()) sink.write(png.data() + offset, std::min<size_t>(64, png.size() - offset));
                else sink.done();
                return true;
            });
        });
        server_.Get("/garbage.png", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("not an image at all", "image/png");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~ImageServer() {
        server_.stop();
        thread_.join();
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }
    QString origin() const { return url(""); }
    void setAway(bool away) { away_ = away; }
    struct Seen {
        std::string path;
        std::string authorization;
    };
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.path, req.get_header_value("Authorization")});
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::atomic<bool> away_ = true;
};

class ImageLoaderTest : public ::testing::Test {
protected:
    std::unique_ptr<NasImageLoader> makeLoader(int maxConcurrent = 6, qint64 cacheBytes = 8 * 1024 * 1024) {
        return makeLoader(NasImageLoader::Options{.maxConcurrent = maxConcurrent, .cacheBytes = cacheBytes, .timeoutMs = 5000});
    }
    std::unique_ptr<NasImageLoader> makeLoader(NasImageLoader::Options options) {
        const QString origin = server.origin();
        return std::make_unique<NasImageLoader>(
            [origin] { return NasImageLoader::Session{QUrl(origin), {{"Authorization", "Bearer session-token"}}}; }, options);
    }

    // Loads and waits for the callback; returns the delivered image.
    QImage loadAndWait(NasImageLoader& loader, const QString& url, int width) {
        std::optional<QImage> result;
        auto ticket = loader.load(QUrl(url), {}, width, [&](const QImage& image) { result = image; });
        EXPECT_TRUE(nas::test::spinUntil([&] { return result.has_value(); }, 5s));
        return result.value_or(QImage());
    }

    ImageServer server;
};

}  // namespace

TEST_F(ImageLoaderTest, DecodesAtWidthAndServesRepeatsFromCache) {
    auto loader = makeLoader();
    // The picture is 400 x 200: shrunk to a narrower width, never scaled up to a wider one.
    struct Case {
        int width;
        QSize decoded;
    };
    for (const Case& c : {Case{100, QSize(100, 50)}, Case{0, QSize(400, 200)}, Case{800, QSize(400, 200)}})
        EXPECT_EQ(loadAndWait(*loader, server.url("/img.png"), c.width).size(), c.decoded) << "asked " << c.width << " wide";
    EXPECT_EQ(loader->networkRequests(), 3);  // width is part of the cache key

    bool immediate = false;
    auto ticket = loader->load(QUrl(server.url("/img.png")), {}, 100, [&](const QImage& image) {
        immediate = image.width() == 100;
    });
    EXPECT_TRUE(immediate);
    EXPECT_EQ(ticket, nullptr);
    EXPECT_EQ(loader->networkRequests(), 3);
    EXPECT_EQ(server.seen().size(), 3u);
}

TEST_F(ImageLoaderTest, CacheKeepsToItsByteBudget) {
    // Room for one 100 x 50 thumbnail (20,000 bytes) but not two.
    auto loader = makeLoader(6, 30000);
    loadAndWait(*loader, server.url("/img.png"), 100);
    EXPECT_FALSE(loader->cached(QUrl(server.url("/img.png")), 100).isNull());
    loadAndWait(*loader, server.url("/img.png"), 99);
    EXPECT_TRUE(loader->cached(QUrl(server.url("/img.png")), 100).isNull());
    EXPECT_FALSE(loader->cached(QUrl(server.url("/img.png")), 99).isNull());
    // An image larger than the whole budget is delivered but not kept.
    EXPECT_EQ(loadAndWait(*loader, server.url("/img.png"), 0).width(), 400);
    EXPECT_TRUE(loader->cached(QUrl(server.url("/img.png")), 0).isNull());
}

TEST_F(ImageLoaderTest, TheCacheHoldsTheRoomViewsAskForAndGivesItBack) {
    // The base keeps one 100 x 50 thumbnail (20,000 bytes); the views may add up to 70,000 in all.
    auto loader = makeLoader(NasImageLoader::Options{.cacheBytes = 70000, .baseCacheBytes = 30000, .timeoutMs = 5000});
    EXPECT_EQ(loader->cacheLimit(), 30000);
    auto grid = std::make_unique<NasImageLoader::CacheRoom>(*loader);
    grid->setBytes(30000);
    EXPECT_EQ(loader->cacheLimit(), 60000);
    loadAndWait(*loader, server.url("/img.png"), 100);
    loadAndWait(*loader, server.url("/img.png"), 99);
    EXPECT_EQ(loader->cachedBytes(), 100 * 50 * 4 + 99 * 50 * 4) << "both kept in the room";
    {
        NasImageLoader::CacheRoom other(*loader);
        other.setBytes(500000);
        EXPECT_EQ(loader->cacheLimit(), 70000) << "never past the most the cache holds";
    }
    EXPECT_EQ(loader->cacheLimit(), 60000);
    grid->setBytes(0);
    EXPECT_EQ(loader->cacheLimit(), 30000);
    EXPECT_TRUE(loader->cached(QUrl(server.url("/img.png")), 100).isNull()) << "the one used longest ago went";
    EXPECT_FALSE(loader->cached(QUrl(server.url("/img.png")), 99).isNull());
    // A room that outlives its loader lets go of nothing.
    loader.reset();
    grid.reset();
}

TEST_F(ImageLoaderTest, AuthorisationOnlyForTheSessionOrigin) {
    auto loader = makeLoader();
    ImageServer foreign;  // another origin (same loopback host, other port)
    loadAndWait(*loader, server.url("/img.png"), 10);
    loadAndWait(*loader, foreign.url("/img.png"), 20);
    // Headers a caller passes do not go to a foreign origin either.
    std::optional<QImage> done;
    auto ticket = loader->load(QUrl(foreign.url("/img.png")), {{"Authorization", "Bearer caller"}}, 30,
                               [&](const QImage& image) { done = image; });
    ASSERT_TRUE(nas::test::spinUntil([&] { return done.has_value(); }, 5s));
    const auto own = server.seen();
    const auto other = foreign.seen();
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(own[0].authorization, "Bearer session-token");
    EXPECT_EQ(other[0].authorization, "");
    EXPECT_EQ(other[1].authorization, "");
}

TEST_F(ImageLoaderTest, FailuresDeliverNullAndAreNotCached) {
    auto loader = makeLoader();
    EXPECT_TRUE(loadAndWait(*loader, server.url("/private.png"), 0).isNull());
    EXPECT_TRUE(loadAndWait(*loader, server.url("/garbage.png"), 0).isNull());
    EXPECT_TRUE(loadAndWait(*loader, server.url("/private.png"), 0).isNull());
    EXPECT_EQ(loader->networkRequests(), 3);
}

// A picture refused for the session while its view waits comes to that view once the session has signed in anew,
// asked with the session's new token rather than the one the view was given; a view that let go of it meanwhile
// asks for nothing.
TEST_F(ImageLoaderTest, APictureRefusedForTheSessionComesToItsViewOnceTheSessionIsRenewed) {
    QString token = QStringLiteral("session-token");
    const QString origin = server.origin();
    NasImageLoader loader([&] { return NasImageLoader::Session{QUrl(origin), {{"Authorization", "Bearer " + token}}}; },
                          NasImageLoader::Options{.timeoutMs = 5000});
    std::vector<QImage> shown;
    std::vector<QImage> letGo;
    auto waiting = loader.load(QUrl(server.url("/renewed.png")), {{"authorization", "Bearer session-token"}}, 40,
                               [&](const QImage& image) { shown.push_back(image); });
    auto dropped = loader.load(QUrl(server.url("/renewed.png")), {}, 41, [&](const QImage& image) { letGo.push_back(image); });
    ASSERT_TRUE(nas::test::spinUntil([&] { return shown.size() == 1 && letGo.size() == 1; }, 5s));
    EXPECT_TRUE(shown[0].isNull());
    EXPECT_EQ(loader.waitingForRetry(), 2);
    dropped.reset();
    EXPECT_EQ(loader.waitingForRetry(), 1);

    token = QStringLiteral("renewed-token");
    loader.retryFailed();
    ASSERT_TRUE(nas::test::spinUntil([&] { return shown.size() == 2; }, 5s));
    EXPECT_EQ(shown[1].size(), QSize(40, 20));
    EXPECT_EQ(letGo.size(), 1u);
    EXPECT_EQ(loader.networkRequests(), 3);
    EXPECT_EQ(server.seen().back().authorization, "Bearer renewed-token");
    EXPECT_EQ(loader.waitingForRetry(), 0);
}

// Once the session's server answers again, a picture of it that got no answer while it was away comes to its view;
// one refused for the session keeps waiting for the session to sign in anew, and one of another host that is still
// out of reach is not asked again.
TEST_F(ImageLoaderTest, APictureThatGotNoAnswerComesToItsViewOnceTheServerAnswersAgain) {
    ImageServer elsewhere;
    auto loader = makeLoader();
    std::vector<QImage> away, refused, other;
    auto awayTicket = loader->load(QUrl(server.url("/away.png")), {}, 40, [&](const QImage& image) { away.push_back(image); });
    auto refusedTicket = loader->load(QUrl(server.url("/private.png")), {}, 40, [&](const QImage& image) { refused.push_back(image); });
    auto otherTicket = loader->load(QUrl(elsewhere.url("/away.png")), {}, 40, [&](const QImage& image) { other.push_back(image); });
    ASSERT_TRUE(nas::test::spinUntil([&] { return away.size() == 1 && refused.size() == 1 && other.size() == 1; }, 5s));
    EXPECT_TRUE(away[0].isNull());
    EXPECT_EQ(loader->waitingForRetry(), 3);

    server.setAway(false);
    loader->retryUnanswered();
    ASSERT_TRUE(nas::test::spinUntil([&] { return away.size() == 2; }, 5s));
    EXPECT_EQ(away[1].size(), QSize(40, 20));
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(loader->waitingForRetry(), 2);
    EXPECT_EQ(loader->networkRequests(), 4);
    EXPECT_EQ(elsewhere.seen().size(), 1u);
}

TEST_F(ImageLoaderTest, OnlyWebAddressesAreFetched) {
    QTemporaryDir dir;
    const QString local = dir.filePath("local.png");
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngOf({8, 8}, Qt::blue));
    }
    auto loader = makeLoader();
    const QString refused[] = {
        QUrl::fromLocalFile(local).toString(),
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngOf({8, 8}, Qt::blue).toBase64()),
        QStringLiteral("qrc:/assets/branding/app_icon.png"),
        QStringLiteral(":/assets/branding/app_icon.png"),
        QStringLiteral("ftp://127.0.0.1/x.png"),
        QStringLiteral("http:///no-host.png"),
    };
    for (const QString& url : refused) {
        std::optional<QImage> result;
        EXPECT_EQ(loader->load(QUrl(url), {}, 0, [&](const QImage& image) { result = image; }), nullptr);
        ASSERT_TRUE(result.has_value()) << url.left(60).toStdString();  // at once, without a request
        EXPECT_TRUE(result->isNull()) << url.left(60).toStdString();
    }
    EXPECT_EQ(loader->networkRequests(), 0);
}

TEST_F(ImageLoaderTest, BodiesLongerThanTheCapFail) {
    auto loader = makeLoader(NasImageLoader::Options{.timeoutMs = 5000, .maxBodyBytes = 100});
    ASSERT_GT(pngOf({400, 200}, Qt::red).size(), 100);
    EXPECT_TRUE(loadAndWait(*loader, server.url("/img.png"), 0).isNull());       // declared length
    EXPECT_TRUE(loadAndWait(*loader, server.url("/streamed.png"), 0).isNull());  // no length given
    auto roomy = makeLoader(NasImageLoader::Options{.timeoutMs = 5000, .maxBodyBytes = 64 * 1024});
    EXPECT_EQ(loadAndWait(*roomy, server.url("/streamed.png"), 0).size(), QSize(400, 200));
}

TEST_F(ImageLoaderTest, LargeImagesDecodeScaledToThePixelBudget) {
    // 400 x 200 is 80,000 pixels; the budget allows a quarter of that, at the same aspect.
    auto loader = makeLoader(NasImageLoader::Options{.timeoutMs = 5000, .maxDecodePixels = 20000});
    EXPECT_EQ(loadAndWait(*loader, server.url("/img.png"), 0).size(), QSize(200, 100));
    EXPECT_EQ(loadAndWait(*loader, server.url("/img.png"), 300).size(), QSize(200, 100));
    EXPECT_EQ(loadAndWait(*loader, server.url("/img.png"), 100).size(), QSize(100, 50));  // within the budget
}

TEST_F(ImageLoaderTest, BoundedConcurrencySharedJobsAndCancellation) {
    auto loader = makeLoader(2);
    int delivered = 0;
    std::vector<std::shared_ptr<NasImageTicket>> tickets;
    for (int width : {11, 12, 13, 14}) {
        tickets.push_back(loader->load(QUrl(server.url("/slow.png")), {}, width, [&](const QImage&) { ++delivered; }));
    }
    // A second view waiting for the same image joins the running job.
    tickets.push_back(loader->load(QUrl(server.url("/slow.png")), {}, 11, [&](const QImage&) { ++delivered; }));
    EXPECT_EQ(loader->running(), 2);
    EXPECT_EQ(loader->queued(), 2);
    // Views that went away: a queued job is dropped, a running job is given up; a job still wanted stays. The given-up
    // request keeps its connection, and so its slot, until its answer begins: width 13 waits for that.
    tickets[3].reset();
    tickets[1].reset();
    tickets[0].reset();
    EXPECT_EQ(loader->cancelled(), 2);
    EXPECT_EQ(loader->queued(), 1);
    ASSERT_TRUE(nas::test::spinUntil([&] { return loader->running() == 0 && loader->queued() == 0; }));
    // The images are made ready off the loader's own count.
    nas::test::spinUntil([&] { return delivered >= 2; });
    nas::test::spinFor(100ms);
    EXPECT_EQ(delivered, 2);  // width 11 (the remaining view) and width 13
    EXPECT_LE(loader->networkRequests(), 3);
}

// A view that goes before its image is refused: the refusal is on its way when the head comes, and an abort on top
// of it fails the reply a second time.
TEST_F(ImageLoaderTest, AGivenUpLoadThatIsRefusedEndsWithoutASecondFailure) {
    nas::test::QtMessageWatch failedTwice(nas::test::kReplyFailedTwice);
    auto loader = makeLoader();
    for (int width : {21, 22, 23, 24, 25, 26}) loader->load(QUrl(server.url("/private.png")), {}, width, [](const QImage&) {}).reset();
    EXPECT_EQ(loader->cancelled(), 6);
    ASSERT_TRUE(nas::test::spinUntil([&] { return loader->running() == 0; }, 5s));
    nas::test::spinFor(100ms);
    EXPECT_EQ(failedTwice.count(), 0);
    // The loader still loads.
    EXPECT_FALSE(loadAndWait(*loader, server.url("/img.png"), 0).isNull());
}

TEST_F(ImageLoaderTest, CoverImageStates) {
    auto loader = makeLoader();
    test::StyledWindow w;
    auto* ok = w.add(new NasCoverImage({.url = server.url("/img.png"), .cacheWidth = 120}, loader.get()));
    auto* denied = w.add(new NasCoverImage({.url = server.url("/private.png"), .title = QString("Holiday")}, loader.get()));
    auto* empty = w.add(new NasCoverImage({.url = QString(""), .title = QString("  Abc  ")}, loader.get()));
    auto* blank = w.add(new NasCoverImage({.title = QString("   "), .icon = NasIcon::musicNote}, loader.get()));
    w.show();
    EXPECT_EQ(ok->state(), NasCoverImage::State::loading);
    ASSERT_TRUE(nas::test::spinUntil([&] { return ok->state() != NasCoverImage::State::loading &&
                                                  denied->state() != NasCoverImage::State::loading; }, 5s));
    EXPECT_EQ(ok->state(), NasCoverImage::State::loaded);
    EXPECT_EQ(ok->image().width(), 120);
    EXPECT_EQ(denied->state(), NasCoverImage::State::placeholder);
    EXPECT_EQ(denied->placeholderLetter(), "H");
    EXPECT_EQ(empty->state(), NasCoverImage::State::placeholder);
    EXPECT_EQ(empty->placeholderLetter(), "A");
    EXPECT_EQ(blank->placeholderLetter(), "");
    EXPECT_EQ(loader->networkRequests(), 2);  // no request without a URL
}

// A cover whose picture could not be loaded asks for it again when it is shown again (its page visited again).
TEST_F(ImageLoaderTest, ACoverShownAgainAsksAgainForAPictureThatFailed) {
    QString token = QStringLiteral("session-token");
    const QString origin = server.origin();
    NasImageLoader loader([&] { return NasImageLoader::Session{QUrl(origin), {{"Authorization", "Bearer " + token}}}; },
                          NasImageLoader::Options{.timeoutMs = 5000});
    test::StyledWindow w;
    auto* cover = w.add(new NasCoverImage({.url = server.url("/renewed.png"), .cacheWidth = 40}, &loader));
    w.show();
    ASSERT_TRUE(nas::test::spinUntil([&] { return cover->state() == NasCoverImage::State::placeholder; }, 5s));
    token = QStringLiteral("renewed-token");
    w.window->hide();
    w.show();
    EXPECT_EQ(loader.networkRequests(), 2);
    EXPECT_TRUE(nas::test::spinUntil([&] { return cover->state() == NasCoverImage::State::loaded; }, 5s));
    EXPECT_EQ(cover->image().width(), 40);
}

// A view that lets go of an image and asks for it again while it is still on its way (its answer not yet begun, or
// in and being decoded) gets that load: the image is fetched once.
TEST_F(ImageLoaderTest, AnImageAskedForAgainWhileOnItsWayIsFetchedOnce) {
    struct Case {
        const char* when;
        QString path;
        bool decoding;
    };
    for (const Case& c : {Case{"before its answer began", QStringLiteral("/slow.png"), false},
                          Case{"while it is decoded", QStringLiteral("/img.png"), true}}) {
        SCOPED_TRACE(c.when);
        auto loader = makeLoader();
        const QUrl url(server.url(c.path));
        QThreadPool* workers = nas::backgroundWork();
        auto release = std::make_shared<QSemaphore>();
        const int busy = c.decoding ? workers->maxThreadCount() : 0;
        // With the workers held busy the decode waits until they are let go.
        for (int i = 0; i < busy; ++i) workers->start([release] { release->acquire(); });
        auto first = loader->load(url, {}, 0, [](const QImage&) {});
        if (c.decoding) ASSERT_TRUE(nas::test::spinUntil([&] { return loader->running() == 0; }, 5s));
        first.reset();
        QImage image;
        auto again = loader->load(url, {}, 0, [&](const QImage& delivered) { image = delivered; });
        EXPECT_EQ(loader->networkRequests(), 1);
        release->release(busy);
        ASSERT_TRUE(nas::test::spinUntil([&] { return !image.isNull(); }, 5s));
        EXPECT_EQ(image.size(), QSize(400, 200));
        EXPECT_EQ(loader->networkRequests(), 1);
    }
    EXPECT_EQ(server.seen().size(), 2u) << "one request for each image";
}

TEST_F(ImageLoaderTest, DestroyedCoverCancelsItsLoad) {
    auto loader = makeLoader();
    auto* cover = new NasCoverImage({.url = server.url("/slow.png")}, loader.get());
    EXPECT_EQ(loader->running(), 1);
    delete cover;
    EXPECT_EQ(loader->cancelled(), 1);
    ASSERT_TRUE(nas::test::spinUntil([&] { return loader->running() == 0; }, 5s));
    nas::test::spinFor(100ms);
    EXPECT_TRUE(loader->cached(QUrl(server.url("/slow.png")), 0).isNull());
}

// Fast scrolling starts and drops loads by the hundred, most of them before their answer has begun. Afterwards the
// loader must still reach the server: a fresh load completes instead of waiting on a connection that never frees.
TEST(ImageLoaderChurnTest, LoadsStillCompleteAfterManyDroppedLoads) {
    testserver::TestServer server;
    ASSERT_TRUE(server.start());
    server.addKnob({.pathRegex = "/covers/.*", .status = 200, .body = pngOf({40, 40}, Qt::green).toStdString(), .contentType = "image/png"});
    const QString origin = server.baseUrl();
    NasImageLoader loader([origin] { return NasImageLoader::Session{QUrl(origin), {}}; }, NasImageLoader::Options{.timeoutMs = 3000});
    QRandomGenerator random(7);
    std::deque<std::shared_ptr<NasImageTicket>> inView;
    for (int i = 0; i < 2000; ++i) {
        inView.push_back(loader.load(QUrl(origin + QStringLiteral("/covers/%1").arg(i)), {}, 20, [](const QImage&) {}));
        if (inView.size() > 13) inView.pop_front();  // scrolled out of view
        if (random.bounded(4) == 0) QCoreApplication::processEvents();
        if (random.bounded(50) == 0) nas::test::spinFor(std::chrono::milliseconds(random.bounded(30)));
    }
    inView.clear();
    for (int i = 0; i < 3; ++i) {
        std::optional<QImage> result;
        auto ticket = loader.load(QUrl(origin + QStringLiteral("/covers/fresh-%1").arg(i)), {}, 20,
                                  [&](const QImage& image) { result = image; });
        ASSERT_TRUE(nas::test::spinUntil([&] { return result.has_value(); }, 20s));
        EXPECT_EQ(result->size(), QSize(20, 20)) << "fresh load " << i << " failed";
    }
}
