#include "core/player/mpv_player.h"

#include "core/player/mpv_handle_maker.h"
#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_track_list.h"
#include "core/player/player_log_text.h"
#include "core/player/player_source.h"
#include "core/url_origin.h"

#include <QPointer>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <clocale>

namespace nas {

namespace {

// Network access is http(s) only, for streams and for whatever a demuxer opens on its own (playlist segments).
constexpr const char* kProtocols = "protocol_whitelist=[http,https,tcp,tls,crypto]";
// Streams that carry the session's headers: demuxers that open further addresses named in the stream (HLS, DASH,
// concatenation lists) would send the headers there too, so only single-file formats are read from them.
constexpr const char* kSingleFileFormats =
    "format_whitelist=[mov,matroska,mp3,flac,aac,ogg,wav,w64,aiff,caf,mpegts,mpeg,avi,asf,flv,m4v,h264,hevc,ac3,eac3,"
    "dts,truehd,ape,wv,tta,dsf,amr,mpegvideo]";
constexpr int kRecentLogLines = 6;
constexpr quint64 kLoadReply = quint64(1) << 62;

enum Observed : quint64 {
    kTimePos = 1,
    kDuration,
    kPause,
    kEofReached,
    kTrackList,
    kVolume,
    kMute,
    kSpeed,
    kPausedForCache,
    kCacheTime,
    kCoreIdle,
    kVideoWidth,
    kVideoHeight,
};

struct ObservedProperty {
    Observed id;
    const char* name;
    mpv_format format;
};

constexpr ObservedProperty kObserved[] = {
    {kTimePos, "time-pos", MPV_FORMAT_DOUBLE},          {kDuration, "duration", MPV_FORMAT_DOUBLE},
    {kPause, "pause", MPV_FORMAT_FLAG},                 {kEofReached, "eof-reached", MPV_FORMAT_FLAG},
    {kTrackList, "track-list", MPV_FORMAT_NODE},        {kVolume, "volume", MPV_FORMAT_DOUBLE},
    {kMute, "mute", MPV_FORMAT_FLAG},                   {kSpeed, "speed", MPV_FORMAT_DOUBLE},
    {kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG}, {kCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE},
    {kCoreIdle, "core-idle", MPV_FORMAT_FLAG},
    {kVideoWidth, "width", MPV_FORMAT_INT64},          {kVideoHeight, "height", MPV_FORMAT_INT64},
};

// The engine's word that no sound output could be opened ("Could not open/initialize audio device -> no sound."),
// said once every output it tried has failed. An output module's own error is not enough: another may still work.
bool isAudioOutputFailure(const QString& prefix, const QString& text) {
    return prefix == QLatin1String("cplayer") && text.contains(QLatin1String("audio device"), Qt::CaseInsensitive);
}

QByteArray yesNo(bool on) { return on ? QByteArrayLiteral("yes") : QByteArrayLiteral("no"); }

QByteArray number(double value) { return QByteArray::number(value, 'f', 3); }

// The engine's fixed settings: nothing from the user's configuration, no scripts, no input of its own.
std::vector<std::pair<QByteArray, QByteArray>> engineSettings(const MpvPlayerOptions& o) {
    std::vector<std::pair<QByteArray, QByteArray>> s = {
        {"config", "no"}, {"load-scripts", "no"}, {"ytdl", "no"}, {"osc", "no"}, {"load-stats-overlay", "no"},
        {"load-osd-console", "no"}, {"load-auto-profiles", "no"}, {"input-default-bindings", "no"},
        {"input-builtin-bindings", "no"}, {"input-vo-keyboard", "no"}, {"terminal", "no"}, {"load-unsafe-playlists", "no"},
        // Nothing is opened beside a local file on the engine's own initiative.
        {"sub-auto", "no"}, {"audio-file-auto", "no"}, {"cover-art-auto", "no"},
        {"resume-playback", "no"}, {"save-position-on-quit", "no"}, {"osd-level", "0"}, {"idle", "yes"},
        {"keep-open", yesNo(o.keepOpen)}, {"vo", o.videoOutput.toUtf8()},
        {"network-timeout", QByteArray::number(o.networkTimeoutSeconds)},
        {"demuxer-max-bytes", QByteArray::number(o.demuxerCacheBytes)},
        {"demuxer-max-back-bytes", QByteArray::number(o.demuxerBackBytes)},
        {"stream-lavf-o", kProtocols}, {"demuxer-lavf-o", kProtocols},
    };
    if (!o.audioOutput.isEmpty()) s.emplace_back("ao", o.audioOutput.toUtf8());
    if (!o.video) s.emplace_back("vid", "no");
    return s;
}

// A header line as one element of libmpv's comma-separated list.
QByteArray listElement(const QString& text) {
    QByteArray out = text.toUtf8();
    out.replace('\\', "\\\\");
    out.replace(',', "\\,");
    return out;
}

bool validHeader(const QString& name, const QString& value) {
    auto clean = [](const QString& s) { return !s.contains(u'\r') && !s.contains(u'\n') && !s.contains(QChar(0)); };
    return !name.isEmpty() && !name.contains(u':') && !name.contains(u' ') && clean(name) && clean(value);
}

mpv_node textNode(const char* text) {
    mpv_node n{};
    n.format = MPV_FORMAT_STRING;
    n.u.string = const_cast<char*>(text);
    return n;
}

// The open of `target` with options of its own; its reply carries `reply`.
void sendLoadFile(mpv_handle* handle, quint64 reply, const QByteArray& target, const std::vector<std::pair<QByteArray, QByteArray>>& fileOptions) {
    std::vector<mpv_node> optionValues;
    std::vector<char*> optionKeys;
    for (const auto& [key, value] : fileOptions) {
        optionKeys.push_back(const_cast<char*>(key.constData()));
        optionValues.push_back(textNode(value.constData()));
    }
    mpv_node_list optionList{int(optionValues.size()), optionValues.data(), optionKeys.data()};
    mpv_node optionsNode{};
    optionsNode.format = MPV_FORMAT_NODE_MAP;
    optionsNode.u.list = &optionList;

    mpv_node values[] = {textNode("loadfile"), textNode(target.constData()), textNode("replace"), optionsNode};
    const char* keys[] = {"name", "url", "flags", "options"};
    mpv_node_list commandList{4, values, const_cast<char**>(keys)};
    mpv_node command{};
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &commandList;
    mpv_command_node_async(handle, reply, &command);
}

// Runs on a thread of its own: the engine with its fixed settings, started, with its log and properties watched.
mpv_handle* startEngine(const std::vector<std::pair<QByteArray, QByteArray>>& settings) {
    mpv_handle* handle = mpv_create();
    if (!handle) return nullptr;
    bool ok = true;
    for (const auto& [name, value] : settings) ok = ok && mpv_set_option_string(handle, name.constData(), value.constData()) >= 0;
    ok = ok && mpv_initialize(handle) >= 0 && mpv_request_log_messages(handle, "warn") >= 0;
    for (const auto& p : kObserved) ok = ok && mpv_observe_property(handle, p.id, p.name, p.format) >= 0;
    if (ok) return handle;
    mpv_terminate_destroy(handle);
    return nullptr;
}

}  // namespace

void initPlayback() { std::setlocale(LC_NUMERIC, "C"); }

MpvPlayer::MpvPlayer(MpvPlayerOptions options, QObject* parent) : QObject(parent), _options(std::move(options)) {
    // libmpv refuses to start under a locale whose numbers are not written the C way.
    initPlayback();
    _starting = std::make_unique<PendingMpvHandle>([settings = engineSettings(_options)] { return startEngine(settings); }, this,
                                                   [this](mpv_handle* handle) { takeHandle(handle); });
}

MpvPlayer::~MpvPlayer() {
    auto waiters = std::move(_waiters);
    for (auto& [open, promise] : waiters) {
        promise->addResult(OpenOutcome{QStringLiteral("the player was closed"), true});
        promise->finish();
    }
    emit closing();
    if (!_handle) {
        _starting.reset();  // a handle made from here on is destroyed on its own
        if (_releaseBeforeDestroy) _releaseBeforeDestroy();
        return;
    }
    // Once this returns, libmpv no longer calls back into this object.
    mpv_set_wakeup_callback(_handle, nullptr, nullptr);
    destroyMpvHandleLater(_handle, std::move(_releaseBeforeDestroy));
    _handle = nullptr;
}

void MpvPlayer::takeHandle(mpv_handle* handle) {
    _starting.reset();
    QPointer<MpvPlayer> self(this);
    if (!handle) {
        _unsent.clear();
        if (!_currentSettled) {
            const QString message = QStringLiteral("refused to open: the playback engine is not available");
            settle(_currentOpen, {message, false});
            emit errorOccurred(message);
            if (!self) return;
        }
        emit engineStartFinished();
        return;
    }
    _handle = handle;
    mpv_set_wakeup_callback(_handle, &MpvPlayer::wakeup, this);
    sendUnsent();
    // What the engine said before it had a wake-up callback.
    wakeup(this);
    emit engineStartFinished();
}

void MpvPlayer::send(std::function<void(mpv_handle*)> command) {
    if (_handle && _commandHolds == 0) command(_handle);
    else if (_handle || _starting) _unsent.push_back(std::move(command));
}

void MpvPlayer::sendUnsent() {
    if (!_handle || _commandHolds > 0) return;
    for (auto& command : std::exchange(_unsent, {})) command(_handle);
}

std::unique_ptr<MpvCommandHold> MpvPlayer::holdCommands() { return std::unique_ptr<MpvCommandHold>(new MpvCommandHold(this)); }

MpvCommandHold::MpvCommandHold(MpvPlayer* player) : _player(player) { ++player->_commandHolds; }

MpvCommandHold::~MpvCommandHold() {
    if (!_player) return;
    --_player->_commandHolds;
    _player->sendUnsent();
}

void MpvPlayer::wakeup(void* self) {
    // Called on libmpv's threads: only queue a drain on the player's own thread, once until it has run.
    auto* player = static_cast<MpvPlayer*>(self);
    if (player->_drainQueued.exchange(true)) return;
    QMetaObject::invokeMethod(player, [player] { player->drainEvents(); }, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents() {
    _drainQueued = false;
    while (_handle) {
        const mpv_event* event = mpv_wait_event(_handle, 0);
        if (event->event_id == MPV_EVENT_NONE) break;
        if (!handleEvent(*event)) return;
    }
    reportFailedOpen();
}

void MpvPlayer::reportFailedOpen() {
    if (!_failedOpen) return;
    const auto [open, error] = *std::exchange(_failedOpen, std::nullopt);
    if (open != _currentOpen) return;  // a newer open came first and settled it
    QString message = error;
    if (!_recentLog.isEmpty()) message += QStringLiteral(": ") + _recentLog.join(QStringLiteral("; "));
    settle(open, {message, false, httpStatusInEngineText(message)});
    QPointer<MpvPlayer> self(this);
    emit errorOccurred(message);
    if (self) emit fileEnded(MpvEndReason::failed);
}

void MpvPlayer::setSessionHeaders(const QUrl& origin, const QMap<QString, QString>& headers) {
    _headerOrigin = origin;
    _headers.clear();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (validHeader(it.key(), it.value())) _headers.append(std::pair(it.key(), it.value()));
}

bool MpvPlayer::sendsHeadersTo(const QUrl& url) const { return !_headers.isEmpty() && sameOrigin(url, _headerOrigin); }

quint64 MpvPlayer::open(const QString& address, MpvOpenOptions options) {
    QString refusal;
    return beginOpen(address, options, &refusal);
}

quint64 MpvPlayer::beginOpen(const QString& address, const MpvOpenOptions& options, QString* refusal) {
    QString why;
    const auto source = isValid() ? checkPlayerSource(address, _options.localFolders, &why) : std::nullopt;
    if (!source) {
        if (!isValid()) why = QStringLiteral("the playback engine is not available");
        *refusal = QStringLiteral("refused to open: %1").arg(why);
        emit errorOccurred(*refusal);
        return 0;
    }
    if (!_currentSettled) settle(_currentOpen, {QStringLiteral("replaced by a newer open"), true});
    const quint64 id = ++_openCounter;
    _currentOpen = id;
    _currentSettled = false;
    _currentSendsHeaders = source->network && sendsHeadersTo(QUrl(source->target));
    _recentLog.clear();
    _loaded = false;  // what is open goes; errors from here on belong to this open
    _noAudioOutput = false;
    // The end reached was the file's before: a play right after this open must not send the new one to its start.
    if (_eofReached) {
        _eofReached = false;
        emit eofReachedChanged(false);
    }

    // Options of this file only, applied with it: the headers can never go along with another address.
    std::vector<std::pair<QByteArray, QByteArray>> fileOptions;
    if (options.startSeconds > 0) fileOptions.emplace_back("start", number(options.startSeconds));
    if (_currentSendsHeaders) {
        QByteArrayList lines;
        for (const auto& [name, value] : _headers) lines.append(listElement(name + QStringLiteral(": ") + value));
        fileOptions.emplace_back("http-header-fields", lines.join(','));
        // A redirect would carry the headers to whatever host it names: refused.
        fileOptions.emplace_back("stream-lavf-o", QByteArray(kProtocols) + ",max_redirects=0");
        fileOptions.emplace_back("demuxer-lavf-o", QByteArray(kProtocols) + "," + kSingleFileFormats);
    }
    // The pause state goes first; libmpv runs requests in the order they were made.
    setFlag("pause", options.paused);
    send([reply = kLoadReply | id, target = source->target.toUtf8(), fileOptions = std::move(fileOptions)](mpv_handle* handle) {
        sendLoadFile(handle, reply, target, fileOptions);
    });
    return id;
}

QCoro::Task<void> MpvPlayer::load(QString address, MpvOpenOptions options) {
    QString refusal;
    const quint64 id = beginOpen(address, options, &refusal);
    if (!id) throw MpvOpenError(refusal, false);
    auto promise = std::make_shared<QPromise<OpenOutcome>>();
    promise->start();
    QFuture<OpenOutcome> future = promise->future();
    _waiters[id] = std::move(promise);
    // Nothing of the player is touched after this point: it may be gone when the outcome arrives.
    const OpenOutcome outcome = co_await future;
    if (!outcome.error.isEmpty()) throw MpvOpenError(outcome.error, outcome.replaced, outcome.httpStatus);
}

void MpvPlayer::settle(quint64 open, OpenOutcome outcome) {
    if (open == _currentOpen) _currentSettled = true;
    const auto it = _waiters.find(open);
    if (it == _waiters.end()) return;
    const auto promise = it->second;
    _waiters.erase(it);
    promise->addResult(std::move(outcome));
    promise->finish();
}

void MpvPlayer::stop() {
    send([](mpv_handle* handle) {
        const char* command[] = {"stop", nullptr};
        mpv_command_async(handle, 0, command);
    });
}

void MpvPlayer::setFlag(const char* name, bool value) {
    send([name, value](mpv_handle* handle) {
        int flag = value ? 1 : 0;
        mpv_set_property_async(handle, 0, name, MPV_FORMAT_FLAG, &flag);
    });
}

void MpvPlayer::setDouble(const char* name, double value) {
    send([name, value](mpv_handle* handle) mutable { mpv_set_property_async(handle, 0, name, MPV_FORMAT_DOUBLE, &value); });
}

void MpvPlayer::setText(const char* name, const QString& value) {
    send([name, text = value.toUtf8()](mpv_handle* handle) {
        const char* data = text.constData();
        mpv_set_property_async(handle, 0, name, MPV_FORMAT_STRING, &data);
    });
}

void MpvPlayer::setPaused(bool paused) {
    // At its end the engine holds the file open on its last frame: playing on from there would end again at once,
    // so play starts the file again from its beginning.
    if (!paused && _loaded && _eofReached) seek(0);
    setFlag("pause", paused);
}
void MpvPlayer::setVolume(double percent) { setDouble("volume", std::clamp(percent, 0.0, 100.0)); }
void MpvPlayer::setMuted(bool muted) { setFlag("mute", muted); }
void MpvPlayer::setSpeed(double speed) { setDouble("speed", speed); }
void MpvPlayer::setLoopFile(bool loop) { setText("loop-file", loop ? QStringLiteral("inf") : QStringLiteral("no")); }
void MpvPlayer::setAudioFilters(const QString& filters) { setText("af", filters); }

void MpvPlayer::seek(double seconds) {
    send([target = number(std::max(0.0, seconds))](mpv_handle* handle) {
        const char* command[] = {"seek", target.constData(), "absolute", nullptr};
        mpv_command_async(handle, 0, command);
    });
}

void MpvPlayer::selectAudioTrack(qint64 id) {
    send([track = int64_t(id)](mpv_handle* handle) mutable { mpv_set_property_async(handle, 0, "aid", MPV_FORMAT_INT64, &track); });
}

void MpvPlayer::setSubtitleMargin(int scaledPixels) {
    if (scaledPixels == _subtitleMargin) return;
    _subtitleMargin = scaledPixels;
    setText("sub-margin-y", QString::number(scaledPixels));
}

void MpvPlayer::selectSubtitleTrack(std::optional<qint64> id) {
    if (!id) return setText("sid", QStringLiteral("no"));
    send([track = int64_t(*id)](mpv_handle* handle) mutable { mpv_set_property_async(handle, 0, "sid", MPV_FORMAT_INT64, &track); });
}

bool MpvPlayer::addSubtitle(const QString& address, const QString& title, const QString& language) {
    QString why;
    const auto source = isValid() ? checkPlayerSource(address, _options.localFolders, &why) : std::nullopt;
    // While the open file carries the session's headers, they would go along with the subtitle's request too.
    if (source && source->network && _currentSendsHeaders && !sendsHeadersTo(QUrl(source->target)))
        why = QStringLiteral("a subtitle of another server cannot be added to a stream opened with the session's headers");
    if (!source || !why.isEmpty()) {
        if (!isValid()) why = QStringLiteral("the playback engine is not available");
        emit errorOccurred(QStringLiteral("refused to open: %1").arg(why));
        return false;
    }
    send([target = source->target.toUtf8(), name = title.toUtf8(), lang = language.toUtf8()](mpv_handle* handle) {
        const char* command[] = {"sub-add", target.constData(), "select", name.constData(), lang.constData(), nullptr};
        mpv_command_async(handle, 0, command);
    });
    return true;
}

void MpvPlayer::releaseBeforeDestroy(std::function<void()> release) {
    if (_releaseBeforeDestroy)
        release = [first = std::move(_releaseBeforeDestroy), then = std::move(release)] {
            first();
            then();
        };
    _releaseBeforeDestroy = std::move(release);
}

int MpvPlayer::createRenderContext(mpv_render_context** context, mpv_render_param* params) {
    if (!_handle) return MPV_ERROR_UNINITIALIZED;
    return mpv_render_context_create(context, _handle, params);
}

bool MpvPlayer::handleEvent(const mpv_event& event) {
    QPointer<MpvPlayer> self(this);
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY: {
        if (!(event.reply_userdata & kLoadReply)) return true;
        const quint64 open = event.reply_userdata & ~kLoadReply;
        const auto* reply = static_cast<const mpv_event_command*>(event.data);
        if (event.error < 0) {
            if (open != _currentOpen) return true;
            const QString message = QStringLiteral("loading failed: %1").arg(QString::fromUtf8(mpv_error_string(event.error)));
            settle(open, {message, false});
            emit errorOccurred(message);
            return self;
        }
        if (reply && reply->result.format == MPV_FORMAT_NODE_MAP) {
            const mpv_node_list* list = reply->result.u.list;
            for (int i = 0; i < list->num; ++i)
                if (qstrcmp(list->keys[i], "playlist_entry_id") == 0 && list->values[i].format == MPV_FORMAT_INT64)
                    _entryOpens[list->values[i].u.int64] = open;
        }
        return true;
    }
    case MPV_EVENT_START_FILE: {
        _playingEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        _loaded = false;
        const auto it = _entryOpens.find(_playingEntry);
        if (it == _entryOpens.end() || it->second != _currentOpen) return true;
        emit fileStarted();
        return self;
    }
    case MPV_EVENT_FILE_LOADED: {
        const auto it = _entryOpens.find(_playingEntry);
        if (it == _entryOpens.end() || it->second != _currentOpen) return true;
        _loaded = true;
        settle(_currentOpen, {});
        emit fileLoaded();
        return self;
    }
    case MPV_EVENT_END_FILE:
        return handleEndFile(event);
    case MPV_EVENT_PLAYBACK_RESTART:
        emit playbackRestarted();
        return self;
    case MPV_EVENT_PROPERTY_CHANGE:
        return handleProperty(event);
    case MPV_EVENT_LOG_MESSAGE:
        handleLog(event);
        return self;
    default:
        return true;
    }
}

bool MpvPlayer::handleEndFile(const mpv_event& event) {
    const auto* end = static_cast<const mpv_event_end_file*>(event.data);
    const auto it = _entryOpens.find(end->playlist_entry_id);
    const quint64 open = it == _entryOpens.end() ? 0 : it->second;
    if (it != _entryOpens.end()) _entryOpens.erase(it);
    if (open == 0 || open != _currentOpen) return true;
    if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
        // A playlist was expanded: its entries continue this open.
        for (int i = 0; i < end->playlist_insert_num_entries; ++i) _entryOpens[end->playlist_insert_id + i] = open;
        return true;
    }
    _loaded = false;
    QPointer<MpvPlayer> self(this);
    if (end->reason == MPV_END_FILE_REASON_ERROR) {
        // libmpv hands out its log lines only after the queued events: the failure is told once the queue is
        // drained, with the lines that say why.
        _failedOpen = {open, QString::fromUtf8(mpv_error_string(end->error))};
        return true;
    }
    if (end->reason == MPV_END_FILE_REASON_EOF) {
        settle(open, {});
        emit fileEnded(MpvEndReason::endOfFile);
        return self;
    }
    settle(open, {QStringLiteral("the open was stopped"), true});
    emit fileEnded(MpvEndReason::stopped);
    return self;
}

bool MpvPlayer::handleProperty(const mpv_event& event) {
    const auto* p = static_cast<const mpv_event_property*>(event.data);
    // A property that is unavailable (no file open) reads as zero or off.
    const double real = p->format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(p->data) : 0.0;
    const bool flag = p->format == MPV_FORMAT_FLAG && *static_cast<const int*>(p->data) != 0;
    const int whole = p->format == MPV_FORMAT_INT64 ? int(std::clamp<int64_t>(*static_cast<const int64_t*>(p->data), 0, 1 << 16)) : 0;
    QPointer<MpvPlayer> self(this);
    auto update = [&](auto& field, auto value, auto signal) {
        if (field == value) return;
        field = value;
        emit(this->*signal)(value);
    };
    switch (Observed(event.reply_userdata)) {
    case kTimePos: update(_position, real, &MpvPlayer::positionChanged); break;
    case kDuration: update(_duration, real, &MpvPlayer::durationChanged); break;
    case kPause: update(_paused, flag, &MpvPlayer::pausedChanged); break;
    case kEofReached: update(_eofReached, flag, &MpvPlayer::eofReachedChanged); break;
    case kVolume: update(_volume, real, &MpvPlayer::volumeChanged); break;
    case kMute: update(_muted, flag, &MpvPlayer::mutedChanged); break;
    case kSpeed: update(_speed, real, &MpvPlayer::speedChanged); break;
    case kPausedForCache: update(_buffering, flag, &MpvPlayer::bufferingChanged); break;
    case kCacheTime: update(_cachedSeconds, real, &MpvPlayer::cachedSecondsChanged); break;
    case kCoreIdle: update(_coreIdle, flag, &MpvPlayer::coreIdleChanged); break;
    case kVideoWidth:
        if (_videoSize.width() == whole) break;
        _videoSize.setWidth(whole);
        emit videoSizeChanged(_videoSize);
        break;
    case kVideoHeight:
        if (_videoSize.height() == whole) break;
        _videoSize.setHeight(whole);
        emit videoSizeChanged(_videoSize);
        break;
    case kTrackList: {
        QList<MpvTrack> tracks = p->format == MPV_FORMAT_NODE ? tracksFromNode(*static_cast<const mpv_node*>(p->data)) : QList<MpvTrack>{};
        if (tracks == _tracks) break;
        _tracks = std::move(tracks);
        emit tracksChanged();
        break;
    }
    }
    return self;
}

void MpvPlayer::handleLog(const mpv_event& event) {
    const auto* log = static_cast<const mpv_event_log_message*>(event.data);
    const QString prefix = QString::fromUtf8(log->prefix);
    const QString text = playerLogText(prefix + QStringLiteral(": ") + QString::fromUtf8(log->text));
    if (text.isEmpty()) return;
    _recentLog.append(text);
    while (_recentLog.size() > kRecentLogLines) _recentLog.removeFirst();
    // Errors logged while a file plays do not end it: a failed open and a file that ends in an error are reported
    // with their end. A missing sound output is told apart, since the picture goes on without sound.
    if (log->log_level <= MPV_LOG_LEVEL_ERROR && !_noAudioOutput && isAudioOutputFailure(prefix, QString::fromUtf8(log->text))) {
        _noAudioOutput = true;
        emit audioOutputMissing();
    }
}

}  // namespace nas

#include "moc_mpv_player.cpp"
