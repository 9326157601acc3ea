// The server as a whole: settings, its log, the client's error log, TLS, cache, database, restart, update check and
// the monitor.
#include "testserver/client_log_book.h"
#include "testserver/routes/json_fields.h"
#include "testserver/router.h"
#include "testserver/routes/system_knobs.h"
#include "testserver/tokens.h"

#include <QDateTime>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>

#include <cmath>

namespace testserver {
namespace {

// Shared state behind the system routes: handlers reach the same instance through
// `c.state.slot<SystemBook>()`, so what one request changes, later ones see. It starts with
// made-up log lines, settings and sizes.
struct SystemBook {
    SystemBook() {
        const char* messages[] = {"server started", "scan finished", "thumbnail cache warmed", "client connected",
                                  "slow request /api/v1/photo/timeline", "disk usage above 80%", "token refreshed",
                                  "upload merged", "failed to reach update server"};
        const char* levels[] = {"info", "info", "info", "info", "warn", "warn", "info", "info", "error"};
        const std::int64_t start = nowMillis() - 600 * 1000;
        // Times are written the way different loggers write them: in UTC, with an offset, with milliseconds.
        const int offsets[] = {0, 8 * 3600, -5 * 3600};
        // The offset turns over every three lines and milliseconds every two, so six time formats
        // alternate. Messages and levels share index `i % 9`; both arrays must keep nine entries.
        // Of the 600 lines, 134 are warn and 66 error.
        for (int i = 0; i < 600; ++i) {
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(start + i * 1000, QTimeZone(offsets[i % 3]));
            logLines.push_back({{"time", at.toString(i % 2 ? Qt::ISODateWithMs : Qt::ISODate).toStdString()},
                                {"level", levels[i % 9]},
                                {"msg", std::string(messages[i % 9]) + " #" + std::to_string(i)}});
        }
    }

