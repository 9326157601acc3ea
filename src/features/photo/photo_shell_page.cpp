/*
 * Joins the photo area's navigation to its pages. The shell page creates one selection object and
 * one AppNavShell, and gives the shell a builder that calls _content() with a navigation id.
 * _content() looks the id up in kRoutes and runs that row's build function with the context, the
 * settings and a callback for changing the selection. A page that received the callback can so
 * lead to another page without knowing the shell. Adding a page to the area means adding a row to
 * the table.
 */
#include "features/photo/photo_shell_page.h"

#include "core/app_visibility.h"
#include "features/photo/backup/engine/photo_backup_controller.h"
#include "features/photo/backup/photo_backup_page.h"
#include "features/photo/intelligence/photo_ai_center_page.h"
#include "features/photo/intelligence/photo_assistant_page.h"
#include "features/photo/intelligence/photo_cleanup_page.h"
#include "features/photo/intelligence/photo_duplicate_insight_page.h"
#include "features/photo/intelligence/photo_face_relations_page.h"
#include "features/photo/intelligence/photo_models_page.h"
#include "features/photo/intelligence/photo_similar_page.h"
#include "features/photo/intelligence/settings/photo_ai_settings_page.h"
#include "features/photo/intelligence/photo_smart_page.h"
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_tab.h"
#include "features/photo/maps/footprint_map_page.h"
#include "features/photo/maps/photo_geo_page.h"
#include "features/photo/maps/photo_journey_page.h"
#include "features/photo/photo_folders_page.h"
#include "features/photo/memories/annual/photo_annual_report.h"
#include "features/photo/memories/photo_day_frame_page.h"
#include "features/photo/memories/photo_memory_page.h"
#include "features/photo/memories/photo_on_this_day_page.h"
#include "features/photo/memories/photo_tickets_page.h"
#include "features/photo/memories/photo_time_contrast_page.h"
#include "features/photo/photo_home_page.h"
#include "features/photo/photo_preview_settings_page.h"
#include "features/photo/photo_source_page.h"
#include "features/photo/photo_trash_page.h"
#include "features/photo/shared/photo_pending_pane.h"
#include "shell/app_nav_shell.h"

#include <QVBoxLayout>

namespace nas {
namespace {

using Build = QWidget* (*)(const PhotoRouteArgs&);

// No row uses it at present, and the attribute keeps the compiler from warning about that. It has
// the Build signature, so a row can name it directly.
[[maybe_unused]] QWidget* pending(const PhotoRouteArgs&) { return new PhotoPendingPane; }
// The view is a template argument, not a captured value, so each instance is a plain function that
// fits the Build pointer.
template <const char* view>
QWidget* smart(const PhotoRouteArgs& a) { return new PhotoSmartPage(a.context, a.settings, true, QLatin1String(view)); }
// These are named arrays because a string literal cannot be a template argument. The view name may
// differ from the navigation id: "smartRules" opens the view "rules".
constexpr char kFaces[] = "faces", kScenes[] = "scenes", kActivities[] = "activities", kRules[] = "rules", kSearch[] = "search";

// One line per navigation id, first match wins. A page another part of the photo area builds stays `pending`
// until that page replaces its line.
struct Route {
    // Compared exactly, including case, with the id that the navigation passes in.
    const char* id;
    // A plain function pointer, so a row's lambda must not capture anything. The lambdas spell out
    // the QWidget* return type because they would otherwise return their own page type and not
    // convert to Build.
    Build build;
};
// Pages are created without a parent, so whoever calls the build function has to take them over.
// Only "home", "photoAiCenter" and "duplicateInsight" pass on the select callback. "favorites" and
// "album" share one page class and differ in its options, and "backup" ignores the arguments
// because it works on the controller's shared instance.
const Route kRoutes[] = {
    {"home", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoHomePage(a.context, true, a.select); }},
    {"timeline", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoTimelineTab(a.context, a.settings); }},
    {"onThisDay", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoOnThisDayPage(a.context); }},
    {"photoAiCenter", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoAiCenterPage(a.context, a.select); }},
    {"assistant", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoAssistantPage(a.context); }},
    {"favorites", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoPage(a.context, a.settings, {.favoritesOnly = true}); }},
    {"album", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoPage(a.context, a.settings, {.view = PhotoPageView::album}); }},
    {"footprint", [](const PhotoRouteArgs& a) -> QWidget* { return new FootprintMapPage(a.context, true); }},
    {"memory", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoMemoryPage(a.context); }},
    {"dayFrame", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoDayFramePage(a.context); }},
    {"tickets", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoTicketsPage(a.context); }},
    {"year", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoAnnualPage(a.context); }},
    {"timeContrast", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoTimeContrastPage(a.context); }},
    {"journey", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoJourneyPage(a.context); }},
    {"duplicateInsight", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoDuplicateInsightPage(a.context, a.select); }},
    {"smartRules", smart<kRules>},
    {"activities", smart<kActivities>},
    {"search", smart<kSearch>},
    {"faces", smart<kFaces>},
    {"relations", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoFaceRelationsPage(a.context); }},
    {"scenes", smart<kScenes>},
    {"cleanup", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoCleanupPage(a.context); }},
    {"backup", [](const PhotoRouteArgs&) -> QWidget* { return new PhotoBackupPage(backup::PhotoBackupController::instance(), true); }},
    {"trash", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoTrashPage(a.context); }},
    {"source", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoSourcePage(a.context); }},
    {"gps", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoGeoPage(a.context); }},
    {"folders", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoFoldersPage(a.context); }},
    {"preview", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoPreviewSettingsPage(a.settings); }},
    {"aiSettings", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoAiSettingsPage(a.context); }},
    {"models", [](const PhotoRouteArgs& a) -> QWidget* { return new PhotoModelsPage(a.context); }},
};

}  // namespace

