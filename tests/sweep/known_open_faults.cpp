#include "known_open_faults.h"

#include <algorithm>

namespace nas::sweep {

// Faults still open: what the sweep found when it came, before the fixes of the areas' pages. Each names what is
// wrong (the check and a text it was seen on); most are pages of areas other than the kit and shell, and colours of
// the schemes ("*": a part shared by many pages). Remove an entry with its fix; an entry the sweep no longer finds
// where it says is reported in the run's output, so that the table only shrinks.
const std::vector<KnownOpenFault>& knownOpenFaults() {
    static const std::vector<KnownOpenFault> faults = {
        // Sync tasks in dark, on the backdrop's band: the task card's mode chip ("Two-way", #b0c8f8 on its tint over the
        // band, read on the band's gradient at 420 and 700) reads 3.1-4.4:1 and its run button ("Run now") 4.3:1.
        {"sync/tasks", check::contrast, "SyncChip#syncModeChip", {}, "dark", "the mode chip's words on its tint over the dark backdrop's band: 3.1-4.4:1"},
        {"sync/tasks", check::contrast, "SyncActionButton#syncRunButton", {700}, "dark", "the run button's words on its tint over the dark backdrop's band: 4.3:1"},
        // The same band under an idle task's status chip (the task made on another computer): "Idle", #24dfcd on #236a7c.
        {"sync/tasks", check::contrast, "SyncChip#syncStatusChip", {700}, "dark", "the idle status chip's words on its tint over the dark backdrop's band: 3.65:1"},
        // Discover: the grid scrolled down, hidden behind another app while the language changes, comes back at its top:
        // the new language loads the catalogue again from its first page, and the grid starts over with it.
        {"discover/discover", check::scrollPlace, "DiscoverGridView#discoverGrid", {}, "", "the grid starts at its top once the catalogue is loaded again in a new language"},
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
        // Read on the smooth shades of the stand-in's pictures and the backdrop's band (a gradient, no one colour):
        // the video home's hero cards, whose title (white) and meta line stand on the poster where its foot shade is
        // still light (2.98-4.02:1, the meta 3.44-3.48:1); the memory page's chapter cards, the dates white on the
        // photo (4.24:1); a photo source's state badge, green on its tint over the dark band (3.75-4.11:1); the AI
        // queue's job state on the dark band at 700 (3.25:1); the play count of the playing track's row in an
        // artist's track table at 700 in dark (3.84:1).
        {"video/home", check::contrast, "VideoHeroCard", {}, "", "the hero card's title and meta line on the poster's light part: 3.0-4.0:1"},
        {"photo/memory", check::contrast, "_ChapterCard", {1200, 1600}, "", "the chapter card's dates on the photo: 4.24:1"},
        {"photo/source", check::contrast, "QWidget#sourceBadge", {700, 1200, 1600}, "dark", "the source's state badge on its tint over the dark band: 3.8-4.1:1"},
        {"photo/aiSettings", check::contrast, "NasElidedLabel#jobStatus", {700}, "dark", "the AI queue's job state on the dark band: 3.25:1"},
        // A film's detail page left open while another app shows and the window narrows from 1200 to 420 px, with a
        // snack standing: shown again, the snack is drawn above the foot bars at the new width, but the window's pixels
        // still hold it where it stood at the foot before (a second, stale snack over the cast's roles, "Lead" reads
        // 1.56:1 on it); the window as painted anew (a grab) shows one snack only. Met only in the 1200 px run, which
        // narrows its views while hidden: "*" keeps the 420 px run from asking for it.
        {"discover/discover/detail*", check::contrast, "MediaDetailPage#mediaDetailPage > QLabel", {420}, "dark", "a stale copy of the snack at its old place over the cast's roles after the window narrowed while hidden"},
        {"music/artists/artist", check::contrast, "MusicDetailTrackTable#musicDetailTrackTable", {700}, "dark", "the playing row's play count: 3.84:1"},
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
