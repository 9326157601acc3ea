#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace nas::music {

enum class MusicDetailKind { album, artist, playlist };
// "MusicDetailKind.album", "MusicDetailKind.artist" or "MusicDetailKind.playlist".
QString musicDetailKindName(MusicDetailKind kind);

// One album, artist or playlist detail to show over the current page.
struct MusicDetailTarget {
    MusicDetailKind kind = MusicDetailKind::album;
    QString name;
    QString artist;  // an album's artist when the opener knows it
    qint64 playlistId = 0;

    // The identity: "album:<name>|<artist>", "artist:<name>" or "playlist:<id>".
    QString key() const;
    // The identity of the page built for it: "album-detail-", "artist-detail-" or "playlist-detail-" and the key.
    // A page is built again only when this changes.
    QString pageId() const;
};

// The open details of the music area, bottom first; the shell shows the top one over its page.
class MusicDetailRouter : public QObject {
    Q_OBJECT
public:
    // The registered router, made and registered when the shell has not registered one.
    static std::shared_ptr<MusicDetailRouter> instance();

    // Pushes `target` unless its name is blank or it is the top already.
    void open(const MusicDetailTarget& target);
    void back();
    void closeAll();
    std::optional<MusicDetailTarget> top() const;
    bool active() const { return !_stack.empty(); }
    const std::vector<MusicDetailTarget>& stack() const { return _stack; }

signals:
    void stackChanged();

private:
    std::vector<MusicDetailTarget> _stack;
};

}  // namespace nas::music
