/*
 * Paints a playlist's cover as a row of equal tiles, one for each of its first tracks up to
 * kMaxTiles. The constructor builds the tiles and starts loading their covers; as a cover arrives,
 * its callback stores the image and asks for a repaint. Until then, or if none comes, paintEvent
 * draws a packaged genre picture in its place. A playlist without previews shows the default
 * cover.
 */
#include "features/music/shell/playlist/view/play_list_cover_grid.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/api_controller.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace nas::music {

namespace {

const QString kDefaultCover = QStringLiteral("icons/default_cover.jpg");

}  // namespace

PlayListCoverGrid::PlayListCoverGrid(std::vector<MusicListItem> previews, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playListCoverGrid"));
    const std::size_t count = std::min<std::size_t>(previews.size(), kMaxTiles);
    _tiles.reserve(count);
    for (std::size_t i = 0; i < count; ++i) _tiles.push_back({std::move(previews[i]), {}, nullptr});
    // The names come from the same fallbackPictureOf that paintEvent uses, so the pictures
    // prepared here are the ones it will ask for.
    decodeMusicPackagedPicturesAhead(fallbackPictures());
    QPointer<PlayListCoverGrid> self(this);
    // The callbacks find their tile by index, so the tiles are all in place before the first load
    // starts and must not be reordered or removed afterwards.
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        const QString url = coverUrlOf(_tiles[i].entry);
        if (url.isEmpty()) continue;
        _tiles[i].ticket = ui::NasImageLoader::shared().load(QUrl(url), {}, kCoverSize, [self, i](const QImage& image) {
            // The widget may be gone when the answer comes. A null image is ignored, which leaves
            // the fallback picture in the tile.
            if (!self || image.isNull()) return;
            self->_tiles[i].image = image;
            self->update();
        });
    }
}

PlayListCoverGrid::~PlayListCoverGrid() = default;

QString PlayListCoverGrid::fallbackPictureOf(const MusicListItem& entry) {
    return QStringLiteral("musicCover/") + fallbackNameOf(entry) + QStringLiteral(".jpg");
}

// What a tile paints until (or unless) its cover comes: each tile's genre picture, or the default cover.
QStringList PlayListCoverGrid::fallbackPictures() const {
    QStringList names;
    for (const Tile& tile : _tiles) names << fallbackPictureOf(tile.entry);
    if (_tiles.empty()) names << kDefaultCover;
    return names;
}

// A series entry relies on firstFilePath alone, even when that is empty. Other entries prefer
// fullPath, then join folder and name: "/music" and "a.mp3" give "/music/a.mp3". Without a name
// the folder itself is the answer, and without a folder the answer is empty.
QString PlayListCoverGrid::coverPathOf(const MusicListItem& entry) {
    if (entry.showType.trimmed().toLower() == QLatin1String("series")) return entry.firstFilePath.trimmed();
    if (const QString full = entry.fullPath.trimmed(); !full.isEmpty()) return full;
    const QString name = entry.filename.trimmed();
    const QString folder = entry.path.trimmed();
    return !folder.isEmpty() && !name.isEmpty() ? folder + u'/' + name : folder;
}

QString PlayListCoverGrid::coverUrlOf(const MusicListItem& entry) {
    const QString path = coverPathOf(entry);
    if (entry.hasInnerCover != 1 || path.isEmpty()) return {};
    return ApiController::instance().getMusicCoverUrl(path, kCoverSize);
}

QString PlayListCoverGrid::fallbackNameOf(const MusicListItem& entry) {
    static const QStringList genres = {QStringLiteral("blues"),  QStringLiteral("classical"), QStringLiteral("country"), QStringLiteral("gospel"),
                                       QStringLiteral("hiphop"), QStringLiteral("pop"),       QStringLiteral("rock")};
    static const QRegularExpression separators(QStringLiteral("[/,;|]"));
    static const QRegularExpression notWordy(QStringLiteral("[^a-z0-9]"));
    // The first genre of a list decides, stripped to letters and digits: "Hip-Hop/Rap" gives
    // "hip-hop", then "hiphop", which is in the list. An empty genre matches nothing and goes to
    // the "other" pictures.
    QString genre = entry.genre.trimmed().toLower().split(separators).value(0).trimmed();
    genre.remove(notWordy);
    // Seeded with the track's id, so a track gets the same picture at every repaint; an unseeded
    // choice would change while the cover is loading.
    QRandomGenerator generator(quint32(entry.id));
    // The draw gives 1 to 6 for a known genre and 1 to 20 for "other", as in "rock4" or "other17".
    // A packaged picture has to exist for each of these names, so the bounds and the files must
    // change together.
    if (genres.contains(genre)) return genre + QString::number(generator.bounded(6) + 1);
    return QStringLiteral("other") + QString::number(generator.bounded(20) + 1);
}

void PlayListCoverGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    // A genre picture on the surface tint; the default cover without previews.
    const auto paintFallback = [&](const QRectF& box, const QString& picture) {
        QColor tint = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
        tint.setAlphaF(0.4F);
        painter.fillRect(box, tint);
        paintCoverFit(painter, musicPackagedPicture(picture), box);
    };
    // Darkens the bottom _shade pixels, from clear to half-dark black. With a height of 200 and a
    // _shade of 60 it covers 140 to 200. It runs last on both paths because it must lie over the
    // pictures.
    const auto paintShade = [&] {
        if (_shade <= 0) return;
        QLinearGradient shade(0, height() - _shade, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 150));
        painter.fillRect(QRect(0, height() - _shade, width(), _shade), shade);
    };
    // Returning here also protects the width calculation below, which would divide by zero without
    // tiles.
    if (_tiles.empty()) {
        paintFallback(rect(), kDefaultCover);
        paintShade();
        return;
    }
    const double gap = 1;
    // The gaps are taken off before dividing: two tiles in 201 pixels are 100 wide and start at 0
    // and 101. The local width hides the widget's width() from here on, while paintShade above
    // still uses the widget's.
    const double width = (this->width() - gap * double(_tiles.size() - 1)) / double(_tiles.size());
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        const QRectF box(double(i) * (width + gap), 0, width, height());
        const Tile& tile = _tiles[i];
        if (tile.image.isNull()) {
            paintFallback(box, fallbackPictureOf(tile.entry));
            continue;
        }
        paintCoverFit(painter, tile.image, box);
    }
    paintShade();
}

}  // namespace nas::music
