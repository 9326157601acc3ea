#include "endpoint_wire_check.h"

namespace nas {
namespace {

using test::jsonBytes;
using test::WireCase;

using test::kJson;

const WireCase kFilesCases[] = {
    {"roots", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.filesRoots(); }, "GET", "/api/v1/files/roots", "", {}},
    {"list with spaces", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.filesList(QStringLiteral("/a b/c&d")); },
     "GET", "/api/v1/files/list?path=%2Fa+b%2Fc%26d", "", {}},
    {"search with empty text is a bare key", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.filesSearch(QString()); },
     "GET", "/api/v1/files/search?q", "", {}},
    {"search chinese", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.filesSearch(QStringLiteral("照片")); },
     "GET", "/api/v1/files/search?q=%E7%85%A7%E7%89%87", "", {}},
    {"index has no body", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.filesIndex(); }, "POST", "/api/v1/files/index", "", {}},
    {"mkdir", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.filesMkdir({.path = QStringLiteral("/d/new")}); },
     "POST", "/api/v1/files/mkdir", kJson, jsonBytes(R"({"path":"/d/new"})")},
    {"rename", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesRename({.path = QStringLiteral("/d/a.txt"), .name = QStringLiteral("b \"q\".txt")});
     }, "POST", "/api/v1/files/rename", kJson, jsonBytes(R"({"path":"/d/a.txt","name":"b \"q\".txt"})")},
    {"delete", [](const ApiClient& c) -> QCoro::Task<void> {
         FilesDeleteBody body;  // (an initializer list inside a coroutine trips GCC)
         body.paths.push_back(QStringLiteral("/a"));
         body.paths.push_back(QStringLiteral("/b"));
         co_await c.filesDelete(body);
     }, "POST", "/api/v1/files/delete", kJson, jsonBytes(R"({"paths":["/a","/b"]})")},
    {"delete nothing", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.filesDelete({}); },
     "POST", "/api/v1/files/delete", kJson, jsonBytes(R"({"paths":[]})")},
    {"op-logs without filters", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesOpLogs(QStringLiteral("u1"), std::nullopt, std::nullopt, std::nullopt, 0);
     }, "GET", "/api/v1/files/op-logs?uid=u1&limit=50&offset=0", "", {}},
    {"op-logs with action and text", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesOpLogs(QStringLiteral("u1"), QStringLiteral("upload"), std::nullopt, QStringLiteral("a b"), 100);
     }, "GET", "/api/v1/files/op-logs?uid=u1&action=upload&q=a+b&limit=50&offset=100", "", {}},
    {"op-logs with every filter", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesOpLogs(QString(), QStringLiteral("delete"), QStringLiteral("failed"), QString(), 50);
     }, "GET", "/api/v1/files/op-logs?uid&action=delete&status=failed&q&limit=50&offset=50", "", {}},
    {"check", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesCheck({.path = QStringLiteral("/up/x.bin"), .size = 10485760});
     }, "POST", "/api/v1/files/check", kJson, jsonBytes(R"({"path":"/up/x.bin","size":10485760})")},
    {"chunk without sid", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesChunk(QByteArray("\x00\x01\xff", 3), 3, QStringLiteral("/a b/c.mp4"), 10);
     }, "POST", "/api/v1/files/chunk?path=%2Fa+b%2Fc.mp4&index=3&total=10", "application/octet-stream", QByteArray("\x00\x01\xff", 3)},
    {"chunk with sid after total", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesChunk(QByteArray("xy"), 0, QStringLiteral("/c.mp4"), 1, QStringLiteral("s-1"));
     }, "POST", "/api/v1/files/chunk?path=%2Fc.mp4&index=0&total=1&sid=s-1", "application/octet-stream", QByteArray("xy")},
    {"empty chunk is still sent", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesChunk(QByteArray(), 0, QStringLiteral("/e"), 1);
     }, "POST", "/api/v1/files/chunk?path=%2Fe&index=0&total=1", "application/octet-stream", QByteArray()},
    {"merge without mtime", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesMerge({.path = QStringLiteral("/c.mp4"), .total = 10, .size = 12345});
     }, "POST", "/api/v1/files/merge", kJson, jsonBytes(R"({"path":"/c.mp4","total":10,"size":12345})")},
    {"merge with whole-millisecond mtime", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.filesMerge({.path = QStringLiteral("/c.mp4"), .total = 1, .size = 0, .mtimeMs = 1700000000000.0});
     }, "POST", "/api/v1/files/merge", kJson, jsonBytes(R"({"path":"/c.mp4","total":1,"size":0,"mtimeMs":1700000000000.0})")},
};

TEST(FilesWire, EveryOperationSendsItsRequest) {
    for (const auto& c : kFilesCases) test::expectWire(c);
}

}  // namespace
}  // namespace nas
