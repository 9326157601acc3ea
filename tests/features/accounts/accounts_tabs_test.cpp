// The detail tabs with state of their own: two-factor sign-in, API tokens, sign-ins and the logs.
#include "accounts_fixture.h"

#include "features/accounts/account_list_slot.h"
#include "features/accounts/account_widgets.h"
#include "features/accounts/event_tab.h"
#include "features/accounts/file_log_tab.h"
#include "features/accounts/logs_tab.h"
#include "features/accounts/tokens_tab.h"
#include "features/accounts/two_factor_tab.h"
#include "features/accounts/user_list_model.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/paint/text_label.h"
#include "testserver/routes/accounts_book.h"
#include "testserver/tokens.h"
#include "testserver/totp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QTest>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace nas::test {
namespace {

// Drives the detail tabs of an account by clicking and typing in the real window, then checks both
// what the widgets show and which requests reached the test server. The page tests add users, open
// the page, select one and act on a tab, letting the event loop run until the answer has been
// worked in. Where a test waits for a reload, it counts the requests before the action, so that an
// earlier load is not taken for the new one. Knobs replace chosen server answers to reach refusals
// and odd replies. The two row tests need neither page nor server and lay out a single row in a
// bare widget.
class AccountsTabsTest : public AccountsPageTest {
protected:
    template <class Tab>
    Tab* openTab(int index) {
        page->selectTab(index);
        Tab* tab = nullptr;
        // The tab is looked up again on each pass, as it may not exist right after the selection.
        // The wait's outcome is not returned: a tab that never appears comes back as null, which
        // callers assert on.
        spinUntil([&] {
            tab = window->findChild<Tab*>();
            return tab && !tab->loading();
        });
        // Gives events still queued when loading ends a chance to run before the caller looks at
        // the rows.
        spinFor(20ms);
        return tab;
    }
    // The file log of "bea", who has `operations` seeded file operations.
    FileLogTab* openFileLog(int operations) {
        addUser("bea");
        if (operations > 0) {
            // The lock ends with this block, before the page opens and sends its requests. Seeding
            // this early lets the tab's first load count all the operations.
            std::lock_guard lock(server.state().mutex);
            testserver::seedFileOperations(server.state(), "bea", operations);
        }
        open();
        select("bea");
        return openTab<FileLogTab>(AccountsPage::logsTab);
    }
    // Titles come in the order of the child widgets, so comparing the whole list checks the number
    // and order of rows as well as their text.
    QStringList rowTitles(QWidget* tab) {
        QStringList titles;
        for (auto* row : tab->findChildren<AccountRow*>()) titles << row->title();
        return titles;
    }
};

// A row whose subtitle takes two lines at the list's width stands as tall as both, and the subtitle shows both: it
// stood one line tall, the second drawn below it out of sight (a token's "used · expires" line in English at 420 px).
TEST(AccountRowTest, ASubtitleOnTwoLinesShowsBoth) {
    QWidget list;
    auto* column = new QVBoxLayout(&list);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new AccountRow(QStringLiteral("Living room player"), QStringLiteral("* · created 2026-12-18 05:55 · never used · expires 2027-01-17 05:55"),
                               {.icon = ui::NasIcon::vpnKey, .subtitleLines = 2}, new QPushButton(QStringLiteral("Revoke")));
    column->addWidget(row);
    // The stretch takes the spare height of the 300 pixel widget. Without it the row could be
    // pulled tall by the layout and pass the height checks for the wrong reason.
    column->addStretch(1);
    list.resize(340, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto* subtitle = row->findChild<ClampedLabel*>(QStringLiteral("rowSubtitle"));
    ASSERT_TRUE(subtitle);
    // A precondition for the checks below: if the text fitted on one line at this width, a
    // one-line label would be correct and the test would prove nothing.
    ASSERT_GT(subtitle->fontMetrics().horizontalAdvance(subtitle->text()), subtitle->width()) << "the subtitle fits one line";
    // With a line spacing of 17, for example, the label has to be at least 34 tall.
    EXPECT_GE(subtitle->height(), 2 * subtitle->fontMetrics().lineSpacing());
    EXPECT_GE(row->height(), subtitle->geometry().bottom());
}

// A tap row holding a long name and a button, in a column narrower than the name, keeps within the column: the name
// ends in an ellipsis and the button stays in view (a row's least width is its content's, not its size hint).
TEST(AccountRowTest, ALongNameInATapRowKeepsItsButtonInView) {
    QWidget column;
    auto* rows = new QVBoxLayout(&column);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* row = new TapRow([] {});
    auto* line = new QHBoxLayout(row);
    auto* name = ui::makeLabel(QStringLiteral("northshore_家庭媒体中心管理员_livingroom_mediaplayer_2024"), 14, QFont::Medium, ui::NasTextColor::onSurface());
    // The name has the stretch factor, so it takes the width the button leaves and is the one to
    // give way when space runs short.
    line->addWidget(name, 1);
    auto* button = new QPushButton(QStringLiteral("Revoke"));
    line->addWidget(button);
    rows->addWidget(row);
    rows->addStretch(1);
    column.resize(300, 200);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    // A layout does not let its window be smaller than its content's least width, so a row that
    // refused to shrink would show up here as a column wider than 300.
    EXPECT_LE(column.width(), 300);
    EXPECT_LE(button->geometry().right(), row->width());
    // Confirms that the name really was squeezed; otherwise the button would be in view without
    // any shortening.
    EXPECT_LT(name->width(), name->sizeHint().width());
}

TEST_F(AccountsTabsTest, TwoFactorOnWithARealCodeThenOff) {
    addUser("bea");
    open();
    select("bea");
    EXPECT_EQ(window->findChild<QLabel*>("twoFactorState")->text(), nas::tr("accounts.twofa.off"));

    // Cancelling the set-up sends nothing more.
    click(window.get(), "twoFactorSwitch");
    QDialog* setup = dialog("twoFactorSetupDialog");
    ASSERT_TRUE(setup);
    click(setup, "dialogCancel");
    // A request that must not be sent cannot be waited for, so the loop runs for a moment to give
    // a stray one time to arrive.
    spinFor(50ms);
    EXPECT_TRUE(requestsTo("/api/v1/accounts/users/2fa/enable").empty());
    // The fallback is the opposite of the expected value, here and in the checks like it, so a
    // user record without the key fails instead of passing by accident.
    EXPECT_EQ(userNamed("bea")->value("totpEnabled", true), false);

    click(window.get(), "twoFactorSwitch");
    setup = dialog("twoFactorSetupDialog");
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->findChild<TwoFactorSetupForm*>()->showsQrCode());
    const QString secret = setup->findChild<QLabel*>("twoFactorSecret")->text();
    EXPECT_EQ(secret.size(), 32);
    auto* link = setup->findChild<QPlainTextEdit*>("twoFactorLink");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->toPlainText().startsWith("otpauth://totp/"));
    // The link wraps anywhere inside the dialog rather than holding it wider than the whole link.
    EXPECT_LT(link->minimumSizeHint().width(), link->fontMetrics().horizontalAdvance(link->toPlainText()) / 2);
    EXPECT_LE(link->mapTo(setup, QPoint(link->width(), 0)).x(), setup->width());
    // The code is worked out from the secret the dialog shows and the current time, as an
    // authenticator app would do it. The spaces around it test the trimming checked below.
    type(setup, "twoFactorCode", "  " + testserver::totpCode(secret, testserver::nowSeconds()) + "  ");
    // Counted before the confirm, so that the wait ends on the reload this click causes and not on
    // the one made when the page opened.
    const size_t loads = requestsTo("/api/v1/accounts/users", "GET").size();
    click(setup, "dialogConfirm");
    ASSERT_TRUE(waitReloaded(loads));
    const Json sent = lastBodyTo("/api/v1/accounts/users/2fa/enable");
    EXPECT_EQ(sent["code"].get<std::string>().size(), 6u);  // trimmed
    EXPECT_EQ(userNamed("bea")->value("totpEnabled", false), true);
    spinFor(30ms);
    EXPECT_EQ(window->findChild<QLabel*>("twoFactorState")->text(), nas::tr("accounts.twofa.on"));
    EXPECT_EQ(window->findChild<ui::NasButton*>("twoFactorSwitch")->text(), nas::tr("ui.accounts.016"));
    EXPECT_TRUE(window->findChild<QWidget*>("cardTwoFactor"));
    // The list beside the detail must learn of the change too, not only the tab where it was made.
    EXPECT_TRUE(page->userModel().rowAt(1).subtitle.startsWith("2FA"));

