#include "endpoint_wire_check.h"

namespace nas {
namespace {

using test::callerBody;
using test::jsonBytes;
using test::kCallerBodyBytes;
using test::WireCase;

using test::kJson;

const WireCase kSyncCases[] = {
    {"task list", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncTaskList(); }, "GET", "/api/v1/sync/tasks", "", {}},
    {"upsert", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncTaskUpsert(callerBody()); },
     "POST", "/api/v1/sync/tasks/upsert", kJson, jsonBytes(kCallerBodyBytes)},
    {"delete", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncTaskDelete(callerBody()); },
     "POST", "/api/v1/sync/tasks/delete", kJson, jsonBytes(kCallerBodyBytes)},
    {"runs", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncRuns(QStringLiteral("t1")); },
     "GET", "/api/v1/sync/runs?taskId=t1&limit=50", "", {}},
    {"runs of empty id", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncRuns(QString()); },
     "GET", "/api/v1/sync/runs?taskId&limit=50", "", {}},
    {"probe", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncProbe(callerBody()); },
     "POST", "/api/v1/sync/probe", kJson, jsonBytes(kCallerBodyBytes)},
    {"plan", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncPlan(callerBody()); },
     "POST", "/api/v1/sync/plan", kJson, jsonBytes(kCallerBodyBytes)},
    {"report", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncReport(callerBody()); },
     "POST", "/api/v1/sync/report", kJson, jsonBytes(kCallerBodyBytes)},
    {"delete remote keeps its case", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncDeleteRemote(callerBody()); },
     "POST", "/api/v1/sync/deleteRemote", kJson, jsonBytes(kCallerBodyBytes)},
    {"claim legacy keeps its case", [](const ApiClient& c) -> QCoro::Task<void> { co_await c.syncClaimLegacy(callerBody()); },
     "POST", "/api/v1/sync/device/claimLegacy", kJson, jsonBytes(kCallerBodyBytes)},
};

TEST(SyncWire, EveryOperationSendsItsRequest) {
    for (const auto& c : kSyncCases) test::expectWire(c);
}

TEST(SyncWire, AnswersThatAreNotObjectsReadAsEmpty) {
    for (const QByteArray& body : {QByteArray("[1,2]"), QByteArray("plain text"), QByteArray()}) {
        test::FakeClient fake;
        fake.transport->respond(200, body);
        EXPECT_EQ(test::runTask(fake.client.syncTaskList()), Json::object()) << body.toStdString();
    }
}

}  // namespace
}  // namespace nas
