/*
 * Runs the real accounts page in a test window against the test server and drives it through named
 * widgets. A test adds users first, then calls open(), which builds the page and waits for its
 * first loads; after that it clicks, types and reads the results from the page, from the snack or
 * from the requests the server recorded. The finders and waits poll the event loop until a
 * condition holds or the wait gives up. An ASSERT inside a void helper ends that helper alone, so
 * the test body still runs on after it.
 */
#pragma once

#include "features/accounts/accounts_page.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_snack.h"
#include "support/page_fixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace nas::test {

using namespace std::chrono_literals;

// The accounts page in a window, signed in as the administrator "ann", with the stand-in server's requests at hand.
class AccountsPageTest : public SignedInPageTest {
protected:
    std::unique_ptr<QWidget> window;
    QPointer<AccountsPage> page;

    void TearDown() override {
        // The page was built on *session, so it goes before the base class tears down, with 50 ms
        // of event loop in between for work still pending.
        window.reset();
        spinFor(50ms);
        SignedInPageTest::TearDown();
    }

    void open(QSize size = QSize(1100, 760), ui::NasBrightness brightness = ui::NasBrightness::light) {
        page = new AccountsPage(*session);
        window = hostPage(page, brightness, size);
        ui::NasSnackHost::install(window.get());
        settle();
    }
    void settle() {
        ASSERT_TRUE(spinUntil([&] { return !page->usersLoading() && !page->ipRulesLoading(); }));
        spinFor(20ms);
    }

    // A user made through the server's own create route (password "pw-<name>-1"), before the page opens.
    void addUser(const QString& name, Json scopes = Json::array({"files:read"})) {
        const std::string password = "pw-" + name.toStdString() + "-1";
        runTask(client().userCreate(Json{{"username", name.toStdString()}, {"password", password}, {"scopes", std::move(scopes)}}));
    }

    std::optional<Json> userNamed(const QString& name) const {
        for (const Json& user : page->users())
            if (user.value("username", "") == name.toStdString()) return user;
        return std::nullopt;
    }
    // An unknown name falls back to an empty object and gives an empty string instead of failing.
    QString idOf(const QString& name) const { return QString::fromStdString(userNamed(name).value_or(Json::object()).value("id", "")); }

    // Selects the user and waits for their policy.
    void select(const QString& name) {
        const std::optional<Json> user = userNamed(name);
        ASSERT_TRUE(user) << name.toStdString();
        page->_selectUser(*user);
        ASSERT_TRUE(spinUntil([&] { return !page->policy().loading; }));
        spinFor(20ms);
    }

    // The query is cut off before comparing, so "/users/policy?uid=7" counts for "/users/policy";
    // a null method matches every method.
    std::vector<testserver::RecordedRequest> requestsTo(const std::string& path, const char* method = nullptr) const {
        std::vector<testserver::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.target.substr(0, r.target.find('?')) == path && (!method || r.method == method)) out.push_back(r);
        return out;
    }
    // Gives a null Json when nothing was posted to the path.
    Json lastBodyTo(const std::string& path) const {
        const auto sent = requestsTo(path, "POST");
        return sent.empty() ? Json() : Json::parse(sent.back().body);
    }

    // The open dialog of that name (a window of its own).
    template <class T = QDialog>
    T* dialog(const char* name) {
        T* found = nullptr;
        spinUntil([&] {
            // Hidden dialogs are passed over, so one that was closed but still exists is not
            // returned; the result is null if none shows in time.
            for (T* d : window->findChildren<T*>(QLatin1String(name)))
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    ui::NasConfirmDialog* question() {
        ui::NasConfirmDialog* found = nullptr;
        spinUntil([&] {
            for (auto* d : window->findChildren<ui::NasConfirmDialog*>())
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    static void click(QWidget* root, const char* name) {
        ASSERT_TRUE(root);
        auto* button = root->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        spinFor(20ms);
    }
    static void type(QWidget* root, const char* field, const QString& text) {
        ASSERT_TRUE(root);
        auto* edit = root->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_TRUE(edit) << field;
        edit->setText(text);
    }
    QString snack() const { return ui::NasSnackHost::of(page)->currentText(); }
    bool waitSnack(const QString& text) {
        return spinUntil([&] { return snack() == text; });
    }
    // Take the count before the action. The count alone would be met while the answer is still on
    // its way, hence the check on usersLoading().
    bool waitReloaded(size_t before) {
        return spinUntil([&] { return requestsTo("/api/v1/accounts/users", "GET").size() > before && !page->usersLoading(); });
    }
};

}  // namespace nas::test
