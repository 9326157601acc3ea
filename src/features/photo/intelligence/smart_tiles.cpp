/*
 * Draws the picture tiles of the smart page and builds the grids that hold them. The model keeps
 * the tiles and gives the grid each tile's title and picture address, while the delegate reads the
 * whole tile by row and paints it in one of four looks. makeSmartTileGrid joins model, delegate,
 * thumbnail settings and column layout; attachRowHold and attachRowMenus then add right-click and
 * long-press handling. Grid and delegate read the same model, so rows must change through setTiles
 * and appendTiles, which announce the change.
 */
#include "features/photo/intelligence/smart_tiles.h"

#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QCursor>
#include <QLinearGradient>
#include <QVBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

constexpr double kSpacing = 8;
const QMargins kPadding(12, 12, 12, 12);
// Room under a cover picture for the subtitle (and the progress bar), and under a face circle for the name.
constexpr double kCoverTextRoom = 34;
constexpr double kFaceNameRoom = 22;

// Fills `box` with the image at its own proportions, centred, so the longer side spills over the
// edges; callers set a clip first to hide the spill. A 400x200 image in a 100x100 box is drawn
// 200x100, with 50 pixels hidden on the left and on the right.
void drawCovering(QPainter& painter, const QImage& image, const QRectF& box) {
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height()), image);
}

