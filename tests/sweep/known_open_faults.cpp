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
        {"*", check::contrast, "NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"/photos/family\""},
        {"photo/assistant", check::contrast, "PhotoAssistantPage#photoAssistantPage > NasChip#example:", {700}, "light", "the example questions' secondary text on the brightest part of the backdrop's glow: 4.43:1"},
        {"discover/discover", check::contrast, "DiscoverGridView#discoverGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"1993\""},
        {"discover/rss", check::cut, "LedgerList#ledgerList > QLabel", {700}, "dark", "text wider or taller than the room it is drawn in: \"Download records\""},
        {"discover/rss", check::cut, "QFrame#feedCard > QLabel", {420, 700}, "dark", "text wider or taller than the room it is drawn in: \"Download at once on refresh\""},
        {"files", check::overlap, "NasAppScaffold#filesScaffold > NasBottomTabBar", {700}, "dark", "texts or icons drawn over each other: \"Recent\""},
        {"music/history", check::outside, "QWidget#musicExpandableSearch > QLineEdit#musicSearchEditor", {700}, "dark", "part of it past the window (a dialog: wider or taller than the window, or past the screen): \"Search songs\""},
        {"music/settings.source", check::contrast, "QWidget#musicSourceSettingsView > NasButton", {}, "", "text colour below the ratio on what is painted behind it: \"Scan all\""},
        {"photo/aiSettings", check::contrast, "NasPanel#queueCard > NasButton#queuePause", {}, "", "text colour below the ratio on what is painted behind it: \"Pause\""},
        {"photo/album", check::contrast, "PhotoAlbumPane#photoAlbumPane > NasButton#albumCreate", {}, "", "text colour below the ratio on what is painted behind it: \"New album\""},
        {"photo/cleanup", check::contrast, "PhotoCleanupPage#photoCleanupPage > NasButton#phashScan", {}, "", "text colour below the ratio on what is painted behind it: \"Scan\""},
        {"photo/duplicateInsight", check::contrast, "PhotoDuplicateInsightPage#photoDuplicateInsightPage > PhotoTextButton#goCleanup", {}, "", "text colour below the ratio on what is painted behind it: \"Go to cleanup\""},
        {"photo/faces", check::contrast, "PhotoSmartPage#photoSmartPage > PhotoTextButton#mergeCandidatesButton", {}, "", "text colour below the ratio on what is painted behind it: \"Suggested merges\""},
        {"photo/faces", check::ellipsis, "PhotoSmartPage#photoSmartPage > NasElidedLabel#clusterCount", {700}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"6…\""},
        {"photo/favorites", check::outside, "QWidget#photoToolbar > NasIconButton#photoYearView", {700}, "dark", "part of it past the window (a dialog: wider or taller than the window, or past the screen)"},
        {"photo/footprint", check::cut, "FootprintMapPage#footprintMapPage > NasMapView#footprintMap", {420, 700, 1600}, "dark", "text wider or taller than the room it is drawn in: \"2025/11\""},
        {"photo/home", check::contrast, "QWidget#homeBody > PhotoTextButton#viewAll>timeline", {}, "", "text colour below the ratio on what is painted behind it: \"View all\""},
        {"photo/home", check::cut, "QWidget#homeBody > PhotoHomeSearchBar#homeSearchBar", {420, 700}, "dark", "text wider or taller than the room it is drawn in: \"Search photos, places, people...\""},
        {"photo/memory", check::contrast, "QScrollArea#memoryList > PhotoUnderlineTab#memoryTab", {}, "", "text colour below the ratio on what is painted behind it: \"  0\""},
        {"photo/relations", check::contrast, "PhotoFaceRelationsPage#photoFaceRelationsPage > RelationsDrawing#relationsDrawing", {}, "", "text colour below the ratio on what is painted behind it: \"A\""},
        {"photo/source", check::contrast, "NasHoverable#sourceAdd > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"Add source\""},
        {"photo/source", check::contrast, "PhotoSourcePage#photoSourcePage > PhotoTextButton#sourceScanAll", {}, "", "text colour below the ratio on what is painted behind it: \"Scan all\""},
        {"photo/source", check::contrast, "PhotoSourcePage#photoSourcePage > PhotoTextButton#sourceUpload", {}, "", "text colour below the ratio on what is painted behind it: \"Upload\""},
        {"photo/tickets", check::contrast, "QWidget#ticketKinds > PhotoUnderlineTab#ticketKind:all", {}, "", "text colour below the ratio on what is painted behind it: \"All\""},
        {"photo/timeline", check::ellipsis, "NasSearchField#photoSearch > QLineEdit", {}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"S…\""},
        {"photo/year", check::contrast, "QWidget#annualYearBar > NasButton#annualSave", {}, "", "text colour below the ratio on what is painted behind it: \"Save as image\""},
        {"photo/year", check::contrast, "QWidget#metric:照片 > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"照片\""},
        {"photo/year", check::ellipsis, "QWidget#annualMonthBars > NasElidedLabel", {700}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"…\""},
        {"transfer", check::contrast, "TransferPage#transferPage > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"上传目录\""},
        {"video/browse", check::cut, "NasTileGrid#videoBrowseGrid > QWidget#qt_scrollarea_viewport", {700}, "dark", "text wider or taller than the room it is drawn in: \"Movie 2.mkv\""},
        {"video/browse", check::outside, "NasTileGrid#videoBrowseGrid > QWidget#qt_scrollarea_viewport", {700}, "dark", "part of it past the window (a dialog: wider or taller than the window, or past the screen): \"copies notes.txt Movie 1.mp4 Movie 2.mkv\""},
        {"video/browse", check::outside, "VideoMediaBrowserPage#videoMediaBrowserPage > NasElidedLabel#videoBrowseLocation", {700}, "dark", "part of it past the window (a dialog: wider or taller than the window, or past the screen): \"Root\""},
        {"video/collections", check::ellipsis, "NasElidedLabel", {700}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"3…\""},
        {"video/duplicates", check::contrast, "QWidget#dupAppBar > NasButton#dupActors", {}, "", "text colour below the ratio on what is painted behind it: \"Exclude performers\""},
        {"video/duplicates", check::ellipsis, "QWidget#dupAppBar > NasElidedLabel", {700}, "dark", "an ellipsis where the text had room, or that keeps almost nothing: \"D…\""},
        {"video/home", check::contrast, "QScrollArea#videoHomeStrip > VideoPosterCard", {}, "", "text colour below the ratio on what is painted behind it: \"1996 · 1080p · 30 \""},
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
