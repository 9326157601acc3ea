// The manual TMDB match: the candidates' second line, what a search sends, the newest search winning, and how
// applying a candidate or leaving the dialog ends it.
#include "features/video/detail/video_detail_fixture.h"
#include "features/video/detail/video_scrape_dialogs.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QLineEdit>
#include <QTest>

namespace nas::test {
namespace {

// Runs tmdbCandidateLine over four mixes of year, score and original title. A part drops out when
// it is absent, and a year of 0 or a score of 0.0 counts as absent too. An original title equal to
// the title, here "Lantern", is left out as a repeat, which is why the second case expects an
// empty line.
TEST(VideoTmdbTexts, TheCandidateLineLeavesOutWhatDoesNotApply) {
    struct Case {
        std::optional<qint64> year;
        std::optional<double> score;
        QString original;
        QString line;
    };
    // The score is rounded to one decimal, so 7.26 reads 7.3 and 6.0 keeps its zero. The separator
    // stands only between parts that are present: with the score missing, 1999 and Other are
    // joined directly.
    for (const Case& c : {Case{2004, 7.26, QStringLiteral("Harbour"), QString::fromUtf8("2004 · ★ 7.3 · Harbour")},
                          Case{0, 0.0, QStringLiteral("Lantern"), QString()},
                          Case{std::nullopt, 6.0, QString(), QString::fromUtf8("★ 6.0")},
                          Case{1999, std::nullopt, QStringLiteral("Other"), QStringLiteral("1999 · Other")}}) {
        VideoTmdbCandidate candidate;
        candidate.title = QStringLiteral("Lantern");
        candidate.year = c.year;
        candidate.score = c.score;
        candidate.originalTitle = c.original;
        EXPECT_EQ(tmdbCandidateLine(candidate), c.line) << c.line.toStdString();
    }
}

class VideoTmdbDialogTest : public VideoDetailPageTest {
protected:
    // The dialog is a child of the fixture's window, which owns it, so tests keep a plain pointer.
    // Showing it sends no search by itself; each test calls search() and can therefore count
    // requests exactly.
    VideoTmdbMatchDialog* dialogFor(VideoItem shown) {
        auto* dialog = new VideoTmdbMatchDialog(*session, std::move(shown), window.get());
        dialog->show();
        return dialog;
    }
    // Needs at least one recorded search, because back() has nothing to return from an empty list.
    Json lastSearch() const { return bodiesOf("POST", "/api/v1/video/tmdb/search").back(); }
};

TEST_F(VideoTmdbDialogTest, SearchesSendTheEditedTitleWithTheItemsKindAndYear) {
    VideoItem episode = item(QStringLiteral("e2"));
    // With the title cleared the field must fall back to the file title, and a year of 0 stands
    // for unknown.
    episode.title.clear();
    episode.year = 0;
    VideoTmdbMatchDialog* dialog = dialogFor(episode);
    EXPECT_EQ(dialog->field()->text(), episode.fileTitle) << "no title: the file title";
    runTask(dialog->search());
    // The whole body is compared, so a "year" key sent for the unknown year would fail here.
    EXPECT_EQ(lastSearch(), (Json{{"q", episode.fileTitle.toStdString()}, {"mediaType", "tv"}}));
    EXPECT_EQ(dialog->candidates().size(), 3u);
    EXPECT_FALSE(dialog->configured()) << "the stand-in has no TMDB key";

    VideoTmdbMatchDialog* film = dialogFor(item(QStringLiteral("m2")));
    // The text is blank once trimmed, so search() ends without a request and the count stays at
    // the 1 sent by the episode's dialog.
    film->field()->setText(QStringLiteral("   "));
    runTask(film->search());
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/tmdb/search").size(), 1u) << "blank: nothing is sent";
    film->field()->setText(QStringLiteral("  Movie 2 "));
    runTask(film->search());
    // The blanks around the title are trimmed before sending, and this item's year is known, so it
    // goes along as a number.
    EXPECT_EQ(lastSearch(), (Json{{"q", "Movie 2"}, {"mediaType", "movie"}, {"year", *item(QStringLiteral("m2")).year}}));
}

TEST_F(VideoTmdbDialogTest, TheNewestSearchWinsAndAFailureStaysInTheDialog) {
    VideoTmdbMatchDialog* dialog = dialogFor(item(QStringLiteral("m3")));
    server.addKnob({.pathRegex = "^/api/v1/video/tmdb/search$", .latencyMs = 500, .status = 200,
                    .body = R"({"items":[],"configured":true})", .times = 1});
    // A QCoro task runs as soon as it is called, up to its first wait, so this request is on its
    // way while the test goes on.
    QCoro::Task<void> older = dialog->search();
    // The slow answer goes to the older search: the newer one starts once the server holds it.
    ASSERT_TRUE(spinUntil([&] { return !bodiesOf("POST", "/api/v1/video/tmdb/search").empty(); }));
    dialog->field()->setText(QStringLiteral("Harbour"));
    runTask(dialog->search());
    // The older search is awaited too, so its late answer has arrived before the checks. Had it
    // been taken over, the list would be empty instead of holding 3 candidates.
    runTask(std::move(older));
    ASSERT_EQ(dialog->candidates().size(), 3u) << "the older, slower answer is dropped";
    EXPECT_EQ(dialog->candidates().front().title, QStringLiteral("Harbour"));
    EXPECT_FALSE(dialog->busy());

    // This search is the newest one, so its failure is reported, while the 3 candidates from the
    // search before remain.
    server.addKnob({.pathRegex = "^/api/v1/video/tmdb/search$", .status = 500, .body = R"({"error":"down"})", .times = 1});
    runTask(dialog->search());
    EXPECT_TRUE(dialog->error().has_value());
    EXPECT_EQ(dialog->candidates().size(), 3u) << "a failure keeps the list";
    EXPECT_TRUE(dialog->isVisible());
}

// Drives the dialog through showTmdbMatchDialog, whose task yields true only when the scrape took
// effect. A "notfound" outcome also closes the dialog but yields false, as does dismissing it.
TEST_F(VideoTmdbDialogTest, ApplyingScrapesByForceAndTheOutcomeDecidesTheAnswer) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;  // none: the stand-in scrapes
        bool result;
    };
    for (const Case& c : {Case{"scraped", std::nullopt, true}, Case{"not found", R"({"status":"notfound","itemId":"m6"})", false}}) {
        server.clearKnobs();
        if (c.answer) server.addKnob({.pathRegex = "^/api/v1/video/scrape/start$", .status = 200, .body = *c.answer, .times = 1});
        // The task stays pending while the dialog is open, so it is held here and awaited only
        // after the click that ends it.
        QCoro::Task<bool> showing = showTmdbMatchDialog(window.get(), *session, item(QStringLiteral("m6")));
        VideoTmdbMatchDialog* dialog = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            // Looks for a visible dialog, since one closed in an earlier round may still be a
            // child of the window.
            for (auto* d : window->findChildren<VideoTmdbMatchDialog*>())
                if (d->isVisible()) dialog = d;
            return dialog != nullptr;
        }));
        runTask(dialog->search());
        // A row's object name carries the TMDB id of its candidate, so the click below must send
        // 9001.
        auto* row = dialog->findChild<ui::NasCard*>(QStringLiteral("tmdbCandidate:9001"));
        ASSERT_NE(row, nullptr) << c.name;
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        EXPECT_EQ(runTask(std::move(showing)), c.result) << c.name;
        // Checked for both outcomes: the request is the same, and only the server's answer decides
        // the result.
        EXPECT_EQ(bodiesOf("POST", "/api/v1/video/scrape/start").back(),
                  (Json{{"id", "m6"}, {"mode", "force"}, {"mediaType", "movie"}, {"tmdbId", 9001}}))
            << c.name;
    }
    QCoro::Task<bool> dismissed = showTmdbMatchDialog(window.get(), *session, item(QStringLiteral("m6")));
    ASSERT_TRUE(spinUntil([&] {
        for (auto* d : window->findChildren<VideoTmdbMatchDialog*>())
            if (d->isVisible()) {
                // Rejecting from inside the wait acts as soon as the dialog is visible, and
                // returning true then ends the wait.
                d->reject();  // Escape or a tap outside
                return true;
            }
        return false;
    }));
    EXPECT_FALSE(runTask(std::move(dismissed)));
}

