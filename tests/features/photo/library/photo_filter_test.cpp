// The filter dialog and the page's filter: outcomes of the choices, reopening, the person chips, and what the
// page asks the server for with a filter, a media type and a year.
#include "features/photo/library/photo_filter_sheet.h"
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_model.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_chip.h"
#include "../photo_page_fixture.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>

namespace nas::test {
namespace {

// Follows a filter from the choices in the sheet to the request the server receives. The first
// test checks the plain functions that turn choices into conditions, labels and a media type, and
// turn a stored start time back into a range choice. The page tests open the sheet in a detached
// coroutine, press its chips, apply, and wait until the page has taken over the conditions. Only
// then do they compare the request body, the summary strip and the list. The media type travels
// beside the conditions and is not part of them.
TEST(PhotoFilterOutcome, ChoicesGiveConditionsLabelsAndTheMediaType) {
    // A leap day, because it has no counterpart three years earlier.
    const QDateTime now(QDate(2024, 2, 29), QTime(15, 30));
    EXPECT_EQ(photoFilterOutcomeOf({}, now), PhotoFilterOutcome{}) << "nothing chosen is the empty outcome";

    const PhotoFilterOutcome typeOnly = photoFilterOutcomeOf({.mediaType = PhotoMediaType::video}, now);
    // The conditions are present though they hold nothing. That sets this outcome apart from the
    // empty one and makes the page use the filter request.
    ASSERT_TRUE(typeOnly.conditions);
    EXPECT_EQ(typeOnly.conditions->toJson(), Json::object()) << "a media type alone sends no condition";
    EXPECT_EQ(typeOnly.labels, QStringList{tr("photo.filter.typeVideo")});
    EXPECT_EQ(typeOnly.mediaType, PhotoMediaType::video);

    const PhotoFilterOutcome all = photoFilterOutcomeOf({.faceClusterId = QStringLiteral("face-2"), .faceName = QStringLiteral("Bo"), .favoriteOnly = true,
                                                         .range = 3, .place = PhotoSmartRulePlace{1, 2, 2.5}, .mediaType = PhotoMediaType::live},
                                                        now);
    // The labels come in a fixed order: type, person, favourites, period, place. The radius of 2.5
    // km is rounded to 3.
    EXPECT_EQ(all.labels, QStringList({tr("photo.filter.typeLive"), "Bo", tr("photo.filter.chipFavorite"), tr("photo.filter.last3Years"),
                                       tr("photo.filter.placeChip", {{"km", "3"}})}));
    ASSERT_TRUE(all.conditions);
    EXPECT_EQ(all.conditions->faceClusterId, "face-2");
    EXPECT_EQ(all.conditions->favorite, true);
    EXPECT_EQ(all.conditions->from, QDate(2021, 2, 28).startOfDay().toSecsSinceEpoch()) << "29 February three years back is 28 February";

    const PhotoFilterOutcome lastYear = photoFilterOutcomeOf({.range = 1}, now);
    // Last year means 365 days of 86,400 seconds, or 31,536,000, counted back from the current
    // second. The three-year choice differs: it goes by the calendar and starts at midnight.
    EXPECT_EQ(lastYear.conditions->from, now.toSecsSinceEpoch() - 31'536'000);
    EXPECT_EQ(lastYear.labels, QStringList{tr("photo.filter.lastYear")});

    struct Reopen {
        qint64 secondsBack;
        int range;
    };
    // Reopening has only the stored start time to go by. 100 seconds back matches no period,
    // exactly 365 days gives 1, a little over two years still gives 1, and three times 365 days
    // gives 3.
    for (const Reopen& r : {Reopen{100, 0}, Reopen{31'536'000, 1}, Reopen{2 * 31'536'000 + 5, 1}, Reopen{3 * 31'536'000, 3}})
        EXPECT_EQ(photoFilterRangeOf(now.toSecsSinceEpoch() - r.secondsBack, now), r.range) << r.secondsBack;
    EXPECT_EQ(photoFilterRangeOf(std::nullopt, now), 0);

    // A place without a radius is labelled with 10 km.
    EXPECT_EQ(photoPlaceLabel({0, 0, std::nullopt}), tr("photo.filter.placeChip", {{"km", "10"}}));
    EXPECT_EQ(photoPlaceLabel({0, 0, 2.4}), tr("photo.filter.placeChip", {{"km", "2"}}));
}

// Opens a page or its filter sheet and returns only once loading has ended or the wait has run
// out.
class PhotoFilterTest : public PhotoPageTest {
protected:
    PhotoPage* open(PhotoPageParams params = {}) {
        auto* page = host(new PhotoPage(context(), settings.store, params), QSize(1200, 800));
        settle(page);
        return page;
    }
    // Waits for the first page and for any further page in progress. It returns void because
    // ASSERT_TRUE needs that; a failure here leaves only this helper, and the calling test goes
    // on.
    void settle(PhotoPage* page) {
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->loadingMore(); }));
        spinFor(20ms);
    }
    // Null when no sheet opens, so callers assert on the result before using it.
    PhotoFilterSheet* sheet() {
        PhotoFilterSheet* found = nullptr;
        spinUntil([&] { return (found = openDialog<PhotoFilterSheet>()) != nullptr && !found->loading(); });
        return found;
    }
};

