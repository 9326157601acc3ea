/*
 * Paints the white texts and buttons that lie over the picture. The constructors set palette and
 * font once, and each paintEvent() draws its own box or outline. The size hints measure the
 * current text with the widget's font, so they have to agree with the room the painting takes.
 */
#include "features/video/player/player_overlay_widgets.h"

#include "nas_ui/paint/font_preload.h"
#include "nas_ui/paint/plain_text.h"

#include <QPainter>

namespace nas {
namespace {

constexpr int kPillRadius = 16;
constexpr QMargins kPillPadding(16, 6, 16, 6);

void whiteText(QWidget* widget) {
    QPalette palette = widget->palette();
    // Labels draw with WindowText and buttons with ButtonText, so one helper serves both kinds.
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) palette.setColor(role, Qt::white);
    widget->setPalette(palette);
}

// White text in `px` pixels, set on the widget itself.
void whiteText(QWidget* widget, int px, int weight) {
    whiteText(widget);
    widget->setFont(ui::fontIn(widget, px, QFont::Weight(weight)));
}

}  // namespace

PlayerBoxedLabel::PlayerBoxedLabel(QWidget* parent, int px, int weight, int alpha, int radius, QMargins padding)
    : QLabel(parent), _fill(0, 0, 0, alpha), _radius(radius) {
    ui::usePlainText(this);
    whiteText(this, px, weight);
    // QLabel lays its text out inside these margins, while the box is painted over the full rect,
    // margins included.
    setContentsMargins(padding);
}

void PlayerBoxedLabel::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_fill);
        p.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }
    QLabel::paintEvent(event);
}

PlayerOutlinedButton::PlayerOutlinedButton(QWidget* parent) : QPushButton(parent) {
    whiteText(this);
    setCursor(Qt::PointingHandCursor);
}

QSize PlayerOutlinedButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // Text 60 px wide gives 60 + 16 + 16 + 2 = 94; the last 2 are the outline, one pixel on each
    // side. A font 16 px high gives 16 + 12 + 2 = 30, which is raised to 32.
    const int width = metrics.horizontalAdvance(text()) + kPillPadding.left() + kPillPadding.right() + 2;
    const int height = metrics.height() + kPillPadding.top() + kPillPadding.bottom() + 2;
    return {std::max(width, 2 * kPillRadius), std::max(height, 2 * kPillRadius)};
}

void PlayerOutlinedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the 1 px pen covers whole pixels and is not cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A button squeezed to 24 px has a box 23 px high and gets a radius of 11.5.
    const double radius = std::min(double(kPillRadius), box.height() / 2);
    p.setBrush(isDown() ? QColor(255, 255, 255, 40) : (underMouse() ? QColor(255, 255, 255, 20) : QColor(Qt::transparent)));
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawRoundedRect(box, radius, radius);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

PlayerTextButton::PlayerTextButton(QWidget* parent, int px) : QToolButton(parent) {
    whiteText(this, px, 400);
    setCursor(Qt::PointingHandCursor);
}

QSize PlayerTextButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // Leaves 6 px beside the text on each side and 4 px above and below.
    return {metrics.horizontalAdvance(text()) + 12, metrics.height() + 8};
}

void PlayerTextButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace nas
