// The performer exclusion dialog against the stand-in (reading answers, searching as one types, the newest search
// winning, chips and ticks, the answer) and the duplicates page storing and applying its answer.
#include "features/video/detail/video_detail_fixture.h"
#include "features/video/duplicates/video_actor_exclude_dialog.h"
#include "features/video/duplicates/video_duplicates_page.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_text_controller.h"

#include <QCheckBox>
#include <QLabel>

namespace nas::test {
namespace {

// An entry counts only if it is an object with both a name and a key. Names and keys are trimmed,
// a missing count reads as 0, and the order of the answer is kept. The total is read separately
// and falls back to 0.
TEST(VideoActorOptions, OnlyWholeEntriesCountInAnswerOrder) {
    struct Case {
        const char* answer;
        std::vector<ActorOption> options;
        qint64 total;
    };
    // In the second answer 7 and "x" are no objects, one entry has an empty name and one has no
    // key, so only Ola Brandt is left, with 2.9 cut to 2. In the third, items is an object instead
    // of an array and the total "3" is text, so both read as nothing. An answer that is itself an
    // array also gives an empty list and 0.
    for (const Case& c : {Case{R"({"items":[{"name":" Rin Oda ","key":" k1 ","count":4},{"name":"Ada Fenwick","key":"k2"}],"total":12})",
                               {{"Rin Oda", "k1", 4}, {"Ada Fenwick", "k2", 0}},
                               12},
                          Case{R"({"items":[7,"x",{"name":"","key":"k3","count":1},{"name":"Mira Holt","count":2},{"name":"Ola Brandt","key":"k5","count":2.9}]})",
                               {{"Ola Brandt", "k5", 2}},
                               0},
                          Case{R"({"items":{"name":"Rin Oda"},"total":"3"})", {}, 0}, Case{R"({})", {}, 0}, Case{R"([1])", {}, 0}}) {
        const Json answer = Json::parse(c.answer);
        EXPECT_EQ(readActorOptions(answer), c.options) << c.answer;
        EXPECT_EQ(readActorTotal(answer), c.total) << c.answer;
    }
}

// Helpers for finding the open dialog and its parts. Chips and check boxes are told apart by their
// "actorKey" property, so tests do not depend on shown names or positions.
class VideoActorExcludeTest : public VideoDetailPageTest {
protected:
    std::vector<testserver::RecordedRequest> actorRequests() const { return requestsTo("GET", "/api/v1/video/actors"); }

