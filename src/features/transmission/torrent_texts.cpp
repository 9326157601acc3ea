/*
 * Formats a torrent's figures into the short texts of a row. The status line is put together from
 * the smaller formatters, and which figures it holds depends on the section the caller passes, not
 * on the torrent's own status. The functions keep no state, and translated words are looked up on
 * each call.
 */
#include "features/transmission/torrent_texts.h"

#include "nas_core/i18n.h"

namespace nas {
namespace {

const QString kDot = QStringLiteral(" · ");

QString percentText(const TorrentItem& t) { return QString::number(t.shownFraction() * 100, 'f', 1) + QLatin1Char('%'); }

// An unknown size drops the whole part, dot included, where `torrentSize` alone would give "-".
QString sizeSuffix(const TorrentItem& t) { return t.sizeBytes >= 1 ? kDot + torrentSize(t.sizeBytes) : QString(); }

}  // namespace

QString torrentSize(qint64 bytes) {
    if (bytes < 1) return QStringLiteral("-");
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int steps = 0;
    // 1536 is divided once and gives "1.5 KB". The limit of 4 steps keeps the index inside
    // `units`, so 5000 TB stays in TB.
    while (value >= 1024 && steps < 4) {
        value /= 1024;
        ++steps;
    }
    return QString::number(value, 'f', value >= 100 ? 0 : 1) + QLatin1Char(' ') + QLatin1String(units[steps]);
}

QString torrentSpeed(qint64 bytesPerSecond) {
    return bytesPerSecond > 0 ? torrentSize(bytesPerSecond) + QStringLiteral("/s") : QStringLiteral("0 B/s");
}

QString torrentErrorText(const QString& error) {
    const QString text = error.trimmed();
    if (text.contains(QLatin1String("already are downloading the same torrent")) || text.contains(QLatin1String("You already are downloading")))
        return nas::tr(QStringLiteral("transmission.errDuplicate"));
    return text;
}

QString torrentStatusLine(const TorrentItem& t, TorrentSection section) {
    switch (section) {
    case TorrentSection::downloading:
        return percentText(t) + QStringLiteral(" · ↓ ") + torrentSpeed(t.rateDownload) + sizeSuffix(t);
    case TorrentSection::paused:
        return nas::tr(QStringLiteral("transmission.paused")) + kDot + percentText(t) + sizeSuffix(t);
    case TorrentSection::uploading: break;
    }
    // Within the uploading section the fraction done decides the word: 1 or more reads as
    // completed, less as seeding.
    const QString state = nas::tr(QLatin1String(t.shownFraction() >= 1 ? "transmission.completed" : "transmission.seeding"));
    return state + kDot + nas::tr(QStringLiteral("transmission.ratio")) + QLatin1Char(' ') + QString::number(t.uploadRatio, 'f', 2) +
           QStringLiteral(" · ↑ ") + torrentSpeed(t.rateUpload);
}

}  // namespace nas
