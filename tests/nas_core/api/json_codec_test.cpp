/*
 * Pins the text layer below the API client: repair of broken UTF-8, JSON reading and writing,
 * percent encoding, and the two views of a response body. Inputs are paired with exact output or
 * the error type they must raise. The last test joins the parts, since a response repairs its
 * bytes first and reads JSON from the repaired text.
 */
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/json/percent_encoding.h"
#include "nas_core/api/json/utf8.h"
#include "nas_core/api/transport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nas {
namespace {

std::string lenient(const std::string& bytes) { return decodeUtf8Lenient(QByteArray::fromStdString(bytes)); }

// A run of bytes that could still have begun a valid character is replaced as a whole, so E4 B8
// before "x" gives one U+FFFD. After ED only 80 to 9F may follow, so in ED A0 80 the lead stands
// alone and each of the three bytes gets its own.
TEST(Utf8Lenient, EachMaximalIllFormedSubpartBecomesOneReplacement) {
    const std::string R = "\xEF\xBF\xBD";
    // The literal after FF is split because a hex escape would otherwise swallow the "c" and "d"
    // that follow.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"ab\xFF" "cd", "ab" + R + "cd"},
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},     // valid CJK stays
        {"\xE4\xB8" "x", R + "x"},                                     // truncated 3-byte sequence: one U+FFFD
        {"\xF0\x9F\x98", R},                                           // truncated 4-byte at end
        {"\xC0\xAF", R + R},                                           // overlong lead is invalid on its own
        {"\xED\xA0\x80", R + R + R},                                   // surrogate: ED then A0 out of range
        {"\xF4\x90\x80\x80", R + R + R + R},                           // above U+10FFFF
        {"\x80\x80", R + R},                                           // lone continuation bytes
        {"\xE0\x80\xAF", R + R + R},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                      // emoji stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lenient(c.in), c.out) << QByteArray::fromStdString(c.in).toHex().toStdString();
        // Repair changes a text exactly when it is invalid, so the validity check must agree with
        // "output equals input".
        EXPECT_EQ(isValidUtf8(c.in.data(), c.in.size()), c.in == c.out) << QByteArray::fromStdString(c.in).toHex().toStdString();
    }
}

TEST(JsonParse, KeepsOrderAndTellsIntegersFromDoubles) {
    const Json j = parseJson(R"({"b":1,"a":2.0,"c":[1,2.5,"x"],"big":12345678901234567890123,"neg":-9223372036854775808})");
    ASSERT_TRUE(j.is_object());
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c", "big", "neg"}));
    EXPECT_TRUE(isJsonInt(j["b"]));
    EXPECT_TRUE(j["a"].is_number_float());
    EXPECT_FALSE(isJsonInt(j["big"]));  // beyond 64 bits: never an int
    EXPECT_TRUE(isJsonInt(j["neg"]));
    EXPECT_FALSE(isJsonInt(parseJson("18446744073709551615")));  // fits uint64 only
    // This is 2^63, one above the largest signed 64-bit value, while -2^63 above is still an
    // integer.
    EXPECT_FALSE(isJsonInt(parseJson("9223372036854775808")));
}

