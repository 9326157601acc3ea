// Smart rules: the editor's draft (what it sends, what it refuses, the last second of a day across a DST change),
// the one-line summary, and the rules view's create, open and delete against the stand-in.
#include "features/photo/intelligence/photo_smart_page.h"
#include "features/photo/intelligence/smart_rule_draft.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "../photo_page_fixture.h"
#include "support/wrapped_label.h"
#include "support/server_words.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace nas::test {
namespace {

// Sets the process time zone for one test.
class ScopedTimeZone {
public:
    // Both members are read before the body overwrites TZ. The flag is needed because qgetenv
    // gives an empty value both for a variable that is empty and for one that is not set.
    explicit ScopedTimeZone(const char* zone) : _old(qgetenv("TZ")), _had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; without it, local time could still follow the earlier
        // zone.
        tzset();
    }
    // Restores the state found, removing the variable if there was none, since an empty TZ does
    // not mean the same as an absent one. The change is process-wide, so leaving it would shift
    // dates in later tests.
    ~ScopedTimeZone() {
        if (_had) qputenv("TZ", _old);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray _old;
    // When false, _old holds nothing worth restoring.
    bool _had;
};

// In Berlin the clocks go forward on 31 March 2024, a day of 82800 seconds, and back on 27
// October, a day of 90000. Adding 86399 seconds to the start would end at 00:59:59 on 1 April in
// the first case and at 22:59:59 on the same day in the second.
TEST(SmartRuleDraftTest, TheEndIsTheLastSecondOfTheDayAlsoOnDaysWithoutTwentyFourHours) {
    ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        QDate day;
        qint64 length;
    };
    for (const Case& c : {Case{QDate(2024, 3, 31), 23 * 3600}, Case{QDate(2024, 10, 27), 25 * 3600}, Case{QDate(2024, 6, 1), 24 * 3600}}) {
        const qint64 start = SmartRuleDraft::startOfDay(c.day), end = SmartRuleDraft::endOfDay(c.day);
        // The end is the last second that still counts, so the length is the difference plus one.
        EXPECT_EQ(end - start + 1, c.length) << c.day.toString(Qt::ISODate).toStdString();
        const QDateTime last = QDateTime::fromSecsSinceEpoch(end);
        EXPECT_EQ(last.date(), c.day);
        EXPECT_EQ(last.time(), QTime(23, 59, 59));
    }
}

// finish() gives either a problem key or a name with conditions. A place needs two finite
// coordinates: with only one it is dropped, which is an error only when nothing else is set. A
// radius that cannot be read or overflows, such as 1e999, becomes 10.0 km and does not cost the
// place.
TEST(SmartRuleDraftTest, FinishBuildsOnlyTheConditionsThatAreSet) {
    struct Case {
        const char* what;
        SmartRuleDraft draft;
        // A translation key; empty means that the draft is accepted.
        QString problem;
        Json conditions;
    };
    // Each draft starts with a padded name, so every accepted case checks the trimming too. The
    // edit runs last and can therefore replace the name, as the blank-name case does.
    auto draft = [](auto edit) {
        SmartRuleDraft d;
        d.name = QStringLiteral("  Shore days ");
        edit(d);
        return d;
    };
    const std::vector<Case> cases = {
        {"blank name", draft([](SmartRuleDraft& d) { d.name = "  "; d.scene = "beach"; }), "photo.smartRule.needName", Json()},
        {"nothing set", draft([](SmartRuleDraft&) {}), "photo.smartRule.needCondition", Json()},
        {"latitude alone", draft([](SmartRuleDraft& d) { d.latitude = "39.9"; }), "photo.smartRule.needCondition", Json()},
        {"latitude alone with a scene", draft([](SmartRuleDraft& d) { d.latitude = "39.9"; d.scene = "beach"; }), "", Json{{"scene", "beach"}}},
        {"non-finite coordinates", draft([](SmartRuleDraft& d) { d.latitude = "inf"; d.longitude = "nan"; }), "photo.smartRule.needCondition", Json()},
        {"unreadable radius", draft([](SmartRuleDraft& d) { d.latitude = " 39.9042 "; d.longitude = "116.4074"; d.radius = "far"; }), "",
         Json{{"place", {{"latitude", 39.9042}, {"longitude", 116.4074}, {"radiusKm", 10.0}}}}},
        {"infinite radius", draft([](SmartRuleDraft& d) { d.latitude = "1"; d.longitude = "2"; d.radius = "1e999"; }), "",
         Json{{"place", {{"latitude", 1.0}, {"longitude", 2.0}, {"radiusKm", 10.0}}}}},
        {"favourites alone", draft([](SmartRuleDraft& d) { d.favorite = true; }), "", Json{{"favorite", true}}},
        {"choices", draft([](SmartRuleDraft& d) { d.activity = "hiking"; d.person = "face-2"; }), "", Json{{"activity", "hiking"}, {"faceClusterId", "face-2"}}},
    };
    for (const Case& c : cases) {
        const SmartRuleDraft::Result r = c.draft.finish();
        EXPECT_EQ(r.problemKey, c.problem) << c.what;
        // A refused draft is judged by its key alone; its name and conditions are not looked at.
        if (c.problem.isEmpty()) {
            EXPECT_EQ(r.name, "Shore days") << c.what;
            EXPECT_EQ(r.conditions.toJson(), c.conditions) << c.what;
        }
    }
}

