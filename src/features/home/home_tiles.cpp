/*
 * Draws the pieces of the home page: a ratio bar, the content of a figure tile, and an application
 * tile that can be tapped or dragged. A figure tile builds its optional parts once, in its
 * constructor; later figures go through hasPartsOf and then setTile, which changes the existing
 * labels and bar in place. An application tile tells a tap from a drag by one timer: a release
 * while it still runs is a tap, its timeout starts the drag. A drag carries the app id as mime
 * data, and the tile it is dropped on hands that id to its callback, so no tile reorders anything
 * itself.
 */
#include "features/home/home_tiles.h"

#include "nas_core/app_registry.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/app_visuals.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {

HomeRatioBar::HomeRatioBar(double ratio, QWidget* parent) : QWidget(parent), _ratio(std::clamp(ratio, 0.0, 1.0)) {
    setFixedHeight(4);
}

// Clamps before comparing, so 1.2 after 1.0 counts as unchanged and causes no repaint.
void HomeRatioBar::setRatio(double ratio) {
    ratio = std::clamp(ratio, 0.0, 1.0);
    if (ratio == _ratio) return;
    _ratio = ratio;
    update();
}

void HomeRatioBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor track = ui::nasTextSecondary(this);
    track.setAlphaF(0.18F);
    p.setBrush(track);
    p.drawRoundedRect(rect(), 2, 2);
    p.setBrush(ui::nasTheme(this).colors.primary);
    // The filled part is a share of the current width: a ratio of 0.25 on a bar 200 pixels wide
    // fills 50.
    p.drawRoundedRect(QRectF(0, 0, width() * _ratio, height()), 2, 2);
}

// Tries the bold font one pixel smaller at a time and returns the first size whose text fits. With
// the defaults it measures 18 down to 12; 11 is returned unmeasured, so at the floor the text may
// still be wider than the width.
int homeValuePixelSize(const QString& text, int width, int preferred, int floor) {
    // A width of 0 means that no limit was given, as with the default of HomeTileContent.
    if (width <= 0) return preferred;
    QFont font;
    font.setWeight(QFont::Bold);
    for (int size = preferred; size > floor; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) return size;
    }
    return floor;
}

namespace {

// A tile with neither bar nor share has a caption, and so has one with a share; a bar without a
// share stands alone. Constructor and hasPartsOf both ask here, so they agree on the parts.
bool showsCaption(const HomeTile& tile) { return !tile.ratio || !tile.share.isEmpty(); }

ui::NasTextColor valueColor(bool stale) { return stale ? ui::NasTextColor::secondary() : ui::NasTextColor::onSurface(); }

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

// The pointers of parts the tile does not call for stay null, and that is how hasPartsOf and
// setTile later know what was built.
HomeTileContent::HomeTileContent(const HomeTile& tile, ui::NasIcon icon, int contentWidth, bool stale, QWidget* parent)
    : QWidget(parent), _tile(tile), _stale(stale), _contentWidth(contentWidth) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* glyph = new QLabel;
    glyph->setPixmap(ui::nasQIcon(icon, QColor(0x64, 0x74, 0x8B), 18).pixmap(18, 18));
    head->addWidget(glyph);
    _label = ui::makeLabel(tile.label, 13, QFont::Medium, ui::NasTextColor::secondary());
    head->addWidget(_label, 1);
    if (!tile.share.isEmpty()) {
        _share = ui::makeLabel(tile.share, 13, QFont::Bold, ui::NasTextColor::onSurface());
        head->addWidget(_share);
    }
    column->addLayout(head);
    _value = ui::makeLabel(tile.value, homeValuePixelSize(tile.value, contentWidth), QFont::Bold, valueColor(stale));
    _value->setObjectName("tileValue");
    column->addWidget(_value);
    if (tile.ratio) {
        _bar = new HomeRatioBar(*tile.ratio);
        column->addWidget(_bar);
    }
    if (showsCaption(tile)) {
        _caption = ui::makeLabel(tile.caption, 12, QFont::Normal, ui::NasTextColor::secondary());
        _caption->setObjectName("tileCaption");
        column->addWidget(_caption);
    }
}

