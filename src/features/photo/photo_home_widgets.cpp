/*
 * Paints the tappable blocks of a page by hand with QPainter and arranges tiles in a row that
 * folds from four columns to two. Theme colours are looked up at paint time, and a left click
 * released inside a block runs the callback it was built with. A memory tile asks the loader for
 * its cover at two sizes: the small one is blurred, at once or on a worker, and becomes the
 * backdrop, while the large one is drawn whole above it. Loader callbacks and the blur coroutine
 * only store pictures or a failure flag and request a repaint, so painting has to cope with
 * whichever picture is still absent.
 */
#include "features/photo/photo_home_widgets.h"

#include "nas_core/api/background_work.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/blur.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/theme/style_scope.h"

#include <QUrl>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

// The release position is tested as well as the button, so a press that is dragged off the widget
// and let go outside does nothing.
bool tapped(QWidget* w, QMouseEvent* event) { return event->button() == Qt::LeftButton && w->rect().contains(event->position().toPoint()); }

// Takes and returns plain images and touches no widget, which lets the same function run directly
// in the constructor and on a worker thread.
QImage blurredBackdrop(const QImage& cover) { return ui::gaussianBlurred(cover, 26); }

// The picture as its worker fitted it; until the first fitting is done (a picture the loader held, shown in the tile's
// first frame), scaled as it paints.
void paintPicture(QPainter& painter, ui::PictureCut& picture, const QRectF& area, Qt::AspectRatioMode mode) {
    // Nothing is drawn for a null source. Otherwise the scaled drawing below runs only when
    // paint() returns false.
    const QImage& source = picture.source();
    if (source.isNull() || picture.paint(painter, area)) return;
    // A 720 by 480 source in a 200 by 150 area becomes 200 by 133.3 with KeepAspectRatio, leaving
    // bands of about 8 above and below. With KeepAspectRatioByExpanding it becomes 225 by 150 and
    // sticks out 12.5 on both sides, which the caller's clip has to cut.
    const QSizeF size = QSizeF(source.size()).scaled(area.size(), mode);
    painter.drawImage(QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height()), source);
}

}  // namespace

PhotoMemoryTile::PhotoMemoryTile(const PhotoContext& context, const std::optional<QString>& coverPath, QString title, QString subtitle, int height,
                                 std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _title(std::move(title)), _subtitle(std::move(subtitle)), _onTap(std::move(onTap)) {
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString());
    // Without a path no picture is requested and _hasCover stays false, so painting shows the
    // plain fill and shade and never the broken-picture icon.
    if (!coverPath || coverPath->isEmpty()) return;
    _hasCover = true;
    const MediaUrls media = context.media();
    ui::NasImageLoader& loader = context.loader();
    // A cover the loader holds already (the page was built again) is blurred at once, so that the tile's first frame
    // is whole; one that comes later is blurred off the UI thread, since a strong blur of every tile's cover cost a
    // frame when the covers came together.
    const QUrl backdropUrl(media.thumbnail(*coverPath, 240));
    if (const QImage held = loader.cached(backdropUrl, 240); !held.isNull()) {
        _backdrop.setSource(blurredBackdrop(held));
    } else {
        // The small size is enough here because the blur removes fine detail anyway.
        _backdropTicket = loader.load(backdropUrl, context.authHeaders(), 240, [this](const QImage& image) {
            if (image.isNull()) {
                // Both requests share this flag. It shows only while there is no cover picture, so
                // a failed backdrop does not hide a cover that has loaded.
                _failed = true;
                update();
            } else {
                runDetached(blurBackdropOffThread(image));
            }
        });
    }
    _coverTicket = loader.load(QUrl(media.thumbnail(*coverPath, 720)), context.authHeaders(), 720, [this](const QImage& image) {
        if (image.isNull()) _failed = true;
        // A failed load stores a null image, which keeps paintEvent on the branch that can draw
        // the icon.
        _cover.setSource(image);
        update();
    });
}

// The image is taken by value so that it lives in the coroutine frame while the worker runs; a
// reference to the loader's argument could dangle after the first suspension.
QCoro::Task<void> PhotoMemoryTile::blurBackdropOffThread(QImage image) {
    QPointer<PhotoMemoryTile> self(this);
    QFuture<QImage> blurring = QtConcurrent::run(nas::backgroundWork(), &blurredBackdrop, image);
    QImage blurred = co_await std::move(blurring);
    // The tile can be destroyed while the blur runs, since the page may be rebuilt meanwhile. No
    // member may be touched after the co_await before this test.
    if (!self) co_return;
    _backdrop.setSource(blurred);
    update();
}

