#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/video_browse.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QStackedLayout;
class QVBoxLayout;

namespace nas {

class ApiSession;
class SubPageScope;
class VideoBrowseModel;

namespace ui {
class NasImageLoader;
class NasTileGrid;
}  // namespace ui

// The full server path of a browse entry: the library's root joined to the entry's path, without leading
// slashes; the entry's path alone when the library is not known; none for an entry without a path.
std::optional<QString> videoBrowseFullPath(const VideoBrowseItem& entry, const VideoLibraryItem* library);

// Walks the folders of a video library as they are on disk: sub-folders, videos, pictures and other files.
// A folder opens by a tap, an indexed video opens its detail page, a picture opens on its own, and any entry's
// full path can be copied. Listings are numbered: after a library switch or a quick walk only the newest shows.
class VideoMediaBrowserPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoMediaBrowserPage(ApiSession& session, QWidget* parent = nullptr, ui::NasImageLoader* images = nullptr);
    ~VideoMediaBrowserPage() override;

    bool librariesLoading() const { return _librariesLoading; }
    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<VideoLibraryItem>& libraries() const { return _libraries; }
    const std::optional<QString>& selectedLibrary() const { return _selected; }
    const QString& path() const { return _path; }
    const std::vector<VideoBrowseItem>& entries() const { return _entries; }
    const VideoLibraryItem* _library() const;
    ui::NasTileGrid* grid() const { return _grid; }
    SubPageScope* backScope() const { return _backScope; }

    QCoro::Task<void> _load();
    void _enter(const VideoBrowseItem& entry);
    void _up();
    void selectLibrary(const QString& id);
    void open(int row);
    void showMenu(int row, QPoint globalPos);
    QCoro::Task<void> _openVideo(VideoBrowseItem entry);
    void _openImage(const VideoBrowseItem& entry);
    void _copyPath(const QString& text);

signals:
    void listed();

private:
    QCoro::Task<void> _loadLibraries();
    void redraw();
    void rebuildToolbar();

    ApiSession& _session;
    bool _librariesLoading = true;
    bool _loading = false;
    LiveText _error;
    std::vector<VideoLibraryItem> _libraries;
    std::optional<QString> _selected;
    QString _path;
    std::vector<VideoBrowseItem> _entries;
    ui::LatestAnswerGuard _listings;

    SubPageScope* _backScope;
    QWidget* _toolbarHolder;
    QStackedLayout* _states;
    QWidget* _spinner;
    QWidget* _noLibrary;
    QWidget* _empty;
    QWidget* _errorView = nullptr;
    VideoBrowseModel* _model;
    ui::NasTileGrid* _grid;
};

}  // namespace nas
