// AI centre: module switches, progress and queue, scan and reset, model files, the assistant's model endpoint,
// MCP access and the assistant itself.
#include "accounts_book.h"
#include "photo_ai_ask_rules.h"
#include "photo_ai_state.h"
#include "testserver/tokens.h"

#include <algorithm>

namespace testserver::photo_ai {
namespace {

// Each name plus "Enabled" is a key in the stored config, and the bare name is the key of the
// module's queue job. Progress uses the same names, except that "similar" is reported as
// "similarScan".
constexpr const char* kModules[] = {"face", "place", "activity", "ocr", "similar"};

// A switch missing from the config counts as off.
bool moduleOn(const PhotoAiState& ai, const std::string& module) { return ai.config.value(module + "Enabled", false); }

// Works on a copy: paused and tuning are added for the client but are not written into ai.config,
// whose keys decide what the config POST accepts.
Json configJson(const PhotoAiState& ai) {
    Json j = ai.config;
    j["paused"] = ai.paused;
    j["tuning"] = {{"matchSim", ai.matchSim}, {"minVotes", ai.minVotes}, {"threads", ai.threads}};
    return j;
}

// A scan still queued or running.
bool scanActive(ServerState& state, const PhotoAiState& ai) {
    if (ai.scanTaskId.empty()) return false;
    const auto task = state.taskJson(ai.scanTaskId);
    // A task id the server no longer knows counts as not active, so a new scan can be started.
    return task && (task->at("state") == "pending" || task->at("state") == "running");
}

// Derives the progress figures and the job queue from one scan task, which all enabled modules
// share. With 40 items and a done_count of 10, each enabled module shows 25 percent, 30 pending
// and "running". With no active scan, done equals total, so enabled modules show 100 percent and
// "idle". An empty library shows 0 percent, which also avoids a division by zero.
Json settingsJson(ServerState& state, const PhotoAiState& ai) {
    const auto& lib = library(state);
    const auto total = std::int64_t(lib.items.size());
    std::int64_t scanDone = total;
    if (scanActive(state, ai)) scanDone = state.taskJson(ai.scanTaskId)->at("done_count").get<std::int64_t>();
    Json progress = Json::object();
    Json jobs = Json::array();
    for (const char* module : kModules) {
        const bool on = moduleOn(ai, module);
        const std::int64_t done = on ? scanDone : 0;
        const std::int64_t percent = total > 0 ? done * 100 / total : 0;
        progress[std::string(module) == "similar" ? "similarScan" : module] = percent;
        // A module that is off keeps its progress entry at 0 but gets no job in the queue.
        if (!on) continue;
        jobs.push_back({{"key", module}, {"label", std::string(module) + " analysis"}, {"detail", std::to_string(done) + "/" + std::to_string(total)},
                        {"status", ai.paused ? "paused" : done < total ? "running" : "idle"}, {"pending", total - done}, {"done", done},
                        {"total", total}, {"percent", percent}});
    }
    // These two have no switch or count of their own; they repeat the figure of the module they
    // follow. Both must be set after the loop has filled in the values they copy.
    progress["clip"] = progress.value("activity", 0);
    progress["similarCompare"] = progress.value("similarScan", 0);
    // Keep the client's key order.
    Json ordered = Json::object();
    for (const char* key : {"face", "place", "activity", "ocr", "clip", "similarScan", "similarCompare"}) ordered[key] = progress.value(key, 0);
    return {{"config", configJson(ai)}, {"progress", ordered}, {"queue", {{"paused", ai.paused}, {"jobs", jobs}}}};
}

// Only the last four characters of a long key are ever shown; a short key shows nothing.
std::string keyTail(const std::string& key) { return key.size() >= 8 ? key.substr(key.size() - 4) : std::string(); }

// The key itself is left out: the client learns whether one is stored and, if it is long enough,
// its tail.
Json modelApiJson(const PhotoAiState& ai) {
    return {{"enabled", ai.modelEnabled}, {"provider", "openai-compatible"}, {"baseUrl", ai.modelBaseUrl}, {"model", ai.model},
            {"webSearch", false},         {"hasKey", !ai.modelKey.empty()},  {"keyTail", keyTail(ai.modelKey)}};
}

// Used by the connection test alone; saving the settings accepts a model that is not listed here.
const std::vector<std::string> kOfferedModels = {"qwen-vl-plus", "gpt-4o-mini", "deepseek-chat"};

// Shows the first four and last two characters around a fixed run of stars, so
// "mcp_1700000000000_3" becomes "mcp_****_3". Anything under eight characters is starred out
// completely, and an empty token stays empty.
std::string maskToken(const std::string& token) { return token.size() < 8 ? std::string(token.size(), '*') : token.substr(0, 4) + "****" + token.substr(token.size() - 2); }

Json mcpJson(const RouteContext& c, const PhotoAiState& ai) {
    // The address is built from the Host header, so the client gets back the host name it used to
    // reach the server. The loopback address is the fallback when the header is absent.
    const std::string host = c.request.has_header("Host") ? c.request.get_header_value("Host") : "127.0.0.1";
    return {{"enabled", ai.mcpEnabled}, {"tokenMasked", maskToken(ai.mcpToken)}, {"uid", ai.mcpUid},
            {"tools", {"photo_search", "photo_timeline", "photo_albums", "photo_people"}}, {"baseUrl", "http://" + host + "/api/v1/photo/mcp"}};
}

// An absent key leaves target as it was, which makes partial updates possible. The type is checked
// before the assignment, so a wrong type ends in a 400 with target unchanged.
void setOptionalBool(const RouteContext& c, const Json& body, const char* key, bool& target) {
    if (!body.contains(key)) return;
    if (!body[key].is_boolean()) c.fail(400, "BAD_REQUEST", std::string(key) + " must be a boolean");
    target = body[key].get<bool>();
}

}  // namespace

TESTSERVER_ROUTES(photo_ai_centre) {
    router.get("/api/v1/photo/ai/config", [](RouteContext& c) { c.json(settingsJson(c.state, photoAi(c.state))); });

    router.post("/api/v1/photo/ai/config", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        // The whole body is checked before the second loop writes anything, so one bad key or
        // value refuses the request without applying the others. Merging the two loops would lose
        // that.
        for (const auto& [key, value] : body.items()) {
            if (!ai.config.contains(key)) c.fail(400, "BAD_REQUEST", "unknown setting " + key);
            // This one setting is a whole number of at least 0; the others must be booleans.
            const bool number = key == "faceMinShowCount";
            if (number ? !(value.is_number_integer() && value.get<std::int64_t>() >= 0) : !value.is_boolean())
                c.fail(400, "BAD_REQUEST", key + " has the wrong type");
        }
        for (const auto& [key, value] : body.items()) ai.config[key] = value;
        c.json(configJson(ai));
    });

