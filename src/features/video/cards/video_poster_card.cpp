#include "features/video/cards/video_poster_card.h"

#include "core/api_session.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/cards/video_poster_marks.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/images/picture_cut.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/banded_image.h"
#include "nas_ui/paint/kept_line.h"
#include "nas_ui/paint/stamp.h"
#include "nas_ui/theme/style_scope.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nas {
namespace {

constexpr double kCorner = kVideoPosterCorner;
constexpr double kInset = 6;  // the progress bar's inset

QFont sized(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QString titleOf(const VideoItem& item) { return item.title.isEmpty() ? item.fileTitle : item.title; }

void paintCircleButton(QPainter& painter, const QRectF& box, ui::NasIcon icon, double iconSize, const QColor& iconColor,
                       const ui::NasColorScheme& colors) {
    QColor fill = colors.surface;
    fill.setAlphaF(0.6f);
    QColor border = colors.onSurface;
    border.setAlphaF(0.12f);
    const ui::StampKey key{QStringLiteral("round button %1 %2 %3 %4").arg(int(icon)).arg(iconSize).arg(fill.rgba()).arg(border.rgba()), {},
                           iconColor.rgba(), box.width(), box.height()};
    ui::drawStamp(painter, box.topLeft(), key, [&](QPainter& button, const QRectF& area) {
        button.setRenderHint(QPainter::Antialiasing);
        button.setPen(QPen(border, 0.8));
        button.setBrush(fill);
        button.drawEllipse(area);
        const double inset = (area.width() - iconSize) / 2;
        ui::paintIcon(button, icon, area.adjusted(inset, inset, -inset, -inset), iconColor);
    });
}

// The art scaled once to the size it is drawn at: a grid repaints the same cells on every scroll step, and a smooth
// scale of each poster per paint costs more than the rest of the card. Held by the image's key and size, within
// what a large window shows at once: this is a second copy of pictures the image cache already holds.
QImage scaledArt(const QImage& art, const QSize& pixels) {
    if (art.size() == pixels || pixels.isEmpty()) return art;
    static QCache<QString, QImage> cache(16 * 1024 * 1024);
    const QString key = QStringLiteral("%1:%2x%3").arg(art.cacheKey()).arg(pixels.width()).arg(pixels.height());
    if (const QImage* hit = cache.object(key)) return *hit;
    auto* scaled = new QImage(art.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QImage result = *scaled;
    cache.insert(key, scaled, int(std::min<qint64>(scaled->sizeInBytes(), std::numeric_limits<int>::max())));
    return result;
}

// Fills `box` with its corners rounded: no clip is set, since a fill under a rounded clip costs several times the
// fill itself and a card makes several.
void fillRounded(QPainter& painter, const QRectF& box, const QBrush& brush) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(box, kCorner, kCorner);
}

// The part of `area` from `top` down, with the area's lower corners rounded.
QPainterPath lowerPart(const QRectF& area, double top) {
    const double r = std::min({kCorner, area.width() / 2, std::max(0.0, area.bottom() - top)});
    QPainterPath path;
    path.moveTo(area.left(), top);
    path.lineTo(area.right(), top);
    path.lineTo(area.right(), area.bottom() - r);
    path.arcTo(QRectF(area.right() - 2 * r, area.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(area.left() + r, area.bottom());
    path.arcTo(QRectF(area.left(), area.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}

void paintPlaceholder(QPainter& painter, const QRectF& area, const QString& title, const ui::NasColorScheme& colors, const QFont& base) {
    // The cover view's placeholder: the first letter of the title, else an image icon.
    if (!title.isEmpty()) {
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        painter.setFont(sized(base, int(std::clamp(area.width() / 3, 12.0, 48.0)), QFont::DemiBold));
        painter.drawText(area, Qt::AlignCenter, title.left(1).toUpper());
    } else {
        ui::paintIcon(painter, ui::NasIcon::image, QRectF(area.center().x() - 16, area.center().y() - 16, 32, 32),
                      colors.onSurfaceVariantOrOnSurface());
    }
}

void paintArt(QPainter& painter, const QRectF& area, const QImage* art, bool contain, const QString& title,
              const ui::NasColorScheme& colors, const QFont& base) {
    const QColor ground = colors.surfaceContainerHighestOrSurface();
    if (art && !art->isNull()) {
        const QSizeF drawn = QSizeF(art->size()).scaled(area.size(), contain ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QSize pixels = (drawn * ratio).toSize();
        // Art already cut to the area (a card widget's) is copied as it is: rounding may leave it a pixel off.
        const bool cut = std::abs(art->width() - pixels.width()) <= 1 && std::abs(art->height() - pixels.height()) <= 1;
        QImage fitted = cut ? *art : scaledArt(*art, pixels);
        fitted.setDevicePixelRatio(ratio);
        const QSizeF shown = QSizeF(fitted.size()) / ratio;
        const QRectF at(QPointF(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2), shown);
        // Opaque art over the whole area hides the ground: filling it too would cost as much as the picture.
        if (fitted.hasAlphaChannel() || !at.contains(area)) painter.fillRect(area, ground);
        painter.drawImage(at.topLeft(), fitted);
        return;
    }
    painter.fillRect(area, ground);
    paintPlaceholder(painter, area, title, colors, base);
}

// The art of a card, its corners rounded: art cut for the area already is copied; other art is fitted here under a
// rounded clip (the only part of a card painted under one).
void paintCardArt(QPainter& painter, const QRectF& area, const QImage* art, const VideoPosterCardInputs& inputs, const QString& title,
                  const ui::NasColorScheme& colors, const QFont& base) {
    const QColor ground = colors.surfaceContainerHighestOrSurface();
    if (art && !art->isNull() && inputs.artCut) {
        // Fan art fitted inside the area leaves the ground showing above and below it.
        if (inputs.fanart) fillRounded(painter, area, ground);
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        ui::drawImageInBands(painter, ui::cellPictureRect(area, ratio).topLeft(), *art);
        return;
    }
    if (art && !art->isNull()) {
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(area, kCorner, kCorner);
        painter.setClipPath(clip);
        paintArt(painter, area, art, inputs.fanart, title, colors, base);
        painter.restore();
        return;
    }
    // Cards scrolled into view show this until their art comes: one picture for each letter and size.
    const ui::StampKey key{QStringLiteral("placeholder %1 ").arg(colors.onSurfaceVariantOrOnSurface().rgba()) + title.left(1).toUpper(), base,
                           ground.rgba(), area.width(), area.height()};
    ui::drawStamp(painter, area.topLeft(), key, [&](QPainter& placeholder, const QRectF& box) {
        fillRounded(placeholder, box, ground);
        paintPlaceholder(placeholder, box, title, colors, base);
    });
}

}  // namespace

double videoPosterArtAspect(const VideoItem& item, bool fanart) {
    if (isPicture(item)) return 4.0 / 3.0;
    return fanart ? 3.0 / 2.0 : 2.0 / 3.0;
}

double videoPosterCardHeight(const VideoItem& item, bool fanart, double width) {
    return width / videoPosterArtAspect(item, fanart) + kVideoPosterCaption;
}

int videoPosterCardDecodeWidth(double width) { return int(std::lround(width * 2)); }

QString videoPosterCardArtUrl(const QString& baseUrl, const VideoItem& item, bool fanart, double width) {
    return videoPosterUrl(baseUrl, item, fanart ? QStringLiteral("fanart") : QStringLiteral("poster"), videoPosterCardDecodeWidth(width));
}

QRectF videoPosterArtRect(const QRectF& rect) {
    return QRectF(rect.left(), rect.top(), rect.width(), std::max(0.0, rect.height() - kVideoPosterCaption));
}

namespace {

VideoPosterCardLayout layoutOf(const QRectF& rect, const QRectF& art, const VideoPosterMarks& marks) {
    VideoPosterCardLayout layout;
    layout.art = art;
    layout.title = QRectF(rect.left(), art.bottom() + 4, rect.width(), 16);
    layout.meta = QRectF(rect.left(), layout.title.bottom() + 1, rect.width(), 15);
    layout.badge = marks.badge;
    layout.more = marks.more;
    layout.heart = marks.heart;
    for (const VideoPosterChip& chip : marks.chips) {
        layout.cornerBoxes.push_back(chip.box);
        layout.cornerRow = layout.cornerRow ? layout.cornerRow->united(chip.box) : chip.box;
        if (chip.flag) layout.cornerFlags << chip.text;
    }
    layout.pills = marks.pills;
    for (const VideoPosterPill& pill : marks.pills)
        if (pill.rank) layout.rankPill = pill.box;
    return layout;
}

// The caption's fonts and their keys, worked out again only when the base font changes.
struct CaptionFonts {
    QFont base;
    QFont title;
    QFont meta;
    QString titleKey;
    QString metaKey;
};

const CaptionFonts& captionFonts(const QFont& base) {
    thread_local CaptionFonts fonts;
    if (fonts.titleKey.isEmpty() || !(fonts.base == base)) {
        fonts.base = base;
        fonts.title = sized(base, 12, QFont::DemiBold);
        fonts.meta = sized(base, 11, QFont::Normal);
        fonts.titleKey = fonts.title.key();
        fonts.metaKey = fonts.meta.key();
    }
    return fonts;
}

VideoPosterMarks marksOf(const QRectF& art, const VideoItem& item, const VideoPosterCardInputs& inputs, const QFont& base) {
    return placeVideoPosterMarks(art, item, inputs.hasMore && !inputs.selectMode, base);
}

}  // namespace

VideoPosterCardLayout layoutVideoPosterCard(const QRectF& rect, const VideoItem& item, const VideoPosterCardInputs& inputs,
                                            const QFont& base) {
    const QRectF art = videoPosterArtRect(rect);
    return layoutOf(rect, art, marksOf(art, item, inputs, base));
}

void paintVideoPosterCard(QPainter& painter, const QRectF& rect, const VideoItem& item, const VideoPosterCardInputs& inputs,
                          const QImage* art, bool hovered, const ui::NasColorScheme& colors, const QFont& base) {
    const QRectF area = videoPosterArtRect(rect);
    const VideoPosterMarks marks = marksOf(area, item, inputs, base);
    const VideoPosterCardLayout layout = layoutOf(rect, area, marks);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    painter.save();
    paintCardArt(painter, area, art, inputs, titleOf(item), colors, base);
    // The shade darkens only the lower part of the art: the fill covers that part alone (a card's fills cost most
    // of its paint).
    const double shaded = std::floor(area.height() * 0.55);
    ui::drawStamp(painter, QPointF(area.left(), area.top() + shaded), {QStringLiteral("shade"), {}, 0, area.width(), area.height() - shaded},
                  [shaded](QPainter& shade, const QRectF& box) {
                      // The gradient runs over the whole art, from its top (above this box).
                      QLinearGradient foot(QPointF(0, -shaded), box.bottomLeft());
                      foot.setColorAt(0, Qt::transparent);
                      foot.setColorAt(0.55, Qt::transparent);
                      foot.setColorAt(1, QColor(0, 0, 0, int(0.72 * 255)));
                      shade.setPen(Qt::NoPen);
                      shade.fillPath(lowerPart(box, box.top()), foot);
                  });
    if (hovered) fillRounded(painter, area, QColor(255, 255, 255, 24));

    if (inputs.progress && *inputs.progress > 0) {
        const double fraction = std::clamp(*inputs.progress, 0.0, 1.0);
        const QRectF track(area.left() + kInset, area.top(), area.width() - 2 * kInset, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.35 * 255)));
        painter.drawRoundedRect(track, 2, 2);
        painter.setBrush(colors.primary);
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, track.height()), 2, 2);
    }

    paintVideoPosterMarks(painter, marks, item, base);
    if (layout.more) paintCircleButton(painter, *layout.more, ui::NasIcon::moreHoriz, 16, colors.onSurface, colors);
    if (layout.heart) paintCircleButton(painter, *layout.heart, ui::NasIcon::favorite, 13, colors.error, colors);
    if (inputs.selectMode) {
        if (inputs.selected) {
            QColor tint = colors.primary;
            tint.setAlphaF(0.22f);
            fillRounded(painter, area, tint);
            painter.setPen(QPen(colors.primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), kCorner, kCorner);
            ui::paintIcon(painter, ui::NasIcon::checkCircleFilled, QRectF(area.center().x() - 16, area.center().y() - 16, 32, 32), colors.primary);
        } else {
            fillRounded(painter, area, QColor(0, 0, 0, int(0.26 * 255)));
        }
    }
    painter.restore();

    // Titles and summaries come from the server: drawn as plain text, each line laid out once (a fling paints every
    // card it passes).
    const CaptionFonts& fonts = captionFonts(base);
    painter.setPen(colors.onSurface);
    ui::drawKeptLine(painter, layout.title, titleOf(item), fonts.title, fonts.titleKey);
    painter.setPen(colors.onSurfaceVariantOrOnSurface());
    ui::drawKeptLine(painter, layout.meta, videoMetaLine(item), fonts.meta, fonts.metaKey);
    painter.restore();
}

VideoPosterCard::VideoPosterCard(ApiSession& session, VideoItem item, double width, VideoPosterCardInputs inputs,
                                 std::function<void()> onTap, std::function<void()> onMore, ui::NasImageLoader* loader,
                                 QWidget* parent)
    : QWidget(parent),
      _item(std::move(item)),
      _inputs(inputs),
      _onTap(std::move(onTap)),
      _onMore(std::move(onMore)),
      _width(width),
      _art(this, _inputs.fanart ? ui::PictureCut::Fit::contain : ui::PictureCut::Fit::cover) {
    _inputs.hasMore = bool(_onMore);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(int(std::lround(width)), int(std::lround(videoPosterCardHeight(_item, _inputs.fanart, width))));
    _artUrl = videoPosterCardArtUrl(session.baseUrl(), _item, _inputs.fanart, width);
    ui::NasImageLoader& images = loader ? *loader : ui::NasImageLoader::shared();
    QPointer<VideoPosterCard> self(this);
    _ticket = images.load(QUrl(_artUrl), videoArtHeaders(session.token()), videoPosterCardDecodeWidth(width), [self](const QImage& image) {
        if (!self) return;
        self->_art.setSource(image);
        self->update();
    });
}

VideoPosterCard::~VideoPosterCard() = default;

QSize VideoPosterCard::sizeHint() const { return size(); }

bool VideoPosterCard::hasArt() const { return _art.ready(cardLayout().art.size(), devicePixelRatioF()); }

VideoPosterCardLayout VideoPosterCard::cardLayout() const { return layoutVideoPosterCard(QRectF(rect()), _item, _inputs, font()); }

void VideoPosterCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage* art = _art.fitted(cardLayout().art.size(), devicePixelRatioF());
    paintVideoPosterCard(painter, QRectF(rect()), _item, _inputs, art, underMouse(), ui::nasTheme(this).colors, font());
}

// The press is taken so that the release comes back here (the card is one tap target).
void VideoPosterCard::mousePressEvent(QMouseEvent* event) { event->accept(); }

void VideoPosterCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    const VideoPosterCardLayout layout = cardLayout();
    if (layout.more && layout.more->contains(event->position())) {
        if (_onMore) _onMore();
        return;
    }
    if (_onTap) _onTap();
}

