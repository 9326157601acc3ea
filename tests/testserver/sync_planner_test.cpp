#include "testserver/sync_planner.h"

#include <gtest/gtest.h>

namespace testserver {
namespace {

struct PlanCase {
    const char* name;
    SyncFileList local;
    SyncFileList remote;
    std::optional<std::set<std::string>> known;
    const char* mode;
    bool deleteExtra;
    std::vector<std::pair<std::string, std::string>> expected;  // (kind, path) in plan order
};

std::vector<std::pair<std::string, std::string>> kindsOf(const nlohmann::ordered_json& plan) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& a : plan["actions"]) out.emplace_back(a["kind"], a["path"]);
    return out;
}

TEST(SyncPlanner, ComparesBothSidesAndDeletesOnlyWhatTheLastRunSaw) {
    const SyncFileInfo old{10, 1000000}, newer{12, 9000000}, sameTimeOtherSize{11, 1001000};
    const PlanCase cases[] = {
        {"first run copies both ways, deletes nothing", {{"a", old}}, {{"b", old}}, std::nullopt, "bidirectional", true,
         {{"upload", "a"}, {"download", "b"}}},
        {"equal files need nothing", {{"a", old}}, {{"a", old}}, std::set<std::string>{"a"}, "bidirectional", true, {}},
        {"newer side wins", {{"a", newer}, {"b", old}}, {{"a", old}, {"b", newer}}, std::nullopt, "bidirectional", true,
         {{"upload", "a"}, {"download", "b"}}},
        {"same time, other size is a conflict", {{"a", old}}, {{"a", sameTimeOtherSize}}, std::nullopt, "bidirectional", true,
         {{"conflict", "a"}}},
        {"known file gone locally is deleted remotely", {}, {{"a", old}}, std::set<std::string>{"a"}, "bidirectional", true,
         {{"deleteRemote", "a"}}},
        {"known file gone remotely is deleted locally", {{"a", old}}, {}, std::set<std::string>{"a"}, "bidirectional", true,
         {{"deleteLocal", "a"}}},
        {"without deleteExtra a gone file comes back", {{"a", old}}, {}, std::set<std::string>{"a"}, "bidirectional", false,
         {{"upload", "a"}}},
        {"upload only never downloads", {{"a", old}}, {{"a", newer}, {"b", old}}, std::nullopt, "upload_only", true, {{"upload", "a"}}},
        {"upload only re-sends what the server lost", {{"a", old}}, {}, std::set<std::string>{"a"}, "upload_only", true, {{"upload", "a"}}},
        {"download only never uploads", {{"a", newer}, {"c", old}}, {{"a", old}}, std::nullopt, "download_only", true,
         {{"download", "a"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(kindsOf(planSync(c.local, c.remote, c.known, c.mode, c.deleteExtra)), c.expected) << c.name;
}

TEST(SyncPlanner, ActionsCarryBothSidesAndTheByteTotal) {
    const auto plan = planSync({{"a", {10, 5000}}}, {{"a", {7, 1000}}, {"b", {3, 2000}}}, std::nullopt, "bidirectional", true);
    const auto& first = plan["actions"][0];
    EXPECT_EQ(first["size"], 10);
    EXPECT_EQ(first["mtimeMs"], 5000);
    EXPECT_EQ(first["remoteSize"], 7);
    EXPECT_EQ(first["remoteMtimeMs"], 1000);
    EXPECT_EQ(plan["stats"]["bytes"], 13);  // 10 up, 3 down
}

}  // namespace
}  // namespace testserver
