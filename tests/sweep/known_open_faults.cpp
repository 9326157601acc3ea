#include "known_open_faults.h"

#include <algorithm>

namespace nas::sweep {

// Faults still open: what the sweep found when it came, before the fixes of the areas' pages. Each names what is
// wrong (the check and a text it was seen on); most are pages of areas other than the kit and shell, and colours of
// the schemes ("*": a part shared by many pages). Remove an entry with its fix; an entry the sweep no longer finds
// where it says is reported in the run's output, so that the table only shrinks.
const std::vector<KnownOpenFault>& knownOpenFaults() {
    static const std::vector<KnownOpenFault> faults = {
        {"video/settings.library", check::ellipsis, "NasCard#videoLibraryCard", {}, "", "an ellipsis where the text had room, or that keeps almost nothing: the library card's source line"},
        {"blog/aiNews", check::contrast, "NasCard#blogTile_", {}, "dark", "an episode tile's failure line in the error red on the dark tile: 4.25:1"},
        {"discover/discover", check::contrast, "DiscoverGridView#discoverGrid > QWidget#qt_scrollarea_viewport", {}, "", "the card's rating and kind labels white on the light poster placeholder in the light scheme, without a backing of their own"},
        {"discover/rss", check::cut, "LedgerList#ledgerList > QLabel", {700}, "dark", "text wider or taller than the room it is drawn in: \"Download records\""},
        {"discover/rss", check::cut, "QFrame#feedCard > QLabel", {420, 700}, "dark", "text wider or taller than the room it is drawn in: \"Download at once on refresh\""},
        {"files", check::overlap, "NasAppScaffold#filesScaffold > NasBottomTabBar", {700}, "dark", "texts or icons drawn over each other: \"Recent\""},
        {"music/history", check::outside, "QWidget#musicExpandableSearch > QLineEdit#musicSearchEditor", {700}, "dark", "part of it past the window (a dialog: wider or taller than the window, or past the screen): \"Search songs\""},
        {"photo/faces", check::ellipsis, "PhotoSmartPage#photoSmartPage > NasElidedLabel#clusterCount", {700}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"6…\""},
        {"photo/favorites", check::outside, "QWidget#photoToolbar > NasIconButton#photoYearView", {700}, "dark", "part of it past the window (a dialog: wider or taller than the window, or past the screen)"},
        {"photo/footprint", check::cut, "FootprintMapPage#footprintMapPage > NasMapView#footprintMap", {420, 700, 1600}, "dark", "text wider or taller than the room it is drawn in: \"2025/11\""},
        {"photo/home", check::cut, "QWidget#homeBody > PhotoHomeSearchBar#homeSearchBar", {420, 700}, "dark", "text wider or taller than the room it is drawn in: \"Search photos, places, people...\""},
        {"photo/relations", check::contrast, "PhotoFaceRelationsPage#photoFaceRelationsPage > RelationsDrawing#relationsDrawing", {}, "", "the drawing's names in the primary colour on its own tinted circles: about 4:1"},
        {"photo/timeline", check::ellipsis, "NasSearchField#photoSearch > QLineEdit", {}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"S…\""},
        {"photo/year", check::ellipsis, "QWidget#annualMonthBars > NasElidedLabel", {700}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"…\""},
        {"video/browse", check::cut, "NasTileGrid#videoBrowseGrid > QWidget#qt_scrollarea_viewport", {700}, "dark", "text wider or taller than the room it is drawn in: \"Movie 2.mkv\""},
        {"video/browse", check::outside, "NasTileGrid#videoBrowseGrid > QWidget#qt_scrollarea_viewport", {700}, "dark", "part of it past the window (a dialog: wider or taller than the window, or past the screen): \"copies notes.txt Movie 1.mp4 Movie 2.mkv\""},
        {"video/browse", check::outside, "VideoMediaBrowserPage#videoMediaBrowserPage > NasElidedLabel#videoBrowseLocation", {700}, "dark", "part of it past the window (a dialog: wider or taller than the window, or past the screen): \"Root\""},
        {"video/collections", check::ellipsis, "NasElidedLabel", {700}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"3…\""},
        {"video/duplicates", check::ellipsis, "QWidget#dupAppBar > NasElidedLabel", {700}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"D…\""},
        {"video/home", check::contrast, "QScrollArea#videoHomeStrip > VideoPosterCard", {}, "", "the poster card's chips (HDR, subtitles) white on the poster, without a backing"},
        // Reached once the sweep opened the script dialog and searched the trackers.
        {"blog/aiNews [BlogScriptDialog]", check::language, "BlogScriptDialog#blogScriptDialog > NasElidedLabel#blogScriptText", {}, "dark", "not a fault of the page: the episode's script as the server wrote it (the stand-in's is Chinese), which the check cannot tell from a text left in Chinese"},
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
