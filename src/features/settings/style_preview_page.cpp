/*
 * Shows a page on which the user compares the visual styles and applies one. It holds a card for
 * each entry of kStyleIds, with a painted thumbnail, a name, a description and a button. Pressing
 * the button changes the style in AppSettings, whose styleChanged signal makes the page discard
 * its cards and build new ones; a card never changes its selected state. Resizing the grid only
 * moves the cards. Height follows from width: the thumbnail has a fixed ratio, the card asks its
 * layout, and a row is as high as its tallest card.
 */
#include "features/settings/style_preview_page.h"

#include "core/appearance_settings.h"
#include "features/settings/settings_rules.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

// Width divided by height: a thumbnail 320 wide is 200 high.
constexpr double kThumbAspect = 1.6;
// The gap between columns and between rows. The width from stylePreviewCardWidth() has to leave
// room for the same gap, or the last column would not end at the edge of the grid.
constexpr int kCardGap = 16;

// Leaves the painter without a pen and with this brush; whoever draws lines or text afterwards
// must set a pen again.
void bar(QPainter& p, const QRectF& box, double radius, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(box, radius, radius);
}

// The gradient runs diagonally, from the top left corner to the bottom right one.
void gradientSquare(QPainter& p, const QRectF& box, double radius, const QColor& from, const QColor& to) {
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(box, radius, radius);
}