    router.post("/api/v1/photo/ai/queue/pause", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        setOptionalBool(c, c.body(), "paused", ai.paused);
        c.json(configJson(ai));
    });

    router.post("/api/v1/photo/ai/scan", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        // Taken before a task is created, since scanActive would then see the new one. While a
        // scan is pending or running, the request returns its id instead of starting another.
        const bool reused = scanActive(c.state, ai);
        if (!reused) ai.scanTaskId = c.state.createTask("photo.ai.scan", 3000, std::int64_t(library(c.state).items.size()));
        c.json({{"jobId", ai.scanTaskId}, {"reused", reused}});
    });

    // Counts the entries that match the kind and reports the number; the library and the AI state
    // are not modified. Each kind has its own test, for example a "document" scene for ocr, while
    // similar counts every item. A kind outside these four gets a 400.
    router.post("/api/v1/photo/ai/reset", [](RouteContext& c) {
        const std::string kind = requiredText(c, c.body(), "kind");
        const auto& lib = library(c.state);
        std::int64_t count = 0;
        if (kind == "place") count = std::count_if(lib.items.begin(), lib.items.end(), [](const PhotoEntry& e) { return e.hasPlace; });
        else if (kind == "activity") count = std::count_if(lib.items.begin(), lib.items.end(), [](const PhotoEntry& e) { return !activitiesOf(e).empty(); });
        else if (kind == "ocr") count = std::count_if(lib.items.begin(), lib.items.end(), [](const PhotoEntry& e) {
            return std::find(e.scenes.begin(), e.scenes.end(), "document") != e.scenes.end();
        });
        else if (kind == "similar") count = std::int64_t(lib.items.size());
        else c.fail(400, "BAD_REQUEST", "unknown kind " + kind);
        c.json({{"ok", true}, {"count", count}, {"message", "reset " + std::to_string(count) + " " + kind + " results"}});
    }, Access::Admin);

    router.get("/api/v1/photo/ai/models", [](RouteContext& c) {
        // A constant listing: no directory is read, so the answer is the same on every call.
        c.json({{"dir", "/var/lib/vidizov/models"}, {"exists", true},
                {"items", Json::array({{{"name", "face-detect.onnx"}, {"size", 2'800'000}, {"modified", 1733000000}},
                                       {{"name", "face-embed.onnx"}, {"size", 92'000'000}, {"modified", 1733000000}},
                                       {{"name", "clip-vit-b32.onnx"}, {"size", 350'000'000}, {"modified", 1735000000}}})}});
    });

    router.get("/api/v1/photo/ai/model-api", [](RouteContext& c) { c.json(modelApiJson(photoAi(c.state))); });

    router.post("/api/v1/photo/ai/model-api", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        const std::string baseUrl = requiredText(c, body, "baseUrl"), model = requiredText(c, body, "model");
        // The switch is parsed into a local, and the key is read after the other checks, so a
        // refused request leaves the stored settings as they were.
        bool enabled = false;
        if (!body.contains("enabled")) c.fail(400, "BAD_REQUEST", "enabled is required");
        setOptionalBool(c, body, "enabled", enabled);
        if (body.contains("apiKey")) ai.modelKey = requiredText(c, body, "apiKey");  // absent: the stored key stays
        ai.modelBaseUrl = baseUrl, ai.model = model, ai.modelEnabled = enabled;
        c.json(modelApiJson(ai));
    }, Access::Admin);

    // The stand-in never calls the endpoint: it judges the settings and answers with a fixed model list.
    router.post("/api/v1/photo/ai/model-api/test", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const Json body = c.body();
        const std::string baseUrl = requiredText(c, body, "baseUrl"), model = requiredText(c, body, "model");
        // A key in the body is tried in place of the stored one, and nothing is saved. Without
        // one, the stored key is used.
        const std::string key = body.contains("apiKey") ? requiredText(c, body, "apiKey") : ai.modelKey;
        // rfind with position 0 can match at the very start only, which makes it a prefix test.
        const bool http = baseUrl.rfind("http://", 0) == 0 || baseUrl.rfind("https://", 0) == 0;
        // The model name does not affect ok: an unlisted model still connects, with modelExists
        // false. When both the address and the key are wrong, the message speaks of the address.
        const bool ok = http && !key.empty();
        const bool exists = std::find(kOfferedModels.begin(), kOfferedModels.end(), model) != kOfferedModels.end();
        c.json({{"ok", ok}, {"latencyMs", ok ? 42 : 0}, {"models", ok ? stringList(kOfferedModels) : Json::array()},
                {"modelExists", ok && exists},
                {"message", !http ? "base url must start with http:// or https://" : key.empty() ? "an API key is required" : "connected"}});
    }, Access::Admin);

    router.get("/api/v1/photo/ai/mcp/status", [](RouteContext& c) { c.json(mcpJson(c, photoAi(c.state))); });

    router.post("/api/v1/photo/ai/mcp/config", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        if (body.contains("uid")) {
            const std::string uid = requiredText(c, body, "uid");
            // Bound by account id, as the account list gives it (a user name is taken too).
            if (!uid.empty() && !accountNameOf(c.state, uid) && !c.state.users.count(QString::fromStdString(uid)))
                c.fail(404, "NOT_FOUND", "no such user");
            ai.mcpUid = uid;
        }
        setOptionalBool(c, body, "enabled", ai.mcpEnabled);
        // A token is made the first time access is on without one. Switching off and on again
        // keeps the old token, so clients set up with it go on working. The counter keeps two
        // tokens from the same millisecond apart.
        if (ai.mcpEnabled && ai.mcpToken.empty()) ai.mcpToken = "mcp_" + std::to_string(nowMillis()) + "_" + std::to_string(++ai.tokenCounter);
        c.json(mcpJson(c, ai));
    }, Access::Admin);

    router.post("/api/v1/photo/ai/mcp/token/rotate", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        ai.mcpToken = "mcp_" + std::to_string(nowMillis()) + "_" + std::to_string(++ai.tokenCounter);
        // The full token is given here, while the status and config answers carry the masked form,
        // so the client has to keep it from this answer.
        c.json({{"token", ai.mcpToken}});
    }, Access::Admin);

    // Without a model the assistant answers a few kinds of question by rule and reports "no_model" otherwise.
    router.post("/api/v1/photo/ai/ask", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const std::string question = requiredText(c, c.body(), "question");
        if (question.empty()) c.fail(400, "BAD_REQUEST", "question is empty");
        // The rules are tried first even when a model is configured, so a question they know gets
        // mode "rule" either way.
        if (const auto answer = ruleAnswer(ai, library(c.state), question)) {
            c.json({{"mode", "rule"}, {"answer", *answer}, {"reason", ""}});
            return;
        }
        // The model counts as usable when it is enabled and has a key. The reply is a canned
        // sentence with the item count; no endpoint is called.
        if (ai.modelEnabled && !ai.modelKey.empty()) {
            c.json({{"mode", "llm"}, {"answer", "The library holds " + std::to_string(library(c.state).items.size()) + " items."}, {"reason", ""}});
            return;
        }
        c.json({{"mode", nullptr}, {"answer", ""}, {"reason", "no_model"}});
    });
}

}  // namespace testserver::photo_ai
