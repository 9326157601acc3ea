// The user list and the user actions of the accounts page, against the stand-in server.
#include "accounts_fixture.h"

#include "features/accounts/account_info_card.h"
#include "features/accounts/scope_picker.h"
#include "features/accounts/user_list_model.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "shell/app_shell.h"

#include <QCheckBox>
#include <QListView>

namespace nas::test {
namespace {

// Three added users and the signed-in administrator make the 4 rows expected here.
TEST_F(AccountsPageTest, ListsUsersAndSearchesByNameOnly) {
    addUser("bea");
    addUser("sysadmin2");
    addUser("adm1n");
    open();
    EXPECT_EQ(page->users().size(), 4u);
    auto* list = window->findChild<QListView*>("usersList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 4);

    // The query is trimmed and compared without regard to case: "  AdMin " becomes "admin", which
    // is part of "sysadmin2" but not of "adm1n". "ann" would match only if the search looked at
    // more than the name.
    page->setQuery("  AdMin ");
    QStringList shown;
    for (int row = 0; row < list->model()->rowCount(); ++row) shown << list->model()->index(row, 0).data().toString();
    EXPECT_EQ(shown, QStringList{"sysadmin2"});  // "ann" is the administrator signed in; adm1n does not match

    page->setQuery("zzz");
    EXPECT_TRUE(window->findChild<QWidget*>("usersEmpty")->isVisible());
    EXPECT_FALSE(list->isVisible());
    // A query of blanks counts as no query, so all 4 rows come back.
    page->setQuery("   ");
    EXPECT_EQ(list->model()->rowCount(), 4);
}

// The name is trimmed on its way out, while the password goes exactly as typed, because blanks can
// be part of a password.
TEST_F(AccountsPageTest, CreateSendsTheDialogValuesAndReloads) {
    open();
    click(window.get(), "userCreate");
    QDialog* create = dialog("userCreateDialog");
    ASSERT_TRUE(create);
    type(create, "userNameField", "  bea  ");
    type(create, "userPasswordField", " secret ");
    auto* picker = create->findChild<ScopePicker*>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->box("files:read")->isChecked());  // the dialog starts from files:read
    // Ticking the write scope brings its read scope along: files:read plus this one click is sent
    // as files:read, photo:read and photo:write.
    QTest::mouseClick(picker->box("photo:write"), Qt::LeftButton);
    // Counted before confirming, so that the load from open() is not mistaken for the reload after
    // the create.
    const size_t loads = requestsTo("/api/v1/accounts/users", "GET").size();
    click(create, "dialogConfirm");
    ASSERT_TRUE(waitReloaded(loads));
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/create"),
              Json::parse(R"({"username":"bea","password":" secret ","scopes":["files:read","photo:read","photo:write"]})"));
    EXPECT_TRUE(userNamed("bea"));
}

// Unlike the edit dialog, the create dialog sends an empty scope list and leaves the refusal to
// the server, whose message then appears in the snack.
TEST_F(AccountsPageTest, CreateWithEmptyScopesIsSentAndTheRefusalShown) {
    open();
    click(window.get(), "userCreate");
    QDialog* create = dialog("userCreateDialog");
    ASSERT_TRUE(create);
    type(create, "userNameField", "cy");
    type(create, "userPasswordField", "x");  // too short for the server
    click(create, "scopeClear");
    click(create, "dialogConfirm");
    ASSERT_TRUE(spinUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/create")["scopes"], Json::array());
    EXPECT_TRUE(snack().startsWith("Could not create:")) << snack().toStdString();
    EXPECT_TRUE(snack().contains("4 or more characters")) << snack().toStdString();
    // Refused: the dialog stays with what was typed.
    EXPECT_TRUE(create->isVisible());
    EXPECT_EQ(create->findChild<QLineEdit*>("userNameField")->text(), "cy");
}

// Covers both halves of an edit: a password field left empty puts no password key in the request,
// and a user left without scopes is stopped in the page before a request is made.
TEST_F(AccountsPageTest, EditKeepsAnEmptyPasswordAndRefusesEmptyScopes) {
    addUser("bea");
    open();
    select("bea");
    click(window.get(), "cardEdit");
    QDialog* edit = dialog("userEditDialog");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->findChild<QLineEdit*>("userNameField")->text(), "bea");
    type(edit, "userPhoneField", " 555-0100 ");
    type(edit, "userRemarkField", " desk 4 ");
    const size_t loads = requestsTo("/api/v1/accounts/users", "GET").size();
    click(edit, "dialogConfirm");
    ASSERT_TRUE(waitReloaded(loads));
    const Json sent = lastBodyTo("/api/v1/accounts/users/update");
    // Phone and remark are trimmed, and the unchanged name and scopes go along with them. The id
    // is the server's, so it is filled in at run time.
    EXPECT_EQ(sent, Json::parse(QStringLiteral(R"({"id":"%1","username":"bea","phone":"555-0100","remark":"desk 4","scopes":["files:read"]})")
                                    .arg(idOf("bea")).toStdString()));
    EXPECT_FALSE(sent.contains("password"));
    EXPECT_TRUE(window->findChild<QWidget*>("cardInfoLine"));

    // With every scope cleared nothing is sent.
    click(window.get(), "cardEdit");
    edit = dialog("userEditDialog");
    ASSERT_TRUE(edit);
    type(edit, "userPasswordField", "  ");
    // The scopes are switched off, set to all the read scopes and cleared again, so the refusal is
    // tested on a selection that was changed several times and ended empty.
    QTest::mouseClick(edit->findChild<ScopePicker*>()->box("files:read"), Qt::LeftButton);
    click(edit, "scopeAllRead");
    click(edit, "scopeClear");
    // The edit above has already sent one update, so the count is compared with this value and not
    // with zero.
    const size_t updates = requestsTo("/api/v1/accounts/users/update").size();
    click(edit, "dialogConfirm");
    EXPECT_TRUE(waitSnack(nas::tr("accounts.scope.required")));
    EXPECT_EQ(requestsTo("/api/v1/accounts/users/update").size(), updates);
}

// Takes one user through both actions in turn; the delete has to work on a card that was rebuilt
// after the disable.
TEST_F(AccountsPageTest, DisableAndDeleteTheSelectedUser) {
    addUser("bea");
    open();
    select("bea");
    size_t loads = requestsTo("/api/v1/accounts/users", "GET").size();
    click(window.get(), "cardToggleDisabled");
    ASSERT_TRUE(waitReloaded(loads));
    // The request carries the state wanted, not a bare toggle: the user was active, so disabled is
    // true.
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/disable"), Json::parse(QStringLiteral(R"({"id":"%1","disabled":true})").arg(idOf("bea")).toStdString()));
    EXPECT_EQ(userNamed("bea")->value("disabled", false), true);
    // The card is rebuilt from the reloaded list once its rows are ready.
    ASSERT_TRUE(spinUntil([&] {
        auto* status = window->findChild<StatusChip*>("cardStatus");
        return status && status->text() == nas::tr("accounts.disabledState");
    }));
    EXPECT_EQ(window->findChild<ui::NasButton*>("cardToggleDisabled")->text(), nas::tr("ui.accounts.007"));

    // Kept from before the delete, because idOf() reads the page's list and would give an empty
    // string once the user is gone.
    const QString id = idOf("bea");
    click(window.get(), "cardDelete");
    ui::NasConfirmDialog* ask = question();
    ASSERT_TRUE(ask);
    // Counted again, since the disable above caused a reload of its own and the old count would
    // already be exceeded.
    loads = requestsTo("/api/v1/accounts/users", "GET").size();
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitReloaded(loads));
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/delete"), Json::parse(QStringLiteral(R"({"id":"%1"})").arg(id).toStdString()));
    // Deleting the selected user also clears the selection, which brings the hint back in place of
    // the detail.
    EXPECT_FALSE(page->selectedId());
    EXPECT_FALSE(userNamed("bea"));
    ASSERT_TRUE(spinUntil([&] {
        auto* hint = window->findChild<QWidget*>("accountsSelectHint");
        return hint && hint->isVisible();
    }));
}

