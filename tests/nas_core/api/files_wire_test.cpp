/*
 * Lists the files calls next to the request each must send, and runs the whole list in one test.
 * The rows cover query escaping, unset against empty filters, JSON bodies, and raw chunk bytes
 * that travel with their details in the query.
 */
#include "nas_core/api/models/files.h"
#include "support/wire_check.h"

namespace nas {
namespace {

using test::rawBytes;
using test::WireCase;

// An unset filter disappears, while an empty string stays as a bare key: an empty uid gives "?uid"
// and an unset status gives nothing. The op-log limit of 50 goes out although no row passes it.
// Bodies follow the same care: an empty path list is sent as [], and mtimeMs is a double that
// keeps its ".0" while size stays an integer. Binary chunks need their explicit length of 3, since
// the first byte is zero and would otherwise end the data at once. An empty chunk still expects a
// raw body, not nullptr.
const WireCase kFilesCases[] = {
    {"roots", WIRE_CALL(filesRoots()), "GET", "/api/v1/files/roots", nullptr},
    {"list with spaces", WIRE_CALL(filesList(QStringLiteral("/a b/c&d"))),
     "GET", "/api/v1/files/list?path=%2Fa+b%2Fc%26d", nullptr},
    {"search with empty text is a bare key", WIRE_CALL(filesSearch(QString())),
     "GET", "/api/v1/files/search?q", nullptr},
    {"search chinese", WIRE_CALL(filesSearch(QStringLiteral("照片"))),
     "GET", "/api/v1/files/search?q=%E7%85%A7%E7%89%87", nullptr},
    {"index has no body", WIRE_CALL(filesIndex()), "POST", "/api/v1/files/index", nullptr},
    {"mkdir", WIRE_CALL(filesMkdir({.path = QStringLiteral("/d/new")})),
     "POST", "/api/v1/files/mkdir", R"({"path":"/d/new"})"},
    {"rename", WIRE_CALL(filesRename({.path = QStringLiteral("/d/a.txt"), .name = QStringLiteral("b \"q\".txt")})),
     "POST", "/api/v1/files/rename", R"({"path":"/d/a.txt","name":"b \"q\".txt"})"},
    {"delete", [](const ApiClient& c) -> QCoro::Task<void> {
         // The body is a local of the coroutine, so it lives until the awaited call has finished.
         FilesDeleteBody body;  // (an initializer list inside a coroutine trips GCC)
         // Paths are sent in the order they are added, which the expected array relies on.
         body.paths.push_back(QStringLiteral("/a"));
         body.paths.push_back(QStringLiteral("/b"));
         co_await c.filesDelete(body);
     }, "POST", "/api/v1/files/delete", R"({"paths":["/a","/b"]})"},
    {"delete nothing", WIRE_CALL(filesDelete({})),
     "POST", "/api/v1/files/delete", R"({"paths":[]})"},
    {"op-logs without filters", WIRE_CALL(filesOpLogs(QStringLiteral("u1"), std::nullopt, std::nullopt, std::nullopt, 0)),
     "GET", "/api/v1/files/op-logs?uid=u1&limit=50&offset=0", nullptr},
    {"op-logs with action and text", WIRE_CALL(filesOpLogs(QStringLiteral("u1"), QStringLiteral("upload"), std::nullopt, QStringLiteral("a b"), 100)),
     "GET", "/api/v1/files/op-logs?uid=u1&action=upload&q=a+b&limit=50&offset=100", nullptr},
    {"op-logs with every filter", WIRE_CALL(filesOpLogs(QString(), QStringLiteral("delete"), QStringLiteral("failed"), QString(), 50)),
     "GET", "/api/v1/files/op-logs?uid&action=delete&status=failed&q&limit=50&offset=50", nullptr},
    {"check", WIRE_CALL(filesCheck({.path = QStringLiteral("/up/x.bin"), .size = 10485760})),
     "POST", "/api/v1/files/check", R"({"path":"/up/x.bin","size":10485760})"},
    {"chunk without sid", WIRE_CALL(filesChunk(QByteArray("\x00\x01\xff", 3), 3, QStringLiteral("/a b/c.mp4"), 10)),
     "POST", "/api/v1/files/chunk?path=%2Fa+b%2Fc.mp4&index=3&total=10", rawBytes(QByteArray("\x00\x01\xff", 3))},
    {"chunk with sid after total", WIRE_CALL(filesChunk(QByteArray("xy"), 0, QStringLiteral("/c.mp4"), 1, QStringLiteral("s-1"))),
     "POST", "/api/v1/files/chunk?path=%2Fc.mp4&index=0&total=1&sid=s-1", rawBytes(QByteArray("xy"))},
    {"empty chunk is still sent", WIRE_CALL(filesChunk(QByteArray(), 0, QStringLiteral("/e"), 1)),
     "POST", "/api/v1/files/chunk?path=%2Fe&index=0&total=1", rawBytes(QByteArray())},
    {"merge without mtime", WIRE_CALL(filesMerge({.path = QStringLiteral("/c.mp4"), .total = 10, .size = 12345})),
     "POST", "/api/v1/files/merge", R"({"path":"/c.mp4","total":10,"size":12345})"},
    {"merge with whole-millisecond mtime", WIRE_CALL(filesMerge({.path = QStringLiteral("/c.mp4"), .total = 1, .size = 0, .mtimeMs = 1700000000000.0})),
     "POST", "/api/v1/files/merge", R"({"path":"/c.mp4","total":1,"size":0,"mtimeMs":1700000000000.0})"},
};

// The rows are independent, so they may be reordered, and a further call is covered by adding a
// row.
TEST(FilesWire, EveryOperationSendsItsRequest) {
    for (const auto& c : kFilesCases) test::expectWire(c);
}

}  // namespace
}  // namespace nas
