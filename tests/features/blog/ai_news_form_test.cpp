/*
 * Drives the podcast page's settings form, model downloads and script dialog against a local test
 * server. A test first shapes the server's state or adds a canned answer, then opens the page,
 * runs one of its tasks to the end, and checks three places: the page's own state, the message
 * shown, and the requests the server recorded. Order matters, because what is set before opening
 * is what the page loads, while what is set afterwards only meets later requests. Downloads go on
 * after their task has ended, so those tests wait for the page's polling to catch up.
 */
#include "ai_news_page_fixture.h"
#include "core/audio_focus.h"
#include "features/blog/blog_script_dialog.h"
#include "nas_core/detached_task.h"
#include "nas_ui/inputs/nas_dropdown.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace nas::blog::test {
namespace {

using nas::test::runTask;
using nas::test::spinUntil;

// Goes through all recorded requests without stopping, so the latest matching POST wins. The
// target must match exactly, and with no match the result is a null JSON value.
nlohmann::json lastBody(const testserver::TestServer& server, const std::string& path) {
    nlohmann::json body;
    for (const auto& r : server.requests())
        if (r.method == "POST" && r.target == path) body = nlohmann::json::parse(r.body);
    return body;
}

// The dropdown shows 5 for a stored minute of 7, yet the save must send 7: a body built from what
// the control shows would change a setting nobody touched. An empty provider, by contrast, is read
// as custom and saved that way.
TEST_F(AiNewsPageTest, SaveSendsStoredValuesOutsideTheControlsBackUnchanged) {
    finishRunningSeed();
    onServer([](auto& p) {
        p.settings["planMinute"] = 7;
        p.settings["apiKey"] = "sk-kept";
        p.settings["apiProvider"] = "";
    });
    open();
    EXPECT_EQ(find<ui::NasDropdown>("blogPlanMinute")->currentValue(), QVariant(5));
    EXPECT_EQ(page->apiProvider(), QStringLiteral("custom"));
    runTask(page->_save());
    const auto body = lastBody(server, "/api/v1/blog/settings");
    EXPECT_EQ(body["planMinute"], 7);
    EXPECT_EQ(body["apiKey"], "sk-kept");
    EXPECT_EQ(body["apiProvider"], "custom");
    EXPECT_EQ(snack(), QStringLiteral("Saved"));
}

TEST_F(AiNewsPageTest, ProviderPresetsFillTheFieldsAndWebSearch) {
    finishRunningSeed();
    open();
    // Bailian comes first because it switches web search on; only then can the next step show that
    // openai leaves the switch alone, and the deepseek step that it switches it off.
    page->chooseProvider(QStringLiteral("bailian"));
    EXPECT_TRUE(page->webSearch());
    EXPECT_EQ(find<QLineEdit>("blogApiModel")->text(), QStringLiteral("deepseek-v3"));
    page->chooseProvider(QStringLiteral("openai"));
    EXPECT_TRUE(page->webSearch());  // left as it was
    EXPECT_EQ(find<QLineEdit>("blogApiModel")->text(), QStringLiteral("gpt-4o-mini"));
    page->chooseProvider(QStringLiteral("deepseek"));
    EXPECT_FALSE(page->webSearch());
    // Typed after the last preset, so the saved value proves two things: choosing custom keeps the
    // typed model, and saving trims the spaces around it.
    find<QLineEdit>("blogApiModel")->setText(QStringLiteral("  mine  "));
    page->chooseProvider(QStringLiteral("custom"));
    runTask(page->_save());
    EXPECT_EQ(lastBody(server, "/api/v1/blog/settings")["apiModel"], "mine");
}

TEST_F(AiNewsPageTest, KeyVisibilityIsRemembered) {
    finishRunningSeed();
    open();
    EXPECT_EQ(find<QLineEdit>("blogApiKey")->echoMode(), QLineEdit::Password);
    press("blogApiKeyEye");
    EXPECT_EQ(find<QLineEdit>("blogApiKey")->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(spinUntil([&] { return settings.store.getBool(QStringLiteral("blog.apiKeyVisible")) == true; }));
}

TEST_F(AiNewsPageTest, VoiceUploadChoosesTheNewVoiceAndRefusesHugeFiles) {
    finishRunningSeed();
    open();
    QTemporaryDir dir;
    // The name has two dots to show that only the last suffix is dropped: my.voice.wav becomes the
    // voice my.voice.
    const QString small = dir.filePath(QStringLiteral("my.voice.wav"));
    QFile f(small);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("RIFF") + QByteArray(60, '\1'));
    // Closing writes out the buffered 64 bytes (4 + 60) before the upload reads the file by its
    // path.
    f.close();
    dialogs->fileAnswers.push_back({small});
    runTask(page->_uploadVoice());
    EXPECT_EQ(page->voice(), QStringLiteral("my.voice"));
    EXPECT_EQ(page->voices().back().id, QStringLiteral("my.voice"));
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs->fileRequests.front().single);

