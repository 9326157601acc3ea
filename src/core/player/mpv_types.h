#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace nas {

// How a player is made. Outputs are libmpv's names: "null" for no output (tests, headless), "libmpv" for a
// player that draws into an MpvVideoSurface, empty for the platform's default audio output.
struct MpvPlayerOptions {
    QString videoOutput = QStringLiteral("null");
    QString audioOutput;
    bool video = true;      // false: audio only, video tracks are never decoded (music, podcasts)
    bool keepOpen = true;   // a file stays open at its end, so that the end shows as eof-reached
    // Local files may be opened only from inside these folders (the client's own caches and downloads).
    QStringList localFolders;
    qint64 demuxerCacheBytes = 64ll * 1024 * 1024;
    qint64 demuxerBackBytes = 16ll * 1024 * 1024;
    int networkTimeoutSeconds = 30;
};

struct MpvOpenOptions {
    double startSeconds = 0;  // above 0: playback starts there
    bool paused = false;      // the file opens paused
};

// One entry of the player's track list.
struct MpvTrack {
    qint64 id = 0;
    QString type;  // "video", "audio" or "sub"
    QString title;
    QString language;
    QString codec;
    bool selected = false;
    bool external = false;
    bool isDefault = false;

    bool operator==(const MpvTrack&) const = default;
};

enum class MpvEndReason { endOfFile, stopped, failed };

// Thrown by MpvPlayer::load when an address is refused, fails to open, or a newer open replaced it.
struct MpvOpenError : std::runtime_error {
    MpvOpenError(const QString& message, bool replaced, int httpStatus = 0)
        : std::runtime_error(message.toStdString()), replaced(replaced), httpStatus(httpStatus) {}
    bool replaced;
    int httpStatus;  // the status the server answered the stream with, 0 when none is known
};

}  // namespace nas
