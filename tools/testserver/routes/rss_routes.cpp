// Feeds: subscriptions to feed addresses, their entries (confirmed or rejected by the user) and the ledger of
// downloaded entries.
#include "testserver/router.h"
#include "testserver/routes/id_records.h"
#include "testserver/routes/json_fields.h"
#include "testserver/tokens.h"

#include <QString>

namespace testserver {
namespace {

// One counter numbers new feeds, entries and ledger rows alike, so ids are unique but have gaps
// within a kind. The constructor's refresh uses up 1 to 3; the first feed subscribed after that is
// "feed-4", which cannot collide with the fixed "feed-1" and "feed-2".
struct FeedState {
    std::vector<Json> feeds;
    std::vector<Json> entries;  // "id" is the entry's guid
    std::vector<Json> downloaded;
    std::int64_t counter = 0;

    FeedState() {
        feeds.push_back({{"id", "feed-1"}, {"url", "https://feeds.example/tv.xml?passkey=5f2c9e41d7"}, {"title", "Example TV releases"},
                         {"savePath", "/media/tv"}, {"autoDownload", false}, {"immediate", false}, {"lastRefreshAt", 1765000000}});
        // Runs while feed-1 is the only feed, giving it three entries in state "new" and leaving
        // the counter at 3. The same timestamp as in the record keeps lastRefreshAt unchanged.
        refresh(feeds.front(), 1765000000);
        // A feed whose last fetch the source refused.
        feeds.push_back({{"id", "feed-2"}, {"url", "https://feeds.example/films.xml?token=a81be09c"}, {"title", "Example film releases"},
                         {"savePath", "/media/movies"}, {"autoDownload", false}, {"immediate", false}, {"lastRefreshAt", 1764900000},
                         {"lastFetchStatus", "HTTP 403"}});
        downloaded.push_back({{"id", "led-1"}, {"guid", "seed-guid"}, {"title", "Old.Release.720p"}, {"feedId", "feed-1"},
                              {"sizeBytes", 1'503'238'554}, {"downloadTaskId", "dl-seed"},
                              {"infoHash", "3f786850e387550fdab836ed7e6dc881de23001b"}, {"create_time", 1764000000}});
        // An entry the server recorded without a size or a task.
        downloaded.push_back({{"id", "led-2"}, {"guid", "seed-guid-2"}, {"title", "Older.Release.480p"}, {"feedId", "feed-1"},
                              {"sizeBytes", 0}, {"createTime", "2026-10-01T06:30:12.000Z"}});
    }

    // Confirms an entry: the server starts a download and records it in the ledger.
    void confirm(Json& entry, std::int64_t nowSec) {
        // The state is not checked here, so callers must pass only entries that are still "new"; a
        // second call for one entry would add a second ledger row.
        entry["state"] = "confirmed";
        const std::int64_t n = ++counter;
        // The row's id, task id, size and hash all derive from n, so they can be told apart and
        // repeat from run to run. For n = 4 the row is "led-4" with 2147483648 + 4 * 1048576 =
        // 2151677952 bytes.
        downloaded.push_back({{"id", "led-" + std::to_string(n)}, {"guid", entry["guid"]}, {"title", entry["title"]}, {"feedId", entry["feedId"]},
                              {"sizeBytes", 2'147'483'648 + n * 1'048'576}, {"downloadTaskId", "dl-rss-" + std::to_string(n)},
                              {"infoHash", infoHashOf(n)}, {"createTime", nowSec}});
    }

    // Builds 40 hex digits, the length of a SHA-1 in hex, from n alone: the same n gives the same
    // text and no randomness is involved.
    static std::string infoHashOf(std::int64_t n) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        std::uint64_t x = std::uint64_t(n) * 0x9E3779B97F4A7C15ull;
        // Each digit is the top four bits of x, taken before x is stepped; the unsigned arithmetic
        // wraps by design. For n = 1 the first digit is therefore 9, the leading digit of the
        // multiplier.
        for (int i = 0; i < 40; ++i, x = x * 6364136223846793005ull + 1442695040888963407ull) out += digits[(x >> 60) & 15];
        return out;
    }

    // A refresh publishes three more entries for the feed.
    void refresh(Json& feed, std::int64_t nowSec) {
        // The number of rounds is also written as "added" in the refresh route's reply, so the two
        // must change together.
        for (int i = 0; i < 3; ++i) {
            // The counter goes up here and is read again for the title, so guid and title share a
            // number: "feed-1-entry-2" is "Release 2 1080p". Repeated refreshes never reuse a
            // guid.
            const std::string guid = feed["id"].get<std::string>() + "-entry-" + std::to_string(++counter);
            entries.push_back({{"id", guid}, {"guid", guid}, {"feedId", feed["id"]}, {"feedTitle", feed["title"]},
                               {"title", "Release " + std::to_string(counter) + " 1080p"}, {"state", "new"}, {"publishedAt", nowSec}});
        }
        feed["lastRefreshAt"] = nowSec;
        // Overwrites an earlier failure, so feed-2 loses its "HTTP 403" once it is refreshed.
        feed["lastFetchStatus"] = "ok";
    }
};

FeedState& feeds(RouteContext& c) { return c.state.slot<FeedState>(); }

// The address as the server shows it: the values of its query (pass keys, tokens) are hidden.
std::string maskedUrl(const std::string& url) {
    // Copies everything up to the "?" and then walks the query with a flag that tells names from
    // values. "?a=1&b=2" becomes "?a=***&b=***". A further "=" inside a value is swallowed with
    // it, so "?k=x=y" gives "?k=***", and a name without "=" is copied as it is.
    const auto query = url.find('?');
    if (query == std::string::npos) return url;
    std::string out = url.substr(0, query + 1);
    bool inValue = false;
    for (std::size_t i = query + 1; i < url.size(); ++i) {
        if (url[i] == '&') inValue = false, out += '&';
        else if (url[i] == '=' && !inValue) inValue = true, out += "=***";
        else if (!inValue) out += url[i];
    }
    return out;
}

// Works on a copy, so the derived fields go into the reply only and are worked out afresh each
// time; nothing has to keep them in step with the entries.
Json feedJson(const FeedState& s, const Json& feed) {
    Json out = feed;
    out["name"] = feed.value("title", "");
    out["urlMasked"] = maskedUrl(feed.value("url", ""));
    // A stored status wins. Without one, a feed that has never been refreshed (lastRefreshAt null)
    // shows an empty status. The key itself must exist, since reading a missing key of a const
    // Json is undefined.
    if (!out.contains("lastFetchStatus")) out["lastFetchStatus"] = feed["lastRefreshAt"].is_null() ? "" : "ok";
    // Counts the feed's entries in every state, confirmed and rejected ones included.
    out["itemCount"] = std::count_if(s.entries.begin(), s.entries.end(), [&](const Json& e) { return e["feedId"] == feed["id"]; });
    return out;
}

std::vector<Json> limited(std::vector<Json> items, const RouteContext& c) {
    // Out-of-range limits are pulled in rather than refused: 0 gives 1 and 5000 gives 1000. The
    // front of the list is kept, which for lists built by appending means the oldest items.
    const std::int64_t limit = std::clamp<std::int64_t>(c.queryInt("limit", 200), 1, 1000);
    if (std::int64_t(items.size()) > limit) items.resize(std::size_t(limit));
    return items;
}

}  // namespace

TESTSERVER_ROUTES(rss) {
    router.get("/api/v1/rss/feeds", [](RouteContext& c) {
        const auto& s = feeds(c);
        c.json(itemsJson(s.feeds, [&s](const Json& f) { return feedJson(s, f); }));
    });

    router.post("/api/v1/rss/feeds", [](RouteContext& c) {
        auto& s = feeds(c);
        const Json body = c.body();
        const std::string url = needString(body, "url");
        if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) c.fail(400, "bad_request", "url must be an http(s) address");
        // Addresses are compared as exact text; two spellings of one address count as two feeds.
        if (std::any_of(s.feeds.begin(), s.feeds.end(), [&](const Json& f) { return f["url"] == url; }))
            c.fail(409, "conflict", "this feed is already subscribed");
        // The address stands in as the title until the body supplies one, and the null
        // lastRefreshAt marks the feed as not yet fetched.
        Json feed = {{"id", "feed-" + std::to_string(++s.counter)}, {"url", url}, {"title", url},
                     {"savePath", ""}, {"autoDownload", false}, {"immediate", false}, {"lastRefreshAt", nullptr}};
        // Must come before copyKeys, which puts the body's values into the record: the get<bool>
        // below and the title lookup in feedJson throw on a value of another type.
        optString(body, "title"), optString(body, "savePath"), optBool(body, "immediate");  // type checks
        copyKeys(feed, body, {"title", "savePath", "immediate"});
        s.feeds.push_back(feed);
        // push_back stored a copy, so the refresh has to work on s.feeds.back(). Refreshing the
        // local feed would leave the stored record, and the reply built from it, without a refresh
        // time.
        if (feed["immediate"].get<bool>()) s.refresh(s.feeds.back(), nowSeconds());
        c.json({{"ok", true}, {"item", feedJson(s, s.feeds.back())}});
    });

