#pragma once

#include "core/appearance_settings.h"
#include "features/settings/settings_page.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "support/page_fixture.h"
#include "testserver/routes/system_knobs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace nas::test {

using namespace std::chrono_literals;

// The settings page against the stand-in, signed in as an administrator, with the appearance settings over the
// test's own settings file.
class SettingsPageTest : public SignedInPageTest {
protected:
    std::unique_ptr<AppSettings> appearance;
    std::unique_ptr<QWidget> window;
    // A QPointer becomes null when the page is destroyed, so it does not dangle after the window
    // is reset.
    QPointer<SettingsPage> page;

    void SetUp() override {
        // The base class comes first, because the appearance settings are built over its store.
        SignedInPageTest::SetUp();
        appearance = std::make_unique<AppSettings>(settings.store);
    }
    void TearDown() override {
        // The page must go while the appearance settings and the base fixture are still there. The
        // pause lets pending events run before the base is torn down.
        window.reset();
        spinFor(30ms);
        SignedInPageTest::TearDown();
    }

    void open(QSize size = QSize(1200, 860), ui::NasBrightness brightness = ui::NasBrightness::light,
              std::chrono::milliseconds logsInterval = std::chrono::hours(1)) {
        show(size, brightness, logsInterval);
        settle();
    }
    // Opens the page without waiting for what it loads.
    void show(QSize size = QSize(1200, 860), ui::NasBrightness brightness = ui::NasBrightness::light,
              std::chrono::milliseconds logsInterval = std::chrono::hours(1)) {
        page = new SettingsPage(*session, settings.store, *appearance, logsInterval);
        window = hostPage(page, brightness, size);
        ui::NasSnackHost::install(window.get());
    }
    // Waits for what the page loads when it opens.
    void settle() {
        // The four loads must be idle at the same moment. The check passes at once when none has
        // begun, so after a step that starts a load later, pause first.
        ASSERT_TRUE(spinUntil([&] { return !page->serverLoading() && !page->tlsLoading() && !page->cacheLoading() && !page->logsLoading(); }));
        spinFor(std::chrono::milliseconds(30));
    }
    void knobs(const std::function<void(testserver::SystemKnobs&)>& edit) {
        // The lock is held for the whole edit, so a request handled meanwhile does not see half of
        // the change.
        std::lock_guard lock(server.state().mutex);
        edit(server.state().slot<testserver::SystemKnobs>());
    }

    int requestsTo(const std::string& method, const std::string& targetPrefix) {
        int n = 0;
        // rfind with position 0 tests for a prefix: "/api/v1/system/logs" also counts
        // "/api/v1/system/logs?limit=50". The comparison adds 1 or 0.
        for (const auto& r : server.requests()) n += r.method == method && r.target.rfind(targetPrefix, 0) == 0;
        return n;
    }
    std::vector<std::string> targets(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.target.rfind(prefix, 0) == 0) out.push_back(r.method + " " + r.target);
        return out;
    }
    std::vector<std::string> bodiesOf(const std::string& target) {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.method == "POST" && r.target == target) out.push_back(r.body);
        return out;
    }

    template <class W = QWidget>
    W* find(const QString& name) {
        // Hidden widgets of the same name are passed over. Do not keep the result across a step
        // that may rebuild the page.
        for (W* w : window->findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        // A failed assertion here leaves only this helper; the test itself goes on with its next
        // line.
        ASSERT_TRUE(button) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        spinFor(std::chrono::milliseconds(20));
    }
    void typeInto(const QString& name, const QString& text) {
        auto* field = find<QLineEdit>(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->selectAll();
        QTest::keyClicks(field, text);
        // Typing replaces the selected text, but an empty text sends no keys, so the selection is
        // deleted instead.
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
    }
    QString snack() { return ui::NasSnackHost::of(page)->currentText(); }
    // Ends the snack on show so that the next one can be read.
    void dismissSnack() { ui::NasSnackHost::of(page)->dismissCurrent(); }
    ui::NasConfirmDialog* dialog() {
        for (auto* d : window->findChildren<ui::NasConfirmDialog*>())
            if (d->isVisible()) return d;
        return nullptr;
    }
    // Answers the open confirmation.
    void answer(bool yes) {
        ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
        ui::NasConfirmDialog* d = dialog();
        QTest::mouseClick(yes ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        spinFor(std::chrono::milliseconds(20));
    }
    QString textOf(const QString& labelName) {
        auto* label = find<QLabel>(labelName);
        // The marker tells a label that is not on show from one whose text is empty.
        return label ? label->text() : QStringLiteral("<none>");
    }
};

}  // namespace nas::test