TEST_F(PhotoFilterTest, ATypeOnlyFilterGoesThroughTheFilterRequestAndClearingReturnsToTheTimeline) {
    PhotoPage* page = open({.year = 2024});
    runDetached(page->_openFilterSheet());
    PhotoFilterSheet* dialog = sheet();
    ASSERT_TRUE(dialog);
    // The chip's object name ends in the number of the enum value, so it follows the enum if that
    // is reordered.
    dialog->findChild<ui::NasChip*>(QStringLiteral("filterType:%1").arg(int(PhotoMediaType::video)))->click();
    spinFor(20ms);
    dialog->apply();
    // The sheet's answer reaches the page through the detached coroutine. Settling first could
    // succeed too early, before the new request has begun.
    ASSERT_TRUE(spinUntil([&] { return page->conditions().has_value(); }));
    settle(page);
    const Json body = lastBody("/api/v1/photo/filter");
    ASSERT_TRUE(body.is_object() && body["conditions"].contains("from") && body["conditions"].contains("to")) << body.dump();
    EXPECT_EQ(body["conditions"]["from"], QDate(2024, 1, 1).startOfDay().toSecsSinceEpoch()) << "the year's range goes in place of from";
    // The last second of 2024: midnight on 1 January 2025 less one.
    EXPECT_EQ(body["conditions"]["to"], QDate(2025, 1, 1).startOfDay().toSecsSinceEpoch() - 1);
    EXPECT_EQ(page->mediaType(), PhotoMediaType::video);
    // The page hides the other types itself, since the conditions sent to the server don't name
    // the type.
    for (const PhotoItem& item : page->visibleItems()) EXPECT_EQ(item.mediaKind, "video");
    auto* summary = page->findChild<QWidget*>(QStringLiteral("photoFilterSummary"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("photoFilterLabels"))->text(), tr("photo.filter.typeVideo"));
    EXPECT_FALSE(summary->findChild<QWidget*>(QStringLiteral("photoFilterTotal"))) << "no total under a media type";
    EXPECT_EQ(page->findChild<ui::NasIconButton*>(QStringLiteral("photoFilter"))->icon(), ui::NasIcon::filterAlt);

    // A media type that hides most items loads on by itself: wait for the end of the list.
    ASSERT_TRUE(spinUntil([&] { return !page->nextCursor() && !page->loadingMore(); }));
    settle(page);
    summary = page->findChild<QWidget*>(QStringLiteral("photoFilterSummary"));
    click(summary, "photoFilterClear");
    settle(page);
    EXPECT_FALSE(page->conditions());
    EXPECT_EQ(page->mediaType(), PhotoMediaType::all);
    EXPECT_EQ(page->year(), 2024) << "the year stays";
    // The list after clearing is the year's range again, not the filter.
    std::string lastList;
    // Keeps the last list request of either kind and passes over the others, such as those for
    // pictures.
    for (const auto& r : server.requests())
        if (targets(r.target, "/api/v1/photo/filter") || targets(r.target, "/api/v1/photo/search")) lastList = r.target;
    // Searching backwards from position 0 can match only there, so this tests that the target
    // starts with the path.
    EXPECT_EQ(lastList.rfind("/api/v1/photo/search?", 0), 0u) << lastList;
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("photoFilterSummary")));
    EXPECT_EQ(page->findChild<ui::NasIconButton*>(QStringLiteral("photoFilter"))->icon(), ui::NasIcon::filterList);
}

