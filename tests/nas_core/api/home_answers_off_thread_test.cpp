// The photo home's, the video home's and the discover catalogue's large answers are read on a worker thread: what the
// caller gets back, a record, a failed read or a refused request, is what reading them on the caller's thread gave.
#include "nas_core/api/api_error.h"
#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/models/discover.h"
#include "nas_core/api/models/photo_home.h"
#include "nas_core/api/models/photo_report.h"
#include "nas_core/api/models/video_items.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <functional>
#include <vector>

namespace nas::test {
namespace {

struct Case {
    const char* name;
    // Runs the call and gives how many entries the record's list holds.
    std::function<QCoro::Task<size_t>(const ApiClient&)> entries;
    const char* target;
    // An answer whose list `listKey` holds two entries.
    Json twoEntries;
    const char* listKey;
};

template <class R, class Entry>
Json withTwoEntries(std::vector<Entry> R::*list) {
    R record;
    (record.*list).resize(2);
    return record.toJson();
}

QCoro::Task<size_t> homeSummaryDays(const ApiClient& client) {
    const PhotoHomeSummary summary = co_await client.photoHomeSummary();
    co_return summary.onThisDay.size();
}

QCoro::Task<size_t> chapterBookDays(const ApiClient& client) {
    const PhotoChapterBook book = co_await client.photoChapterBook(2025);
    co_return book.days.size();
}

QCoro::Task<size_t> videoHomeRows(const ApiClient& client) {
    const VideoHomeResponse home = co_await client.videoHome();
    co_return home.recentAdd.size();
}

QCoro::Task<size_t> catalogueCards(const ApiClient& client) {
    const DiscoverCatalogResponse page = co_await client.discoverCatalog("popular", "movie", 2);
    co_return page.items.size();
}

QCoro::Task<size_t> searchCards(const ApiClient& client) {
    const DiscoverCatalogResponse found = co_await client.discoverSearch("night", QStringLiteral("tv"));
    co_return found.items.size();
}

TEST(HomeAnswersOffThread, ReadAsOnTheCallersThread) {
    const Case cases[] = {
        {"photo home summary", homeSummaryDays, "/api/v1/photo/home/summary", withTwoEntries(&PhotoHomeSummary::onThisDay), "onThisDay"},
        {"chapter book", chapterBookDays, "/api/v1/photo/memories/chapters?year=2025&locale=zh-CN", withTwoEntries(&PhotoChapterBook::days), "days"},
        {"video home", videoHomeRows, "/api/v1/video/home", withTwoEntries(&VideoHomeResponse::recentAdd), "recentAdd"},
        {"discover catalogue", catalogueCards, "/api/v1/discover/catalog?kind=popular&media=movie&page=2",
         withTwoEntries(&DiscoverCatalogResponse::items), "items"},
        {"discover search", searchCards, "/api/v1/discover/search?q=night&media=tv&page=1", withTwoEntries(&DiscoverCatalogResponse::items),
         "items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClient fake;
        fake.transport->respond(200, writeJsonBytes(c.twoEntries));
        EXPECT_EQ(runTask(c.entries(fake.client)), 2u);
        EXPECT_EQ(fake.transport->last().target(), QString::fromLatin1(c.target));
        // A failed read and a refused request both reach the caller.
        Json wrongType = c.twoEntries;
        wrongType[c.listKey] = "none";
        fake.transport->respond(200, writeJsonBytes(wrongType));
        EXPECT_THROW(runTask(c.entries(fake.client)), RecordTypeError);
        fake.transport->respond(503, R"({"code":"BUSY","message":"later"})");
        try {
            runTask(c.entries(fake.client));
            ADD_FAILURE() << "no error";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), 503);
        }
    }
}

}  // namespace
}  // namespace nas::test
