// The tracker tab over a scripted server: site cards and their actions, the subscription switch, the archive
// libraries, a keyword search with its results, failed sites and excluded candidates, the result card's download
// and link, and the two site dialogs.
#include "core/platform/native_dialogs.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_format.h"
#include "features/discover/discover_grid.h"
#include "features/discover/pt/pt_result_grid.h"
#include "features/discover/pt/pt_site_dialogs.h"
#include "features/discover/pt/pt_tab.h"
#include "features/discover_core/discover_typed_answers.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_switch.h"
#include "support/page_fixture.h"
#include "support/painted_text.h"
#include "support/text_contrast.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/theme/style_spec.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;
using std::chrono::milliseconds;

// Two sites that differ in what matters to the cards: one has digits as its id, a stored key and a
// passed test; the other has a text id and neither key nor test result, so it must read as unset
// and untested.
Json sitesAnswer() {
    return Json::parse(R"({"items": [
        {"id": "17", "name": "Beacon", "kind": "nexusphp", "baseUrl": "https://tracker-b.example", "hasApiKey": true, "lastTestStatus": "ok"},
        {"id": "site-x", "name": "Lantern", "kind": "mteam", "baseUrl": "https://api.tracker-one.example"}]})");
}

// Builds a search answer of any size. Candidate ids count up from 500, seeders alternate between 0
// and 1, and leechers are a fraction to be cut. The first result has a web address and all later
// ones a script address, so position 1 is the one whose link must be refused. Of the two sites,
// Lantern alone reports an error.
Json previewAnswer(int results, int excluded) {
    Json items = Json::array(), out = Json::array();
    for (int i = 0; i < results; ++i)
        items.push_back({{"candidate_id", 500 + i}, {"title", "Quiet.Harbor.2019.1080p." + std::to_string(i)}, {"site_name", "Beacon"},
                         {"resolution", "1080p"}, {"size_bytes", 2147483648LL}, {"seeders", i % 2}, {"leechers", 3.7},
                         {"detail_url", i == 0 ? "https://tracker-b.example/details.php?id=1" : "javascript:alert(1)"}});
    // Each excluded entry is 700 × 1048576 bytes, which reads as 700.0 MB.
    for (int i = 0; i < excluded; ++i)
        out.push_back({{"title", "Quiet.Harbor.CAM." + std::to_string(i)}, {"site_name", "Lantern"}, {"size_bytes", 1048576 * 700},
                       {"excluded_reason", "SIZE_EXCEEDED: 80 GB"}});
    return Json{{"items", items}, {"excluded", out}, {"sites", Json::parse(R"([{"site_name": "Beacon", "error": ""}, {"site_name": "Lantern", "error": "timed out"}])")},
                {"keyword", "quiet harbor"}, {"selected", nullptr}, {"reason", ""}};
}

// Puts a tracker tab in a window and waits until its first data has arrived, so each test starts
// from two sites, two subscriptions and four library folders. Tests then act through the tab, the
// controller or the mouse, and check the requests on the fake server, the snacks or the recorded
// addresses.
class PtTabTest : public ::testing::Test {
protected:
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<DiscoverApiService>()};
    std::shared_ptr<FakeNativeDialogs> dialogs = std::make_shared<FakeNativeDialogs>();
    // Declared after the controller, the dialogs and the server, so it is destroyed before them,
    // and the tab with it.
    std::unique_ptr<QWidget> window;
    // Owned by the window.
    PtTab* tab = nullptr;

    void SetUp() override {
        answerTypedRoutes(*fake.server);
        setNativeDialogs(dialogs);
        // The routes are in place before the tab is built, since its first load would otherwise
        // meet the general answers.
        fake.server->on("GET /api/v1/pt/sites", sitesAnswer());
        // The two rows differ on purpose: the first has a title, a rule and 1 for enabled; the
        // second has an empty title, no rule and the text "true".
        fake.server->on("GET /api/v1/pt/subscriptions", Json::parse(R"({"items": [
            {"id": "s1", "mediaId": 41, "mediaType": "tv", "mediaTitle": "Paper Lanterns", "lastResult": "active", "ruleId": "r1", "enabled": 1},
            {"id": "s2", "mediaId": 42, "mediaType": "movie", "mediaTitle": "", "lastResult": "", "enabled": "true"}]})"));
        // Two folders share the library lib-m under different names, and the mixed library has no
        // name, so grouping, the choice of label and the use for both kinds can all be checked
        // from one list.
        fake.server->on("POST /api/v1/video/source/list", Json::parse(R"({"items": [
            {"id": 1, "path": "/media/films", "mediaType": "movie", "libraryId": "lib-m", "libraryName": "Films"},
            {"id": 2, "path": "/media/films-2", "mediaType": "movie", "libraryId": "lib-m", "libraryName": "Films again"},
            {"id": 3, "path": "/media/all", "mediaType": "mixed", "libraryId": "lib-x", "libraryName": ""},
            {"id": 4, "path": "/media/series", "mediaType": "tv", "libraryId": "lib-t", "libraryName": "Series"}]})"));
        window = std::make_unique<QWidget>();
        window->resize(1000, 900);
        tab = new PtTab(controller, window.get());
        tab->resize(1000, 900);
        window->show();
        // Sites, filter and folders arrive separately, so all three are waited for. If they do not
        // come, the ASSERT ends SetUp and gtest skips the test's body.
        ASSERT_TRUE(spinUntil([&] { return controller.sites().size() == 2 && !controller.filter().empty() && controller.videoSources().size() == 4; }));
        spinFor(milliseconds(20));
    }
    // Clears the global hook, so that the fake does not stay in place for later tests.
    void TearDown() override { setNativeDialogs(nullptr); }

    QStringList labelsIn(QWidget* w) {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>()) out << l->text();
        return out;
    }
};