    // Opens the dialog as the page does; `answer` receives its answer once it closes.
    ActorExcludeDialog* show(ExcludedActors initial, std::optional<std::optional<ExcludedActors>>& answer) {
        // The coroutine takes everything as parameters and captures nothing, because parameters
        // live in its frame while captures would die with the temporary lambda. The outer optional
        // is filled once the dialog closes; the inner one stays empty on cancel. As `out` is a
        // reference, the caller's variable must outlive the dialog.
        runDetached([](QWidget* host, ApiSession& s, ExcludedActors start, std::optional<std::optional<ExcludedActors>>& out) -> QCoro::Task<void> {
            QCoro::Task<std::optional<ExcludedActors>> asking = showActorExcludeDialog(host, s, std::move(start));
            out = co_await std::move(asking);
        }(window.get(), *session, std::move(initial), answer));
        ActorExcludeDialog* dialog = nullptr;
        // Also waits for the first search, so callers start with a filled list and a settled
        // request count. If the wait gives up, the result can be null.
        spinUntil([&] { return (dialog = openDialog()) != nullptr && !dialog->loading(); });
        return dialog;
    }
    // Skips hidden dialogs, as one that was closed may still be a child of the window. Null means
    // none is open.
    ActorExcludeDialog* openDialog() {
        for (auto* d : window->findChildren<ActorExcludeDialog*>())
            if (d->isVisible()) return d;
        return nullptr;
    }
    // Returns the chips' keys, not their shown names, in the order the chips are found among the
    // dialog's children.
    QStringList chipNames(ActorExcludeDialog* dialog) {
        QStringList keys;
        for (QWidget* chip : dialog->findChildren<QWidget*>(QStringLiteral("actorChip")))
            keys << chip->property("actorKey").toString();
        return keys;
    }
    // Null when the current list has no row for the key, even if that performer is chosen and has
    // a chip.
    QCheckBox* tick(ActorExcludeDialog* dialog, const QString& key) {
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->property("actorKey").toString() == key) return box;
        return nullptr;
    }
};

// Follows one dialog from opening to confirming, then a second one to cancelling. Chips, ticks and
// chosen() are views of the same choice, so each change made through one of them is checked in the
// others.
TEST_F(VideoActorExcludeTest, SearchingPausesForTypingAndTicksBecomeChipsAnsweredInOrder) {
    std::optional<std::optional<ExcludedActors>> answer;
    ActorExcludeDialog* dialog = show({{"k-ada", "Ada Fenwick"}}, answer);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(actorRequests().size(), 1u) << "the first search starts at once";
    EXPECT_EQ(actorRequests().front().target, "/api/v1/video/actors?limit=200");
    EXPECT_GT(dialog->total(), 0);
    EXPECT_EQ(chipNames(dialog), (QStringList{"k-ada"})) << "the excluded performer shows as a chip";

    // The four edits happen without returning to the event loop, so the pause starts over with
    // each one and only the last text, Momo, is searched.
    for (const char* typed : {"M", "Mo", "Mom", "Momo"}) dialog->query()->setText(QString::fromLatin1(typed));
    ASSERT_TRUE(spinUntil([&] { return actorRequests().size() == 2 && !dialog->loading(); }));
    // Waits 100 ms longer than the search delay, so a stray extra search would have been sent and
    // would raise the count above 2.
    spinFor(ActorExcludeDialog::kSearchDelay + std::chrono::milliseconds(100));
    ASSERT_EQ(actorRequests().size(), 2u) << "one search once the typing paused";
    EXPECT_EQ(actorRequests().back().target, "/api/v1/video/actors?q=Momo&limit=200");
    ASSERT_EQ(dialog->options().size(), 1u);
    EXPECT_EQ(dialog->options().front().name, QStringLiteral("Momo Amanattou"));
    EXPECT_GT(dialog->options().front().count, 0);
    tick(dialog, QStringLiteral("Momo Amanattou"))->click();
    EXPECT_EQ(chipNames(dialog), (QStringList{"k-ada", "Momo Amanattou"})) << "the listed performer joins the chips";

    dialog->query()->setText(QStringLiteral("   "));
    // The third request is expected although the text is blank: clearing the filter has to bring
    // back the full list, so q is left out rather than sent empty.
    ASSERT_TRUE(spinUntil([&] { return actorRequests().size() == 3 && !dialog->loading(); }));
    EXPECT_EQ(actorRequests().back().target, "/api/v1/video/actors?limit=200") << "blanks search for nothing";
    // The rows come from a new answer here, so the tick has to be derived from the choice and not
    // carried over from the old check box.
    EXPECT_TRUE(tick(dialog, QStringLiteral("Momo Amanattou"))->isChecked()) << "a new list ticks the chosen ones";

    // A chip's remove control and the clear button untick too.
    for (QWidget* chip : dialog->findChildren<QWidget*>(QStringLiteral("actorChip")))
        if (chip->property("actorKey") == QStringLiteral("Momo Amanattou")) chip->findChild<ui::NasIconButton*>()->click();
    // Only the performer whose chip was removed is gone; the one excluded from the start stays.
    EXPECT_EQ(dialog->chosen(), (ExcludedActors{{"k-ada", "Ada Fenwick"}}));
    EXPECT_FALSE(tick(dialog, QStringLiteral("Momo Amanattou"))->isChecked());
    auto* clear = dialog->findChild<ui::NasButton*>(QStringLiteral("actorClear"));
    EXPECT_TRUE(clear->isEnabled());
    clear->click();
    EXPECT_TRUE(dialog->chosen().empty());
    EXPECT_FALSE(clear->isEnabled()) << "nothing to clear";
    EXPECT_TRUE(chipNames(dialog).isEmpty());

    // The choice is empty at this point, so the order of the next two calls is the order expected
    // in the answer.
    tick(dialog, QStringLiteral("Momo Amanattou"))->click();
    // toggle() needs no listed row: it takes the key together with the name, which the answer must
    // carry.
    dialog->toggle(QStringLiteral("k-ola"), QStringLiteral("Ola Brandt"));
    dialog->findChild<ui::NasButton*>(QStringLiteral("actorConfirm"))->click();
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    // An inner optional without a value would compare unequal, so this also proves that the dialog
    // was confirmed and not cancelled.
    EXPECT_EQ(*answer, (ExcludedActors{{"Momo Amanattou", "Momo Amanattou"}, {"k-ola", "Ola Brandt"}}))
        << "in the order chosen, also performers the list does not show";

    // Emptied first, or the wait for the second dialog would be met at once by the first one's
    // answer.
    answer.reset();
    dialog = show({{"k-ada", "Ada Fenwick"}}, answer);
    // A change is made before cancelling, to show that it is discarded rather than answered.
    dialog->toggle(QStringLiteral("k-ola"), QStringLiteral("Ola Brandt"));
    dialog->findChild<ui::NasButton*>(QStringLiteral("actorCancel"))->click();
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value()) << "cancel answers nothing";
}