    // The defaults also serve as the schema for "llm": saveSettings takes only keys found here,
    // with a value of the same JSON type.
    Json settings = {{"httpPort", 7788},      {"httpsPort", 7789}, {"httpsEnabled", false}, {"apiConcurrency", 8},
                     {"hostname", ""},        {"welcome", ""},     {"proxy", ""},           {"javFallback", false},
                     {"llm", {{"enabled", false}, {"provider", "openai"}, {"baseUrl", ""}, {"model", ""}, {"apiKey", ""}, {"webSearch", false}}}};
    std::vector<Json> logLines;  // oldest first
    std::string cert, key, tlsSubject, tlsFrom, tlsTo;
    std::int64_t cacheBytes = 48 * 1024 * 1024, cacheFiles = 312;
    std::int64_t dbBytes = 96 * 1024 * 1024;
    // Uptime in the monitor counts from the construction of this book.
    std::int64_t startedMs = nowMillis();
};

// The hostname and welcome text live in the server state, so they are copied into the book before
// each answer and the state's values win over the book's.
Json settingsAnswer(RouteContext& c) {
    SystemBook& book = c.state.slot<SystemBook>();
    book.settings["hostname"] = c.state.hostname.toStdString();
    book.settings["welcome"] = c.state.welcome.toStdString();
    return {{"settings", book.settings}, {"activeProxy", book.settings["proxy"]}};
}

// The key must be present: the iterator is dereferenced with no check for the end, so callers test
// `contains` first. A string such as "8080" or a fraction is refused like a number out of range; 1
// and 65535 both pass.
std::int64_t port(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (!it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > 65535)
        throw HttpFailure(400, "bad_request", std::string(key) + " must be a port from 1 to 65535");
    return it->get<std::int64_t>();
}

// Ports and concurrency of a wrong type or range are refused with 400, while the other fields
// handled here are skipped when their type is wrong.
void saveSettings(RouteContext& c, const Json& body) {
    Json& s = c.state.slot<SystemBook>().settings;
    for (const char* key : {"httpPort", "httpsPort"})
        if (body.contains(key)) s[key] = port(body, key);
    if (body.contains("apiConcurrency")) {
        const auto& v = body["apiConcurrency"];
        // Both ends are allowed, so 0 and 256 are stored and 257 is refused.
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 256)
            c.fail(400, "bad_request", "apiConcurrency must be from 0 to 256");
        s["apiConcurrency"] = v;
    }
    // The body is const, and indexing a const object with a missing key is undefined in this JSON
    // library, so `contains` has to come first in these conditions.
    if (body.contains("httpsEnabled") && body["httpsEnabled"].is_boolean()) s["httpsEnabled"] = body["httpsEnabled"];
    for (const char* key : {"hostname", "welcome", "proxy"})
        if (body.contains(key) && body[key].is_string()) s[key] = body[key];
    // Merges key by key, so a body with only "model" leaves the provider and key alone. Unknown
    // keys are dropped, and so is "enabled": "yes", being a string where a boolean is stored.
    if (body.contains("llm") && body["llm"].is_object())
        for (const auto& [key, value] : body["llm"].items())
            if (s["llm"].contains(key) && value.type() == s["llm"][key].type()) s["llm"][key] = value;
    c.state.hostname = QString::fromStdString(s["hostname"].get<std::string>());
    c.state.welcome = QString::fromStdString(s["welcome"].get<std::string>());
}

// Unknown level names rank 0 like "info", so a filter with an unknown level lets all lines
// through.
int levelRank(const std::string& level) { return level == "error" || level == "fatal" ? 2 : level == "warn" ? 1 : 0; }

// Whether a certificate is set is read from the stored text being non-empty. The private key is
// left out of this answer on purpose; keep it out when adding fields.
Json tlsInfo(RouteContext& c) {
    SystemBook& book = c.state.slot<SystemBook>();
    return {{"hasCert", !book.cert.empty()}, {"subject", book.tlsSubject}, {"validFrom", book.tlsFrom}, {"validTo", book.tlsTo},
            {"enabled", book.settings["httpsEnabled"]}, {"port", book.settings["httpsPort"]}};
}

// Figures that move like a real machine's: slow waves with a little jitter.
double wave(double periodSeconds, double phase) {
    // Maps the sine from -1..1 to 0..1; the phase is in radians. It depends on the clock alone:
    // with period 60 and phase 0, it peaks at 1 a quarter turn (15 s) into the cycle and reaches 0
    // at 45 s.
    return 0.5 + 0.5 * std::sin(double(nowMillis()) / 1000.0 / periodSeconds * 2 * M_PI + phase);
}

Json monitorJson(RouteContext& c) {
    const SystemKnobs& knobs = c.state.slot<SystemKnobs>();
    // A zero or negative knob falls back to the machine's count, held to at least 1 because the
    // average below divides by it.
    const int cores = knobs.cores > 0 ? knobs.cores : std::max(1, QThread::idealThreadCount());
    Json perCore = Json::array();
    double sum = 0;
    for (int i = 0; i < cores; ++i) {
        // Gives 5 to 85 percent with one decimal; a wave of 0.5 gives 45. The period and phase
        // grow with the index so that the cores don't move together.
        const double v = std::round((5 + 80 * wave(20 + i * 3, i)) * 10) / 10;
        perCore.push_back(v);
        sum += v;
    }
    // The LL suffix matters: these shifts don't fit in a 32-bit int.
    const std::int64_t memTotal = 16LL << 30, diskTotal = 4LL << 40, systemTotal = 256LL << 30, systemUsed = 41LL << 30;
    // Memory in use swings between 35 and 55 percent of the total.
    const auto memUsed = std::int64_t(double(memTotal) * (0.35 + 0.2 * wave(60, 1)));
    // The cache is part of the used space, so clearing it lowers this figure by the same number of
    // bytes.
    const auto diskUsed = std::int64_t(double(diskTotal) * 0.42) + c.state.slot<SystemBook>().cacheBytes;
    // The usage is the mean of the already rounded core values, so it agrees with the listed
    // cores. The load averages run from 0 to the core count, with slower waves for the longer
    // spans.
    return {{"cpu", {{"usagePercent", std::round(sum / cores * 10) / 10}, {"cores", cores},
                     {"loadavg", {std::round(cores * wave(60, 0) * 100) / 100, std::round(cores * wave(300, 0) * 100) / 100,
                                  std::round(cores * wave(900, 0) * 100) / 100}},
                     {"perCore", perCore}}},
            {"gpu", knobs.gpu},
            {"mem", {{"used", memUsed}, {"total", memTotal}, {"free", memTotal - memUsed}}},
            {"disk", {{"used", diskUsed}, {"total", diskTotal}, {"free", diskTotal - diskUsed}}},
            // The monitor reads the data disk ("disk"); the home page lists every mounted disk ("disks").
            {"disks", Json::array({{{"mount", "/"}, {"used", systemUsed}, {"total", systemTotal}, {"free", systemTotal - systemUsed}},
                                   {{"mount", "/data"}, {"used", diskUsed}, {"total", diskTotal}, {"free", diskTotal - diskUsed}}})},
            {"uptimeSec", (nowMillis() - c.state.slot<SystemBook>().startedMs) / 1000},
            {"platform", QSysInfo::prettyProductName().toStdString()},
            {"arch", QSysInfo::currentCpuArchitecture().toStdString()}};
}

}  // namespace

