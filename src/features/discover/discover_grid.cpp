#include "features/discover/discover_grid.h"

#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace nas::discover {

namespace {

constexpr int kTextBlock = 44;  // title and year under the poster
constexpr int kPosterDecodeWidth = DiscoverGridGeometry::kMaxCell * 2;
const Json kNoRow = Json::object();

}  // namespace

DiscoverGridGeometry DiscoverGridGeometry::forWidth(int width) {
    DiscoverGridGeometry g;
    const int usable = std::max(1, width - 2 * kGap);
    g.columns = std::max(1, int(std::ceil(double(usable + kGap) / double(kMaxCell + kGap))));
    const int cellWidth = std::max(1, (usable - (g.columns - 1) * kGap) / g.columns);
    g.cell = QSize(cellWidth, int(std::round(cellWidth / kRatio)));
    return g;
}

DiscoverGridModel::DiscoverGridModel(DiscoverController& controller, QObject* parent) : QAbstractListModel(parent), _controller(controller) {}

void DiscoverGridModel::setRows(const Json& rows) {
    const bool appended = rows.size() > _rows.size() && !_rows.empty() &&
                          std::equal(_rows.begin(), _rows.end(), rows.begin());
    if (appended) {
        const int first = int(_rows.size());
        beginInsertRows(QModelIndex(), first, int(rows.size()) - 1);
        _rows = rows;
        endInsertRows();
        return;
    }
    if (rows.size() == _rows.size() && rows.size() > 0) {
        // Same length: rows patched in place (a rating or a star).
        _rows = rows;
        emit dataChanged(index(0), index(int(_rows.size()) - 1));
        return;
    }
    beginResetModel();
    _rows = rows.is_array() ? rows : Json::array();
    endResetModel();
}

const Json& DiscoverGridModel::rowAt(int i) const { return i >= 0 && i < int(_rows.size()) ? _rows[std::size_t(i)] : kNoRow; }

int DiscoverGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant DiscoverGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Json& row = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return rowText(row, "title", rowText(row, "name"));
    case RatingRole:
        if (const auto rating = _controller.ratingOf(row)) return *rating;
        return {};
    case ui::kNasTileThumbRole:
        return _posterUrl ? _posterUrl(row) : QString();
    case RowRole:
        return index.row();
    default:
        return {};
    }
}

QRect DiscoverCardDelegate::posterRect(const QRect& cell) { return cell.adjusted(0, 0, 0, -kTextBlock); }

QRect DiscoverCardDelegate::starRect(const QRect& cell) {
    const QRect poster = posterRect(cell);
    return QRect(poster.right() - 34, poster.top() + 6, 28, 28);
}

void DiscoverCardDelegate::paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& tile) const {
    const auto* model = qobject_cast<const DiscoverGridModel*>(index.model());
    if (!model) return;
    QPainter* p = &painter;
    const Json& row = model->rowAt(index.row());
    const auto& colors = ui::nasTheme(_view).colors;
    const QRect cell = tile.rect.toRect();
    const QRect poster = posterRect(cell);
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(poster, 10, 10);
    p->fillPath(clip, colors.surfaceContainerHighestOrSurface());
    if (tile.image) {
        // The poster covers the card's picture area, cut to its shape (drawn scaled, never rescaled per paint).
        const QImage& image = *tile.image;
        const double scale = std::max(double(poster.width()) / image.width(), double(poster.height()) / image.height());
        const QSizeF shown(poster.width() / scale, poster.height() / scale);
        const QRectF source(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
        p->setClipPath(clip);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(QRectF(poster), image, source);
        p->setClipping(false);
    } else {
        ui::paintIcon(*p, ui::NasIcon::movie, QRectF(poster.center() - QPointF(20, 20), QSizeF(40, 40)), colors.onSurfaceVariantOrOnSurface());
    }
    if (tile.hovered) p->fillPath(clip, QColor(255, 255, 255, 24));
    // Rating badge, shown only for a rating above 0.
    if (const QVariant rating = index.data(DiscoverGridModel::RatingRole); rating.isValid()) {
        const QRect badge(poster.left() + 6, poster.top() + 6, 40, 22);
        QPainterPath pill;
        pill.addRoundedRect(badge, 11, 11);
        p->fillPath(pill, QColor(0, 0, 0, 150));
        p->setPen(QColor(255, 214, 0));
        p->drawText(badge, Qt::AlignCenter, QString::number(rating.toDouble(), 'f', 1));
    }
    const bool favorited = row.value("favorited", Json(false)) == Json(true);
    if (rowId(row)) {
        const QRect star = starRect(cell);
        QPainterPath round;
        round.addEllipse(star);
        p->fillPath(round, QColor(0, 0, 0, 120));
        ui::paintIcon(*p, favorited ? ui::NasIcon::starFilled : ui::NasIcon::star, QRectF(star.adjusted(4, 4, -4, -4)),
                      favorited ? QColor(255, 193, 7) : QColor(255, 255, 255));
    }
    const QRect titleRect(cell.left() + 2, poster.bottom() + 4, cell.width() - 4, 20);
    QFont font = _view->font();
    font.setBold(true);
    p->setFont(font);
    p->setPen(colors.onSurface);
    p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, titleRect.width()));
    const QString date = rowText(row, "release_date");
    p->setFont(_view->font());
    p->setPen(colors.onSurfaceVariantOrOnSurface());
    p->drawText(titleRect.translated(0, 18), Qt::AlignLeft | Qt::AlignVCenter, date.left(4));
}

DiscoverGridView::DiscoverGridView(QWidget* parent) : ui::NasTileGrid(ui::NasImageLoader::shared(), parent) {
    setObjectName("discoverGrid");
    verticalScrollBar()->setSingleStep(24);
    setDelegate(std::make_shared<DiscoverCardDelegate>(this));
    setThumbnails({}, kPosterDecodeWidth);
    connect(this, &NasTileGrid::contextRequested, this, &DiscoverGridView::cardMenuAsked);
    setMetrics([](int width) {
        const DiscoverGridGeometry g = DiscoverGridGeometry::forWidth(width);
        ui::NasTileMetrics m;
        m.columns = g.columns;
        m.cellWidth = g.cell.width();
        m.cellHeight = g.cell.height();
        m.spacing = DiscoverGridGeometry::kGap;
        m.padding = QMargins(DiscoverGridGeometry::kGap, 8, DiscoverGridGeometry::kGap, 0);
        return m;
    });
}

QRect DiscoverGridView::cardRect(int row) const { return cellRect(row).translated(0, -verticalScrollBar()->value()).toRect(); }

void DiscoverGridView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = event->button() == Qt::LeftButton ? rowAt(at) : -1;
    if (row >= 0) {
        if (DiscoverCardDelegate::starRect(cardRect(row)).contains(at)) emit starTapped(row);
        else emit cardOpened(row);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

}  // namespace nas::discover
