/*
 * Builds the parts of the video home's rows: a titled section with a sideways scrolling strip, and
 * the tile for one source. The caller makes a section first, then adds its cards to the strip
 * layout handed back. A tile reads its source once, in the constructor, and keeps only the offline
 * flag, the cover's address and the callback that a click runs.
 */
#include "features/video/shell/video_home_rows.h"

#include "core/api_session.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/shell/video_home_rules.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nas {

// `strip` is an output: it is set to the layout the cards go into. The section has no parent yet,
// so the caller must place it.
QWidget* makeVideoHomeSection(const QString& title, int height, QHBoxLayout*& strip) {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(ui::makeLabel(title, 16, QFont::Bold, ui::NasTextColor::onSurface()));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("videoHomeStrip"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the inner widget follow its layout as cards are added after this function returns.
    scroll->setWidgetResizable(true);
    // `height` is for the cards alone. The scroll bar's height is added so that it does not cover
    // them: 226 with a bar of 14 gives 240.
    scroll->setFixedHeight(height + scroll->horizontalScrollBar()->sizeHint().height());
    auto* cards = new QWidget;
    strip = new QHBoxLayout(cards);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(8);
    // Keeps a few cards together at the left instead of spread over a wide strip.
    strip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(cards);
    column->addWidget(scroll);
    return section;
}

// Only an `onlineState` of 2 marks the source offline; other values show no notice.
VideoHomeSourceTile::VideoHomeSourceTile(ApiSession& session, const VideoHomeSource& source, std::function<void()> onOpen,
                                         ui::NasImageLoader* images, QWidget* parent)
    : QWidget(parent), _onOpen(std::move(onOpen)), _offline(source.onlineState == 2) {
    setObjectName(QStringLiteral("videoHomeSource:") + source.id);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    // Chooses the icon of the cover image only; a source without a cover address gets the movie
    // icon whatever its type.
    const bool pictures = source.libType == QLatin1String("image") || source.libType == QLatin1String("mixed");
    QWidget* cover = nullptr;
    if (const std::optional<QString> url = videoHomeSourceCoverUrl(session.baseUrl(), source)) {
        _coverUrl = *url;
        cover = new ui::NasCoverImage({.url = *url, .headers = videoArtHeaders(session.token()), .title = source.name,
                                       .icon = pictures ? ui::NasIcon::image : ui::NasIcon::movie, .fit = ui::NasCoverImage::Fit::cover,
                                       .cacheWidth = 96, .radius = 4},
                                      images);
    } else {
        // Without a cover the movie icon takes the theme's secondary text colour.
        _placeholder = new ui::NasIconView(ui::NasIcon::movie, 28, ui::NasTextColor::secondary());
        cover = _placeholder;
    }
    cover->setFixedSize(48, 72);
    // Presses on the cover go through to the tile, which handles the click for its whole area.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(cover);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // This stretch and the one at the end centre the text lines vertically, with or without the
    // offline line.
    column->addStretch(1);
    auto* name = ui::makeLabel(source.name, 14, QFont::DemiBold, ui::NasTextColor::onSurface());
    column->addWidget(name);
    column->addWidget(ui::makeLabel(QString::number(source.items), 12, QFont::Normal, ui::NasTextColor::secondary()));
    if (_offline) {
        auto* offline = ui::kept(ui::makeLabel(QString(), 11, QFont::Normal, ui::NasTextColor::danger()), ui::translated("video.source.offline"));
        offline->setObjectName(QStringLiteral("videoHomeSourceOffline"));
        column->addWidget(offline);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
}

// The colour is read from the theme at each paint, so a new theme needs no more than a repaint
// here.
void VideoHomeSourceTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, ui::nasTheme(this).colors.surfaceContainerHighestOrSurface());
}

// Accepting the press makes Qt send the matching release to this tile; ignored, it would pass on
// to the parent.
void VideoHomeSourceTile::mousePressEvent(QMouseEvent* event) { event->accept(); }

// A click counts when the left button is released inside the tile, so dragging off before letting
// go cancels it. The callback runs last, with no use of the tile after it.
void VideoHomeSourceTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onOpen) _onOpen();
}

}  // namespace nas

#include "moc_video_home_rows.cpp"