TEST_F(VideoActorExcludeTest, OnlyTheNewestSearchLandsAndAFailureLeavesTheChoiceUsable) {
    std::optional<std::optional<ExcludedActors>> answer;
    ActorExcludeDialog* dialog = show({{"k-ada", "Ada Fenwick"}}, answer);
    ASSERT_NE(dialog, nullptr);
    // The older search fails at once, the newer one answers late: the failure is dropped and the spinner stays.
    server.addKnob({.pathRegex = "^/api/v1/video/actors$", .status = 500, .body = R"({"error":"busy"})", .times = 1});
    // Answers for one path are used up in the order they were added: the first search takes the
    // 500, the second this one, 300 ms late.
    server.addKnob({.pathRegex = "^/api/v1/video/actors$", .latencyMs = 300, .status = 200,
                    .body = R"({"items":[{"name":"Rin Oda","key":"k-rin","count":2}],"total":9})", .times = 1});
    // Opening the dialog already sent a search, so the wait below compares with this count instead
    // of with zero.
    const size_t asked = actorRequests().size();
    QCoro::Task<void> older = dialog->load();
    // The newer search may start only when the server has the older one; otherwise the two could
    // swap their prepared answers.
    ASSERT_TRUE(spinUntil([&] { return actorRequests().size() > asked; }));
    QCoro::Task<void> newer = dialog->load();
    // The older search ends with its failure while the newer one is still waiting, which is the
    // moment the next two checks need.
    runTask(std::move(older));
    EXPECT_TRUE(dialog->loading()) << "the newest search is still out";
    EXPECT_FALSE(dialog->error().has_value());
    runTask(std::move(newer));
    EXPECT_EQ(dialog->options(), (std::vector<ActorOption>{{"Rin Oda", "k-rin", 2}}));
    // The label shows the total the server reports, 9, and not the number of rows, which is 1.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("actorTotal"))->text(), tr(QStringLiteral("video.dup.actorTotal"), {{QStringLiteral("count"), QStringLiteral("9")}}));

    // The same failure as before, but now no newer search is running, so it is shown.
    server.addKnob({.pathRegex = "^/api/v1/video/actors$", .status = 500, .body = R"({"error":"busy"})", .times = 1});
    runTask(dialog->load());
    ASSERT_TRUE(dialog->error().has_value());
    EXPECT_NE(dialog->findChild<QLabel*>(QStringLiteral("actorError")), nullptr);
    EXPECT_EQ(chipNames(dialog), (QStringList{"k-ada"})) << "the chips stay";
    dialog->findChild<ui::NasButton*>(QStringLiteral("actorConfirm"))->click();
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    // Confirming works despite the failed search and answers the starting choice unchanged.
    EXPECT_EQ(*answer, (ExcludedActors{{"k-ada", "Ada Fenwick"}}));
}

// Adds the duplicates page to the dialog helpers, so a test can follow an answer into the settings
// file and into the page's next request.
class VideoDuplicatesExclusionTest : public VideoActorExcludeTest {
protected:
    // Returns after the first load has ended, so request counts taken later do not include it. The
    // window owns the page.
    VideoDuplicatesPage* openPage() {
        auto* page = new VideoDuplicatesPage(*session, settings.store, window.get(), &images);
        page->resize(window->size());
        page->show();
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    // Opens the page's dialog, lets `edit` change it, confirms or cancels, and waits for the page.
    void exclude(VideoDuplicatesPage* page, const std::function<void(ActorExcludeDialog*)>& edit, bool confirm = true) {
        // Held while the dialog is open and awaited after the click, since it cannot finish before
        // the dialog answers.
        QCoro::Task<void> opening = page->openActorExclude();
        ActorExcludeDialog* dialog = nullptr;
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog()) != nullptr && !dialog->loading(); }));
        edit(dialog);
        dialog->findChild<ui::NasButton*>(confirm ? QStringLiteral("actorConfirm") : QStringLiteral("actorCancel"))->click();
        runTask(std::move(opening));
        // An answer that changed the exclusions starts a reload, so this wait lets the request
        // counts settle before the caller reads them.
        spinUntil([&] { return !page->loading(); });
    }
    // Reads the settings file itself, not the page's state. No value means the key was never
    // written, which is different from a stored empty choice.
    std::optional<Json> stored() const {
        const Json file = settings.fileJson();
        if (!file.contains("video.dup.excludedActors")) return std::nullopt;
        return file["video.dup.excludedActors"];
    }
};

