/*
 * Checks the method, path and body of the transfer calls by running a table of rows through the
 * shared wire check, with a macro for the calls that send nothing but an id.
 */
#include "nas_core/api/models/transfer.h"
#include "support/wire_check.h"

namespace nas {
namespace {

using test::WireCase;

// The row is named after the call, and its body is always the one id, so a call that needs more
// members must have a full row of its own.
#define ID_CASE(op, path)                                                                                      \
    {#op, WIRE_CALL(op({.id = QStringLiteral("s-1")})), "POST", \
     path, R"({"id":"s-1"})"}

// limit=100 is supplied by the call. The begin row passes no direction, yet "upload" must appear
// right after the id.
const WireCase kTransferCases[] = {
    {"sessions", WIRE_CALL(transferSessions()),
     "GET", "/api/v1/transfer/sessions?limit=100", nullptr},
    {"prune has no body", WIRE_CALL(transferPrune()),
     "POST", "/api/v1/transfer/prune", nullptr},
    {"begin writes the fixed direction", WIRE_CALL(transferBegin({.id = QStringLiteral("s-1"), .path = QStringLiteral("/up/a.bin"), .size = 5,
                                .totalChunks = 1, .origin = QStringLiteral("desktop"), .device = QStringLiteral("pc")})),
     "POST", "/api/v1/transfer/begin", R"({"id":"s-1","direction":"upload","path":"/up/a.bin","size":5,"totalChunks":1,"origin":"desktop","device":"pc"})"},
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
