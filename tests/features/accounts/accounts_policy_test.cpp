// The access-policy tab: load, edit and save, the answer that arrives for another user, and odd answers.
#include "accounts_fixture.h"

#include "features/accounts/policy_tab_view.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_floating_chips.h"

#include <QCheckBox>

namespace nas::test {
namespace {

// Sets policies through the client and then works on the policy tab. The checks compare three
// places: the page's policy(), the widgets of the tab and the body last posted.
class AccountsPolicyTest : public AccountsPageTest {
protected:
    // Call it after open(), since idOf() looks the user up in the page's loaded list. A null for
    // apps means no restriction, an empty array means no app at all.
    void setPolicy(const QString& name, Json apps, Json paths) {
        runTask(client().userPolicySet(Json{{"uid", idOf(name).toStdString()}, {"allowedApps", std::move(apps)}, {"paths", std::move(paths)}}));
    }
    // Brings the policy tab to the front and looks its view up afresh, so tests call it again
    // after a change instead of keeping an old pointer.
    QWidget* tab() {
        page->selectTab(AccountsPage::policyTab);
        spinFor(20ms);
        return window->findChild<PolicyTabView*>("policyTab");
    }
    QStringList chips() {
        QStringList ids;
        for (auto* chip : tab()->findChildren<ui::NasChip*>())
            if (chip->isVisible()) ids << chip->objectName().section(':', 1);
        return ids;
    }
};

TEST_F(AccountsPolicyTest, LoadsEditsAndSavesTheWholePolicy) {
    addUser("bea");
    open();
    // Holds a hidden app, an unknown app and an access value in capitals, none of which the tab
    // can show as it is.
    setPolicy("bea", Json::array({"photo", "ai", "made-up"}), Json::array({{{"path", "/share"}, {"access", "RW"}}}));
    select("bea");
    EXPECT_TRUE(page->policy().restrictApps);
    QWidget* view = tab();
    ASSERT_TRUE(view);
    // The visible apps of the registry, in its order; the hidden "ai" gets no chip.
    EXPECT_EQ(chips(), (QStringList{"photo", "files", "video", "discover", "music", "blog", "monitor", "sync", "transfer", "transmission",
                                    "accounts", "terminal", "settings"}));
    EXPECT_TRUE(view->findChild<ui::NasChip*>("policyApp:photo")->isSelected());
    // The stored "RW" is not taken for "rw", so the rule shows as read only, the lesser right.
    EXPECT_EQ(view->findChild<ui::NasDropdown*>("policyAccess")->currentValue(), QVariant("ro"));

    click(view, "policyApp:photo");    // off
    click(tab(), "policyApp:music");   // on
    QTest::mouseClick(tab()->findChild<QCheckBox*>("policyRestrict"), Qt::LeftButton);
    EXPECT_FALSE(page->policy().restrictApps);
    QTest::mouseClick(tab()->findChild<QCheckBox*>("policyRestrict"), Qt::LeftButton);  // back on: the choice is kept
    // Photo is gone, music is added at the end, and the two entries without a chip survive the
    // edits. Switching the restriction off and on again has not touched the list.
    EXPECT_EQ(page->policy().allowedApps, (QStringList{"ai", "made-up", "music"}));

    click(tab(), "policyAddPath");
    QDialog* add = dialog("policyPathDialog");
    ASSERT_TRUE(add);
    type(add, "policyPathField", "  /share/family  ");
    // The second chip stands for read and write, as the saved "rw" of this path shows.
    QTest::mouseClick(add->findChild<ui::NasFloatingChips*>("policyPathAccess")->chips()[1], Qt::LeftButton);
    click(add, "dialogConfirm");
    ASSERT_TRUE(spinUntil([&] { return page->policy().paths.size() == 2; }));
    // Emits the dropdown's signal directly instead of opening its popup; index 1 changes the first
    // rule from "ro" to "rw".
    emit tab()->findChildren<ui::NasDropdown*>("policyAccess")[0]->activated(1);  // the first rule to read and write
    spinFor(20ms);

    click(tab(), "policySave");
    ASSERT_TRUE(waitSnack(nas::tr("accounts.policy.saved")));
    // The whole policy is sent, not the differences, and the new path has lost the blanks around
    // it.
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/policy"),
              Json::parse(QStringLiteral(R"({"uid":"%1","allowedApps":["ai","made-up","music"],
                  "paths":[{"path":"/share","access":"rw"},{"path":"/share/family","access":"rw"}]})").arg(idOf("bea")).toStdString()));
}

TEST_F(AccountsPolicyTest, AppRestrictionEdges) {
    addUser("bea");
    addUser("cy");
    open();
    setPolicy("cy", Json::array(), Json::array());
    select("bea");  // no policy yet: every app allowed
    EXPECT_FALSE(page->policy().restrictApps);
    EXPECT_TRUE(chips().isEmpty());
    click(tab(), "policySave");
    ASSERT_TRUE(waitSnack(nas::tr("accounts.policy.saved")));
    // No restriction is sent as an explicit null, which the server keeps apart from an empty list.
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/policy")["allowedApps"], Json(nullptr));

    select("cy");  // an empty list: restricted to nothing, which cannot be saved as it is
    EXPECT_TRUE(page->policy().restrictApps);
    // The save for bea has already been posted, so the refused one is measured against this count.
    const size_t saves = requestsTo("/api/v1/accounts/users/policy", "POST").size();
    click(tab(), "policySave");
    EXPECT_TRUE(waitSnack(nas::tr("accounts.policy.noApps")));
    EXPECT_EQ(requestsTo("/api/v1/accounts/users/policy", "POST").size(), saves);
}

TEST_F(AccountsPolicyTest, ALateAnswerForAnotherUserIsDropped) {
    addUser("bea");
    addUser("cy");
    open();
    setPolicy("bea", Json::array({"photo"}), Json::array({{{"path", "/home/bea"}, {"access", "rw"}}}));
    setPolicy("cy", nullptr, Json::array({{{"path", "/share/cy"}, {"access", "ro"}}}));

    server.addKnob({.pathRegex = "/api/v1/accounts/users/policy", .method = "GET", .latencyMs = 500});
    const std::optional<Json> bea = userNamed("bea");
    // Calls _selectUser() directly, because select() would wait for the slow answer this test
    // needs to overtake.
    page->_selectUser(*bea);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/accounts/users/policy", "GET").size() == 1; }));
    spinFor(50ms);
    // Cleared after bea's request has taken its delay, so the one for cy is answered at once.
    server.clearKnobs();
    select("cy");
    ASSERT_EQ(page->policy().loadedFor, idOf("cy"));
    // Outlasts the 500 ms delay. If bea's answer were accepted, loadedFor, the path and the
    // restriction would all turn into hers.
    spinFor(700ms);  // bea's answer comes in now
    EXPECT_EQ(page->policy().loadedFor, idOf("cy"));
    ASSERT_EQ(page->policy().paths.size(), 1u);
    EXPECT_EQ(page->policy().paths[0].path, "/share/cy");
    EXPECT_FALSE(page->policy().restrictApps);

    // Saving afterwards proves that the request too carries cy's id together with cy's rules.
    click(tab(), "policySave");
    ASSERT_TRUE(waitSnack(nas::tr("accounts.policy.saved")));
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/policy"),
              Json::parse(QStringLiteral(R"({"uid":"%1","allowedApps":null,"paths":[{"path":"/share/cy","access":"ro"}]})").arg(idOf("cy")).toStdString()));
}

TEST_F(AccountsPolicyTest, SaveWaitsForThePolicyOfTheSelectedUser) {
    addUser("bea");
    addUser("cy");
    open();
    select("bea");
    server.addKnob({.pathRegex = "/api/v1/accounts/users/policy", .method = "GET", .latencyMs = 400});
    page->_selectUser(*userNamed("cy"));
    spinFor(30ms);
    EXPECT_FALSE(page->policySavable());  // bea's rules are still in memory; they must not go out as cy's
    // Runs the save itself rather than clicking the button, so the check inside _savePolicy() has
    // to hold without help from a disabled button.
    runTask(page->_savePolicy());
    EXPECT_TRUE(requestsTo("/api/v1/accounts/users/policy", "POST").empty());
    // Once cy's policy has arrived, saving becomes possible again without any further action.
    ASSERT_TRUE(spinUntil([&] { return page->policySavable(); }));
    server.clearKnobs();
}

TEST_F(AccountsPolicyTest, APathsTextIsAFailedLoadWithRetry) {
    addUser("bea");
    open();
    // The status is 200, so the failure comes from the shape of the answer: paths must be a list.
    // Reading the text as "no rules" would let a save wipe the real ones.
    server.addKnob({.pathRegex = "/api/v1/accounts/users/policy", .method = "GET", .status = 200, .body = R"({"allowedApps": null, "paths": "/share"})"});
    select("bea");
    EXPECT_TRUE(page->policy().error);
    auto* failed = tab()->findChild<ui::NasErrorState*>("policyError");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->retryButton()->text(), nas::tr(QStringLiteral("common.retry")));
    server.clearKnobs();
    QTest::mouseClick(failed->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !page->policy().loading && !page->policy().error; }));
    EXPECT_TRUE(page->policySavable());
}

