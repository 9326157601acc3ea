/*
 * Paints a collection as a grid of posters with titles. The model answers the thumbnail role with
 * a poster URL for each item, the grid passes the delegate a cell that may hold the decoded
 * picture, and the delegate draws the picture or a placeholder, the cover badge and the title. The
 * delegate reads the item from the model by row, so grid, delegate and model must all be given the
 * same model. Which item is the cover is asked through a callback at paint time, so a new cover
 * shows at the next repaint.
 */
#include "features/video/collections/video_collection_grid.h"

#include "features/video/cards/video_card_facts.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/format/layout_mode.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace nas {
namespace {

const QMargins kPadding(16, 8, 16, 16);
constexpr double kSpacing = 8;
constexpr double kCellAspect = 0.72;
constexpr int kCollectionPosterWidth = 480;
constexpr double kTitleGap = 4;
constexpr double kRadius = 4;

QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font(base);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The part of `image` that fills `target` when scaled to cover it, centred.
QRectF coverSource(const QSizeF& image, const QSizeF& target) {
    // The larger ratio wins, so both sides of the target are filled and the surplus of the other
    // side is cut. An image of 400x600 for a target of 200x200 gives scale 0.5, a shown part of
    // 400x400 and the source rectangle (0, 100, 400, 400). Both sizes must be non-empty because
    // both end up as divisors.
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return {(image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(), shown.height()};
}

class CollectionPosterDelegate : public ui::NasTileDelegate {
public:
    CollectionPosterDelegate(QWidget* host, VideoCollectionItemsModel* model, std::function<std::optional<QString>()> coverId)
        : _host(host), _model(model), _coverId(std::move(coverId)) {}

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        // The row is checked against the model before itemAt, since a paint may still come for a
        // row the model no longer has.
        if (!_host || cell.row >= _model->rowCount()) return;
        const VideoItem& item = _model->itemAt(cell.row);
        const ui::NasColorScheme& colors = ui::nasTheme(_host).colors;
        const QFont title = pixelFont(_host->font(), 14);
        const double titleHeight = QFontMetricsF(title).height();
        // The poster gets what the title line and its gap leave of the cell; a cell lower than
        // those two gives height 0 instead of a negative one.
        const QRectF poster(cell.rect.left(), cell.rect.top(), cell.rect.width(), std::max(0.0, cell.rect.height() - kTitleGap - titleHeight));

        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath rounded;
        rounded.addRoundedRect(poster, kRadius, kRadius);
        painter.setClipPath(rounded);
        // The empty poster is excluded here because coverSource would divide by a scale of zero.
        if (cell.image && !cell.image->isNull() && !poster.isEmpty()) {
            painter.drawImage(poster, *cell.image, coverSource(cell.image->size(), poster.size()));
        } else {
            painter.fillRect(poster, colors.surfaceContainerHighestOrSurface());
            ui::paintIcon(painter, ui::NasIcon::movie, QRectF(poster.center() - QPointF(16, 16), QSizeF(32, 32)), colors.onSurfaceVariantOrOnSurface());
        }
        // The title lies below the rounded poster area and would be cut away entirely if the clip
        // were still set.
        painter.setClipping(false);

        if (const std::optional<QString> cover = _coverId(); cover && *cover == item.id) {
            const QFont badgeFont = pixelFont(_host->font(), 10, QFont::DemiBold);
            const QString badge = nas::tr(QStringLiteral("video.collection.coverBadge"));
            ui::paintPictureChip(painter, poster.topLeft() + QPointF(4, 4), badge, colors.seedOrPrimary(), badgeFont, 1, kRadius);
        }

        // Starts from the poster's bottom edge, so poster, gap and title together fill the cell
        // exactly when it is high enough for them.
        const QRectF titleBox(cell.rect.left(), poster.bottom() + kTitleGap, cell.rect.width(), titleHeight);
        painter.setFont(title);
        painter.setPen(colors.onSurface);
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(title).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleBox.width()));
        painter.restore();
    }

private:
    // The host is the grid that holds this delegate; the guarded pointer turns null when the grid
    // is destroyed, and paint then returns at once.
    QPointer<QWidget> _host;
    // Not owned and not guarded: the model has to live as long as tiles are painted.
    VideoCollectionItemsModel* _model;
    std::function<std::optional<QString>()> _coverId;
};

}  // namespace

QString collectionPosterUrl(const QString& baseUrl, const QString& itemId) {
    // The encoding keeps characters such as & or # inside the id from ending the query value: a&b
    // is sent as a%26b.
    return baseUrl + QStringLiteral("/api/v1/video/poster?id=") + QString::fromLatin1(QUrl::toPercentEncoding(itemId));
}

// The base class is initialised before the member, so it still gets the full string and the move
// afterwards empties only the parameter.
VideoCollectionItemsModel::VideoCollectionItemsModel(QString baseUrl, QObject* parent)
    : VideoListModel(baseUrl, parent), _baseUrl(std::move(baseUrl)) {}

QVariant VideoCollectionItemsModel::data(const QModelIndex& index, int role) const {
    // Other roles, and rows outside the list, fall through to the base model.
    if (role == ui::kNasTileThumbRole && index.isValid() && index.row() < rowCount()) return collectionPosterUrl(_baseUrl, itemAt(index.row()).id);
    return VideoListModel::data(index, role);
}

ui::NasTileGrid* makeCollectionPosterGrid(VideoCollectionItemsModel* model, ui::NasImageLoader& loader, const std::optional<QString>& token,
                                          std::function<std::optional<QString>()> coverId) {
    // Created without a parent, so the caller has to place it in a layout or otherwise take it
    // over.
    auto* grid = new ui::NasTileGrid(loader);
    grid->setModel(model);
    grid->setDelegate(std::make_shared<CollectionPosterDelegate>(grid, model, std::move(coverId)));
    grid->setThumbnails(videoArtHeaders(token), kCollectionPosterWidth);
    grid->setMetrics([](int width) {
        ui::NasTileMetrics m;
        m.padding = kPadding;
        m.spacing = kSpacing;
        // A width of 632 leaves 600 after the padding. With 4 columns the cell is (600 - 3 * 8) /
        // 4 = 144 wide and 144 / 0.72 = 200 high, title included. The lower bounds of 1 keep a
        // very narrow grid from getting zero or negative sizes.
        const double usable = std::max(1, width - kPadding.left() - kPadding.right());
        m.columns = ui::gridColumns(usable);
        m.cellWidth = std::max(1.0, (usable - (m.columns - 1) * kSpacing) / m.columns);
        m.cellHeight = m.cellWidth / kCellAspect;
        return m;
    });
    return grid;
}

}  // namespace nas

#include "moc_video_collection_grid.cpp"