TEST_F(PtTabTest, SiteCardsAndTheirActions) {
    const QStringList texts = labelsIn(tab->sitesList());
    // The server's kind and test result in the interface's language, never its keys.
    EXPECT_TRUE(texts.contains(QString::fromUtf8("网页站点 · 测试通过 · ") + dtr("discover_settings_token_set"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("API 站点 · 未测试 · ") + dtr("discover_settings_token_unset")));
    EXPECT_EQ(PtTab::siteLine(Json{{"adapter_type", "nexusphp"}, {"last_test_status", "error"}}),
              QString::fromUtf8("网页站点 · 测试失败 · ") + dtr("discover_settings_token_unset"));
    // A kind without a translation is shown as the server sent it.
    EXPECT_EQ(PtTab::siteLine(Json{{"adapter_type", "other"}, {"last_test_status", "untested"}}),
              QString::fromUtf8("other · 未测试 · ") + dtr("discover_settings_token_unset"));
    QStringList tips;
    for (auto* button : tab->sitesList()->findChildren<QAbstractButton*>()) tips << button->toolTip();
    EXPECT_TRUE(tips.contains(dtr("discover_site_token")) && tips.contains(dtr("discover_settings_token_test"))) << tips.join(" | ").toStdString();
    // Makes sure the tips are real words. Had dtr() handed back bare keys, the check above would
    // have matched key against key and still passed.
    EXPECT_TRUE(test::holdsChinese(dtr("discover_site_token")) && test::holdsChinese(dtr("discover_settings_token_test")));

    // A site test tells its outcome in words, a failure as a failure, the server's own words after the client's
    // sentence as the server's; one that got no answer says so.
    ui::NasSnackHost* snacks = ui::NasSnackHost::install(window.get());
    const auto said = [](const char* words) { return tr("error.serverSaid", {{"words", QString::fromUtf8(words)}}); };
    const struct {
        const char* name;
        Json answer;
        QString text;
        bool error, icon;
    } cases[] = {
        {"passed", Json{{"status", "ok"}, {"message", "12 ms"}}, QString::fromUtf8("站点测试通过。") + said("12 ms"), false, true},
        {"failed", Json{{"status", "error"}, {"message", "no credentials stored for this site"}},
         QString::fromUtf8("站点测试失败。") + said("no credentials stored for this site"), true, false},
        {"no verdict", Json{{"status", "queued"}}, QString::fromUtf8("测试完成：queued。"), false, false},
    };
    for (const auto& c : cases) {
        // Each round replaces the answer of the same route while its calls keep adding up, hence
        // the three calls checked after the loop.
        fake.server->on("POST /api/v1/pt/sites/17/test", c.answer);
        runTask(tab->testSite(*rowId(controller.sites()[0])));
        EXPECT_EQ(snacks->currentText(), c.text) << c.name;
        EXPECT_EQ(snacks->currentOptions().error, c.error) << c.name;
        EXPECT_EQ(snacks->currentOptions().icon, c.icon) << c.name;
    }
    fake.server->fail("POST /api/v1/pt/sites/site-x/test", 502, "unreachable");
    runTask(tab->testSite(*rowId(controller.sites()[1])));
    // With no answer from the server the client's fixed sentence stands alone; "unreachable" is
    // not added to it.
    EXPECT_EQ(snacks->currentText(), dtr("discover_settings_token_test_fail"));
    EXPECT_TRUE(snacks->currentOptions().error);
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/sites/17/test").size(), 3u);

    // Delete at once, by the server's own id.
    fake.server->on("POST /api/v1/pt/sites/delete", Json{{"ok", true}});
    // Counted before the delete, so that a later call to the list can be told from the first load.
    const size_t listed = fake.server->callsTo("GET /api/v1/pt/sites").size();
    EXPECT_TRUE(runTask(controller.deleteSite(*rowId(controller.sites()[1]))));
    // The id goes out as the text it came as; it is not a number and must not be turned into one.
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/sites/delete").back().body["id"], "site-x");
    EXPECT_GT(fake.server->callsTo("GET /api/v1/pt/sites").size(), listed) << "the list reloads";
}

TEST_F(PtTabTest, SubscriptionsShowTitleRuleAndSwitch) {
    const auto switches = tab->subscriptionsList()->findChildren<ui::NasSwitch*>("ptSubscriptionSwitch");
    ASSERT_EQ(switches.size(), 2);
    EXPECT_TRUE(switches[0]->isChecked()) << "enabled 1 is on";
    EXPECT_FALSE(switches[1]->isChecked()) << "enabled \"true\" as text is off";
    const auto titles = tab->subscriptionsList()->findChildren<QLabel*>("ptSubscriptionTitle");
    EXPECT_EQ(titles[0]->text(), "Paper Lanterns");
    EXPECT_EQ(titles[1]->text(), "42") << "the media id stands in for a missing title";
    EXPECT_TRUE(labelsIn(tab->subscriptionsList()).contains(PtTab::subscriptionLine(controller.subscriptions()[0])));
    // The second subscription has no rule id, so its line ends in a dash.
    EXPECT_TRUE(PtTab::subscriptionLine(controller.subscriptions()[1]).endsWith(dtr("discover_sub_rule") + " -"));

    fake.server->on("POST /api/v1/pt/subscriptions/upsert", Json{{"ok", true}});
    // A real click on the switch, which was on; the request must therefore carry false.
    QTest::mouseClick(switches[0], Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !fake.server->callsTo("POST /api/v1/pt/subscriptions/upsert").empty(); }));
    // The request carries the whole subscription and not just the switch, so the checks cover the
    // id and the title too.
    const Json body = fake.server->callsTo("POST /api/v1/pt/subscriptions/upsert").back().body;
    EXPECT_EQ(body["id"], "s1");
    EXPECT_EQ(body["enabled"], false);
    EXPECT_EQ(body["mediaTitle"], "Paper Lanterns") << "the stored title is kept";
}

