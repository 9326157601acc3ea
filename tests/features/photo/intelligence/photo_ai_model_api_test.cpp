// The model endpoint and MCP access cards: Save waits for the stored settings, what save and test send and say,
// the key and a rotated token never shown or logged, the MCP switch, user choice, rotation and copied configuration.
#include "ai_settings_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "support/server_words.h"

#include <QLineEdit>

namespace nas::test {
namespace {

// Tests two cards of the settings page, the model endpoint and the MCP access, by typing and
// clicking as a user would. Results are read from three places: the request bodies the server
// recorded, the widgets, and the snack messages. Each test starts from the endpoint and key that
// SetUp stores, and knobs replace single answers to bring failures or delays. Saves and re-reads
// run in the background, so the tests wait on the page's busy and read flags before they look at
// fields. Snacks are dismissed between rounds, or a wait could be met by the message of the round
// before.
const char* kModelPath = "/api/v1/photo/ai/model-api";

// Everything Qt logs while it lives (the client log sends from there).
class LogCapture {
public:
    // Qt hands back the handler it replaces, and the destructor puts that one back, so nested
    // captures must end in reverse order. Messages are recorded only and not passed on to the
    // former handler.
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::record); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    // Static because a Qt message handler is a plain function and has no object to store into. The
    // lines outlive the capture, so text from an earlier one would still be found here.
    static QString all() { return lines().join(QLatin1Char('\n')); }

private:
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
    QtMessageHandler previous;
};

class PhotoAiModelApiTest : public AiSettingsPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        ai([](auto& state) {
            state.modelBaseUrl = "http://127.0.0.1:9/v1";
            state.model = "qwen-vl-plus";
            // The last four characters matter: the caption test expects to see them after the
            // dots.
            state.modelKey = "sk-stored-key-1234";
            state.modelEnabled = true;
        });
    }
    // Replaces the field's content: with everything selected, the first key typed overwrites it.
    // An empty value sends no keys and would leave the old text, so the selection is deleted
    // instead.
    static void type(QWidget* page, const char* field, const QString& value) {
        auto* edit = find<QLineEdit>(page, field);
        ASSERT_TRUE(edit) << field;
        edit->selectAll();
        if (value.isEmpty()) edit->del();
        else QTest::keyClicks(edit, value);
    }
    // Every text the window shows or offers as a tooltip.
    QString shownTexts() {
        QStringList all;
        // Line edits are left out on purpose, since a key the user typed may stay in its own
        // field. What counts is that it turns up in no label, button or tooltip.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            all << w->toolTip();
            if (auto* label = qobject_cast<QLabel*>(w)) all << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) all << button->text();
        }
        return all.join(QLatin1Char('\n'));
    }
};

TEST_F(PhotoAiModelApiTest, SaveStaysOffUntilTheStoredSettingsHaveBeenRead) {
    // Fails one read only, so the page opens without stored settings and the retry below succeeds.
    server.addKnob({.pathRegex = kModelPath, .method = "GET", .status = 500, .body = R"({"message":"vault locked"})", .times = 1});
    PhotoAiSettingsPage* page = open();
    EXPECT_TRUE(find(page, "modelUnread")->isVisible());
    EXPECT_FALSE(find(page, "modelSave")->isEnabled());
    // Only saving depends on the stored settings having been read; the connection test stays
    // available.
    EXPECT_TRUE(find(page, "modelTest")->isEnabled());
    EXPECT_EQ(text(page, "modelKeyCaption"), "No key stored");
    EXPECT_EQ(find<QLineEdit>(page, "modelBaseUrl")->text(), "");

    click(page, "modelRetry");
    ASSERT_TRUE(spinUntil([&] { return page->modelApiRead(); }));
    EXPECT_FALSE(find(page, "modelUnread")->isVisible());
    EXPECT_TRUE(find(page, "modelSave")->isEnabled());
    EXPECT_EQ(find<QLineEdit>(page, "modelBaseUrl")->text(), "http://127.0.0.1:9/v1");
    EXPECT_EQ(find<QLineEdit>(page, "modelName")->text(), "qwen-vl-plus");
    // The stored key does not come back into the field. The caption alone tells of it, by its
    // tail: "sk-stored-key-1234" shows as "····1234".
    EXPECT_EQ(find<QLineEdit>(page, "modelKey")->text(), "");
    EXPECT_EQ(text(page, "modelKeyCaption"), "A key is stored ····1234");
    EXPECT_TRUE(find<ui::NasSwitch>(page, "modelEnable")->isChecked());
    EXPECT_EQ(requestsMatching(kModelPath).back().method, "GET");  // nothing was ever written
}

