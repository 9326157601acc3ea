/*
 * Places and paints the track rows. The layout functions compute the parts from the row's
 * rectangle and its mode, so the painter and the table's mouse handling agree on where the heart
 * and the more button lie. paint reads the item through the model, then the selection, hover and
 * player state, and draws from the hover shade up to the selection tint. Covers pass through two
 * caches: packaged pictures by name and size, and finished rounded covers by source and size.
 */
#include "features/music/shell/sub_list/view/music_sub_list_rows.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/ui/custom_network_image.h"
#include "features/music/shell/compat/ui/wave_spinner.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_row_facts.h"
#include "features/music/shell/sub_list/view/music_sub_list_table.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QHash>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace nas::music {

namespace {

constexpr QColor kHeartRed{0xE5, 0x39, 0x35};

void paintCheck(QPainter& painter, const QRectF& mark, bool checked, const ui::NasColorScheme& colors) {
    painter.setPen(QPen(checked ? colors.primary : colors.outlineVariantResolved(), 1.4));
    painter.setBrush(checked ? colors.primary : QColor(Qt::transparent));
    painter.drawRoundedRect(mark, 3, 3);
    if (checked) ui::paintIcon(painter, ui::NasIcon::check, mark.adjusted(2.5, 2.5, -2.5, -2.5), Qt::white);
}

void paintWave(QPainter& painter, const QRectF& box, double phase, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QRectF& bar : WaveSpinner::barsAt(phase, box.width(), 6)) {
        const QRectF placed = bar.translated(box.topLeft());
        painter.drawRoundedRect(placed, placed.width() / 2, placed.width() / 2);
    }
}

}  // namespace

// Fills a table that lives as long as the program and drops nothing; a picture that can't be read
// is stored as a null image too, which the caller has to test for. The reference points into that
// table: use it before the next call, since an insert may move the entries. There is no lock, so
// calls belong on one thread.
const QImage& musicPackagedPictureAt(const QString& name, int side) {
    static QHash<QString, QImage> scaled;
    const QString key = name + u'@' + QString::number(side);
    auto it = scaled.find(key);
    if (it == scaled.end()) {
        const QImage full = musicPackagedPicture(name);
        // Expanding keeps the proportions and covers the square: at side 92 a 400 by 200 picture
        // becomes 184 by 92, its overhang still there.
        QImage made = full.isNull() ? QImage()
                                    : full.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        it = scaled.insert(key, std::move(made));
    }
    return *it;
}

QRectF MusicSubListRowLayout::lead(const QRectF& row) { return {row.left() + kPadding, row.top(), kLead, row.height()}; }

QRectF MusicSubListRowLayout::phoneCheck(const QRectF& row) {
    return {row.left() + kPadding, row.center().y() - 9, 18, 18};
}

// Centres the cover in the row's height, right of what stands before it. With the row at 0 it
// starts at 12 on a phone, at 40 there in multi-select mode (18 for the box and 10 of gap), and at
// 50 on the desktop, where the check box takes the number's cell and moves nothing.
QRectF MusicSubListRowLayout::cover(const QRectF& row, bool phone, bool multiSelect) {
    double left = row.left() + kPadding;
    if (!phone) left += kLead + 12;
    else if (multiSelect) left += 18 + 10;
    return {left, row.center().y() - kCover / 2, kCover, kCover};
}

// Counts back from the right edge past the padding and the duration: in a row from 0 to 800 the
// heart spans 680 to 716 and the duration 716 to 788. The table tests releases against this same
// rectangle.
QRectF MusicSubListRowLayout::heart(const QRectF& row) {
    return {row.right() - kPadding - kDuration - kButton, row.center().y() - kButton / 2, kButton, kButton};
}

QRectF MusicSubListRowLayout::duration(const QRectF& row) { return {row.right() - kPadding - kDuration, row.top(), kDuration, row.height()}; }

// Keeps half the padding to the edge: in a row 400 wide the button spans 358 to 394. The icon
// drawn in it is 20 wide, and the rest widens the target.
QRectF MusicSubListRowLayout::more(const QRectF& row) {
    return {row.right() - kPadding / 2 - kButton, row.center().y() - kButton / 2, kButton, kButton};
}

// Fills the gap between the cover and the first control to its right. On a phone row 400 wide that
// is 70 to 354; in a row too narrow for both, the width stops at 0 instead of turning negative.
QRectF MusicSubListRowLayout::texts(const QRectF& row, bool phone, bool multiSelect) {
    const double left = cover(row, phone, multiSelect).right() + 12;
    const double right = phone ? more(row).left() - 4 : heart(row).left() - 12;
    return {left, row.top(), std::max(0.0, right - left), row.height()};
}

