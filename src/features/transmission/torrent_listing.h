#pragma once

#include "nas_core/api/json/json_value.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace nas {

// One torrent of the daemon as the list shows it; every member is read leniently (missing or mistyped gives
// the empty value).
struct TorrentItem {
    QString hash;
    QString title;  // the trimmed "title", else the "name"
    qint64 status = 0;
    double percent = 0;  // as the daemon reports it: 1 is complete
    qint64 sizeBytes = 0;
    qint64 rateDownload = 0;
    qint64 rateUpload = 0;
    double uploadRatio = 0;
    QString error;
    QString posterPath;

    static TorrentItem fromJson(const Json& object);
    // The fraction done, clamped to 0..1 for display.
    double shownFraction() const;
};

// The daemon's status numbers grouped as the list shows them; other numbers belong to no section.
enum class TorrentSection { downloading, paused, uploading };
std::optional<TorrentSection> torrentSectionOf(qint64 status);

// The answer of the torrent listing.
struct TorrentListing {
    std::vector<TorrentItem> torrents;  // the server's order
    QString message;
    QString webPath;
    QString webTicket;
    bool webReady = false;  // only a JSON true
    bool ok = true;         // only a JSON false clears it

    static TorrentListing fromAnswer(const Json& answer);
};

// Which daemon the server uses, from its message: built in, found on its own, or empty when unknown.
QString torrentModeLabel(const QString& message);

// Non-empty hashes of the torrents whose unclamped fraction done reached 1.
QSet<QString> completedTorrentHashes(const std::vector<TorrentItem>& torrents);

}  // namespace nas
