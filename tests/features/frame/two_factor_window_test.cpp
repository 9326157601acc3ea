// Two-factor set-up in the window that start-up makes: a wrong code keeps the set-up dialog open over the secret the
// authenticator app scanned and says the code was wrong, in the language on screen; the right code then turns it on.
#include "accounts_window.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/painted_text.h"
#include "testserver/tokens.h"
#include "testserver/totp.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// Drives two-factor sign-in and set-up through the window's own widgets against the test server.
// The helpers find dialogs and buttons by object name, and results that arrive later are polled
// for with spinUntil. The language is shared through the I18n instance, so teardown resets it
// after a test has switched it.
class TwoFactorWindowTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }
    // Null when no dialog of that name becomes visible before the wait ends, so callers check the
    // result. Hidden dialogs of the same name are passed over.
    QDialog* shownDialog(const QString& name) {
        QDialog* found = nullptr;
        spinUntil([&] {
            for (QDialog* d : root->findChildren<QDialog*>(name))
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    // A click on a disabled button does nothing in Qt, so the enabled check turns a silent no-op
    // into a failure that names the button. A failed assertion leaves only this helper, not the
    // calling test.
    static void press(QWidget* within, const char* name) {
        auto* button = within->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
};

// A sign-in the server answers with a demand for a code: the code field appears and takes the focus, so the user
// types the code straight away.
TEST_F(TwoFactorWindowTest, TheCodeFieldTakesTheFocusWhenTheServerAsksForIt) {
    server.createUser("bob", "pw-bob-123", true);
    enableTotp("bob", testserver::newTotpSecret());
    start(testServices());
    LoginPage* page = loginPage();
    ASSERT_TRUE(page);
    settle(*page);
    type(page->userField(), "bob");
    type(page->passwordField(), "pw-bob-123");
    // Focus starts on the password field, so the last check proves that submitting moved it.
    page->passwordField()->setFocus();
    runTask(page->submit());
    ASSERT_TRUE(page->totpField()->isVisible());
    EXPECT_EQ(root->focusWidget(), page->totpField());
}

TEST_F(TwoFactorWindowTest, AWrongCodeKeepsTheSetUpOpenOverTheSameSecretAndSaysSo) {
    server.createUser("bea", "pw-bea-123", false);
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    AccountsPage* page = openAccountsOnUser(*shell, "bea");
    ASSERT_TRUE(page);
    ASSERT_TRUE(spinUntil([&] {
        auto* toggle = page->findChild<QAbstractButton*>(QStringLiteral("twoFactorSwitch"));
        return toggle && toggle->isVisible() && toggle->isEnabled();
    }));

    press(page, "twoFactorSwitch");
    // The QPointer turns null if the dialog is deleted; the raw child pointers below do not, so
    // the dialog is checked before they are read again.
    QPointer<QDialog> setup = shownDialog(QStringLiteral("twoFactorSetupDialog"));
    ASSERT_TRUE(setup);
    ASSERT_TRUE(setup->parentWidget());
    EXPECT_EQ(setup->parentWidget()->window(), root.get()) << "over the started window";
    auto* secret = setup->findChild<QLabel*>(QStringLiteral("twoFactorSecret"));
    auto* problem = setup->findChild<QLabel*>(QStringLiteral("twoFactorProblem"));
    auto* code = setup->findChild<QLineEdit*>(QStringLiteral("twoFactorCode"));
    ASSERT_TRUE(secret && problem && code);
    const QString scanned = secret->text();

    // Letters can never match a time-based code, which is all digits, so this cannot pass by
    // chance.
    code->setText(QStringLiteral("abc"));
    press(setup, "dialogConfirm");
    ASSERT_TRUE(spinUntil([&] { return problem->isVisible(); }));
    EXPECT_EQ(problem->text(), nas::tr(QStringLiteral("accounts.twofa.wrongCode")));
    ASSERT_TRUE(setup && setup->isVisible()) << "the dialog stays open";
    EXPECT_EQ(secret->text(), scanned);

    // Nothing is confirmed again here: the message already on screen has to change language by
    // itself.
    runTask(setLocale(QStringLiteral("zh-CN"), settings.store));
    ASSERT_TRUE(setup && setup->isVisible());
    EXPECT_EQ(problem->text(), nas::tr(QStringLiteral("accounts.twofa.wrongCode")));
    // The comparison above would also hold if both sides fell back to another language.
    EXPECT_TRUE(nas::test::holdsChinese(problem->text())) << problem->text().toStdString();

    // Computed from the secret read before the wrong code, so acceptance shows that secret is
    // still the valid one.
    code->setText(testserver::totpCode(scanned, testserver::nowSeconds()));
    press(setup, "dialogConfirm");
    ASSERT_TRUE(spinUntil([&] { return !setup || !setup->isVisible(); }));
    // A closed dialog does not prove the change; the page's own user list must also report it.
    EXPECT_TRUE(spinUntil([&] {
        return std::any_of(page->users().begin(), page->users().end(),
                           [](const Json& u) { return u.value("username", "") == "bea" && u.value("totpEnabled", false); });
    }));
}

}  // namespace
}  // namespace nas::frame_test
