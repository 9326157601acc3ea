// Reading the server's task list and summing up one kind of task per library.
#include "features/video/settings/video_task_rules.h"
#include "nas_core/api/errors.h"
#include "support/run_task.h"
#include "nas_core/i18n.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Feeds hand-written task lists to the parser and the summary rule and compares the results with
// fixed values. The first test builds raw server answers with `task` and checks what `_parseTasks`
// keeps, converts, drops or throws on. The second skips parsing: it builds `VideoTask` values
// directly, sums them up for library L with `_aggregate` and turns the summary into its status
// text, for which the en-US texts have to be loaded first.
Json task(const char* type, const char* state, Json payload, Json more = Json::object()) {
    Json t{{"type", type}, {"state", state}, {"payload", std::move(payload)}};
    t.update(more);
    return t;
}

TEST(VideoTaskRules, ParsingKeepsVideoTasksAndReadsPayloadsGivenAsText) {
    // Six entries go in and four come out: the photo task and the bare string are dropped, so
    // tasks[1] is the third entry here. 45 percent becomes 0.45 and the total 20.7 is cut to 20.
    const Json answer{{"items", Json::array({
                          task("video.scan", "running", Json{{"libraryId", "lib-a"}}, {{"progress", 45}, {"done_count", 9}, {"total_count", 20.7}}),
                          task("photo.scan", "running", Json{{"libraryId", "lib-a"}}),
                          task("video.subtitle.fetch", "done", R"({"libraryId":12})"),
                          task("video.scrape", "pending", "not json"),
                          task("video.scrape", "done", Json{{"libraryId", nullptr}}, {{"progress", "50"}, {"error", nullptr}}),
                          "not an object",
                      })}};
    const std::vector<VideoTask> tasks = _parseTasks(answer);
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(tasks[0].libraryId, "lib-a");
    EXPECT_DOUBLE_EQ(tasks[0].progress, 0.45);
    EXPECT_EQ(tasks[0].doneCount, 9);
    EXPECT_EQ(tasks[0].totalCount, 20);
    EXPECT_EQ(tasks[1].libraryId, "12") << "a number in a text payload matches the library id text";
    EXPECT_FALSE(tasks[2].libraryId);
    EXPECT_FALSE(tasks[3].libraryId);
    EXPECT_EQ(tasks[3].progress, 0) << "a progress that is no number counts as 0";

    // An items value that is no array, or an answer that is no object, gives an empty list instead
    // of an exception.
    EXPECT_TRUE(_parseTasks(Json{{"items", "x"}}).empty());
    EXPECT_TRUE(_parseTasks(Json::array()).empty());
    // Wrong types are not all treated alike: a count given as text or an error given as a number
    // throws, while the progress "50" above was read as 0.
    for (const Json& bad : {task("video.scan", "done", nullptr, {{"done_count", "3"}}), task("video.scan", "done", nullptr, {{"error", 5}})})
        EXPECT_THROW(_parseTasks(Json{{"items", Json::array({bad})}}), RecordTypeError) << bad.dump();
    EXPECT_NO_THROW(_parseTasks(Json{{"items", Json::array({task("other.kind", "done", nullptr, {{"done_count", "3"}})})}}))
        << "only video tasks are read";
}

TEST(VideoTaskRules, SummariesPreferRunningThenPendingThenCountOutcomes) {
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    // The defaults describe a task of library L that has no counts yet, so a case names just the
    // values that matter to it.
    const auto make = [](const char* type, const char* state, qint64 done = 0, qint64 total = 0, double progress = 0) {
        return VideoTask{QLatin1String(type), QLatin1String(state), progress, QStringLiteral("L"), done, total};
    };
    struct Case {
        const char* name;
        std::vector<VideoTask> tasks;
        std::optional<QString> state;
        QString status;
    };
    const Case cases[] = {
        {"running first", {make("video.scan", "done", 5, 5), make("video.scan", "running", 9, 20, 0.45), make("video.scan", "pending")}, "running",
         "Running 9/20"},
        {"pending", {make("video.scrape", "done"), make("video.scrape", "pending", 1, 2)}, "pending", "Waiting"},
        {"one failed two done", {make("video.scrape", "failed"), make("video.scrape", "done"), make("video.scrape", "done")}, "failed", "Failed 1"},
        {"two done", {make("video.scrape", "done"), make("video.scrape.x", "done")}, "done", "Done 2"},
        {"only canceled", {make("video.scrape", "canceled")}, "done", "Done"},
        {"counts of the last with a total", {make("video.scan", "done", 3, 4), make("video.scan", "done", 7, 8), make("video.scan", "done")}, "done",
         "Done 7/8"},
        {"other kinds and libraries", {make("video.index", "running"), VideoTask{"video.scan", "running", 0, QStringLiteral("M")}}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The kind asked for comes from the last task of the case, so the order within a case
        // matters. In "two done" it comes from video.scrape.x, and both tasks must count, which
        // shows that the two types share one kind.
        const QString kind = c.tasks.empty() ? QString() : videoTaskKindOf(c.tasks.back().type);
        // The last case must give no summary: its index task belongs to L but is of another kind,
        // and its scan task belongs to library M.
        const auto summary = _aggregate(c.tasks, QStringLiteral("L"), kind == QLatin1String("other") ? QStringLiteral("scan") : kind);
        ASSERT_EQ(summary.has_value(), c.state.has_value()) << c.name;
        if (!summary) continue;
        EXPECT_EQ(summary->state, *c.state) << c.name;
        EXPECT_EQ(videoTaskStatusText(*summary), c.status) << c.name;
    }
    // The texts live in a shared instance, so they are dropped again before other tests run.
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas::test
