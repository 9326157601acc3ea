/*
 * Tests the client core by itself: building URLs and headers, decoding answers and reading them
 * into records. FakeClient hands requests to a fake transport that records them and returns the
 * answer set with respond, so a test can check what was sent, or that nothing was. The
 * AnswerReader tests repeat the same calls with short and long bodies, because answers longer than
 * kInlineAnswerBytes are read on a worker thread and must give the same values and errors as short
 * ones.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/off_thread_call.h"
#include "nas_core/api/record_codec.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace nas {
namespace {

using test::FakeClient;
using test::runTask;

// Query text is form-encoded: a space becomes a plus, so a literal plus has to become %2B, and
// other text is escaped as UTF-8 bytes. An empty value leaves the bare key with no equals sign.
TEST(ClientUri, QueryEncodingAndBareKeys) {
    FakeClient f;
    const struct {
        Query query;
        const char* expected;
    } cases[] = {
        {{}, "http://127.0.0.1:7788/api/v1/x"},
        {{{"q", "a b&c"}}, "http://127.0.0.1:7788/api/v1/x?q=a+b%26c"},
        {{{"q", "中文"}}, "http://127.0.0.1:7788/api/v1/x?q=%E4%B8%AD%E6%96%87"},
        {{{"uid", ""}}, "http://127.0.0.1:7788/api/v1/x?uid"},
        {{{"a", "1"}, {"b", "+=/"}, {"c", ""}}, "http://127.0.0.1:7788/api/v1/x?a=1&b=%2B%3D%2F&c"},
    };
    for (const auto& c : cases) EXPECT_EQ(f.client._uri("/api/v1/x", c.query).toEncoded().toStdString(), c.expected);
}

TEST(ClientUri, BaseWithPrefixAndInvalidBase) {
    FakeClient prefixed(QStringLiteral("https://nas.local:8443/prefix"));
    // The path is appended to the base's own path. Ordinary URL resolution of "/health" would
    // replace "/prefix" instead.
    EXPECT_EQ(prefixed.client._uri("/health").toEncoded(), "https://nas.local:8443/prefix/health");
    for (const char* bad : {"", "not a url", "http://", "http://[::1"}) {
        FakeClient f{QString::fromUtf8(bad)};
        EXPECT_THROW(f.client._uri("/health"), FormatError) << bad;
        // An operation raises the same error as the URL builder, and the empty call list shows
        // that it stops before the transport is reached.
        EXPECT_THROW(runTask(f.client.healthCheck()), FormatError) << bad;
        EXPECT_TRUE(f.transport->calls.empty());
    }
}

TEST(ClientHeaders, ContentTypeAndBearerRules) {
    FakeClient f;
    // A token that is unset and one that is empty both give no authorization header. When json and
    // binary are both set, binary decides the content type. Spaces in a token are kept, hence the
    // two spaces after "Bearer" in the last row.
    const struct {
        std::optional<QString> token;
        bool json;
        bool binary;
        test::Headers expected;
    } cases[] = {
        {std::nullopt, false, false, {}},
        {QString(), true, false, {{"content-type", "application/json"}}},
        {"t0k", false, false, {{"authorization", "Bearer t0k"}}},
        {"t0k", true, true, {{"content-type", "application/octet-stream"}, {"authorization", "Bearer t0k"}}},
        {" spaced ", true, false, {{"content-type", "application/json"}, {"authorization", "Bearer  spaced "}}},
    };
    for (const auto& c : cases) {
        f.token = c.token;
        EXPECT_EQ(runTask(f.client._headers(c.json, c.binary)), c.expected);
    }
}

// The client must not hold on to a token between calls: once it is reset, the third request goes
// out without the header while the first two carried it.
TEST(ClientHeaders, TokenIsAskedAfreshForEveryRequest) {
    FakeClient f;
    runTask(f.client.tasksList());
    runTask(f.client.tasksList());
    f.token.reset();  // signed out between requests
    runTask(f.client.tasksList());
    ASSERT_EQ(f.transport->calls.size(), 3u);
    EXPECT_EQ(f.transport->calls[0].header("authorization"), "Bearer tok");
    EXPECT_EQ(f.transport->calls[1].header("authorization"), "Bearer tok");
    EXPECT_EQ(f.transport->calls[2].header("authorization"), "");
}

// A CR LF inside a token would end the authorization line and begin another header, so such tokens
// raise an error before sending. The last sample covers DEL (0x7f), the control character that
// lies above the printable ASCII range.
TEST(ClientHeaders, TokenWithControlCharactersIsNeverSent) {
    FakeClient f;
    for (const char* bad : {"abc\r\nx-evil: 1", "abc\n", "a\tb", "a\x7f"}) {
        f.token = QString::fromUtf8(bad);
        EXPECT_THROW(runTask(f.client.healthCheck()), ArgumentError);
    }
    EXPECT_TRUE(f.transport->calls.empty());
}

// Decoding depends on the status first and the body second. A 204 gives null, a body that is not
// JSON becomes a JSON string, and 299 still counts as success.
TEST(ClientDecode, StatusAndBodyMatrix) {
    EXPECT_EQ(ApiClient::_decode(ApiResponse(204, "")), Json(nullptr));
    EXPECT_EQ(ApiClient::_decode(ApiResponse(200, "[1]")), Json::array({1}));
    EXPECT_EQ(ApiClient::_decode(ApiResponse(200, "plain words")), Json("plain words"));
    EXPECT_EQ(ApiClient::_decode(ApiResponse(299, "{\"a\":1}"))["a"], 1);
    // 199 and 301 lie on either side of the success range. Even with an empty body the error has
    // to carry the status.
    for (qint64 status : {100, 199, 301, 304, 400, 401, 500}) {
        try {
            ApiClient::_decode(ApiResponse(status, ""));
            ADD_FAILURE() << status;
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), status);
        }
    }
    EXPECT_EQ(ApiClient::_asMap(Json::array({1})), Json::object());
    EXPECT_EQ(ApiClient::_asMap(Json("x")), Json::object());
    EXPECT_EQ(ApiClient::_asMap(Json(nullptr)), Json::object());
}

// Has a required id, so reading it from an empty object must throw.
struct NeedsId {
    QString id;
    NAS_RECORD(NeedsId, field("id", &NeedsId::id))
};
// The counterpart with an optional id, which can be read from an empty object and then stays
// unset.
struct NothingRequired {
    std::optional<QString> id;
    NAS_RECORD(NothingRequired, field("id", &NothingRequired::id))
};
NAS_DEFINE_RECORD(NeedsId)
NAS_DEFINE_RECORD(NothingRequired)

TEST(ClientOperation, NonObjectAnswersReadAsEmptyObject) {
    FakeClient f;
    // None of these bodies is a JSON object, so callJson turns them into an empty one. The record
    // call then fails on the required id, not on the shape of the answer.
    for (const char* body : {"", "[1,2]", "text", "null", "3"}) {
        f.transport->respond(200, body);
        EXPECT_EQ(runTask(f.client.tasksList()), Json::object()) << body;
        f.transport->respond(200, body);
        EXPECT_THROW(runTask(f.client.callRecord<NeedsId>(ApiRequest::get("/api/v1/x"))), RecordTypeError) << body;
    }
    // A 204 decodes to null, which also becomes an empty object, enough for a record without
    // required fields.
    f.transport->respond(204, "");
    EXPECT_FALSE(runTask(f.client.callRecord<NothingRequired>(ApiRequest::get("/api/v1/x"))).id.has_value());
}

TEST(ClientOperation, ArgumentErrorsStopTheCallBeforeSending) {
    FakeClient f;
    const auto expectRefused = [&](ApiRequest request) {
        EXPECT_THROW(runTask(f.client.callJson(std::move(request))), ArgumentError);
    };
    // JSON has no notation for NaN or infinity, so such numbers are refused in the query as well
    // as in a body.
    expectRefused(ApiRequest::get("/api/v1/map").query("lat", std::nan("")));
    expectRefused(ApiRequest::get("/api/v1/map").query("lat", INFINITY));
    expectRefused(ApiRequest::post("/api/v1/x").jsonBody(Json{{"v", -INFINITY}}));
    // Dot segments are removed when a URL is normalised, so ".." would turn the path into
    // /api/v1/, and an empty id would address the collection instead of one task.
    for (const char* id : {"", ".", ".."}) expectRefused(ApiRequest::get("/api/v1/tasks/").segment(QString::fromUtf8(id)));
    EXPECT_TRUE(f.transport->calls.empty());
}

// The size limit set on a request must reach the transport by both routes, callJson and
// callOffThread; a request that sets none gets the default.
TEST(ClientOperation, AnswerLimitTravelsWithTheCall) {
    FakeClient f;
    runTask(f.client.callJson(ApiRequest::get("/api/v1/x")));
    EXPECT_EQ(f.transport->last().limits.maxBodyBytes, SendLimits::kDefaultMaxBodyBytes);
    runTask(f.client.callJson(ApiRequest::get("/api/v1/x").maxAnswerBytes(256LL * 1024 * 1024)));
    EXPECT_EQ(f.transport->last().limits.maxBodyBytes, 256LL * 1024 * 1024);
    runTask(callOffThread(f.client, ApiRequest::get("/api/v1/x").maxAnswerBytes(1000), [](const Json&) { return 0; }));
    EXPECT_EQ(f.transport->last().limits.maxBodyBytes, 1000);
}

TEST(ClientOperation, QueryValueConversions) {
    FakeClient f;
    // The expected target shows the rules: an empty string leaves a bare key, 2.0 keeps its
    // decimal, and 1e-7 has no padded exponent. An unset optional is left out, and flagQuery
    // writes a key for true but nothing for false or unset.
    runTask(f.client.callJson(ApiRequest::get("/api/v1/x")
                                  .query("s", "")
                                  .query("i", qint64(-42))
                                  .query("d", 2.0)
                                  .query("e", 1e-7)
                                  .query("o", std::optional<qint64>())
                                  .flagQuery("fav", true)
                                  .flagQuery("notfav", false)
                                  .flagQuery("unset", std::nullopt)));
    EXPECT_EQ(f.transport->last().target(), "/api/v1/x?s&i=-42&d=2.0&e=1e-7&fav=true");
}

TEST(ClientOperation, ErrorsPropagateUnchanged) {
    FakeClient f;
    f.transport->respond(404, R"({"code":"NOT_FOUND","message":"gone"})");
    try {
        runTask(f.client.tasksGet("t1"));
        FAIL();
    } catch (const ApiError& e) {
        // The code and message come from the answer's body and the number from its status.
        EXPECT_EQ(e.toString(), "ApiError(404 NOT_FOUND): gone");
    }
}

// Answers past a few KiB are decoded on a worker and read into their records there: the same values and the same
// errors as on the caller's thread.

struct NamedItem {
    QString id;
    qint64 size = 0;
    NAS_RECORD(NamedItem, field("id", &NamedItem::id), field("size", &NamedItem::size))
};
NAS_DEFINE_RECORD(NamedItem)

// A record that notes the thread it was read on, read by the strict reader of NamedItem.
struct ReadWhere {
    // The record interface is written by hand here so that fromJson can note its thread. The field
    // list is empty because NamedItem::fromJson does the actual reading.
    static constexpr const char* kRecordName = "ReadWhere";
    static auto fields() { return std::tuple{}; }
    static ReadWhere fromJson(const Json& json) { return {QThread::currentThread(), NamedItem::fromJson(json)}; }
    QThread* thread = nullptr;
    NamedItem item;
};

// The body with an unnamed member that makes it `bytes` long at least.
QByteArray padded(const char* json, qsizetype bytes) {
    // The JSON must be an object with at least one member, since the closing brace is cut off and
    // a comma follows. The result is 10 bytes longer than asked: a 21-byte object padded to 64
    // becomes 20 + 8 + 44 + 2 = 74. A body already long enough is returned unchanged.
    QByteArray body(json);
    if (body.size() >= bytes) return body;
    body.chop(1);
    body += R"(,"pad":")" + QByteArray(bytes - body.size(), 'x') + R"("})";
    return body;
}

// One size stays on the caller's thread, one lies just past the threshold, and one is far beyond
// it.
const qsizetype kSizes[] = {64, kInlineAnswerBytes + 1, 3 * 1024 * 1024};

TEST(AnswerReader, LargeAnswersAreDecodedOnAWorkerIntoTheSameValues) {
    for (const qsizetype size : kSizes) {
        const QByteArray body = padded(R"({"id":"p1","size":42})", size);
        QThread* decodedOn = nullptr;
        Json decoded;
        // The callback writes to these locals by reference, possibly from a worker. They are read
        // only after runTask has returned, when the callback has finished.
        runTask(readAnswer(ApiResponse(200, body), [&](const ApiResponse& answer) {
            decodedOn = QThread::currentThread();
            decoded = ApiClient::_decode(answer);
        }));
        // Comparing two booleans tests both directions: a short answer must stay on this thread
        // and a long one must leave it.
        EXPECT_EQ(decodedOn == QThread::currentThread(), size <= kInlineAnswerBytes) << size;
        EXPECT_EQ(decoded.value("size", 0), 42) << size;

        FakeClient f;
        f.transport->respond(200, body);
        EXPECT_EQ(runTask(f.client.callJson(ApiRequest::get("/api/v1/x"))).value("size", 0), 42) << size;
        f.transport->respond(200, body);
        EXPECT_EQ(runTask(f.client.callRecord<NamedItem>(ApiRequest::get("/api/v1/x"))), (NamedItem{QStringLiteral("p1"), 42})) << size;
        f.transport->respond(200, body);
        const ReadWhere read = runTask(f.client.callRecord<ReadWhere>(ApiRequest::get("/api/v1/x")));
        EXPECT_EQ(read.item, (NamedItem{QStringLiteral("p1"), 42})) << size;
        EXPECT_EQ(read.thread == QThread::currentThread(), size <= kInlineAnswerBytes) << "a long answer's record is read on a worker";
    }
}

struct NamedList {
    std::vector<NamedItem> items;
    NAS_RECORD(NamedList, field("items", &NamedList::items))
};
NAS_DEFINE_RECORD(NamedList)

TEST(AnswerReader, ALongListKeepsItsOrderAndContent) {
    // The single item covers a short answer, while 100,000 items make a body well over a megabyte.
    for (const int count : {1, 100'000}) {
        QByteArray body = R"({"items":[)";
        // Ids count down while sizes count up, so a lost, repeated or moved item breaks the
        // pairing. For 100,000 items the first is item-100000 with size 0 and the last is item-1
        // with size 99999.
        for (int i = 0; i < count; ++i) body += (i ? "," : "") + QByteArray(R"({"id":"item-)") + QByteArray::number(count - i) + R"(","size":)" + QByteArray::number(i) + "}";
        body += "]}";
        FakeClient f;
        f.transport->respond(200, body);
        const NamedList list = runTask(f.client.callRecord<NamedList>(ApiRequest::get("/api/v1/x")));
        ASSERT_EQ(list.items.size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            // Compared by hand so that the loop stops at the first difference; one shifted item
            // could otherwise report thousands of failures.
            if (list.items[i] == NamedItem{QStringLiteral("item-%1").arg(count - i), i}) continue;
            ADD_FAILURE() << "item " << i << " of " << count << " is " << list.items[i].id.toStdString() << " " << list.items[i].size;
            break;
        }
    }
}

TEST(AnswerReader, ErrorsAreTheSameOnEitherThread) {
    const struct {
        qint64 status;
        const char* body;
        const char* error;  // the text of what the record call raises
    } cases[] = {
        {200, R"({"id":"p1","size":4.5})", "NamedItem.size > NamedItem.size: expected int, got double"},
        {200, R"({"id":7,"size":1})", "NamedItem.id > NamedItem.id: expected string, got int"},
        {200, R"({"size":1})", "NamedItem.id: expected string, got missing or null"},
        {404, R"({"code":"NOT_FOUND","message":"gone"})", "ApiError(404 NOT_FOUND): gone"},
    };
    for (const auto& c : cases) {
        // Collects one error text per body size, so the count check after the loop also catches a
        // call that did not throw.
        std::vector<std::string> texts;
        for (const qsizetype size : kSizes) {
            FakeClient f;
            f.transport->respond(c.status, padded(c.body, size));
            try {
                runTask(f.client.callRecord<NamedItem>(ApiRequest::get("/api/v1/x")));
                ADD_FAILURE() << c.body << " " << size;
            } catch (const RecordTypeError& e) {
                texts.push_back(e.message().toStdString());
            } catch (const ApiError& e) {
                texts.push_back(e.toString().toStdString());
            }
        }
        ASSERT_EQ(texts.size(), std::size(kSizes)) << c.body;
        for (const std::string& text : texts) EXPECT_EQ(text, c.error);
    }
}

TEST(AnswerReader, AnswersThatAreNotObjectsReadAsBeforeOnEitherThread) {
    for (const qsizetype size : kSizes) {
        // Spaces inside the brackets keep the long list valid JSON with the value [1], whereas the
        // words are not JSON and decode to a string. Both must read as an empty object, whatever
        // their length.
        const QByteArray list = "[" + QByteArray(size, ' ') + "1]";
        const QByteArray text = "words " + QByteArray(size, 'w');
        for (const QByteArray& body : {list, text}) {
            FakeClient f;
            f.transport->respond(200, body);
            EXPECT_EQ(runTask(f.client.callJson(ApiRequest::get("/api/v1/x"))), Json::object()) << size;
            f.transport->respond(200, body);
            EXPECT_THROW(runTask(f.client.callRecord<NamedItem>(ApiRequest::get("/api/v1/x"))), RecordTypeError) << size;
        }
    }
}

TEST(AnswerReader, WhatTheReaderRaisesComesBackToTheCaller) {
    for (const qsizetype size : kSizes) {
        QThread* readOn = nullptr;
        // The callback asks for a key the object lacks, so it throws on whichever thread runs it.
        // The exception has to arrive here, where runTask is waiting, and readOn shows where it
        // started.
        EXPECT_THROW(runTask(readAnswer(ApiResponse(200, padded(R"({"a":1})", size)), [&](const ApiResponse& answer) {
                         readOn = QThread::currentThread();
                         answer.json().at("missing");
                     })), std::exception);
        EXPECT_EQ(readOn == QThread::currentThread(), size <= kInlineAnswerBytes) << size;
    }
}

}  // namespace
}  // namespace nas
