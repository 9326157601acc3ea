// The dialogs of the window's frame, settings, accounts and the first dialogs the sweep opened through their pages.
#include "dialog_openers.h"

namespace nas::sweep {

const std::vector<ControlOpener>& frameControls() {
    static const std::vector<ControlOpener> all = {
        {"settings/other", "NasConfirmDialog cacheClear", "cacheClear"},
        {"accounts/user", "NasConfirmDialog cardDelete", "accountInfoCard/cardDelete"},
        {"accounts/user/tokens", "NasConfirmDialog tokenRevoke", "tokensTab/tokenRevoke"},
        {"accounts/user/tokens", "NasTitledDialog tokenNew", "tokensTab/tokenNew"},
        {"discover/rss", "NasTitledDialog ledgerClear", "rssTab/ledgerClear"},
        {"music/playlists", "createAlertDialog create", "playListsView/create"},
        {"accounts", "IpRulesDialog ipRulesEntry", "ipRulesEntry"},
        // A dialog opened from a dialog: the blocked addresses' add button asks for the address.
        {"accounts", "NasTitledDialog ipRuleAdd", "ipRuleAdd", "IpRulesDialog ipRulesEntry"},
    };
    return all;
}

}  // namespace nas::sweep
