#include "known_open_faults.h"

#include <algorithm>

namespace nas::sweep {

// Faults still open: what the sweep found when it came, before the fixes of the areas' pages. Each names what is
// wrong (the check and a text it was seen on); most are pages of areas other than the kit and shell, and colours of
// the schemes ("*": a part shared by many pages). Remove an entry with its fix; an entry the sweep no longer finds
// where it says is reported in the run's output, so that the table only shrinks.
const std::vector<KnownOpenFault>& knownOpenFaults() {
    static const std::vector<KnownOpenFault> faults = {
        // AI news at 700 in dark: the screen's grab holds a snack's light box over the navigation column's account card,
        // which the window's own render does not (the snack shows over the page). The avatar's letter under it was
        // skipped while its ink stood apart from the box; the dark scheme's lighter primary (#dce7fc, readable on its
        // tint over the glow) is too near the box's #f5f7fa for the audit to tell that the letter is hidden.
        {"blog/aiNews", check::contrast, "ShellAccountCard#shellAccountCard > ShellAvatar", {700}, "dark", "the avatar's letter read under a snack's box that only the screen's grab holds"},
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
        // The same on the pages laid over the whole window, at their foot: the image viewer's key hint and the photo
        // video page's times read on a snack's light box (#f5f7fa) that the window's own render places above the foot
        // bars. Met in about one full run in four beside the whole suite, never alone.
        {"video/images/viewer*", check::contrast, "VideoMediaViewerPage#videoMediaViewer > QLabel#videoMediaViewerHint", {420}, "dark", "the key hint read on a stale copy of the snack after the window narrowed while hidden"},
        {"photo/timeline/video*", check::contrast, "PhotoVideoPage#photoVideoPage > QWidget#videoControls > NasElidedLabel#video", {420}, "dark", "the video's times read on a stale copy of the snack after the window narrowed while hidden"},
        {"music/artists/artist", check::contrast, "MusicDetailTrackTable#musicDetailTrackTable", {700}, "dark", "the playing row's play count: 3.84:1"},
        // Tab stops of the pages that show no ring at 3:1, found when the sweep began to read every kind of stop on
        // every page (at 1200 px, dark). The kit's pressables, the navigation entries and the scroll areas that hold
        // stops were mended with it; these kinds are left, each needing a look of its own:
        // - text fields (the kit's search field now draws the ring) show their focus by the caret and a faint change of
        //   their border (1.0-1.4:1), or a ring of the field's dark ink on the dark page (the server settings' fields);
        {"*", check::focusRing, "> QLineEdit", {}, "", "a text field (not the kit's search field) shows its focus by its caret and a faint border only"},
        // - Qt's own sliders and push buttons on pages, and the account tabs' chip buttons, show no focus that reads
        //   (the style's ring on them was tried: a slider's ring met its handle, a push button's its own light edge);
        {"*", check::focusRing, "> QSlider", {}, "", "a slider shows no focus"},
        {"*", check::focusRing, "> QPushButton", {}, "", "a breadcrumb's push button shows no focus"},
        {"accounts/*", check::focusRing, "NasFloatingChips#accountTabs > QAbstractButton", {}, "", "the account tabs' chips show no focus"},
        // - switches: the ring stands out from the switch's own track at 1.5-2.7:1;
        {"*", check::focusRing, "NasSwitch", {}, "", "a switch's ring against its own track: 1.5-2.7:1"},
        {"*", check::focusRing, "PhotoSwitch", {}, "", "a switch's ring against its own track"},
        // - views that keep the focus (lists, grids, the track table, the lyric view, the player's stage, the image
        //   canvas, the year rail's ticks): their ring is drawn now, but cut where the page's bars lie over their edge
        //   or read at under 3:1 on the pictures at their edge;
        {"*", check::focusRing, "NasTileGrid", {}, "", "a grid's ring cut by the bars over its edge or faint on the pictures at its edge"},
        {"*", check::focusRing, "> QScrollArea", {}, "", "an area of words alone: its ring cut at the window's foot or faint on its content's edge"},
        {"*", check::focusRing, "QListView#usersList", {}, "", "the users list (a Qt list) shows its current row, no focus of its own"},
        {"*", check::focusRing, "MusicDetailTrackTable", {}, "", "the track table's ring cut at its foot"},
        {"*", check::focusRing, "VideoMediaCanvas", {}, "", "the image canvas's ring on the picture at its edge"},
        {"*", check::focusRing, "MusicPlayCtrlFullScreenSheet", {}, "", "the player stage's ring under its own backdrop"},
        {"*", check::focusRing, "PhotoYearTickButton", {}, "", "the year rail's ticks show no focus"},
        // - the music bar's buttons at the window's foot: the sweep's picture of the window shows no ring on them, while
        //   the client run by hand shows each button's ring as Tab reaches it (the cause of the difference not found);
        {"music*", check::focusRing, "NasIconButton#musicBar", {}, "", "the music bar's buttons: no ring in the sweep's picture"},
        // - rings read on what lies at the control's edge: a photo or cover to its edges (recent photos, chapter cards,
        //   album cards), a button at the foot of a card whose edge cuts the ring's foot (the memory card's actions,
        //   the player's speed and queue buttons, an episode card, a tile's play button), a row wider than its pane
        //   (the IP rules entry), the duplicates' toggle on its poster, an underline tab whose ring meets its own line.
        {"photo/home", check::focusRing, "NasPressable#recentPhoto", {}, "", "the ring on the photo's edge: under 3:1 on a light photo"},
        {"photo/memory*", check::focusRing, "_ChapterCard", {}, "", "the ring on the chapter's photo at its edge"},
        {"music/artists/artist", check::focusRing, "NasPressable#artistAlbumCard", {}, "", "the ring on the album cover's edge"},
        {"photo/memory*", check::focusRing, "NasButton#memory", {}, "", "the memory card's actions: the ring's foot cut by the card's edge"},
        {"blog/*", check::focusRing, "NasButton#blogPlayer", {}, "", "the player's speed and queue buttons: the ring's foot on the bar's edge"},
        {"blog/*", check::focusRing, "NasIconButton#blogTilePlay", {}, "", "a tile's play button: the ring's foot cut by the tile's edge"},
        {"video/series*", check::focusRing, "NasCard#videoSeriesEpisode", {}, "", "an episode card: the ring's foot cut by the list's edge"},
        {"video/duplicates*", check::focusRing, "NasIconButton#dupToggle", {}, "", "the duplicates' toggle: its ring on the poster"},
        {"accounts*", check::focusRing, "TapRow#ipRulesEntry", {}, "", "the IP rules entry: wider than its pane, the ring's right side out of view"},
        {"photo/*", check::focusRing, "PhotoUnderlineTab", {}, "", "an underline tab: the ring's foot meets its own line"},
        {"photo/*", check::focusRing, "PhotoTextButton#goCleanup", {}, "", "the cleanup button's ring on its banner"},
        {"photo/photoAiCenter*", check::focusRing, "> NasHoverable", {}, "", "the AI centre's card ring on its tinted fill"},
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
