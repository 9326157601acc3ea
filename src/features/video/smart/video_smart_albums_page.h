#pragma once

#include "features/video/pages/video_page_body.h"
#include "nas_core/api/models/video_collections.h"
#include "nas_core/api/models/video_items.h"

#include <QHash>
#include <QWidget>

#include <array>

class QVBoxLayout;

namespace nas {

class ApiSession;
class VideoListModel;

// One of the server-computed albums, in display order.
struct VideoSmartAlbumDef {
    const char* key;
    const char* labelKey;
    ui::NasIcon icon;
};
const std::array<VideoSmartAlbumDef, 7>& videoSmartAlbumTable();
// Key to count from the server's answer; a repeated key keeps its later count.
QHash<QString, qint64> videoSmartAlbumCounts(const VideoSmartAlbumListResponse& answer);

// Seven fixed views of the library that the server computes (recently added, continue watching, unwatched, 4K,
// HDR, surround sound, long): one card each with its count; a card with items opens them.
class VideoSmartAlbumsPage : public QWidget {
public:
    explicit VideoSmartAlbumsPage(ApiSession& session, QWidget* parent = nullptr);

    bool loading() const { return _state.loading; }
    std::optional<QString> error() const { return _state.error.text(); }
    qint64 countOf(const QString& key) const { return _counts.value(key, 0); }

    QCoro::Task<void> _load();
    // Opens the album's items (as an overlay inside the video shell, else as a page); nothing for an empty album.
    QCoro::Task<void> _open(QString key, QString labelKey);

private:
    void rebuild();
    QWidget* albumCard(const VideoSmartAlbumDef& album);

    ApiSession& _session;
    VideoLoadState _state;
    QHash<QString, qint64> _counts;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

// The items of one smart album as a poster grid: at most the first 120, as the server orders them.
class VideoSmartAlbumItemsPage : public QWidget {
public:
    static constexpr int kLimit = 120;

    VideoSmartAlbumItemsPage(ApiSession& session, QString albumKey, QString title, bool embedded, QWidget* parent = nullptr);

    const QString& albumKey() const { return _albumKey; }
    const QString& title() const { return _title; }
    bool loading() const { return _state.loading; }
    std::optional<QString> error() const { return _state.error.text(); }
    const std::vector<VideoItem>& items() const;

    QCoro::Task<void> _load();
    // Runs an item action from the item's menu; reloads the album when the item changed.
    QCoro::Task<void> _runAction(VideoItem item, QString action);

private:
    void rebuild();

    ApiSession& _session;
    QString _albumKey;
    QString _title;
    VideoLoadState _state;
    VideoListModel* _model;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

}  // namespace nas