// Takes a rule through of() and finish() as the editor does when nothing is touched. The times
// must survive to the second. A radius the rule did not have is the exception: it is shown as
// "10.0" and sent as 10.0.
TEST(SmartRuleDraftTest, AStoredRuleComesBackUnchanged) {
    // Needed because the stored end is the last second of a day in local time, and this day is one
    // of 23 hours.
    ScopedTimeZone zone("Europe/Berlin");
    PhotoSmartRule rule;
    rule.name = "Trip";
    rule.conditions.place = PhotoSmartRulePlace{39.9042, 116.4074, std::nullopt};
    rule.conditions.from = 1700000123;  // not a midnight: sent back as it was
    rule.conditions.to = SmartRuleDraft::endOfDay(QDate(2024, 3, 31));
    rule.conditions.favorite = true;
    const SmartRuleDraft draft = SmartRuleDraft::of(rule);
    EXPECT_EQ(draft.latitude, "39.9042");
    EXPECT_EQ(draft.radius, "10.0");
    EXPECT_EQ(draft.end, QDate(2024, 3, 31));
    const auto r = draft.finish();
    // The second is 23:15:23 in Berlin on 14 November 2023. finish() takes no arguments, so the
    // draft itself has to keep the exact second and not only the day.
    EXPECT_EQ(r.conditions.from, rule.conditions.from);
    EXPECT_EQ(r.conditions.to, rule.conditions.to);
    EXPECT_EQ(r.conditions.place->radiusKm, 10.0);
    // Changes a copy, so the draft read from the rule stays as it was.
    SmartRuleDraft off = draft;
    off.favorite = false;
    EXPECT_FALSE(off.finish().conditions.toJson().contains("favorite")) << "false is never sent";
    // A stored end that is not the last second of its day moves to it.
    rule.conditions.to = SmartRuleDraft::startOfDay(QDate(2024, 6, 1)) + 3600;
    // The stored end is 01:00:00 on 1 June. Since the editor picks whole days, finish() sends
    // 23:59:59 of that day.
    EXPECT_EQ(SmartRuleDraft::of(rule).finish().conditions.to, SmartRuleDraft::endOfDay(QDate(2024, 6, 1)));
}

// Hosts the page on its rules section with the people and scene labels the test server already
// has. The tests start _editRule, fill in the dialog that editor() finds and run the task to its
// end.
class SmartRulesPageTest : public PhotoPageTest {
protected:
    // The size can be given so that a test can lay the page out at the width of a phone.
    PhotoSmartPage* open(QSize size = QSize(1200, 800)) {
        auto* page = host(new PhotoSmartPage(context(), settings.store, true, QStringLiteral("rules")), size);
        settle(page);
        return page;
    }
    static void settle(PhotoSmartPage* page) { ASSERT_TRUE(spinUntil([&] { return page->loadsRunning() == 0; })); }
    // Each poll looks up the open dialog anew and stops once it is the rule editor, because the
    // dialog appears only after the action has started.
    ui::NasTitledDialog* editor() {
        ui::NasTitledDialog* found = nullptr;
        spinUntil([&] { return (found = openDialog<ui::NasTitledDialog>()) && found->objectName() == "ruleEditor"; });
        return found;
    }
};