TEST_F(PtTabTest, ArchiveLibrariesAndChoice) {
    const auto movies = PtTab::librariesOf(controller.videoSources(), "movie");
    // Four folders give two film libraries: lib-m once, with the name of its first folder, and the
    // mixed lib-x. The list for series has lib-x and lib-t, also two.
    ASSERT_EQ(movies.size(), 2u) << "one entry per library; mixed ones in both lists";
    EXPECT_EQ(movies[0].id, "lib-m");
    EXPECT_EQ(movies[0].label, "Films");
    EXPECT_EQ(movies[1].label, "/media/all") << "a library without a name shows its path";
    EXPECT_EQ(PtTab::librariesOf(controller.videoSources(), "tv").size(), 2u);

    QComboBox* movie = tab->archiveChoice("movie");
    QComboBox* tv = tab->archiveChoice("tv");
    ASSERT_TRUE(movie && tv);
    // The choice comes from the download settings among the general answers, which hold lib-m for
    // films and nothing for series.
    EXPECT_EQ(movie->currentData().toString(), "lib-m") << "the stored choice";
    EXPECT_EQ(tv->currentIndex(), 0) << "no stored choice: the default item";

    ASSERT_TRUE(runTask(tab->chooseLibrary("tv", "lib-t")));
    // The settings are sent as a whole, so changing the series library must carry the other stored
    // values along unchanged.
    const Json sent = fake.server->callsTo("POST /api/v1/pt/download/settings").back().body;
    EXPECT_EQ(sent["tvLibraryId"], "lib-t");
    EXPECT_EQ(sent["movieLibraryId"], "lib-m") << "the other kind is sent as stored";
    EXPECT_EQ(sent["minSeeders"], 0);

    // Starts from an empty filter, so every value but the given library is a default. No value for
    // the film library leaves it empty. The whole object is compared, so a field added to the
    // filter has to be added here as well.
    const Json full = PtTab::filterWith(Json::object(), std::nullopt, QString("lib-t"));
    EXPECT_EQ(full, Json::parse(R"({"movie_library_id": "", "tv_library_id": "lib-t", "site_ids": [], "quality": "all", "hdr": "all",
        "audio_langs": [], "max_size_bytes": 0, "min_seeders": 0, "excluded_keywords": [], "scan_interval_minutes": 60, "auto_download": true})"));
}