    const QString huge = dir.filePath(QStringLiteral("huge.wav"));
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    // 51 MiB is 53,477,376 bytes.
    ASSERT_TRUE(h.resize(51LL * 1024 * 1024));  // sparse: nothing is written
    h.close();
    // The first upload was recorded too; without clearing, the count of 0 below could not hold.
    server.clearRequests();
    dialogs->fileAnswers.push_back({huge});
    runTask(page->_uploadVoice());
    EXPECT_EQ(requestsTo("/api/v1/blog/voices/upload", "POST"), 0);
    // The first upload's message may still be on show, in which case the refusal waits in the
    // queue behind it.
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Upload failed")) || ui::NasSnackHost::of(page)->queued() > 0);
    EXPECT_EQ(page->voice(), QStringLiteral("my.voice"));
}

TEST_F(AiNewsPageTest, APreviewPausesTheEpisodePlayer) {
    finishRunningSeed();
    open();
    runTask(player->play(page->episodes()[1], page->episodes()));
    ASSERT_TRUE(player->playing());
    runTask(page->_preview());
    EXPECT_FALSE(page->previewing());
    ASSERT_NE(previewBackend, nullptr);
    ASSERT_EQ(previewBackend->opened.size(), 1);
    // Compared by its beginning only, so anything after the voice's path is left open.
    EXPECT_TRUE(previewBackend->opened.front().startsWith(server.baseUrl() + QStringLiteral("/api/v1/blog/preview-audio/default")));
    EXPECT_FALSE(player->playing());
    // Counted on the episode player's engine; the sample has an engine of its own.
    EXPECT_EQ(backend->pauses, 1);
}

TEST_F(AiNewsPageTest, APreviewThatCannotPlaySaysWhy) {
    finishRunningSeed();
    open();
    runTask(page->_preview());
    ASSERT_NE(previewBackend, nullptr);
    // The sample opened, then the engine found no sound output and ended it.
    emit previewBackend->errorOccurred(QStringLiteral("audio output initialization failed: cplayer: Could not open/initialize audio device -> no sound."));
    // The engine's raw text must not reach the user: the message carries the translated reason for
    // a missing sound output.
    ASSERT_TRUE(nas::test::spinUntil([&] { return snack() == nas::tr(QStringLiteral("blog.voice.previewFailed"), {{QStringLiteral("error"), nas::tr(QStringLiteral("player.noSoundOutput"))}}); },
                          5s))
        << snack().toStdString();
    // A sample that cannot even be opened is told once, in words.
    ui::NasSnackHost::of(page)->dismissCurrent();
    // Set on the engine the first preview created. The second preview fails only because the page
    // uses that same engine again.
    previewBackend->failOpens = true;
    runTask(page->_preview());
    ASSERT_TRUE(nas::test::spinUntil([&] { return snack() == nas::tr(QStringLiteral("blog.voice.previewFailed"), {{QStringLiteral("error"), nas::tr(QStringLiteral("player.cannotPlay"))}}); },
                          5s))
        << snack().toStdString();
    // The failed open must not leave a second message waiting behind the one on show.
    EXPECT_EQ(ui::NasSnackHost::of(page)->queued(), 0);
}