// On a phone the hint beside the new-rule button wraps instead of ending in an ellipsis.
TEST_F(SmartRulesPageTest, TheHintWrapsOnAPhone) {
    PhotoSmartPage* page = open(QSize(420, 800));
    // Lets the layout run, since the wrapping can be judged only once the label has its final
    // width.
    spinFor(20ms);
    EXPECT_TRUE(wrapsOntoSeveralLines(page->findChild<QLabel*>("smartRuleHint")));
}

// The parts follow a fixed order: scene, activity, person, place, radius, dates, favourites.
// Coordinates are cut to three decimals, so 39.9042 reads 39.904, and the radius to one. A missing
// end of the date range reads "Any time".
TEST_F(SmartRulesPageTest, TheSummaryNamesEveryConditionInOrder) {
    // Set before the seconds are made, and kept while the page turns them back into dates, so both
    // use the same zone.
    ScopedTimeZone zone("Europe/Berlin");
    PhotoSmartPage* page = open();
    ASSERT_FALSE(page->clusters().empty());
    const PhotoFaceClusterItem named = page->clusters().front();
    // The expected text below dereferences this name, so the test stops here if the first person
    // has none.
    ASSERT_TRUE(named.name);
    struct Case {
        const char* what;
        PhotoSmartRuleConditions conditions;
        QString text;
    };
    PhotoSmartRuleConditions all;
    all.scene = "beach";
    all.activity = "hiking";
    all.faceClusterId = named.id;
    all.place = PhotoSmartRulePlace{39.9042, 116.4074, 5.0};
    all.from = SmartRuleDraft::startOfDay(QDate(2024, 5, 1));
    all.favorite = true;
    PhotoSmartRuleConditions gone;
    // An id that belongs to none of the page's people: the summary falls back to the id and does
    // not leave the condition out.
    gone.faceClusterId = "zz";
    PhotoSmartRuleConditions untilOnly;
    untilOnly.to = SmartRuleDraft::endOfDay(QDate(2024, 3, 31));
    const std::vector<Case> cases = {
        {"all", all, "beach · hiking · " + *named.name + " · 39.904, 116.407 · 5.0 km · 2024-05-01 to Any time · Favorites"},
        {"gone person", gone, "Person zz"},
        {"until only", untilOnly, "Any time to 2024-03-31"},
        {"nothing", {}, ""},
    };
    // Compared as std::string so that a failure prints both texts in readable form.
    for (const Case& c : cases) EXPECT_EQ(page->_conditionsText(c.conditions).toStdString(), c.text.toStdString()) << c.what;
}

// A filled number field shows no placeholder: each one keeps a caption that names it and its unit in view.
TEST_F(SmartRulesPageTest, EachPlaceFieldIsNamedByACaption) {
    PhotoSmartPage* page = open();
    // No rule is passed, so the editor opens for a new one.
    auto edit = page->_editRule(std::nullopt);
    ui::NasTitledDialog* dialog = editor();
    ASSERT_TRUE(dialog);
    spinFor(20ms);
    for (const auto& [field, key] : {std::pair{"ruleLatitude", "photo.smartRule.latitude"}, std::pair{"ruleLongitude", "photo.smartRule.longitude"},
                                     std::pair{"ruleRadius", "photo.smartRule.radiusKm"}}) {
        // Adds the field's name to any failure inside the loop.
        SCOPED_TRACE(field);
        auto* input = dialog->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_TRUE(input);
        // Text in the field hides its placeholder, which is the state in which the caption is
        // needed.
        input->setText(QStringLiteral("10.0"));
        // The caption is found by the field's name plus "Caption", for example ruleRadiusCaption,
        // so the two object names must change together.
        auto* caption = dialog->findChild<QLabel*>(QLatin1String(field) + QStringLiteral("Caption"));
        ASSERT_TRUE(caption);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_EQ(caption->text(), tr(key));
        // The buddy ties the label to its input, so the caption belongs to the field in more than
        // position.
        EXPECT_EQ(caption->buddy(), input);
    }
    // Closes the editor so that the waiting task can end before the page is torn down.
    dialog->reject();
    runTask(std::move(edit));
}