TEST_F(AccountsPageTest, RefusedActionsShowTheirOwnSnacks) {
    open();
    // Selects the signed-in administrator, the one account the server will not let this session
    // disable.
    select(kUser);
    click(window.get(), "cardToggleDisabled");  // the stand-in refuses to disable the signed-in account
    ASSERT_TRUE(spinUntil([&] { return !snack().isEmpty(); }));
    EXPECT_TRUE(snack().startsWith(nas::tr("ui.accounts.008") + " failed:")) << snack().toStdString();
    EXPECT_TRUE(snack().contains("cannot disable your own account")) << snack().toStdString();
}

// Walks the window across both width limits. At 760 px list and detail stand side by side, at 759
// px one of them shows at a time, and below AppShell::kWideFrom the page adds its own app bar. The
// selection decides which pane a narrow window shows.
TEST_F(AccountsPageTest, LayoutsAtTheTwoPaneWidth) {
    addUser("bea");
    open(QSize(760, 700));
    EXPECT_TRUE(page->isTwoPane());
    EXPECT_FALSE(window->findChild<ui::NasMobileAppBar*>("accountsAppBar")->isVisible());
    EXPECT_EQ(window->findChild<QWidget*>("accountsListPane")->width(), AccountsPage::kListWidth);
    EXPECT_TRUE(window->findChild<QWidget*>("accountsSelectHint")->isVisible());
    // Measured with nobody selected, as the reference for the check further down that no user's
    // detail raises the page's minimum width.
    const int unselected = page->minimumSizeHint().width();
    select("bea");
    EXPECT_TRUE(window->findChild<QWidget*>("accountsListPane")->isVisible());
    EXPECT_FALSE(window->findChild<QWidget*>("accountsBack")->isVisible());
    EXPECT_LE(window->minimumSizeHint().width(), 760);  // the selected user's card does not hold the window wider
    select(kUser);
    // Visits each of the five tabs, so the contents of every one have had their chance to widen
    // the page before it is measured.
    for (int tab = 0; tab < 5; ++tab) page->selectTab(tab);
    spinFor(100ms);
    EXPECT_EQ(page->minimumSizeHint().width(), unselected);  // no user's detail widens the page
    select("bea");

    window->resize(759, 700);
    // The layout follows the resize through the event loop, so it is waited for rather than read
    // at once.
    ASSERT_TRUE(spinUntil([&] { return !page->isTwoPane(); }));
    spinFor(30ms);
    // The shell shows its own bar with a way home down to its narrow layout; the page's bar is only for below it.
    EXPECT_FALSE(window->findChild<ui::NasMobileAppBar*>("accountsAppBar")->isVisible());
    EXPECT_FALSE(window->findChild<QWidget*>("accountsListPane")->isVisible());  // the detail alone, with a way back
    EXPECT_TRUE(window->findChild<QWidget*>("accountsBack")->isVisible());
    // One pixel below the shell's limit is the widest window in which the page has to show its own
    // bar.
    window->resize(AppShell::kWideFrom - 1, 700);
    ASSERT_TRUE(spinUntil([&] { return window->findChild<ui::NasMobileAppBar*>("accountsAppBar")->isVisible(); }));
    // Going back clears the selection, and without a selection a narrow window shows the list.
    click(window.get(), "accountsBack");
    EXPECT_FALSE(page->selectedId());
    EXPECT_TRUE(window->findChild<QWidget*>("accountsListPane")->isVisible());
    EXPECT_FALSE(window->findChild<QWidget*>("accountDetailHost")->isVisible());

    // Selected while the window is still narrow, so that widening it has to bring the hidden list
    // back next to an open detail.
    select("bea");
    window->resize(900, 700);  // wide again: list and detail together
    ASSERT_TRUE(spinUntil([&] { return page->isTwoPane(); }));
    EXPECT_TRUE(window->findChild<QWidget*>("accountsListPane")->isVisible());
    EXPECT_TRUE(window->findChild<QWidget*>("accountDetailHost")->isVisible());
}