TEST_F(PhotoAiModelApiTest, SaveSendsTrimmedFieldsAndTheKeyOnlyWhenOneWasTyped) {
    PhotoAiSettingsPage* page = open();
    struct Case {
        const char* what;
        QString key;
        Json expected;
        const char* caption;
    };
    // The rounds build on each other. The first sends "  sk-new-key-5678  " without its spaces and
    // stores it; the second types spaces only, so no apiKey is sent and the caption still shows
    // the 5678 of the first round.
    for (const Case& c : {Case{"typed key", "  sk-new-key-5678  ",
                               {{"baseUrl", "http://127.0.0.1:7/v2"}, {"model", "gpt-4o-mini"}, {"apiKey", "sk-new-key-5678"}, {"enabled", false}},
                               "A key is stored ····5678"},
                          Case{"spaces only", "    ", {{"baseUrl", "http://127.0.0.1:7/v2"}, {"model", "gpt-4o-mini"}, {"enabled", false}},
                               "A key is stored ····5678"}}) {
        type(page, "modelBaseUrl", " http://127.0.0.1:7/v2 ");
        type(page, "modelName", "gpt-4o-mini\t");
        type(page, "modelKey", c.key);
        // A click toggles, so it is made only when the switch is on; in the second round it is
        // already off and a click would turn it on again.
        if (find<ui::NasSwitch>(page, "modelEnable")->isChecked()) find<ui::NasSwitch>(page, "modelEnable")->click();
        click(page, "modelSave");
        ASSERT_TRUE(waitSnack("Saved")) << c.what;
        // The card may still be working when the snack appears, so the fields are checked only
        // once it is idle.
        ASSERT_TRUE(spinUntil([&] { return !page->modelApiBusy(); }));
        EXPECT_EQ(lastBody(kModelPath), c.expected) << c.what;
        // A saved key leaves the field, so a later save does not send it a second time.
        EXPECT_EQ(find<QLineEdit>(page, "modelKey")->text(), "") << c.what;
        EXPECT_EQ(text(page, "modelKeyCaption"), c.caption) << c.what;
        EXPECT_EQ(find<QLineEdit>(page, "modelBaseUrl")->text(), "http://127.0.0.1:7/v2");
        EXPECT_FALSE(find<ui::NasSwitch>(page, "modelEnable")->isChecked());
        // The next round waits for the same word, "Saved", which this snack would satisfy at once.
        ui::NasSnackHost::of(find(page, "modelSave"))->dismissCurrent();
    }

    // A refused save keeps what the user typed.
    server.addKnob({.pathRegex = kModelPath, .method = "POST", .status = 400, .body = R"({"message":"model unknown"})"});
    // Only the name is changed, and it must still be in the field after the refusal, so the user
    // can correct it.
    type(page, "modelName", "nope");
    click(page, "modelSave");
    ASSERT_TRUE(waitSnack(toldByServer(400, "model unknown")));
    EXPECT_EQ(find<QLineEdit>(page, "modelName")->text(), "nope");
}