TEST_F(AccountsPolicyTest, BlankRulesAreLeftOutAndAddingBlanksAddsNothing) {
    addUser("bea");
    open();
    setPolicy("bea", nullptr, Json::array());
    server.addKnob({.pathRegex = "/api/v1/accounts/users/policy", .method = "GET", .status = 200,
                    .body = R"({"allowedApps": null, "paths": [{"path": "   ", "access": "rw"}, {"path": " /keep ", "access": "ro"}]})"});
    select("bea");
    // The policy is already loaded, so what follows works on the page's copy of the prepared
    // rules.
    server.clearKnobs();
    click(tab(), "policyAddPath");
    QDialog* add = dialog("policyPathDialog");
    ASSERT_TRUE(add);
    type(add, "policyPathField", "    ");
    click(add, "dialogConfirm");
    spinFor(50ms);
    // Still the two rules that were loaded: the blank one stays in the page's copy and the new
    // blank one was not added.
    EXPECT_EQ(page->policy().paths.size(), 2u);
    click(tab(), "policySave");
    ASSERT_TRUE(waitSnack(nas::tr("accounts.policy.saved")));
    // The blank rule is left out when the request is built, while " /keep " goes back with its
    // spaces, since a loaded path is not rewritten.
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/policy")["paths"], Json::parse(R"([{"path":" /keep ","access":"ro"}])"));
}

}  // namespace
}  // namespace nas::test