bool VideoPosterCard::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const VideoPosterCardLayout layout = cardLayout();
        if (layout.rankPill && layout.rankPill->contains(help->pos())) {
            // A tooltip is rich text unless told otherwise; the rank line is built here, from numbers.
            QToolTip::showText(help->globalPos(), videoRankDetail(_item).toHtmlEscaped(), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

VideoHeroCard::VideoHeroCard(ApiSession& session, VideoItem item, double width, std::function<void()> onTap,
                             std::function<void()> onMore, ui::NasImageLoader* loader, QWidget* parent)
    : QWidget(parent), _item(std::move(item)), _onTap(std::move(onTap)), _onMore(std::move(onMore)), _art(this) {
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(int(std::lround(width)));
    const int decode = videoPosterCardDecodeWidth(width);
    _artUrl = videoPosterUrl(session.baseUrl(), _item, QStringLiteral("fanart"), decode);
    ui::NasImageLoader& images = loader ? *loader : ui::NasImageLoader::shared();
    QPointer<VideoHeroCard> self(this);
    _ticket = images.load(QUrl(_artUrl), videoArtHeaders(session.token()), decode, [self](const QImage& image) {
        if (!self) return;
        self->_art.setSource(image);
        self->update();
    });
}

VideoHeroCard::~VideoHeroCard() = default;

QRectF VideoHeroCard::moreButtonRect() const { return {width() - 6.0 - 28, 6, 28, 28}; }

void VideoHeroCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    const QRectF area(rect());
    QPainterPath clip;
    clip.addRoundedRect(area, 8, 8);
    painter.setClipPath(clip);
    paintArt(painter, area, _art.fitted(area.size(), devicePixelRatioF()), false, titleOf(_item), colors, font());
    QLinearGradient foot(area.topLeft(), area.bottomLeft());
    foot.setColorAt(0, Qt::transparent);
    foot.setColorAt(0.55, QColor(0, 0, 0, int(0.15 * 255)));
    foot.setColorAt(1, QColor(0, 0, 0, int(0.85 * 255)));
    painter.fillRect(area, foot);

    const QRectF more = moreButtonRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.45 * 255)));
    painter.drawEllipse(more);
    ui::paintIcon(painter, ui::NasIcon::moreHoriz, more.adjusted(6, 6, -6, -6), Qt::white);

    // From the foot upwards: the overview (two lines at most), the summary line, the title.
    const double left = 12, textWidth = area.width() - 24;
    double bottom = area.bottom() - 10;
    const QString overview = _item.overview.value_or(QString());
    if (!overview.isEmpty()) {
        const QFont font = sized(this->font(), 11, QFont::Normal);
        // Two lines at most, the second ending in an ellipsis when cut.
        const QStringList lines = ui::elidedLines(overview, font, int(textWidth), 2);
        const double height = QFontMetricsF(font).lineSpacing() * lines.size();
        const QRectF box(left, bottom - height, textWidth, height);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, int(0.72 * 255)));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, lines.join(QLatin1Char('\n')));
        bottom = box.top() - 4;
    }
    painter.setFont(sized(font(), 11, QFont::Normal));
    painter.setPen(QColor(255, 255, 255, int(0.82 * 255)));
    const QRectF meta(left, bottom - 15, textWidth, 15);
    painter.drawText(meta, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(videoMetaLine(_item), Qt::ElideRight, int(textWidth)));
    painter.setFont(sized(font(), 15, QFont::Bold));
    painter.setPen(Qt::white);
    const QRectF title(left, meta.top() - 2 - 20, textWidth, 20);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(titleOf(_item), Qt::ElideRight, int(textWidth)));
}

// The press is taken so that the release comes back here (the card is one tap target).
void VideoHeroCard::mousePressEvent(QMouseEvent* event) { event->accept(); }

void VideoHeroCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (moreButtonRect().contains(event->position())) {
        if (_onMore) _onMore();
        return;
    }
    if (_onTap) _onTap();
}

}  // namespace nas

#include "moc_video_poster_card.cpp"
