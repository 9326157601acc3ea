// Transfer sessions: the server's record of every upload.
#include "testserver/router.h"
#include "testserver/transfer_book.h"

namespace testserver {
namespace {

// The session named by the body's id, when the signed-in user owns it (or is an administrator).
Json& ownedSession(RouteContext& c) {
    const Json body = c.body();
    const auto id = body.find("id");
    // A missing id, one that isn't a string and an unknown one all end as null, and so as the same
    // 404.
    Json* session = id != body.end() && id->is_string() ? c.state.slot<TransferBook>().find(id->get<std::string>()) : nullptr;
    if (!session) c.fail(404, "not_found", "no such session");
    // Ownership is compared by user name, and administrators skip the test. This and the line
    // above rely on `c.fail` not returning, since the session is used right after.
    if (!c.user->admin && (*session)["owner"] != c.user->name.toStdString()) c.fail(403, "forbidden", "not your session");
    return *session;
}

// A move the book declines is still answered with "ok" true; only "affected" 0 tells the client
// that nothing changed.
void moveSession(RouteContext& c, const char* state) {
    Json& session = ownedSession(c);
    const bool moved = c.state.slot<TransferBook>().moveTo(session, state);
    c.json({{"ok", true}, {"affected", moved ? 1 : 0}});
}

}  // namespace

TESTSERVER_ROUTES(transfer) {
    router.get("/api/v1/transfer/sessions", [](RouteContext& c) {
        TransferBook& book = c.state.slot<TransferBook>();
        // The limit is held to 1..1000 and applies to the items alone; "total" counts all sessions
        // in the book.
        const auto limit = std::size_t(std::clamp<std::int64_t>(c.queryInt("limit", 100), 1, 1000));
        c.json({{"items", book.list(limit)}, {"total", std::int64_t(book.sessions.size())}, {"stats", book.stats()}});
    });

    router.post("/api/v1/transfer/prune", [](RouteContext& c) {
        c.json({{"ok", true}, {"affected", c.state.slot<TransferBook>().prune()}});
    });

    router.post("/api/v1/transfer/begin", [](RouteContext& c) {
        // The owner comes from the signed-in user, not from the body, in the same form that
        // ownedSession compares.
        c.json({{"session", c.state.slot<TransferBook>().begin(c.body(), c.user->name.toStdString())}});
    });

    // These four routes differ only in the target state; ownership and the answer are handled in
    // moveSession.
    router.post("/api/v1/transfer/pause", [](RouteContext& c) { moveSession(c, "paused"); });
    router.post("/api/v1/transfer/resume", [](RouteContext& c) { moveSession(c, "active"); });
    router.post("/api/v1/transfer/finish", [](RouteContext& c) { moveSession(c, "done"); });
    router.post("/api/v1/transfer/cancel", [](RouteContext& c) { moveSession(c, "canceled"); });
}

}  // namespace testserver