TEST_F(PhotoFilterTest, APersonAndFavouritesNarrowTheServerListAndReopenAsChosen) {
    // Thirty named people: only the first 24 get chips.
    library([](testserver::PhotoLibrary& l) {
        // Ids and names are parallel lists, so both must grow together. Only the first item gets
        // one of the new faces, which makes the result below exactly one item.
        for (int i = 0; i < 30; ++i) {
            l.people.push_back("face-x" + std::to_string(i));
            l.personNames.push_back("Person " + std::to_string(i));
        }
        l.items[0].faceIds.push_back("face-x0");
        l.items[0].favorite = true;
    });
    PhotoPage* page = open();
    runDetached(page->_openFilterSheet());
    PhotoFilterSheet* dialog = sheet();
    ASSERT_TRUE(dialog);
    // Thirty people were added to those already there, so the limit is what decides the number of
    // chips.
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("filterPeople"))->findChildren<ui::NasChip*>().size(), std::size_t(PhotoFilterSheet::kPersonChips));
    dialog->findChild<ui::NasChip*>(QStringLiteral("filterPerson:face-x0"))->click();
    spinFor(20ms);
    dialog->findChild<QAbstractButton*>(QStringLiteral("filterFavorite"))->click();
    dialog->apply();
    ASSERT_TRUE(spinUntil([&] { return page->conditions().has_value(); }));
    settle(page);
    const Json body = lastBody("/api/v1/photo/filter");
    // Compares the whole object: conditions that weren't chosen, such as a period or a place, must
    // be absent and not sent as null.
    EXPECT_EQ(body["conditions"], Json::parse(R"({"faceClusterId":"face-x0","favorite":true})"));
    EXPECT_EQ(page->filterLabels(), QStringList({"Person 0", tr("photo.filter.chipFavorite")}));
    ASSERT_EQ(page->items().size(), 1u);
    ASSERT_TRUE(page->filterTotal());
    // The total is present here, unlike under a media type, because the server applied the
    // complete filter.
    EXPECT_EQ(*page->filterTotal(), 1);
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("photoFilterTotal")));

    runDetached(page->_openFilterSheet());
    dialog = sheet();
    ASSERT_TRUE(dialog);
    // The new sheet is filled from the page's current filter, including the person's name for the
    // label.
    EXPECT_EQ(dialog->choices().faceClusterId, "face-x0");
    EXPECT_EQ(dialog->choices().faceName, "Person 0");
    EXPECT_TRUE(dialog->choices().favoriteOnly);
    EXPECT_TRUE(dialog->findChild<ui::NasChip*>(QStringLiteral("filterPerson:face-x0"))->isSelected());
    dialog->reject();
    spinFor(30ms);
    EXPECT_TRUE(page->conditions()) << "cancel changes nothing";

    // Applying with nothing chosen is the same as clearing.
    runDetached(page->_openFilterSheet());
    dialog = sheet();
    ASSERT_TRUE(dialog);
    // Clearing takes effect on the page without a call to apply.
    dialog->clearAll();
    ASSERT_TRUE(spinUntil([&] { return !page->conditions(); }));
    settle(page);
    EXPECT_FALSE(page->conditions());
    EXPECT_TRUE(page->filterLabels().isEmpty());
}

}  // namespace
}  // namespace nas::test