    click(window.get(), "twoFactorSwitch");
    // Turning it off asks a plain yes or no question instead of opening the set-up dialog again.
    ui::NasConfirmDialog* ask = question();
    ASSERT_TRUE(ask);
    const size_t again = requestsTo("/api/v1/accounts/users", "GET").size();
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitReloaded(again));
    // The whole body is compared, so the request carries the user's id and nothing else, in
    // particular no code.
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/2fa/disable"), Json::parse(QStringLiteral(R"({"id":"%1"})").arg(idOf("bea")).toStdString()));
    EXPECT_EQ(userNamed("bea")->value("totpEnabled", true), false);
}

// A refused code keeps the dialog open over the same secret and says the code was wrong; the right code typed
// again then turns it on, with the one set-up the authenticator app scanned.
TEST_F(AccountsTabsTest, AWrongCodeKeepsTheDialogAndItsSecretAndSaysSo) {
    addUser("bea");
    open();
    select("bea");
    click(window.get(), "twoFactorSwitch");
    // The guarded pointer turns null when the dialog is deleted, so the test can still ask about
    // it after it has closed.
    QPointer<QDialog> setup = dialog("twoFactorSetupDialog");
    ASSERT_TRUE(setup);
    const QString secret = setup->findChild<QLabel*>("twoFactorSecret")->text();
    auto* problem = setup->findChild<QLabel*>("twoFactorProblem");
    ASSERT_TRUE(problem);
    // The label exists from the start but is hidden, which lets its becoming visible serve as the
    // sign that the refusal has arrived.
    EXPECT_FALSE(problem->isVisible());

    type(setup, "twoFactorCode", "abc");
    click(setup, "dialogConfirm");
    ASSERT_TRUE(spinUntil([&] { return problem->isVisible(); }));
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/2fa/enable")["code"], "abc");  // sent as typed
    EXPECT_EQ(problem->text(), nas::tr("accounts.twofa.wrongCode"));
    ASSERT_TRUE(setup && setup->isVisible()) << "the dialog stays open";
    EXPECT_EQ(setup->findChild<QLabel*>("twoFactorSecret")->text(), secret);

    // Another failure says why, in the dialog too.
    server.addKnob({.pathRegex = "/api/v1/accounts/users/2fa/enable", .status = 500, .body = R"({"message":"disk full"})", .times = 1});
    // The knob answers one request and is then used up, so the later confirm with the right code
    // reaches the server's own handler. The field still holds "abc".
    click(setup, "dialogConfirm");
    // The label is already visible from the first refusal, so only a change of its text tells that
    // the second answer is in.
    ASSERT_TRUE(spinUntil([&] { return problem->text() != nas::tr("accounts.twofa.wrongCode"); }));
    EXPECT_TRUE(problem->text().startsWith("Could not turn on two-factor sign-in:")) << problem->text().toStdString();
    ASSERT_TRUE(setup && setup->isVisible());

    const size_t loads = requestsTo("/api/v1/accounts/users", "GET").size();
    type(setup, "twoFactorCode", testserver::totpCode(secret, testserver::nowSeconds()));
    click(setup, "dialogConfirm");
    ASSERT_TRUE(waitReloaded(loads));
    // Holds whether the dialog has been deleted by now or is only hidden.
    EXPECT_FALSE(setup && setup->isVisible());
    EXPECT_EQ(requestsTo("/api/v1/accounts/users/2fa/setup").size(), 1u) << "one secret for the whole set-up";
    EXPECT_EQ(userNamed("bea")->value("totpEnabled", false), true);
}

