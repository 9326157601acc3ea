/*
 * Pins down how a failed HTTP answer becomes an ApiError with a status, a code, a message and a
 * fixed text form. A table feeds raw bodies, from valid objects to broken text, through
 * ApiError::from and compares the parts. A second test checks the combined text and the tests for
 * 401 and 403.
 */
#include "nas_core/api/api_error.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

TEST(ApiErrorFrom, ChoosesCodeAndMessageFromTheAnswer) {
    // The code comes from "code", then from "error" if that is missing or null, then "UNKNOWN". An
    // empty code still counts as given, so "E1" is not used there. Numbers keep their JSON form: 7
    // gives "7" and 7.0 gives "7.0". A missing or empty "message" in an object gives "HTTP" and
    // the status. Other bodies become the message themselves: a JSON string loses its quotes, null
    // or no body falls back to the status, and bad UTF-8 turns into the replacement character.
    const struct {
        qint64 status;
        QByteArray body;
        const char* code;
        QString message;
    } cases[] = {
        {401, "", "UNKNOWN", "HTTP 401"},
        {403, R"({"error":"forbidden"})", "forbidden", "HTTP 403"},
        {400, R"({"code":"BAD_INPUT","message":""})", "BAD_INPUT", "HTTP 400"},
        {400, R"({"code":7,"message":"x"})", "7", "x"},
        {400, R"({"code":7.0,"message":true})", "7.0", "true"},
        {400, R"({"code":"","error":"E1"})", "", "HTTP 400"},
        {400, R"({"code":null,"error":"E1"})", "E1", "HTTP 400"},
        {400, R"({"error":null})", "UNKNOWN", "HTTP 400"},
        {404, R"({"code":"NOT_FOUND","message":"no such file","extra":1})", "NOT_FOUND", "no such file"},
        {500, "Internal Server Error", "UNKNOWN", "Internal Server Error"},
        {502, "bad \xFF gateway", "UNKNOWN", QString::fromUtf8("bad \xEF\xBF\xBD gateway")},
        {500, "[1,\"a\"]", "UNKNOWN", "[1,\"a\"]"},
        {500, "null", "UNKNOWN", "HTTP 500"},
        {500, "\"\"", "UNKNOWN", ""},
        {500, "\"plain\"", "UNKNOWN", "plain"},
        {500, "2.5", "UNKNOWN", "2.5"},
    };
    for (const auto& c : cases) {
        const ApiError e = ApiError::from(ApiResponse(c.status, c.body));
        EXPECT_EQ(e.status(), c.status) << c.body.toStdString();
        EXPECT_EQ(e.code(), QString::fromUtf8(c.code)) << c.body.toStdString();
        EXPECT_EQ(e.errorMessage(), c.message) << c.body.toStdString();
    }
}

TEST(ApiErrorText, FixedFormAndStatusTests) {
    const ApiError notFound = ApiError::from(ApiResponse(404, R"({"code":"NOT_FOUND","message":"no such file"})"));
    EXPECT_EQ(notFound.toString(), "ApiError(404 NOT_FOUND): no such file");
    // what() must give the same text as toString(), so code that catches only std::exception still
    // sees the status and the code.
    EXPECT_STREQ(notFound.what(), "ApiError(404 NOT_FOUND): no such file");
    const ApiError unauthorized = ApiError::from(ApiResponse(401, ""));
    EXPECT_EQ(unauthorized.toString(), "ApiError(401 UNKNOWN): HTTP 401");
    EXPECT_TRUE(unauthorized.isUnauthorized());
    EXPECT_FALSE(unauthorized.isForbidden());
    EXPECT_TRUE(ApiError::from(ApiResponse(403, "")).isForbidden());
    // An empty code leaves the space after the status in place; nothing is put in for it.
    EXPECT_EQ(ApiError::from(ApiResponse(400, R"({"code":"","error":"E1"})")).toString(), "ApiError(400 ): HTTP 400");
    // fromResponse accepts any status, 200 included.
    EXPECT_EQ(ApiError::fromResponse(200, Json(nullptr)).toString(), "ApiError(200 UNKNOWN): HTTP 200");
}

}  // namespace
}  // namespace nas
