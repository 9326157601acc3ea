#pragma once

#include "core/player/mpv_types.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct mpv_handle;
struct mpv_event;
struct mpv_render_context;
struct mpv_render_param;

template <class T>
class QPromise;

namespace nas {

class MpvPlayer;
class PendingMpvHandle;

// Ends a hold on a player's commands (see MpvPlayer::holdCommands); it may outlive the player.
class MpvCommandHold {
public:
    ~MpvCommandHold();
    MpvCommandHold(const MpvCommandHold&) = delete;
    MpvCommandHold& operator=(const MpvCommandHold&) = delete;

private:
    friend class MpvPlayer;
    explicit MpvCommandHold(MpvPlayer* player);
    QPointer<MpvPlayer> _player;
};

// One libmpv player. Several can exist at once, each with its own handle. Everything runs on the thread that
// made it (the UI thread): libmpv's events are drained there and come out as signals, commands never wait for
// the engine, and the handle is made and destroyed on threads of their own. Commands given while the engine
// starts, or while a picture surface holds them (see holdCommands), are kept and sent in their order after.
//
// The engine is locked down: no configuration files, scripts, key bindings or terminal; network access only over
// http(s); local files only from the folders given in the options. Addresses never appear in the texts it emits.
class MpvPlayer : public QObject {
    Q_OBJECT
public:
    explicit MpvPlayer(MpvPlayerOptions options = {}, QObject* parent = nullptr);
    ~MpvPlayer() override;
    MpvPlayer(const MpvPlayer&) = delete;
    MpvPlayer& operator=(const MpvPlayer&) = delete;

    // False when libmpv could not be started; such a player refuses every open. True while it starts.
    bool isValid() const { return _handle != nullptr || _starting != nullptr; }
    // Whether the engine is still being started (engineStartFinished comes once it is, or once it failed).
    bool isStarting() const { return _starting != nullptr; }
    const MpvPlayerOptions& options() const { return _options; }

    // Request headers (the session's authorisation) for addresses of `origin` only (same scheme, host and port).
    // Streams opened with them may not redirect and are read as single files only (no streaming playlists): either
    // would carry the headers to whatever host it names.
    void setSessionHeaders(const QUrl& origin, const QMap<QString, QString>& headers);

    // Opens `address` in place of what is open and returns at once with the open's number, or 0 when the address
    // is refused (errorOccurred tells why; nothing reaches the engine).
    quint64 open(const QString& address, MpvOpenOptions options = {});
    // The same, completing once the file is loaded. Throws MpvOpenError when the address is refused, the file
    // fails to open, or another open or stop replaces it (then `replaced` is set).
    QCoro::Task<void> load(QString address, MpvOpenOptions options = {});
    void stop();

    // Play at the end of a file (isEofReached) starts it again from its beginning.
    void play() { setPaused(false); }
    void pause() { setPaused(true); }
    void setPaused(bool paused);
    void seek(double seconds);
    void setVolume(double percent);  // 0..100
    void setMuted(bool muted);
    void setSpeed(double speed);
    void setLoopFile(bool loop);
    // libmpv's audio filter chain, e.g. "lavfi=[equalizer=f=1000:t=o:w=1:g=3]"; empty removes every filter.
    void setAudioFilters(const QString& filters);
    void selectAudioTrack(qint64 id);
    void selectSubtitleTrack(std::optional<qint64> id);  // nullopt: no subtitle
    // How far the engine's own subtitles stay from the foot of the picture's surface, in its scaled pixels (the
    // surface's height counts 720 of them), so that they sit above controls drawn over the foot.
    static constexpr int kDefaultSubtitleMargin = 22;
    void setSubtitleMargin(int scaledPixels);
    int subtitleMargin() const { return _subtitleMargin; }
    // Adds and selects a subtitle file (same rules as open). False when refused.
    bool addSubtitle(const QString& address, const QString& title = {}, const QString& language = {});

    // The last values the engine reported.
    double position() const { return _position; }
    double duration() const { return _duration; }
    bool isPaused() const { return _paused; }
    bool isEofReached() const { return _eofReached; }
    bool isBuffering() const { return _buffering; }
    bool isCoreIdle() const { return _coreIdle; }
    double cachedSeconds() const { return _cachedSeconds; }
    double volume() const { return _volume; }
    bool isMuted() const { return _muted; }
    double speed() const { return _speed; }
    const QList<MpvTrack>& tracks() const { return _tracks; }
    // The decoded picture's size; (0, 0) until a video track plays.
    QSize videoSize() const { return _videoSize; }
    // Whether a file is open and loaded (between fileLoaded and its end).
    bool isLoaded() const { return _loaded; }
    // Whether the engine could open no sound output for the open file (no sound device, a broken audio server):
    // its picture plays on without sound. Cleared by the next open.
    bool hasNoAudioOutput() const { return _noAudioOutput; }