TEST_F(AccountsPageTest, OddRecordsTakeDefaultsAndAUserWithoutIdOffersNothing) {
    // Four items that each break the expected shape in some way: no id and a text for scopes, a
    // number as id, a bare string in place of a record, and a null name with a number for
    // disabled.
    server.addKnob({.pathRegex = "/api/v1/accounts/users", .method = "GET", .status = 200,
                    .body = R"({"items": [{"username": "ghost", "scopes": "x"}, {"id": 7, "username": "num", "scopes": ["*"], "totpEnabled": true},
                                          "junk", {"id": "s", "username": null, "disabled": 1}]})"});
    open();
    // Of the four items just the bare string is dropped; the three objects stay, whatever their
    // fields hold.
    ASSERT_EQ(page->users().size(), 3u);
    EXPECT_EQ(page->userModel().rowAt(0).name, "ghost");
    EXPECT_EQ(page->userModel().rowAt(1).subtitle, QString::fromUtf8("2FA · *"));
    EXPECT_FALSE(page->userModel().rowAt(2).disabled);  // 1 is not true

    auto* list = window->findChild<QListView*>("usersList");
    // Clicks the row itself instead of calling _selectUser(), so the list's own handling of a user
    // without an id is tested too. The row's rectangle is in viewport coordinates, which is why
    // the click goes to the viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    spinFor(30ms);
    EXPECT_FALSE(page->selectedId());  // no id: nothing to select, no request with a null id
    EXPECT_TRUE(requestsTo("/api/v1/accounts/users/policy").empty());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(spinUntil([&] { return !requestsTo("/api/v1/accounts/users/policy").empty(); }));
    // The numeric id 7 is held as the text "7" for the selection and the query, whereas the
    // disable request below has to carry the number.
    EXPECT_EQ(page->selectedId(), "7");
    EXPECT_EQ(requestsTo("/api/v1/accounts/users/policy").back().target, "/api/v1/accounts/users/policy?uid=7");
    server.clearKnobs();
    click(window.get(), "cardToggleDisabled");
    ASSERT_TRUE(spinUntil([&] { return !requestsTo("/api/v1/accounts/users/disable").empty(); }));
    EXPECT_EQ(lastBodyTo("/api/v1/accounts/users/disable"), Json::parse(R"({"id":7,"disabled":true})"));  // the number as it came
}

