#pragma once

#include "features/video/player/cue_index.h"
#include "features/video/player/player_page_args.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_ui/scope/kept_text.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace nas {

class MpvPlayer;
class PlayerAudioFocus;

// One of the server's reasons for transcoding in words of the interface language: a codec the client cannot play
// ("video codec hevc") by its kind and name, another reason by its text key, else as the server wrote it.
QString transcodeReasonWords(const QString& code);

enum class PlayerLoopMode { none, single, loop };

// The playback core of the video player page: one engine for the page's life, direct play or server transcode
// sessions (created, watched every few seconds and re-created for far seeks), the absolute timeline over a session
// stream, quality, subtitle and audio choices, the related-files playlist and the remembered rate and volume.
//
// Every open (start, retry, renewal, quality switch, far seek, audio change, trying the original, playlist) takes a
// new generation number; after each wait, work of an older generation stops without touching the engine, the error
// or the session. All positions are milliseconds; "absolute" ones count from the start of the source.
class PlayerPageState : public QObject {
    Q_OBJECT
public:
    PlayerPageState(PlayerPageArgs args, PlayerEnvironment env, QObject* parent = nullptr);
    ~PlayerPageState() override;

    // What the page does once it is shown: the first open (or the preparation of a session) and the side loads.
    void start();
    // The page is going: nothing more is shown or started; the focus is given up.
    void close();

    const PlayerPageArgs& args() const { return _args; }
    const PlayerEnvironment& environment() const { return _env; }
    MpvPlayer* player() const { return _player.get(); }

    // State read by the screen.
    // Why playback stopped, in the language chosen now.
    std::optional<QString> error() const { return _error ? std::optional<QString>((*_error)()) : std::nullopt; }
    const QString& url() const { return _url; }
    const QString& directUrl() const { return _directUrl; }
    bool transcoding() const { return _transcoding; }
    bool preparing() const { return _preparing; }
    bool switching() const { return _switching; }
    bool jumping() const { return _jumping; }
    const QString& preset() const { return _preset; }
    const QString& codec() const { return _codec; }
    const std::optional<QString>& sessionId() const { return _sessionId; }
    const std::optional<QString>& sessionStatus() const { return _sessionStatus; }
    const std::optional<QString>& actualCodec() const { return _actualCodec; }
    qint64 startMs() const { return _startMs; }
    qint64 transcodedMs() const { return _transcodedMs; }
    int renewCount() const { return _renewCount; }
    // A fresh address is being asked for or opened.
    bool renewing() const { return _renewing; }
    // No frame of the open file, or of a replay from its start, has been shown yet: the screen shows none of before.
    bool awaitingFrame() const { return _awaitingFrame; }
    // The picture plays without sound: the engine found no working sound output.
    bool noAudioOutput() const;
    int sourceHeight() const { return _srcHeight; }
    bool needTranscode() const { return _needTranscode; }
    QStringList reasons() const;
    QString reasonText() const;

    // The absolute timeline (from the engine's current reports).
    qint64 timelineDurationMs() const;
    qint64 absPositionMs() const;
    qint64 absPositionMs(double playerSeconds) const;
    qint64 loadedEndMs() const;

    // Pauses what plays, plays what is paused; at the end of the film, play starts it again from its beginning.
    void togglePlay();
    // Far seeks start a new session; near ones (and direct play) seek the engine. Completes when done.
    QCoro::Task<void> seekTo(qint64 targetMs, bool allowJump = true);
    QCoro::Task<void> seekBy(int seconds);
    // Leaves the preparation and plays the direct stream instead.
    void tryOriginal();
    QCoro::Task<void> switchQuality(QString presetId, std::optional<QString> codecId = std::nullopt);
    // Asks the server for the session's state now (the information sheet); answers of a replaced session drop.
    QCoro::Task<void> refreshJob();

    // Subtitles.
    const std::vector<VideoSubtitleFile>& subtitles() const { return _subtitles; }
    const std::optional<QString>& subtitleName() const { return _subtitleName; }
    const CueIndex& cues() const { return _cues; }
    // The cue layer's text at the engine's position (none while the subtitle is burned into the picture).
    QString activeCueText() const;
    bool cueLayerOn() const;
    const std::optional<QString>& burnedSubtitle() const { return _burnedSubtitle; }
    // A menu value: "off", "auto" or a file name.
    QCoro::Task<void> chooseSubtitleValue(QString value);
    std::optional<VideoSubtitleFile> findSub(const QString& name) const;
    static QString subLabel(const VideoSubtitleFile& file);

    // Audio tracks: the server's, or the engine's when the server lists none.
    const std::vector<VideoAudioTrack>& audioTracks() const { return _audioTracks; }
    qint64 audioIndex() const { return _audioIndex; }
    QCoro::Task<void> chooseAudio(qint64 value);

    // The related-files playlist.
    const std::vector<VideoItem>& playlist() const { return _playlist; }
    bool playlistIsSeries() const { return _playlistIsSeries; }
    bool hasPlaylist() const { return _playlist.size() >= 2; }
    int currentPlaylistIndex() const;
    QString playlistSubtitle(const VideoItem& item) const;
    QCoro::Task<void> playOther(VideoItem item);
    void playAdjacent(int step);

