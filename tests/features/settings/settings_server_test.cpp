#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "features/settings/settings_widgets.h"
#include "settings_page_fixture.h"
#include "support/server_words.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace nas::test {
namespace {

using namespace std::chrono_literals;

class SettingsServerTest : public SettingsPageTest {
protected:
    void flip(const QString& switchTile) {
        auto* tile = find(switchTile);
        ASSERT_TRUE(tile) << switchTile.toStdString();
        QTest::mouseClick(tile->findChild<ui::NasSwitch*>(), Qt::LeftButton);
        spinFor(20ms);
    }
    void chooseProvider(const QString& id) {
        auto* box = find<ui::NasDropdown>("llmProvider");
        ASSERT_TRUE(box);
        emit box->activated(box->findData(id));
        spinFor(20ms);
    }
    Json lastSave() {
        const auto bodies = bodiesOf("/api/v1/system/settings");
        return bodies.empty() ? Json() : parseJson(bodies.back());
    }
    void save() {
        const int before = int(bodiesOf("/api/v1/system/settings").size());
        click("serverSave");
        ASSERT_TRUE(spinUntil([&] { return int(bodiesOf("/api/v1/system/settings").size()) > before && !page->savingServer(); }));
        spinFor(20ms);
    }
};

TEST_F(SettingsServerTest, LoadFillsTheFormAndSaveSendsWhatIsTyped) {
    open();
    EXPECT_EQ(find<QLineEdit>("httpPortField")->text(), "7788");
    EXPECT_EQ(find<QLineEdit>("httpsPortField")->text(), "7789");
    EXPECT_FALSE(page->proxyEnabled());
    EXPECT_FALSE(find("proxyField"));
    EXPECT_EQ(textOf("proxyLine"), "No proxy in use");
    EXPECT_EQ(textOf("tlsLine"), "No certificate uploaded");
    EXPECT_EQ(page->llmProvider(), "openai");
    EXPECT_EQ(textOf("accountLine"), "Signed in as ann");
    // A stored name longer than can be typed shows whole, and nothing more can be typed onto it.
    auto* hostname = find<QLineEdit>("hostnameField");
    EXPECT_EQ(hostname->text(), "vidizov-test");
    hostname->end(false);
    QTest::keyClicks(hostname, "x");
    EXPECT_EQ(hostname->text(), "vidizov-test");

    typeInto("httpPortField", " 8080 ");
    typeInto("concurrencyField", "abc");
    typeInto("hostnameField", "a-very-long-name");
    EXPECT_EQ(find<QLineEdit>("hostnameField")->text(), "a-very-lon") << "at most 10 characters";
    typeInto("welcomeField", QString(120, 'w'));
    EXPECT_EQ(find<QLineEdit>("welcomeField")->text().size(), 100);
    flip("proxySwitch");
    ASSERT_TRUE(find("proxyField"));
    typeInto("proxyField", " http://127.0.0.1:7890 ");
    flip("httpsSwitch");
    chooseProvider("bailian");
    typeInto("llmKeyField", "  sk-new-key  ");
    save();
    EXPECT_EQ(lastSave().dump(),
              R"({"httpPort":8080,"httpsPort":7789,"httpsEnabled":true,"hostname":"a-very-lon","welcome":")" + std::string(100, 'w') +
                  R"(","proxy":"http://127.0.0.1:7890","llm":{"enabled":false,"provider":"bailian","baseUrl":"https://dashscope.aliyuncs.com/compatible-mode/v1","model":"deepseek-v3","apiKey":"sk-new-key","webSearch":true}})");
    EXPECT_EQ(snack(), "Settings saved");
    dismissSnack();
    EXPECT_EQ(textOf("proxyLine"), "Proxy in use: http://127.0.0.1:7890");
    EXPECT_EQ(find<QLineEdit>("proxyField")->text(), "http://127.0.0.1:7890") << "refilled from the answer";

    // With the switch off the proxy goes out empty, whatever the field holds.
    flip("proxySwitch");
    EXPECT_FALSE(find("proxyField"));
    save();
    EXPECT_EQ(lastSave()["proxy"], "");
    EXPECT_EQ(lastSave()["llm"]["apiKey"], "sk-new-key") << "the key is sent as the field holds it, trimmed";
}

