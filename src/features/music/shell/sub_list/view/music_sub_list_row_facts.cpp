/*
 * Turns one list item into the strings a track row shows and the paths its picture is found by.
 * The functions keep no state, so the painter and the model can ask again at will. The cover path
 * feeds both the server cover's address and the choice of packaged picture.
 */
#include "features/music/shell/sub_list/view/music_sub_list_row_facts.h"

#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/detail/view/music_detail_track_menu.h"
#include "features/music/shell/list/service/music_batch_targets.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

#include <cmath>

namespace nas::music {

QString MusicSubListRowFacts::audioTagText(const MusicListItem& item) {
    QStringList parts;
    // An unset depth and a stored 0 count the same here: neither adds a part.
    if (item.bitDepth.value_or(0) > 0) parts << QString::number(*item.bitDepth) + QStringLiteral("bit");
    const qint64 rate = item.sampleRate.value_or(0);
    const qint64 bitrate = item.bitrate.value_or(0);
    if (rate > 0) {
        const double khz = double(rate) / 1000.0;
        const bool whole = rate % 1000 == 0;
        // 44100 is no multiple of 1000 and gives 44.1khz, while 48000 gives 48khz without a
        // trailing .0.
        parts << (whole ? QString::number(rate / 1000) : QString::number(khz, 'f', 1)) + QStringLiteral("khz");
    } else if (bitrate > 0) {
        parts << QString::number(std::llround(double(bitrate) / 1000.0)) + QStringLiteral("kbps");
    }
    return parts.join(u'|');
}

QString MusicSubListRowFacts::coverPath(const MusicListItem& item) { return musicFilePathOf(item); }

QString MusicSubListRowFacts::coverUrl(const MusicListItem& item, int size) {
    const QString path = coverPath(item);
    if (path.isEmpty() || item.hasInnerCover != 1) return {};
    return ApiController::instance().getMusicCoverUrl(path, size);
}

QString MusicSubListRowFacts::fallbackPicture(const QString& coverPath) {
    // The explicit hash seed 0 keeps the random per-process seed out, so a path picks the same
    // number after a restart; bounded(20) yields 0 to 19, hence the 1 added.
    QRandomGenerator generator(quint32(qHash(coverPath, 0)));
    return QStringLiteral("musicCover/other") + QString::number(generator.bounded(20) + 1) + QStringLiteral(".jpg");
}

QString MusicSubListRowFacts::subtitle(const MusicListItem& item) {
    QStringList parts;
    for (const QString& part : {item.artist.trimmed(), item.album.trimmed()})
        if (!part.isEmpty()) parts << part;
    return parts.join(QStringLiteral(" · "));
}

bool MusicSubListRowFacts::isCurrent(const MusicListItem& item, const MusicPlayServiceController* player) {
    return player && isTrackCurrent(item, *player);
}

}  // namespace nas::music
