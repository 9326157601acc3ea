/*
 * Checks how strictly the blog models read JSON and what they write back. Most tests start from a
 * valid sample and hand expectReaderCases a list of single changes, each saying whether the reader
 * must refuse the result. Other checks read a sample, turn it back into JSON and compare the text,
 * which shows how numbers and empty optional fields come out. The settings test also makes sure
 * that the key stays out of debug text.
 */
#include "nas_core/api/models/blog.h"
#include "wire_case_table.h"

namespace nas::test {
namespace {

// A complete episode in which "error" is missing and "finishedAt" is null, so the unchanged sample
// already covers both ways of leaving out an optional value.
constexpr const char* kEpisodes = R"({"items":[{"id":"e1","title":"Morning","voice":"v","speed":1,"durationSec":61,"sizeBytes":100,
  "itemCount":4,"status":"done","parts":2,"doneParts":2,"sections":["tech"],"headlines":["h1"],"createdAt":1700000000,
  "finishedAt":null}],"total":1,"limit":20,"offset":0})";

TEST(BlogRecords, EpisodeListReaderIsStrict) {
    // A row holds the path of the field, its new value and whether reading must fail; std::nullopt
    // takes the field out. Optional fields may be missing but not have the wrong type: "error"
    // accepts "boom" and refuses 1. A whole-number field such as sizeBytes refuses 100.0.
    expectReaderCases<BlogEpisodeListResponse>(kEpisodes, {
        {"/items/0/error", "boom", false},
        {"/items/0/error", 1, true},
        {"/items/0/speed", "1", true},
        {"/items/0/sizeBytes", 100.0, true},
        {"/items/0/sections", "tech", true},
        {"/items/0/sections", Json::array({1}), false},  // list elements are tested when used
        {"/items/0/headlines", std::nullopt, true},
        {"/items/0/createdAt", std::nullopt, true},
        {"/items/0/finishedAt", 5, false},
        {"/total", std::nullopt, true},
    });
    const auto list = BlogEpisodeListResponse::fromJson(parseJson(kEpisodes));
    const auto& e = list.items.at(0);
    EXPECT_EQ(e.speed, 1.0);
    EXPECT_FALSE(e.finishedAt.has_value());
    const Json written = e.toJson();
    // The sample has speed as the whole number 1. It is read as a floating-point value, so it is
    // written back as 1.0.
    EXPECT_EQ(jsonText(written.at("speed")), "1.0");
    EXPECT_TRUE(written.at("finishedAt").is_null());
    // The field was missing from the input, yet it is written out as null and not left out.
    EXPECT_TRUE(written.at("error").is_null());
}

TEST(BlogRecords, StatusScriptAndSmallAnswersReadStrictly) {
    // "error" may be missing, null or a text, whereas "message" has to be there. A count sent as
    // text is refused, not converted.
    expectReaderCases<BlogStatusResponse>(R"({"id":"e","status":"running","parts":4,"doneParts":1,"message":"part 1 of 4"})", {
        {"/message", std::nullopt, true}, {"/error", nullptr, false}, {"/error", "x", false}, {"/doneParts", "1", true}});
    // An empty list of items is a valid script. What fails is an item without its link, or a
    // script that is not text.
    expectReaderCases<BlogScriptResponse>(R"({"id":"e","title":"t","script":"s","items":[{"category":"tech","title":"a","link":"l",)"
                                          R"("source":"src"}]})",
                                          {{"/items/0/link", std::nullopt, true}, {"/items", Json::array(), false}, {"/script", 1, true}});
    expectReaderCases<BlogGenerateResponse>(R"({"id":"e","status":"pending"})", {{"/status", nullptr, true}});
    expectReaderCases<BlogAudioUrlResponse>(R"({"url":"/a","expiresInSec":60})", {{"/expiresInSec", std::nullopt, true}});
    expectReaderCases<BlogVoiceUploadResponse>(R"({"ok":true,"voice":{"id":"me","gender":"f","builtin":false,"label":"Me"}})", {
        {"/voice", "me", true}, {"/voice/builtin", std::nullopt, true}});
    expectReaderCases<BlogVoiceListResponse>(R"({"items":[],"defaultVoice":"default"})", {{"/defaultVoice", std::nullopt, true}});
}

