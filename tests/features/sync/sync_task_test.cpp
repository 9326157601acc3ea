/*
 * Pins down how task records are read from the server's JSON and written back. Reading is lenient
 * about missing or odd values in some fields, which fall back to defaults or are converted, and
 * strict in others, where a wrong type throws RecordTypeError. The writing tests compare dumped
 * text and key lists, so the order of the keys is part of what is checked, not just their values.
 */
#include "features/sync/engine/sync_task.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

Json j(const char* text) { return parseJson(text); }

TEST(SyncTaskRecord, BareTaskGetsDefaults) {
    const SyncTask t = SyncTask::fromJson(j(R"({"id": 7})"));
    // A numeric id is turned into text.
    EXPECT_EQ(t.id, "7");
    EXPECT_EQ(t.mode, "bidirectional");
    EXPECT_EQ(t.status, "idle");
    EXPECT_TRUE(t.localDir.isEmpty());
    EXPECT_TRUE(t.include.isEmpty());
    EXPECT_FALSE(t.lastRunAt);
    EXPECT_FALSE(t.lastError);
    EXPECT_EQ(t.syncConfig, SyncTaskConfig{});
    EXPECT_FALSE(t.syncConfig.realtime);
    EXPECT_EQ(t.syncConfig.intervalMinutes, 30);
    EXPECT_EQ(t.syncConfig.conflictStrategy, "manual");
    EXPECT_TRUE(t.syncConfig.deleteExtra);
    EXPECT_EQ(t.filterConfig.excludeSmallUnit, "KB");
    EXPECT_EQ(t.filterConfig.excludeLargeUnit, "MB");
    // A missing id does not fail the record: it is read as the text "null".
    EXPECT_EQ(SyncTask::fromJson(j("{}")).id, "null");
}