// A small fully rounded "current" badge in the primary colour.
class AppliedBadge : public QWidget {
public:
    AppliedBadge() {
        setObjectName(QStringLiteral("styleAppliedBadge"));
        QFont f = font();
        f.setPixelSize(11);
        setFont(f);
        _text = nas::tr(QStringLiteral("style.apply"));
    }
    QSize sizeHint() const override {
        // Adds 8 pixels on the left and right and 2 above and below: a text of 30 by 13 gives a
        // badge of 46 by 17.
        const QFontMetrics m(font());
        return {m.horizontalAdvance(_text) + 16, m.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is read at each painting, so a changed theme shows with the next repaint.
        const QColor primary = ui::nasTheme(this).colors.primary;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A radius of half the height makes the ends fully round.
        bar(p, rect(), height() / 2.0, ui::withOpacity(primary, 0.16));
        // bar() has switched the pen off, and drawText() needs one.
        p.setPen(primary);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
};

}  // namespace

StyleThumb::StyleThumb(const QString& styleId, QWidget* parent) : QWidget(parent), _styleId(styleId) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only if the size policy carries this flag; without it the
    // thumbnail would lose its ratio.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Rounds down: a width of 333 gives 208.125 and so 208.
int StyleThumb::heightForWidth(int width) const { return int(width / kThumbAspect); }

// Paints a small model of the main window. Positions are fixed pixel steps from the edges, and
// only the cards stretch with the width.
void StyleThumb::paintEvent(QPaintEvent*) {
    const ui::NasTheme& theme = ui::nasTheme(this);
    const ui::NasColorScheme& c = theme.colors;
    // Shapes and surfaces come from the previewed style, while the colour scheme and brightness
    // are those in force around the thumbnail.
    const ui::NasStyleSpecPtr spec = ui::nasStyleSpec(ui::nasUiStyleFromId(_styleId), c.brightness, c);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath clip;
    clip.addRoundedRect(area, 10, 10);
    // Set before the background is painted, so that it and everything after it is cut to the
    // rounded corners.
    p.setClipPath(clip);
    spec->background.paint(p, area);

    const QColor ink = c.onSurface;
    // The same 7 pixels separate the blocks from the edge and from one another.
    const QRectF inner = area.adjusted(7, 7, -7, -7);
    // Side bar: logo, then five entries, the first selected.
    const QRectF side(inner.left(), inner.top(), 34, inner.height());
    ui::paintRoundedBox(p, side, spec->panelRadius, spec->panelColor, spec->borderColor);
    gradientSquare(p, QRectF(side.left() + 4, side.top() + 6, 12, 12), 4, c.primary, QColor(0xFF8B5CF6));
    // Starts 24 pixels below the top of the side bar: 6 of margin, 12 of logo and 6 of space.
    double y = side.top() + 6 + 12 + 6;
    for (int i = 0; i < 5; ++i) {
        // Each entry takes 8 pixels, 5 for the bar and 1.5 above and below it. The bars thus begin
        // 25.5, 33.5, 41.5, 49.5 and 57.5 pixels below the top of the side bar.
        y += 1.5;
        bar(p, QRectF(side.left() + 4, y, side.width() - 8, 5), 2, i == 0 ? spec->selectionColor : ui::withOpacity(ink, 0.10));
        y += 5 + 1.5;
    }
    // Top bar and two cards beside it.
    const double left = side.right() + 7;
    const QRectF top(left, inner.top(), inner.right() - left, 4 + 5 + 5 + 2);
    ui::paintRoundedBox(p, top, 0.6 * spec->panelRadius, spec->panelColor, spec->borderColor);
    bar(p, QRectF(top.left() + 6, top.center().y() - 2, 30, 4), 2, ui::withOpacity(ink, 0.55));
    bar(p, QRectF(top.right() - 6 - 34, top.center().y() - 3, 34, 6), 3, ui::withOpacity(ink, 0.10));
    const double cardsTop = top.bottom() + 7;
    // In a thumbnail 320 wide the top bar runs from 48 to 313, which is 265, so each card gets
    // (265 - 7) / 2 = 129.
    const double cardWidth = (top.width() - 7) / 2;
    // Fixed colours that do not follow the theme, one pair for each card.
    const QColor gradients[2][2] = {{QColor(0xFFFF6B6B), QColor(0xFFFF9F43)}, {QColor(0xFF6366F1), QColor(0xFF9F7AEA)}};
    for (int i = 0; i < 2; ++i) {
        const QRectF card(left + i * (cardWidth + 7), cardsTop, cardWidth, inner.bottom() - cardsTop);
        ui::paintRoundedBox(p, card, spec->cardRadius, spec->panelColor, spec->borderColor);
        const QRectF body = card.adjusted(6, 6, -6, -6);
        gradientSquare(p, QRectF(body.left(), body.top(), 20, 20), 6, gradients[i][0], gradients[i][1]);
        if (i == 0) {
            // The smaller value keeps the bar within the body when the card is narrow. The bar
            // ends 6 pixels above the bottom, which leaves 3 pixels between it and the one below.
            bar(p, QRectF(body.left(), body.bottom() - 3 - 3 - 4, std::min(34.0, body.width()), 4), 2, ui::withOpacity(ink, 0.50));
            bar(p, QRectF(body.left(), body.bottom() - 3, std::min(22.0, body.width()), 3), 2, ui::withOpacity(ink, 0.18));
        } else {
            bar(p, QRectF(body.left(), body.bottom() - 3 - 3 - 3 - 3, body.width(), 3), 2, ui::withOpacity(ink, 0.45));
            bar(p, QRectF(body.left(), body.bottom() - 3 - 3, body.width(), 3), 2, ui::withOpacity(ink, 0.16));
        }
    }
}

// Builds a card for one style in a fixed state, applied or not. The `appearance` object has to
// outlive the card, since the button's callback keeps a reference to it.
StyleCard::StyleCard(const QString& styleId, bool selected, AppSettings& appearance, QWidget* parent)
    : QWidget(parent), _selected(selected) {
    // StylePreviewPage::cards() finds the card by this name, so the prefix must be the same in
    // both places.
    setObjectName(QStringLiteral("styleCard:") + styleId);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StyleThumb(styleId));
    column->addSpacing(16);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(ui::makeLabel(nas::tr(QStringLiteral("style.") + styleId), 18, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    if (selected) nameRow->addWidget(new AppliedBadge, 0, Qt::AlignVCenter);
    column->addLayout(nameRow);
    column->addSpacing(4);
    auto* description = ui::makeLabel(nas::tr(QStringLiteral("style.") + styleId + QStringLiteral(".desc")), 12, QFont::Normal,
                                      ui::NasTextColor::secondary());
    description->setWrapping(true);
    column->addWidget(description);
    column->addSpacing(16);
    // Stays empty for the style already applied, so that its button has nothing to run.
    std::function<void()> apply;
    // The id is copied into the callback because the parameter is gone by the time the button is
    // pressed.
    if (!selected) apply = [&appearance, styleId] { runDetached(appearance.setStyle(styleId)); };
    auto* button = new ui::NasButton(nas::tr(QStringLiteral("style.apply")), selected ? ui::NasButton::Variant::outlined : ui::NasButton::Variant::filled,
                                     std::move(apply));
    button->setObjectName(QStringLiteral("styleApply"));
    column->addWidget(button);
    auto* card = new ui::NasCard(content, {}, QMargins(16, 16, 16, 16), std::nullopt, selected);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Includes the margins of the layout and passes the width down to the thumbnail and the wrapped
// description. placeCards() relies on it to find the height of a row.
int StyleCard::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

StylePreviewPage::StylePreviewPage(AppSettings& appearance, QWidget* parent) : QWidget(parent), _appearance(appearance) {
    setObjectName(QStringLiteral("stylePreviewPage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    _column = column;
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* back = new ui::NasIconButton(ui::NasIcon::arrowBack, {.box = 40, .iconSize = 22, .radius = 20}, nas::tr(QStringLiteral("common.close")),
                                       [this] { FullWindowRoute::closeRouteOf(this); });
    back->setObjectName(QStringLiteral("stylePreviewBack"));
    header->addWidget(back, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(ui::makeLabel(nas::tr(QStringLiteral("style.preview")), 24, QFont::Bold, ui::NasTextColor::onSurface()));
    auto* hint = ui::makeLabel(nas::tr(QStringLiteral("style.previewHint")), 14, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    titles->addWidget(hint);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(24);
    _grid = new QWidget;
    _grid->setObjectName(QStringLiteral("styleGrid"));
    // The grid has no layout of its own, so the page watches its resize events and places the
    // cards itself.
    _grid->installEventFilter(this);
    column->addWidget(_grid);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    ui::makeTransparentScroll(scroll, content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    applyMargin();
    rebuildCards();
    // The margin is applied as well, because the page padding is part of the style.
    connect(&appearance, &AppSettings::styleChanged, this, [this] {
        applyMargin();
        rebuildCards();
    });
}

void StylePreviewPage::applyMargin() { _column->setContentsMargins(ui::nasStyle(this)->pagePadding.toMargins()); }

void StylePreviewPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The style around the page is known once it is on screen.
    applyMargin();
}

bool StylePreviewPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _grid && event->type() == QEvent::Resize) placeCards();
    // The event is passed on, not consumed, so the grid still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Returns the cards in the order of kStyleIds, whatever their order as children, and skips an id
// that has no card.
std::vector<StyleCard*> StylePreviewPage::cards() const {
    std::vector<StyleCard*> out;
    for (const QString& id : kStyleIds)
        if (auto* card = _grid->findChild<StyleCard*>(QStringLiteral("styleCard:") + id, Qt::FindDirectChildrenOnly)) out.push_back(card);
    return out;
}

void StylePreviewPage::rebuildCards() {
    for (StyleCard* card : cards()) {
        card->hide();
        // Taken out of the grid at once: the new cards bear the same names, and cards() could
        // otherwise still find the old ones.
        card->setParent(nullptr);
        // Deleted later, because the change of style can start from the button of one of these
        // cards, whose handler may still be running.
        card->deleteLater();
    }
    for (const QString& id : kStyleIds) {
        auto* card = new StyleCard(id, id == _appearance.style(), _appearance, _grid);
        // Needed when the grid is already on screen, as a child added then stays hidden until it
        // is shown.
        card->show();
    }
    // Replacing the cards does not resize the grid, so no event would place the new ones.
    placeCards();
}

// Lays the cards out row by row from the grid's present width. It can run at any time and gives
// the same result for the same width.
void StylePreviewPage::placeCards() {
    const double available = _grid->width();
    // Must be at least 1, since the loop below advances by this number and would not end with 0.
    _columns = stylePreviewColumns(available);
    // The fraction is dropped, so a pixel or so may stay free at the right edge.
    const int cardWidth = int(stylePreviewCardWidth(available, _columns));
    const std::vector<StyleCard*> all = cards();
    int y = 0;
    // Five cards in two columns make rows starting at 0, 2 and 4, the last with a single card.
    // With a card width of 300 the columns stand at x = 0 and 316.
    for (size_t start = 0; start < all.size(); start += size_t(_columns)) {
        int rowHeight = 0;
        for (size_t i = start; i < std::min(all.size(), start + size_t(_columns)); ++i)
            rowHeight = std::max(rowHeight, all[i]->heightForWidth(cardWidth));
        for (size_t i = start; i < std::min(all.size(), start + size_t(_columns)); ++i)
            all[i]->setGeometry(int(i - start) * (cardWidth + kCardGap), y, cardWidth, rowHeight);
        // All cards of a row get the height of the tallest, and the next row begins one gap below
        // it.
        y += rowHeight + kCardGap;
    }
    // The last row has added a gap too many: two rows of 400 bring y to 832, and the grid needs
    // 816. Without cards y is 0, and the maximum keeps the height from becoming -16. The scroll
    // area learns from this minimum how far the page reaches.
    _grid->setMinimumHeight(std::max(0, y - kCardGap));
}

}  // namespace nas

#include "moc_style_preview_page.cpp"
