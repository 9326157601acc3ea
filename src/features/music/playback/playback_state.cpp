/*
 * Reads the track out of whichever state is held, and sorts the engine's error texts into benign
 * and real ones by the words they contain.
 */
#include "features/music/playback/playback_state.h"

namespace nas::music {

// The pointer leads into `state` itself, so it is good only until that state is replaced.
const Track* trackOf(const PlaybackState& state) {
    return std::visit(
        [](const auto& s) -> const Track* {
            if constexpr (requires { s.track; }) return &s.track;
            return nullptr;
        },
        state);
}

PlaybackError PlaybackError::fromEngine(const QString& text) {
    const QString lower = text.toLower();
    const bool network = lower.contains(QLatin1String("tcp:")) || lower.contains(QLatin1String("ffurl")) || lower.contains(QLatin1String("http:"));
    const bool readFailure = lower.contains(QLatin1String("read returned")) || lower.contains(QLatin1String("eof")) ||
                             lower.contains(QLatin1String("connection reset"));
    // Both signs are needed: "tcp: connection reset" is benign, "http: 404" is not.
    return {text, network && readFailure};
}

QString PlaybackError::toString() const {
    return QStringLiteral("PlaybackError(") + message + (benign ? QStringLiteral(", benign") : QString()) + u')';
}

}  // namespace nas::music
