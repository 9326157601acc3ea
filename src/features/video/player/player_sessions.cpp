// Transcode sessions, the absolute timeline over a session stream, seeking and quality switching.
#include "features/video/player/player_page_state.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/play_preferences.h"
#include "core/playback_timeline.h"
#include "core/player/mpv_player.h"
#include "core/quality_presets.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"

#include <QRegularExpression>

namespace nas {

namespace {

// Watch answers: the status's text ("null" when missing), the codec the server encodes and how far it got.
struct SessionReport {
    QString status;
    QString codec;
    qint64 produced = 0;
};

SessionReport reportOf(const PlayerSessionItem& item) {
    return {item.status ? lenient::jsonText(*item.status) : QStringLiteral("null"), item.codec.value_or(QString()),
            item.transcodedMs.value_or(0)};
}

}  // namespace

QCoro::Task<std::optional<QString>> PlayerPageState::_ensureTranscode(QString presetId, QString codecId, qint64 startMs,
                                                                      quint64 generation) {
    QPointer<PlayerPageState> self(this);
    PlayPreferences prefs(*_env.settings);
    PlayerSessionCreateBody body;
    body.id = _args.itemId;
    body.preset = presetId;
    body.codec = codecId;
    body.subtitle = _burnedSubtitle;
    if (prefs.audioNormalize()) body.audioNormalize = true;
    if (prefs.audioDownmix()) body.audioDownmix = true;
    body.audioIndex = _audioIndex;
    body.leadMinutes = prefs.leadMinutes();
    if (startMs >= 1) body.startMs = startMs;
    auto client = _env.session->clientPtr();
    QCoro::Task<PlayerSessionCreated> create = client->playerSessionCreate(body);
    const PlayerSessionCreated created = co_await std::move(create);
    if (!self || !current(generation)) co_return std::nullopt;
    const QString url = resolve(created.url, "session");
    _sessionId = created.id;
    _sessionStatus.reset();
    _transcodedMs = 0;
    _startMs = created.startedMs.value_or(startMs);
    _actualCodec.reset();
    runDetached(_watchSession(created.id));
    co_return url;
}

QCoro::Task<bool> PlayerPageState::_playSession(qint64 startMs, quint64 generation) {
    QPointer<PlayerPageState> self(this);
    QCoro::Task<std::optional<QString>> create = _ensureTranscode(_preset, _codec, startMs, generation);
    const std::optional<QString> url = co_await std::move(create);
    if (!url || !self || !current(generation)) co_return false;
    _preparing = false;
    _transcoding = true;
    emit changed();
    QCoro::Task<void> open = _openUrl(*url, std::nullopt, kFreshSessionRetries, true, generation);
    co_await std::move(open);
    co_return self && current(generation);
}

QCoro::Task<void> PlayerPageState::_watchSession(QString id) {
    QPointer<PlayerPageState> self(this);
    for (;;) {
        co_await sleep(_env.timings.watchInterval);
        if (!self || _closed || _sessionId != id) co_return;
        // The position report: whole milliseconds, written as a real number.
        const double position = double(absPositionMs());
        auto client = _env.session->clientPtr();
        std::optional<PlayerSessionItem> answer;
        try {
            QCoro::Task<PlayerSessionItem> ask = client->playerSessionGet(id, position);
            answer = co_await std::move(ask);
        } catch (...) {
            // A failed poll is tried again at the next tick.
        }
        if (!self || _closed || _sessionId != id) co_return;
        if (!answer) continue;
        const SessionReport report = reportOf(*answer);
        if (report.status != _sessionStatus || report.produced != _transcodedMs || (!report.codec.isEmpty() && report.codec != _actualCodec)) {
            _sessionStatus = report.status;
            _transcodedMs = report.produced;
            if (!report.codec.isEmpty()) _actualCodec = report.codec;
            emit changed();
        }
        if (report.status == QLatin1String("done") || report.status == QLatin1String("canceled")) co_return;
        if (report.status == QLatin1String("failed")) {
            const QString why = answer->error && !answer->error->isEmpty() ? *answer->error : QStringLiteral("transcode failed");
            emit snack([why] { return nas::tr(QStringLiteral("player.playFailed")) + QStringLiteral(": ") + why; }, true);
            co_return;
        }
    }
}

QCoro::Task<void> PlayerPageState::refreshJob() {
    if (!_sessionId) co_return;
    QPointer<PlayerPageState> self(this);
    const QString id = *_sessionId;
    auto client = _env.session->clientPtr();
    try {
        QCoro::Task<PlayerSessionItem> ask = client->playerSessionGet(id);
        const PlayerSessionItem answer = co_await std::move(ask);
        // The answer of a session that another one replaced meanwhile says nothing about the stream that plays.
        if (!self || _closed || _sessionId != id) co_return;
        const SessionReport report = reportOf(answer);
        _sessionStatus = report.status;
        if (!report.codec.isEmpty()) _actualCodec = report.codec;
        emit changed();
    } catch (...) {
        // A poll: the session's state shown stays until the next answer; playback tells its own failures.
    }
}

qint64 PlayerPageState::timelineDurationMs() const {
    const qint64 source = _args.durationMs.value_or(0);
    // The library's length wins over the engine's, which for a session stream is only what was produced so far.
    const Micros length = timelineDuration(Micros(qint64(_player->duration() * 1e6)), Micros(source >= 1 ? source * 1000 : 0));
    return std::max<qint64>(0, length.count() / 1000);
}

qint64 PlayerPageState::absPositionMs(double playerSeconds) const {
    if (!(playerSeconds >= 1e-6)) return _startMs;
    qint64 position = _startMs + qint64(playerSeconds * 1000);
    const qint64 length = timelineDurationMs();
    if (length > 0) position = std::min(position, length);
    return position;
}

qint64 PlayerPageState::absPositionMs() const { return absPositionMs(_player->position()); }

qint64 PlayerPageState::loadedEndMs() const {
    const double duration = _player->duration();
    const qint64 streamEnd = _startMs + (duration * 1000 >= 1 ? qint64(duration * 1000) : 0);
    return std::max(streamEnd, _transcodedMs >= 1 ? _transcodedMs : 0);
}

void PlayerPageState::togglePlay() {
    const bool atEnd = _player->isLoaded() && _player->isEofReached();
    if (!atEnd) return _player->setPaused(!_player->isPaused());
    // A session stream that begins later in the film holds no beginning: a new one is made from 0, and plays.
    _awaitingFrame = true;
    emit changed();
    if (_transcoding && _startMs > 0) return runDetached(seekTo(0));
    _player->play();
}

QCoro::Task<void> PlayerPageState::seekTo(qint64 targetMs, bool allowJump) {
    const qint64 length = timelineDurationMs();
    qint64 target = std::max<qint64>(0, targetMs);
    if (length > 0) target = std::min(target, length);
    if (!_transcoding) {
        // Where playback is to go on if the read there is refused: the engine may report the end before the target.
        _lastStreamMs = target;
        _player->seek(double(target) / 1000.0);
        emit poked();
        co_return;
    }
    if (!seekNeedsJump(Micros(loadedEndMs() * 1000), Micros(_startMs * 1000), Micros(target * 1000))) {
        _player->seek(double(target - _startMs) / 1000.0);
        emit poked();
        co_return;
    }
    if (!allowJump) co_return;
    QCoro::Task<void> jump = _jumpTo(target);
    co_await std::move(jump);
}

QCoro::Task<void> PlayerPageState::seekBy(int seconds) {
    QCoro::Task<void> seek = seekTo(absPositionMs() + qint64(seconds) * 1000);
    co_await std::move(seek);
}

QCoro::Task<void> PlayerPageState::_jumpTo(qint64 targetMs) {
    const qint64 now = _env.clockMs();
    if (_jumping || (_lastJumpAt && now - *_lastJumpAt < _env.timings.jumpSpacing.count())) co_return;
    QPointer<PlayerPageState> self(this);
    const quint64 generation = nextGeneration();
    _lastJumpAt = now;
    _jumping = true;
    emit changed();
    std::exception_ptr failure;
    try {
        // The new stream begins at the target.
        QCoro::Task<bool> play = _playSession(targetMs, generation);
        if (co_await std::move(play)) emit poked();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || _closed) co_return;
    if (failure && current(generation)) emit snack(ui::TextSource([failure] { return nas::tr(QStringLiteral("player.seekFailed"), {{QStringLiteral("error"), errorMessageOf(failure)}}); }), false);
    _jumping = false;
    emit changed();
}

QCoro::Task<void> PlayerPageState::_prepareCompatible(quint64 generation) {
    QPointer<PlayerPageState> self(this);
    _preparing = true;
    emit changed();
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> play = _playSession(0, generation);
        co_await std::move(play);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self || !current(generation)) co_return;
    _preparing = false;
    setError(ui::TextSource([failure] { return nas::tr(QStringLiteral("player.switchFailed"), {{QStringLiteral("error"), errorMessageOf(failure)}}); }));
}