// Goes through four answers on one page: cancelled, changed, confirmed unchanged, and swapped.
// Storing depends only on confirming, while reloading also needs a different choice.
TEST_F(VideoDuplicatesExclusionTest, TheAnswerIsStoredOnEveryConfirmationAndReloadsOnlyWhenItChanged) {
    VideoDuplicatesPage* page = openPage();
    auto* button = page->findChild<ui::NasButton*>(QStringLiteral("dupActors"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), tr(QStringLiteral("video.dup.actorExclude")));

    size_t loads = requestsTo("GET", "/api/v1/video/duplicates").size();
    // The edit is real, so an ignored cancel would show up both in the file and in the page's
    // exclusions.
    exclude(page, [](ActorExcludeDialog* d) { d->toggle(QStringLiteral("Momo Amanattou"), QStringLiteral("Momo Amanattou")); }, false);
    EXPECT_FALSE(stored().has_value()) << "cancel stores nothing";
    EXPECT_TRUE(page->excludedActors().empty());

    exclude(page, [](ActorExcludeDialog* d) { d->toggle(QStringLiteral("Momo Amanattou"), QStringLiteral("Momo Amanattou")); });
    // Json built from a C string is a JSON string and is not parsed, so this expects text that
    // holds the object, not the object itself.
    EXPECT_EQ(stored(), Json(R"({"Momo Amanattou":"Momo Amanattou"})")) << "kept as the object's text";
    ASSERT_EQ(requestsTo("GET", "/api/v1/video/duplicates").size(), loads + 1);
    // Compares only up to the first name, which leaves open how the space after it is encoded.
    EXPECT_NE(requestsTo("GET", "/api/v1/video/duplicates").back().target.find("excludeActors=Momo"), std::string::npos);
    // Looked up again because the page may have rebuilt its header since the first lookup.
    button = page->findChild<ui::NasButton*>(QStringLiteral("dupActors"));
    EXPECT_EQ(button->text(), "1 performer excluded");
    auto* hidden = page->findChild<QLabel*>(QStringLiteral("dupHidden"));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->text(), "1 performer hidden");

    // Unchanged: stored again (a hand-edited setting becomes the dialog's form), no reload.
    settings.loadFrom(R"({"guide.seen.v1":true,"video.dup.excludedActors":{"Momo Amanattou":"Momo Amanattou"}})");
    // Counted again so that both later checks start here: the unchanged answer adds 0 requests and
    // the swap after it adds 1.
    loads = requestsTo("GET", "/api/v1/video/duplicates").size();
    exclude(page, [](ActorExcludeDialog*) {});
    EXPECT_EQ(stored(), Json(R"({"Momo Amanattou":"Momo Amanattou"})"));
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/duplicates").size(), loads);

    // One out and another in: the same count, still a change.
    exclude(page, [](ActorExcludeDialog* d) {
        // The performer is already chosen, so this toggle takes them out, and the next one adds
        // another. The choice has 1 entry before and after, so comparing sizes alone would miss
        // the change.
        d->toggle(QStringLiteral("Momo Amanattou"), QStringLiteral("Momo Amanattou"));
        d->toggle(QStringLiteral("Hinata Sakuramochi"), QStringLiteral("Hinata Sakuramochi"));
    });
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/duplicates").size(), loads + 1);
    EXPECT_NE(requestsTo("GET", "/api/v1/video/duplicates").back().target.find("excludeActors=Hinata"), std::string::npos);
    EXPECT_EQ(page->excludedActors(), (ExcludedActors{{"Hinata Sakuramochi", "Hinata Sakuramochi"}}));
}

}  // namespace
}  // namespace nas::test
