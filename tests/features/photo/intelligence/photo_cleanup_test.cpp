// Cleanup: the groups read once per preview (bad ones skipped and counted), the keep choices and the request
// they make, each refusal that keeps a user's photo safe, apply and undo against the stand-in, and the scan poll.
#include "features/photo/intelligence/cleanup_groups.h"
#include "features/photo/intelligence/photo_cleanup_page.h"
#include "nas_core/counted_text.h"
#include "nas_ui/feedback/nas_states.h"
#include "../photo_page_fixture.h"
#include "support/server_words.h"

#include <QCheckBox>
#include <QLabel>

namespace nas::test {
namespace {

// Two duplicate groups that share photo "b", a name-duplicate group with a missing photo, a look-alike group,
// and two objects that are not groups at all.
constexpr const char* kPreview = R"({"missingMd5":1,"md5Candidates":4,
 "duplicate":{"groups":[
   {"key":"md5:1","kind":"duplicate","count":2,"bytesEach":10,"wastedBytes":10,"keepId":"a","ids":["a","b"],
    "items":[{"id":"a","path":"/p/a.jpg","takenAt":0,"size":10,"absent":false},{"id":"b","path":"/p/b.jpg","takenAt":0,"size":10,"absent":false}]},
   {"key":"md5:2","kind":"duplicate","count":2,"bytesEach":10,"wastedBytes":10,"keepId":"c","ids":["b","c"],
    "items":[{"id":"b","path":"/p/b.jpg","takenAt":0,"size":10,"absent":false},{"id":"c","path":"/p/c.jpg","takenAt":0,"size":10,"absent":false}]},
   {"key":"broken","kind":"duplicate","count":"two"},
   7]},
 "nameDuplicate":{"groups":[
   {"key":"name:x","kind":"nameDuplicate","count":2,"bytesEach":10,"wastedBytes":10,"keepId":"gone","ids":["gone","d"],
    "items":[{"id":"gone","path":"/p/gone.jpg","takenAt":0,"size":10,"absent":true},{"id":"d","path":"/p/d.jpg","takenAt":0,"size":10,"absent":false}]}]},
 "similar":{"note":"judged by <b>scene</b>","groups":[
   {"key":"similar:e","kind":"similar","count":2,"bytesEach":10,"wastedBytes":10,"keepId":"zz","ids":["e","f"],
    "items":[{"id":"e","path":"/p/e.jpg","takenAt":0,"size":10,"absent":false},{"id":"f","path":"/p/f.jpg","takenAt":0,"size":10,"absent":false}]},
   {"key":"similar:bad","ids":"nope"}]}})";

// Parses the text afresh on each call, so tests share no groups. The malformed entries must get
// through this step without an exception, since CleanupGroups::read is expected to report them.
PhotoCleanupPreviewResponse preview() { return PhotoCleanupPreviewResponse::fromJson(Json::parse(kPreview)); }

TEST(CleanupGroupsTest, GroupsAreReadInOrderAndBadOnesAreCounted) {
    const CleanupGroups groups = CleanupGroups::read(preview());
    QStringList keys;
    for (const auto* g : groups.all()) keys << g->key;
    // Sections come in the order duplicate, nameDuplicate, similar, and groups within a section
    // stay as the server listed them.
    EXPECT_EQ(keys, (QStringList{"md5:1", "md5:2", "name:x", "similar:e"}));
    // The two are "broken", whose count is a word, and "similar:bad", whose ids is a string
    // instead of an array.
    EXPECT_EQ(groups.skipped, 2) << "two objects fail to read; the number 7 is not a group object";
    EXPECT_EQ(groups.similarNote, "judged by <b>scene</b>");
    EXPECT_TRUE(CleanupGroups::read(PhotoCleanupPreviewResponse{}).all().empty());
}