    router.post("/api/v1/rss/feeds/remove", [](RouteContext& c) {
        auto& s = feeds(c);
        const std::string id = needString(c.body(), "id");
        eraseOr404(c, s.feeds, id, "feed");
        // Entries go with their feed, while ledger rows stay and keep the feedId of a feed that is
        // gone.
        std::erase_if(s.entries, [&](const Json& e) { return e["feedId"] == id; });
        c.json({{"ok", true}});
    });

    router.post("/api/v1/rss/feeds/refresh", [](RouteContext& c) {
        auto& s = feeds(c);
        s.refresh(recordOr404(c, s.feeds, needString(c.body(), "feedId"), "feed"), nowSeconds());
        c.json({{"ok", true}, {"added", 3}});
    });

    router.post("/api/v1/rss/feeds/auto-download", [](RouteContext& c) {
        const Json body = c.body();
        const bool enabled = needBool(body, "enabled");
        // Changes the flag alone. Entries already waiting are left in state "new"; only the
        // settings route confirms them.
        recordOr404(c, feeds(c).feeds, needString(body, "id"), "feed")["autoDownload"] = enabled;
        c.json({{"ok", true}});
    });

    router.post("/api/v1/rss/feeds/settings", [](RouteContext& c) {
        const Json body = c.body();
        const auto autoDownload = optBool(body, "autoDownload");
        optBool(body, "immediate");  // type check
        auto& s = feeds(c);
        Json& feed = recordOr404(c, s.feeds, needString(body, "id"), "feed");
        copyKeys(feed, body, {"autoDownload", "immediate"});
        // "applied": the feed's waiting entries the change took up; switching on automatic downloads starts them.
        int applied = 0;
        // Every waiting entry of the feed is counted, whichever setting was sent, but confirmed
        // only if this very request carries autoDownload true. With three waiting entries, sending
        // just "immediate" gives 3 and leaves them waiting; sending autoDownload true gives 3 and
        // adds three ledger rows, and a repeat then gives 0. Confirming appends to the ledger, not
        // to the entries, so the loop's references stay valid.
        for (auto& e : s.entries) {
            if (e["feedId"] != feed["id"] || e["state"] != "new") continue;
            ++applied;
            if (autoDownload.value_or(false)) s.confirm(e, nowSeconds());
        }
        c.json({{"ok", true}, {"applied", applied}, {"item", feedJson(s, feed)}});
    });

