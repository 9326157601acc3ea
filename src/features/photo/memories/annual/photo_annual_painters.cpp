/*
 * Draws the two small charts of the annual report from values fixed at construction. The geometry
 * comes from heatLayout() and donutSegments(); the painters add colour and pen. Each paint event
 * calls a public paint method that takes the painter and an area.
 */
#include "features/photo/memories/annual/photo_annual_painters.h"

#include "features/photo/memories/annual/photo_annual_data.h"

#include <QPainter>
#include <QPainterPath>

namespace nas {

_HeatPainter::_HeatPainter(QHash<QString, qint64> counts, int year, QColor empty, QColor fill, QWidget* parent)
    : QWidget(parent), _counts(std::move(counts)), _year(year), _empty(empty), _fill(fill) {
    setObjectName(QStringLiteral("annualHeat"));
    setFixedHeight(54);
}

void _HeatPainter::paintStrip(QPainter& painter, QSizeF size) const {
    // The layout is computed anew for the given area on each paint, so the strip follows the
    // widget's width. At the fixed height of 54 a square is at most 6 high.
    const HeatLayout layout = heatLayout(_counts, _year, size);
    if (layout.cell <= 0) return;
    painter.setPen(Qt::NoPen);
    for (const HeatCell& cell : layout.cells) {
        QColor color = cell.count > 0 ? _fill : _empty;
        color.setAlphaF(cell.count > 0 ? heatOpacity(cell.count, layout.top) : 0.45);
        painter.setBrush(color);
        painter.drawRoundedRect(cell.rect, 1.2, 1.2);
    }
}

void _HeatPainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintStrip(painter, size());
}

_DonutPainter::_DonutPainter(std::vector<qint64> values, std::vector<QColor> colors, QWidget* parent)
    : QWidget(parent), _values(std::move(values)), _colors(std::move(colors)) {
    setObjectName(QStringLiteral("annualDonut"));
    setFixedSize(96, 96);
}

void _DonutPainter::paintRing(QPainter& painter, QSizeF size) const {
    if (_colors.empty()) return;
    // The pen of 14 reaches 7 to each side of this line. In the 96 x 96 widget the ring is 80
    // across, which leaves 1 pixel free at the edge.
    const QRectF ring(8, 8, size.width() - 16, size.height() - 16);
    QPen pen;
    pen.setWidthF(14);
    pen.setCapStyle(Qt::FlatCap);
    painter.setBrush(Qt::NoBrush);
    const auto segments = donutSegments(_values);
    if (segments.empty()) {
        pen.setColor(_colors.front());
        painter.setPen(pen);
        painter.drawEllipse(ring);
        return;
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        // Colours repeat when there are more values than colours. A segment {0, 90} becomes a
        // start of 1440 and a span of -1440 in Qt's units.
        pen.setColor(_colors[i % _colors.size()]);
        painter.setPen(pen);
        // Qt counts angles counter-clockwise from three o'clock in 1/16 degree: start at the top, sweep clockwise.
        painter.drawArc(ring, int(std::lround((90 - segments[i].first) * 16)), int(std::lround(-segments[i].second * 16)));
    }
}

void _DonutPainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRing(painter, size());
}

}  // namespace nas

#include "moc_photo_annual_painters.cpp"