QFont sized(const QWidget* host, int pixels, QFont::Weight weight) {
    QFont f = host->font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// Paints one tile in the look chosen at construction. Host and model are held as QPointers because
// the delegate does not own them and may be asked to paint after either is gone.
class SmartTileDelegate : public ui::NasTileDelegate {
public:
    SmartTileDelegate(QWidget* host, SmartTileModel* model, SmartTileLook look) : _host(host), _model(model), _look(look) {}

    void paint(QPainter& painter, const QModelIndex& /*index*/, const ui::NasTileCell& cell) const override {
        // tileAt does not check its row, so a cell past the end of the model has to be dropped
        // here.
        if (!_host || !_model || cell.row >= _model->rowCount()) return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const SmartTile& tile = _model->tileAt(cell.row);
        switch (_look) {
        case SmartTileLook::cover: paintCover(painter, tile, cell); break;
        case SmartTileLook::face: paintFace(painter, tile, cell); break;
        case SmartTileLook::photo: paintPhoto(painter, tile, cell); break;
        case SmartTileLook::avatar: paintAvatar(painter, cell); break;
        }
    }

private:
    const ui::NasColorScheme& colors() const { return ui::nasTheme(_host).colors; }

    void paintCover(QPainter& painter, const SmartTile& tile, const ui::NasTileCell& cell) const {
        const ui::NasColorScheme& c = colors();
        // The picture gets the cell less the text room, at least one pixel high. In a cell 200
        // high it takes 166; the subtitle then spans 170 to 186 and the progress bar 190 to 193,
        // inside the 34 kept for them.
        const QRectF picture(cell.rect.left(), cell.rect.top(), cell.rect.width(), std::max(1.0, cell.rect.height() - kCoverTextRoom));
        // Saves the state so that the rounded clip ends with the picture; without the restore
        // below, the subtitle and the bar under it would be clipped away.
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(picture, 4, 4);
        painter.setClipPath(clip);
        painter.fillRect(picture, c.surfaceContainerHighestOrSurface());
        if (cell.image) {
            drawCovering(painter, *cell.image, picture);
        } else {
            const double icon = std::min(40.0, picture.height() / 3);
            ui::paintIcon(painter, tile.icon,
                          QRectF(picture.center().x() - icon / 2, picture.center().y() - icon / 2, icon, icon), c.onSurfaceVariantOrOnSurface());
        }
        const QRectF band(picture.left(), picture.bottom() - 32, picture.width(), 32);
        QLinearGradient shade(band.topLeft(), band.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 170));
        painter.fillRect(band, shade);
        painter.setFont(sized(_host, 13, QFont::DemiBold));
        painter.setPen(Qt::white);
        const QRectF titleBox = band.adjusted(8, 0, -8, -4);
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignBottom, painter.fontMetrics().elidedText(tile.title, Qt::ElideRight, int(titleBox.width())));
        if (cell.hovered) painter.fillRect(picture, QColor(255, 255, 255, 24));
        painter.restore();
        painter.setFont(sized(_host, 11, QFont::Normal));
        painter.setPen(c.onSurfaceVariantOrOnSurface());
        const QRectF sub(cell.rect.left(), picture.bottom() + 4, cell.rect.width(), 16);
        painter.drawText(sub, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(tile.subtitle, Qt::ElideRight, int(sub.width())));
        if (tile.progress) {
            const QRectF track(cell.rect.left(), sub.bottom() + 4, cell.rect.width(), 3);
            painter.fillRect(track, c.surfaceContainerHighestOrSurface());
            // Progress outside 0..1 is clamped, so the bar cannot run past its track; 0.25 on a
            // cell 200 wide fills 50.
            painter.fillRect(QRectF(track.left(), track.top(), track.width() * std::clamp(*tile.progress, 0.0, 1.0), track.height()), c.primary);
        }
    }

    void paintFace(QPainter& painter, const SmartTile& tile, const ui::NasTileCell& cell) const {
        const ui::NasColorScheme& c = colors();
        if (cell.hovered) ui::paintRoundedBox(painter, cell.rect, 8, ui::nasTheme(_host).hoverColor, Qt::transparent);
        // The circle is bounded by the width and by the height left above the name, less 12 for a
        // margin of 6 around it, and is at least 8. A cell of 120 x 150 gives min(120, 128) - 12 =
        // 108: the circle spans 6 to 114 and the name box 118 to 136.
        const double edge = std::max(8.0, std::min(cell.rect.width(), cell.rect.height() - kFaceNameRoom) - 12);
        const QRectF circle(cell.rect.center().x() - edge / 2, cell.rect.top() + 6, edge, edge);
        painter.save();
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        painter.fillRect(circle, c.surfaceContainerHighestOrSurface());
        if (cell.image) {
            drawCovering(painter, *cell.image, circle);
        } else {
            const double icon = edge / 2;
            ui::paintIcon(painter, ui::NasIcon::face, QRectF(circle.center().x() - icon / 2, circle.center().y() - icon / 2, icon, icon),
                          c.onSurfaceVariantOrOnSurface());
        }
        // Drops the round clip before the ring, the count and the name, which lie on or outside
        // the circle's edge.
        painter.restore();
        QColor ring = tile.named ? c.primary : c.outlineVariantResolved();
        if (tile.named) ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, tile.named ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);

        painter.setFont(sized(_host, 10, QFont::Bold));
        const QString count = QString::number(tile.badge);
        const double pillWidth = painter.fontMetrics().horizontalAdvance(count) + 10;
        const QRectF pill(circle.right() - pillWidth, circle.bottom() - 16, pillWidth, 16);
        ui::paintRoundedBox(painter, pill, 8, c.surfaceContainerHigh.isValid() ? c.surfaceContainerHigh : c.surface, Qt::transparent);
        painter.setPen(c.onSurface);
        painter.drawText(pill, Qt::AlignCenter, count);

        painter.setFont(sized(_host, 12, tile.named ? QFont::Bold : QFont::Normal));
        painter.setPen(tile.named ? c.onSurface : c.onSurfaceVariantOrOnSurface());
        const QRectF name(cell.rect.left() + 2, circle.bottom() + 4, cell.rect.width() - 4, 18);
        painter.drawText(name, Qt::AlignHCenter | Qt::AlignVCenter, painter.fontMetrics().elidedText(tile.title, Qt::ElideRight, int(name.width())));
    }

    void paintAvatar(QPainter& painter, const ui::NasTileCell& cell) const {
        const double edge = std::min(cell.rect.width(), cell.rect.height());
        const QRectF circle(cell.rect.center().x() - edge / 2, cell.rect.center().y() - edge / 2, edge, edge);
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        painter.fillRect(circle, colors().surfaceContainerHighestOrSurface());
        if (cell.image) {
            drawCovering(painter, *cell.image, circle);
        } else {
            ui::paintIcon(painter, ui::NasIcon::face, QRectF(circle.center().x() - edge / 4, circle.center().y() - edge / 4, edge / 2, edge / 2),
                          colors().onSurfaceVariantOrOnSurface());
        }
        if (cell.hovered) painter.fillRect(circle, QColor(255, 255, 255, 24));
        painter.setClipping(false);
    }

    void paintPhoto(QPainter& painter, const SmartTile& tile, const ui::NasTileCell& cell) const {
        QPainterPath clip;
        clip.addRoundedRect(cell.rect, 4, 4);
        // The clip stays on until the caption is painted and is switched off at the end, so it
        // does not carry over to whatever the painter draws next.
        painter.setClipPath(clip);
        painter.fillRect(cell.rect, colors().surfaceContainerHighestOrSurface());
        if (cell.image) {
            drawCovering(painter, *cell.image, cell.rect);
        } else if (cell.failed) {
            // The icon appears only after a failure: while the picture is still on its way the
            // tile shows just the plain fill, unlike the cover and face looks, which show an icon
            // at once.
            ui::paintIcon(painter, ui::NasIcon::image, QRectF(cell.rect.center().x() - 16, cell.rect.center().y() - 16, 32, 32),
                          colors().onSurfaceVariantOrOnSurface());
        }
        if (cell.hovered) painter.fillRect(cell.rect, QColor(255, 255, 255, 24));
        // A short caption at the bottom right (a similarity score), white on a dark box.
        if (!tile.subtitle.isEmpty()) {
            const QFont font = sized(_host, 11, QFont::Normal);
            const QSizeF size = ui::pictureChipSize(tile.subtitle, font);
            ui::paintPictureChip(painter, cell.rect.bottomRight() - QPointF(size.width() + 4, size.height() + 4), tile.subtitle,
                                 QColor(0, 0, 0, 140), font);
        }
        painter.setClipping(false);
    }

    QPointer<QWidget> _host;
    QPointer<SmartTileModel> _model;
    SmartTileLook _look;
};

}  // namespace

