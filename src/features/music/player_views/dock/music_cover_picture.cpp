/*
 * Gives a song cover that can be drawn at once: for a new URL the packaged default is set and
 * announced first, then the loaded image replaces it and is announced again, so listeners must
 * expect two changes.
 */
#include "features/music/player_views/dock/music_cover_picture.h"

#include "core/api_session.h"
#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/music_session.h"
#include "nas_ui/images/nas_image_loader.h"

#include <QHash>
#include <QUrl>

namespace nas::music {

QImage musicAssetImage(const QString& assetPath) {
    // One store of decoded pictures for the whole music area.
    static const QString folder = QStringLiteral("assets/music/");
    // Both "assets/music/icons/a.png" and "icons/a.png" are looked up as "icons/a.png".
    return musicPackagedPicture(assetPath.startsWith(folder) ? assetPath.mid(folder.size()) : assetPath);
}

MusicCoverPicture::MusicCoverPicture(QObject* parent) : QObject(parent), _image(musicAssetImage(kMusicDefaultCover)) {}

void MusicCoverPicture::setUrl(const QString& url, int decodeWidth) {
    const QString trimmed = url.trimmed();
    if (trimmed == _url && !_image.isNull()) return;
    _url = trimmed;
    _ticket.reset();
    const auto showDefault = [this] {
        _image = musicAssetImage(kMusicDefaultCover);
        _default = true;
        emit changed();
    };
    if (_url.isEmpty()) return showDefault();
    showDefault();
    const QString asked = _url;
    _ticket = ui::NasImageLoader::shared().load(QUrl(_url), musicSession().authHeaders(), decodeWidth, [this, asked](const QImage& image) {
        // A late answer for an earlier URL is dropped, or it would cover up the newer song's
        // picture; a null image leaves the default standing.
        if (asked != _url || image.isNull()) return;
        _image = image;
        _default = false;
        emit changed();
    });
}

}  // namespace nas::music

#include "moc_music_cover_picture.cpp"