// Kinds are named in the interface's language at the time of asking, never as the server's raw word.
TEST(CleanupGroupsTest, KindsAreNamedInTheInterfaceLanguage) {
    struct Case {
        const char* kind;
        const char* english;
        const char* chinese;
    };
    // The loader has to be set before the first load() below, which needs it to fetch the
    // language's texts.
    I18n::instance().setLoader(loadLocaleAsset);
    // " Similar" shows that outer spaces and letter case do not matter when a kind is matched.
    // "blurry" is a kind without a name of its own and comes back unchanged in both languages.
    for (const Case& c : {Case{"duplicate", "Identical copies", "完全相同"}, Case{" Similar", "Look-alike photos", "外观相似"},
                          Case{"nameDuplicate", "Same file name", "文件名相同"}, Case{"blurry", "blurry", "blurry"}}) {
        runTask(I18n::instance().load(QStringLiteral("en-US")));
        EXPECT_EQ(cleanupKindLabel(QString::fromUtf8(c.kind)), QString::fromUtf8(c.english)) << c.kind;
        runTask(I18n::instance().load(QStringLiteral("zh-CN")));
        EXPECT_EQ(cleanupKindLabel(QString::fromUtf8(c.kind)), QString::fromUtf8(c.chinese)) << c.kind;
    }
    // I18n is one instance for the whole process and this test has no fixture, so a language left
    // loaded here would carry over into later tests.
    I18n::instance().reset();
}

TEST(CleanupGroupsTest, ChoicesKeepTheirOrderAndMakeTheRequest) {
    const CleanupGroups groups = CleanupGroups::read(preview());
    // find() is dereferenced without a check, so the keys used in these tests must exist in
    // kPreview.
    const PhotoCleanupGroup& first = *groups.find("md5:1");
    const PhotoCleanupGroup& name = *groups.find("name:x");
    CleanupChoices choices;
    choices.setSelected(first, true);
    EXPECT_EQ(choices.keptId(first), "a") << "the server's choice until the user picks";
    // items[0] is "gone", marked absent. The refused call must not select the group as a side
    // effect either.
    EXPECT_FALSE(choices.keep(name, name.items[0])) << "a missing photo cannot be kept";
    EXPECT_FALSE(choices.isSelected("name:x"));
    // Keeping a photo also selects its group; setSelected() was never called for "name:x".
    EXPECT_TRUE(choices.keep(name, name.items[1]));
    EXPECT_TRUE(choices.keep(first, first.items[1]));
    ASSERT_EQ(choices.entries().size(), 2u);
    EXPECT_EQ(choices.entries()[0].first, "md5:1") << "choosing another photo keeps the group's place";
    const auto plan = choices.plan(groups);
    ASSERT_TRUE(plan.problemKey.isEmpty()) << plan.problemKey.toStdString();
    // removeIds is the group's ids without the kept one: "md5:1" holds a and b and keeps b, so a
    // is removed. The absent "gone" is still listed for removal, and a name-duplicate group
    // travels under the kind "duplicate".
    EXPECT_EQ(plan.body.toJson(), Json::parse(R"({"kind":"duplicate","groups":[{"key":"md5:1","keepId":"b","removeIds":["a"]},
                                                                            {"key":"name:x","keepId":"d","removeIds":["gone"]}]})"));
    // Clearing the tick gives up the group's place, unlike choosing another photo, so the order
    // becomes "name:x", "md5:1".
    choices.setSelected(first, false);
    choices.setSelected(first, true);
    EXPECT_EQ(choices.entries().back().first, "md5:1") << "selected again: at the end";
}

TEST(CleanupGroupsTest, RequestsThatCouldLoseAKeptPhotoAreRefused) {
    const CleanupGroups groups = CleanupGroups::read(preview());
    struct Case {
        const char* what;
        std::vector<const char*> select;  // groups ticked as they are
        // The translation key of the refusal; empty means that the plan is accepted.
        QString problem;
    };
    // "similar:e" fails because its keepId "zz" is not among e and f, and "name:x" because "gone"
    // is absent. With "md5:1" keeping a and "md5:2" keeping c, photo b is removed by both and kept
    // by neither, which is allowed.
    for (const Case& c : {Case{"kept id outside the group", {"similar:e"}, "photo.cleanup.refuseKeepOutside"},
                          Case{"kept photo missing", {"name:x"}, "photo.cleanup.refuseKeepAbsent"},
                          Case{"one group removes what another keeps", {"md5:1", "md5:2"}, ""},
                          Case{"clean", {"md5:2"}, ""}}) {
        CleanupChoices choices;
        for (const char* key : c.select) choices.setSelected(*groups.find(key), true);
        EXPECT_EQ(choices.plan(groups).problemKey, c.problem) << c.what;
    }
    // md5:1 keeps a and removes b; md5:2 keeping b must then be refused.
    CleanupChoices overlap;
    overlap.setSelected(*groups.find("md5:1"), true);
    // items[0] of "md5:2" is b, the very photo that "md5:1" removes. The conflict only shows when
    // groups are compared with each other, as each one is valid alone.
    overlap.keep(*groups.find("md5:2"), groups.find("md5:2")->items[0]);
    const auto plan = overlap.plan(groups);
    EXPECT_EQ(plan.problemKey, "photo.cleanup.refuseOverlap");
    // A refused plan carries no groups, so there is nothing in it that could be sent by mistake.
    EXPECT_TRUE(plan.body.groups.empty());
    CleanupChoices mixed;
    mixed.setSelected(*groups.find("md5:2"), true);
    // Keeping e replaces the server's "zz", which would otherwise have the plan refused before its
    // kind could be checked.
    mixed.keep(*groups.find("similar:e"), groups.find("similar:e")->items[0]);
    EXPECT_EQ(mixed.plan(groups).body.kind, "similar") << "any look-alike group makes the whole request similar";
}