TEST_F(SettingsServerTest, ProviderPresetsFillTheFieldsAndAnUnknownProviderIsCustom) {
    // A known provider in another letter case is no known provider.
    server.addKnob({"/api/v1/system/settings", "GET", 0, 200,
                    R"({"settings":{"httpPort":1,"httpsPort":2,"httpsEnabled":false,"apiConcurrency":3,"hostname":"h","welcome":"w","proxy":"",
                        "javFallback":false,"llm":{"enabled":true,"provider":"OpenAI","baseUrl":"b","model":"m","apiKey":"k","webSearch":false}},
                        "activeProxy":""})"});
    open();
    EXPECT_EQ(page->llmProvider(), "custom");
    chooseProvider("bailian");
    EXPECT_TRUE(page->llmWebSearch());
    chooseProvider("openai");
    EXPECT_TRUE(page->llmWebSearch()) << "OpenAI leaves web search as it was";
    EXPECT_EQ(find<QLineEdit>("llmModelField")->text(), "gpt-4o-mini");
    chooseProvider("deepseek");
    EXPECT_FALSE(page->llmWebSearch());
    const QString base = find<QLineEdit>("llmBaseField")->text();
    chooseProvider("custom");
    EXPECT_EQ(find<QLineEdit>("llmBaseField")->text(), base) << "custom keeps the preset's values";
    EXPECT_EQ(find<QLineEdit>("llmModelField")->text(), "deepseek-flash");
    EXPECT_EQ(find<QLineEdit>("llmKeyField")->text(), "k") << "no preset touches the key";

    // The key is masked until the eye is pressed.
    EXPECT_EQ(find<QLineEdit>("llmKeyField")->echoMode(), QLineEdit::Password);
    click("llmKeyEye");
    EXPECT_EQ(find<QLineEdit>("llmKeyField")->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(page->keyShown());
}

TEST_F(SettingsServerTest, RefusalsAndUnreadableAnswers) {
    // A user without administrator rights.
    server.createUser("bob", "pw-bob-123", false);
    runTask(session->logout());
    runTask(session->login("bob", "pw-bob-123"));
    open();
    EXPECT_TRUE(page->serverForbidden());
    EXPECT_EQ(textOf("serverForbidden"), "Administrator rights are needed for this");
    EXPECT_FALSE(find("serverRetry"));
    EXPECT_EQ(requestsTo("GET", "/api/v1/system/tls"), 0);
    window.reset();
    runTask(session->logout());
    runTask(session->login(kUser, kPassword));

    // "403" in a server's message is not a refusal.
    server.addKnob({"/api/v1/system/settings", "GET", 0, 500, R"({"code":"internal","message":"proxy answered 403"})"});
    open();
    EXPECT_FALSE(page->serverForbidden());
    EXPECT_EQ(textOf("serverError"), toldByServer(500, "proxy answered 403"));
    window.reset();

    // An answer the strict reader cannot take shows its text and a retry.
    server.clearKnobs();
    server.addKnob({"/api/v1/system/settings", "GET", 0, 200, R"({"settings":{"httpPort":"80"},"activeProxy":""})"});
    open();
    ASSERT_TRUE(find("serverRetry"));
    EXPECT_FALSE(textOf("serverError").isEmpty());
    server.clearKnobs();
    click("serverRetry");
    settle();
    EXPECT_TRUE(find("serverForm"));
}