TEST_F(AccountsTabsTest, ASetUpWithoutLinkShowsTheSecretAlone) {
    addUser("bea");
    open();
    select("bea");
    // A null link must not cost the user the secret, which can still be typed into an app by hand.
    // The knob has no count and is cleared before the next one is set.
    server.addKnob({.pathRegex = "/api/v1/accounts/users/2fa/setup", .status = 200, .body = R"({"secret": "JBSWY3DPEHPK3PXP", "uri": null})"});
    click(window.get(), "twoFactorSwitch");
    QDialog* setup = dialog("twoFactorSetupDialog");
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->findChild<TwoFactorSetupForm*>()->showsQrCode());
    EXPECT_TRUE(setup->findChild<QWidget*>("twoFactorNoQr"));
    EXPECT_EQ(setup->findChild<QLabel*>("twoFactorSecret")->text(), "JBFHX9CSUMMI2IFV");
    click(setup, "dialogCancel");

    // A link too long for any QR code is shown as text, with the note instead of the code.
    server.clearKnobs();
    // The largest QR code holds 2953 bytes in byte mode, and this link has 3000 letters after its
    // prefix, so no code can be drawn for it.
    server.addKnob({.pathRegex = "/api/v1/accounts/users/2fa/setup", .status = 200,
                    .body = R"({"secret": "JBSWY3DPEHPK3PXP", "uri": "otpauth://totp/x?secret=)" + std::string(3000, 'A') + R"("})"});
    click(window.get(), "twoFactorSwitch");
    setup = dialog("twoFactorSetupDialog");
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->findChild<TwoFactorSetupForm*>()->showsQrCode());
    click(setup, "dialogCancel");
}

