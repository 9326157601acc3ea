// The preview settings: what they show for stored values, and what Save writes.
#include "features/photo/photo_preview_settings_page.h"
#include "nas_core/settings_store.h"
#include "photo_page_fixture.h"

#include <QSlider>

namespace nas::test {
namespace {

// Checks that the preview settings page brings stored numbers into range and writes them back only
// on Save. Each test loads the store from JSON text through open(), which then builds the page on
// it, and compares what the page reports with what the store holds.
class PhotoPreviewSettingsTest : public PhotoPageTest {
protected:
    PhotoPreviewSettingsPage* open(const char* stored) {
        settings.loadFrom(stored);
        return host(new PhotoPreviewSettingsPage(settings.store));
    }
};

TEST_F(PhotoPreviewSettingsTest, StoredValuesAreShownInRangeAndDefaultsWhenAbsentOrNotIntegers) {
    struct Case {
        const char* stored;
        int extent;
        int pageSize;
    };
    // Text and booleans count as absent. Values in range stay as they are, even 150 and 35, while
    // 9000 becomes 320 and -4 becomes 20.
    const Case cases[] = {
        {R"({})", 160, 120},
        {R"({"photo.grid.extent":"200","photo.page.size":true})", 160, 120},
        {R"({"photo.grid.extent":240,"photo.page.size":60})", 240, 60},
        {R"({"photo.grid.extent":150,"photo.page.size":35})", 150, 35},
        {R"({"photo.grid.extent":9000,"photo.page.size":-4})", 320, 20},
        {R"({"photo.grid.extent":12,"photo.page.size":100000})", 100, 200},
    };
    for (const Case& c : cases) {
        PhotoPreviewSettingsPage* page = open(c.stored);
        EXPECT_EQ(page->extent(), c.extent) << c.stored;
        EXPECT_EQ(page->pageSize(), c.pageSize) << c.stored;
        EXPECT_EQ(PhotoPreviewSettingsPage::storedExtent(settings.store), c.extent) << c.stored;
    }
}

TEST_F(PhotoPreviewSettingsTest, MovingChangesNothingUntilSaveWhichWritesIntegers) {
    PhotoPreviewSettingsPage* page = open(R"({"photo.grid.extent":9000})");
    page->setPageSize(80);
    // The key was not in the loaded text, so it must still be missing.
    EXPECT_EQ(settings.store.getInt(PhotoPreviewSettingsPage::kPageSizeKey), std::nullopt);
    click(page, "previewSave");
    ASSERT_TRUE(waitSnack("Settings saved"));
    EXPECT_EQ(settings.store.getInt(PhotoPreviewSettingsPage::kExtentKey), 320) << "an out-of-range value is saved in range";
    EXPECT_EQ(settings.store.getInt(PhotoPreviewSettingsPage::kPageSizeKey), 80);

    // Dragging lands on the steps.
    auto* slider = page->findChild<QSlider*>("previewExtent");
    // The signal is emitted by hand in place of a drag; 231 must land on 240.
    emit slider->sliderMoved(231);
    EXPECT_EQ(page->extent(), 240);
}

}  // namespace
}  // namespace nas::test