TEST_F(SettingsServerTest, CertificateUploadAndRemoval) {
    QTemporaryDir dir;
    const QString cert = dir.filePath("server.pem"), key = dir.filePath("server.key"), binary = dir.filePath("binary.pem");
    for (const auto& [path, text] : {std::pair{cert, QByteArray("-----BEGIN CERTIFICATE-----\nMIIBexample\n-----END CERTIFICATE-----\n")},
                                     std::pair{key, QByteArray("-----BEGIN PRIVATE KEY-----\nMIIEexample\n-----END PRIVATE KEY-----\n")},
                                     std::pair{binary, QByteArray("\xff\xfe\x00not text", 11)}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    open();
    EXPECT_FALSE(find("tlsClear"));

    // Cancelling the key chooser sends nothing.
    dialogs->fileAnswers = {{cert}};
    click("tlsUpload");
    spinFor(50ms);
    EXPECT_EQ(bodiesOf("/api/v1/system/tls").size(), 0u);
    ASSERT_EQ(dialogs->fileRequests.size(), 2u);
    EXPECT_EQ(dialogs->fileRequests[0].filters[0].label, "cert");
    EXPECT_EQ(dialogs->fileRequests[0].filters[0].patterns, (QStringList{"*.pem", "*.crt", "*.cer"}));
    EXPECT_EQ(dialogs->fileRequests[1].filters[0].label, "key");
    EXPECT_EQ(dialogs->fileRequests[1].filters[0].patterns, (QStringList{"*.pem", "*.key"}));
    EXPECT_TRUE(dialogs->fileRequests[0].single);

    // A file that is not UTF-8 text is reported like a failed upload.
    dialogs->fileAnswers = {{binary}, {key}};
    click("tlsUpload");
    ASSERT_TRUE(spinUntil([&] { return snack().startsWith("Could not save: "); }));
    EXPECT_TRUE(snack().contains("is not a text file"));
    dismissSnack();
    EXPECT_EQ(bodiesOf("/api/v1/system/tls").size(), 0u);

    typeInto("httpsPortField", "9999");
    dialogs->fileAnswers = {{cert}, {key}};
    click("tlsUpload");
    ASSERT_TRUE(spinUntil([&] { return page->tlsInfo() && page->tlsInfo()->hasCert; }));
    const Json sent = parseJson(bodiesOf("/api/v1/system/tls").back());
    EXPECT_EQ(sent["cert"], "-----BEGIN CERTIFICATE-----\nMIIBexample\n-----END CERTIFICATE-----\n");
    EXPECT_EQ(sent["key"], "-----BEGIN PRIVATE KEY-----\nMIIEexample\n-----END PRIVATE KEY-----\n");
    spinFor(30ms);
    EXPECT_EQ(snack(), "Certificate uploaded");
    EXPECT_EQ(find<QLineEdit>("httpsPortField")->text(), "7789") << "the port the server reports";
    EXPECT_TRUE(textOf("tlsLine").startsWith("Subject: CN=vidizov-test\nValid from "));

    // Removal asks nothing and hides the button once the server has no certificate.
    click("tlsClear");
    ASSERT_TRUE(spinUntil([&] { return page->tlsInfo() && !page->tlsInfo()->hasCert; }));
    spinFor(30ms);
    EXPECT_FALSE(find("tlsClear"));
    EXPECT_EQ(textOf("tlsLine"), "No certificate uploaded");
    EXPECT_EQ(requestsTo("POST", "/api/v1/system/tls/clear"), 1);
}

TEST_F(SettingsServerTest, AnswersThatComeBeforeThePageIsPaintedAreShownAfterItsFirstPaint) {
    page = new SettingsPage(*session, settings.store, *appearance, std::chrono::hours(1));
    ASSERT_TRUE(spinUntil([&] { return !page->serverLoading() && page->tlsInfo(); }));
    spinFor(30ms);
    EXPECT_FALSE(page->findChild<QWidget*>("serverForm")) << "nothing is built for a page not on screen";

    window = hostPage(page, ui::NasBrightness::light);
    ASSERT_TRUE(spinUntil([&] { return find("serverForm") != nullptr; }));
    spinFor(30ms);
    EXPECT_FALSE(find("serverLoading"));
    EXPECT_EQ(find<QLineEdit>("httpPortField")->text(), "7788");
    EXPECT_EQ(textOf("tlsLine"), "No certificate uploaded");
    auto* provider = find<ui::NasDropdown>("llmProvider");
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->currentData().toString(), "openai") << "the model card shows the loaded provider too";
}

// The model card's fields follow their controllers at once, its switches and provider list when the card is built
// again: on no turn may the card show the loaded fields beside the switches and list of before.
TEST_F(SettingsServerTest, TheModelCardNeverShowsHalfOfTheAnswer) {
    server.addKnob({"/api/v1/system/settings", "GET", 150, 200,
                    R"({"settings":{"httpPort":1,"httpsPort":2,"httpsEnabled":false,"apiConcurrency":3,"hostname":"h","welcome":"w","proxy":"",
                        "javFallback":false,"llm":{"enabled":true,"provider":"bailian","baseUrl":"b","model":"loaded-model","apiKey":"k","webSearch":true}},
                        "activeProxy":""})"});
    page = new SettingsPage(*session, settings.store, *appearance, std::chrono::hours(1));
    window = hostPage(page, ui::NasBrightness::light);
    int mixedTurns = 0;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        auto* model = find<QLineEdit>("llmModelField");
        auto* on = find<SettingsSwitchTile>("llmSwitch");
        auto* search = find<SettingsSwitchTile>("llmWebSearchSwitch");
        auto* provider = find<ui::NasDropdown>("llmProvider");
        if (!model || !on || !search || !provider || model->text() != "loaded-model") return;
        if (!on->isOn() || !search->isOn() || provider->currentData().toString() != "bailian") ++mixedTurns;
    });
    everyTurn.start();
    ASSERT_TRUE(spinUntil([&] { return find<QLineEdit>("httpPortField") && find<QLineEdit>("httpPortField")->text() == "1"; }));
    spinFor(30ms);
    everyTurn.stop();
    EXPECT_EQ(mixedTurns, 0);
    EXPECT_EQ(find<QLineEdit>("llmModelField")->text(), "loaded-model");
    EXPECT_TRUE(find<SettingsSwitchTile>("llmSwitch")->isOn());
}

