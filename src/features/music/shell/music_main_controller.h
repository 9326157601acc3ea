#pragma once

#include "features/music/playback/track.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace nas::music {

class MusicPlayServiceController;

// An overlay that the shell's reset closes (the track-list overlay registers itself under this type).
class MusicClosableOverlay {
public:
    virtual ~MusicClosableOverlay() = default;
    virtual void close() = 0;
};

// The shell-wide state of the music area: whether the dock is hidden, whether the full-screen player is open, and
// the library's song count. Registered by the music shell view for as long as it is shown.
class MusicMainController : public QObject {
    Q_OBJECT
public:
    // What the controller reads of the player and how it waits; tests replace them.
    struct Hooks {
        std::function<Micros()> position;
        std::function<bool()> isPlaying;
        std::function<void(Micros)> seekTo;
        // Runs `call` after `delayMs` on the event loop; every call gets its own timer.
        std::function<void(int delayMs, std::function<void()> call)> later;
        // The library's song count, or none on failure; no count is asked while unset.
        std::function<QCoro::Task<std::optional<qint64>>()> songCount;

        static Hooks of(MusicPlayServiceController& player);
    };

    static constexpr int kGuardCheckMs = 350;

    explicit MusicMainController(Hooks hooks, QObject* parent = nullptr);

    void onInit();
    QCoro::Task<void> fetchLibraryCounts();

    void openFullPlayer();
    void closeFullPlayer();
    // Back to the page itself: closes the track-list overlay and the details, shows the dock.
    void selectPage();

    bool hidePlayerBar() const { return _hidePlayerBar; }
    void setHidePlayerBar(bool hide);
    // The same on the registered controller, when there is one (a view's multi-select bar comes or goes).
    static void hidePlayerBarOfShell(bool hide);
    bool fullPlayerOpen() const { return _fullPlayerOpen; }
    qint64 songCount() const { return _songCount; }

signals:
    void hidePlayerBarChanged(bool hide);
    void fullPlayerOpenChanged(bool open);
    void songCountChanged(qint64 count);

private:
    void setFullPlayerOpen(bool open);
    // Swapping the dock and the full-screen player can restart the song: puts a playing song back where it was.
    void guardPlaybackProgress(const QString& label);

    Hooks _hooks;
    bool _hidePlayerBar = false;
    bool _fullPlayerOpen = false;
    qint64 _songCount = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace nas::music
