/*
 * Draws one copy of a duplicate group and works out the card size, picture address and facts text
 * for it. The page takes a card width from duplicateGridMetrics and builds each card with it; the
 * constructor then stacks frame, title, facts and date, with the toggle, badges and selection
 * border as children of the frame. The selected state is fixed at construction, so showing another
 * one takes a new card. Clicks are passed on to the callbacks given by the page.
 */
#include "features/video/duplicates/video_duplicate_card.h"

#include "core/api_session.h"
#include "features/video/cards/video_badges.h"
#include "features/video/cards/video_card_facts.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

constexpr double kGap = 12;

// The selection border over the frame; it takes no taps.
class SelectionBorder : public QWidget {
public:
    explicit SelectionBorder(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ui::nasTheme(this).colors.primary, 2.5));
        painter.setBrush(Qt::NoBrush);
        // A 2.5 wide pen draws 1.25 to either side of its path, so the inset of 1.25 keeps the
        // whole line inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 4, 4);
    }
};

// The selection toggle: its icon on a disc of the surface colour, readable over any frame.
class ToggleDisc : public ui::NasIconButton {
public:
    using ui::NasIconButton::NasIconButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // The inner block ends this painter before the base class paints: only one painter may
            // be active on a widget at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor disc = ui::nasTheme(this).colors.surface;
            disc.setAlphaF(0.86f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(disc);
            painter.drawEllipse(QRectF(rect()));
        }
        ui::NasIconButton::paintEvent(event);
    }
};

}  // namespace

DuplicateGridMetrics duplicateGridMetrics(double width) {
    // Worked through for 1200: base 176 makes a target card of 264 plus a gap of 12, and 1176 /
    // 276 gives 4 columns. Five gaps take 60, so each card is 285 wide. At 360 the base is 120,
    // 336 / 192 gives 1 column and the card is 336 wide.
    const double base = std::isnan(width) || width >= 600 ? 176 : 120;
    const int columns = std::clamp(int(std::floor((width - 24) / (base * 1.5 + kGap))), 1, 12);
    return {columns, std::max(1.0, (width - (columns + 1) * kGap) / columns)};
}

QString duplicateArtUrl(const QString& baseUrl, const VideoDuplicateItem& item, int decodeWidth) {
    // Percent-encoding leaves only ASCII, so an id with & or = cannot break the query and Latin-1
    // loses nothing.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(item.id));
    if (!item.hasArt) return baseUrl + QStringLiteral("/api/v1/video/poster?id=") + id;
    QString url = baseUrl + QStringLiteral("/api/v1/video/art?id=") + id + QStringLiteral("&kind=fanart");
    if (decodeWidth >= 1) url += QStringLiteral("&size=") + QString::number(decodeWidth);
    return url;
}

QString duplicateFactsLine(const VideoDuplicateItem& item) {
    QStringList parts{ui::formatBytes(item.size)};
    // Both dimensions must be present; with just a height known the line says unknown rather than
    // half a size.
    parts << (item.width && item.height ? QStringLiteral("%1×%2").arg(*item.width).arg(*item.height) : nas::tr(QStringLiteral("common.unknown")));
    if (!item.code.value_or(QString()).isEmpty()) parts << *item.code;
    if (!item.part.isEmpty()) parts << item.part.toUpper();
    return parts.join(QStringLiteral(" · "));
}

VideoDuplicateCard::VideoDuplicateCard(ApiSession& session, VideoDuplicateItem item, double width, bool selected,
                                       std::function<void()> onToggle, std::function<void()> onOpen, ui::NasImageLoader* loader,
                                       QWidget* parent)
    : QWidget(parent), _item(std::move(item)), _selected(selected), _onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("dupCard:") + _item.id);
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(int(std::lround(width)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Twice the card width is asked for and cached: a card of 282 decodes at 564, and its 3:2
    // frame is 282 by 188.
    const int decode = int(std::lround(width * 2));
    auto* frame = new ui::NasCoverImage({.url = duplicateArtUrl(session.baseUrl(), _item, decode),
                                         .headers = videoArtHeaders(session.token()),
                                         .title = _item.title,
                                         .icon = ui::NasIcon::movie,
                                         .fit = ui::NasCoverImage::Fit::contain,
                                         .cacheWidth = decode,
                                         .radius = 4},
                                        loader);
    frame->setFixedSize(int(std::lround(width)), int(std::lround(width / 1.5)));
    column->addWidget(frame);
    _toggle = new ToggleDisc(_selected ? ui::NasIcon::checkCircleFilled : ui::NasIcon::radioUnchecked,
                                    {.box = 28, .iconSize = 22, .radius = 14, .iconColor = _selected ? ui::NasTextColor::primary() : ui::NasTextColor::onSurface().faded(0.55)}, QString(),
                                    std::move(onToggle), frame);
    _toggle->setObjectName(QStringLiteral("dupToggle"));
    _toggle->move(4, 4);
    if (_item.chineseSub || _item.uncensored || _item.is4k || _item.ltx) {
        auto* badges = new VideoCornerBadges({.chinese = _item.chineseSub, .uncensored = _item.uncensored, .fourK = _item.is4k,
                                              .subtitle = false, .ltx = _item.ltx},
                                             0.9, frame);
        // The badges are right-aligned by hand, so they need their final width before the move.
        badges->adjustSize();
        badges->move(frame->width() - 4 - badges->width(), 4);
    }
    if (_selected) {
        // Created last, the border lies above the toggle and badges; it lets the mouse through, so
        // the toggle still gets its clicks.
        auto* border = new SelectionBorder(frame);
        border->setGeometry(frame->rect());
    }
    column->addSpacing(6);
    column->addWidget(ui::makeLabel(_item.title, 12, QFont::DemiBold, ui::NasTextColor::onSurface()));
    auto* facts = ui::makeLabel(duplicateFactsLine(_item), 11, QFont::Normal, ui::NasTextColor::secondary());
    facts->setObjectName(QStringLiteral("dupFacts"));
    column->addWidget(facts);
    // mtime is in milliseconds and the formatter takes seconds; a value of 0 or less leaves the
    // line out.
    if (_item.mtime > 0)
        column->addWidget(ui::makeLabel(nas::tr(QStringLiteral("video.dup.mtime"), {{QStringLiteral("date"), ui::formatDateSec(_item.mtime / 1000)}}),
                                        11, QFont::Normal, ui::NasTextColor::secondary()));
}

// The press is taken so that the release comes back here (the card is one tap target).
void VideoDuplicateCard::mousePressEvent(QMouseEvent* event) { event->accept(); }

// A left press dragged off the card before the release opens nothing, because the position is
// checked here.
void VideoDuplicateCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onOpen) _onOpen();
}

}  // namespace nas

#include "moc_video_duplicate_card.cpp"