TEST_F(PtTabTest, SearchResultsFailedSitesAndExcluded) {
    // The answer is delayed, so the searching state can be seen before the results arrive.
    fake.server->on("POST /api/v1/pt/downloads/preview", previewAnswer(3, 31), 80);
    tab->searchField()->setText("quiet harbor");
    tab->search();
    // First the sign must appear, then the search must end; checking just the end could pass
    // before the search had begun.
    EXPECT_TRUE(spinUntil([&] { return tab->searchingShown(); }));
    ASSERT_TRUE(spinUntil([&] { return !controller.searching(); }));
    EXPECT_FALSE(tab->searchingShown());
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/downloads/preview").back().body["keyword"], "quiet harbor");
    EXPECT_EQ(tab->results()->model()->rowCount(), 3);
    // The heading gives the full number, 31, while the list below stops at kExcludedShown lines.
    EXPECT_EQ(tab->excludedHeading()->text(), dtr("discover_pt_excluded") + "（31）");
    EXPECT_EQ(tab->excludedList()->findChildren<QLabel*>().size(), PtTab::kExcludedShown);
    // 734003200 bytes divided by 1048576 are 700.0 MB, and the reason is the same text the shared
    // formatter gives for the server's code.
    EXPECT_EQ(PtTab::excludedLine(controller.ptExcluded()[0]),
              "· Quiet.Harbor.CAM.0 · Lantern · 700.0 MB · " + ptExcludedReasonText("SIZE_EXCEEDED: 80 GB"));
    // Beacon came back with an empty error and is not listed; the heading is the first label.
    EXPECT_EQ(labelsIn(tab->siteErrors()), QStringList({dtr("discover_pt_site_error"), "· Lantern: timed out"}));
    // A line longer than its two lines ends the second in an ellipsis, not cut off mid-word below it.
    QLabel* line = tab->excludedList()->findChildren<QLabel*>().front();
    // The text is set straight on the label, long enough to need far more than two lines.
    line->setText(QStringLiteral("· Quiet Harbor Remastered Extended Edition ").repeated(20));
    // The line shows and gets its height some turns of the event loop after it was added: its holder below the grid
    // is laid out, then the grid gives that part the height it asks for.
    ASSERT_TRUE(spinUntil([&] { return line->isVisible() && line->height() == line->maximumHeight(); })) << line->height();
    // Holds the premise: a text that fitted in two lines would need no ellipsis, and the check
    // below would mean nothing.
    ASSERT_GT(line->fontMetrics().horizontalAdvance(line->text()), 2 * line->width());
    // Records the strings the label paints, since text() would still return the full line whatever
    // is drawn.
    test::PaintedTextRecorder painted(line->size());
    line->render(&painted);
    ASSERT_FALSE(painted.texts().isEmpty());
    EXPECT_TRUE(painted.texts().join(QString()).trimmed().endsWith(QChar(0x2026))) << painted.texts().join(u'|').toStdString();

    // A failed search keeps what was shown.
    fake.server->fail("POST /api/v1/pt/downloads/preview", 500, "search broke");
    runTask(controller.runSearch(QString("other")));
    EXPECT_EQ(tab->results()->model()->rowCount(), 3);
}

