#include "endpoint_wire_check.h"

namespace nas {
namespace {

using test::jsonBytes;
using test::WireCase;

using test::kJson;

#define ID_CASE(op, path)                                                                                      \
    {#op, [](const ApiClient& c) -> QCoro::Task<void> { co_await c.op({.id = QStringLiteral("s-1")}); }, "POST", \
     path, kJson, jsonBytes(R"({"id":"s-1"})")}

const WireCase kTransferCases[] = {
    {"sessions", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.transferSessions(); },
     "GET", "/api/v1/transfer/sessions?limit=100", "", {}},
    {"prune has no body", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.transferPrune(); },
     "POST", "/api/v1/transfer/prune", "", {}},
    {"begin writes the fixed direction", [](const ApiClient& c) -> QCoro::Task<void> {
         co_await c.transferBegin({.id = QStringLiteral("s-1"), .path = QStringLiteral("/up/a.bin"), .size = 5,
                                   .totalChunks = 1, .origin = QStringLiteral("desktop"), .device = QStringLiteral("pc")});
     }, "POST", "/api/v1/transfer/begin", kJson,
     jsonBytes(R"({"id":"s-1","direction":"upload","path":"/up/a.bin","size":5,"totalChunks":1,"origin":"desktop","device":"pc"})")},
    ID_CASE(transferPause, "/api/v1/transfer/pause"),
    ID_CASE(transferResume, "/api/v1/transfer/resume"),
    ID_CASE(transferFinish, "/api/v1/transfer/finish"),
    ID_CASE(transferCancel, "/api/v1/transfer/cancel"),
};

#undef ID_CASE

TEST(TransferWire, EveryOperationSendsItsRequest) {
    for (const auto& c : kTransferCases) test::expectWire(c);
}

}  // namespace
}  // namespace nas
