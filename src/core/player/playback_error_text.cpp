/*
 * Chooses the words shown when playback fails, from an HTTP status, the engine's text or a caught
 * exception. playbackErrorText does the choosing; the playbackFailure overloads log the failure
 * once and return a function that chooses again at each call, so the words follow the interface
 * language. streamFailure builds on both and asks the server for its status only when the engine's
 * text leads to nothing better than the general words.
 */
#include "core/player/playback_error_text.h"

#include "core/display_labels.h"
#include "core/player/mpv_types.h"
#include "core/player/player_log_text.h"
#include "core/player/stream_status_probe.h"
#include "nas_core/api/api_error.h"
#include "nas_core/i18n.h"

#include <QDebug>
#include <QUrl>

namespace nas {
namespace {

// The words must be given in lower case, as the text they are looked up in has already been
// lowered.
bool mentions(const QString& lower, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (lower.contains(QLatin1String(w))) return true;
    return false;
}

QString transportText(TransportError::Kind kind) { return errorMessageOf(TransportError(kind, {})); }

}  // namespace

QString playbackErrorText(const QString& engineText, int httpStatus) {
    const QString lower = engineText.toLower();
    // A status from the caller wins; the text is searched only when there is none, so "HTTP error
    // 403 Forbidden" with status 0 gives 403 and is worded as a server refusal just below.
    if (!httpStatus) httpStatus = httpStatusInEngineText(engineText);
    // A refusal or a failure of the server reads as for any other request to it.
    if (httpStatus >= 400) return errorMessageOf(ApiError(httpStatus, {}, {}));
    // Before the network's words: a sound server that refuses the connection is no server of ours.
    if (mentions(lower, {"audio output initialization failed", "audio device", "ao/"})) return tr(QStringLiteral("player.noSoundOutput"));
    using Kind = TransportError::Kind;
    // The first matching group decides from here on, so a text holding both "connection refused"
    // and "timed out" reads as a failed connection.
    if (mentions(lower, {"connection refused", "network is unreachable", "no route to host", "could not resolve"}))
        return transportText(Kind::ConnectionFailed);
    if (mentions(lower, {"timed out", "timeout"})) return transportText(Kind::HeadTimeout);
    if (mentions(lower, {"connection reset", "broken pipe", "read returned", "end of file"})) return transportText(Kind::BrokenStream);
    // A missing engine is looked for only inside a refusal to open; other refusals read as a
    // refused address.
    if (mentions(lower, {"refused to open"})) {
        return tr(mentions(lower, {"engine is not available"}) ? QStringLiteral("player.engineMissing") : QStringLiteral("player.urlRefused"));
    }
    if (mentions(lower, {"unrecognized file format", "failed to recognize", "no audio or video data", "no video or audio streams"}))
        return tr(QStringLiteral("player.notMedia"));
    return tr(QStringLiteral("player.cannotPlay"));
}

// A null failure gives an empty text. An MpvOpenError is worded from its message and status, while
// the client's other errors keep the wording they have elsewhere.
QString playbackErrorText(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const MpvOpenError& e) {
        return playbackErrorText(QString::fromUtf8(e.what()), e.httpStatus);
    } catch (const Error&) {
        return errorMessageOf(failure);
    } catch (...) {
        // Anything else reads as the general words below.
    }
    return tr(QStringLiteral("player.cannotPlay"));
}

std::function<QString()> playbackFailure(const QString& engineText, int httpStatus) {
    // The returned function holds this redacted text and not the original, so the stream's address
    // is neither logged nor kept.
    const QString safe = playerLogText(engineText);
    qWarning().noquote() << "[player] cannot play:" << safe << (httpStatus ? QStringLiteral("(HTTP %1)").arg(httpStatus) : QString());
    return [safe, httpStatus] { return playbackErrorText(safe, httpStatus); };
}

std::function<QString()> playbackFailure(const std::exception_ptr& failure) {
    try {
        // A null failure throws nothing: it is not logged, and the returned function gives an
        // empty text. An MpvOpenError is logged by the overload it is passed to, so each failure
        // is logged once.
        if (failure) std::rethrow_exception(failure);
    } catch (const MpvOpenError& e) {
        return playbackFailure(QString::fromUtf8(e.what()), e.httpStatus);
    } catch (...) {
        qWarning().noquote() << "[player] cannot play:" << describeFailure(failure);
    }
    return [failure] { return playbackErrorText(failure); };
}

std::function<QString()> streamAnswerFailure(int status) {
    if (status == 0) return [] { return transportText(TransportError::Kind::ConnectionFailed); };
    return [status] { return playbackErrorText(QString(), status); };
}

QCoro::Task<std::function<QString()>> streamFailure(QString engineText, QString address) {
    // Made before the server is asked, so the engine's text is in the log even while the answer is
    // awaited.
    std::function<QString()> words = playbackFailure(engineText);
    const QString scheme = QUrl(address).scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!web || playbackErrorText(engineText) != tr(QStringLiteral("player.cannotPlay"))) co_return words;
    QCoro::Task<int> asking = streamStatusOf(address, std::chrono::seconds(10));
    const int status = co_await std::move(asking);
    // An answer such as 200 or 302 does not explain the failure, so the engine's own failure
    // stands; 0 or 404 replaces it.
    if (status == 0 || status >= 400) co_return streamAnswerFailure(status);
    co_return words;
}

}  // namespace nas