// The download button holds its whole label in either language, and the counts, the link and the button keep apart
// on a card of any width (a fixed button cut "Download" to "Downloa"; a narrow card drew the link over the counts).
TEST_F(PtTabTest, ResultCardActionsKeepTheirLabelAndKeepApartAtEveryWidth) {
    // The second row gets five-digit counts, the first keeps 0 and 3, so both a wide and a narrow
    // block of counts are tried.
    Json answer = previewAnswer(2, 0);
    answer["items"][1]["seeders"] = 12345;
    answer["items"][1]["leechers"] = 67890;
    fake.server->on("POST /api/v1/pt/downloads/preview", answer);
    runTask(controller.runSearch(QString("quiet")));
    PtResultGrid* grid = tab->results();
    I18n::instance().setLoader(loadLocaleAsset);
    for (const char* locale : {"en-US", "zh-CN"}) {
        // Loaded anew for each language while the results stay, so the same cards are measured
        // with both labels.
        runTask(I18n::instance().load(QLatin1String(locale)));
        for (const int width : {260, 420, 700, 1200}) {
            SCOPED_TRACE(testing::Message() << locale << " " << width << " px");
            tab->resize(width, 900);
            spinFor(milliseconds(20));
            for (int row = 0; row < 2; ++row) {
                const Json& result = controller.ptResults()[size_t(row)];
                // Asked for again after every resize, since the cards move and change width with
                // the tab.
                const QRect card = grid->cardRect(row);
                const PtResultCard::ActionLine actions = PtResultCard::actionLine(grid, card, result);
                // Measures with a 9 point demi-bold font set up here; a change to the card's font
                // has to be repeated in this place.
                QFont font = grid->font();
                font.setPointSizeF(9);
                font.setWeight(QFont::DemiBold);
                const QFontMetrics metrics(font);
                // The right edge of the counts: 12 pixels of margin, two icons of 15 and two gaps
                // of 10 make 62, plus the width of both numbers. The link and the button must
                // begin at or beyond it.
                const int countsEnd = card.left() + 12 + 2 * 15 + 2 * 10 + metrics.horizontalAdvance(QString::number(PtResultCard::countOf(result, "seeders"))) +
                                      metrics.horizontalAdvance(QString::number(PtResultCard::countOf(result, "leechers")));
                EXPECT_GE(actions.download.left(), countsEnd) << "row " << row;
                // On the narrowest width the link may give way; from 420 pixels on it must be
                // there.
                if (width >= 420) EXPECT_FALSE(actions.link.isEmpty());
                if (!actions.link.isEmpty()) {
                    EXPECT_GE(actions.link.left(), countsEnd) << "row " << row;
                    EXPECT_LT(actions.link.right(), actions.download.left());
                }
                // A card keeps its minimum width unless the tab itself is narrower: at 260 pixels
                // the limit is 260 - 48 = 212.
                EXPECT_GE(card.width(), std::min(PtResultGrid::kMinCardWidth, width - 48)) << "row " << row;
                EXPECT_TRUE(card.contains(actions.download));
                if (width >= 420) EXPECT_TRUE(actions.labelShown) << "row " << row;
                // Of the button's width 38 pixels are not available to the label; what is left
                // must hold the whole word.
                if (actions.labelShown) EXPECT_GE(actions.download.width() - 30 - 8, metrics.horizontalAdvance(dtr("download")));
            }
        }
    }
    I18n::instance().reset();
}

