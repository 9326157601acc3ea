/*
 * Pins the HTTP method, the path with its query and the body that the client's tracker and feed
 * calls must produce. Each test is a table of cases, and a loop hands the rows one by one to
 * expectWire, so covering another operation means adding a row. The expected bodies are literal
 * text rather than output of the client's own writer, so the tables stand as an independent record
 * of the format.
 */
#include "nas_core/api/models/pt.h"
#include "support/wire_check.h"

namespace nas::test {
namespace {

// Bodies with optional members send only what is set: .autoDownload = true alone gives
// {"autoDownload":true}, and the site upsert has no baseUrl or cookie key because the row sets
// neither.
TEST(PtWire, TrackerOperationsSendTheirRequests) {
    // A row holds a label, the call, the method, the path and the body, with nullptr for a call
    // without one. ptRuleList differs from the other lists here: it is a POST with the body {}. In
    // the slash case the id a/b c must become a%2Fb%20c, because a bare slash would split it into
    // two path segments. Json{{"id", "s1"}} becomes an object since its only element is a pair
    // that starts with a string, while the inner list {"h1"} holds no such pair and becomes an
    // array.
    const WireCase cases[] = {
        {"sites", WIRE_CALL(ptSiteList()), "GET", "/api/v1/pt/sites", nullptr},
        {"site upsert", WIRE_CALL(ptSiteUpsert(PtSiteUpsertBody{.name = "M", .kind = "mteam", .apiKey = "k", .priority = 1}.toJson())),
         "POST", "/api/v1/pt/sites/upsert", R"({"name":"M","kind":"mteam","apiKey":"k","priority":1})"},
        {"site delete", WIRE_CALL(ptSiteDelete(Json{{"id", "s1"}})),
         "POST", "/api/v1/pt/sites/delete", R"({"id":"s1"})"},
        {"site test", WIRE_CALL(ptSiteTest("s1")), "POST", "/api/v1/pt/sites/s1/test", nullptr},
        {"site test, slash in id", WIRE_CALL(ptSiteTest("a/b c")), "POST", "/api/v1/pt/sites/a%2Fb%20c/test", nullptr},
        {"downloads", WIRE_CALL(ptDownloads()), "GET", "/api/v1/pt/downloads", nullptr},
        {"preview", WIRE_CALL(ptDownloadPreview(Json{{"keyword", "k"}, {"season", 2}})),
         "POST", "/api/v1/pt/downloads/preview",
         R"({"keyword":"k","season":2})"},
        {"submit", WIRE_CALL(ptDownloadSubmit(Json{{"candidateId", 3}, {"paused", false}})),
         "POST", "/api/v1/pt/downloads/submit",
         R"({"candidateId":3,"paused":false})"},
        {"sync status", WIRE_CALL(ptDownloadSyncStatus()), "POST", "/api/v1/pt/downloads/sync-status", nullptr},
        {"download action", WIRE_CALL(ptDownloadAction(Json{{"id", "d1"}, {"action", "pause"}})),
         "POST", "/api/v1/pt/downloads/action",
         R"({"id":"d1","action":"pause"})"},
        {"subscriptions", WIRE_CALL(ptSubscriptionList()), "GET", "/api/v1/pt/subscriptions", nullptr},
        {"subscription upsert", WIRE_CALL(ptSubscriptionUpsert(Json{{"mediaTitle", "T"}, {"enabled", true}})), "POST",
         "/api/v1/pt/subscriptions/upsert", R"({"mediaTitle":"T","enabled":true})"},
        {"subscription delete", WIRE_CALL(ptSubscriptionDelete(Json{{"id", "u1"}})),
         "POST", "/api/v1/pt/subscriptions/delete",
         R"({"id":"u1"})"},
        {"rules list posts an empty object", WIRE_CALL(ptRuleList()), "POST", "/api/v1/pt/rules/list", "{}"},
        {"rule add", WIRE_CALL(ptRuleAdd(Json{{"name", "r"}})), "POST", "/api/v1/pt/rules/add", R"({"name":"r"})"},
        {"rule update", WIRE_CALL(ptRuleUpdate(Json{{"name", "r"}, {"id", "r1"}})), "POST", "/api/v1/pt/rules/update",
         R"({"name":"r","id":"r1"})"},
        {"rule delete", WIRE_CALL(ptRuleDelete(Json{{"id", "r1"}})),
         "POST", "/api/v1/pt/rules/delete", R"({"id":"r1"})"},
        {"favourites", WIRE_CALL(ptFavoriteList()), "GET", "/api/v1/pt/favorites", nullptr},
        {"favourites by state", WIRE_CALL(ptFavoriteList(QStringLiteral("watching"))),
         "GET", "/api/v1/pt/favorites?state=watching",
         nullptr},
        {"favourite scan", WIRE_CALL(ptFavoriteScan()), "POST", "/api/v1/pt/favorites/scan", nullptr},
        {"download settings (singular path)", WIRE_CALL(ptDownloadSettingsGet()),
         "GET", "/api/v1/pt/download/settings", nullptr},
        {"download settings save, one key", WIRE_CALL(ptDownloadSettingsSet({.autoDownload = true})), "POST",
         "/api/v1/pt/download/settings", R"({"autoDownload":true})"},
        {"torrents", WIRE_CALL(ptTorrents()), "GET", "/api/v1/pt/torrents", nullptr},
        {"torrent action", WIRE_CALL(ptTorrentAction(Json{{"hashes", {"h1"}}, {"action", "remove"}, {"deleteLocalData", false}})),
         "POST", "/api/v1/pt/torrents/action", R"({"hashes":["h1"],"action":"remove","deleteLocalData":false})"},
    };
    for (const auto& wc : cases) expectWire(wc);
}

// Listing and adding feeds share the path /api/v1/rss/feeds, so only the method and body tell the
// two requests apart.
TEST(PtWire, FeedOperationsSendTheirRequests) {
    // rssItems takes feed, limit and state in that order, yet the query is written as feedId,
    // state, limit: the arguments f1, 50 and new give feedId=f1&state=new&limit=50. Arguments that
    // are not given leave no trace, so rssItems() has no question mark at all. The keyword a&b
    // must be sent as a%26b, or the part after the ampersand would read as a separate parameter.
    const WireCase cases[] = {
        {"feeds", WIRE_CALL(rssListFeeds()), "GET", "/api/v1/rss/feeds", nullptr},
        {"add feed posts to the list path", WIRE_CALL(rssAddFeed(Json{{"url", "http://127.0.0.1/f.xml"}})),
         "POST", "/api/v1/rss/feeds",
         R"({"url":"http://127.0.0.1/f.xml"})"},
        {"remove feed", WIRE_CALL(rssRemoveFeed(Json{{"id", "f1"}})),
         "POST", "/api/v1/rss/feeds/remove", R"({"id":"f1"})"},
        {"refresh", WIRE_CALL(rssRefresh(Json{{"feedId", "f1"}})),
         "POST", "/api/v1/rss/feeds/refresh", R"({"feedId":"f1"})"},
        {"auto download", WIRE_CALL(rssFeedAutoDownload(Json{{"id", "f1"}, {"enabled", true}})),
         "POST", "/api/v1/rss/feeds/auto-download",
         R"({"id":"f1","enabled":true})"},
        {"feed settings", WIRE_CALL(rssFeedSettings(Json{{"id", "f1"}, {"immediate", false}})),
         "POST", "/api/v1/rss/feeds/settings",
         R"({"id":"f1","immediate":false})"},
        {"items, no query", WIRE_CALL(rssItems()), "GET", "/api/v1/rss/items", nullptr},
        {"items, query in fixed order", WIRE_CALL(rssItems(QStringLiteral("f1"), 50, QStringLiteral("new"))), "GET",
         "/api/v1/rss/items?feedId=f1&state=new&limit=50", nullptr},
        {"entry action", WIRE_CALL(rssEntryAction(Json{{"id", "e1"}, {"action", "confirm"}})),
         "POST", "/api/v1/rss/entries/action",
         R"({"id":"e1","action":"confirm"})"},
        {"downloaded", WIRE_CALL(rssDownloadedList()), "GET", "/api/v1/rss/downloaded", nullptr},
        {"downloaded, keyword and limit", WIRE_CALL(rssDownloadedList(QStringLiteral("a&b"), 10)), "GET",
         "/api/v1/rss/downloaded?keyword=a%26b&limit=10", nullptr},
        {"downloaded delete", WIRE_CALL(rssDownloadedDelete(Json{{"id", "x"}})),
         "POST", "/api/v1/rss/downloaded/delete", R"({"id":"x"})"},
        {"downloaded clear", WIRE_CALL(rssDownloadedClear()), "POST", "/api/v1/rss/downloaded/clear", nullptr},
    };
    for (const auto& wc : cases) expectWire(wc);
}

}  // namespace
}  // namespace nas::test
