#pragma once

#include <QMap>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace nas::music {

class LiteHttpClient;

// Offline copies of the standalone player's tracks: a folder "music-cache" under the application's data folder
// and an index from track id to file. Copies stay until they are deleted outside the program; the folder is
// separate from the music area's audio cache.
class MusicCache {
public:
    using ClientFactory = std::function<std::unique_ptr<LiteHttpClient>()>;

    static MusicCache& instance();
    // `directory` none: the application's data folder + "music-cache". Tests give a folder and a client.
    explicit MusicCache(std::optional<QString> directory = std::nullopt, ClientFactory makeClient = {});

    // Builds the index from the folder when it is empty.
    QCoro::Task<void> ensureIndexed();
    // The copy of `trackId`: the existing one, or a new one fetched from `url` with `headers`. Fails ("HTTP 404",
    // "empty body", a length short of what was announced, a stalled connection) without leaving a file.
    QCoro::Task<QString> download(QString extension, QMap<QString, QString> headers, QString trackId, QString url);

    const QMap<QString, QString>& index() const { return _index; }
    std::optional<QString> pathOf(const QString& trackId) const;
    // A track id as a file name: every character other than A-Z, a-z, 0-9, '_' and '-' becomes '_'.
    static QString fileStem(const QString& trackId);
    QString directory();

private:
    std::optional<QString> _directory;
    ClientFactory _makeClient;
    QMap<QString, QString> _index;
};

}  // namespace nas::music