TEST_F(PhotoAiModelApiTest, TheConnectionTestSaysWhatTheServerFoundAndNeverSendsTheSwitch) {
    PhotoAiSettingsPage* page = open();
    struct Case {
        const char* what;
        int status;
        const char* answer;
        QString snack;
    };
    // A successful answer adds the number of models only when the list has entries: three give
    // "models: 3", an empty list leaves that part out. A refusal inside a 200 answer and a failed
    // request are worded differently, so the user can tell them apart.
    for (const Case& c : {Case{"ok without models", 200, R"({"ok":true,"latencyMs":42,"models":[],"modelExists":false,"message":""})", "Connected · 42ms"},
                          Case{"ok with models", 200, R"({"ok":true,"latencyMs":9,"models":["a","b","c"],"modelExists":true,"message":"x"})",
                               "Connected · 9ms · models: 3"},
                          Case{"refused", 200, R"({"ok":false,"latencyMs":0,"models":[],"modelExists":false,"message":"wrong key"})",
                               "Connection failed. The server said: wrong key"},
                          Case{"request failed", 502, R"({"message":"upstream down"})", "Connection failed: " + toldByServer(502, "upstream down")}}) {
        server.clearKnobs();
        // The delay keeps the request open long enough to check the busy state below.
        server.addKnob({.pathRegex = kModelPath + std::string("/test"), .method = "POST", .latencyMs = 200, .status = c.status, .body = c.answer});
        click(page, "modelTest");
        // Checked without letting events run, so the click itself must have set the state; a
        // second click could otherwise start another test.
        EXPECT_TRUE(page->modelApiBusy()) << c.what;
        EXPECT_EQ(find<QAbstractButton>(page, "modelTest")->text(), "Testing…");
        EXPECT_FALSE(find(page, "modelSave")->isEnabled());
        EXPECT_FALSE(find(page, "modelTest")->isEnabled());
        ASSERT_TRUE(waitSnack(c.snack)) << c.what;
        ASSERT_TRUE(spinUntil([&] { return !page->modelApiBusy(); }));
        EXPECT_EQ(find<QAbstractButton>(page, "modelTest")->text(), "Test connection");
        ui::NasSnackHost::of(find(page, "modelSave"))->dismissCurrent();
    }
    // Neither the switch nor a key is in the body: the fields go as they stand, and no key was
    // typed.
    EXPECT_EQ(lastBody(kModelPath + std::string("/test")), (Json{{"baseUrl", "http://127.0.0.1:9/v1"}, {"model", "qwen-vl-plus"}}));
}