// The selection is a child of this page and starts at the same id as the shell's `initial` below;
// change the two together. The settings are held by reference and must outlive the page.
PhotoShellPage::PhotoShellPage(PhotoContext context, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), _context(context), _settings(settings), _selection(new NavSelection(QStringLiteral("home"), this)) {
    setObjectName(QStringLiteral("photoShellPage"));
    // PhotoSimilarPage has no row in kRoutes. Its link is registered before the shell exists, and
    // so before the shell can ask for a page.
    PhotoSimilarPage::registerLink();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QSet<QString> features;
    // Outside the mobile app the set stays empty.
    if (isMobileApp()) features.insert(QStringLiteral("mobileApp"));
    // The builder captures `this` and reads _context and _settings, so the shell must not outlive
    // this object's members. The destructor deletes it before they go. The shell works on the same
    // selection object that the pages' callback changes, so both ways of navigating end in one
    // state.
    _nav = new AppNavShell({.appId = QStringLiteral("photo"),
                            .initial = QStringLiteral("home"),
                            .builder = [this](const QString& id) { return _content(id); },
                            .dynamicEntries = {},
                            .features = features,
                            .titleOf = {},
                            .selection = _selection,
                            .settings = &_settings});
    layout->addWidget(_nav);
}

// The navigation watches the selection until it is gone, so it goes first.
PhotoShellPage::~PhotoShellPage() { delete _nav; }

// Each call builds a new page; nothing is cached here. The arguments are local to the call, so a
// build function must copy what its page keeps and not hold a reference to the struct itself. The
// settings inside it refer to the shell page's own store and stay usable after the call.
QWidget* PhotoShellPage::_content(const QString& id) {
    // A page may keep a copy of this callback longer than the selection lives. The guarded pointer
    // turns a late call into nothing, where a raw pointer would be left dangling.
    const PhotoRouteArgs args{_context, _settings, [selection = QPointer<NavSelection>(_selection)](const QString& next) {
                                  if (selection) selection->select(next);
                              }};
    // A linear search in table order. If an id were entered twice, the later row would never be
    // reached.
    for (const Route& route : kRoutes)
        if (id == QLatin1String(route.id)) return route.build(args);
    // An id that the table does not know, such as "Home" with a capital, still yields a widget, so
    // the builder does not return null.
    return new PhotoPendingPane;
}

// Read from the table itself, so a new row shows up here without a second list to maintain. An id
// entered twice would be listed twice.
QStringList PhotoShellPage::routedIds() {
    QStringList ids;
    for (const Route& route : kRoutes) ids << QLatin1String(route.id);
    return ids;
}

}  // namespace nas

#include "moc_photo_shell_page.cpp"