class PhotoCleanupPageTest : public PhotoPageTest {
protected:
    // Waits for the scan's state only. The groups are still unread afterwards, because the page
    // does not ask for a preview by itself.
    PhotoCleanupPage* open() {
        auto* page = host(new PhotoCleanupPage(context()));
        EXPECT_TRUE(spinUntil([&] { return page->phash().has_value(); }));
        return page;
    }
    void previewOf(PhotoCleanupPage* page) {
        runTask(page->_previewNow());
        // A failed ASSERT leaves only this helper, not the calling test, so callers still go on to
        // their next line.
        ASSERT_TRUE(page->groups());
    }
};

TEST_F(PhotoCleanupPageTest, APreviewIsAskedOnlyOnRequestAndRefusalsSendNothing) {
    server.addKnob({.pathRegex = "/api/v1/photo/cleanup/preview", .method = "POST", .status = 200, .body = kPreview});
    PhotoCleanupPage* page = open();
    // Leaves time for an unasked preview to reach the server; checking at once would pass even if
    // one were on its way.
    spinFor(100ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/cleanup/preview"), 0);
    ASSERT_TRUE(page->findChild<QWidget*>("cleanupIntro"));
    page->findChild<QAbstractButton*>("cleanupPreview")->click();
    // Both conditions matter: the groups must be stored and the run must be over before the
    // request and the labels are read.
    ASSERT_TRUE(spinUntil([&] { return page->groups().has_value() && !page->previewRunning(); }));
    EXPECT_EQ(lastBody("/api/v1/photo/cleanup/preview"), Json::parse(R"({"limit":50,"similarity":0.92,"includeSimilar":true})"));
    EXPECT_EQ(page->findChild<QLabel*>("cleanupSkipped")->text(), "2 groups could not be read and are not shown");

    // A tap on a missing photo chooses nothing.
    page->tapItem("name:x", 0);
    EXPECT_TRUE(page->choices().empty());
    // The apply button exists only while something is selected, so its absence confirms that the
    // tap had no effect.
    EXPECT_FALSE(page->findChild<QWidget*>("cleanupApply"));
    // The look-alike group keeps a photo outside itself: refused with a message, nothing sent, selection kept.
    page->findChild<QWidget*>("group:similar:e")->findChild<QCheckBox*>("groupTick")->click();
    EXPECT_TRUE(page->choices().isSelected("similar:e"));
    page->findChild<QAbstractButton*>("cleanupApply")->click();
    EXPECT_TRUE(waitSnack("A group keeps a photo that is not one of its own; choose the photo to keep again")) << snack().toStdString();
    // The plan is checked before the person is asked to confirm, so a refusal never gets as far as
    // the dialog.
    EXPECT_FALSE(confirmDialog());
    EXPECT_EQ(requestsTo("/api/v1/photo/cleanup/apply"), 0);
    EXPECT_TRUE(page->choices().isSelected("similar:e"));
    // Choosing a photo of its own makes it fine.
    page->tapItem("similar:e", 1);
    EXPECT_EQ(page->findChild<QWidget*>("group:similar:e")->findChild<QLabel*>("keepLabel")->text(), "Keep: photo 2");
    // The task is held instead of being run to its end, because it waits for the dialog. Running
    // it here would block before the test could press a button.
    auto apply = page->_apply();
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->cancelButton()->click();
    runTask(std::move(apply));
    EXPECT_EQ(requestsTo("/api/v1/photo/cleanup/apply"), 0) << "cancel sends nothing";
    EXPECT_TRUE(page->choices().isSelected("similar:e"));
}

TEST_F(PhotoCleanupPageTest, ApplyThenUndoAgainstTheStandIn) {
    PhotoCleanupPage* page = open();
    previewOf(page);
    ASSERT_FALSE(page->groups()->duplicate.empty()) << "the stand-in's library has copies";
    // A copy, because applying refreshes the page's groups and a reference into the old ones might
    // no longer be valid when the request is compared below.
    const PhotoCleanupGroup group = page->groups()->duplicate.front();
    page->selectGroup(group.key, true);
    const qint64 trashBefore = page->trashTotal();
    auto apply = page->_apply();
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    runTask(std::move(apply));
    const Json sent = lastBody("/api/v1/photo/cleanup/apply");
    EXPECT_EQ(sent["kind"], "duplicate");
    EXPECT_EQ(sent["groups"][0]["keepId"], group.keepId.toStdString());
    // All photos of the group but the kept one are removed, so a group of three would send two
    // ids.
    EXPECT_EQ(sent["groups"][0]["removeIds"].size(), group.ids.size() - 1);
    ASSERT_FALSE(page->lastBatchId().isEmpty());
    auto* result = page->findChild<QWidget*>("cleanupResult");
    EXPECT_TRUE(result) << "the result card outlives the apply's own refresh";
    // The server's batch id is its own key, not words for the person.
    for (QLabel* label : result ? result->findChildren<QLabel*>() : QList<QLabel*>())
        EXPECT_FALSE(label->text().contains(page->lastBatchId())) << label->text().toStdString();
    EXPECT_GT(page->trashTotal(), trashBefore);
    EXPECT_TRUE(page->choices().empty());

    // Copied before the undo, which clears lastBatchId() on success; the request check after it
    // still needs the value.
    const QString batch = page->lastBatchId();
    runTask(page->_undo(batch));
    EXPECT_EQ(lastBody("/api/v1/photo/cleanup/undo"), (Json{{"batchId", batch.toStdString()}}));
    EXPECT_TRUE(waitSnack(countedText(QStringLiteral("photo.cleanupRestored"), qint64(group.ids.size() - 1)))) << snack().toStdString();
    EXPECT_TRUE(page->lastBatchId().isEmpty());
    EXPECT_FALSE(page->findChild<QWidget*>("cleanupResult"));
    // The undo must bring the count back exactly, while the apply was only required to raise it.
    EXPECT_EQ(page->trashTotal(), trashBefore);
}

// A full page of groups is the first of more: the heading says so, so that it does not claim the same total after a
// group was cleaned up; fewer are all there are.
TEST_F(PhotoCleanupPageTest, AFullPageOfGroupsIsCalledTheFirstOfThem) {
    // Replaces the server's preview with the given number of two-photo groups. The index in each
    // id keeps groups from sharing a photo: group 0 has a0 and b0, group 1 has a1 and b1.
    const auto answerWith = [&](int groups) {
        Json list = Json::array();
        for (int i = 0; i < groups; ++i) {
            const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
            // The JSON library turns a braced list into an object only if every element is a pair
            // starting with a string. The list of a and b therefore stays an array, and empty
            // lists are written as Json::array() to be explicit.
            list.push_back({{"key", "md5:" + a}, {"kind", "duplicate"}, {"count", 2}, {"bytesEach", 10}, {"wastedBytes", 10}, {"keepId", a},
                            {"ids", {a, b}},
                            {"items", {{{"id", a}, {"path", "/p/" + a + ".jpg"}, {"takenAt", 0}, {"size", 10}, {"absent", false}},
                                       {{"id", b}, {"path", "/p/" + b + ".jpg"}, {"takenAt", 0}, {"size", 10}, {"absent", false}}}}});
        }
        server.clearKnobs();
        server.addKnob({.pathRegex = "/api/v1/photo/cleanup/preview", .method = "POST", .status = 200,
                        .body = Json{{"missingMd5", 0}, {"md5Candidates", 2 * groups}, {"duplicate", {{"groups", list}}},
                                     {"nameDuplicate", {{"groups", Json::array()}}}, {"similar", {{"groups", Json::array()}}}}.dump()});
    };
    PhotoCleanupPage* page = open();
    // At the limit of 50 the server may hold more, so the heading says "first"; 3 is below the
    // limit and is stated as the total. The int cast gives both pairs the same type, which the
    // braced list needs.
    for (const auto& [groups, shown] : {std::pair{int(PhotoCleanupPage::kPreviewLimit), "first 50 groups"}, std::pair{3, "3 groups"}}) {
        answerWith(groups);
        previewOf(page);
        // Looked up again on every pass, since a new preview may have rebuilt the label.
        auto* count = page->findChild<QLabel*>("groupCount");
        ASSERT_TRUE(count);
        EXPECT_EQ(count->text(), QLatin1String(shown));
    }
}

TEST_F(PhotoCleanupPageTest, AScanIsPolledUntilItEndsAndThenPreviewed) {
    photoState([](testserver::photo::PhotoState& s) { s.phashScanMs = 600; });
    PhotoCleanupPage* page = open();
    runTask(page->_scanPhash());
    ASSERT_TRUE(page->polling());
    ASSERT_TRUE(spinUntil([&] { return !page->polling(); }, 15s));
    // The preview follows the end of polling as a step of its own, so it needs a second wait.
    ASSERT_TRUE(spinUntil([&] { return page->groups().has_value() && !page->previewRunning(); }));
    EXPECT_FALSE(page->phash()->running);
    // One status read comes from opening the page, so at least one more must have come from
    // polling.
    EXPECT_GE(requestsTo("/api/v1/photo/cleanup/phash/status"), 2);
    EXPECT_EQ(requestsTo("/api/v1/photo/cleanup/preview"), 1);

    // A scan that the server refuses must not start the poll, as there would be no end for it to
    // wait for.
    server.addKnob({.pathRegex = "/api/v1/photo/cleanup/phash/scan", .method = "POST", .status = 503, .body = R"({"message":"busy"})"});
    runTask(page->_scanPhash());
    EXPECT_TRUE(waitSnack(toldByServer(503, "busy"))) << snack().toStdString();
    EXPECT_FALSE(page->polling());
}

TEST_F(PhotoCleanupPageTest, AFailedPreviewShowsTheErrorAndKeepsTheLastGroups) {
    PhotoCleanupPage* page = open();
    previewOf(page);
    const std::size_t shown = page->groups()->all().size();
    server.addKnob({.pathRegex = "/api/v1/photo/cleanup/preview", .method = "POST", .status = 500, .body = R"({"message":"slow disk"})"});
    runTask(page->_previewNow());
    ASSERT_TRUE(page->error());
    EXPECT_EQ(page->groups()->all().size(), shown);
    EXPECT_TRUE(page->findChild<ui::NasErrorState*>());
}

// The parts read beside the groups (past cleanups, the trash's count, the scan's state): one that fails is told in
// a snack with the server's words, and a trash never counted shows no count of 0.
TEST_F(PhotoCleanupPageTest, APartThatFailsToLoadIsToldAndShowsNoMadeUpFigure) {
    struct Case {
        const char* name;
        const char* path;
    };
    // The paths are regular expressions, and the closing $ keeps a knob from also catching longer
    // paths that begin the same way, so only one part fails per row.
    for (const Case c : {Case{"past cleanups", "/api/v1/photo/cleanup/batches$"}, Case{"trash count", "/api/v1/photo/trash$"},
                         Case{"scan state", "/api/v1/photo/cleanup/phash/status$"}}) {
        SCOPED_TRACE(c.name);
        server.clearKnobs();
        server.addKnob({.pathRegex = c.path, .method = "GET", .status = 500, .body = R"({"message":"part offline"})"});
        // Hosted directly instead of through open(), which waits for the scan's state and would
        // fail in the row where that read is the one that breaks.
        auto* page = host(new PhotoCleanupPage(context()));
        EXPECT_TRUE(spinUntil([&] { return snack().contains(QStringLiteral("part offline")); })) << snack().toStdString();
        // The other two rows must still get their trash count, which shows that one failed part
        // does not hold back the rest.
        if (QString(c.name) == QLatin1String("trash count")) EXPECT_FALSE(page->findChild<QLabel*>("trashCount"));
        else EXPECT_TRUE(spinUntil([&] { return page->findChild<QLabel*>("trashCount") != nullptr; }));
    }
}

}  // namespace
}  // namespace nas::test