TEST_F(PhotoAiModelApiTest, TheKeyAndARotatedTokenNeverReachALabelTooltipSnackOrLog) {
    // Installed before the page opens, so that whatever is logged during loading is searched too.
    LogCapture log;
    PhotoAiSettingsPage* page = open();
    const QString key = QStringLiteral("sk-secret-0042-zz");
    type(page, "modelKey", key);
    EXPECT_EQ(find<QLineEdit>(page, "modelKey")->echoMode(), QLineEdit::Password);
    // The eye changes only how the field is drawn, not the text in it; a second press hides it
    // again.
    click(page, "modelKeyEye");
    EXPECT_EQ(find<QLineEdit>(page, "modelKey")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(find<QLineEdit>(page, "modelKey")->text(), key);
    click(page, "modelKeyEye");
    EXPECT_EQ(find<QLineEdit>(page, "modelKey")->echoMode(), QLineEdit::Password);

    // A server that echoes what it was sent.
    server.addKnob({.pathRegex = kModelPath + std::string("/test"), .method = "POST", .status = 200,
                    .body = R"({"ok":false,"latencyMs":0,"models":[],"modelExists":false,"message":"key sk-secret-0042-zz rejected"})", .times = 1});
    click(page, "modelTest");
    // The typed key is cut out of the server's words before they are shown: "key sk-secret-0042-zz
    // rejected" becomes "key •••• rejected".
    ASSERT_TRUE(waitSnack("Connection failed. The server said: key •••• rejected"));
    ASSERT_TRUE(spinUntil([&] { return !page->modelApiBusy(); }));
    server.addKnob({.pathRegex = kModelPath, .method = "POST", .status = 400, .body = R"({"message":"bad key sk-secret-0042-zz"})", .times = 1});
    ui::NasSnackHost::of(find(page, "modelSave"))->dismissCurrent();
    click(page, "modelSave");
    // The same masking must hold on the other route, where the message comes from a failed request
    // and not from a test result.
    ASSERT_TRUE(waitSnack(toldByServer(400, QString::fromUtf8("bad key ••••"))));
    ASSERT_TRUE(spinUntil([&] { return !page->modelApiBusy(); }));

    click(page, "mcpRotate");
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    ASSERT_TRUE(waitSnack("New token"));
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    // Taken from the server's state, because the page itself is expected to show only a masked
    // form.
    const QString token = ai([](auto& state) { return QString::fromStdString(state.mcpToken); });
    ASSERT_FALSE(token.isEmpty());
    // The full token goes to the clipboard, exactly once, and that is the one place where it is
    // expected.
    EXPECT_EQ(dialogs->clipboard, QStringList{token});
    // The masked form that the re-read brought is shown instead.
    ASSERT_TRUE(spinUntil([&] { return text(page, "mcpToken").startsWith(token.left(4)) && text(page, "mcpToken").contains("****"); }));

    // Gathered after the failed test, the refused save and the rotation. The refused save leaves
    // the key in its field, so this also checks that it has not spread from there.
    const QString shown = shownTexts();
    EXPECT_FALSE(shown.contains(token));
    EXPECT_FALSE(shown.contains(key));
    EXPECT_FALSE(LogCapture::all().contains(token));
    EXPECT_FALSE(LogCapture::all().contains(key));
}

TEST_F(PhotoAiModelApiTest, CancellingTheRotationSendsNothingAndLeavesTheClipboardAlone) {
    PhotoAiSettingsPage* page = open();
    click(page, "mcpRotate");
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->cancelButton()->click();
    // Nothing signals that no request was sent, so a fixed time is given in which a stray one
    // would show up.
    spinFor(100ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/ai/mcp/token/rotate"), 0);
    EXPECT_TRUE(dialogs->clipboard.isEmpty());
}

TEST_F(PhotoAiModelApiTest, TheMcpSwitchAndUserChoiceGoThroughTheRunnerAndTheCardFollowsTheReRead) {
    PhotoAiSettingsPage* page = open();
    EXPECT_FALSE(find<ui::NasSwitch>(page, "mcpSwitch")->isChecked());
    EXPECT_EQ(text(page, "mcpTools"), "photo_search · photo_timeline · photo_albums · photo_people");
    auto* users = find<ui::NasDropdown>(page, "mcpUser");
    EXPECT_EQ(users->currentIndex(), -1);  // no account bound: the hint shows
    ASSERT_EQ(users->count(), 1);
    EXPECT_EQ(users->itemText(0), kUser);

    find<ui::NasSwitch>(page, "mcpSwitch")->click();
    ASSERT_TRUE(waitSnack("MCP access"));
    // Only the changed setting is sent; the chosen user is not repeated along with it.
    EXPECT_EQ(lastBody("/api/v1/photo/ai/mcp/config"), (Json{{"enabled", true}}));
    // The switch is looked up anew on each try, because a re-read may put new widgets in place of
    // the old ones.
    ASSERT_TRUE(spinUntil([&] { return find<ui::NasSwitch>(page, "mcpSwitch")->isChecked() && !page->busy(); }));
    EXPECT_TRUE(text(page, "mcpToken").contains("****"));

    users = find<ui::NasDropdown>(page, "mcpUser");
    // Raises the signal of a user's choice directly, without opening the list.
    emit users->activated(0);
    ASSERT_TRUE(spinUntil([&] { return !page->busy() && find<ui::NasDropdown>(page, "mcpUser")->currentIndex() == 0; }));
    // Compares the request with what the server stored, so the choice must have gone out as the
    // account's id and not as its name.
    const std::string id = ai([](auto& state) { return state.mcpUid; });
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(lastBody("/api/v1/photo/ai/mcp/config"), (Json{{"uid", id}}));
}

TEST_F(PhotoAiModelApiTest, ABoundAccountMissingFromTheListStillShowsAndNumericIdsAreSentAsText) {
    // The bound account is one that the served list does not hold.
    ai([](auto& state) { state.mcpUid = "77"; });
    server.addKnob({.pathRegex = "/api/v1/accounts/users", .method = "GET", .status = 200,
                    .body = R"({"items":[{"id":5,"username":"nora"},"not an account",{"uid":"u-2","name":"Pell"}]})"});
    PhotoAiSettingsPage* page = open();
    auto* users = find<ui::NasDropdown>(page, "mcpUser");
    // Two of the three served items are accounts and the plain string is skipped; the third entry
    // is the bound id "77", added so that the current choice stays visible.
    ASSERT_EQ(users->count(), 3);
    EXPECT_EQ(users->itemText(0), "nora");
    EXPECT_EQ(users->itemText(1), "Pell");
    EXPECT_EQ(users->itemText(2), "77");
    EXPECT_EQ(users->currentIndex(), 2);
    emit users->activated(0);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/ai/mcp/config") == 1; }));
    // The id came as the number 5 and must go out as the text "5".
    EXPECT_EQ(lastBody("/api/v1/photo/ai/mcp/config"), (Json{{"uid", "5"}}));
}

TEST_F(PhotoAiModelApiTest, TheCopiedConfigurationNamesTheEndpointAndHoldsNoToken) {
    // Set before the page opens, so the first load already brings the token.
    ai([](auto& state) {
        state.mcpEnabled = true;
        state.mcpToken = "mcp_0000111122223333";
    });
    PhotoAiSettingsPage* page = open();
    const QString endpoint = text(page, "mcpEndpoint");
    click(page, "mcpCopy");
    click(page, "mcpCopy");
    ASSERT_EQ(dialogs->clipboard.size(), 2);
    // Copying twice must give the same text, so the first copy leaves nothing behind that changes
    // the second.
    EXPECT_EQ(dialogs->clipboard[0], dialogs->clipboard[1]);
    const Json copied = Json::parse(dialogs->clipboard[0].toStdString());
    EXPECT_EQ(copied["mcpServers"]["ridivuz-idezo"]["url"], endpoint.toStdString());
    // The copied text carries a placeholder where the token belongs, for the user to fill in.
    EXPECT_EQ(copied["mcpServers"]["ridivuz-idezo"]["headers"]["Authorization"], "Bearer <your token>");
    EXPECT_FALSE(dialogs->clipboard[0].contains("mcp_0000111122223333"));
    // The snack keeps the first four and the last two characters: "mcp_0000111122223333" becomes
    // "mcp_****33".
    EXPECT_EQ(snack(), "Configuration copied; put your token in place of the placeholder. Token: mcp_****33");
}

TEST_F(PhotoAiModelApiTest, AnOlderModelReadNeverOverwritesTheFieldsAfterANewerSave) {
    PhotoAiSettingsPage* page = open();
    // Added after the page has opened, so it catches the next read. That answer carries old values
    // and arrives after 900 ms, later than the save made meanwhile.
    server.addKnob({.pathRegex = kModelPath, .method = "GET", .latencyMs = 900, .status = 200,
                    .body = R"({"enabled":true,"provider":"x","baseUrl":"http://127.0.0.1:1/old","model":"old","webSearch":false,"hasKey":false,"keyTail":""})",
                    .times = 1});
    // Reads and saves share one path, so only the GET requests are counted.
    const auto reads = [&] {
        int n = 0;
        for (const auto& r : requestsMatching(kModelPath)) n += r.method == "GET";
        return n;
    };
    // Started without waiting for it, as the save has to happen while this read is still open.
    runDetached(page->_load());
    // Two reads are the one from opening and the slow one. Waiting for the second makes sure that
    // it was sent before the save.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && reads() == 2; }));
    type(page, "modelBaseUrl", "http://127.0.0.1:2/new");
    click(page, "modelSave");
    ASSERT_TRUE(waitSnack("Saved"));
    EXPECT_EQ(find<QLineEdit>(page, "modelBaseUrl")->text(), "http://127.0.0.1:2/new");
    ASSERT_TRUE(spinUntil([&] { return !page->modelApiBusy(); }));
    // Longer than the 900 ms delay; checking sooner would pass even if the late answer overwrote
    // the fields.
    spinFor(1200ms);  // the slow, older read has answered by now
    EXPECT_EQ(find<QLineEdit>(page, "modelBaseUrl")->text(), "http://127.0.0.1:2/new");
    // The name was not edited, so "old" here would show that the late answer had been taken over.
    EXPECT_EQ(find<QLineEdit>(page, "modelName")->text(), "qwen-vl-plus");
}

}  // namespace
}  // namespace nas::test