// Removes the user on the server without telling the page, so the next reload is the first the
// page learns of it.
TEST_F(AccountsPageTest, ASelectedUserThatVanishesIsDeselected) {
    addUser("bea");
    open();
    select("bea");
    {
        // The lock covers the erase and is released at the end of the block, before the refresh
        // makes the server read its users again.
        std::lock_guard lock(server.state().mutex);
        server.state().users.erase("bea");
    }
    const size_t loads = requestsTo("/api/v1/accounts/users", "GET").size();
    click(window.get(), "cardRefresh");
    ASSERT_TRUE(waitReloaded(loads));
    EXPECT_FALSE(page->selectedId());
}

TEST_F(AccountsPageTest, OnlyTheNewestUserListIsShown) {
    addUser("bea");
    open();
    // A slow load that answers with an empty list, overtaken by a quick one: the older answer arrives last and is
    // dropped.
    server.addKnob({.pathRegex = "/api/v1/accounts/users", .method = "GET", .latencyMs = 500, .status = 200, .body = R"({"items": []})"});
    const size_t before = requestsTo("/api/v1/accounts/users", "GET").size();
    // Started without waiting for it; runTask() would sit out the 500 ms and the two loads would
    // not overlap.
    runDetached(page->_loadUsers());
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/accounts/users", "GET").size() > before; }));
    spinFor(50ms);  // the slow request has taken its knob
    // Cleared once the slow request has been taken, so the next load gets a quick and real answer:
    // ann and bea.
    server.clearKnobs();
    runTask(page->_loadUsers());
    EXPECT_EQ(page->users().size(), 2u);
    // Longer than the 500 ms delay, so the old empty answer has arrived by now. Were it accepted,
    // the list would drop from 2 users to 0.
    spinFor(700ms);
    EXPECT_EQ(page->users().size(), 2u);
    // The dropped answer must not leave the page in its loading state either.
    EXPECT_FALSE(page->usersLoading());
}

TEST_F(AccountsPageTest, NeedsAdministratorOnlyForAForbiddenAnswer) {
    server.createUser("bea", "pw-bea-1", false);
    // Signs in as an ordinary user before the page is built, so its first load is refused by the
    // server itself and not by a prepared answer.
    runTask(session->login("bea", "pw-bea-1"));
    open();
    EXPECT_EQ(page->usersError(), nas::tr("ui.accounts.hcaaca9"));
    auto* error = window->findChild<QLabel*>("usersError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), nas::tr("ui.accounts.hcaaca9"));
}

// A 503 at the first load must leave a way forward: the button in the error state loads again, and
// success replaces the error with the list.
TEST_F(AccountsPageTest, AFailedListOffersToAskAgainAndRecovers) {
    server.addKnob({.pathRegex = "/api/v1/accounts/users", .method = "GET", .status = 503,
                    .body = R"({"code": "unavailable", "message": "starting up"})"});
    open();
    ASSERT_TRUE(page->usersError());
    auto* error = window->findChild<ui::NasErrorState*>("usersError");
    ASSERT_TRUE(error) << "the failure comes with a way to ask again";
    ASSERT_TRUE(error->isVisible());
    // Cleared before the retry, or the second attempt would get the same 503.
    server.clearKnobs();
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !page->usersLoading() && !page->usersError(); }));
    EXPECT_EQ(page->users().size(), 1u);
    EXPECT_TRUE(window->findChild<QListView*>("usersList")->isVisible());
}

