/*
 * Shows the controller's albums or artists as a grid of cover tiles. The model mirrors the
 * controller's rows as a list of names, and sync() turns the difference between the two into
 * insert or reset signals. The delegate reads a row through the model when it paints and keeps the
 * covers it has scaled and rounded. The grid sets the columns, passes taps and menu choices on,
 * and asks the controller for further pages on scrolling or while the tiles leave room below.
 */
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"

#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/common/music_paging.h"
#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_network_image.h"
#include "nas_core/detached_task.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace nas::music {

namespace {

constexpr int kCoverRequestSize = 200;
constexpr double kTextBlock = 54;
// The covers kept at their drawn size: a window of tiles several times over.
constexpr qsizetype kRenderedCoverBytes = 24LL * 1024 * 1024;

// The packaged picture of a tile without a cover: one of the 20 "other" covers, the same for the same name.
// Worked out once per name: seeding the generator costs more than painting the tile.
QString fallbackPictureOf(const QString& name) {
    static QHash<QString, QString> kept;
    constexpr int kMaxKept = 20000;
    if (const auto it = kept.constFind(name); it != kept.constEnd()) return *it;
    // Emptying the whole table bounds its size and loses nothing but time, as a name gives the
    // same picture when it is worked out again.
    if (kept.size() >= kMaxKept) kept.clear();
    QRandomGenerator generator(quint32(qHash(name)));
    return *kept.insert(name, QStringLiteral("musicCover/other") + QString::number(generator.bounded(20) + 1) + QStringLiteral(".jpg"));
}

class AlbumArtistTileDelegate final : public ui::NasTileDelegate {
public:
    AlbumArtistTileDelegate(const AlbumArtistListController& controller, const AlbumArtistRowsModel& model, const AlbumArtistListGrid& view)
        : _controller(controller), _model(model), _view(view), _name(view.font()), _count(view.font()), _badge(view.font()) {
        _name.setPixelSize(13);
        _name.setWeight(QFont::Medium);
        _count.setPixelSize(12);
        _badge.setPixelSize(10);
        _badge.setBold(true);
    }

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        const AlbumArtistGroupItem* item = _model.rowAt(index.row());
        // The model can give no item for a row the view still has, when the controller's rows have
        // shrunk before sync() ran.
        if (!item) return;
        const ui::NasColorScheme& colors = ui::nasTheme(&_view).colors;
        painter.setRenderHint(QPainter::Antialiasing);
        const double cover = cell.rect.width() * 0.98;
        const double scale = cell.hovered && !_view.scrolling() ? 1.02 : 1.0;
        // A hovered cover grows about its own centre. On a tile 150 wide the cover is 147, or
        // 149.94 when hovered, and its top moves up by 1.47.
        const QRectF box(cell.rect.center().x() - cover * scale / 2, cell.rect.top() + cover * (1 - scale) / 2, cover * scale, cover * scale);
        painter.save();
        if (cell.image && !cell.image->isNull()) {
            painter.drawPixmap(box.topLeft().toPoint(), coverAt(*cell.image, box.size()));
        } else {
            QColor tint = colors.surfaceContainerHighestOrSurface();
            tint.setAlphaF(0.4F);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawRoundedRect(box, 4, 4);
            painter.drawPixmap(box.topLeft().toPoint(), coverAt(musicPackagedPicture(fallbackPictureOf(item->name)), box.size()));
        }
        paintBadge(painter, box);
        painter.restore();

