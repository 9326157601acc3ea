/*
 * Picks the widget for a navigation entry, either the embedded list of one library or the home,
 * and names it so the two can be told apart.
 */
#include "features/video/shell/video_page.h"

#include "features/video/list/video_list_view.h"

namespace nas {

QWidget* makeVideoPage(ApiSession& session, VideoNavigate onNavigate, std::optional<QString> libraryId, bool jpMode,
                       std::optional<VideoJpFilter> jpFilter) {
    // An empty id counts as none and leads to the home, the only page that uses onNavigate.
    if (libraryId && !libraryId->isEmpty()) {
        auto* list = new VideoListView(session, {.scope = {.libraryId = libraryId}, .embedded = true, .jpMode = jpMode,
                                                 .jpFilter = std::move(jpFilter)});
        list->setObjectName(QStringLiteral("video-lib-") + *libraryId);
        return list;
    }
    auto* home = new VideoHomePage(session, std::move(onNavigate));
    home->setObjectName(QStringLiteral("video-home"));
    return home;
}

}  // namespace nas
