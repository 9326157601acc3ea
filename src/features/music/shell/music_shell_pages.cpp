/*
 * Maps navigation ids to new page widgets and keeps the replaceable builders for pages, dock,
 * full-screen player and detail pages. The setters store builders in one shared record and the
 * build functions read it at call time, so a builder has to be installed before the widget it is
 * meant for is built. A page id is first resolved to a known one, then offered to its installed
 * builder, then matched against the built-in pages. Page and detail requests fall back to another
 * widget when a builder gives none, while the dock and the full-screen player may come back null.
 */
#include "features/music/shell/music_shell_pages.h"

#include "nas_core/i18n.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_page.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/cache_setting/music_cache_settings_view.h"
#include "features/music/shell/compat/ui/custom_no_data.h"
#include "features/music/shell/lastfm_setting/view/music_lastfm_settings_view.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "features/music/shell/playlist/view/play_list_list_view.h"
#include "features/music/shell/source_setting/view/music_source_settings_view.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_scaffold.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/icons.h"

#include <QHash>
#include <QSet>

namespace nas::music {

namespace {

struct Factories {
    QHash<QString, MusicPageFactory> pages;
    MusicDockFactory dock;
    MusicStageFactory stage;
    MusicDetailPageFactory detail;
};

// The record is created on first use, so a setter called during the static initialisation of
// another source file still finds it built.
Factories& factories() {
    static Factories installed;
    return installed;
}

QWidget* pendingPane() {
    auto* pane = new ui::NasEmptyState(tr(QStringLiteral("music.shell.pendingTitle")), tr(QStringLiteral("music.shell.pendingHint")),
                                       ui::NasIcon::musicNote);
    pane->setObjectName(QStringLiteral("musicPendingPage"));
    return pane;
}

}  // namespace

// A second call for the same id replaces the earlier builder. The lookup uses the resolved id, so
// a builder stored under an id that resolves to "songs" is not consulted unless the id is "songs"
// itself.
void setMusicPageFactory(const QString& pageId, MusicPageFactory factory) { factories().pages[pageId] = std::move(factory); }

// "albums" gives "albums", while an unknown or empty id gives "songs". "songs" is absent from the
// set because the fallback already yields it.
QString resolvedMusicPageId(const QString& pageId) {
    static const QSet<QString> known = {QStringLiteral("favorites"),       QStringLiteral("history"),         QStringLiteral("albums"),
                                        QStringLiteral("artists"),         QStringLiteral("files"),           QStringLiteral("playlists"),
                                        QStringLiteral("settings.source"), QStringLiteral("settings.client"), QStringLiteral("settings.app")};
    return known.contains(pageId) ? pageId : QStringLiteral("songs");
}

QWidget* buildMusicPage(const QString& pageId) {
    const QString id = resolvedMusicPageId(pageId);
    // An id without a builder gives an empty function, which tests false. A builder that returns
    // null also falls through to the built-in page.
    if (const auto factory = factories().pages.value(id)) {
        if (QWidget* page = factory(id)) return page;
    }
    if (id == QLatin1String("files")) return makePcFolderViewPage();
    if (id == QLatin1String("songs")) return new MusicListPage(false);
    if (id == QLatin1String("favorites")) return new MusicListPage(true);
    if (id == QLatin1String("playlists")) return new PlayListListView();
    if (id == QLatin1String("albums")) return new AlbumArtistListPage(QStringLiteral("album"));
    if (id == QLatin1String("artists")) return new AlbumArtistListPage(QStringLiteral("artist"));
    if (id == QLatin1String("settings.source")) return new MusicSourceSettingsView();
    if (id == QLatin1String("history")) {
        auto controller = std::make_unique<MusicSubListController>(MusicSubListSortBy::filename, QStringLiteral("history"),
                                                                   MusicCompatTr::tr(QStringLiteral("music_menu_library_history")),
                                                                   MusicSubListOptions{.isHistory = true});
        return new MusicSubListScaffold(std::move(controller), {});
    }
    if (id == QLatin1String("settings.app")) return new MusicLastfmSettingsView();
    if (id == QLatin1String("settings.client")) return new MusicCacheSettingsView();
    // Catches an id added to the known set without a branch above, so the caller still gets a
    // widget.
    return pendingPane();
}

void setMusicDockFactory(MusicDockFactory factory) { factories().dock = std::move(factory); }
void setMusicStageFactory(MusicStageFactory factory) { factories().stage = std::move(factory); }

QWidget* buildMusicDock(std::function<void()> openFullPlayer) {
    return factories().dock ? factories().dock(std::move(openFullPlayer)) : nullptr;
}

QWidget* buildMusicStage(std::function<void()> closeFullPlayer) {
    return factories().stage ? factories().stage(std::move(closeFullPlayer)) : nullptr;
}

void setMusicDetailPageFactory(MusicDetailPageFactory factory) { factories().detail = std::move(factory); }

QWidget* buildMusicDetailPage(const MusicDetailTarget& target) {
    // A missing builder and one that returns null end alike in the pending pane. The name is set
    // afterwards, so it replaces the pane's own and a detail carries its target's id in both
    // cases.
    QWidget* page = factories().detail ? factories().detail(target) : nullptr;
    if (!page) page = pendingPane();
    page->setObjectName(target.pageId());
    return page;
}

}  // namespace nas::music
