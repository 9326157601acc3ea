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
        // Music album and playlist details (a tile or card opens them): the track table's columns are too narrow
        // for what they hold: the header "Track" is cut at its right (36 px of text in 23 px), and cells end in an
        // ellipsis that keeps nothing ("Y…", "…").
        {"music/*", check::cut, "MusicDetailTrackTable#musicDetailTrackTable > QWidget#musicDetailTableTop", {}, "", "the track table's column header cut at its right"},
        {"music/*", check::ellipsis, "MusicDetailTrackTable#musicDetailTrackTable", {}, "", "track table cells cut to an ellipsis that keeps nothing"},
        // Music album detail: the album type chip ("专辑") stands 2 px inside its outline, so the words touch the
        // primary-coloured outline they are drawn in (read as 1.00:1 on it).
        {"music/albums/album", check::contrast, "QWidget#musicAlbumTypeChip", {}, "", "the album type chip's words against its own outline"},
        // Video detail (a poster of a library opens it; it shows in the section's overlay): the overview's lines, and
        // at 420 a long title, run under the refresh and scrape buttons at the top right; an icon button of the media
        // card is 15x15 px.
        {"video/lib/detail", check::overlap, "VideoOverviewText#videoDetailOverview", {}, "", "the overview under the page's action buttons"},
        {"video/lib/detail", check::overlap, "NasElidedLabel#videoDetailTitle", {420}, "", "a long film title under the page's action buttons"},
        {"video/lib/detail", check::small, "NasCard#videoDetailMedia > NasIconButton", {}, "", "an icon button of the media card at 15x15 px"},
        // Discover media detail (a card of the discover grid opens it): the score pill "★ 7.5" is white on a style
        // sheet's fixed green #43a047, 3.30:1.
        {"discover/discover/detail", check::box, "QLabel#detailScore", {}, "", "the score pill on a fixed style-sheet green"},
        {"discover/discover/detail", check::contrast, "QLabel#detailScore", {}, "", "the score pill's white on fixed green: 3.3:1"},
        // The sync wizard's first step in dark: the badges of this computer's state, "Ready" #78dc9d on #2b5e45 (4.48:1)
        // and "Signed in" #b0c8f8 on #555e73 (3.87:1).
        {"sync/tasks [SyncCreateWizard*", check::contrast, "SyncBadge", {}, "dark", "the wizard's state badges: 3.9-4.5:1"},
        // The kit's date dialog (a smart rule's first day): its month grid is the platform's calendar, dressed only in
        // part: the days of the months around read #6f7278 on #1d2129 in dark (3.4:1), #a2a4a8 on #fafbfe in light
        // (2.4:1), the month's name stands 1 px from its drop-down mark, and its buttons (previous and next month, the
        // month's and the year's) are 23 px tall.
        {"photo/smartRules [NasDateDialog*", check::contrast, "QCalendarWidget#dateCalendar", {}, "", "the other months' days in the calendar: 2.4-3.4:1"},
        {"photo/smartRules [NasDateDialog*", check::crowded, "QCalendarWidget#dateCalendar > QToolButton#qt_calendar_monthbutton", {}, "", "the month's name against its drop-down mark"},
        {"photo/smartRules [NasDateDialog*", check::small, "QCalendarWidget#dateCalendar", {}, "", "the calendar's buttons 23 px tall"},
        // Music full player in light: the lyric column on the light stage, its "Search lyrics" button at 3.71-3.84:1
        // and its album line at 4.03:1.
        {"music/player", check::contrast, "MusicPlayCtrlFullScreenLyricBlock#musicLyricBlock", {}, "light", "the lyric column on the light stage: 3.7-4.1:1"},
        // Accounts at 700, a user's logs tab: the window's title ("Accounts") is given 12 px of height and cut at its
        // top and bottom while the tab shows (seen in the full run, after the views before it).
        {"accounts/user/logs", check::cut, "AppShell#appShell > NasElidedLabel", {700}, "", "the window title cut to 12 px of height"},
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
