// How a scrape answer is told to the user.
#include "features/video/detail/video_scrape_outcome.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_ui/feedback/nas_snack.h"
#include "video_test_messages.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace nas {
namespace {

// The table holds short texts with visible placeholders, so the expected lines can be written out
// in full and do not depend on the real translations.
class VideoScrapeOutcome : public ::testing::Test {
protected:
    void SetUp() override {
        test::useMessages({{"video.scrape.done", "Done: {title} from {source}"},
                           {"video.scrape.sidecarKept", "your NFO kept"},
                           {"video.scrape.excluded", "Excluded"},
                           {"video.scrape.notfound", "No match"},
                           {"video.scrape.notConfigured", "Not set up"},
                           {"video.scrape.notConfiguredWith", "Not set up ({reason})"}});
    }
    // The message table belongs to a single shared instance, so it must be cleared or later tests
    // in the same process would read these texts.
    void TearDown() override { I18n::instance().reset(); }
};

// Goes through the model's own JSON reader, so fields that are missing or have an odd type reach
// the code under test as they would from a server.
VideoScrapeResponse answer(const char* json) { return VideoScrapeResponse::fromJson(Json::parse(json)); }

// A missing source leaves its placeholder empty, hence the two spaces before the dot in the second
// line. The sidecar note needs the text "kept-user"; an object in that field adds nothing. The
// reason "excluded" is translated for a skipped item but shown as it stands for one not found. An
// empty reason counts as none, and an unknown status shows its reason or else "No match".
TEST_F(VideoScrapeOutcome, EachStatusHasItsLine) {
    struct Case {
        const char* json;
        const char* text;
    };
    for (const Case& c : {
             Case{R"({"status":"scraped","itemId":"v1","title":"Paper Moon Bay","source":"tmdb"})", "Done: Paper Moon Bay from tmdb"},
             Case{R"({"status":"scraped","itemId":"v1","title":"Paper Moon Bay","sidecar":"kept-user"})",
                  "Done: Paper Moon Bay from  · your NFO kept"},
             Case{R"({"status":"scraped","itemId":"v1","sidecar":{"kept":"user"}})", "Done:  from "},
             Case{R"({"status":"skipped","itemId":"v1","reason":"excluded"})", "Excluded"},
             Case{R"({"status":"skipped","itemId":"v1","reason":"<b>locked</b>"})", "<b>locked</b>"},
             Case{R"({"status":"skipped","itemId":"v1"})", "No match"},
             Case{R"({"status":"notfound","itemId":"v1","reason":"excluded"})", "excluded"},
             Case{R"({"status":"notfound","itemId":"v1","reason":""})", "No match"},
             Case{R"({"status":"unavailable","itemId":"v1"})", "Not set up"},
             Case{R"({"status":"unavailable","itemId":"v1","reason":"no key"})", "Not set up (no key)"},
             Case{R"({"status":"queued","itemId":"v1","reason":"busy"})", "busy"},
             Case{R"({"status":7,"itemId":"v1"})", "No match"},
         })
        EXPECT_EQ(scrapeOutcomeText(answer(c.json)), QString::fromUtf8(c.text)) << c.json;
}

// The page is handed over as a QPointer, so a scrape that ends after the page was closed can be
// recognised by the null pointer.
TEST_F(VideoScrapeOutcome, ShownAsASnackOnlyWhileThePageLives) {
    QWidget window;
    ui::NasSnackHost* host = ui::NasSnackHost::install(&window);
    QPointer<QWidget> page = new QWidget(&window);
    window.resize(400, 300);
    window.show();
    showScrapeOutcome(page, answer(R"({"status":"skipped","itemId":"v1","reason":"excluded"})"));
    EXPECT_EQ(host->currentText(), "Excluded");
    EXPECT_EQ(host->currentDuration(), ui::NasSnackHost::kDefaultDuration);

    delete page;
    showScrapeOutcome(page, answer(R"({"status":"notfound","itemId":"v1"})"));
    // The first snack is already showing, so a second one would have to wait in the queue. Zero
    // means that the call for the deleted page added none.
    EXPECT_EQ(host->queued(), 0u);
}

}  // namespace
}  // namespace nas
