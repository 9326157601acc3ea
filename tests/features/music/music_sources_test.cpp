// The music sources controller against the stand-in: reading a source, interval hours, changes undone by id,
// a delete put back once, an add that stops at a refused folder and still fetches, and scans.
#include "features/music/shell/source_setting/controller/music_source_settings_controller.h"
#include "music_fixture.h"
#include "testserver/data/music_compat_sources.h"

#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::MusicSource;
using music::MusicSourceSettingsController;

TEST(MusicSourceRecordTest, AbsentFieldsReadAsTheirDefaults) {
    const MusicSource bare = MusicSource::fromJson(Json{{"id", 3}, {"path", "/music"}, {"show_type", ""}});
    EXPECT_EQ(bare.showType, QStringLiteral("music"));
    EXPECT_TRUE(bare.exists);
    EXPECT_EQ(bare.scanWhenChange, 1);
    const MusicSource camel = MusicSource::fromJson(Json{{"scanIntervalMs", "7200000"}, {"exists", 0}, {"showType", "series"}});
    EXPECT_EQ(camel.scanIntervalMs, 7'200'000);
    EXPECT_FALSE(camel.exists);
    EXPECT_EQ(camel.showType, QStringLiteral("series"));
    EXPECT_TRUE(camel.scansAtIntervals());

    struct Case {
        qint64 ms;
        int hours;
    } cases[] = {{0, 2}, {5'400'000, 2}, {5'399'999, 1}, {172'800'000, 24}, {1'000, 1}, {90'000'000, 24}};
    for (const auto& c : cases) {
        MusicSource s;
        s.scanIntervalMs = c.ms;
        EXPECT_EQ(MusicSourceSettingsController::getIntervalHours(s), c.hours) << c.ms;
    }
    music::MusicSourcePatch on{.scanInterval = 1, .scanIntervalMs = 2 * MusicSourceSettingsController::kHourMs};
    EXPECT_EQ(on.body().dump(), R"({"scan_interval":1,"scan_interval_ms":7200000})");
}

class MusicSourcesTest : public MusicWindowTest {
protected:
    MusicSourceSettingsController controller;

    template <class F>
    void withSources(F f) {
        std::lock_guard lock(server.state().mutex);
        f(server.state().slot<testserver::MusicCompatSources>());
    }
    QStringList paths() const {
        QStringList out;
        for (const auto& s : controller.sources()) out << s.path;
        return out;
    }
};

TEST_F(MusicSourcesTest, AFailedUpdateIsUndoneBySourceIdAfterTheListChanged) {
    runTask(controller.fetchSources());
    ASSERT_EQ(paths(), (QStringList{"/music", "/recordings"}));
    const MusicSource recordings = controller.sources()[1];
    server.addKnob({.pathRegex = "/api/v1/music/compat/source/update", .latencyMs = 200, .status = 200,
                    .body = R"({"ok":false,"message":"folder is busy"})", .times = 1});
    auto updating = controller.updateSourceOptimistic(recordings, {.scanWhenStart = 1});
    EXPECT_EQ(controller.sources()[1].scanWhenStart, 1);  // shown at once
    // Meanwhile a source ahead of it leaves the list.
    runTask(controller.deleteSourceOptimistic(controller.sources()[0]));
    runTask(std::move(updating));
    ASSERT_EQ(controller.sources().size(), 1u);
    EXPECT_EQ(controller.sources()[0], recordings);  // the old record, at its new place
    EXPECT_EQ(toastText(), QStringLiteral("folder is busy"));

    // A success without data is a failure too.
    server.addKnob({.pathRegex = "/api/v1/music/compat/source/update", .status = 200, .body = "null", .times = 1});
    runTask(controller.updateSourceOptimistic(recordings, {.scanWhenChange = 0}));
    EXPECT_EQ(controller.sources()[0].scanWhenChange, 1);

    runTask(controller.updateSourceOptimistic(recordings, {.showType = QStringLiteral("music")}));
    EXPECT_EQ(controller.sources()[0].showType, QStringLiteral("music"));
    withSources([](auto& s) { EXPECT_EQ(s.sources.front().showType, "music"); });
}

TEST_F(MusicSourcesTest, AFailedDeleteRestoresTheSourceOnceEvenAfterAFetch) {
    runTask(controller.fetchSources());
    const MusicSource last = controller.sources().back();
    server.addKnob({.pathRegex = "/api/v1/music/compat/source/delete", .latencyMs = 200, .status = 500, .body = "{}", .times = 1});
    auto deleting = controller.deleteSourceOptimistic(last);
    EXPECT_EQ(controller.sources().size(), 1u);
    runTask(controller.fetchSources());  // brings it back while the delete is in flight
    runTask(std::move(deleting));
    EXPECT_EQ(paths(), (QStringList{"/music", "/recordings"}));

    server.addKnob({.pathRegex = "/api/v1/music/compat/source/delete", .status = 500, .body = "{}", .times = 1});
    runTask(controller.deleteSourceOptimistic(last));
    EXPECT_EQ(paths(), (QStringList{"/music", "/recordings"}));  // the last one goes back at the end
}

TEST_F(MusicSourcesTest, AnAddStopsAtARefusedFolderAndStillFetchesTheOnesAdded) {
    runTask(controller.fetchSources());
    withSources([](auto& s) { s.refusedAdds.insert("/refused"); });
    server.clearRequests();
    EXPECT_FALSE(runTask(controller.addSources({" /podcasts ", "/podcasts", "", "/refused", "/later"})));
    EXPECT_EQ(requestsTo("/source/add").size(), 2u);  // repeats and blanks dropped; stopped at the refusal
    EXPECT_EQ(paths(), (QStringList{"/music", "/recordings", "/podcasts"}));
    EXPECT_NE(toastText(), QStringLiteral("操作成功"));
    EXPECT_FALSE(runTask(controller.addSources({"  "})));
    EXPECT_TRUE(runTask(controller.addSources({"/later"})));
    EXPECT_EQ(toastText(), QStringLiteral("操作成功"));
}

TEST_F(MusicSourcesTest, AScanAlreadyRunningReadsAsSuch) {
    withSources([](auto& s) { s.holdScans = true; });
    runTask(controller.scanSource(QStringLiteral(" /music ")));
    EXPECT_EQ(toastText(), QStringLiteral("已加入扫描队列，扫描完成后列表会自动刷新"));
    runTask(controller.scanSource(QStringLiteral("/music")));
    EXPECT_EQ(toastText(), QStringLiteral("正在扫描中，请稍候"));
    EXPECT_EQ(nlohmann::json::parse(requestsTo("/source/scan").front().body)["path"], "/music");
    server.clearRequests();
    runTask(controller.scanSource(QStringLiteral("  ")));
    EXPECT_TRUE(requestsTo("/source/scan").empty());
}

}  // namespace
}  // namespace nas::test