    // Keeps every command (opens among them) until the hold ends. A picture surface holds them until it has given
    // the engine its render context: the "libmpv" video output fails a file opened before that.
    std::unique_ptr<MpvCommandHold> holdCommands();

    // For MpvVideoSurface: a render context over this player (made with videoOutput "libmpv"). The surface frees
    // it when `closing` is emitted. Fails while the engine starts: wait for engineStartFinished.
    int createRenderContext(mpv_render_context** context, mpv_render_param* params);
    // `release` runs on the thread that destroys the engine, just before it does.
    // Several run in the order they were given.
    void releaseBeforeDestroy(std::function<void()> release);

signals:
    void fileStarted();
    void fileLoaded();
    void playbackRestarted();  // after a load or a seek, once frames flow again
    void fileEnded(nas::MpvEndReason reason);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void pausedChanged(bool paused);
    void eofReachedChanged(bool reached);
    void bufferingChanged(bool buffering);  // waiting for the network with playback held
    void coreIdleChanged(bool idle);
    void cachedSecondsChanged(double seconds);
    void volumeChanged(double percent);
    void mutedChanged(bool muted);
    void speedChanged(double speed);
    void tracksChanged();
    void videoSizeChanged(QSize size);
    // A refused address, a file that failed to open, or a file whose playback ended with an error. Other errors
    // the engine logs while a file plays do not stop it and are not reported.
    void errorOccurred(const QString& message);
    // The engine found no working sound output for the file being opened; hasNoAudioOutput() is true from here on.
    void audioOutputMissing();
    // Emitted first in the destructor, while the handle still exists.
    void closing();
    // The engine has started (isValid()) or could not be started (!isValid()).
    void engineStartFinished();

private:
    friend class MpvCommandHold;
    struct OpenOutcome {
        QString error;
        bool replaced = false;
        int httpStatus = 0;
    };

    quint64 beginOpen(const QString& address, const MpvOpenOptions& options, QString* refusal);
    void takeHandle(mpv_handle* handle);
    // Runs `command` with the handle now, or once the engine has started and nothing holds commands; never when the
    // engine could not be started.
    void send(std::function<void(mpv_handle*)> command);
    void sendUnsent();
    static void wakeup(void* self);
    void drainEvents();
    // False when the player was deleted by a slot while the event was handled.
    bool handleEvent(const mpv_event& event);
    bool handleEndFile(const mpv_event& event);
    bool handleProperty(const mpv_event& event);
    void handleLog(const mpv_event& event);
    void settle(quint64 open, OpenOutcome outcome);
    void reportFailedOpen();
    bool sendsHeadersTo(const QUrl& url) const;
    void setFlag(const char* name, bool value);
    void setDouble(const char* name, double value);
    void setText(const char* name, const QString& value);

    MpvPlayerOptions _options;
    mpv_handle* _handle = nullptr;
    std::unique_ptr<PendingMpvHandle> _starting;
    std::vector<std::function<void(mpv_handle*)>> _unsent;  // commands given while the engine starts or they are held
    int _commandHolds = 0;
    std::function<void()> _releaseBeforeDestroy;
    std::atomic<bool> _drainQueued{false};

    QUrl _headerOrigin;
    QList<std::pair<QString, QString>> _headers;

    quint64 _openCounter = 0;
    quint64 _currentOpen = 0;      // the newest open; events of older ones are ignored
    bool _currentSendsHeaders = false;
    bool _currentSettled = true;
    std::map<qint64, quint64> _entryOpens;  // libmpv playlist entry -> open number
    qint64 _playingEntry = -1;
    QStringList _recentLog;                  // warnings and errors since the newest open began
    std::optional<std::pair<quint64, QString>> _failedOpen;
    std::map<quint64, std::shared_ptr<QPromise<OpenOutcome>>> _waiters;

    double _position = 0;
    double _duration = 0;
    bool _paused = false;
    bool _eofReached = false;
    bool _buffering = false;
    bool _coreIdle = true;
    double _cachedSeconds = 0;
    double _volume = 100;
    bool _muted = false;
    double _speed = 1;
    bool _loaded = false;
    bool _noAudioOutput = false;
    QList<MpvTrack> _tracks;
    QSize _videoSize{0, 0};
    int _subtitleMargin = kDefaultSubtitleMargin;
};

// The start-up step of playback: libmpv needs the C number format, which the UI toolkit's start-up replaces.
void initPlayback();

}  // namespace nas
