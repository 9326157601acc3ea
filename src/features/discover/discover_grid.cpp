#include "features/discover/discover_grid.h"

#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QContextMenuEvent>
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
    _tickets.clear();  // loads for cards no longer listed are dropped
    endResetModel();
}

const Json& DiscoverGridModel::rowAt(int i) const { return i >= 0 && i < int(_rows.size()) ? _rows[std::size_t(i)] : kNoRow; }

int DiscoverGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QImage DiscoverGridModel::posterFor(int row) const {
    if (!_posterUrl) return {};
    const QString url = _posterUrl(rowAt(row));
    if (url.isEmpty()) return {};
    // The loader's cache holds the pictures within its byte budget; the grid keeps only the loads under way.
    auto& loader = ui::NasImageLoader::shared();
    if (const QImage cached = loader.cached(QUrl(url), kPosterDecodeWidth); !cached.isNull()) return cached;
    if (_tickets.contains(url)) return {};
    QPointer<DiscoverGridModel> guard(const_cast<DiscoverGridModel*>(this));
    _tickets.insert(url, loader.load(QUrl(url), {}, kPosterDecodeWidth, [guard, url, row](const QImage&) {
        if (!guard) return;
        guard->_tickets.remove(url);
        if (row < guard->rowCount()) emit guard->dataChanged(guard->index(row), guard->index(row), {PosterRole});
    }));
    return {};
}

QVariant DiscoverGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Json& row = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return rowText(row, "title", rowText(row, "name"));
    case RatingRole:
        if (const auto rating = _controller.ratingOf(row)) return *rating;
        return {};
    case PosterRole:
        return posterFor(index.row());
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

QSize DiscoverCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (const auto* view = qobject_cast<const DiscoverGridView*>(option.widget)) return view->geometryNow().cell;
    return QSize(DiscoverGridGeometry::kMaxCell, int(DiscoverGridGeometry::kMaxCell / DiscoverGridGeometry::kRatio));
}

void DiscoverCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const DiscoverGridModel*>(index.model());
    if (!model) return;
    const Json& row = model->rowAt(index.row());
    const auto& colors = ui::nasTheme(option.widget).colors;
    const QRect cell = option.rect;
    const QRect poster = posterRect(cell);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(poster, 10, 10);
    p->fillPath(clip, colors.surfaceContainerHighestOrSurface());
    const QImage image = index.data(DiscoverGridModel::PosterRole).value<QImage>();
    if (!image.isNull()) {
        p->setClipPath(clip);
        const QImage scaled = image.scaled(poster.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p->drawImage(poster, scaled, QRect((scaled.width() - poster.width()) / 2, (scaled.height() - poster.height()) / 2, poster.width(), poster.height()));
        p->setClipping(false);
    } else {
        ui::paintIcon(*p, ui::NasIcon::movie, QRectF(poster.center() - QPointF(20, 20), QSizeF(40, 40)), colors.onSurfaceVariantOrOnSurface());
    }
    if (option.state & QStyle::State_MouseOver) p->fillPath(clip, QColor(255, 255, 255, 24));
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
    QFont font = option.font;
    font.setBold(true);
    p->setFont(font);
    p->setPen(colors.onSurface);
    p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, titleRect.width()));
    const QString date = rowText(row, "release_date");
    p->setFont(option.font);
    p->setPen(colors.onSurfaceVariantOrOnSurface());
    p->drawText(titleRect.translated(0, 18), Qt::AlignLeft | Qt::AlignVCenter, date.left(4));
    p->restore();
}

DiscoverGridView::DiscoverGridView(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setItemDelegate(new DiscoverCardDelegate(this));
    setViewportMargins(DiscoverGridGeometry::kGap, 0, 0, 0);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    relayoutCells();
}

void DiscoverGridView::relayoutCells() {
    // The cells fill the viewport: the left gap is the viewport margin, the right one part of the last cell's slot.
    const int scrollbar = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : verticalScrollBar()->sizeHint().width();
    _geometry = DiscoverGridGeometry::forWidth(std::max(1, contentsRect().width() - scrollbar - 1));
    setGridSize(_geometry.cell + QSize(DiscoverGridGeometry::kGap, DiscoverGridGeometry::kGap));
}

void DiscoverGridView::resizeEvent(QResizeEvent* event) {
    relayoutCells();
    QListView::resizeEvent(event);
}

void DiscoverGridView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const QRect cell = visualRect(index);
        const QRect card(cell.topLeft(), _geometry.cell);
        if (DiscoverCardDelegate::starRect(card).contains(event->position().toPoint())) emit starTapped(index.row());
        else if (card.contains(event->position().toPoint())) emit cardOpened(index.row());
    }
    QListView::mouseReleaseEvent(event);
}

void DiscoverGridView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) emit cardMenuAsked(index.row(), event->globalPos());
}

}  // namespace nas::discover