// The seeder and leecher counts are read on the card in both schemes: none is drawn in a switched-off colour.
TEST_F(PtTabTest, ResultCardCountsReadOnTheCardInBothSchemes) {
    // The first row has no seeders and the second has one, so a zero is measured as well as a
    // count above it.
    fake.server->on("POST /api/v1/pt/downloads/preview", previewAnswer(2, 0));
    runTask(controller.runSearch(QString("quiet")));
    PtResultGrid* grid = tab->results();
    for (const ui::NasBrightness brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        const ui::NasTheme theme = ui::NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", "aurora");
        // Installed on the window, so the grid inside takes the scheme over; the spin after it
        // lets the cards repaint before they are grabbed.
        ui::NasStyleScope::install(window.get(), theme, ui::nasStyleSpec(ui::nasUiStyleFromId("aurora"), brightness, theme.colors));
        spinFor(milliseconds(50));
        const QImage shot = grid->viewport()->grab().toImage();
        for (int row = 0; row < 2; ++row) {
            const Json& result = controller.ptResults()[size_t(row)];
            const QRect card = grid->cardRect(row);
            // The button's rectangle is used for its height alone: the counts lie on the same
            // line, at the left of the card.
            const QRect line = PtResultCard::actionLine(grid, card, result).download;
            QFont font = grid->font();
            font.setPointSizeF(9);
            // Walks the line as the card lays it out. A number 8 pixels wide makes the first count
            // 15 + 8 = 23 wide, and the next begins 23 + 10 = 33 further on.
            int x = card.left() + 12;
            for (const char* count : {"seeders", "leechers"}) {
                // The seeders are measured in demi-bold and the leechers in normal weight; with
                // the wrong weight the second rectangle would drift off its number.
                font.setWeight(QString(count) == "seeders" ? QFont::DemiBold : QFont::Normal);
                const int width = 15 + QFontMetrics(font).horizontalAdvance(QString::number(PtResultCard::countOf(result, count)));
                // Begins 15 pixels in, so the icon is left out and just the digits are measured.
                EXPECT_GE(inkContrastIn(shot, QRect(x + 15, line.top(), width - 15, line.height())), 4.5)
                    << (brightness == ui::NasBrightness::dark ? "dark" : "light") << " row " << row << " " << count;
                x += width + 10;
            }
        }
    }
}

TEST_F(PtTabTest, ResultCardDownloadsOnceAndOpensOnlyWebLinks) {
    fake.server->on("POST /api/v1/pt/downloads/preview", previewAnswer(2, 0));
    runTask(controller.runSearch(QString("quiet")));
    spinFor(milliseconds(20));
    PtResultGrid* grid = tab->results();
    // A fraction is cut, 3.7 to 3, and a missing count is 0.
    EXPECT_EQ(PtResultCard::countOf(controller.ptResults()[0], "leechers"), 3);
    EXPECT_EQ(PtResultCard::countOf(Json::object(), "seeders"), 0);

    // The delay keeps the first send open while the second click arrives.
    fake.server->on("POST /api/v1/pt/downloads/submit", Json{{"ok", true}}, 60);
    const QRect card = grid->cardRect(0);
    const PtResultCard::ActionLine actions = PtResultCard::actionLine(grid, card, controller.ptResults()[0]);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, actions.download.center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, actions.download.center());  // while sending
    // Kept by candidate id, and 500 is the id of the first result.
    EXPECT_TRUE(grid->submissions()->isSending(500));
    ASSERT_TRUE(spinUntil([&] { return grid->submissions()->isSubmitted(500); }));
    grid->download(0);  // and after
    spinFor(milliseconds(20));
    // Three tries, one request: the second fell into the running send, the third came after the
    // success.
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/downloads/submit").size(), 1u);
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/downloads/submit").back().body["candidateId"], 500);
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    // Attached after the first download has finished, so the one signal it waits for belongs to
    // the second.
    QSignalSpy outcomes(grid->submissions(), &CandidateSubmissions::finished);
    fake.server->fail("POST /api/v1/pt/downloads/submit", 409, "already queued");
    grid->download(1);
    ASSERT_TRUE(spinUntil([&] { return outcomes.size() == 1; }));
    EXPECT_FALSE(outcomes[0][0].toBool());
    // The message is a live text, read through the dereference, and it has to contain the server's
    // own words.
    EXPECT_TRUE((*outcomes[0][1].value<LiveText>()).contains("already queued"));
    EXPECT_FALSE(grid->submissions()->isSubmitted(501)) << "a failed send can be tried again";
    I18n::instance().reset();

    // The rectangles worked out before the download are used again; they still fit because the tab
    // has not been resized and the results are the same.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, actions.link.center());
    ASSERT_EQ(dialogs->openedUrls.size(), 1);
    EXPECT_EQ(dialogs->openedUrls[0].toString(), "https://tracker-b.example/details.php?id=1");
    EXPECT_FALSE(grid->openLink(1)) << "a script address is never opened";
    EXPECT_EQ(dialogs->openedUrls.size(), 1);

    // No browser to open it in: said, with the address to open by hand.
    ui::NasSnackHost* snacks = ui::NasSnackHost::install(window.get());
    // From here the fake reports that the address could not be opened, which is what the page has
    // to tell the user.
    dialogs->openUrlResult = false;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, actions.link.center());
    EXPECT_TRUE(snacks->isShowing());
    EXPECT_TRUE(snacks->currentOptions().error);
    EXPECT_TRUE(snacks->currentText().contains("https://tracker-b.example/details.php?id=1")) << snacks->currentText().toStdString();
    dialogs->openUrlResult = true;
}