// Keeps references to the controller, the model and the view, so all three must outlive the
// delegate's use. Font metrics have no default constructor, so they start from the fonts before
// these are sized.
MusicSubListRowDelegate::MusicSubListRowDelegate(const MusicSubListController& controller, const MusicSubListRowsModel& model,
                                                 const QWidget& view, MusicSubListRowState state)
    : _controller(controller), _model(model), _view(view), _state(std::move(state)), _title(view.font()), _sub(view.font()),
      _chip(view.font()), _number(view.font()), _titleMetrics(_title), _subMetrics(_sub), _chipMetrics(_chip) {
    _title.setPixelSize(14);
    _title.setWeight(QFont::DemiBold);
    _sub.setPixelSize(12);
    _chip.setPixelSize(10);
    _number.setPixelSize(13);
    // Metrics copy the font they are made from, so they are taken anew once the pixel sizes are
    // set; without this the lines would be measured in the view's own font size.
    _titleMetrics = QFontMetricsF(_title);
    _subMetrics = QFontMetricsF(_sub);
    _chipMetrics = QFontMetricsF(_chip);
}

void MusicSubListRowDelegate::paintCover(QPainter& painter, const QRectF& box, const MusicListItem& item, const ui::NasTileCell& cell,
                                         const ui::NasColorScheme& colors) const {
    constexpr double radius = 8;
    const double dpr = painter.device()->devicePixelRatioF();
    // The cover is cut in device pixels: 46 wide at a ratio of 1.5 makes 69, and a fraction rounds
    // up.
    const int side = int(std::ceil(box.width() * dpr));
    // The file's own cover, else (none, still loading or failed) the packaged picture of this file.
    QString key;
    const QImage* source = nullptr;
    if (cell.image && !cell.image->isNull()) {
        source = cell.image;
        // The cache key belongs to the image's content, so a cover that arrives after the packaged
        // picture was drawn gets an entry of its own.
        key = QString::number(cell.image->cacheKey());
    } else {
        key = MusicSubListRowFacts::fallbackPicture(MusicSubListRowFacts::coverPath(item));
        source = &musicPackagedPictureAt(key, side);
    }
    if (source->isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withOpacity(colors.surfaceContainerHighestOrSurface(), 0.4));
        painter.drawRoundedRect(box, radius, radius);
        return;
    }
    // The size is part of the key, since a window moved to a screen with another ratio needs a new
    // cut.
    key += u'@' + QString::number(side);
    QImage* rounded = _rounded.object(key);
    if (!rounded) {
        rounded = new QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        rounded->fill(Qt::transparent);
        QPainter cut(rounded);
        cut.setRenderHint(QPainter::Antialiasing);
        cut.setRenderHint(QPainter::SmoothPixmapTransform);
        paintRoundedCoverFit(cut, *source, QRectF(0, 0, side, side), radius * dpr);
        cut.end();
        // Set after the painting, because a ratio on the image would scale the painter's
        // coordinates too; from here on 69 pixels at a ratio of 1.5 draw as 46 units.
        rounded->setDevicePixelRatio(dpr);
        // The cache takes ownership. With a cost of 1 against a limit of 256 the new entry isn't
        // refused, so the pointer still holds for the draw below.
        _rounded.insert(key, rounded);
    }
    painter.drawImage(box.topLeft(), *rounded);
}

