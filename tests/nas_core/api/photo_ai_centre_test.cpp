/*
 * Checks the photo AI requests and records without a server. The wire test compares method, path
 * and body for each call; the record tests start from valid JSON, change one place at a time and
 * look at whether reading succeeds, then compare what is written back. Two themes run through
 * them: integers, booleans and required keys are read strictly, and lists of strings are checked
 * late, when an element is used. The last tests cover secrets in debug text and the two kinds of
 * failure a call can raise.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

TEST(PhotoAiCentreWire, RequestsCarryTheirBodies) {
    // A body of nullptr means that none is sent, whereas an update with no field set still sends
    // "{}". Unset fields are left out but false is written, so switching petEnabled off can be
    // told apart from not mentioning it. The scan call takes no arguments and still asks for both
    // ocr and activity.
    test::expectWires({
        {"photoAiConfig", WIRE_CALL(photoAiConfig()), "GET", "/api/v1/photo/ai/config", nullptr},
        {"photoAiConfigSet", WIRE_CALL(photoAiConfigSet({.petEnabled = false})),
         "POST", "/api/v1/photo/ai/config", R"({"petEnabled":false})"},
        {"photoAiConfigSet", WIRE_CALL(photoAiConfigSet({})), "POST", "/api/v1/photo/ai/config", "{}"},
        {"photoAiConfigSet", WIRE_CALL(photoAiConfigSet({.faceEnabled = true, .placeEnabled = true, .activityEnabled = true, .ocrEnabled = true,
                                      .faceMinShowCount = 3, .gpuPrefer = false})),
         "POST", "/api/v1/photo/ai/config",
         R"({"faceEnabled":true,"placeEnabled":true,"activityEnabled":true,"ocrEnabled":true,"faceMinShowCount":3,"gpuPrefer":false})"},
        {"photoAiQueuePause", WIRE_CALL(photoAiQueuePause({.paused = false})),
         "POST", "/api/v1/photo/ai/queue/pause", R"({"paused":false})"},
        {"photoAiScan", WIRE_CALL(photoAiScan()), "POST", "/api/v1/photo/ai/scan", R"({"ocr":true,"activity":true})"},
        {"photoAiReset", WIRE_CALL(photoAiReset({.kind = "ocr"})),
         "POST", "/api/v1/photo/ai/reset", R"({"kind":"ocr"})"},
        {"photoModels", WIRE_CALL(photoModels()), "GET", "/api/v1/photo/ai/models", nullptr},
        {"photoAiModelApi", WIRE_CALL(photoAiModelApi()), "GET", "/api/v1/photo/ai/model-api", nullptr},
        {"photoAiModelApiSet", WIRE_CALL(photoAiModelApiSet({.baseUrl = "http://127.0.0.1:9/v1", .model = "m", .enabled = true})),
         "POST",
         "/api/v1/photo/ai/model-api", R"({"baseUrl":"http://127.0.0.1:9/v1","model":"m","enabled":true})"},
        {"photoAiModelApiSet", WIRE_CALL(photoAiModelApiSet({.baseUrl = "u", .model = "m", .apiKey = "sk-1", .enabled = false})),
         "POST",
         "/api/v1/photo/ai/model-api", R"({"baseUrl":"u","model":"m","apiKey":"sk-1","enabled":false})"},
        {"photoAiModelApiTest", WIRE_CALL(photoAiModelApiTest({.baseUrl = "u", .model = "m"})),
         "POST", "/api/v1/photo/ai/model-api/test",
         R"({"baseUrl":"u","model":"m"})"},
        {"photoMcpStatus", WIRE_CALL(photoMcpStatus()), "GET", "/api/v1/photo/ai/mcp/status", nullptr},
        {"photoMcpConfigSet", WIRE_CALL(photoMcpConfigSet({.enabled = false})),
         "POST", "/api/v1/photo/ai/mcp/config", R"({"enabled":false})"},
        {"photoMcpConfigSet", WIRE_CALL(photoMcpConfigSet({.uid = "ada"})),
         "POST", "/api/v1/photo/ai/mcp/config", R"({"uid":"ada"})"},
        {"photoMcpTokenRotate", WIRE_CALL(photoMcpTokenRotate()), "POST", "/api/v1/photo/ai/mcp/token/rotate", nullptr},
        {"photoAiAsk", WIRE_CALL(photoAiAsk({.question = "猫 in 2023?"})),
         "POST", "/api/v1/photo/ai/ask", R"({"question":"猫 in 2023?"})"},
    });
}

// A complete configuration in the order the writer uses. It serves as the base for the mutations,
// so a new required key has to be added here too.
Json configJson() {
    return {{"faceEnabled", true},     {"placeEnabled", true},   {"activityEnabled", false}, {"ocrEnabled", true},
            {"similarEnabled", false}, {"petEnabled", false},    {"faceMinShowCount", 3},    {"gpuPrefer", false},
            {"paused", false},         {"tuning", {{"matchSim", 0.62}, {"minVotes", 2}, {"threads", 4}}}};
}

// Wraps the configuration with progress counters and one queue job. The job's numbers agree with
// each other: 2 of 3 done gives 66 percent, rounded down.
Json settingsJson() {
    return {{"config", configJson()},
            {"progress", {{"face", 100}, {"place", 40}, {"activity", 0}, {"ocr", 5}, {"clip", 1}, {"similarScan", 2}, {"similarCompare", 3}}},
            {"queue",
             {{"paused", true},
              {"jobs", Json::array({{{"key", "face"}, {"label", "Faces"}, {"detail", ""}, {"status", "running"},
                                     {"pending", 1}, {"done", 2}, {"total", 3}, {"percent", 66}}})}}}};
}

TEST(PhotoAiCentreRecords, SettingsReadStrictlyAndWriteBack) {
    const auto settings = PhotoAiSettings::fromJson(settingsJson());
    EXPECT_EQ(settings.config.tuning.threads, 4);
    EXPECT_EQ(settings.queue.jobs.at(0).percent, 66);
    // Reading and writing must lose nothing, so the text is compared with that of the input.
    EXPECT_EQ(written(settings.toJson()), written(settingsJson()));
    // The flag means the opposite of the one in the music record tests: true says that the changed
    // JSON still reads. An integer is fine where a fraction is expected, so matchSim takes 1, but
    // a fraction is refused for an integer even when it is whole, as with 2.0 for done. An empty
    // job list is valid; an array in place of the queue object is not.
    test::expectMutations<PhotoAiSettings>(settingsJson(), {
        {"/config/tuning/matchSim", 1, true},           {"/queue", nullptr, false},
        {"/queue", Json::array(), false},               {"/progress/face", 42.5, false},
        {"/config/tuning", std::nullopt, false},        {"/config/paused", "false", false},
        {"/queue/jobs/0/done", 2.0, false},             {"/queue/jobs/0", 1, false},
        {"/queue/jobs", Json::array(), true},           {"/config/gpuPrefer", std::nullopt, false},
    });
    // The integer 1 is held as a double and so comes back as 1.0, while the two integer fields
    // keep their form.
    EXPECT_EQ(PhotoAiTuning::fromJson({{"matchSim", 1}, {"minVotes", 2}, {"threads", 4}}).toJson().dump(),
              R"({"matchSim":1.0,"minVotes":2,"threads":4})");
}

TEST(PhotoAiCentreRecords, SharedAnswersLeaveOutUnsetOptionals) {
    // A null message counts as unset, and the writer then drops the key instead of repeating the
    // null.
    const Json op = {{"ok", true}, {"count", 3}, {"message", nullptr}};
    const auto parsed = PhotoAiOpResponse::fromJson(op);
    EXPECT_FALSE(parsed.message);
    EXPECT_EQ(written(parsed.toJson()), R"({"ok":true,"count":3})");
    test::expectMutations<PhotoAiOpResponse>(op, {{"/message", "done", true}, {"/message", 1, false}, {"/count", 3.0, false}});

    // The first entry has an integer score and the second has none, which shows both effects in
    // one output: 1 becomes 1.0, and the missing score stays missing.
    const Json refs = {{"items", Json::array({{{"id", "p1"}, {"path", "/a.jpg"}, {"takenAt", 5}, {"score", 1}},
                                              {{"id", "p2"}, {"path", "/b.jpg"}, {"takenAt", 6}}})}};
    EXPECT_EQ(written(PhotoAiPhotoRefList::fromJson(refs).toJson()),
              R"({"items":[{"id":"p1","path":"/a.jpg","takenAt":5,"score":1.0},{"id":"p2","path":"/b.jpg","takenAt":6}]})");
    test::expectMutations<PhotoAiPhotoRefList>(refs, {{"/items/0/score", "1", false}, {"/items/1/takenAt", 6.0, false}});
    EXPECT_EQ(written(PhotoAiTuningBody{.matchSim = 1, .minVotes = 2, .threads = 3}.toJson()), R"({"matchSim":1.0,"minVotes":2,"threads":3})");
}

TEST(PhotoAiCentreRecords, ModelAndMcpAnswers) {
    const Json models = {{"dir", "/models"}, {"exists", true}, {"items", Json::array({{{"name", "face.onnx"}, {"size", 10}, {"modified", 7}}})}};
    test::expectMutations<PhotoModelList>(models, {{"/items/0/size", 1.5, false}, {"/dir", nullptr, false}});

    // The models list mixes a string with a number so that one element is good and the other bad.
    const Json test = {{"ok", true}, {"latencyMs", 12}, {"models", {"a", 3}}, {"modelExists", true}, {"message", ""}};
    const auto result = PhotoModelApiTestResult::fromJson(test);  // a bad element fails only when used
    EXPECT_EQ(result.models.at(0), "a");
    EXPECT_THROW(result.models.at(1), RecordTypeError);
    // Only the elements are checked late: a value that isn't a list at all is refused during
    // reading.
    test::expectMutations<PhotoModelApiTestResult>(test, {{"/models", "a", false}, {"/latencyMs", std::nullopt, false}});

    const Json mcp = {{"enabled", true}, {"tokenMasked", "abcd****"}, {"uid", ""}, {"tools", {"search", 3}}, {"baseUrl", "http://127.0.0.1/mcp"}};
    const auto status = PhotoMcpStatus::fromJson(mcp);
    // Converting the whole list meets the number 3 and throws, yet writing the record back works,
    // because the list is written as it was received.
    EXPECT_THROW(status.tools.toVector(), RecordTypeError);
    EXPECT_EQ(written(status.toJson()), written(mcp));

    const Json ask = {{"answer", "ok"}, {"reason", "no_model"}};
    EXPECT_FALSE(PhotoAskResponse::fromJson(ask).mode);
    // The mode is kept as raw JSON, so a number, a string or even an array is accepted. Code that
    // uses it has to compare it with a Json value and can't count on text.
    EXPECT_EQ(*PhotoAskResponse::fromJson({{"mode", 3}, {"answer", ""}, {"reason", ""}}).mode, Json(3));
    EXPECT_EQ(*PhotoAskResponse::fromJson({{"mode", "rule"}, {"answer", ""}, {"reason", ""}}).mode, Json("rule"));
    test::expectMutations<PhotoAskResponse>(ask, {{"/mode", Json::array(), true}, {"/answer", std::nullopt, false}});
}

TEST(PhotoAiCentreRecords, SecretsAreRedactedInDebugTextButSentUnchanged) {
    const PhotoModelApiBody body{.baseUrl = "u", .model = "m", .apiKey = "sk-very-secret", .enabled = true};
    EXPECT_FALSE(body.debugString().contains("sk-very-secret"));
    // The server needs the real key, so redaction must stay in debugString and not reach toJson.
    EXPECT_TRUE(written(body.toJson()).find("sk-very-secret") != std::string::npos);
    EXPECT_FALSE(PhotoModelApiTestBody{.apiKey = "sk-very-secret"}.debugString().contains("sk-very-secret"));
    const auto token = PhotoMcpTokenResponse::fromJson({{"token", "mcp-full-token"}});
    EXPECT_EQ(token.token, "mcp-full-token");
    // The token field itself keeps the full value, since the caller has to be able to show or copy
    // it after a rotation.
    EXPECT_FALSE(token.debugString().contains("mcp-full-token"));
}

TEST(PhotoAiCentreRecords, EmptyAnswersFailOnTheFirstRequiredKey) {
    test::FakeClient fake;
    // No answer has been set up yet, so the fake's default one reaches the reader and fails there
    // as a record error.
    EXPECT_THROW(test::runTask(fake.client.photoAiConfig()), RecordTypeError);
    EXPECT_THROW(test::runTask(fake.client.photoAiAsk({.question = "q"})), RecordTypeError);
    // With an error status the call must raise ApiError, not the record error that a body without
    // the expected keys would cause.
    fake.transport->respond(500, R"({"code":"internal","message":"boom"})");
    EXPECT_THROW(test::runTask(fake.client.photoAiScan()), ApiError);
}

}  // namespace
}  // namespace nas
