#pragma once

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "features/video/list/video_list_query.h"
#include "features/video/shell/video_home_page.h"

namespace nas {

class ApiSession;

// The page of the home entry and of a plain library entry: the library's poster grid when a library id is given,
// else the home page. A switch between libraries builds a new list (new filter, new scroll position).
QWidget* makeVideoPage(ApiSession& session, VideoNavigate onNavigate, std::optional<QString> libraryId,
                       bool jpMode = false, std::optional<VideoJpFilter> jpFilter = std::nullopt);

}  // namespace nas