// Both "lastPlanDate" and "ttsReason" are left out here because they are optional. The eight
// counts are all present, since leaving out even one makes reading fail.
constexpr const char* kSettings = R"({"voice":"v","speed":1,"counts":{"domesticGeneral":1,"worldGeneral":1,"domesticTech":1,
  "worldTech":1,"domesticAi":1,"worldAi":1,"domesticFinance":1,"worldFinance":1},"planHour":7,"planMinute":0,"planEnabled":false,
  "apiProvider":"deepseek","apiKey":"sk-secret-123","apiBase":"","apiModel":"","llmEnabled":true,"webSearch":false,"llmReady":true,
  "secondsPerItem":25,"ttsAvailable":true})";

TEST(BlogRecords, SettingsReadStrictlyAndKeepTheKeyOutOfDebugText) {
    expectReaderCases<BlogSettingsResponse>(kSettings, {
        {"/lastPlanDate", "2026-12-01", false},
        {"/ttsReason", nullptr, false},
        {"/secondsPerItem", std::nullopt, true},
        {"/counts/worldFinance", std::nullopt, true},
        {"/apiKey", nullptr, true},
    });
    const auto settings = BlogSettingsResponse::fromJson(parseJson(kSettings));
    EXPECT_FALSE(settings.lastPlanDate.has_value());
    // Debug text may end up in logs, so the key must not appear in it, either here or in the body
    // that changes the settings.
    EXPECT_FALSE(settings.debugString().contains(QStringLiteral("sk-secret-123")));
    // The JSON form still carries the real key, so masking it there as well would lose the value
    // when settings are written back.
    EXPECT_EQ(settings.toJson().at("apiKey"), "sk-secret-123");
    const BlogSettingsBody body{.apiKey = "sk-secret-123"};
    EXPECT_FALSE(body.debugString().contains(QStringLiteral("sk-secret-123")));
}

TEST(BlogRecords, ModelStatesAndWarmupWriteBackAsTheirContractSays) {
    // The sample leaves out "error" and "modelDir" and gives percent as a whole number. Written
    // back, both fields appear as null and percent becomes 100.0, in the fixed field order
    // compared below.
    const auto tts = BlogTtsModelResponse::fromJson(parseJson(R"({"installed":true,"downloading":false,"percent":100,"phase":"",)"
                                                              R"("task":"model2","binReady":true,"modelReady":true})"));
    EXPECT_EQ(tts.percent, 100.0);
    EXPECT_EQ(jsonText(tts.toJson()), R"({"installed":true,"downloading":false,"percent":100.0,"phase":"","task":"model2",)"
                                      R"("error":null,"binReady":true,"modelReady":true,"modelDir":null})");
    // Here percent may have a fraction but must be a number, so the text "12" is refused.
    expectReaderCases<BlogMtModelResponse>(R"({"installed":false,"downloading":true,"percent":12.5,"phase":"p","task":"t","sizeMb":300})",
                                           {{"/sizeMb", std::nullopt, true}, {"/percent", "12", true}, {"/modelDir", "/m", false}});
    struct Case {
        const char* answer;
        const char* written;
    };
    // Unlike the model state above, the warm-up answer leaves an empty "reason" out when writing.
    // A missing reason and a null one therefore give the same text, and only a real value such as
    // "ok" is written.
    for (const Case& c : {Case{R"({"ready":false,"available":false})", R"({"ready":false,"available":false})"},
                          Case{R"({"ready":false,"available":false,"reason":null})", R"({"ready":false,"available":false})"},
                          Case{R"({"ready":true,"available":true,"reason":"ok"})", R"({"ready":true,"available":true,"reason":"ok"})"}})
        EXPECT_EQ(jsonText(BlogWarmupResponse::fromJson(parseJson(c.answer)).toJson()), c.written);
}

}  // namespace
}  // namespace nas::test