// Stacks the name over a second line of chip and subtitle and centres both as one block, so a name
// alone sits in the middle. Phones have no chip and take their subtitle from displaySubtitle
// instead.
void MusicSubListRowDelegate::paintTexts(QPainter& painter, const QRectF& box, const MusicListItem& item, bool current, bool phone,
                                         const ui::NasColorScheme& colors) const {
    const QFontMetricsF& titleMetrics = _titleMetrics;
    const QFontMetricsF& subMetrics = _subMetrics;
    const QFontMetricsF& chipMetrics = _chipMetrics;
    const QString tag = phone ? QString() : MusicSubListRowFacts::audioTagText(item);
    const QString subtitle = phone ? item.displaySubtitle() : MusicSubListRowFacts::subtitle(item);
    const bool second = !tag.isEmpty() || !subtitle.isEmpty();
    const double secondHeight = std::max(subMetrics.height(), tag.isEmpty() ? 0.0 : chipMetrics.height() + 2);
    // A name 20 high over a second line of 16 gives 40 with the gap of 4, and starts 20 above the
    // middle.
    const double blockHeight = titleMetrics.height() + (second ? 4 + secondHeight : 0);
    double top = box.center().y() - blockHeight / 2;
    painter.setFont(_title);
    painter.setPen(current ? colors.primary : colors.onSurface);
    painter.drawText(QRectF(box.left(), top, box.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(item.filename.trimmed(), Qt::ElideRight, box.width()));
    if (!second) return;
    top += titleMetrics.height() + 4;
    double left = box.left();
    if (!tag.isEmpty()) {
        // The text gets 5 of room on both sides. A chip as wide as the box pushes left past its
        // edge, and the subtitle is then dropped below.
        const QRectF chip(left, top + (secondHeight - chipMetrics.height() - 2) / 2, std::min(chipMetrics.horizontalAdvance(tag) + 10, box.width()),
                          chipMetrics.height() + 2);
        painter.setPen(QPen(ui::withOpacity(colors.secondary.isValid() ? colors.secondary : colors.primary, 0.4), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setFont(_chip);
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        painter.drawText(chip, Qt::AlignCenter, tag);
        left = chip.right() + 6;
    }
    if (subtitle.isEmpty() || left >= box.right()) return;
    painter.setFont(_sub);
    painter.setPen(colors.onSurfaceVariantOrOnSurface());
    const double width = box.right() - left;
    painter.drawText(QRectF(left, top, width, secondHeight), Qt::AlignLeft | Qt::AlignVCenter, subMetrics.elidedText(subtitle, Qt::ElideRight, width));
}

void MusicSubListRowDelegate::paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const {
    // Null when the model and the controller's list don't both hold this row, as can happen
    // between a change of the list and the model's sync; nothing is drawn then.
    const MusicListItem* item = _model.rowAt(index.row());
    if (!item) return;
    const ui::NasColorScheme& colors = ui::nasTheme(&_view).colors;
    const bool phone = _state.phone();
    const bool multi = _controller.selection().multiSelect();
    const bool selected = multi && _controller.selection().isSelected(item->id);
    const bool hovered = _state.hoveredRow() == index.row();
    const MusicPlayServiceController* player = _state.player();
    const bool current = MusicSubListRowFacts::isCurrent(*item, player);
    const bool playing = current && player && player->isPlaying();
    const QRectF row = cell.rect;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (hovered && !multi) {
        painter.setBrush(ui::withOpacity(colors.onSurface, 0.04));
        painter.drawRect(row);
    }

    if (phone) {
        if (multi) paintCheck(painter, MusicSubListRowLayout::phoneCheck(row), selected, colors);
        const QRectF cover = MusicSubListRowLayout::cover(row, true, multi);
        paintCover(painter, cover, *item, cell, colors);
        if (playing) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 64));
            painter.drawRoundedRect(cover, 8, 8);
            paintWave(painter, QRectF(cover.center() - QPointF(8, 8), QSizeF(16, 16)), _state.wavePhase(), Qt::white);
        }
        paintTexts(painter, MusicSubListRowLayout::texts(row, true, multi), *item, current, true, colors);
        const QRectF more = MusicSubListRowLayout::more(row);
        // The dots fade in multi-select mode, where the table opens no sheet for them.
        const QColor dots = multi ? ui::withOpacity(colors.onSurface, 0.3) : colors.onSurfaceVariantOrOnSurface();
        ui::paintIcon(painter, ui::NasIcon::moreVert, QRectF(more.center() - QPointF(10, 10), QSizeF(20, 20)), dots);
    } else {
        const QRectF lead = MusicSubListRowLayout::lead(row);
        const QPointF middle = lead.center();
        // One mark gets the cell, by rank: the check box, then the pointer's play or pause icon,
        // then the wave, then the number.
        if (multi) {
            paintCheck(painter, QRectF(middle - QPointF(9, 9), QSizeF(18, 18)), selected, colors);
        } else if (hovered) {
            ui::paintIcon(painter, playing ? ui::NasIcon::pause : ui::NasIcon::playArrow, QRectF(middle - QPointF(9, 9), QSizeF(18, 18)),
                          colors.onSurface);
        } else if (playing) {
            paintWave(painter, QRectF(middle - QPointF(7, 7), QSizeF(14, 14)), _state.wavePhase(), ui::withOpacity(colors.primary, 0.9));
        } else {
            painter.setFont(_number);
            painter.setPen(colors.onSurfaceVariantOrOnSurface());
            painter.drawText(lead, Qt::AlignCenter, QString::number(index.row() + 1));
        }
        paintCover(painter, MusicSubListRowLayout::cover(row, false, multi), *item, cell, colors);
        paintTexts(painter, MusicSubListRowLayout::texts(row, false, multi), *item, current, false, colors);
        const QRectF heart = MusicSubListRowLayout::heart(row);
        ui::paintIcon(painter, item->isFavorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder,
                      QRectF(heart.center() - QPointF(10, 10), QSizeF(20, 20)),
                      item->isFavorite ? kHeartRed : colors.onSurfaceVariantOrOnSurface());
        painter.setFont(_sub);
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        painter.drawText(MusicSubListRowLayout::duration(row), Qt::AlignCenter, FormatUtil::formatDurationSeconds(item->duration));
    }
    if (multi) {
        // The selection tint lies over the whole row.
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? ui::withOpacity(colors.primary, 0.08) : ui::withOpacity(colors.onSurface, 0.03));
        painter.drawRect(row);
    }
}

}  // namespace nas::music
