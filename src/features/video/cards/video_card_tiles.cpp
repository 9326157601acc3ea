#include "features/video/cards/video_card_tiles.h"

#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/paint/banded_image.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractItemModel>
#include <QCache>
#include <QPainter>
#include <QPointer>

#include <array>
#include <optional>

namespace nas {
namespace {

// What a kept card shows besides its item: when any of it differs, the card is painted again.
struct CardLook {
    QSize pixels;
    double ratio = 1;
    qint64 art = 0;  // the cut poster's key; 0: the placeholder
    VideoPosterCardInputs inputs;
    bool hovered = false;
    QFont font;
    std::array<QRgb, 7> colors{};

    bool operator==(const CardLook& other) const {
        const auto& a = inputs;
        const auto& b = other.inputs;
        return pixels == other.pixels && ratio == other.ratio && art == other.art && a.fanart == b.fanart && a.progress == b.progress &&
               a.hasMore == b.hasMore && a.selected == b.selected && a.selectMode == b.selectMode && hovered == other.hovered &&
               colors == other.colors && font == other.font;
    }
};

struct KeptCard {
    CardLook look;
    QImage image;
};

// Pictures of about two screens of cards at most: the allowance follows the size of what is painted on.
constexpr qsizetype kKeptScreens = 2;
// What a card painted once (remembered, without a picture) counts against that: a fling remembers every card it
// passes, and these must not stay by the ten thousand.
constexpr qsizetype kRememberedKilobytes = 4;
// A change of more rows than this drops every kept card rather than look each row's id up.
constexpr int kDropEachUpTo = 256;
// Pictures made in one paint at most; the other cards are painted straight and get theirs in a later paint. Each
// picture is memory touched for the first time: a whole screen of them at once (the first paint after a scroll
// stops) held the UI thread for a frame or more.
constexpr int kNewPicturesPerPaint = 4;

class VideoCardTiles : public ui::NasTileDelegate {
public:
    VideoCardTiles(QWidget* host, VideoCardTileSource source) : _host(host), _source(std::move(source)) {}

    double pictureRadius() const override { return kVideoPosterCorner; }
    QRectF pictureRect(const QRectF& cell) const override { return videoPosterArtRect(cell); }
    bool pictureContained() const override { return _source.fanart && _source.fanart(); }
    void paintStarts() const override { _newPicturesLeft = kNewPicturesPerPaint; }

    void paint(QPainter& painter, const QModelIndex&, const ui::NasTileCell& cell) const override {
        if (!_host) return;
        const VideoPosterCardInputs inputs = _source.inputs(cell.row);
        const ui::NasColorScheme& colors = ui::nasTheme(_host).colors;
        const double ratio = painter.device()->devicePixelRatioF();
        _kept.setMaxCost(kKeptScreens * qsizetype(painter.device()->width() * ratio) * qsizetype(painter.device()->height() * ratio) * 4 / 1024);
        const QRectF at = ui::cellPictureRect(cell.rect, ratio);
        CardLook look{.pixels = (at.size() * ratio).toSize(), .ratio = ratio, .inputs = inputs, .hovered = cell.hovered, .font = _host->font()};
        look.colors = {colors.primary.rgba(), colors.surface.rgba(), colors.onSurface.rgba(), colors.onSurfaceVariant.rgba(),
                       colors.error.rgba(), colors.surfaceContainerHighest.rgba(), colors.onBackground.rgba()};
        const QSize artPixels = (videoPosterArtRect(QRectF(QPointF(), at.size())).size() * ratio).toSize();
        // A picture cut for an earlier size is drawn scaled until the new one is there, and such a card is not kept;
        // nor is a card painted for a device that keeps what is drawn rather than pixels.
        const bool cut = cell.picture && cell.picture->size() == artPixels;
        if ((cell.picture && !cut) || !ui::paintsPixels(painter)) {
            paintVideoPosterCard(painter, cell.rect, _source.item(cell.row), inputs, cell.picture, cell.hovered, colors, look.font);
            return;
        }
        look.art = cut ? cell.picture->cacheKey() : 0;
        look.inputs.artCut = cut;
        const QString id = _source.id(cell.row);
        KeptCard* kept = _kept.object(id);
        if (kept && kept->look == look && !kept->image.isNull()) {
            ui::drawImageInBands(painter, at.topLeft(), kept->image);
            return;
        }
        // A card painted once is only remembered, and painted into a picture of its own when it is painted again
        // as it was: a fling shows each card once, and making a picture of it would cost more than painting it.
        if (!kept || !(kept->look == look) || _newPicturesLeft <= 0) {
            paintVideoPosterCard(painter, at, _source.item(cell.row), look.inputs, cut ? cell.picture : nullptr, cell.hovered, colors, look.font);
            if (!kept || !(kept->look == look)) _kept.insert(id, new KeptCard{std::move(look), {}}, kRememberedKilobytes);
            return;
        }
        --_newPicturesLeft;
        QImage image(look.pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter card(&image);
            paintVideoPosterCard(card, QRectF(QPointF(), at.size()), _source.item(cell.row), look.inputs, cut ? cell.picture : nullptr,
                                 cell.hovered, colors, look.font);
        }
        ui::drawImageInBands(painter, at.topLeft(), image);
        const auto cost = qsizetype(image.sizeInBytes() / 1024) + 1;
        _kept.insert(id, new KeptCard{std::move(look), std::move(image)}, cost);
    }

    void forget(const QAbstractItemModel& model, int first, int last) {
        if (last - first >= kDropEachUpTo) return _kept.clear();
        for (int row = std::max(0, first); row <= last && row < model.rowCount(); ++row) _kept.remove(_source.id(row));
    }
    void forgetAll() { _kept.clear(); }

private:
    QPointer<QWidget> _host;
    VideoCardTileSource _source;
    mutable QCache<QString, KeptCard> _kept;
    mutable int _newPicturesLeft = kNewPicturesPerPaint;
};

}  // namespace

void setVideoCardTiles(ui::NasTileGrid* grid, VideoCardTileSource source) {
    auto tiles = std::make_shared<VideoCardTiles>(grid, std::move(source));
    if (QAbstractItemModel* model = grid->model()) {
        const std::weak_ptr<VideoCardTiles> weak = tiles;
        const auto all = [weak] {
            if (const auto kept = weak.lock()) kept->forgetAll();
        };
        QObject::connect(model, &QAbstractItemModel::modelReset, grid, all);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, grid, all);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, grid, all);
        QObject::connect(model, &QAbstractItemModel::dataChanged, grid, [weak, model](const QModelIndex& top, const QModelIndex& bottom) {
            if (const auto kept = weak.lock()) kept->forget(*model, top.row(), bottom.row());
        });
    }
    grid->setDelegate(std::move(tiles));
}

}  // namespace nas