TEST_F(PtTabTest, AddSiteFormChecksAndMap) {
    struct Case {
        const char* priority;
        const char* timeout;
        qint64 priorityOut;
        qint64 timeoutOut;
    };
    // Text that is no number and an empty field fall back to 0 for the priority and 20000 for the
    // timeout. Spaces around a number are ignored, a negative priority is kept, and 99999 goes
    // through without being capped.
    for (const Case& c : {Case{"abc", "", 0, 20000}, Case{" 12 ", "500", 12, 500}, Case{"-5", "99999", -5, 99999}}) {
        SiteForm f;
        f.name = "  Beacon ";
        // The address is trimmed but otherwise kept as typed, and a scheme in capitals still
        // passes the check.
        f.apiBaseUrl = " HTTPS://tracker-b.example ";
        f.priority = c.priority;
        f.timeoutMs = c.timeout;
        const Json map = f.toSiteMap();
        EXPECT_EQ(map["priority"], c.priorityOut) << c.priority;
        EXPECT_EQ(map["timeout_ms"], c.timeoutOut) << c.timeout;
        EXPECT_EQ(map["name"], "Beacon");
        EXPECT_EQ(map["api_base_url"], "HTTPS://tracker-b.example");
        EXPECT_EQ(f.problemKey(), "");
    }
    SiteForm f;
    // A name of spaces counts as missing. The address is valid here, so the name is the sole
    // problem to report.
    f.name = "   ";
    f.apiBaseUrl = "https://tracker-b.example";
    EXPECT_EQ(f.problemKey(), "discover_site_name_required");
    f.name = "Beacon";
    // Another scheme, no scheme and a single slash are each refused.
    for (const char* url : {"ftp://tracker-b.example", "tracker-b.example", "https:/x"}) {
        f.apiBaseUrl = url;
        EXPECT_EQ(f.problemKey(), "discover_site_api_invalid") << url;
    }
    f.apiBaseUrl = "https://tracker-b.example";
    // Both credentials are filled in, and the sign-in mode decides which one goes into the map:
    // the other key stays but is empty. The token is used until the mode is set to cookie.
    f.token = "tok";
    f.cookie = "c=1";
    EXPECT_EQ(f.toSiteMap()["cookie"], "");
    f.authMode = "cookie";
    EXPECT_EQ(f.toSiteMap()["token"], "");
    EXPECT_EQ(f.toSiteMap()["cookie"], "c=1");
}

TEST_F(PtTabTest, AddSiteDialogSavesOrShowsTheFailure) {
    auto* dialog = new AddSiteDialog(controller, window.get());
    dialog->show();
    EXPECT_EQ(dialog->field("api")->text(), AddSiteDialog::kDefaultApiBaseUrl);
    EXPECT_EQ(dialog->field("token")->echoMode(), QLineEdit::Password);
    dialog->field("name")->setText("Beacon Two");
    dialog->setAuthMode("cookie");
    EXPECT_TRUE(dialog->field("token")->isHidden());
    // A cookie is typed and the mode then switched back, so the hidden field still holds text when
    // the form is saved. The request must leave it out.
    dialog->cookieField()->setPlainText("uid=1");
    dialog->setAuthMode("api");
    dialog->field("token")->setText(" secret-token ");

    fake.server->fail("POST /api/v1/pt/sites/upsert", 409, "name taken");
    runTask(dialog->save());
    ASSERT_TRUE(dialog->isVisible()) << "a failure keeps the dialog open";
    const Json sent = fake.server->callsTo("POST /api/v1/pt/sites/upsert").back().body;
    // The token is sent without the spaces typed around it.
    EXPECT_EQ(sent["apiKey"], "secret-token");
    EXPECT_FALSE(sent.contains("cookie")) << "only the shown credential is sent";
    EXPECT_EQ(sent["kind"], "mteam");

    // Takes the place of the failing answer; the same dialog is saved again with its fields as
    // they are.
    fake.server->on("POST /api/v1/pt/sites/upsert", Json{{"ok", true}});
    // The dialog may be deleted once it closes, so it is watched through a QPointer, which turns
    // null instead of dangling.
    QPointer<AddSiteDialog> alive(dialog);
    runTask(dialog->save());
    EXPECT_TRUE(spinUntil([&] { return !alive || !alive->isVisible(); }));
}

