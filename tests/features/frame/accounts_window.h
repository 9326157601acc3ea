#pragma once

#include "features/accounts/accounts_page.h"
#include "shell/app_shell.h"
#include "support/run_task.h"

#include <algorithm>
#include <string>

namespace nas::frame_test {

// Opens the accounts area of a started window and selects the user called `name` once the list holds it: the page,
// or null when it is not there.
inline AccountsPage* openAccountsOnUser(AppShell& shell, const std::string& name) {
    shell.open(QStringLiteral("accounts"));
    auto* page = qobject_cast<AccountsPage*>(shell.pageFor(QStringLiteral("accounts")));
    if (!page || !test::spinUntil([&] { return !page->usersLoading() && !page->users().empty(); })) return nullptr;
    const auto user = std::find_if(page->users().begin(), page->users().end(), [&](const Json& u) { return u.value("username", "") == name; });
    if (user == page->users().end()) return nullptr;
    page->_selectUser(Json(*user));
    return page;
}

}  // namespace nas::frame_test
