// The model files page: size texts, the folder's status line, and the error and empty views.
#include "features/photo/intelligence/photo_models_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "../photo_page_fixture.h"

#include <QLabel>

namespace nas::test {
namespace {

// Checks how the model files page words sizes and how it shows what the server reports about the
// model folder. Sizes are tested through a static function without a page; the rest opens the page
// on a prepared answer and waits for loading to end. A failed read must lead to an error view
// whose button reads again.
TEST(PhotoModelsSizeTest, BinaryUnitsWithTheirOwnDecimals) {
    // The unit is chosen before rounding: 1048575 bytes is one short of a megabyte, so it stays in
    // KB and rounds to 1024. KB has no decimals, while MB and GB show one even for a whole number.
    for (const auto& [bytes, text] : {std::pair<qint64, const char*>{1023, "1023 B"}, {1024, "1 KB"}, {1572864, "1.5 MB"}, {1048575, "1024 KB"},
                                      {3221225472LL, "3.0 GB"}, {0, "0 B"}})
        EXPECT_EQ(PhotoModelsPage::sizeText(bytes), text) << bytes;
}

class PhotoModelsTest : public PhotoPageTest {
protected:
    PhotoModelsPage* open() {
        auto* page = host(new PhotoModelsPage(context()));
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
};

TEST_F(PhotoModelsTest, TheStatusLineFollowsTheFolder) {
    struct Case {
        const char* body;
        const char* status;
        int rows;
    };
    // The last row shows that the status follows "exists" while the rows follow "items".
    for (const Case& c : {Case{R"({"dir":"/srv/models","exists":true,"items":[{"name":"face.onnx","size":1572864,"modified":0}]})", "1 model file", 1},
                          Case{R"({"dir":"/srv/models","exists":true,"items":[]})", "0 model files", 0},
                          Case{R"({"dir":"/srv/none","exists":false,"items":[{"name":"x","size":1,"modified":0}]})", "No model files on the server", 1}}) {
        server.clearKnobs();
        server.addKnob({.pathRegex = "/api/v1/photo/ai/models", .method = "GET", .status = 200, .body = c.body});
        PhotoModelsPage* page = open();
        EXPECT_EQ(page->findChild<QLabel*>("modelsStatus")->text(), c.status) << c.body;
        EXPECT_EQ(page->findChildren<QWidget*>("modelRow").size(), c.rows);
        EXPECT_EQ(c.rows == 0, page->findChild<ui::NasEmptyState*>() != nullptr);
    }
    server.clearKnobs();
    server.addKnob({.pathRegex = "/api/v1/photo/ai/models", .method = "GET", .status = 500, .body = R"({"message":"disk"})", .times = 1});
    PhotoModelsPage* page = open();
    auto* error = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    error->findChild<QAbstractButton*>()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->findChild<QLabel*>("modelsDir"); }));
}

}  // namespace
}  // namespace nas::test
