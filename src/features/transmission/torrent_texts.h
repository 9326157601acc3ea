#pragma once

#include "features/transmission/torrent_listing.h"

#include <QString>

namespace nas {

// "-" below one byte; else 1024 steps up to TB, no decimals from 100 on, else one ("50.0 B", "512 B", "1.5 KB").
QString torrentSize(qint64 bytes);
// A speed per second; "0 B/s" when not above 0.
QString torrentSpeed(qint64 bytesPerSecond);
// The daemon's error for people: a duplicate download is named as such, other texts are shown trimmed.
QString torrentErrorText(const QString& error);
// The row's status line for a torrent shown in `section` (without the error case).
QString torrentStatusLine(const TorrentItem& torrent, TorrentSection section);

}  // namespace nas
