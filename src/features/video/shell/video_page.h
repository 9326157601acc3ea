#pragma once

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "features/video/list/video_list_query.h"
#include "nas_ui/scope/latest_answer_guard.h"

class QVBoxLayout;

namespace nas {

class ApiSession;
struct VideoLibraryItem;

using VideoNavigate = std::function<void(const QString& navId)>;

// The page of the home entry and of a plain library entry: the library's poster grid when a library id is given,
// else the home page. A switch between libraries builds a new list (new filter, new scroll position).
QWidget* makeVideoPage(ApiSession& session, VideoNavigate onNavigate, std::optional<QString> libraryId,
                       bool jpMode = false, std::optional<VideoJpFilter> jpFilter = std::nullopt);

// The library chooser of the home entry. Inside the shell a library opens its navigation entry ("lib:" + id);
// elsewhere its poster grid is pushed as a page.
class VideoHomePage : public QWidget {
    Q_OBJECT
public:
    VideoHomePage(ApiSession& session, VideoNavigate onNavigate, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    // Opens a library as the page's user would: inside the shell its navigation entry; elsewhere its own page by
    // its type (the performer page, the picture library or the poster grid).
    void openLibrary(const QString& id, const QString& name, const QString& libType = QString());

private:
    QCoro::Task<void> load();
    void show(const std::vector<VideoLibraryItem>& libraries);

    ApiSession& _session;
    VideoNavigate _onNavigate;
    bool _loading = true;
    ui::LatestAnswerGuard _loads;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

}  // namespace nas