// In a window with room for it the add-site dialog shows every field and switch row without scrolling, in either
// sign-in mode (its fields sat in a short scroll area that cut the switch rows at its edge).
TEST_F(PtTabTest, AddSiteDialogShowsEveryFieldWhereTheWindowHasRoom) {
    // The window gets its size before the dialog is built, so the dialog has that room from the
    // start.
    window->resize(1600, 1000);
    spinFor(milliseconds(20));
    auto* dialog = new AddSiteDialog(controller, window.get());
    dialog->show();
    for (const char* mode : {"api", "cookie"}) {
        SCOPED_TRACE(mode);
        // Each mode shows a different credential field, so the height of the form is checked after
        // every switch.
        dialog->setAuthMode(mode);
        spinFor(milliseconds(30));
        auto* scroll = dialog->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        // A maximum of 0 means there is nothing to scroll: the content fits in the viewport.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
            << "viewport " << scroll->viewport()->height() << " for content " << scroll->widget()->height();
        for (auto* toggle : dialog->findChildren<ui::NasSwitch*>()) {
            // The switch is mapped into the viewport's coordinates, and its whole rectangle has to
            // lie inside.
            const QRect at(toggle->mapTo(scroll->viewport(), QPoint()), toggle->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(at)) << "a switch row cut at the edge";
        }
    }
    dialog->reject();
}

// An open site dialog follows a change of language; what was typed and the chosen sign-in mode stay.
TEST_F(PtTabTest, AddSiteDialogFollowsTheLanguageAndKeepsWhatWasTyped) {
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    auto* dialog = new AddSiteDialog(controller, window.get());
    dialog->show();
    dialog->field("name")->setText("Harbour tracker");
    dialog->setAuthMode("cookie");
    // Holds the premise: there must be Chinese on show now, or finding none after the change would
    // prove nothing.
    ASSERT_FALSE(nas::test::chineseShown(dialog).isEmpty());

    runTask(I18n::instance().load(QStringLiteral("en-US")));
    // The new texts are loaded first and the revision raised after, so whatever reacts to the
    // revision already finds the new language.
    I18nRevision::instance().increment();
    // Carries out pending deleteLater() calls at once; otherwise widgets that were replaced could
    // still be found with their old Chinese texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nas::test::chineseShown(dialog), QStringList());
    EXPECT_EQ(dialog->windowTitle(), dtr("discover_pt_add_site"));
    EXPECT_EQ(dialog->field("name")->text(), "Harbour tracker");
    EXPECT_EQ(dialog->form().authMode, "cookie");
    dialog->reject();
    I18n::instance().reset();
}

TEST_F(PtTabTest, TokenDialogSavesForIntegerIdsOnly) {
    fake.server->on("POST /api/v1/pt/sites/upsert", Json{{"ok", true}});
    // The first site has the id "17", digits held as text. It is accepted as an integer id and
    // sent back as the same text.
    auto* dialog = new SetTokenDialog(controller, controller.sites()[0], window.get());
    dialog->show();
    EXPECT_EQ(dialog->tokenField()->text(), "") << "the stored token is never shown";
    dialog->tokenField()->setText("  fresh ");
    runTask(dialog->save());
    const Json sent = fake.server->callsTo("POST /api/v1/pt/sites/upsert").back().body;
    EXPECT_EQ(sent["id"], "17");
    EXPECT_EQ(sent["apiKey"], "fresh");

    // Counts the calls to every route, so the save below may not reach the server in any way.
    const size_t before = fake.server->calls.size();
    // The id "x" is no integer, so saving ends without a request even though a token has been
    // typed.
    auto* noId = new SetTokenDialog(controller, Json{{"id", "x"}, {"name", "No id"}}, window.get());
    noId->show();
    noId->tokenField()->setText("t");
    runTask(noId->save());
    EXPECT_EQ(fake.server->calls.size(), before);
}

}  // namespace
}  // namespace nas::test
