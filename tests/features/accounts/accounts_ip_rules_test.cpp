// The IP blacklist entry and dialog of the accounts page.
#include "accounts_fixture.h"

#include "features/accounts/account_widgets.h"
#include "features/accounts/ip_rules_dialog.h"

#include <QLabel>

namespace nas::test {
namespace {

// Reaches the dialog the way a user does, through the entry on the page, and reads the entry's
// subtitle to see whether the page keeps up with changes made in the dialog.
class AccountsIpRulesTest : public AccountsPageTest {
protected:
    IpRulesDialog* openRules() {
        click(window.get(), "ipRulesEntry");
        return dialog<IpRulesDialog>("ipRulesDialog");
    }
    // Passes the text on untrimmed and returns right after the confirm click, without waiting for
    // an answer; the caller waits on rules() and busy().
    void addRule(IpRulesDialog* rules, const QString& text) {
        click(rules, "ipRuleAdd");
        QDialog* ask = dialog("ipRuleAddDialog");
        ASSERT_TRUE(ask);
        type(ask, "ipRuleField", text);
        click(ask, "dialogConfirm");
    }
    QString entryCount() { return window->findChild<AccountRow*>("ipRulesEntryRow")->subtitle(); }
};

TEST_F(AccountsIpRulesTest, AddRefuseAndRemove) {
    open();
    EXPECT_EQ(entryCount(), "0 rules");
    IpRulesDialog* rules = openRules();
    ASSERT_TRUE(rules);
    EXPECT_TRUE(rules->findChild<QWidget*>("ipRulesEmpty"));
    // The single list request is the one the page made while loading; the dialog takes its rules
    // from the page.
    EXPECT_TRUE(requestsTo("/api/v1/security/ip/list").size() == 1u);  // opening sends nothing

    addRule(rules, "  203.0.113.9  ");
    // Both conditions are needed: the new rule has to be in the list and the dialog has to be
    // ready for the next action.
    ASSERT_TRUE(spinUntil([&] { return rules->rules().size() == 1 && !rules->busy(); }));
    EXPECT_EQ(lastBodyTo("/api/v1/security/ip/add"), Json::parse(R"({"rule":"203.0.113.9"})"));
    EXPECT_EQ(rules->findChild<QLabel*>("ipRulesCount")->text(), "1 rule");
    EXPECT_EQ(entryCount(), "1 rule");  // the page follows

    addRule(rules, "not an address");
    ASSERT_TRUE(spinUntil([&] { return !snack().isEmpty(); }));
    EXPECT_TRUE(snack().startsWith("Could not add the rule:")) << snack().toStdString();
    EXPECT_EQ(rules->rules().size(), 1u);
    EXPECT_FALSE(rules->busy());
    // The refused rule stays in its open question, for a correction.
    QDialog* refused = dialog("ipRuleAddDialog");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->findChild<QLineEdit*>("ipRuleField")->text(), "not an address");
    click(refused, "dialogCancel");

    // Counted after the refused attempt, which was sent as well, so an equal count later proves
    // that the blanks caused no request.
    const size_t adds = requestsTo("/api/v1/security/ip/add").size();
    addRule(rules, "   ");  // blanks only: nothing is sent
    spinFor(50ms);
    EXPECT_EQ(requestsTo("/api/v1/security/ip/add").size(), adds);

    click(rules, "ipRuleRemove");  // at once, without a question
    ASSERT_TRUE(spinUntil([&] { return rules->rules().empty() && !rules->busy(); }));
    EXPECT_EQ(lastBodyTo("/api/v1/security/ip/remove"), Json::parse(R"({"rule":"203.0.113.9"})"));
    EXPECT_EQ(entryCount(), "0 rules");

    // Enter in the field adds the rule like the confirm button.
    click(rules, "ipRuleAdd");
    // Held in a QPointer because a successful add closes the question and may delete it; the wait
    // below accepts either a null pointer or a hidden dialog.
    QPointer<QDialog> ask = dialog("ipRuleAddDialog");
    ASSERT_TRUE(ask);
    auto* field = ask->findChild<QLineEdit*>("ipRuleField");
    field->setText("198.51.100.7");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return rules->rules().size() == 1 && !rules->busy() && (!ask || !ask->isVisible()); }));
    EXPECT_EQ(lastBodyTo("/api/v1/security/ip/add"), Json::parse(R"({"rule":"198.51.100.7"})"));
    click(rules, "ipRulesClose");
}

TEST_F(AccountsIpRulesTest, ARuleWithoutTextCannotBeRemovedAndAFailedPageLoadStartsEmpty) {
    // Set before open(), since the page asks for the rules while it loads.
    server.addKnob({.pathRegex = "/api/v1/security/ip/list", .status = 500, .body = R"({"code": "internal", "message": "down"})"});
    open();
    EXPECT_EQ(entryCount(), "0 rules");
    server.clearKnobs();
    // Added through the client behind the page's back, so the server now has one rule while the
    // page still has none.
    runTask(client().securityIpAdd(Json{{"rule", "198.51.100.0/24"}}));
    IpRulesDialog* rules = openRules();
    ASSERT_TRUE(rules);
    EXPECT_TRUE(rules->findChild<QWidget*>("ipRulesEmpty"));  // the page had nothing to give it
    addRule(rules, "203.0.113.9");
    // One rule from the client and one from the dialog make 2, so the add replaced the dialog's
    // list with the server's instead of appending to the empty one.
    ASSERT_TRUE(spinUntil([&] { return rules->rules().size() == 2 && !rules->busy(); }));  // the server's whole list
    click(rules, "ipRulesClose");

    server.addKnob({.pathRegex = "/api/v1/security/ip/list", .status = 200, .body = R"({"items": [{"rule": null}, {"rule": "203.0.113.1"}]})"});
    // Closing the dialog does not make the page read the list again, so the load is run by hand to
    // bring in the prepared answer.
    runTask(page->_loadRules());
    rules = openRules();
    ASSERT_TRUE(rules);
    const auto removes = rules->findChildren<QAbstractButton*>("ipRuleRemove");
    ASSERT_EQ(removes.size(), 2);
    // The null rule still gets a row, but there is no text to send for its removal, so its button
    // is disabled while the second row's works.
    EXPECT_FALSE(removes[0]->isEnabled());
    EXPECT_TRUE(removes[1]->isEnabled());
}

}  // namespace
}  // namespace nas::test
