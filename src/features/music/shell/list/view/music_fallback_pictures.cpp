/*
 * Decodes the packaged fallback covers once on a worker pool and hands them to the painting code.
 * preload starts the job, the watcher's finished signal leads to takeDecoded, and that stores the
 * pictures and calls those who waited through whenReady. The members have no lock; the worker
 * touches none of them.
 */
#include "features/music/shell/list/view/music_fallback_pictures.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/list/view/music_item_card.h"
#include "nas_core/api/background_work.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

namespace nas::music {

MusicFallbackPictures::MusicFallbackPictures(QThreadPool* pool) : _pool(pool) {
    QObject::connect(&_loading, &QFutureWatcherBase::finished, [this] { takeDecoded(); });
}

MusicFallbackPictures& MusicFallbackPictures::shared() {
    static MusicFallbackPictures pictures(nas::backgroundWork());
    return pictures;
}

void MusicFallbackPictures::preload() {
    if (_started) return;
    _started = true;
    const QStringList names = QDir(QStringLiteral(":/assets/music/musicCover/")).entryList(QDir::Files);
    // Into the music area's one store of packaged pictures, where the other views that show them find them decoded.
    _loading.setFuture(QtConcurrent::run(_pool, [names] {
        QHash<QString, QImage> decoded;
        for (const QString& name : names) {
            const QString asset = QStringLiteral("musicCover/") + name;
            decoded.insert(asset, musicPackagedPicture(asset));
        }
        return decoded;
    }));
}

void MusicFallbackPictures::takeDecoded() {
    // Pictures and flag are set before the callbacks run, so a callback that repaints already
    // finds them.
    _pictures = _loading.result();
    _ready = true;
    auto waiting = std::exchange(_waiting, {});
    for (auto& [context, done] : waiting)
        if (context) done();
}

QImage MusicFallbackPictures::pictureFor(const QString& asset) const { return _pictures.value(asset); }

void MusicFallbackPictures::whenReady(QObject* context, std::function<void()> done) {
    if (_ready) return;
    // Entries whose context is gone are swept out on each new request, so closed views do not pile
    // up while decoding runs.
    std::erase_if(_waiting, [](const auto& waiting) { return !waiting.first; });
    _waiting.emplace_back(context, std::move(done));
}

const QString& MusicFallbackPictures::assetOf(const MusicListItem& item) {
    constexpr int kMaxKept = 20000;
    const auto it = _assets.constFind(item.id);
    // A changed genre can lead to another asset, so an entry kept for the old genre is worked out
    // again. The returned reference points into the hash and holds only until a later call inserts
    // or clears.
    if (it != _assets.constEnd() && it->first == item.genre) return it->second;
    if (_assets.size() >= kMaxKept) _assets.clear();
    return _assets.insert(item.id, {item.genre, MusicItemCard::fallbackCoverAsset(item)})->second;
}

}  // namespace nas::music
