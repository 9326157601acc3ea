#pragma once

#include "features/music/shell/detail/controller/music_detail_actions.h"
#include "features/music/shell/detail/service/music_detail_records.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace nas::music {

class MusicDetailApiService;
class MusicSubListController;
enum class MusicSubListSortBy;

// How a detail controller reaches the server and waits; tests replace them.
struct MusicDetailHooks {
    std::shared_ptr<MusicDetailApiService> service;
    // Runs `call` after `delayMs` on the event loop.
    std::function<void(int delayMs, std::function<void()> call)> later;

    static MusicDetailHooks standard();
};

// What every album, artist and playlist page holds: its embedded track list, registered under `tracksTag()` (an
// earlier page's list under that tag is taken over), the introduction's fold, and the actions on the tracks.
class MusicDetailController : public QObject, public MusicDetailActions {
    Q_OBJECT
public:
    ~MusicDetailController() override;

    // Finds or makes the track list and starts the first load.
    virtual void onInit();
    // The page went: nothing it started changes the controller any more.
    void onClose();
    bool closed() const { return _closed; }

    virtual QString tracksTag() const = 0;
    MusicSubListController* trackList() const override { return _tracks.get(); }
    bool introExpanded() const { return _introExpanded; }
    bool toggleIntro();

signals:
    // The record, the failure flag or the fold changed.
    void changed();
    // The track list changed (rows, flags, selection).
    void tracksChanged();

protected:
    explicit MusicDetailController(MusicDetailHooks hooks, QObject* parent = nullptr);
    virtual std::unique_ptr<MusicSubListController> makeTracks() const = 0;

    MusicDetailHooks _hooks;

private:
    std::shared_ptr<MusicSubListController> _tracks;
    bool _introExpanded = false;
    bool _closed = false;
};

// An album's or an artist's page: the record from the server, kept across pages (so that a page opened again shows
// at once and refreshes quietly), refreshed once two seconds after a first answer without Last.fm figures.
// A failed request caches nothing and leaves `failed` set with the record shown before; a record the library
// lacks is cached and shows as not found.
template <class Info>
class MusicDetailRecordController : public MusicDetailController {
public:
    static constexpr int kCrowdRefreshMs = 2000;

    void onInit() override;
    const std::optional<Info>& info() const { return _info; }
    bool failed() const { return _failed; }
    // The first load, and the retry of the failure views.
    QCoro::Task<void> load();

protected:
    using MusicDetailController::MusicDetailController;
    virtual QCoro::Task<std::optional<Info>> fetch() const = 0;
    virtual QString cacheKey() const = 0;
    virtual const char* failureLine() const = 0;

private:
    QCoro::Task<void> _silentRefresh();
    void _scheduleCrowdRefresh(bool cached);
    void show(const Info& info);

    std::optional<Info> _info;
    bool _failed = false;
    quint64 _loads = 0;  // the latest load's number: an older answer is dropped
};

class AlbumDetailController : public MusicDetailRecordController<AlbumDetailInfo> {
public:
    AlbumDetailController(QString artist, QString name, MusicDetailHooks hooks = MusicDetailHooks::standard(), QObject* parent = nullptr);

    const QString& name() const { return _name; }
    const QString& artist() const { return _artist; }
    QString tracksTag() const override;
    // "name - artist（12 首）", without the artist part when the record has none; "" before the record.
    QString summaryText() const override;

protected:
    std::unique_ptr<MusicSubListController> makeTracks() const override;
    QCoro::Task<std::optional<AlbumDetailInfo>> fetch() const override;
    QString cacheKey() const override { return _name + QStringLiteral("::") + _artist; }
    const char* failureLine() const override { return "[music] album detail failed: "; }

private:
    QString _name;
    QString _artist;
};

class ArtistDetailController : public MusicDetailRecordController<ArtistDetailInfo> {
public:
    explicit ArtistDetailController(QString name, MusicDetailHooks hooks = MusicDetailHooks::standard(), QObject* parent = nullptr);

    const QString& name() const { return _name; }
    QString tracksTag() const override;
    // "name（120 首 / 9 张专辑）"; "" before the record.
    QString summaryText() const override;

    // The text of the search field as typed (the list reloads after its own pause).
    const QString& search() const { return _search; }
    void onSearchChanged(const QString& text);
    void clearSearch();
    // Hot sorts from the most played down, every other field ascending; the same sort again asks nothing.
    void setSortBy(MusicSubListSortBy sortBy);

protected:
    std::unique_ptr<MusicSubListController> makeTracks() const override;
    QCoro::Task<std::optional<ArtistDetailInfo>> fetch() const override;
    QString cacheKey() const override { return _name; }
    const char* failureLine() const override { return "[music] artist detail failed: "; }

private:
    QString _name;
    QString _search;
};

// A playlist's page: no record of its own, everything comes from its track list.
class PlaylistDetailController : public MusicDetailController {
public:
    PlaylistDetailController(QString name, qint64 playlistId, MusicDetailHooks hooks = MusicDetailHooks::standard(), QObject* parent = nullptr);

    const QString& name() const { return _name; }
    qint64 playlistId() const { return _playlistId; }
    QString tracksTag() const override;
    // The file whose cover stands for the list: the first loaded track's, only when it carries a cover; else "".
    QString coverUrl() const;
    // "name（total 首）".
    QString summaryText() const override;

protected:
    std::unique_ptr<MusicSubListController> makeTracks() const override;

private:
    QString _name;
    qint64 _playlistId;
};

}  // namespace nas::music