    router.get("/api/v1/rss/items", [](RouteContext& c) {
        std::vector<Json> items;
        for (const auto& e : feeds(c).entries)
            if ((!c.hasQuery("feedId") || e["feedId"] == c.query("feedId")) && (!c.hasQuery("state") || e["state"] == c.query("state")))
                items.push_back(e);
        // The limit is applied after the filters, so it counts matching entries.
        c.json(itemsJson(limited(std::move(items), c)));
    });

    router.post("/api/v1/rss/entries/action", [](RouteContext& c) {
        auto& s = feeds(c);
        const Json body = c.body();
        const std::string action = needString(body, "action");
        if (action != "confirm" && action != "reject") c.fail(400, "bad_request", "action must be confirm or reject");
        Json& entry = recordOr404(c, s.entries, needString(body, "id"), "entry");
        // Keeps each entry to one decision, which also prevents a second ledger row for it.
        // Nothing in these routes sets an entry back to "new".
        if (entry["state"] != "new") c.fail(409, "conflict", "this entry was already handled");
        if (action == "confirm") s.confirm(entry, nowSeconds());
        else entry["state"] = "rejected";
        c.json({{"ok", true}, {"item", entry}});
    });

    router.get("/api/v1/rss/downloaded", [](RouteContext& c) {
        // QString is used for its case folding, which covers letters beyond ASCII. An empty
        // keyword is contained in every title and so filters nothing.
        const QString keyword = QString::fromStdString(c.query("keyword"));
        std::vector<Json> items;
        for (const auto& d : feeds(c).downloaded)
            if (QString::fromStdString(d.value("title", "")).contains(keyword, Qt::CaseInsensitive)) items.push_back(d);
        c.json(itemsJson(limited(std::move(items), c)));
    });

    router.post("/api/v1/rss/downloaded/delete", [](RouteContext& c) {
        // Touches the ledger only. The entry behind the row remains "confirmed", so it cannot be
        // confirmed again.
        eraseOr404(c, feeds(c).downloaded, needString(c.body(), "id"), "ledger entry");
        c.json({{"ok", true}});
    });

    router.post("/api/v1/rss/downloaded/clear", [](RouteContext& c) {
        // The size has to be read before the clear, or the reply would report 0.
        const auto removed = feeds(c).downloaded.size();
        feeds(c).downloaded.clear();
        c.json({{"ok", true}, {"removed", removed}});
    });
}

}  // namespace testserver
