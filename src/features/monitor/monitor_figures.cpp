/*
 * Paints usage figures by hand in two widgets: one labelled metric with a value, a bar and a
 * caption, and a grid of small per-core cells. Setters store the data and request a repaint, and
 * the paint handlers read it back, taking colours from the current theme. Both widgets share the
 * same bar drawing. Size hints and painting repeat the same font heights and gaps, so a change to
 * one must be made in the other.
 */
#include "features/monitor/monitor_figures.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

QFont sized(const QWidget* widget, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A rounded track with its filled part in the primary colour.
void paintBar(QPainter& painter, const QRectF& track, double radius, double ratio, const QColor& primary) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::withOpacity(primary, 0.16));
    painter.drawRoundedRect(track, radius, radius);
    // With nothing to fill, the pale track alone remains.
    if (ratio <= 0) return;
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    painter.save();
    // The fill is a plain rectangle cut by the track's rounded outline, so a small ratio still
    // follows the rounded left end and the leading edge stays straight. A ratio of 0.25 on a
    // 200-pixel track fills 50 pixels. Save and restore keep the clip from reaching later drawing.
    painter.setClipPath(clip);
    painter.setBrush(primary);
    painter.drawRect(QRectF(track.left(), track.top(), track.width() * std::clamp(ratio, 0.0, 1.0), track.height()));
    painter.restore();
}

constexpr int kLabelPixels = 18;
constexpr int kValuePixels = 14;
constexpr int kCaptionPixels = 12;
constexpr int kCellPixels = 10;
// Room between a core's figures and its usage bar: the bar, lit as far as the core is busy, stays clear of the words.
constexpr int kBarGap = 4;
constexpr int kBarHeight = 3;

}  // namespace

MonitorMetric::MonitorMetric(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A repaint is enough here: the height depends on the fonts and not on the figure.
void MonitorMetric::setFigure(const MonitorFigure& figure) {
    _figure = figure;
    update();
}

QSize MonitorMetric::sizeHint() const {
    // From top to bottom: label row, gap of 8, bar of 8, gap of 4, caption row, as paintEvent lays
    // them out.
    const int height = QFontMetrics(sized(this, kLabelPixels)).height() + 8 + 8 + 4 + QFontMetrics(sized(this, kCaptionPixels)).height();
    return {320, height};
}

QSize MonitorMetric::minimumSizeHint() const { return {120, sizeHint().height()}; }

void MonitorMetric::paintEvent(QPaintEvent*) {
    const ui::NasTheme& theme = ui::nasTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = sized(this, kLabelPixels);
    const QFont valueFont = sized(this, kValuePixels);
    const QFontMetrics labelMetrics(labelFont);
    const int rowHeight = labelMetrics.height();
    const QRect row(0, 0, width(), rowHeight);

    painter.setFont(valueFont);
    painter.setPen(theme.colors.onSurface);
    const QFontMetrics valueMetrics(valueFont);
    // The value is measured first and may take at most half the width; the label gets the rest
    // less a gap of 8. At width 320 with a value 60 wide, the label has 252.
    const QString value = valueMetrics.elidedText(_figure.value, Qt::ElideRight, width() / 2);
    const int valueWidth = valueMetrics.horizontalAdvance(value);
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, value);

    painter.setFont(labelFont);
    painter.drawText(QRect(0, 0, std::max(0, width() - valueWidth - 8), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     labelMetrics.elidedText(_figure.label, Qt::ElideRight, std::max(0, width() - valueWidth - 8)));

    const QRectF track(0, rowHeight + 8, width(), 8);
    paintBar(painter, track, 4, _figure.ratio, theme.colors.primary);

    const QFont captionFont = sized(this, kCaptionPixels);
    painter.setFont(captionFont);
    painter.setPen(ui::nasTextSecondary(this));
    const QFontMetrics captionMetrics(captionFont);
    // QRectF::bottom() is the true lower edge, top plus height, so the caption starts exactly 4
    // pixels below the bar.
    painter.drawText(QRect(0, int(track.bottom()) + 4, width(), captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     captionMetrics.elidedText(_figure.caption, Qt::ElideRight, width()));
}

MonitorCoreGrid::MonitorCoreGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth, since a narrower grid wraps into more rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MonitorCoreGrid::setLoads(const std::vector<double>& percents) {
    // Compared before the vectors are cleared, because the old count is lost after that.
    const bool resized = percents.size() != _ratios.size();
    _values.clear();
    _values.reserve(qsizetype(percents.size()));
    _ratios.clear();
    _ratios.reserve(percents.size());
    for (const double percent : percents) {
        _values << monitorCorePercent(percent);
        // Values and ratios stay parallel, one entry per core, as painting indexes both with the
        // same number. A load of 50 becomes 0.5, one above 100 is capped at 1, and a NaN or
        // infinite load shows an empty bar.
        _ratios.push_back(std::isfinite(percent) ? std::clamp(percent / 100, 0.0, 1.0) : 0.0);
    }
    // The wanted height follows from the number of cores, so new loads for the same count need no
    // new layout.
    if (resized) updateGeometry();
    update();
}

int MonitorCoreGrid::cellHeight() const { return QFontMetrics(sized(this, kCellPixels)).height() + kBarGap + kBarHeight; }

// n columns need n cells but only n - 1 gaps, so one gap is added to the width before dividing.
// The minimum of 1 keeps a very narrow widget from causing a division by zero in the row
// calculations.
int MonitorCoreGrid::columnsFor(int width) const { return std::max(1, (width + kGap) / (kCellWidth + kGap)); }

int MonitorCoreGrid::heightForWidth(int width) const {
    // Without this, zero rows would give a negative height from the gap term.
    if (_ratios.empty()) return 0;
    const int columns = columnsFor(width);
    // Rounds up: 10 cores in 4 columns give 13 / 4 = 3 rows, with 2 gaps between them.
    const int rows = (int(_ratios.size()) + columns - 1) / columns;
    return rows * cellHeight() + (rows - 1) * kGap;
}

// Prefers four columns, with the height that this width needs.
QSize MonitorCoreGrid::sizeHint() const { return {kCellWidth * 4 + kGap * 3, heightForWidth(kCellWidth * 4 + kGap * 3)}; }

void MonitorCoreGrid::paintEvent(QPaintEvent* event) {
    const ui::NasTheme& theme = ui::nasTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = sized(this, kCellPixels);
    painter.setFont(font);
    const int textHeight = QFontMetrics(font).height();
    const int height = cellHeight();
    const int columns = columnsFor(width());
    const QColor numberColor = theme.colors.onSurfaceVariantOrOnSurface();
    for (int i = 0; i < int(_ratios.size()); ++i) {
        // Cells fill row by row: with 4 columns, core index 5 lands in column 1 of row 1, counting
        // from 0.
        const QRect cell((i % columns) * (kCellWidth + kGap), (i / columns) * (height + kGap), kCellWidth, height);
        // Cells outside the area to be repainted are skipped.
        if (!event->rect().intersects(cell)) continue;
        const QRect text(cell.left(), cell.top(), kCellWidth, textHeight);
        painter.setPen(numberColor);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, numberText(i));
        painter.setPen(theme.colors.onSurface);
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, _values[i]);
        paintBar(painter, QRectF(cell.left(), cell.top() + textHeight + kBarGap, kCellWidth, kBarHeight), 2, _ratios[size_t(i)], theme.colors.primary);
    }
}

}  // namespace nas

#include "moc_monitor_figures.cpp"
