// Face relations: ranking (weights, the cut to 20, edges between shown people, names), hostile numbers, the
// circle's places, and the page against the stand-in with its pair list and a person's photos.
#include "features/photo/intelligence/face_relations_graph.h"
#include "features/photo/intelligence/photo_face_relations_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "../photo_page_fixture.h"

#include <QLabel>

#include <cmath>

namespace nas::test {
namespace {

QStringList ids(const RelationGraph& g) {
    QStringList out;
    for (const auto& p : g.people) out << p.id;
    return out;
}

TEST(RelationGraphTest, PeopleAreRankedByTheirSharedPhotosAndOnlyPairsAmongThemStay) {
    // p0 is in every pair; the rest get weights 1..24, so the cut to 20 drops the four lightest.
    Json edges = Json::array();
    // This makes 25 people, p0 to p24. p0 weighs 1 + 2 + ... + 24 = 300, and the 20 places go to
    // p0 and p6 to p24.
    for (int i = 1; i <= 24; ++i) edges.push_back({{"a", "p0"}, {"b", "p" + std::to_string(i)}, {"photos", i}});
    // A pair with 0 photos adds nothing to either weight, so it cannot lift p1 over the cut.
    edges.push_back({{"a", "p1"}, {"b", "p24"}, {"photos", 0}});
    edges.push_back({{"a", "p23"}, {"b", "p24"}, {"photos", 2.9}});
    // The plain string among the nodes is skipped and does not spoil the rest of the answer.
    const Json answer = {{"nodes", {{{"id", "p24"}, {"name", "First"}}, {{"id", "p24"}, {"name", "Later"}}, "junk", {{"id", "lonely"}, {"name", "Nobody"}}}},
                         {"edges", edges}};
    const RelationGraph g = RelationGraph::fromAnswer(answer);
    ASSERT_EQ(g.people.size(), 20u);
    EXPECT_EQ(g.people[0].id, "p0");
    EXPECT_EQ(g.people[1].id, "p24") << "24 + 0 + 2";
    EXPECT_EQ(g.people[1].name, "Later") << "a repeated node: the later entry wins";
    EXPECT_FALSE(ids(g).contains("lonely")) << "people without pairs are never shown";
    EXPECT_FALSE(ids(g).contains("p1"));
    EXPECT_TRUE(ids(g).contains("p6"));
    for (const auto& e : g.edges) {
        EXPECT_TRUE(ids(g).contains(e.a) && ids(g).contains(e.b));
        if (e.a == "p23" && e.b == "p24") {
            EXPECT_EQ(e.photos, 2) << "2.9 counts as 2";
        }
    }
    EXPECT_EQ(g.edges.size(), 20u) << "19 pairs with p0 and p23-p24; p1-p24 is dropped with p1";
    // This is the largest single pair, p0 with p24, and not the largest weight of a person.
    EXPECT_EQ(g.heaviestEdge(), 24);
}

TEST(RelationGraphTest, OddAnswersAreReadOrRefused) {
    // A missing list counts as empty, while a list of the wrong type is refused with FormatError,
    // as the next two lines show.
    EXPECT_TRUE(RelationGraph::fromAnswer(Json::object()).people.empty());
    EXPECT_THROW(RelationGraph::fromAnswer(Json{{"edges", "many"}}), FormatError);
    EXPECT_THROW(RelationGraph::fromAnswer(Json{{"nodes", 3}}), FormatError);
    // The first pair joins 7 with itself: it stays among the edges but adds no second person, so
    // two pairs give two people. 1e300 fits no integer type, and converting such a double
    // unchecked is undefined in C++, so it has to be clamped first.
    const RelationGraph self = RelationGraph::fromAnswer(Json{{"edges", {{{"a", 7}, {"b", 7}, {"photos", 3}}, {{"a", 7}, {"b", 8}, {"photos", 1e300}}}}});
    ASSERT_EQ(self.people.size(), 2u);
    EXPECT_EQ(self.people[0].id, "7") << "ids of any scalar are read as text; a huge count saturates the weight instead of wrapping";
    EXPECT_GT(self.edges[1].photos, 0) << "a huge count is clamped, not wrapped";
    EXPECT_EQ(RelationGraph::rank({}, {{"x", "y", 0}}).heaviestEdge(), 0);
}

TEST(RelationGraphTest, TheFirstPersonSitsAboveTheCentreAndTwoFaceEachOther) {
    // The arguments are index, number of people and width. The centre is at half the width and at
    // y 180, and the radius is 0.38 * 360 = 136.8, which puts a single person at (200, 43.2).
    const QPointF one = relationPoint(0, 1, 400);
    EXPECT_DOUBLE_EQ(one.x(), 200);
    EXPECT_NEAR(one.y(), 180 - 0.38 * 360, 1e-9);
    // With two people the second is half a turn further, at y 316.8. The angle functions round,
    // hence the small tolerance.
    const QPointF below = relationPoint(1, 2, 400);
    EXPECT_NEAR(below.x(), 200, 1e-9);
    EXPECT_NEAR(below.y(), 180 + 0.38 * 360, 1e-9);
    // A width of 300 is less than 360, so the radius shrinks to 114 and y becomes 66, while the
    // centre stays at 180.
    EXPECT_NEAR(relationPoint(0, 4, 300).y(), 180 - 0.38 * 300, 1e-9) << "the radius follows a narrow width";
}

class FaceRelationsPageTest : public PhotoPageTest {
protected:
    PhotoFaceRelationsPage* open() {
        auto* page = host(new PhotoFaceRelationsPage(context()));
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
};

TEST_F(FaceRelationsPageTest, ThePairsAreListedHeaviestFirstWithUnnamedPeopleToldApart) {
    // Set before open(), because the page loads as soon as it is there. Only "a" has a node; b and
    // c are known just from their pairs and still count among the 3 people. The lighter pair comes
    // first, so the order on screen has to come from sorting.
    server.addKnob({.pathRegex = "/api/v1/photo/faces/relations", .method = "GET", .status = 200,
                    .body = R"({"nodes":[{"id":"a","name":"Wren Hale"}],"edges":[{"a":"a","b":"b","photos":2},{"a":"a","b":"c","photos":9}]})"});
    PhotoFaceRelationsPage* page = open();
    EXPECT_EQ(page->findChild<QLabel*>("relationsHint")->text(), "3 people · 2 pairs");
    const auto titles = page->findChildren<QLabel*>("pairTitle");
    ASSERT_EQ(titles.size(), 2);
    // Unnamed people are told apart as on the People page, not all called the same.
    EXPECT_EQ(titles[0]->text(), "Wren Hale ↔ Person c");
    EXPECT_EQ(titles[1]->text(), "Wren Hale ↔ Person b");
    EXPECT_EQ(page->findChildren<QLabel*>("pairCount")[0]->text(), "9 photos together");
    EXPECT_EQ(requestsMatching("/api/v1/photo/faces/relations").front().target, "/api/v1/photo/faces/relations?limit=400");
}

TEST_F(FaceRelationsPageTest, NoPairsIsEmptyAndAFailureOffersARetry) {
    server.addKnob({.pathRegex = "/api/v1/photo/faces/relations", .method = "GET", .status = 200, .body = R"({"nodes":[{"id":"a","name":"Solo"}],"edges":[]})",
                    .times = 1});
    PhotoFaceRelationsPage* page = open();
    EXPECT_TRUE(page->findChild<ui::NasEmptyState*>("relationsEmpty"));
    server.addKnob({.pathRegex = "/api/v1/photo/faces/relations", .method = "GET", .status = 500, .body = R"({"message":"graph down"})", .times = 1});
    // Calls the load directly and runs it to its end, so the error can be checked without another
    // wait.
    runTask(page->_load());
    ASSERT_TRUE(page->error());
    auto* error = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    auto* retry = error->findChild<QAbstractButton*>();
    ASSERT_TRUE(retry);
    retry->click();
    // The error is part of the condition, so the wait ends only on a load that succeeded.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error(); }));
    EXPECT_FALSE(page->graph().people.empty()) << "the stand-in's own people share photos";
}

TEST_F(FaceRelationsPageTest, ATapOnAPersonShowsTheirPhotos) {
    PhotoFaceRelationsPage* page = open();
    ASSERT_FALSE(page->graph().people.empty());
    auto* drawing = page->findChild<RelationsDrawing*>("relationsDrawing");
    ASSERT_TRUE(drawing);
    // The click position comes from the drawing itself, and personAt() confirms that it hits
    // person 0. If the click then opens nothing, the layout is not the cause.
    const QPointF at = drawing->pointOf(0);
    ASSERT_EQ(drawing->personAt(at), 0);
    QTest::mouseClick(drawing, Qt::LeftButton, {}, at.toPoint());
    ui::NasTitledDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<ui::NasTitledDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->objectName(), "relationPerson");
    auto* grid = dialog->findChild<ui::NasTileGrid*>("relationPersonGrid");
    ASSERT_TRUE(grid);
    EXPECT_GT(grid->model()->rowCount(), 0);
    EXPECT_TRUE(grid->model()->index(0, 0).data(ui::kNasTileThumbRole).toString().contains("280"));
}

}  // namespace
}  // namespace nas::test