TEST_F(AccountsTabsTest, TokensAreCreatedShownOnceAndRevoked) {
    addUser("bea");
    open();
    select("bea");
    auto* tokens = openTab<TokensTab>(AccountsPage::tokensTab);
    ASSERT_TRUE(tokens);
    EXPECT_TRUE(tokens->findChild<ui::NasEmptyState*>("listEmpty"));

    click(tokens, "tokenNew");
    QDialog* create = dialog("tokenCreateDialog");
    ASSERT_TRUE(create);
    // The dialog opens with usable values, so a name is the one thing left to fill in.
    EXPECT_EQ(create->findChild<QLineEdit*>("tokenScopes")->text(), "files:read");
    EXPECT_EQ(create->findChild<QLineEdit*>("tokenLifetime")->text(), "30");
    type(create, "tokenName", "  backup script ");
    // Split at the commas, this gives "files:read", a blank, "photo:write" and two empty pieces.
    // Blank pieces are dropped, so two scopes are sent, and " 7 " goes out as the number 7.
    type(create, "tokenScopes", "files:read, ,photo:write,,");
    type(create, "tokenLifetime", " 7 ");
    click(create, "dialogConfirm");
    QDialog* secret = dialog("tokenSecretDialog");
    ASSERT_TRUE(secret);
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/tokens"),
              Json::parse(QStringLiteral(R"({"uid":"%1","name":"backup script","scopes":["files:read","photo:write"],"expiresInDays":7})")
                              .arg(idOf("bea")).toStdString()));
    auto* field = secret->findChild<QPlainTextEdit*>("tokenSecret");
    ASSERT_TRUE(field);
    const QString value = field->toPlainText();
    EXPECT_TRUE(value.endsWith(".api"));
    // The whole token in view within the dialog, wrapped, selectable and selected for copying (a one-line field
    // showed only its start).
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_TRUE(field->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The text is already selected when the dialog opens, so a copy shortcut works without the
    // mouse.
    EXPECT_EQ(field->textCursor().selectedText(), value);
    EXPECT_LE(field->mapTo(secret, QPoint(field->width(), 0)).x(), secret->width());
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0) << "every line of it in view";
    EXPECT_GE(field->document()->lineCount(), 1);
    // A cursor moved to the end gives the rectangle of the last character, measured in the
    // viewport, so its bottom edge tells whether the last line is cut off.
    QTextCursor end(field->document());
    end.movePosition(QTextCursor::End);
    EXPECT_LE(field->cursorRect(end).bottom(), field->viewport()->height()) << "the token's end shows";
    click(secret, "tokenCopy");
    // The list holds exactly one entry, so the click copied once and copied the full value.
    EXPECT_EQ(dialogs->clipboard, QStringList{value});
    EXPECT_TRUE(secret->isVisible());  // copying leaves it open
    EXPECT_EQ(ui::NasSnackHost::of(secret)->currentText(), nas::tr("accounts.tokens.copied"));
    click(secret, "dialogConfirm");
    // Waiting for loading to end would not be enough, as the tab may be idle before its reload
    // starts; the size shows that the new token has arrived.
    ASSERT_TRUE(spinUntil([&] { return !tokens->loading() && tokens->tokens().size() == 1; }));
    spinFor(30ms);
    EXPECT_EQ(rowTitles(tokens), QStringList{"backup script"});
    EXPECT_FALSE(tokens->findChildren<AccountRow*>()[0]->subtitle().contains(value));  // the list never has the value

    // The token in use shows when it was used last.
    {
        const QString before = tokens->findChildren<AccountRow*>()[0]->subtitle();
        EXPECT_TRUE(before.contains(nas::tr("accounts.tokens.neverUsed")));
        // The client is switched to the new token for two calls so that the server notes its use,
        // then back to the earlier sign-in before the tab loads its list again.
        std::optional<QString> keep = token;
        token = value;
        runTask(client().healthCheck());
        runTask(client().filesRoots());
        token = keep;
        // The calls above were made outside the page, which has no reason to reload by itself, so
        // the load is run directly.
        runTask(tokens->_load());
        EXPECT_TRUE(tokens->findChildren<AccountRow*>()[0]->subtitle().contains("last used")) << tokens->findChildren<AccountRow*>()[0]->subtitle().toStdString();
    }

    click(tokens, "tokenRevoke");
    ui::NasConfirmDialog* ask = question();
    ASSERT_TRUE(ask);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    // A revoked token stays in the list with a flag, so the wait looks for the flag and not for an
    // empty list. The check for empty comes first to keep the index valid.
    ASSERT_TRUE(spinUntil([&] { return !tokens->tokens().empty() && tokens->tokens()[0].value("revoked", false); }));
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/tokens/revoke"), Json::parse(QStringLiteral(R"({"id":"tok-1","uid":"%1"})").arg(idOf("bea")).toStdString()));
    spinFor(30ms);
    // With the only token revoked, no revoke button may be left in the tab; the row remains and
    // says so in its title.
    EXPECT_FALSE(tokens->findChild<QWidget*>("tokenRevoke"));
    EXPECT_EQ(rowTitles(tokens), QStringList{QString::fromUtf8("backup script · revoked")});
}