        const QFontMetrics nameMetrics(_name), countMetrics(_count);
        // Placed by the plain cover size, not the hovered one, so the words stay still while the
        // cover grows. The gap of 6 and the height of 46 fit within kTextBlock.
        const QRectF text(cell.rect.left(), cell.rect.top() + cover + 6, cell.rect.width(), 46);
        painter.setFont(_name);
        painter.setPen(colors.onSurface);
        painter.drawText(QRectF(text.left(), text.top(), text.width(), nameMetrics.height()), Qt::AlignCenter,
                         nameMetrics.elidedText(item->name, Qt::ElideRight, int(text.width())));
        painter.setFont(_count);
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        painter.drawText(QRectF(text.left(), text.top() + nameMetrics.height() + 2, text.width(), countMetrics.height()), Qt::AlignCenter,
                         countText("music_song_count", std::max<qint64>(0, item->indexCount)));
    }

private:
    // The cover scaled to the drawn size and rounded, made once: scaling and clipping a picture on every paint
    // costs more than a scrolling frame has.
    QPixmap coverAt(const QImage& image, const QSizeF& size) const {
        // Sizes are in device pixels from here on: a cover of 147 on a screen of ratio 2 is made
        // 294 pixels wide.
        const qreal ratio = _view.devicePixelRatioF();
        const QSize pixels = (size * ratio).toSize();
        // The picture's cache key and the pixel size together name a cover, so a resize, a hover
        // or a move to a screen of another ratio makes its own copy.
        const QString key = QString::number(image.cacheKey()) + u'@' + QString::number(pixels.width()) + u'x' + QString::number(pixels.height());
        if (const QPixmap* made = _covers.object(key)) return *made;
        // Scaled once to cover the square, cut to it, then rounded by an untransformed brush.
        QImage scaled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Cuts evenly from both sides. A 300 by 200 picture for a square of 294 is first scaled to
        // 441 by 294, then cut from x = 73.
        scaled = scaled.copy((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2, pixels.width(), pixels.height())
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPixmap made(pixels);
        made.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the pixmap is copied and returned.
            QPainter painter(&made);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QBrush(scaled));
            painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), 4 * ratio, 4 * ratio);
        }
        // Set only after painting, which worked in device pixels; set earlier, it would scale the
        // painter's coordinates once more.
        made.setDevicePixelRatio(ratio);
        // The cost is the size in bytes, so covers of 294 by 294 take 345,744 each and about 72
        // fit. The cache owns its copy and may delete it at once if it exceeds the limit, which is
        // why the local pixmap is returned.
        _covers.insert(key, new QPixmap(made), qsizetype(pixels.width()) * pixels.height() * 4);
        return made;
    }

    void paintBadge(QPainter& painter, const QRectF& box) const {
        const QString label = _controller.badgeLabel();
        if (label.isEmpty()) return;
        const QSizeF size = ui::pictureChipSize(label, _badge);
        // Set from the box as drawn, so the badge moves with the corner of a hovered cover.
        ui::paintPictureChip(painter, QPointF(box.right() - size.width() - 6, box.top() + 6), label, QColor(0, 0, 0, 140), _badge);
    }

    const AlbumArtistListController& _controller;
    const AlbumArtistRowsModel& _model;
    const AlbumArtistListGrid& _view;
    QFont _name, _count, _badge;
    mutable QCache<QString, QPixmap> _covers{kRenderedCoverBytes};
};

}  // namespace

// Fits as many columns of about 150 as the width holds, from 2 to 10: a width of 1000 gives 6, and
// 200 still gives 2. The ratio allows for the text block, so a tile 150 wide comes out 147 + 54 =
// 201 high.
GridMetrics GridMetrics::forWidth(double width) {
    GridMetrics m;
    m.columns = std::clamp(int(width / 150), 2, 10);
    m.tileWidth = std::max(1.0, (width - (m.columns - 1) * m.spacing) / m.columns);
    m.coverSize = 0.98 * m.tileWidth;
    m.childAspectRatio = m.tileWidth / (m.coverSize + kTextBlock);
    return m;
}

AlbumArtistRowsModel::AlbumArtistRowsModel(AlbumArtistListController& controller, QObject* parent)
    : QAbstractListModel(parent), _controller(controller) {
    sync();
}

int AlbumArtistRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_shownNames.size()); }

// Checks both lists, as the controller's rows can change before sync() updates the names. The
// pointer leads into the controller's vector and holds only until those rows change.
const AlbumArtistGroupItem* AlbumArtistRowsModel::rowAt(int row) const {
    const auto& rows = _controller.rows();
    return row >= 0 && std::size_t(row) < rows.size() && std::size_t(row) < _shownNames.size() ? &rows[std::size_t(row)] : nullptr;
}

QVariant AlbumArtistRowsModel::data(const QModelIndex& index, int role) const {
    const AlbumArtistGroupItem* item = rowAt(index.row());
    if (!item) return {};
    if (role == ui::kNasTileThumbRole) {
        const QString path = item->firstFilePath.trimmed();
        return path.isEmpty() ? QString() : ApiController::instance().getMusicCoverUrl(path, kCoverRequestSize);
    }
    if (role == Qt::DisplayRole) return item->name;
    return {};
}

// Brings the names in line with the controller's rows and tells the view. It has to run after the
// rows change, since rowCount() goes by the names.
void AlbumArtistRowsModel::sync() {
    const auto& rows = _controller.rows();
    const std::size_t shown = _shownNames.size();
    // The size test comes first because the comparison reads as many rows as there are names. With
    // 30 names shown and 60 rows that begin with the same 30, rows 30 to 59 are inserted; an empty
    // model takes its first page this way too.
    const bool appended = rows.size() > shown &&
                          std::equal(_shownNames.begin(), _shownNames.end(), rows.begin(), [](const QString& name, const auto& row) { return name == row.name; });
    if (appended) {
        beginInsertRows({}, int(shown), int(rows.size()) - 1);
        for (std::size_t i = shown; i < rows.size(); ++i) _shownNames.push_back(rows[i].name);
        endInsertRows();
        return;
    }
    // The same names in the same order send the view no signal.
    if (rows.size() == shown && appended == false &&
        std::equal(_shownNames.begin(), _shownNames.end(), rows.begin(), [](const QString& name, const auto& row) { return name == row.name; }))
        return;
    beginResetModel();
    _shownNames.clear();
    for (const auto& row : rows) _shownNames.push_back(row.name);
    endResetModel();
}