void PhotoMemoryTile::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 14, 14);
    // The clip rounds the corners of everything painted after it and also cuts off the backdrop
    // where it is larger than the tile.
    painter.setClipPath(clip);
    painter.fillRect(rect(), c.surfaceContainerHighestOrSurface());
    paintPicture(painter, _backdrop, QRectF(rect()), Qt::KeepAspectRatioByExpanding);
    if (!_cover.source().isNull()) {
        // The cover is fitted whole, so the backdrop painted before it stays visible in the bands
        // beside or above it.
        paintPicture(painter, _cover, QRectF(rect()), Qt::KeepAspectRatio);
    } else if (_hasCover && _failed) {
        ui::paintIcon(painter, ui::NasIcon::brokenImage, QRectF((width() - 32) / 2.0, (height() - 32) / 2.0 - 16, 32, 32), c.onSurfaceVariantOrOnSurface());
    }
    // The shade is clear above 40 % of the height: only the part below it is filled.
    const double shadeTop = std::floor(height() * 0.4);
    // The fill starts on a whole pixel, the gradient at the exact fraction. At a height of 173
    // these are 69 and 69.2; the gradient extends its first, fully transparent colour upwards, so
    // the extra sliver stays clear.
    QLinearGradient shade(0, height() * 0.4, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 170));
    painter.fillRect(QRectF(0, shadeTop, width(), height() - shadeTop), shade);
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::Bold);
    QFont subFont = font();
    subFont.setPixelSize(12);
    const QRectF text = QRectF(rect()).adjusted(12, 0, -12, -10);
    // Room for two lines is reserved even when the subtitle needs one, so titles in tiles of equal
    // height end at the same level.
    const int subHeight = QFontMetrics(subFont).lineSpacing() * 2;
    painter.setPen(QColor(255, 255, 255, 220));
    painter.setFont(subFont);
    const QRectF subBox(text.left(), text.bottom() - subHeight, text.width(), subHeight);
    // At most two lines, each cut where it does not fit (a date in a narrow tile).
    const QString sub = ui::elidedLines(_subtitle, subFont, int(text.width()), 2).join(QLatin1Char('\n'));
    painter.drawText(subBox, Qt::AlignLeft | Qt::AlignBottom, sub);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    // The title wraps onto as many lines as a narrow tile needs, growing upwards from the subtitle.
    const int titleFlags = Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap;
    // Measured with the same font, width and flags as the drawing below; a difference would wrap
    // the text elsewhere and give the box a wrong height.
    const int titleHeight = QFontMetrics(titleFont).boundingRect(QRect(0, 0, int(text.width()), height()), titleFlags, _title).height();
    painter.drawText(QRectF(text.left(), subBox.top() - 2 - titleHeight, text.width(), titleHeight), titleFlags, _title);
}

void PhotoMemoryTile::mouseReleaseEvent(QMouseEvent* event) {
    // The callback may be empty, and calling an empty std::function throws.
    if (tapped(this, event) && _onTap) _onTap();
}

PhotoPromptBar::PhotoPromptBar(ui::NasIcon icon, std::optional<QColor> accent, const QString& title, const QString& subtitle, std::function<void()> onTap,
                               QWidget* parent)
    : QWidget(parent), _icon(icon), _accent(std::move(accent)), _title(title), _subtitle(subtitle), _onTap(std::move(onTap)) {
    setFixedHeight(68);
    setCursor(Qt::PointingHandCursor);
}

void PhotoPromptBar::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    // The fallback is resolved at paint time rather than stored, so a bar without its own accent
    // follows a theme change.
    const QColor accent = _accent.value_or(c.primary);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a thin outline, which is centred on the edge of the rectangle,
    // from being cut off at the widget's border.
    ui::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, c.surfaceContainerLow.isValid() ? c.surfaceContainerLow : c.surface,
                        ui::withOpacity(c.outlineVariantResolved(), 0.5));
    const QRectF tile(14, (height() - 40) / 2.0, 40, 40);
    ui::paintRoundedBox(painter, tile, 10, ui::withOpacity(accent, 0.16), Qt::transparent);
    ui::paintIcon(painter, _icon, tile.adjusted(9, 9, -9, -9), accent);
    ui::paintIcon(painter, ui::NasIcon::chevronRight, QRectF(width() - 36, (height() - 22) / 2.0, 22, 22), c.onSurfaceVariantOrOnSurface());
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::Bold);
    QFont subFont = font();
    subFont.setPixelSize(12);
    // The text starts 14 after the icon tile, which ends at 54, and stops 8 before the chevron. In
    // a bar 300 wide it is 188 wide and runs from 68 to 256, with the chevron at 264. The 44 of
    // height is split evenly between title and subtitle.
    const QRectF text(68, 12, width() - 68 - 44, height() - 24);
    painter.setFont(titleFont);
    painter.setPen(c.onSurface);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(_title, Qt::ElideRight, int(text.width())));
    painter.setFont(subFont);
    painter.setPen(c.onSurfaceVariantOrOnSurface());
    painter.drawText(QRectF(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(subFont).elidedText(_subtitle, Qt::ElideRight, int(text.width())));
}