TEST_F(VideoTmdbDialogTest, AFailedApplyKeepsTheDialogOpenAndOnlyTvCandidatesApplyAsTv) {
    // Has no use limit, unlike the scrape answers below. The second candidate's media type is
    // neither "tv" nor "movie", to show what such a candidate is applied as.
    server.addKnob({.pathRegex = "^/api/v1/video/tmdb/search$", .status = 200,
                    .body = R"({"configured":true,"items":[
                        {"tmdbId":71,"mediaType":"tv","title":"Harbour Nights","originalTitle":"","overview":"","year":2001,"score":6.1,"posterPath":null},
                        {"tmdbId":72,"mediaType":"person","title":"Harbour Crew","originalTitle":"","overview":"","year":null,"score":null,"posterPath":null}]})"});
    VideoTmdbMatchDialog* dialog = dialogFor(item(QStringLiteral("m6")));
    runTask(dialog->search());
    ASSERT_EQ(dialog->candidates().size(), 2u);
    struct Case {
        qint64 tmdbId;
        const char* mediaType;
    };
    // Tmdb id 71 is a tv candidate and is sent as "tv"; 72 is a "person" and is sent as "movie",
    // the type used for whatever is not tv.
    for (const Case& c : {Case{71, "tv"}, Case{72, "movie"}}) {
        server.addKnob({.pathRegex = "^/api/v1/video/scrape/start$", .status = 502, .body = R"({"error":"tmdb unreachable"})", .times = 1});
        // Calls apply() directly instead of clicking a row, so the task can be awaited until the
        // failure has been handled.
        runTask(dialog->apply(dialog->candidates().at(c.tmdbId == 71 ? 0 : 1)));
        EXPECT_TRUE(dialog->isVisible()) << "a failed apply leaves the dialog usable";
        EXPECT_FALSE(dialog->busy());
        ASSERT_TRUE(dialog->error());
        EXPECT_FALSE(dialog->error()->isEmpty());
        const Json sent = bodiesOf("POST", "/api/v1/video/scrape/start").back();
        EXPECT_EQ(sent["tmdbId"], c.tmdbId);
        EXPECT_EQ(sent["mediaType"], c.mediaType);
        EXPECT_EQ(dialog->candidates().size(), 2u) << "the candidates stay listed";
    }
}

}  // namespace
}  // namespace nas::test
