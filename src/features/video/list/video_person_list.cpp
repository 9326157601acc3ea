/*
 * Opens the works of one actor or director as a list view, handing openVideoPage a builder for the
 * view and a key made from kind and name.
 */
#include "features/video/list/video_person_list.h"

#include "features/video/detail/video_detail_router.h"
#include "features/video/list/video_list_view.h"

namespace nas {

QCoro::Task<void> openVideoListByPerson(QWidget* context, ApiSession& session, QString kind, QString name) {
    // Any kind other than "actor" filters by director.
    const bool actor = kind == QLatin1String("actor");
    VideoPageBuilder builder = [&session, actor, name](bool embedded) -> QWidget* {
        VideoListViewConfig config;
        config.title = name;
        (actor ? config.scope.actor : config.scope.director) = name;
        config.embedded = embedded;
        if (embedded) config.headerTitle = name;
        return new VideoListView(session, std::move(config));
    };
    // Both places are filled in one pass, so a name holding %1 stays as it is.
    QString key = QStringLiteral("person:%1:%2").arg(kind, name);
    QCoro::Task<void> opening = openVideoPage(context, std::move(key), std::move(builder));
    co_await std::move(opening);
}

}  // namespace nas