// The second "a" overwrites the value in place: 3 is written first, ahead of "b". Writing the
// result out shows both position and value.
TEST(JsonParse, DuplicateKeysKeepFirstPositionAndLastValue) {
    const Json j = parseJson(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(writeJson(j), R"({"a":3,"b":2})");
}

TEST(JsonParse, HostileAndInvalidInputIsAFormatError) {
    // Nesting this deep must end in an exception, not in an exhausted stack.
    const std::string deep(100000, '[');
    // The last case is balanced, so its depth, one over the limit, is all that is wrong with it.
    const std::string cases[] = {"", "{", "[1,]", "nul", "{\"a\" 1}", "1 2", deep, std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']')};
    for (const auto& c : cases) EXPECT_THROW(parseJson(c), FormatError) << c.substr(0, 20);
    // Just inside the limit still parses.
    EXPECT_NO_THROW(parseJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')));
}

// Keeping member order must not mean scanning the earlier keys at each insert: for 200000 keys
// that would be about 20 billion comparisons.
TEST(JsonParse, ManyMembersStayLinear) {
    std::string text = "{";
    // The first member gets no comma, so the text starts with "k0":0.
    for (int i = 0; i < 200000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    const Json j = parseJson(text);  // a quadratic insert would take minutes here
    EXPECT_EQ(j.size(), 200000u);
}

// A whole double keeps its ".0", so 31.0 reads back as a double and 5 as an integer; 1e+21 is
// marked by its exponent and needs no fraction. Control characters are escaped, while "/" and
// Chinese text go out as they are.
TEST(JsonWriter, CompactOrderedEscapedAndDoublesWithFraction) {
    Json j = Json::object();
    j["z"] = 31.0;
    j["a"] = 5;
    j["s"] = "q\"b\\s\n\t\x01 中文 /";
    j["n"] = nullptr;
    j["l"] = Json::array({true, false, 0.5, 1e21, -3});
    j["o"] = Json::object();
    EXPECT_EQ(writeJson(j), "{\"z\":31.0,\"a\":5,\"s\":\"q\\\"b\\\\s\\n\\t\\u0001 中文 /\",\"n\":null,\"l\":[true,false,0.5,1e+21,-3],\"o\":{}}");
}

// JSON has no spelling for NaN or infinity, so writing fails, also when the number sits inside an
// object or array.
TEST(JsonWriter, NonFiniteNumbersCannotBeWritten) {
    EXPECT_THROW(writeJson(Json{{"x", std::nan("")}}), ArgumentError);
    EXPECT_THROW(writeJson(Json::array({INFINITY})), ArgumentError);
}

// In a query a space is "+", so a real plus must become %2B. A path segment writes the space as
// %20 and leaves !*'() alone. Both escape "/", which keeps a value from splitting a path.
TEST(PercentEncoding, QueryComponentAndPathSegmentSets) {
    const struct {
        QString in;
        const char* query;
        const char* segment;
    } cases[] = {
        {"a b&c", "a+b%26c", "a%20b%26c"},
        {"+=/?#%", "%2B%3D%2F%3F%23%25", "%2B%3D%2F%3F%23%25"},
        {"-._~", "-._~", "-._~"},
        {"!*'()", "%21%2A%27%28%29", "!*'()"},
        {QString::fromUtf8("中文"), "%E4%B8%AD%E6%96%87", "%E4%B8%AD%E6%96%87"},
        {"a/b c", "a%2Fb+c", "a%2Fb%20c"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeQueryComponent(c.in), c.query) << c.in.toStdString();
        EXPECT_EQ(encodePathSegment(c.in), c.segment) << c.in.toStdString();
    }
}

}  // namespace
}  // namespace nas

namespace nas {
namespace {

TEST(ApiResponseViews, TextAndJsonOfOneBody) {
    // The stray FF sits inside a string, so once it is replaced the JSON around it still parses.
    const ApiResponse broken(200, QByteArray("{\"a\":\"x\xFFy\",\"b\":2.0,\"c\":1}"));
    EXPECT_EQ(broken.text(), QString::fromUtf8("{\"a\":\"x\xEF\xBF\xBDy\",\"b\":2.0,\"c\":1}"));
    const Json j = broken.json();
    EXPECT_EQ(jsonString(j["a"]), QString::fromUtf8("x\xEF\xBF\xBDy"));
    EXPECT_TRUE(j["b"].is_number_float());
    EXPECT_TRUE(isJsonInt(j["c"]));
    // An empty body counts as null here, although parseJson refuses empty text.
    EXPECT_TRUE(ApiResponse(200, "").json().is_null());
    EXPECT_TRUE(ApiResponse(200, "null").json().is_null());
    EXPECT_EQ(ApiResponse(200, "").text(), "");
    // A body that is not JSON fails only in json(); its text stays readable.
    EXPECT_THROW(ApiResponse(200, "plain words").json(), FormatError);
    EXPECT_EQ(ApiResponse(200, "plain words").text(), "plain words");
}

}  // namespace
}  // namespace nas