TEST(SyncTaskRecord, ConfigReadingRules) {
    // Intervals are cut to whole minutes and held within 0 to 1440, the minutes of one day: 5000
    // gives 1440, -3 gives 0 and 12.9 gives 12, while null gives the default 30. An unknown
    // strategy becomes "manual". The two flags take only real booleans: deleteExtra stays true
    // unless it is false itself, and realtime stays false unless it is true itself, so the strings
    // "false" and "true" change nothing.
    struct Case {
        const char* json;
        qint64 interval;
        const char* strategy;
        bool deleteExtra;
        bool realtime;
    } cases[] = {
        {R"({"intervalMinutes": 5000})", 1440, "manual", true, false},
        {R"({"intervalMinutes": -3})", 0, "manual", true, false},
        {R"({"intervalMinutes": 12.9})", 12, "manual", true, false},
        {R"({"intervalMinutes": null, "conflictStrategy": "newest"})", 30, "manual", true, false},
        {R"({"conflictStrategy": "prefer_remote", "deleteExtra": false})", 30, "prefer_remote", false, false},
        {R"({"deleteExtra": null, "realtime": "true"})", 30, "manual", true, false},
        {R"({"deleteExtra": "false", "realtime": true})", 30, "manual", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const SyncTaskConfig cfg = SyncTaskConfig::fromJson(j(c.json));
        EXPECT_EQ(cfg.intervalMinutes, c.interval);
        EXPECT_EQ(cfg.conflictStrategy, c.strategy);
        EXPECT_EQ(cfg.deleteExtra, c.deleteExtra);
        EXPECT_EQ(cfg.realtime, c.realtime);
    }
    // Unlike null, a number written as a string is an error and not a reason to use the default.
    EXPECT_THROW(SyncTaskConfig::fromJson(j(R"({"intervalMinutes": "5"})")), RecordTypeError);
}

TEST(SyncTaskRecord, FilterAndListReadingRules) {
    // List items become text, so 3 and null turn into "3" and "null", but an empty extension is
    // dropped. The unit "kb" is read in upper case, the size 2.7 and the time 1700000000.5 lose
    // their fractions, and excludeHidden given as 1 is not taken as true.
    const SyncTask t = SyncTask::fromJson(j(R"({"id": "a", "include": ["a", 3, null],
        "filterConfig": {"excludeSmallUnit": "kb", "excludeLargeUnit": "GB", "excludeExtensions": ["", "jpg"],
                         "excludeSmallSize": 2.7, "excludeHidden": 1}, "lastRunAt": 1700000000.5, "lastError": 5})"));
    EXPECT_EQ(t.include, (QStringList{"a", "3", "null"}));
    EXPECT_EQ(t.filterConfig.excludeSmallUnit, "KB");
    EXPECT_EQ(t.filterConfig.excludeLargeUnit, "GB");
    EXPECT_EQ(t.filterConfig.excludeExtensions, QStringList{"jpg"});
    EXPECT_EQ(t.filterConfig.excludeSmallSize, 2);
    EXPECT_FALSE(t.filterConfig.excludeHidden);
    EXPECT_EQ(t.lastRunAt, 1700000000);
    EXPECT_EQ(t.lastError, "5");

    // Each record has one value of the wrong kind: text for a list, a list or a number for a map,
    // text for a time, or a boolean for a size. None of them is quietly replaced by a default.
    for (const char* bad : {R"({"include": "a"})", R"({"filterConfig": []})", R"({"syncConfig": 1})",
                            R"({"lastRunAt": "1"})", R"({"createdAt": "x"})", R"({"filterConfig": {"excludeLargeSize": true}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SyncTask::fromJson(j(bad)), RecordTypeError);
    }
}

TEST(SyncTaskRecord, TaskListSkipsNonMapsAndFailsOnOneBadTask) {
    // The 4 is skipped because it is no map, so "b" moves up to index 1.
    const auto tasks = readSyncTaskList(j(R"({"items": [{"id": "a"}, 4, {"id": "b"}]})"));
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[1].id, "b");
    EXPECT_TRUE(readSyncTaskList(j(R"({"items": null})")).empty());
    EXPECT_TRUE(readSyncTaskList(j("{}")).empty());
    // Only a missing or null "items" means an empty list; a map in its place is an error.
    EXPECT_THROW(readSyncTaskList(j(R"({"items": {}})")), RecordTypeError);
    // One task that cannot be read fails the whole list, so a caller never takes a partial list
    // for the full one.
    EXPECT_THROW(readSyncTaskList(j(R"({"items": [{"id": "a", "lastRunAt": "yesterday"}]})")), RecordTypeError);
}

TEST(SyncTaskRecord, ConfigsRoundTripInKeyOrder) {
    SyncFilterConfig f = SyncFilterConfig{}.copyWith({.excludeLargeEnabled = true, .excludeLargeSize = 5, .excludeExtensions = QStringList{"x"}});
    EXPECT_EQ(SyncFilterConfig::fromJson(f.toJson()), f);
    // Comparing the dumped text also fixes the key order and shows that fields left alone are
    // written with their defaults, which the round trip above would not reveal.
    EXPECT_EQ(f.toJson().dump(),
              R"({"excludeSmallEnabled":false,"excludeSmallSize":0,"excludeSmallUnit":"KB","excludeLargeEnabled":true,)"
              R"("excludeLargeSize":5,"excludeLargeUnit":"MB","excludeHidden":false,"excludeExtensionEnabled":false,"excludeExtensions":["x"]})");
    const SyncTaskConfig c{.realtime = true, .intervalMinutes = 5, .conflictStrategy = "prefer_local", .deleteExtra = false};
    EXPECT_EQ(SyncTaskConfig::fromJson(c.toJson()), c);
    EXPECT_EQ(c.toJson().dump(), R"({"realtime":true,"intervalMinutes":5,"conflictStrategy":"prefer_local","deleteExtra":false})");
}

TEST(SyncTaskRecord, UpsertBodyKeysAndDeviceFallback) {
    SyncTask u;
    u.name = "  Docs ";
    u.deviceName = " PC ";
    u.mode = "upload_only";
    u.localDir = " /home/u/docs ";
    u.remoteDir = "home/u/docs";
    u.include = {"a"};
    // The false flag leaves "id" out of the body. The task has no device id of its own, so the one
    // passed in is used, and surrounding blanks are trimmed from the name and the local folder.
    Json body = syncTaskUpsertBody(u, false, "host-pc");
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "deviceId", "deviceName", "mode", "localDir", "remoteDir", "include",
                                              "exclude", "filterConfig", "syncConfig"}));
    EXPECT_EQ(body["name"], "Docs");
    EXPECT_EQ(body["deviceId"], "host-pc");
    EXPECT_EQ(body["localDir"], "/home/u/docs");
    // With neither a device id in the task nor one passed in, the body still names a device:
    // "desktop".
    EXPECT_EQ(syncTaskUpsertBody(u, false, "")["deviceId"], "desktop");
    u.id = "t1";
    u.deviceId = "win-abc";
    // With the flag true the id is written first, and the task's own device id wins over the one
    // passed in, so saving from this computer does not take over another device's task.
    body = syncTaskUpsertBody(u, true, "host-pc");
    EXPECT_EQ(body.begin().key(), "id");
    EXPECT_EQ(body["deviceId"], "win-abc");
}

}  // namespace
}  // namespace nas