AlbumArtistListGrid::AlbumArtistListGrid(AlbumArtistListController& controller, std::function<void(const QString&)> onOpen, QWidget* parent,
                                         ui::NasImageLoader* loader)
    : ui::NasTileGrid(loader ? *loader : ui::NasImageLoader::shared(), parent),
      _controller(controller),
      _model(new AlbumArtistRowsModel(controller, this)),
      _onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("albumArtistListGrid"));
    setModel(_model);
    setDelegate(std::make_shared<AlbumArtistTileDelegate>(controller, *_model, *this));
    setMetrics([](int width) {
        // The letter lane is taken off the width here and given back as right padding, so the
        // columns never run under it.
        const GridMetrics g = GridMetrics::forWidth(width - kLetterLane);
        ui::NasTileMetrics m;
        m.padding = QMargins(0, 0, kLetterLane, 0);
        m.columns = g.columns;
        m.cellWidth = g.tileWidth;
        m.cellHeight = g.tileWidth / g.childAspectRatio;
        m.spacing = g.spacing;
        return m;
    });
    connect(this, &ui::NasTileGrid::tapped, this, [this](int row) {
        if (const AlbumArtistGroupItem* item = _model->rowAt(row); item && _onOpen) _onOpen(item->name);
    });
    connect(this, &ui::NasTileGrid::contextRequested, this, [this](int row, QPoint globalPos) {
        const AlbumArtistGroupItem* item = _model->rowAt(row);
        if (!item) return;
        // A copy, because a refresh can replace the rows while the menu is open and leave the
        // pointer dangling.
        const AlbumArtistGroupItem chosen = *item;
        QPointer<AlbumArtistListGrid> self(this);
        std::vector<ui::NasMenuEntry> entries = {
            {MusicCompatTr::tr(QStringLiteral("open")), ui::NasIcon::openInNew, [self, chosen] {
                 if (self && self->_onOpen) self->_onOpen(chosen.name);
             }},
            ui::NasMenuEntry::divider(),
            {MusicCompatTr::tr(QStringLiteral("add_to_play_list")), ui::NasIcon::playlistAdd, [self, chosen] {
                 if (self) runDetached(self->_controller.addToPlayList(chosen));
             }},
        };
        auto* menu = new ui::NasMenuPopup(entries, this);
        menu->setObjectName(QStringLiteral("albumArtistTileMenu"));
        menu->popupAt(globalPos);
    });
    _scrollSettle.setSingleShot(true);
    _scrollSettle.setInterval(kScrollingMs);
    // Repaints when the scroll timer runs out, since the delegate draws a hovered tile without its
    // growth while scrolling() holds.
    connect(&_scrollSettle, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        QPointer<AlbumArtistListController> target(&_controller);
        attachPagedScroll(
            verticalScrollBar(),
            [target] {
                if (target) runDetached(target->loadMore(true));
            },
            [this] { _scrollSettle.start(); });
    });
}

// Asks for a further page when the tiles end near or above the bottom edge, where there may be
// nothing to scroll and so no scroll signal to load more. It counts as a scroll call, so a failed
// page is not asked for again from here.
void AlbumArtistListGrid::loadWhileUnfilled() {
    if (!_controller.hasMore() || _controller.loading() || _controller.loadingMore() || _controller.rows().empty()) return;
    if (std::size_t(_model->rowCount()) != _controller.rows().size()) return;  // the tiles shown are not the rows yet
    // From the cells and the footer, not the scroll range, which follows the rows only once they are laid out.
    if (!isVisible() || viewport()->height() <= 0) return;
    // What is left below the visible part; it is negative when the content is shorter than the
    // viewport.
    if (contentHeight() - verticalScrollBar()->value() - viewport()->height() > kPagedScrollWithin) return;
    runDetached(_controller.loadMore(true));
}

bool AlbumArtistListGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return ui::NasTileGrid::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // Off the tiles there is no item, and a tip still showing from another tile is hidden.
    if (const AlbumArtistGroupItem* item = _model->rowAt(rowAt(help->pos())))
        QToolTip::showText(help->globalPos(), ui::plainToolTip(item->name), viewport());
    else
        QToolTip::hideText();
    return true;
}

// Rounds up to steps of 50 so that small changes of width keep the same decode size: 147 gives
// 150, while 294 is held to the 200 that covers are requested at.
int AlbumArtistListGrid::coverDecodeWidthFor(double drawnPixels) {
    constexpr int step = 50;
    return std::clamp(int(std::ceil(drawnPixels / step)) * step, step, kCoverRequestSize);
}

void AlbumArtistListGrid::resizeEvent(QResizeEvent* event) {
    ui::NasTileGrid::resizeEvent(event);
    const int decodeWidth = coverDecodeWidthFor(metrics().cellWidth * 0.98 * devicePixelRatioF());
    // Thumbnails are set again only when the step changes, not on every pixel of a resize.
    if (decodeWidth != _decodeWidth) {
        _decodeWidth = decodeWidth;
        setThumbnails({}, decodeWidth);
    }
    // Comes after the base class has handled the new size, as a taller or wider view may leave
    // room for another page.
    loadWhileUnfilled();
}

}  // namespace nas::music