// The message holds "403" but the status is 400. A page that searched the text for the number
// would wrongly say that an administrator is needed.
TEST_F(AccountsPageTest, AnotherFailureMentioningTheNumberShowsItsOwnMessage) {
    server.addKnob({.pathRegex = "/api/v1/accounts/users", .method = "GET", .status = 400,
                    .body = R"({"code": "bad_request", "message": "error 403 in the user index"})"});
    open();
    ASSERT_TRUE(page->usersError());
    EXPECT_NE(*page->usersError(), nas::tr("ui.accounts.hcaaca9"));
    EXPECT_TRUE(page->usersError()->contains("error 403 in the user index")) << page->usersError()->toStdString();
}

// The user's name shows whole on the card of a narrow detail, in either language: the actions go below the texts
// there instead of leaving the name a few pixels ("…" for a four-letter name at a phone width).
TEST_F(AccountsPageTest, TheCardShowsTheWholeNameInANarrowDetail) {
    addUser("tavi");
    addUser("juniperwood");
    // The loader has to be in place before load() can fetch a language.
    I18n::instance().setLoader(loadLocaleAsset);
    for (const char* locale : {"en-US", "zh-CN"}) {
        runTask(I18n::instance().load(QLatin1String(locale)));
        open(QSize(420, 800));
        // One window is resized through narrow and wide widths, so the card also has to rearrange
        // itself and not just start out right.
        for (const int width : {420, 568, 700, 1100}) {
            window->resize(width, 800);
            for (const char* name : {"tavi", "juniperwood"}) {
                SCOPED_TRACE(testing::Message() << locale << " " << width << " px " << name);
                select(QLatin1String(name));
                spinFor(30ms);
                auto* card = window->findChild<AccountInfoCard*>();
                ASSERT_TRUE(card);
                auto* label = card->findChild<QLabel*>("cardName");
                ASSERT_TRUE(label);
                EXPECT_EQ(label->text(), QLatin1String(name));
                // The text() of a label says nothing about clipping, so its width is compared with
                // the width the whole name takes in its font.
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "card " << card->width() << " px";
                // Each action's rectangle is moved into the card's coordinates and must lie fully
                // inside, so making room for the name may not push a button over the edge.
                for (QWidget* action : card->findChild<QWidget*>("cardActions")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    EXPECT_TRUE(card->rect().contains(QRect(action->mapTo(card, QPoint()), action->size()))) << action->objectName().toStdString();
            }
        }
        // Destroys the page before the next language, so that open() builds its texts anew.
        window.reset();
    }
}

TEST_F(AccountsPageTest, CardShowsStatusScopesAndInfoLine) {
    addUser("bea");
    open();
    {
        // Changed through the client and not through the page, hence the explicit reload before
        // bea is selected.
        Json body = {{"id", idOf("bea").toStdString()}, {"username", "bea"}, {"phone", ""}, {"remark", "<b>lab</b>"}, {"scopes", {"*"}}};
        runTask(client().userUpdate(body));
    }
    runTask(page->_loadUsers());
    select("bea");
    auto* card = window->findChild<AccountInfoCard*>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<StatusChip*>("cardStatus")->text(), nas::tr("accounts.active"));
    // The chip for the second factor is absent altogether for a user without it, not just hidden.
    EXPECT_FALSE(card->findChild<StatusChip*>("cardTwoFactor"));
    QStringList chips;
    for (auto* chip : card->findChild<QWidget*>("cardScopes")->findChildren<StatusChip*>()) chips << chip->text();
    EXPECT_EQ(chips, QStringList{"*"});
    auto* line = card->findChild<QLabel*>("cardInfoLine");
    ASSERT_TRUE(line);
    // The empty phone leaves neither a label nor a separator in the line.
    EXPECT_EQ(line->text(), "Note: <b>lab</b>");
    // Remarks are typed by people, and Qt's automatic text format could take the tags for markup;
    // as plain text they show as they were entered.
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace nas::test