    // Rate, volume, loop: applied at every open; rate and volume remembered.
    double rate() const { return _rate; }
    double volume() const { return _volume; }
    PlayerLoopMode loopMode() const { return _loopMode; }
    bool shuffle() const { return _shuffle; }
    QCoro::Task<void> setRate(double rate);
    QCoro::Task<void> setVolume(double volume);
    // Volume panel moves: the engine follows, nothing is stored until saveUiPrefs.
    void previewVolume(double volume);
    QCoro::Task<void> setLoop(PlayerLoopMode mode, bool shuffle = false);
    QCoro::Task<void> saveUiPrefs();
    // The long press: the engine runs at 2x without changing the chosen rate.
    void setSpeedBoost(bool on);
    bool speedBoost() const { return _speedBoost; }

    // Waits (tests and benchmarks): the generation of the newest open.
    quint64 generation() const { return _generation; }

signals:
    void changed();
    // Read again when the interface language changes while it shows.
    void snack(nas::ui::TextSource text, bool error);
    // User activity that shows the controls (after a seek).
    void poked();
    // A playlist entry was chosen: the page is to be replaced by one with these arguments.
    void replaceRequested(const nas::PlayerPageArgs& args);

private:
    bool current(quint64 generation) const { return !_closed && generation == _generation; }
    quint64 nextGeneration() { return ++_generation; }
    QCoro::Task<void> sleep(std::chrono::milliseconds wait);
    QString resolve(const QString& serverUrl, const char* what) const;  // throws PlayerUrlRefused
    void setError(ui::TextSource text);
    void onEngineError(const QString& text);
    // The direct stream stopped at its end long before the film's: the server refused to go on or went away.
    void onEndReached(bool reached);

    // A session stream the server has only just begun may not be readable yet: it is tried this many more times.
    static constexpr int kFreshSessionRetries = 3;
    QCoro::Task<void> _openUrl(QString url, std::optional<qint64> seekToMs, int retries, bool resetBenignRetries, quint64 generation);
    QCoro::Task<void> _prepareCompatible(quint64 generation);
    // What a failed open or the engine's error leads to: in direct play a stream the server refuses (401 or 403;
    // asked when the status is not known) is renewed and opened again at `resumeMs`; otherwise, or when no renewal
    // can be had, `shown` is the error. Nothing is shown when a newer open than `generation` took over meanwhile.
    QCoro::Task<void> _failed(ui::TextSource shown, int httpStatus, qint64 resumeMs, quint64 generation);
    bool _canRenew() const { return !_args.itemId.isEmpty() && !_transcoding && !_renewing && _renewCount < 3 && !_closed; }
    // Asks for a fresh signed address and opens it at `resumeMs`; says why when none can be had.
    QCoro::Task<void> _renew(qint64 resumeMs);
    QCoro::Task<void> _recoverCutStream(qint64 resumeMs, quint64 generation);
    void onAudioOutputMissing();
    bool _isBenignPlaybackError(const QString& text) const;
    void _retryAfterBenignError(const QString& text, qint64 resumeMs);
    QCoro::Task<void> _benignReopen(qint64 resumeMs, quint64 generation);
    // Creates a session and answers its stream url; none when a newer open took over meanwhile.
    QCoro::Task<std::optional<QString>> _ensureTranscode(QString presetId, QString codecId, qint64 startMs, quint64 generation);
    // Creates a session from `startMs` with the current preset and codec and plays it; false when a newer open took
    // over. Throws when the session cannot be made.
    QCoro::Task<bool> _playSession(qint64 startMs, quint64 generation);
    QCoro::Task<void> _watchSession(QString id);
    QCoro::Task<void> _jumpTo(qint64 targetMs);
    QCoro::Task<void> _loadSubtitles();
    QCoro::Task<void> _applySubtitle(std::optional<VideoSubtitleFile> file);
    QCoro::Task<void> _loadAudioTracks();
    QCoro::Task<void> _loadPlaylist();
    void _setPlaylist(std::vector<VideoItem> items, bool series);
    void _loadUiPrefs();
    void applyLoop();

    PlayerPageArgs _args;
    PlayerEnvironment _env;
    std::unique_ptr<MpvPlayer> _player;
    std::unique_ptr<PlayerAudioFocus> _focus;
    bool _closed = false;
    bool _awaitingFrame = false;
    quint64 _generation = 0;
    int _loadsInFlight = 0;
    qint64 _lastStreamMs = 0;  // the engine's last reported position in the open stream
    qint64 _priorStreamMs = 0;  // the one before: where playback was when a cut stream jumped to its end

    std::optional<ui::TextSource> _error;
    QString _url;
    QString _directUrl;
    int _renewCount = 0;
    bool _renewing = false;
    std::vector<VideoSubtitleFile> _subtitles;
    std::optional<QString> _subtitleName;
    CueIndex _cues;
    quint64 _subtitleChoice = 0;
    std::optional<QString> _burnedSubtitle;
    QString _preset;
    QString _codec;
    qint64 _audioIndex = 0;
    std::vector<VideoAudioTrack> _audioTracks;
    std::vector<VideoItem> _playlist;
    bool _playlistIsSeries = false;
    double _rate = 1.0;
    double _volume = 100.0;
    PlayerLoopMode _loopMode = PlayerLoopMode::none;
    bool _shuffle = false;
    bool _speedBoost = false;
    int _switchesRunning = 0;
    bool _transcoding = false;
    bool _preparing = false;
    bool _switching = false;
    std::optional<QString> _sessionId;
    std::optional<QString> _sessionStatus;
    qint64 _transcodedMs = 0;
    qint64 _startMs = 0;
    bool _jumping = false;
    std::optional<qint64> _lastJumpAt;
    std::optional<QString> _actualCodec;
    int _benignRetries = 0;
    bool _toldNoAudioOutput = false;
    int _srcHeight = 0;
    bool _needTranscode = false;
};

}  // namespace nas