void PlayerPageState::tryOriginal() {
    if (_closed) return;
    // The preparation's session, when it comes, is not opened.
    const quint64 generation = nextGeneration();
    _preparing = false;
    emit changed();
    runDetached(_openUrl(_directUrl, std::nullopt, 0, true, generation));
}

QCoro::Task<void> PlayerPageState::switchQuality(QString presetId, std::optional<QString> codecId) {
    QPointer<PlayerPageState> self(this);
    const QString codec = codecId.value_or(_codec);
    // A page opened with a session has no compat and never returns to direct play.
    const bool direct = presetId == QLatin1String("original") && _args.compat && !_needTranscode;
    const QString effective = presetId == QLatin1String("original") && !direct
                                  ? clampPresetForSource(QStringLiteral("1080p_3m"), _srcHeight, codec)
                                  : presetId;
    const qint64 position = absPositionMs();
    const quint64 generation = nextGeneration();
    ++_switchesRunning;
    _switching = true;
    emit changed();
    std::exception_ptr failure;
    try {
        std::optional<QString> url = _directUrl;
        if (!direct) {
            QCoro::Task<std::optional<QString>> create = _ensureTranscode(effective, codec, position, generation);
            url = co_await std::move(create);
        }
        if (url && self && current(generation)) {
            // Back on the direct stream the page is in direct play before it opens: an address that expired
            // meanwhile is renewed like any other refusal of it.
            _transcoding = !direct;
            if (direct) _startMs = 0;
            // The direct stream is sought back to the position; a new session already starts there.
            std::optional<qint64> seekTo;
            if (direct) seekTo = position;
            QCoro::Task<void> open = _openUrl(*url, seekTo, direct ? 0 : kFreshSessionRetries, true, generation);
            co_await std::move(open);
            if (self && current(generation)) {
                _preset = effective;
                _codec = codec;
                _transcoding = !direct;
                emit changed();
                PlayPreferences prefs(*_env.settings);
                QCoro::Task<void> save = prefs.save(codec, presetId);
                co_await std::move(save);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure && !_closed)
        emit snack(ui::TextSource([failure] { return nas::tr(QStringLiteral("player.switchFailed"), {{QStringLiteral("error"), errorMessageOf(failure)}}); }), false);
    _switching = --_switchesRunning > 0;
    emit changed();
}

QStringList PlayerPageState::reasons() const {
    if (!_args.compat || !_args.compat->contains("reasons") || !(*_args.compat)["reasons"].is_array()) return {};
    QStringList out;
    for (const Json& reason : (*_args.compat)["reasons"]) out << lenient::jsonText(reason);
    return out;
}

QString transcodeReasonWords(const QString& code) {
    // The server names a codec the client cannot play as "video codec <name>" or "audio codec <name>".
    static const QRegularExpression codec(QStringLiteral("^\\s*(video|audio)\\s+codec\\s+(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = codec.match(code); m.hasMatch()) {
        const bool video = m.captured(1).compare(QLatin1String("video"), Qt::CaseInsensitive) == 0;
        return nas::tr(video ? QStringLiteral("player.reason.videoCodec") : QStringLiteral("player.reason.audioCodec"),
                       {{QStringLiteral("codec"), m.captured(2).toUpper()}});
    }
    const QString key = QStringLiteral("player.reason.") + code;
    const QString text = nas::tr(key);
    return text == key ? code : text;
}

QString PlayerPageState::reasonText() const {
    const QStringList codes = reasons();
    if (codes.isEmpty()) return nas::tr(QStringLiteral("player.hdr"));
    QStringList texts;
    for (const QString& code : codes) texts << transcodeReasonWords(code);
    return texts.join(QStringLiteral(" / "));
}

}  // namespace nas