// Replaces everything with a model reset, so views drop the indexes they held; appendTiles suits a
// further page, as it leaves the existing rows in place.
void SmartTileModel::setTiles(std::vector<SmartTile> tiles) {
    beginResetModel();
    _tiles = std::move(tiles);
    endResetModel();
}

void SmartTileModel::appendTiles(std::vector<SmartTile> tiles) {
    if (tiles.empty()) return;
    // The last row is inclusive: 20 tiles added to 40 announce rows 40 to 59. An empty batch would
    // give a last row before the first, which is why it returns above.
    beginInsertRows({}, int(_tiles.size()), int(_tiles.size() + tiles.size()) - 1);
    _tiles.insert(_tiles.end(), std::make_move_iterator(tiles.begin()), std::make_move_iterator(tiles.end()));
    endInsertRows();
}

QVariant SmartTileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SmartTile& tile = tileAt(index.row());
    if (role == Qt::DisplayRole) return tile.title;
    if (role == ui::kNasTileThumbRole) return tile.thumbUrl;
    return {};
}

ui::NasTileGrid* makeSmartTileGrid(ui::NasImageLoader& loader, const QMap<QString, QString>& headers, SmartTileModel* model,
                                   SmartTileLook look, int maxTileWidth, double ratio, QWidget* parent) {
    auto* grid = new ui::NasTileGrid(loader, parent);
    grid->setModel(model);
    grid->setDelegate(std::make_shared<SmartTileDelegate>(grid, model, look));
    grid->setThumbnails(headers, look == SmartTileLook::photo ? 320 : look == SmartTileLook::face ? 200 : 400);
    grid->setMetrics([look, maxTileWidth, ratio](int width) {
        ui::NasTileMetrics m;
        m.padding = kPadding;
        m.spacing = kSpacing;
        const double usable = std::max(1, width - kPadding.left() - kPadding.right());
        // Rounding up keeps cells no wider than `maxTileWidth`. For a grid 824 wide, usable is
        // 800; with a maximum of 180 the division 808 / 188 gives 4.3, so 5 columns, each (800 - 4
        // * 8) / 5 = 153.6 wide. A ratio of 0.8 then makes them 192 high.
        m.columns = std::max(1, int(std::ceil((usable + kSpacing) / (maxTileWidth + kSpacing))));
        m.cellWidth = (usable - (m.columns - 1) * kSpacing) / m.columns;
        m.cellHeight = m.cellWidth / ratio;
        // Photo tiles are square whatever `ratio` says.
        if (look == SmartTileLook::photo) m.cellHeight = m.cellWidth;
        return m;
    });
    return grid;
}

void attachRowHold(ui::NasTileGrid* grid, std::function<void(int row, QPoint globalPos)> onContext, std::function<void(int row)> onLongPress) {
    QObject::connect(grid, &ui::NasTileGrid::contextRequested, grid, std::move(onContext));
    // The callback carries no position, so the row comes from where the cursor is when the hold
    // fires, mapped to the viewport; a negative row means it is off the tiles.
    new ui::NasLongPress(grid->viewport(), [grid, onLongPress = std::move(onLongPress)] {
        const int row = grid->rowAt(grid->viewport()->mapFromGlobal(QCursor::pos()));
        if (row >= 0) onLongPress(row);
    });
}

// `entriesOf` is asked again at each opening, so the entries reflect the row's state at that
// moment. Both handlers keep their own copy of it, and an empty list opens nothing.
void attachRowMenus(ui::NasTileGrid* grid, std::function<std::vector<ui::NasMenuEntry>(int row)> entriesOf) {
    attachRowHold(
        grid,
        [grid, entriesOf](int row, QPoint globalPos) {
            std::vector<ui::NasMenuEntry> entries = entriesOf(row);
            if (entries.empty()) return;
            auto* menu = new ui::NasMenuPopup(entries, grid);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            ui::nasPopupMenuAtPointer(menu, globalPos);
        },
        [grid, entriesOf](int row) {
            std::vector<ui::NasMenuEntry> entries = entriesOf(row);
            if (!entries.empty()) ui::NasActionSheet::openOver(std::move(entries), grid);
        });
}

// The box is returned without a parent, so the caller has to place it in a layout or otherwise
// take ownership. Equal stretches above and below centre the wrapped label vertically.
QWidget* smartCentredText(const QString& text, ui::NasTextColor color, const QString& name) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    ui::NasElidedLabel* label = ui::makeLabel(text, 14, QFont::Normal, color);
    label->setWrapping(true);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(name);
    column->addStretch(1);
    column->addWidget(label);
    column->addStretch(1);
    return box;
}

}  // namespace nas

#include "moc_smart_tiles.cpp"
