/*
 * Checks the sync calls of the API client in both directions. A table pairs calls with the method,
 * path and body they must put on the wire, and one loop hands its rows to the shared wire check. A
 * second test scripts replies on a fake transport and looks at what the caller gets back.
 */
#include "support/wire_check.h"

namespace nas {
namespace {

using test::callerBody;
using test::kCallerBodyBytes;
using test::WireCase;

// A nullptr body marks a request without one. A null id leaves taskId in the query with no equals
// sign, and limit=50 comes from the call itself, since no row passes it.
const WireCase kSyncCases[] = {
    {"task list", WIRE_CALL(syncTaskList()), "GET", "/api/v1/sync/tasks", nullptr},
    {"upsert", WIRE_CALL(syncTaskUpsert(callerBody())),
     "POST", "/api/v1/sync/tasks/upsert", kCallerBodyBytes},
    {"delete", WIRE_CALL(syncTaskDelete(callerBody())),
     "POST", "/api/v1/sync/tasks/delete", kCallerBodyBytes},
    {"runs", WIRE_CALL(syncRuns(QStringLiteral("t1"))),
     "GET", "/api/v1/sync/runs?taskId=t1&limit=50", nullptr},
    {"runs of empty id", WIRE_CALL(syncRuns(QString())),
     "GET", "/api/v1/sync/runs?taskId&limit=50", nullptr},
    {"probe", WIRE_CALL(syncProbe(callerBody())),
     "POST", "/api/v1/sync/probe", kCallerBodyBytes},
    {"plan", WIRE_CALL(syncPlan(callerBody())),
     "POST", "/api/v1/sync/plan", kCallerBodyBytes},
    {"report", WIRE_CALL(syncReport(callerBody())),
     "POST", "/api/v1/sync/report", kCallerBodyBytes},
    {"delete remote keeps its case", WIRE_CALL(syncDeleteRemote(callerBody())),
     "POST", "/api/v1/sync/deleteRemote", kCallerBodyBytes},
    {"claim legacy keeps its case", WIRE_CALL(syncClaimLegacy(callerBody())),
     "POST", "/api/v1/sync/device/claimLegacy", kCallerBodyBytes},
};

TEST(SyncWire, EveryOperationSendsItsRequest) {
    for (const auto& c : kSyncCases) test::expectWire(c);
}

TEST(SyncWire, AnswersThatAreNotObjectsReadAsEmpty) {
    for (const QByteArray& body : {QByteArray("[1,2]"), QByteArray("plain text"), QByteArray()}) {
        test::FakeClient fake;
        // Status 200 keeps this about the shape of the body: an array, bare text and no bytes must
        // come out as {} and not as an error.
        fake.transport->respond(200, body);
        EXPECT_EQ(test::runTask(fake.client.syncTaskList()), Json::object()) << body.toStdString();
    }
}

}  // namespace
}  // namespace nas