bool HomeTileContent::hasPartsOf(const HomeTile& tile) const {
    // Each test compares what the new tile needs with whether the matching pointer is set. If one
    // differs, the content has to be built anew, as setTile neither adds nor removes parts.
    return tile.share.isEmpty() == !_share && tile.ratio.has_value() == bool(_bar) && showsCaption(tile) == bool(_caption);
}

void HomeTileContent::setTile(const HomeTile& tile, bool stale) {
    if (tile == _tile && stale == _stale) return;
    setTextIfChanged(_label, tile.label);
    if (_share) setTextIfChanged(_share, tile.share);
    // The size depends on the text, so it is worked out again with each new value: a longer one
    // may shrink the type, a shorter one lets it grow back towards the preferred size.
    if (tile.value != _tile.value) {
        QFont font = _value->font();
        font.setPixelSize(homeValuePixelSize(tile.value, _contentWidth));
        if (font != _value->font()) _value->setFont(font);
        _value->setText(tile.value);
    }
    if (stale != _stale) _value->setTextColor(valueColor(stale));
    if (_bar && tile.ratio) _bar->setRatio(*tile.ratio);
    if (_caption) setTextIfChanged(_caption, tile.caption);
    // Stored last, because the comparisons above need the previous tile and stale flag.
    _tile = tile;
    _stale = stale;
}

HomeAppTile::HomeAppTile(const QString& appId, double width, double box, bool draggable, std::function<void()> onTap,
                         std::function<void(const QString&)> onDrop, QWidget* parent)
    : QWidget(parent), _appId(appId), _box(box), _draggable(draggable), _onTap(std::move(onTap)),
      _onDrop(std::move(onDrop)) {
    setObjectName("appTile:" + appId);
    setFixedWidth(int(width));
    // Needs the fixed width set just before, since shownName wraps its lines against width().
    const int lines = int(shownName().count(QLatin1Char('\n'))) + 1;
    // Box, a gap of 8, and at least 20 for the name. With a box of 60 and a line spacing of 16,
    // one line gives 60 + 8 + 20 = 88 and two lines give 60 + 8 + 32 = 100. nameRect relies on the
    // same gap.
    setFixedHeight(int(box) + 8 + std::max(20, lines * QFontMetrics(nameFont(font())).lineSpacing()));
    setCursor(Qt::PointingHandCursor);
    setAcceptDrops(draggable);
    _longPress.setSingleShot(true);
    _longPress.setInterval(kLongPressMs);
    connect(&_longPress, &QTimer::timeout, this, &HomeAppTile::startDrag);
}

void HomeAppTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_dragging) p.setOpacity(0.25);
    const AppDescriptor* d = AppRegistry::byId(_appId);
    const ui::NasTheme& theme = ui::nasTheme(this);
    const double grow = _dropHover ? 1.08 : 1.0;
    const double side = _box * grow;
    // Under a hovering drag the box grows around its own centre: 60 becomes 64.8, starting 2.4
    // further left and higher. The name below does not move.
    const QRectF box((width() - side) / 2, (_box - side) / 2 + 2, side, side);
    ui::fillRoundedRect(p, box, side * 0.28, tileFill(_appId, theme));
    // From a box of 80 on the icon stays at 40; below that it scales, so a box of 60 gets 31.2.
    const double icon = _box >= 80 ? 40 : _box * 0.52;
    const QRectF iconBox(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon);
    ui::paintIcon(p, AppVisuals::iconFor(d ? d->icon : QString()), iconBox, iconColor(_appId, theme));
    p.setFont(nameFont(p.font()));
    p.setPen(ui::nasTheme(this).colors.onSurface);
    p.drawText(nameRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shownName());
}

QColor HomeAppTile::tileFill(const QString& appId, const ui::NasTheme& theme) {
    // An id the registry does not know takes the theme's primary colour.
    const QColor accent = AppRegistry::byId(appId) ? AppVisuals::accentFor(appId).first : theme.colors.primary;
    return ui::withOpacity(accent, 0.14);
}