// Takes one rule through its whole life. The first save is refused for want of a condition and the
// same dialog is used again, so the task started at the top ends only with the second save.
TEST_F(SmartRulesPageTest, CreateOpenAndDeleteARule) {
    PhotoSmartPage* page = open();
    EXPECT_TRUE(page->rules().empty());
    // Taken from the page and not written out, so the rule uses a scene that the dropdown offers.
    const QString scene = page->sceneLabels().front().label;

    auto create = page->_editRule(std::nullopt);
    ui::NasTitledDialog* dialog = editor();
    ASSERT_TRUE(dialog);
    // Nothing set: a message, and the dialog keeps what was typed.
    dialog->findChild<QLineEdit*>("ruleName")->setText("Shore");
    dialog->findChild<QAbstractButton*>("ruleSave")->click();
    EXPECT_TRUE(waitSnack("Set at least one condition"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit*>("ruleName")->text(), "Shore");
    auto* sceneBox = dialog->findChild<ui::NasDropdown*>("ruleScene");
    const int sceneRow = sceneBox->findData(scene);
    // A missing entry would give -1, and row 0 is not accepted as a scene either.
    ASSERT_GT(sceneRow, 0);
    sceneBox->setCurrentIndex(sceneRow);
    // Setting the index in code is not a user's choice, so the signal is sent by hand for whatever
    // listens to it.
    emit sceneBox->activated(sceneRow);
    dialog->findChild<QAbstractButton*>("ruleSave")->click();
    runTask(std::move(create));
    // Only the scene appears under conditions: fields left alone are not sent as empty values.
    EXPECT_EQ(lastBody("/api/v1/photo/smart-rules"), (Json{{"name", "Shore"}, {"conditions", {{"scene", scene.toStdString()}}}}));
    EXPECT_TRUE(waitSnack("Rule saved"));
    settle(page);
    ASSERT_EQ(page->rules().size(), 1u);
    // A copy, since the list it comes from is empty once the rule has been deleted.
    const PhotoSmartRule rule = page->rules().front();
    auto* row = page->findChild<QWidget*>("rule:" + rule.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>("ruleSummary")->text(), QStringLiteral("%1 · %2 photos").arg(scene).arg(rule.items));

    runTask(page->_openRule(rule));
    EXPECT_EQ(page->openLabel(), "Shore");
    // An open rule lists at most 60 photos: one that matches 75 shows 60, one that matches 20
    // shows 20.
    EXPECT_EQ(qint64(page->photoList().size()), std::min<qint64>(60, rule.items));
    page->_backToGrid();

    auto remove = page->_deleteRule(rule);
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    runTask(std::move(remove));
    EXPECT_EQ(lastBody("/api/v1/photo/smart-rules/delete"), (Json{{"id", rule.id.toStdString()}}));
    EXPECT_TRUE(waitSnack("Rule deleted"));
    EXPECT_TRUE(page->rules().empty());
}

// Refuses the creation only. The knob is limited to POST because the list is read with GET from
// the same path.
TEST_F(SmartRulesPageTest, FailuresAreSnacksAndTheListStays) {
    PhotoSmartPage* page = open();
    server.addKnob({.pathRegex = "/api/v1/photo/smart-rules", .method = "POST", .status = 500, .body = R"({"message":"full"})"});
    auto create = page->_editRule(std::nullopt);
    ui::NasTitledDialog* dialog = editor();
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit*>("ruleName")->setText("Any");
    dialog->findChild<QLineEdit*>("ruleLatitude")->setText("10");
    dialog->findChild<QLineEdit*>("ruleLongitude")->setText("20");
    // Creating and listing share one path, so the reads are told apart by their method; counting
    // all requests would count the refused POST as well.
    auto listReads = [&] {
        int n = 0;
        for (const auto& r : requestsMatching("/api/v1/photo/smart-rules")) n += r.method == "GET";
        return n;
    };
    // Taken just before saving, so the comparison at the end covers only what the failed save set
    // off.
    const int loads = listReads();
    dialog->findChild<QAbstractButton*>("ruleSave")->click();
    runTask(std::move(create));
    // The radius was left alone, and the editor still sends 10.0 with the two coordinates.
    EXPECT_EQ(lastBody("/api/v1/photo/smart-rules")["conditions"]["place"]["radiusKm"], 10.0);
    EXPECT_TRUE(waitSnack("Error: " + toldByServer(500, "full"))) << snack().toStdString();
    EXPECT_EQ(listReads(), loads) << "no reload after a failure";
}

}  // namespace
}  // namespace nas::test