TEST_F(SettingsServerTest, ALateCertificateAnswerRebuildsOnlyTheCertificateLine) {
    // Late enough that the form is up and typed in well before it comes, on a busy machine too.
    server.addKnob({.pathRegex = "/api/v1/system/tls", .method = "GET", .latencyMs = 1500, .status = 200,
                    .body = R"({"hasCert":true,"subject":"CN=late-host","validFrom":"2024-01-01","validTo":"2026-01-01","enabled":false,"port":7789})"});
    show();
    ASSERT_TRUE(spinUntil([&] { return find("hostnameField") && page->tlsLoading(); }));
    ASSERT_FALSE(page->tlsInfo()) << "the certificate is still on its way";
    EXPECT_EQ(textOf("tlsLine"), "No certificate uploaded");
    EXPECT_FALSE(find("tlsClear"));
    const QPointer<QLineEdit> hostname = find<QLineEdit>("hostnameField");
    ASSERT_TRUE(hostname);
    typeInto("hostnameField", "typing");

    ASSERT_TRUE(spinUntil([&] { return page->tlsInfo().has_value(); }));
    spinFor(30ms);
    EXPECT_EQ(textOf("tlsLine"), "Subject: CN=late-host\nValid from 2024-01-01 to 2026-01-01");
    EXPECT_TRUE(find("tlsClear"));
    // The rest of the form is the same, with what was being typed in it.
    EXPECT_EQ(find<QLineEdit>("hostnameField"), hostname.data());
    EXPECT_EQ(hostname->text(), "typing");
    EXPECT_EQ(find<QLineEdit>("httpPortField")->text(), "7788");
}

TEST_F(SettingsServerTest, SwitchingServersNeverTakesTheTokenElsewhere) {
    testserver::TestServer other;
    ASSERT_TRUE(other.start());
    open();
    const QString here = session->baseUrl();
    const QString token = *session->token();

    // Not an http(s) address with a host: refused, nothing changes.
    for (const QString& bad : {QStringLiteral("ftp://127.0.0.1:1"), QStringLiteral("127.0.0.1:7788"), QStringLiteral("http://")}) {
        typeInto("baseUrlField", bad);
        click("baseUrlSave");
        EXPECT_EQ(snack(), "Enter an http:// or https:// address with a host") << bad.toStdString();
        dismissSnack();
        EXPECT_EQ(session->baseUrl(), here);
    }

    // The same server written another way keeps the session.
    typeInto("baseUrlField", here + "/");
    click("baseUrlSave");
    EXPECT_TRUE(session->loggedIn());
    EXPECT_EQ(session->baseUrl(), here);
    EXPECT_EQ(find<QLineEdit>("baseUrlField")->text(), here);
    EXPECT_EQ(snack(), "Now using " + here);

    // Another server: asked first; cancelling leaves everything as it was.
    typeInto("baseUrlField", other.baseUrl());
    click("baseUrlSave");
    answer(false);
    EXPECT_TRUE(session->loggedIn());
    EXPECT_EQ(session->baseUrl(), here);

    click("baseUrlSave");
    answer(true);
    ASSERT_TRUE(spinUntil([&] { return !session->loggedIn(); }));
    EXPECT_EQ(session->baseUrl(), other.baseUrl());
    EXPECT_FALSE(session->token());
    EXPECT_EQ(settings.store.getString("auth.server"), other.baseUrl()) << "the sign-in page offers the new server";
    spinFor(100ms);
    for (const auto& r : other.requests()) EXPECT_EQ(r.header("Authorization").find(token.toStdString()), std::string::npos) << r.target;
}

}  // namespace
}  // namespace nas::test