// The app's accent, made lighter (dark scheme) or darker (light scheme) where it would not stand out from its tile:
// the grey accents of accounts and terminal are barely visible on the dark page otherwise.
QColor HomeAppTile::iconColor(const QString& appId, const ui::NasTheme& theme) {
    const QColor accent = AppRegistry::byId(appId) ? AppVisuals::accentFor(appId).first : theme.colors.primary;
    // The tile fill is translucent, so the contrast is judged against the fill laid over the
    // surface colour, which is what the eye sees behind the icon.
    return ui::readableOn(accent, ui::compositeOver(tileFill(appId, theme), theme.colors.surface), kIconContrast);
}

QFont HomeAppTile::nameFont(QFont font) {
    font.setPixelSize(13);
    return font;
}

// A name wider than the cell wraps onto a second line (at a word; a single long word is elided).
QString HomeAppTile::shownName() const {
    const AppDescriptor* d = AppRegistry::byId(_appId);
    const QString name = nas::tr(d ? d->nameKey : _appId);
    const QFontMetrics metrics(nameFont(font()));
    QStringList lines;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + ' ' + word) <= width()) lines.back() += ' ' + word;
        else lines << word;
    }
    // Everything from the second line on is joined into one, so three wrapped lines become the
    // first and "second third", which is then elided. The height computed in the constructor thus
    // covers two lines at most.
    if (lines.size() > kNameLines) lines = lines.mid(0, kNameLines - 1) << QStringList(lines.mid(kNameLines - 1)).join(' ');
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, width());
    return lines.join(QLatin1Char('\n'));
}

QRectF HomeAppTile::nameRect() const { return QRectF(0, _box + 8, width(), height() - _box - 8); }

void HomeAppTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _draggable) _longPress.start();
    QWidget::mousePressEvent(event);
}

void HomeAppTile::mouseReleaseEvent(QMouseEvent* event) {
    // Without dragging no timer is started, so a press of whatever length counts as a tap. On a
    // draggable tile a timer that has run out means the drag has begun, and the release must not
    // open the app.
    const bool wasPending = _longPress.isActive() || !_draggable;
    _longPress.stop();
    if (event->button() == Qt::LeftButton && wasPending && rect().contains(event->position().toPoint()) && _onTap) {
        _onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void HomeAppTile::startDrag() {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kMimeType, _appId.toUtf8());
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    // Grabbed before _dragging is set, or the picture under the pointer would get the faded look
    // of the tile left behind.
    QPixmap image = grab();
    QPixmap faded(image.size());
    faded.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the drag.
        QPainter p(&faded);
        p.setOpacity(0.9);
        p.drawPixmap(0, 0, image);
    }
    drag->setPixmap(faded);
    _dragging = true;
    update();
    drag->exec(Qt::MoveAction);
    _dragging = false;
    update();
}

void HomeAppTile::dragEnterEvent(QDragEnterEvent* event) {
    const QString dragged = QString::fromUtf8(event->mimeData()->data(kMimeType));
    // Foreign data and the tile's own id are left unaccepted, so they get no highlight.
    if (!event->mimeData()->hasFormat(kMimeType) || dragged == _appId) return;
    _dropHover = true;
    update();
    event->acceptProposedAction();
}

void HomeAppTile::dragLeaveEvent(QDragLeaveEvent*) {
    _dropHover = false;
    update();
}

void HomeAppTile::dropEvent(QDropEvent* event) {
    // A drop is not followed by a leave event, so the highlight has to be cleared here as well.
    _dropHover = false;
    update();
    const QString dragged = QString::fromUtf8(event->mimeData()->data(kMimeType));
    if (dragged.isEmpty() || dragged == _appId) return;
    event->acceptProposedAction();
    if (_onDrop) _onDrop(dragged);
}

}  // namespace nas

#include "moc_home_tiles.cpp"