TEST_F(AccountsTabsTest, ACreateWithoutTokenOnlyReloadsAndARefusalIsASnack) {
    addUser("bea");
    open();
    select("bea");
    auto* tokens = openTab<TokensTab>(AccountsPage::tokensTab);
    ASSERT_TRUE(tokens);
    // The knob is limited to POST, so the list requests to the same path still get real answers.
    // Its reply reports success but has no token to show.
    server.addKnob({.pathRegex = "/api/v1/accounts/tokens", .method = "POST", .status = 200, .body = R"({"ok": true})"});
    const size_t lists = requestsTo("/api/v1/accounts/tokens", "GET").size();
    click(tokens, "tokenNew");
    click(dialog("tokenCreateDialog"), "dialogConfirm");
    // Both halves are needed: the count shows that a new list request went out, and the loading
    // flag that its answer has been taken in.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/accounts/tokens", "GET").size() > lists && !tokens->loading(); }));
    // Leaves time for a secret dialog to appear, so that its absence means something.
    spinFor(100ms);
    EXPECT_FALSE(window->findChild<QDialog*>("tokenSecretDialog"));

    // With the knob gone, the server's own handler answers, and it refuses the blank name.
    server.clearKnobs();
    click(tokens, "tokenNew");
    QDialog* create = dialog("tokenCreateDialog");
    ASSERT_TRUE(create);
    type(create, "tokenName", "   ");  // sent as the empty text; the stand-in wants a name
    click(create, "dialogConfirm");
    ASSERT_TRUE(spinUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/tokens")["name"], "");
    EXPECT_TRUE(snack().startsWith("Could not create:")) << snack().toStdString();
    EXPECT_FALSE(window->findChild<QDialog*>("tokenSecretDialog"));
}

TEST_F(AccountsTabsTest, SignInsListSuccessesAndFailures) {
    addUser("bea");
    {
        // The block releases the lock before the sign-in request below, whose handling needs the
        // server's state.
        std::lock_guard lock(server.state().mutex);
        testserver::recordFailedSignIn(server.state(), "bea", "127.0.0.1", "wrong password");
    }
    runTask(client().authLogin(Json{{"username", "bea"}, {"password", "pw-bea-1"}}));
    open();
    select("bea");
    auto* logins = openTab<EventTab>(AccountsPage::loginsTab);
    ASSERT_TRUE(logins);
    ASSERT_EQ(logins->items().size(), 2u);
    // The failure was recorded first and the success second, so this order shows that the newest
    // sign-in is listed first.
    EXPECT_EQ(rowTitles(logins), (QStringList{QString::fromUtf8("Signed in · bea"), QString::fromUtf8("Failed sign-in · bea")}));
    const auto rows = logins->findChildren<AccountRow*>();
    EXPECT_EQ(rows[1]->icon()->icon(), ui::NasIcon::error);
    // Only the address and the reason are compared; the rest of the subtitle is left open.
    EXPECT_TRUE(rows[1]->subtitle().startsWith(QString::fromUtf8("127.0.0.1 · wrong password · "))) << rows[1]->subtitle().toStdString();
}

TEST_F(AccountsTabsTest, FileLogPagesFiltersAndResetsOnSwitch) {
    // With 50 to a page, 120 operations make three pages: 1–50, 51–100 and 101–120. Both ends of
    // the pager and a part-filled last page are thus covered.
    FileLogTab* log = openFileLog(120);
    ASSERT_TRUE(log);
    spinFor(20ms);
    EXPECT_EQ(requestsTo("/api/v1/files/op-logs").back().target,
              QStringLiteral("/api/v1/files/op-logs?uid=%1&limit=50&offset=0").arg(idOf("bea")).toStdString());
    EXPECT_EQ(log->total(), 120);
    EXPECT_EQ(log->items().size(), 50u);
    // Both helpers look their widget up at each call, so they read the pager as it stands then and
    // hold no pointer across a reload.
    const auto range = [&] { return log->findChild<QLabel*>("fileLogRange")->text(); };
    const auto enabled = [&](const char* name) { return log->findChild<ui::NasIconButton*>(name)->isEnabled(); };
    EXPECT_EQ(range(), QString::fromUtf8("1–50"));
    EXPECT_FALSE(enabled("fileLogPrevious"));
    EXPECT_TRUE(enabled("fileLogNext"));
    click(log, "fileLogNext");
    // This works because the click starts the load before it returns; were the flag set later, the
    // wait would end at once.
    ASSERT_TRUE(spinUntil([&] { return !log->loading(); }));
    click(log, "fileLogNext");
    ASSERT_TRUE(spinUntil([&] { return !log->loading(); }));
    EXPECT_EQ(range(), QString::fromUtf8("101–120"));
    EXPECT_FALSE(enabled("fileLogNext"));
    EXPECT_TRUE(enabled("fileLogPrevious"));

    // A filter goes back to the first page.
    auto* action = log->findChild<ui::NasDropdown*>("fileLogAction");
    // The signal is sent by hand in place of a choice from the open menu. The entry is found by
    // its data, so the test does not depend on the shown label.
    emit action->activated(action->findData(QStringLiteral("upload")));
    ASSERT_TRUE(spinUntil([&] { return !log->loading(); }));
    // The pager stood at offset 100. With 12 uploads in all, keeping that offset would have shown
    // an empty page.
    EXPECT_EQ(log->offset(), 0);
    EXPECT_EQ(log->total(), 12);
    EXPECT_EQ(requestsTo("/api/v1/files/op-logs").back().target,
              QStringLiteral("/api/v1/files/op-logs?uid=%1&action=upload&limit=50&offset=0").arg(idOf("bea")).toStdString());
    log->findChild<ui::NasSearchField*>("fileLogQuery")->editor()->setText("  entry-10  ");
    // Setting the text from code does not emit textEdited, which a line edit sends only for
    // typing, so the test sends it itself.
    emit log->findChild<ui::NasSearchField*>("fileLogQuery")->editor()->textEdited("  entry-10  ");
    click(log, "fileLogSearch");
    ASSERT_TRUE(spinUntil([&] { return !log->loading(); }));
    // The search adds to the action filter instead of replacing it, and the spaces around the text
    // are gone.
    EXPECT_EQ(requestsTo("/api/v1/files/op-logs").back().target,
              QStringLiteral("/api/v1/files/op-logs?uid=%1&action=upload&q=entry-10&limit=50&offset=0").arg(idOf("bea")).toStdString());

    // Away to the audit log and back: a fresh file log with no filter.
    auto* logs = window->findChild<LogsTab*>();
    QTest::mouseClick(logs->findChild<ui::NasFloatingChips*>("logsSwitch")->chips()[1], Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return window->findChild<EventTab*>("auditTab") != nullptr; }));
    const size_t loads = requestsTo("/api/v1/files/op-logs").size();
    QTest::mouseClick(logs->findChild<ui::NasFloatingChips*>("logsSwitch")->chips()[0], Qt::LeftButton);
    // The switch replaces the tab, so the old pointer is no longer used and the new tab is looked
    // up. The request count makes sure that it has loaded for itself.
    ASSERT_TRUE(spinUntil([&] {
        log = window->findChild<FileLogTab*>();
        return log && !log->loading() && requestsTo("/api/v1/files/op-logs").size() > loads;
    }));
    EXPECT_EQ(log->action(), "");
    EXPECT_EQ(log->offset(), 0);
    EXPECT_EQ(log->findChild<ui::NasSearchField*>("fileLogQuery")->editor()->text(), "");
    EXPECT_EQ(requestsTo("/api/v1/files/op-logs").back().target,
              QStringLiteral("/api/v1/files/op-logs?uid=%1&limit=50&offset=0").arg(idOf("bea")).toStdString());
}

