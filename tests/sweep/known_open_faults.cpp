#include "known_open_faults.h"

#include <algorithm>

namespace nas::sweep {

// Faults still open: what the sweep found when it came, before the fixes of the areas' pages. Each names what is
// wrong (the check and a text it was seen on); most are pages of areas other than the kit and shell, and colours of
// the schemes ("*": a part shared by many pages). Remove an entry with its fix; an entry the sweep no longer finds
// where it says is reported in the run's output, so that the table only shrinks.
const std::vector<KnownOpenFault>& knownOpenFaults() {
    static const std::vector<KnownOpenFault> faults = {
        // Settings (appearance section) in dark: the selected chips' words (#b0c8f8) on their tint over the backdrop's
        // band read 4.1-4.3:1 where 4.5:1 is needed ("System", "Aurora", "Dark", a colour scheme's name).
        {"settings/appearance", check::contrast, "QWidget#appearanceCard", {}, "dark", "selected chips on the dark backdrop's band: 4.1-4.3:1"},
        // Discover media detail (a card of the discover grid opens it): the score pill "★ 7.5" is white on a style
        // sheet's fixed green #43a047, 3.30:1.
        {"discover/discover/detail", check::box, "QLabel#detailScore", {}, "", "the score pill on a fixed style-sheet green"},
        {"discover/discover/detail", check::contrast, "QLabel#detailScore", {}, "", "the score pill's white on fixed green: 3.3:1"},
        // The kit's yes/no question (a question laid over the window): the destructive button's white words on
        // #ef4444 read 3.76:1 (clear the cache, delete a user, revoke a token).
        {"settings/other [NasConfirmDialog*", check::contrast, "NasButton", {}, "", "the question's destructive button, white on #ef4444: 3.76:1"},
        {"accounts/user [NasConfirmDialog*", check::contrast, "NasButton", {}, "", "the question's destructive button, white on #ef4444: 3.76:1"},
        {"accounts/user/tokens [NasConfirmDialog*", check::contrast, "NasButton", {}, "", "the question's destructive button, white on #ef4444: 3.76:1"},
    };
    return faults;
}

namespace {

bool pageMatches(const QString& pattern, const QString& page) {
    return pattern.endsWith(u'*') ? page.startsWith(pattern.chopped(1)) : pattern == page;
}

}  // namespace

bool matches(const KnownOpenFault& fault, const SweepPlace& place, const Finding& finding) {
    return pageMatches(fault.page, place.page) && fault.check == finding.check && finding.widget.contains(fault.widget) &&
           (fault.widths.empty() || std::find(fault.widths.begin(), fault.widths.end(), place.width) != fault.widths.end()) &&
           (fault.scheme.isEmpty() || fault.scheme == place.scheme);
}

bool expectedIn(const KnownOpenFault& fault, const QString& app, int width, const QString& scheme) {
    if (fault.page.endsWith(u'*')) return false;
    return (fault.page == app || fault.page.startsWith(app + u'/')) &&
           (fault.widths.empty() || std::find(fault.widths.begin(), fault.widths.end(), width) != fault.widths.end()) &&
           (fault.scheme.isEmpty() || fault.scheme == scheme);
}

}  // namespace nas::sweep
