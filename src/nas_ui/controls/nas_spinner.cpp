/*
 * Draws a turning arc from one looping value that runs from 0 to 1 in 1.4 seconds; each change
 * asks for a repaint, and ShownWatch starts and stops the loop.
 */
#include "nas_ui/controls/nas_spinner.h"

#include "nas_ui/scope/shown_watch.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

#include <cmath>

namespace nas::ui {

NasSpinner::NasSpinner(int size, double strokeWidth, QWidget* parent)
    : QWidget(parent), size_(size), stroke_(strokeWidth) {
    setFixedSize(size, size);
    spin_.setStartValue(0.0);
    spin_.setEndValue(1.0);
    spin_.setDuration(1400);
    spin_.setLoopCount(-1);
    connect(&spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    new ShownWatch(this, [this](bool shown) { shown ? spin_.start() : spin_.stop(); }, ShownWatch::Clipping::counts);
}

void NasSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = spin_.currentValue().toDouble();
    // The arc grows and shrinks while the whole indicator turns.
    const double sweep = 40 + 220 * (0.5 - 0.5 * std::cos(2 * M_PI * t));
    // Two whole turns a loop, and a sweep going from 40 degrees to 260 at t = 0.5 and back, so the
    // restart shows no jump.
    const double start = -360 * t * 2;
    // The pen is centred on the arc, so half its width would otherwise fall outside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke_ / 2, stroke_ / 2, -stroke_ / 2, -stroke_ / 2);
    painter.setPen(QPen(nasTheme(this).colors.primary, stroke_, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes sixteenths of a degree, and negative angles run clockwise.
    painter.drawArc(box, static_cast<int>(start * 16), static_cast<int>(-sweep * 16));
}

}  // namespace nas::ui

#include "moc_nas_spinner.cpp"
