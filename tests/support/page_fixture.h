#pragma once

#include "core/api_session.h"
#include "core/credential_store.h"
#include "core/platform/native_dialogs.h"
#include "nas_core/i18n.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_ids.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/theme/style_spec.h"
#include "support/live_server.h"
#include "support/run_task.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace nas::test {
inline namespace page_fixture {

// A page under test: a stand-in server, an administrator signed in through a real `ApiSession`, English texts and
// scripted native dialogs.
class SignedInPageTest : public LiveServerTest {
protected:
    static inline const QString kUser = QStringLiteral("ann");
    static inline const QString kPassword = QStringLiteral("pw-ann-123");

    TempSettings settings;
    MemoryCredentialStore keychain;
    std::unique_ptr<ApiSession> session;
    std::shared_ptr<FakeNativeDialogs> dialogs = std::make_shared<FakeNativeDialogs>();

    void SetUp() override {
        LiveServerTest::SetUp();
        server.createUser(kUser, kPassword, true);
        token = server.tokenFor(kUser);
        settings.loadFrom(R"({"guide.seen.v1":true})");
        session = std::make_unique<ApiSession>(settings.store, keychain);
        session->configure(server.baseUrl());
        runTask(session->login(kUser, kPassword));
        I18n::instance().setLoader(loadLocaleAsset);
        runTask(I18n::instance().load(QStringLiteral("en-US")));
        setNativeDialogs(dialogs);
    }

    void TearDown() override {
        LiveServerTest::TearDown();
        setNativeDialogs(nullptr);
        I18n::instance().reset();
    }

    // The HTTP calls the server has seen, leaving out the event feed's polls: the fixture's sign-in starts the feed,
    // and its requests may reach the server at any time after.
    int callsBesideTheFeed() const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.target.rfind("/api/v1/events/", 0) != 0;
        return n;
    }

    // Publishes an event on the server once the session's event feed reads past everything published before it: the
    // feed's first answer only sets where it starts, so an event published ahead of that answer reaches no listener.
    bool publishHeard(const std::string& topic, Json data = Json::object()) {
        const auto publish = [this](const std::string& t, Json d) {
            std::lock_guard lock(server.state().mutex);
            return server.state().publish(t, std::move(d));
        };
        const std::int64_t mark = publish("test.mark", Json::object());
        // The feed polls every few seconds while it has listeners.
        if (!spinUntil([&] { return session->events()->nextSequence() >= mark; }, std::chrono::seconds(20))) return false;
        publish(topic, std::move(data));
        return true;
    }

    // A shown top-level window in the light or dark styled theme that holds `page` (it takes ownership).
    static std::unique_ptr<QWidget> hostPage(QWidget* page, ui::NasBrightness brightness, QSize size = QSize(1200, 800)) {
        auto window = std::make_unique<QWidget>();
        const ui::NasTheme theme = ui::NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", "aurora");
        ui::NasStyleScope::install(window.get(), theme, ui::nasStyleSpec(ui::nasUiStyleFromId("aurora"), brightness, theme.colors));
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window->resize(size);
        window->show();
        return window;
    }

    // Writes a grab of `widget` to "<test program dir>/screenshots/<name>.png".
    static void saveScreenshot(QWidget& widget, const QString& name) {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        spinFor(std::chrono::milliseconds(50));
        const QString path = QStringLiteral("%1/%2.png").arg(dir, name);
        EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
    }
};

}  // namespace page_fixture
}  // namespace nas::test
