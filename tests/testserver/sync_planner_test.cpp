#include "testserver/sync_planner.h"

#include <gtest/gtest.h>

namespace testserver {
namespace {

struct PlanCase {
    const char* name;
    SyncFileList local;
    SyncFileList remote;
    std::optional<SyncKnownFiles> known;
    SyncRules rules;
    std::vector<std::pair<std::string, std::string>> expected;  // (kind, path) in plan order
};

std::vector<std::pair<std::string, std::string>> kindsOf(const nlohmann::ordered_json& plan) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& a : plan["actions"]) out.emplace_back(a["kind"], a["path"]);
    return out;
}

TEST(SyncPlanner, ComparesBothSidesAndDeletesOnlyWhatTheLastRunSaw) {
    const SyncFileInfo old{10, 1000000}, newer{12, 9000000}, sameTimeOtherSize{11, 1001000};
    const SyncRules both{}, keepExtra{.deleteExtra = false}, uploadOnly{.mode = "upload_only"}, downloadOnly{.mode = "download_only"};
    const SyncRules preferNewer{.conflictStrategy = "prefer_newer"}, preferLocal{.conflictStrategy = "prefer_local"},
                    preferRemote{.conflictStrategy = "prefer_remote"};
    const SyncKnownFiles knownOld{{"a", old}, {"b", old}};
    const PlanCase cases[] = {
        {"first run copies both ways, deletes nothing", {{"a", old}}, {{"b", old}}, std::nullopt, both, {{"upload", "a"}, {"download", "b"}}},
        {"equal files need nothing", {{"a", old}}, {{"a", old}}, SyncKnownFiles{{"a", old}}, both, {}},
        // Changed on one side since the last run: that side wins, whatever the times say.
        {"the side that changed wins", {{"a", newer}, {"b", old}}, {{"a", old}, {"b", sameTimeOtherSize}}, knownOld, both,
         {{"upload", "a"}, {"download", "b"}}},
        {"an older copy put back on the server wins", {{"a", newer}}, {{"a", old}}, SyncKnownFiles{{"a", newer}}, both, {{"download", "a"}}},
        // Changed on both sides (or no last run): the conflict strategy decides.
        {"manual: a conflict", {{"a", newer}, {"b", old}}, {{"a", old}, {"b", newer}}, std::nullopt, both, {{"conflict", "a"}, {"conflict", "b"}}},
        {"newer side wins", {{"a", newer}, {"b", old}}, {{"a", old}, {"b", newer}}, std::nullopt, preferNewer, {{"upload", "a"}, {"download", "b"}}},
        {"newer side, same time other size: a conflict", {{"a", old}}, {{"a", sameTimeOtherSize}}, std::nullopt, preferNewer, {{"conflict", "a"}}},
        {"this computer wins", {{"a", old}}, {{"a", newer}}, SyncKnownFiles{{"a", sameTimeOtherSize}}, preferLocal, {{"upload", "a"}}},
        {"the server wins", {{"a", newer}}, {{"a", old}}, SyncKnownFiles{{"a", sameTimeOtherSize}}, preferRemote, {{"download", "a"}}},
        {"known file gone locally is deleted remotely", {}, {{"a", old}}, SyncKnownFiles{{"a", old}}, both, {{"deleteRemote", "a"}}},
        {"known file gone remotely is deleted locally", {{"a", old}}, {}, SyncKnownFiles{{"a", old}}, both, {{"deleteLocal", "a"}}},
        // A delete on one side meets an edit on the other.
        {"edited here, deleted on the server", {{"a", newer}}, {}, SyncKnownFiles{{"a", old}}, both, {{"conflict", "a"}}},
        {"edited on the server, deleted here", {}, {{"a", newer}}, SyncKnownFiles{{"a", old}}, both, {{"conflict", "a"}}},
        {"without deleteExtra a gone file comes back", {{"a", old}}, {}, SyncKnownFiles{{"a", old}}, keepExtra, {{"upload", "a"}}},
        {"upload only never downloads", {{"a", old}}, {{"a", newer}, {"b", old}}, std::nullopt, uploadOnly, {{"upload", "a"}}},
        {"upload only re-sends what the server lost", {{"a", old}}, {}, SyncKnownFiles{{"a", old}}, uploadOnly, {{"upload", "a"}}},
        {"download only never uploads", {{"a", newer}, {"c", old}}, {{"a", old}}, std::nullopt, downloadOnly, {{"download", "a"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(kindsOf(planSync(c.local, c.remote, c.known, c.rules)), c.expected) << c.name;
}

TEST(SyncPlanner, ActionsCarryBothSidesAndTheByteTotal) {
    const auto plan = planSync({{"a", {10, 5000}}}, {{"a", {7, 1000}}, {"b", {3, 2000}}}, std::nullopt, SyncRules{.conflictStrategy = "prefer_newer"});
    const auto& first = plan["actions"][0];
    EXPECT_EQ(first["size"], 10);
    EXPECT_EQ(first["mtimeMs"], 5000);
    EXPECT_EQ(first["remoteSize"], 7);
    EXPECT_EQ(first["remoteMtimeMs"], 1000);
    EXPECT_EQ(plan["stats"]["bytes"], 13);  // 10 up, 3 down
}

}  // namespace
}  // namespace testserver