TEST_F(AccountsTabsTest, FileLogFailuresKeepThePagerAndAMissingKeyFails) {
    FileLogTab* log = openFileLog(60);
    ASSERT_TRUE(log);
    // The reply has status 200 but no offset, and the tab must treat it as a failed load. Its
    // total of 3 differs from the real 60, so a partly used reply would show in the pager.
    server.addKnob({.pathRegex = "/api/v1/files/op-logs", .status = 200, .body = R"({"items": [], "total": 3, "limit": 50})"});
    // The button can be clicked because 60 operations leave ten for a second page.
    click(log, "fileLogNext");
    ASSERT_TRUE(spinUntil([&] { return !log->loading(); }));
    EXPECT_TRUE(log->error());
    EXPECT_TRUE(log->findChild<ui::NasErrorState*>("listError"));
    EXPECT_EQ(log->total(), 60);  // the pager keeps the counts it had
    EXPECT_EQ(log->findChild<QLabel*>("fileLogTotal")->text(), "60 in total");
}

TEST_F(AccountsTabsTest, AnEmptyFileLog) {
    FileLogTab* log = openFileLog(0);
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->findChild<ui::NasEmptyState*>("listEmpty"));
    EXPECT_EQ(log->findChild<QLabel*>("fileLogTotal")->text(), "0 in total");
    // An empty log has no first or last row to name, so the range is hidden while the total still
    // reads zero.
    EXPECT_FALSE(log->findChild<QLabel*>("fileLogRange")->isVisible());
    EXPECT_FALSE(log->findChild<ui::NasIconButton*>("fileLogPrevious")->isEnabled());
    EXPECT_FALSE(log->findChild<ui::NasIconButton*>("fileLogNext")->isEnabled());
}

TEST_F(AccountsTabsTest, AnotherUserStartsOnTheFirstTabWithFreshTabs) {
    addUser("bea");
    addUser("cy");
    open();
    select("bea");
    auto* tokens = openTab<TokensTab>(AccountsPage::tokensTab);
    ASSERT_TRUE(tokens);
    // The guarded pointer turns null once the tab is destroyed, which shows that the tab was
    // really replaced and not kept for the next user.
    QPointer<TokensTab> old(tokens);
    select("cy");
    EXPECT_EQ(page->currentTab(), AccountsPage::twoFactorTab);
    // Widgets released with deleteLater go only when their delete event is handled. Handling those
    // events here makes the check below independent of when the loop would get to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    // A reload of the list keeps the tab of the user still selected.
    auto* again = openTab<TokensTab>(AccountsPage::tokensTab);
    QPointer<TokensTab> kept(again);
    runTask(page->_loadUsers());
    spinFor(30ms);
    EXPECT_EQ(page->currentTab(), AccountsPage::tokensTab);
    // The same tab index alone could also come from a rebuilt tab; the live pointer shows that the
    // very same widget survived the reload.
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace nas::test