TESTSERVER_ROUTES(system) {
    router.get("/api/v1/system/settings", [](RouteContext& c) { c.json(settingsAnswer(c)); }, Access::Admin);

    router.post("/api/v1/system/settings", [](RouteContext& c) {
        // A refused value leaves by exception, so neither the save nor the answer runs after it.
        saveSettings(c, c.body());
        c.state.save();
        c.json(settingsAnswer(c));
    }, Access::Admin);

    router.get("/api/v1/system/logs", [](RouteContext& c) {
        SystemBook& book = c.state.slot<SystemBook>();
        // Out-of-range paging values are pulled into range instead of refused: a limit of 0
        // becomes 1, and a negative offset becomes 0.
        const std::int64_t limit = std::clamp<std::int64_t>(c.queryInt("limit", 50), 1, 500);
        const std::int64_t offset = std::max<std::int64_t>(0, c.queryInt("offset", 0));
        const int minRank = levelRank(c.query("level", "info"));
        // Holds pointers into the log to avoid copying lines that fall outside the page; the log
        // must not change while they are in use.
        std::vector<const Json*> matching;  // newest first
        for (auto it = book.logLines.rbegin(); it != book.logLines.rend(); ++it)
            if (levelRank(text(*it, "level")) >= minRank) matching.push_back(&*it);
        Json lines = Json::array();
        // The offset counts lines that passed the filter, from the newest. With 200 lines at warn
        // or above, offset 180 and limit 50 return 20 lines, and "hasMore" is false because 230 is
        // past the end.
        for (std::int64_t i = offset; i < std::int64_t(matching.size()) && i < offset + limit; ++i) lines.push_back(*matching[i]);
        // Size of the whole log as if written one JSON object per line with a newline, whatever
        // the filter or page.
        std::int64_t size = 0;
        for (const auto& l : book.logLines) size += std::int64_t(l.dump().size()) + 1;
        // The truncated mark comes straight from the knob and doesn't shorten the lines.
        c.json({{"file", "server.log"}, {"size", size},
                {"updatedAt", book.logLines.empty() ? "" : text(book.logLines.back(), "time")}, {"lines", lines},
                {"truncated", c.state.slot<SystemKnobs>().truncatedLogs}, {"limit", limit}, {"offset", offset},
                {"hasMore", offset + limit < std::int64_t(matching.size())}});
    }, Access::Admin);

    router.post("/api/v1/system/client-log", [](RouteContext& c) {
        Json entry = c.body();
        if (!entry.is_object()) c.fail(400, "bad_request", "a log entry is a JSON object");
        auto& log = c.state.slot<ClientLogBook>().entries;
        // Set after the body is read, so a client's own "receivedAt" or "user" is overwritten.
        entry["receivedAt"] = nowMillis();
        entry["user"] = c.user->name.toStdString();
        log.push_back(std::move(entry));
        // New entries go to the end, so trimming takes the oldest from the front and leaves kCap
        // entries.
        if (log.size() > ClientLogBook::kCap) log.erase(log.begin(), log.begin() + std::ptrdiff_t(log.size() - ClientLogBook::kCap));
        c.json({{"ok", true}});
    });

    router.get("/api/v1/system/tls", [](RouteContext& c) { c.json(tlsInfo(c)); }, Access::Admin);

    router.post("/api/v1/system/tls", [](RouteContext& c) {
        const Json body = c.body();
        const std::string cert = text(body, "cert"), key = text(body, "key");
        // Only the PEM markers are looked for. The key test omits the start of the header so that
        // "RSA PRIVATE KEY" and "EC PRIVATE KEY" match too.
        if (cert.find("-----BEGIN CERTIFICATE-----") == std::string::npos) c.fail(400, "bad_cert", "not a PEM certificate");
        if (key.find("PRIVATE KEY-----") == std::string::npos) c.fail(400, "bad_key", "not a PEM private key");
        SystemBook& book = c.state.slot<SystemBook>();
        // Stored only once both checks have passed, so a refused upload leaves the earlier pair in
        // place.
        book.cert = cert;
        book.key = key;  // kept, never answered
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Subject and dates are made up from the host name and the clock, not read from the
        // certificate.
        book.tlsSubject = "CN=" + c.state.hostname.toStdString();
        book.tlsFrom = now.toString(Qt::ISODate).toStdString();
        book.tlsTo = now.addYears(1).toString(Qt::ISODate).toStdString();
        c.json(tlsInfo(c));
    }, Access::Admin);

    router.post("/api/v1/system/tls/clear", [](RouteContext& c) {
        // The HTTPS setting stays as it was; only the certificate data goes.
        SystemBook& book = c.state.slot<SystemBook>();
        book.cert.clear();
        book.key.clear();
        book.tlsSubject.clear();
        book.tlsFrom.clear();
        book.tlsTo.clear();
        c.json({{"ok", true}});
    }, Access::Admin);

    router.get("/api/v1/system/cache/info", [](RouteContext& c) {
        const SystemBook& book = c.state.slot<SystemBook>();
        c.json({{"bytes", book.cacheBytes}, {"files", book.cacheFiles}});
    }, Access::Admin);

    router.post("/api/v1/system/cache/clear", [](RouteContext& c) {
        SystemBook& book = c.state.slot<SystemBook>();
        // Answer before zeroing, or the freed amounts would read 0. A second clear does report 0.
        c.json({{"ok", true}, {"freedBytes", book.cacheBytes}, {"files", book.cacheFiles}});
        book.cacheBytes = 0;
        book.cacheFiles = 0;
    }, Access::Admin);

    router.post("/api/v1/system/db/compact", [](RouteContext& c) {
        SystemBook& book = c.state.slot<SystemBook>();
        const std::int64_t before = book.dbBytes;
        // Each call frees a fifth, rounded down: the initial 100663296 bytes become 80530637, and
        // another call shrinks that again.
        book.dbBytes = before - before / 5;
        c.json({{"ok", true}, {"beforeBytes", before}, {"afterBytes", book.dbBytes}, {"freedBytes", before - book.dbBytes}});
    }, Access::Admin);

    router.post("/api/v1/system/restart", [](RouteContext& c) {
        // Only the event is sent; the book is kept, so the uptime runs on.
        c.state.publish("system.restart");
        c.json({{"ok", true}});
    }, Access::Admin);

    router.get("/api/v1/system/update/check", [](RouteContext& c) {
        const SystemKnobs& knobs = c.state.slot<SystemKnobs>();
        // "hasUpdate" follows the knob and isn't worked out from the versions, so a test that sets
        // `latestVersion` must also set `updateAvailable`.
        const std::int64_t latest = knobs.updateAvailable ? knobs.latestVersion : 42;
        c.json({{"currentId", "build-42"}, {"currentVersion", 42}, {"latestId", "build-" + std::to_string(latest)}, {"latestVersion", latest},
                {"hasUpdate", knobs.updateAvailable}, {"versions", knobs.updateAvailable ? 2 : 1}});
    }, Access::Admin);

    router.get("/api/v1/system/monitor", [](RouteContext& c) { c.json(monitorJson(c)); });
}

}  // namespace testserver
