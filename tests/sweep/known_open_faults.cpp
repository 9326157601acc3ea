#include "known_open_faults.h"

#include <algorithm>

namespace nas::sweep {

// Faults still open: what the sweep found when it came, before the fixes of the areas' pages. Each names what is
// wrong (the check and a text it was seen on); most are pages of areas other than the kit and shell, and colours of
// the schemes ("*": a part shared by many pages). Remove an entry with its fix; an entry the sweep no longer finds
// where it says is reported in the run's output, so that the table only shrinks.
const std::vector<KnownOpenFault>& knownOpenFaults() {
    static const std::vector<KnownOpenFault> faults = {
        {"*", check::contrast, "NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"/photos/family\""},
        {"*", check::contrast, "NasSnackHost", {}, "", "text colour below the ratio on what is painted behind it: \"OK\""},
        {"*", check::contrast, "PhotoShellPage#photoShellPage > QWidget#nav:photo/", {700}, "", "the photo app's own navigation at 700 px, where its column scrolls: the entry below the open page is read on a backdrop of its own ink colour (1.03:1)"},
        {"photo/assistant", check::contrast, "PhotoAssistantPage#photoAssistantPage > NasChip#example:", {700}, "light", "the example questions' secondary text on the brightest part of the backdrop's glow: 4.43:1"},
        {"*", check::contrast, "PhotoShellPage#photoShellPage > QWidget#nav:photo/assistant", {}, "", "text colour below the ratio on what is painted behind it: \"助手\""},
        {"*", check::contrast, "PhotoShellPage#photoShellPage > QWidget#nav:photo/relations", {}, "", "text colour below the ratio on what is painted behind it: \"Relationships\""},
        {"*", check::contrast, "PhotoShellPage#photoShellPage > QWidget#nav:photo/scenes", {}, "", "text colour below the ratio on what is painted behind it: \"Scenes\""},
        {"*", check::contrast, "VideoShellPage#videoShellPage > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"合集\""},
        {"*", check::contrast, "VideoShellPage#videoShellPage > QWidget#nav:video/settings.client", {}, "", "text colour below the ratio on what is painted behind it: \"This device\""},
        {"*", check::contrast, "VideoShellPage#videoShellPage > QWidget#nav:video/settings.library", {}, "", "text colour below the ratio on what is painted behind it: \"媒体库设置\""},
        {"accounts", check::contrast, "AccountRow#ipRulesEntryRow > NasElidedLabel#rowTitle", {}, "", "text colour below the ratio on what is painted behind it: \"IP \""},
        {"accounts", check::contrast, "QListView#usersList > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"admin\""},
        {"blog/aiNews", check::contrast, "NasElidedLabel#blogTileFacts", {}, "", "text colour below the ratio on what is painted behind it: \"2025-11-30 00:40 · 12:23 · 11.3 MB · 16 \""},
        {"blog/aiNews", check::contrast, "NasElidedLabel#blogTileTitle", {}, "", "text colour below the ratio on what is painted behind it: \"31\""},
        {"discover/discover", check::contrast, "DiscoverGridView#discoverGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"1993\""},
        {"discover/settings", check::contrast, "DiscoverSettingsPage#discoverSettingsForm > DiscoverPill", {}, "", "text colour below the ratio on what is painted behind it: \"TMDB\""},
        {"discover/settings", check::contrast, "DiscoverSettingsPage#discoverSettingsForm > DiscoverPill#settingsSite", {}, "", "text colour below the ratio on what is painted behind it: \"Beacon\""},
        {"discover/settings", check::contrast, "DiscoverSettingsPage#discoverSettingsForm > QLabel", {}, "", "text colour below the ratio on what is painted behind it: \"最少做种数\""},
        {"discover/settings", check::contrast, "QWidget#settingsChipGroups > DiscoverPill", {}, "", "text colour below the ratio on what is painted behind it: \"1080p\""},
        {"discover/settings", check::contrast, "QWidget#settingsChipGroups > QLabel", {}, "", "text colour below the ratio on what is painted behind it: \"Quality: \""},
        {"home", check::contrast, "NasElidedLabel#tileValue", {}, "", "text colour below the ratio on what is painted behind it: \"6.8 GB / 16.0 GB\""},
        {"home", check::contrast, "QWidget#homeDisks > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"Disks\""},
        {"music/albums", check::contrast, "NasTileGrid#albumArtistListGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"30 \""},
        {"music/artists", check::contrast, "NasTileGrid#albumArtistListGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"58 \""},
        {"music/favorites", check::contrast, "NasTileGrid#musicListGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"Ambrel Fairwind ·…\""},
        {"music/history", check::contrast, "NasTileGrid#musicSubListTable > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"08 Zephyr Song 1455.mp3\""},
        {"music/settings.app", check::contrast, "QWidget#musicLastfmSettings > QLabel", {}, "", "text colour below the ratio on what is painted behind it: \" 24 \""},
        {"music/settings.source", check::contrast, "QWidget#musicSourceSettingsView > NasButton", {}, "", "text colour below the ratio on what is painted behind it: \"Scan all\""},
        {"music/songs", check::contrast, "NasTileGrid#musicListGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"30 \""},
        {"music/songs", check::contrast, "QWidget#musicListFooter > NasButton", {}, "", "text colour below the ratio on what is painted behind it: \"Next page\""},
        {"music/songs", check::contrast, "QWidget#musicListFooter > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \" 1 / 11 \""},
        {"photo/activities", check::contrast, "NasTileGrid#smartCoverGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"42 \""},
        {"photo/aiSettings", check::contrast, "NasPanel#mcpCard > QLabel#mcpTools", {}, "", "text colour below the ratio on what is painted behind it: \"photo_search · photo_timeline · photo_al\""},
        {"photo/aiSettings", check::contrast, "NasPanel#modelApiCard > NasButton#modelTest", {}, "", "text colour below the ratio on what is painted behind it: \"Test connection\""},
        {"photo/aiSettings", check::contrast, "NasPanel#modelApiCard > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"API \""},
        {"photo/aiSettings", check::contrast, "NasPanel#modelApiCard > QLabel#modelKeyCaption", {}, "", "text colour below the ratio on what is painted behind it: \"未保存密钥\""},
        {"photo/aiSettings", check::contrast, "NasPanel#queueCard > NasButton#queuePause", {}, "", "text colour below the ratio on what is painted behind it: \"Pause\""},
        {"photo/album", check::contrast, "PhotoAlbumPane#photoAlbumPane > NasButton#albumCreate", {}, "", "text colour below the ratio on what is painted behind it: \"New album\""},
        {"photo/cleanup", check::contrast, "PhotoCleanupPage#photoCleanupPage > NasButton#phashScan", {}, "", "text colour below the ratio on what is painted behind it: \"Scan\""},
        {"photo/dayFrame", check::contrast, "NasElidedLabel#dayFrameBand", {}, "", "text colour below the ratio on what is painted behind it: \"2025-11-30 · 1 \""},
        {"photo/dayFrame", check::contrast, "PhotoDayFramePage#photoDayFramePage > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \" 90 \""},
        {"photo/dayFrame", check::contrast, "QLabel#dayFrameCaption", {}, "", "text colour below the ratio on what is painted behind it: \"2025-11-30\""},
        {"photo/duplicateInsight", check::contrast, "PhotoDuplicateInsightPage#photoDuplicateInsightPage > PhotoTextButton#goCleanup", {}, "", "text colour below the ratio on what is painted behind it: \"Go to cleanup\""},
        {"photo/duplicateInsight", check::contrast, "QWidget#topGroup > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"similar\""},
        {"photo/faces", check::contrast, "NasTileGrid#smartFaceGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"face-5\""},
        {"photo/faces", check::contrast, "PhotoSmartPage#photoSmartPage > PhotoTextButton#mergeCandidatesButton", {}, "", "text colour below the ratio on what is painted behind it: \"Suggested merges\""},
        {"photo/favorites", check::contrast, "NasTileGrid#photoGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"实况\""},
        {"photo/home", check::contrast, "QWidget#homeBody > PhotoTextButton#viewAll>timeline", {}, "", "text colour below the ratio on what is painted behind it: \"View all\""},
        {"photo/home", check::contrast, "QWidget#libraryFigures > NasElidedLabel#statBytes", {}, "", "text colour below the ratio on what is painted behind it: \" 2.0 \""},
        {"photo/home", check::contrast, "QWidget#libraryFigures > NasElidedLabel#statPhotos", {}, "", "text colour below the ratio on what is painted behind it: \"张照片\""},
        {"photo/home", check::contrast, "QWidget#libraryFigures > NasElidedLabel#statToday", {}, "", "text colour below the ratio on what is painted behind it: \" 0\""},
        {"photo/home", check::contrast, "QWidget#libraryFigures > NasElidedLabel#statVideos", {}, "", "text colour below the ratio on what is painted behind it: \"21 \""},
        {"photo/home", check::contrast, "QWidget#shotTimeCard > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"Shooting time\""},
        {"photo/memory", check::contrast, "QScrollArea#memoryList > PhotoUnderlineTab#memoryTab", {}, "", "text colour below the ratio on what is painted behind it: \"  0\""},
        {"photo/relations", check::contrast, "PhotoFaceRelationsPage#photoFaceRelationsPage > RelationsDrawing#relationsDrawing", {}, "", "text colour below the ratio on what is painted behind it: \"A\""},
        {"photo/relations", check::contrast, "QWidget#relationPair > NasElidedLabel#pairCount", {}, "", "text colour below the ratio on what is painted behind it: \" 1 \""},
        {"photo/relations", check::contrast, "QWidget#relationPair > NasElidedLabel#pairTitle", {}, "", "text colour below the ratio on what is painted behind it: \" ↔ \""},
        {"photo/scenes", check::contrast, "NasTileGrid#smartCoverGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"28/46 \""},
        {"photo/source", check::contrast, "NasHoverable#sourceAdd > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"Add source\""},
        {"photo/source", check::contrast, "PhotoSourcePage#photoSourcePage > PhotoTextButton#sourceScanAll", {}, "", "text colour below the ratio on what is painted behind it: \"Scan all\""},
        {"photo/source", check::contrast, "PhotoSourcePage#photoSourcePage > PhotoTextButton#sourceUpload", {}, "", "text colour below the ratio on what is painted behind it: \"Upload\""},
        {"photo/tickets", check::contrast, "NasPressable#ticketCard > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"Flight\""},
        {"photo/tickets", check::contrast, "NasPressable#ticketCard > NasElidedLabel#ticketRoute", {}, "", "text colour below the ratio on what is painted behind it: \"Hangzhou → Beijing\""},
        {"photo/tickets", check::contrast, "QWidget#ticketKinds > PhotoUnderlineTab#ticketKind:all", {}, "", "text colour below the ratio on what is painted behind it: \"All\""},
        {"photo/timeline", check::contrast, "NasFloatingChips#timeline-chips > QAbstractButton", {}, "", "text colour below the ratio on what is painted behind it: \"Years\""},
        {"photo/timeline", check::contrast, "NasTileGrid#photoGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"10-20\""},
        {"photo/timeline [PhotoFilterSheet]", check::contrast, "PhotoFilterSheet#photoFilterSheet > NasButton#filterApply", {}, "", "text colour below the ratio on what is painted behind it: \"Apply\""},
        {"photo/trash", check::contrast, "PhotoShellPage#photoShellPage > QWidget#nav:photo/trash", {}, "", "text colour below the ratio on what is painted behind it: \"Trash\""},
        {"photo/year", check::contrast, "QWidget#annualRow:Last photo of the year > NasElidedLabel#rowValue", {}, "", "text colour below the ratio on what is painted behind it: \"—\""},
        {"photo/year", check::contrast, "QWidget#annualRow:Seen most often > NasElidedLabel#rowValue", {}, "", "text colour below the ratio on what is painted behind it: \"—\""},
        {"photo/year", check::contrast, "QWidget#annualRow:出镜最多的人 > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"出镜最多的人\""},
        {"photo/year", check::contrast, "QWidget#annualRow:出镜最多的人 > NasElidedLabel#rowValue", {}, "", "text colour below the ratio on what is painted behind it: \"—\""},
        {"photo/year", check::contrast, "QWidget#annualYearBar > NasButton#annualSave", {}, "", "text colour below the ratio on what is painted behind it: \"Save as image\""},
        {"photo/year", check::contrast, "QWidget#metric:照片 > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"照片\""},
        {"settings", check::contrast, "QWidget#llmCard > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"API \""},
        {"settings", check::contrast, "QWidget#llmCard > NasElidedLabel#cardTitle", {}, "", "text colour below the ratio on what is painted behind it: \"Language model\""},
        {"settings", check::contrast, "SettingsSwitchTile#llmSwitch > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"Use a language model\""},
        {"transfer", check::contrast, "TransferPage#transferPage > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"上传目录\""},
        {"video/browse", check::contrast, "NasTileGrid#videoBrowseGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: \"Movie 3.mp4\""},
        {"video/duplicates", check::contrast, "QWidget#dupAppBar > NasButton#dupActors", {}, "", "text colour below the ratio on what is painted behind it: \"Exclude performers\""},
        {"video/duplicates", check::contrast, "VideoCornerBadges", {}, "", "text colour below the ratio on what is painted behind it: \"LTX\""},
        {"video/home", check::contrast, "NasFloatingChips#videoHomeChips > QAbstractButton", {}, "", "text colour below the ratio on what is painted behind it: \"Catalogue\""},
        {"video/home", check::contrast, "QScrollArea#videoHomeStrip > VideoHeroCard", {}, "", "text colour below the ratio on what is painted behind it: \" · \""},
        {"video/home", check::contrast, "QScrollArea#videoHomeStrip > VideoPosterCard", {}, "", "text colour below the ratio on what is painted behind it: \"1996 · 1080p · 30 \""},
        {"video/settings.app", check::contrast, "VideoAppSettingsPage#videoAppSettingsPage > NasElidedLabel", {}, "", "text colour below the ratio on what is painted behind it: \"Accounts and keys stay on the server; le\""},
        {"video/settings.library", check::contrast, "VideoShellPage#videoShellPage > QWidget#nav:video/settings.app", {}, "", "text colour below the ratio on what is painted behind it: \"视频设置\""},
        // Reached once the sweep opened the script dialog and searched the trackers.
        {"blog/aiNews [BlogScriptDialog]", check::contrast, "BlogScriptDialog#blogScriptDialog > NasButton#blogScriptClose", {}, "", "text colour below the ratio on what is painted behind it: \"Close\""},
        {"discover/pt", check::contrast, "PtResultGrid#ptResultGrid > QWidget#qt_scrollarea_viewport", {}, "", "text colour below the ratio on what is painted behind it: the result cards' chips and counts, and the cards stay dark in the light scheme"},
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