TEST_F(AiNewsPageTest, SpeechModelInstallMovesItsCardDownAndReloadsTheSettings) {
    finishRunningSeed();
    open();
    // Holds both when the model's state is unknown and when it is known but not installed.
    ASSERT_FALSE(page->ttsModel().has_value() && page->ttsModel()->installed);
    runTask(page->_downloadModel());
    EXPECT_TRUE(page->followsTtsModel());
    ASSERT_TRUE(spinUntil([&] { return page->ttsModel() && page->ttsModel()->installed; }, 8s));
    EXPECT_TRUE(spinUntil([&] { return !page->followsTtsModel(); }));
    auto* card = findVisible("blogTtsCard");
    ASSERT_NE(card, nullptr);
    // Both positions are taken in the window's coordinates, where a larger y is lower: the card
    // now stands below the episodes' heading.
    EXPECT_GT(card->mapTo(window.get(), QPoint()).y(), findVisible("blogEpisodesHeader")->mapTo(window.get(), QPoint()).y());
    EXPECT_TRUE(spinUntil([&] { return find("blogGenerate") && find("blogGenerate")->isEnabled(); }));  // speech is available now
}

// The voices a newly installed model brings that cannot be read are told, not left out without a word.
TEST_F(AiNewsPageTest, VoicesThatCannotBeReadAfterAnInstallAreTold) {
    finishRunningSeed();
    open();
    // Added after opening, so the voices load normally at first and only the reading after the
    // install fails. The closing $ keeps longer paths, such as the voice upload, out of the match.
    server.addKnob({.pathRegex = "/api/v1/blog/voices$", .status = 500, .body = R"({"message":"voices offline"})"});
    runTask(page->_downloadModel());
    ASSERT_TRUE(spinUntil([&] { return page->ttsModel() && page->ttsModel()->installed; }, 8s));
    EXPECT_TRUE(spinUntil([&] { return snack().contains(QStringLiteral("voices offline")); })) << snack().toStdString();
}

TEST_F(AiNewsPageTest, ACancelTheServerHasNotFinishedKeepsFollowing) {
    finishRunningSeed();
    open();
    runTask(page->_downloadMt());
    ASSERT_TRUE(page->followsMtModel());
    // The cancel succeeds as a request, but its body still says downloading at 30 percent. The
    // page has to go by the body and keep polling.
    server.addKnob({.pathRegex = "/api/v1/blog/mt/model/cancel", .status = 200,
                    .body = R"({"installed":false,"downloading":true,"percent":30,"phase":"","task":"","error":null,"modelDir":null,"sizeMb":420})",
                    .times = 1});
    runTask(page->_cancelMt());
    EXPECT_TRUE(page->followsMtModel());
    // The server's next status says it stopped: the poll ends.
    onServer([](auto& p) {
        p.mt.downloading = false;
        p.mt.error = "canceled";
    });
    EXPECT_TRUE(spinUntil([&] { return !page->followsMtModel(); }));
    EXPECT_TRUE(page->mtModel().has_value() && !page->mtModel()->downloading);
}

TEST_F(AiNewsPageTest, ScriptDialogListsSourcesAndSaysWhenThereAreNone) {
    finishRunningSeed();
    open();
    struct Case {
        const char* id;
        bool links;
        bool noLinksNote;
    };
    // Each episode expects exactly one of the two: link labels, or the note that there are none.
    const Case cases[] = {{"ep-seed-2", true, false}, {"ep-seed-4", false, true}, {"ep-seed-5", false, true}};
    for (const auto& c : cases) {
        auto* dialog = new BlogScriptDialog(*session, BlogEpisodeItem{.id = QString::fromLatin1(c.id), .title = "t"}, window.get());
        dialog->show();
        ASSERT_TRUE(spinUntil([&] { return dialog->isLoaded(); })) << c.id;
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("blogScriptLink")) != nullptr, c.links) << c.id;
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("blogScriptNoLinks")) != nullptr, c.noLinksNote) << c.id;
        // Plain text keeps QLabel from reading markup in a script as formatting.
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("blogScriptText"))->textFormat(), Qt::PlainText);
        delete dialog;
    }
    // Added only after the loop, whose dialogs need real answers from the same path.
    server.addKnob({.pathRegex = "/api/v1/blog/script", .status = 500, .body = R"({"code":"internal","message":"script store offline"})"});
    auto* failed = new BlogScriptDialog(*session, BlogEpisodeItem{.id = "ep-seed-2"}, window.get());
    // This dialog is never shown, so loading doesn't depend on showing it. A failed load counts as
    // loaded too; otherwise this wait would run out.
    ASSERT_TRUE(spinUntil([&] { return failed->isLoaded(); }));
    auto* error = failed->findChild<QLabel*>(QStringLiteral("blogScriptError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().contains(QStringLiteral("script store offline")));
    delete failed;
}

}  // namespace
}  // namespace nas::blog::test
