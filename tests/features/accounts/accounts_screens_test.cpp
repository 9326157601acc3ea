// Screenshots of the accounts page, its tabs and dialogs, light and dark (written beside the test program).
#include "accounts_fixture.h"

#include "features/accounts/event_tab.h"
#include "features/accounts/file_log_tab.h"
#include "features/accounts/tokens_tab.h"
#include "testserver/routes/accounts_book.h"

namespace nas::test {
namespace {

// Takes one seeded accounts page through its tabs, its dialogs and its narrow layout, and saves a
// picture at each stop, with the whole walk done once per brightness. The server is filled before
// the window opens, so the page loads users, a policy, a token, IP rules and log entries as it
// would in use. The stops share one window and each starts from where the last one ended: a dialog
// is closed before the next is opened, and the tab holding a button is selected before the button
// is clicked. Tabs that load their own data are waited for, so that no picture catches them half
// filled.
class AccountsScreens : public AccountsPageTest, public ::testing::WithParamInterface<ui::NasBrightness> {
protected:
    // The brightness ends the name so that the two runs write different pictures: "list" becomes
    // "accounts-list-dark" in one and "accounts-list-light" in the other.
    QString name(const char* what) const {
        return QStringLiteral("accounts-%1-%2").arg(QLatin1String(what), GetParam() == ui::NasBrightness::dark ? "dark" : "light");
    }
    // The users come first because the later calls need their ids, which are looked up by name.
    void seed() {
        addUser("juniper", Json::array({"photo:read", "photo:write", "files:read"}));
        addUser("orrin", Json::array({"*"}));
        addUser("wenlo");
        runTask(client().userUpdate(Json{{"id", idOfServer("juniper")}, {"username", "juniper"}, {"phone", "555-0101"}, {"remark", "family photos"},
                                        {"scopes", Json::array({"photo:read", "photo:write", "files:read"})}}));
        runTask(client().userPolicySet(Json{{"uid", idOfServer("juniper")}, {"allowedApps", Json::array({"photo", "files"})},
                                            {"paths", Json::array({{{"path", "/share/family"}, {"access", "rw"}}, {{"path", "/share/movies"}, {"access", "ro"}}})}}));
        runTask(client().apiTokenCreate(Json{{"uid", idOfServer("juniper")}, {"name", "photo backup script"}, {"scopes", Json::array({"photo:write"})}, {"expiresInDays", 30}}));
        runTask(client().securityIpAdd(Json{{"rule", "203.0.113.9"}}));
        runTask(client().securityIpAdd(Json{{"rule", "198.51.100.0/24"}}));
        runTask(client().authLogin(Json{{"username", "juniper"}, {"password", "pw-juniper-1"}}));
        // The two helpers below write straight into the server's state, so they hold its mutex. It
        // is taken after the last request, so none is awaited under the lock.
        std::lock_guard lock(server.state().mutex);
        testserver::recordFailedSignIn(server.state(), "juniper", "127.0.0.1", "wrong password");
        testserver::seedFileOperations(server.state(), "juniper", 130);
    }
    // Asks the server rather than the page, so it works before the window is open. A name not in
    // the list gives an empty id.
    std::string idOfServer(const char* user) {
        const Json users = runTask(client().userList());
        for (const Json& u : users["items"])
            if (u["username"] == user) return u["id"];
        return {};
    }
    template <class Tab>
    void shootTab(int index, const char* what) {
        page->selectTab(index);
        // A tab that never finishes loading ends this helper without a picture, but the calling
        // test goes on to its next stop.
        ASSERT_TRUE(spinUntil([&] {
            auto* tab = window->findChild<Tab*>();
            return tab && !tab->loading();
        }));
        saveScreenshot(*window, name(what));
    }
};

TEST_P(AccountsScreens, PageTabsAndDialogs) {
    seed();
    open(QSize(1180, 760), GetParam());
    saveScreenshot(*window, name("list"));
    select("juniper");
    saveScreenshot(*window, name("two-panes-twofa"));
    shootTab<EventTab>(AccountsPage::loginsTab, "tab-logins");
    shootTab<FileLogTab>(AccountsPage::logsTab, "tab-logs");
    page->selectTab(AccountsPage::policyTab);
    saveScreenshot(*window, name("tab-policy"));
    shootTab<TokensTab>(AccountsPage::tokensTab, "tab-tokens");

    click(window.get(), "cardEdit");
    QDialog* edit = dialog("userEditDialog");
    ASSERT_TRUE(edit);
    saveScreenshot(*edit, name("dialog-edit"));
    click(edit, "dialogCancel");
    click(window.get(), "userCreate");
    QDialog* create = dialog("userCreateDialog");
    ASSERT_TRUE(create);
    saveScreenshot(*create, name("dialog-create"));
    click(create, "dialogCancel");

    page->selectTab(AccountsPage::twoFactorTab);
    click(window.get(), "twoFactorSwitch");
    QDialog* setup = dialog("twoFactorSetupDialog");
    ASSERT_TRUE(setup);
    saveScreenshot(*setup, name("dialog-twofa"));
    click(setup, "dialogCancel");

    // The token is really created here, since its secret is shown only after a successful create.
    // Scopes and lifetime stay at the dialog's defaults.
    page->selectTab(AccountsPage::tokensTab);
    auto* tokens = window->findChild<TokensTab*>();
    click(tokens, "tokenNew");
    QDialog* made = dialog("tokenCreateDialog");
    ASSERT_TRUE(made);
    type(made, "tokenName", "media player");
    click(made, "dialogConfirm");
    QDialog* secret = dialog("tokenSecretDialog");
    ASSERT_TRUE(secret);
    saveScreenshot(*secret, name("dialog-token-secret"));
    click(secret, "dialogConfirm");

    click(window.get(), "ipRulesEntry");
    QDialog* rules = dialog("ipRulesDialog");
    ASSERT_TRUE(rules);
    saveScreenshot(*rules, name("dialog-ip-blacklist"));
    click(rules, "ipRulesClose");

    // At 600 pixels the page drops to one pane. The wait is for that switch, and the selected
    // user's detail stays in front until the back button is clicked.
    window->resize(600, 760);
    ASSERT_TRUE(spinUntil([&] { return !page->isTwoPane(); }));
    saveScreenshot(*window, name("one-pane-detail"));
    click(window.get(), "accountsBack");
    saveScreenshot(*window, name("one-pane-list"));
}

INSTANTIATE_TEST_SUITE_P(Brightness, AccountsScreens, ::testing::Values(ui::NasBrightness::light, ui::NasBrightness::dark));

}  // namespace
}  // namespace nas::test
