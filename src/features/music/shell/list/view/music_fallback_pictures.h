#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QThreadPool;

namespace nas::music {

struct MusicListItem;

// The packaged fallback pictures of the song tiles, decoded together on a worker thread when the first grid opens.
// Nothing is decoded on the UI thread: a tile painted before the worker is done shows a plain placeholder, and the
// widgets that asked through whenReady repaint once the pictures are there.
class MusicFallbackPictures {
public:
    explicit MusicFallbackPictures(QThreadPool* pool);
    // The program's pictures, decoded on its worker pool.
    static MusicFallbackPictures& shared();

    // Starts decoding (once; later calls do nothing).
    void preload();
    // The decoded picture, or a null image while the worker is not done (or when there is no such asset).
    QImage pictureFor(const QString& asset) const;
    bool ready() const { return _ready; }
    // Runs `done` on this thread once the pictures are decoded, unless `context` is gone by then; nothing when they
    // already are.
    void whenReady(QObject* context, std::function<void()> done);

    // The entry's fallback asset, worked out once per entry and genre (the name comes from a seeded pick and a
    // pattern match, too slow to redo for every tile on every frame).
    const QString& assetOf(const MusicListItem& item);

private:
    void takeDecoded();

    QThreadPool* _pool;
    QFutureWatcher<QHash<QString, QImage>> _loading;
    bool _started = false;
    bool _ready = false;
    QHash<QString, QImage> _pictures;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> _waiting;
    QHash<qint64, std::pair<QString, QString>> _assets;  // id -> (genre, asset)
};

}  // namespace nas::music