void PhotoPromptBar::mouseReleaseEvent(QMouseEvent* event) {
    if (tapped(this, event) && _onTap) _onTap();
}

PhotoHomeCard::PhotoHomeCard(QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    // The layout makes the content a child of the card, so it is deleted with the card and painted
    // above its frame.
    layout->addWidget(content);
}

void PhotoHomeCard::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, c.surfaceContainerLow.isValid() ? c.surfaceContainerLow : c.surface,
                        ui::withOpacity(c.outlineVariantResolved(), 0.5));
}

PhotoHomeSearchBar::PhotoHomeSearchBar(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("homeSearchBar"));
    setFixedHeight(48);
    setCursor(Qt::PointingHandCursor);
}

void PhotoHomeSearchBar::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The radius is half the fixed height of 48, which makes both ends full half circles; the two
    // numbers have to change together.
    ui::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, c.surfaceContainerHighestOrSurface(), Qt::transparent);
    ui::paintIcon(painter, ui::NasIcon::search, QRectF(16, (height() - 22) / 2.0, 22, 22), c.onSurfaceVariantOrOnSurface());
    QFont f = font();
    f.setPixelSize(14);
    painter.setFont(f);
    painter.setPen(c.onSurfaceVariantOrOnSurface());
    // Ends 8 before the badge: at a width of 360 the hint runs from 50 to 300 and the badge begins
    // at 308.
    const QRectF hint(50, 0, width() - 110, height());
    painter.drawText(hint, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ui::elidedToWidth(painter.fontMetrics(), nas::tr(QStringLiteral("photo.home.searchHint")), int(hint.width())));
    const QRectF badge(width() - 52, (height() - 22) / 2.0, 36, 22);
    ui::paintRoundedBox(painter, badge, 11, ui::withOpacity(c.primary, 0.16), Qt::transparent);
    QFont b = font();
    b.setPixelSize(11);
    b.setWeight(QFont::Bold);
    painter.setFont(b);
    painter.setPen(c.primary);
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("AI"));
}

void PhotoHomeSearchBar::mouseReleaseEvent(QMouseEvent* event) {
    if (tapped(this, event) && _onTap) _onTap();
}

// Takes over every widget passed in, so the caller must not use a tile after the fourth again. The
// first four pointers must not be null.
PhotoTileRow::PhotoTileRow(const std::vector<QWidget*>& tiles, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kSpacing);
    for (size_t i = 0; i < 4; ++i) {
        // Blank widgets fill up the row, so _slots has four entries whatever the input and two
        // tiles keep the width they would have among four.
        QWidget* slot = i < tiles.size() ? tiles[i] : new QWidget;
        slot->setParent(this);
        _slots.push_back(slot);
    }
    for (size_t i = 4; i < tiles.size(); ++i) delete tiles[i];
    _tiles = int(std::min<size_t>(tiles.size(), 4));
    // _columns is still 0 here, so this first call gets past the early return in arrange() and
    // fills the grid.
    arrange(4);
}

void PhotoTileRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Four tiles of 150 and three gaps of 12 need 636: at 636 the row has four columns, at 635 it
    // has two.
    arrange(width() >= 4 * kNarrowestTile + 3 * kSpacing ? 4 : 2);
}

void PhotoTileRow::arrange(int columns) {
    // Most resizes keep the column count, and leaving here spares them a rebuild of the grid.
    if (columns == _columns) return;
    _columns = columns;
    auto* grid = static_cast<QGridLayout*>(layout());
    // removeWidget() only takes the slot out of the grid; it stays a child of this row and can be
    // added again at its new cell.
    for (QWidget* slot : _slots) grid->removeWidget(slot);
    // Stretch belongs to the column, not to the widgets in it, so columns 2 and 3 must be reset to
    // 0 or they would go on claiming width when empty.
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Slot 3 goes to row 0, column 3 with four columns and to row 1, column 1 with two.
    for (int i = 0; i < int(_slots.size()); ++i) grid->addWidget(_slots[size_t(i)], i / columns, i % columns, Qt::AlignTop);
    // Two by two, a second row of empty slots alone takes no room.
    const bool emptyRow = columns == 2 && _tiles <= 2;
    // Set on every change, not only when hiding, so that the slots come back when the row widens
    // to four columns. With three tiles the second row stays, its last slot blank.
    _slots[2]->setVisible(!emptyRow);
    _slots[3]->setVisible(!emptyRow);
}

// The row is returned without a parent, so the caller owns it until it is placed in a layout or
// given a parent.
QWidget* photoFourColumnRow(const std::vector<QWidget*>& tiles) { return new PhotoTileRow(tiles); }

}  // namespace nas

#include "moc_photo_home_widgets.cpp"
