#pragma once

#include "core/live_text.h"
#include "features/video/folders/video_media_canvas.h"
#include "nas_core/api/models/video_browse.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QHBoxLayout;
class QStackedLayout;
class QTimer;

namespace nas {

class ApiSession;
class SettingsStore;
class SubPageScope;

namespace ui {
class FurtherPageFailure;
class NasIconButton;
class NasImageLoader;
class NasTextController;
}  // namespace ui

// The page of an image or mixed library: its pictures and videos as a grid or a waterfall, by folder (the
// sub-folders above the items of the current folder) or the whole library, with search, sort, a first-letter
// filter and pages of 60 loaded as the view scrolls. The view choices are kept per library in the settings.
//
// Item loads and folder loads are numbered: only the newest answer is shown, and a further page lands only on the
// list it was asked for. When the items do not fill the view and the server has more, the next page loads at once.
class VideoImageLibraryPage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 60;
    static constexpr int kSearchDelayMs = 300;
    static constexpr int kNearEndPx = 420;

    VideoImageLibraryPage(ApiSession& session, SettingsStore& settings, QString libraryId, QString title, bool embedded,
                          QWidget* parent = nullptr, ui::NasImageLoader* images = nullptr);
    ~VideoImageLibraryPage() override;

    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    bool foldersLoading() const { return _foldersLoading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<VideoItem>& items() const { return _items; }
    const std::optional<QString>& nextCursor() const { return _nextCursor; }
    bool folderMode() const { return _folderMode; }
    bool waterfall() const { return _waterfall; }
    bool showName() const { return _showName; }
    const QString& folderPath() const { return _folderPath; }
    const std::optional<QString>& parentPath() const { return _parentPath; }
    const std::vector<VideoImageFolderSegment>& segments() const { return _segments; }
    const std::vector<VideoImageFolderNode>& folders() const { return _folders; }
    const QString& sortBy() const { return _sortBy; }
    const QString& sortOrder() const { return _sortOrder; }
    const QString& search() const { return _search; }
    const QString& letter() const { return _letter; }
    bool isSearching() const { return !_search.trimmed().isEmpty(); }
    VideoMediaCanvas* canvas() const { return _canvas; }
    ui::NasTextController* searchText() const { return _searchText; }
    SubPageScope* backScope() const { return _backScope; }

    // The settings key of one view choice of this library.
    QString _k(const QString& name) const;

    // The list request of the page as it stands; `cursor` for a further page.
    VideoListOptions listOptions(const std::optional<QString>& cursor) const;
    QCoro::Task<void> _load(bool reset, bool more = false);
    QCoro::Task<void> _loadFolders();
    void _enterFolder(const QString& path);
    void _goUp();
    void _setSort(const QString& sortBy, const QString& sortOrder);
    void _setLetter(const QString& letter);
    void toggleFolderMode();
    void toggleWaterfall();
    void toggleShowName();
    void _showSortSheet();
    void _openLetterSheet();
    void _showItemMenu(int index, QPoint globalPos);
    void _showFolderMenu(int index, QPoint globalPos);
    QCoro::Task<void> _deleteFolder(VideoImageFolderNode folder);
    QCoro::Task<void> _openItem(int index);
    QCoro::Task<void> _downloadItem(VideoItem item);
    QCoro::Task<void> runItemAction(QString id, VideoItem item);

signals:
    // Tests wait on these.
    void itemsSettled();
    void foldersSettled();

private:
    void _onScroll();
    void _onSearchChanged();
    void clearSearch();
    void redraw();
    void rebuildToolbar();
    void syncCanvas();
    void storeBool(const QString& name, bool value);
    void storeText(const QString& name, const QString& value);
    QWidget* _breadcrumb();

    ApiSession& _session;
    SettingsStore& _settings;
    QString _libraryId;
    QString _title;
    bool _embedded;

    bool _loading = true;
    bool _loadingMore = false;
    LiveText _error;
    ui::FurtherPageFailure* _furtherFailure = nullptr;
    std::vector<VideoItem> _items;
    std::optional<QString> _nextCursor;
    bool _folderMode = true;
    bool _waterfall = false;
    bool _showName = true;
    QString _folderPath;
    std::optional<QString> _parentPath;
    std::vector<VideoImageFolderSegment> _segments;
    std::vector<VideoImageFolderNode> _folders;
    bool _foldersLoading = false;
    QString _sortBy = QStringLiteral("name");
    QString _sortOrder = QStringLiteral("asc");
    QString _search;
    QString _letter;
    ui::LatestAnswerGuard _itemLoads;
    ui::LatestAnswerGuard _folderLoads;

    SubPageScope* _backScope;
    QWidget* _toolbar;
    QStringList _toolbarShows;
    QStackedLayout* _states;
    QWidget* _loadingView;
    QWidget* _emptyView;
    QWidget* _errorView = nullptr;
    VideoMediaCanvas* _canvas;
    ui::NasTextController* _searchText;
    QTimer* _searchTimer;
};

}  // namespace nas
