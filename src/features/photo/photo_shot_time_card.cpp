/*
 * Builds the shooting-time card from the counts per year and per day. buildShotTimeContent() turns
 * the year counts into shares and legend rows in one pass, so a share's position in the vector is
 * also its row's index, and both take their colour from that number. The donut draws the shares,
 * and the matrix draws one cell per day. Painting, hit testing and height of the matrix all rest
 * on columnsFor(), so a change to the grid has to keep the three in step.
 */
#include "features/photo/photo_shot_time_card.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nas {
namespace {

using nas::t;

QColor highestSurface(const QWidget* w) { return ui::nasTheme(w).colors.surfaceContainerHighestOrSurface(); }

// The small square of a legend row, in the row's share colour.
class Swatch : public QWidget {
public:
    // The index must be the position of the matching share in the donut.
    explicit Swatch(int index) : _index(index) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The same colour rule as the arcs in DonutPainter, which is what ties a legend row to its
        // arc. Change both together.
        painter.setBrush(ui::withOpacity(ui::nasTheme(this).colors.primary, photoShareOpacity(_index)));
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
    }

private:
    int _index;
};

// Returned without a parent; the layout it is added to takes it over. The label gets the spare
// width, which puts the value at the right end.
QWidget* legendRow(const QString& label, const QString& value, int index) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("legendRow:%1").arg(index));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    line->addWidget(new Swatch(index));
    line->addWidget(ui::makeLabel(label, 13, QFont::Normal, ui::NasTextColor::onSurface()), 1);
    ui::NasElidedLabel* valueLabel = ui::makeLabel(value, 13, QFont::DemiBold, ui::NasTextColor::onSurface());
    valueLabel->setObjectName(QStringLiteral("legendValue"));
    line->addWidget(valueLabel);
    return row;
}

}  // namespace

// The shares are drawn as given. They are expected to add up to at most 1, since a larger sum
// would run past the top and over the first arc.
DonutPainter::DonutPainter(std::vector<double> shares, QString value, QString label, QWidget* parent)
    : QWidget(parent), _shares(std::move(shares)), _value(std::move(value)), _label(std::move(label)) {
    setObjectName(QStringLiteral("donut"));
    setFixedSize(kSize, kSize);
}

void DonutPainter::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is 16 px wide and centred on the line, so it reaches 8 px outwards. An inset of 10
    // keeps the stroke inside the widget with 2 px to spare.
    const QRectF ring = QRectF(rect()).adjusted(10, 10, -10, -10);
    // Flat caps end each arc exactly at its angle; round or square ones would reach 8 px into the
    // neighbour.
    QPen pen(highestSurface(this), 16, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    // The full circle goes first, so any part that the shares do not cover stays visible in the
    // base colour.
    painter.drawEllipse(ring);
    // Qt's angles run counter-clockwise in 1/16 degree from three o'clock: clockwise from the top is negative.
    double start = 90.0;
    // Shares of 0.5 and 0.25 give sweeps of 180 and 90 degrees. The first arc starts at 90 * 16 =
    // 1440 with a span of -2880, the second at -90 * 16 = -1440 with a span of -1440, which ends
    // at nine o'clock.
    for (size_t i = 0; i < _shares.size(); ++i) {
        const double sweep = _shares[i] * 360.0;
        // Written as a negation so that NaN is skipped along with zero and negative shares. The
        // index still advances, so later arcs keep the colours of their legend rows.
        if (!(sweep > 0)) continue;
        pen.setColor(ui::withOpacity(c.primary, photoShareOpacity(int(i))));
        painter.setPen(pen);
        painter.drawArc(ring, int(std::lround(start * 16)), -int(std::lround(sweep * 16)));
        start -= sweep;
    }
    QFont big = font();
    big.setPixelSize(26);
    big.setWeight(QFont::Bold);
    painter.setFont(big);
    painter.setPen(c.onSurface);
    const double mid = height() / 2.0;
    // The value sits on the middle line and the label starts 2 px below it, so the pair stays
    // centred whatever the font's height.
    painter.drawText(QRectF(0, 0, width(), mid), Qt::AlignHCenter | Qt::AlignBottom, _value);
    QFont small = font();
    small.setPixelSize(12);
    painter.setFont(small);
    painter.setPen(c.onSurfaceVariantOrOnSurface());
    painter.drawText(QRectF(0, mid + 2, width(), mid - 2), Qt::AlignHCenter | Qt::AlignTop, _label);
}

HeatMatrix::HeatMatrix(std::vector<PhotoHeatDay> days, QWidget* parent) : QWidget(parent), _days(std::move(days)) {
    setObjectName(QStringLiteral("heatMatrix"));
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts that the height depends on the width, because a narrower card wraps the days
    // into more rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Rises from 0.25 by 0.05 per photo: 1 gives 0.30, 5 gives 0.50, and from 15 on it is 1.0. The
// lower clamp matters only for negative counts.
double HeatMatrix::cellOpacity(qint64 count) { return std::clamp(0.25 + std::min(double(count) / 20.0, 0.75), 0.25, 1.0); }

// The last column has no gap after it, so one gap is added to the width before dividing. A width
// of 34 holds 3 cells (30 px and two gaps), 33 only 2. The minimum of 1 protects the divisions by
// the column count on very narrow widths.
int HeatMatrix::columnsFor(int width) const { return std::max(1, (width + kGap) / (kCell + kGap)); }

int HeatMatrix::heightForWidth(int width) const {
    // Division rounded up. 365 days at width 400 make 33 columns and 12 rows, so 12 * 10 + 11 * 2
    // = 142 px. Without days there are 0 rows and the height is 0.
    const int rows = (int(_days.size()) + columnsFor(width) - 1) / columnsFor(width);
    return rows > 0 ? rows * kCell + (rows - 1) * kGap : 0;
}

QSize HeatMatrix::sizeHint() const { return {400, heightForWidth(400)}; }

int HeatMatrix::cellAt(const QPoint& pos) const {
    const int columns = columnsFor(width());
    const int col = pos.x() / (kCell + kGap), row = pos.y() / (kCell + kGap);
    // Negative positions are tested on their own because integer division rounds towards zero, so
    // -5 would count as column 0. Positions in a gap belong to no cell. The column test covers the
    // strip right of the last column: at width 400, x = 397 would otherwise hit the first cell of
    // the next row.
    if (pos.x() < 0 || pos.y() < 0 || col >= columns || pos.x() % (kCell + kGap) >= kCell || pos.y() % (kCell + kGap) >= kCell) return -1;
    const int index = row * columns + col;
    // The last row may be only partly filled.
    return index < int(_days.size()) ? index : -1;
}

QString HeatMatrix::tooltipOf(int cell) const {
    // The index is not checked here; callers pass a result of cellAt() that is not -1.
    const PhotoHeatDay& day = _days[size_t(cell)];
    return day.key + QStringLiteral(" · ") + QString::number(std::max<qint64>(0, day.count));
}

void HeatMatrix::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int columns = columnsFor(width());
    for (size_t i = 0; i < _days.size(); ++i) {
        const qint64 n = _days[i].count;
        // A day without photos is a faint square of the text colour, so an empty stretch still reads as days on any
        // card, light or dark.
        painter.setBrush(n == 0 ? ui::withOpacity(c.onSurface, 0.12) : ui::withOpacity(c.primary, cellOpacity(n)));
        // Filled row by row, the same order that cellAt() turns back into an index.
        const int col = int(i) % columns, row = int(i) / columns;
        painter.drawRoundedRect(QRectF(col * (kCell + kGap), row * (kCell + kGap), kCell, kCell), 2, 2);
    }
}

bool HeatMatrix::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = cellAt(help->pos());
        // The cell is found in widget coordinates, while QToolTip wants the screen position.
        if (cell >= 0) QToolTip::showText(help->globalPos(), tooltipOf(cell), this);
        else QToolTip::hideText();
        // Marked as handled in both cases. Over a gap the tooltip is hidden, so the text of the
        // last cell does not linger.
        return true;
    }
    // Every other event, painting included, depends on being passed on here.
    return QWidget::event(event);
}

// The result has no parent, so the caller has to place or delete it. The arrangement is chosen
// once from `contentWidth`; a card that later crosses the limit has to be built again.
QWidget* buildShotTimeContent(const PhotoHomeHeat& heat, const QDate& today, int contentWidth) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("shotTimeCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(ui::makeLabel(t("photo.home.shotTime"), 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    column->addWidget(ui::makeLabel(nas::tr(QStringLiteral("photo.home.shotTimeSub"),
                                            {{QStringLiteral("photos"), countedText(QStringLiteral("count.photos"), heat.total)}, {QStringLiteral("days"), countedText(QStringLiteral("count.activeDays"), heat.activeDays)}}),
                                    12, QFont::Normal, ui::NasTextColor::secondary()));

    const Json& years = heat.byYear.json();
    // The first four entries get rows of their own in the order they arrive; nothing is sorted
    // here.
    const size_t topCount = std::min<size_t>(4, years.size());
    qint64 others = 0;
    // Everything from the fifth entry on is summed. Counts of 50, 20, 10, 10, 6 and 4 out of 100
    // give four rows and a fifth share of 0.1.
    for (size_t i = 4; i < years.size(); ++i) others += lenient::wholeOrZero(years[i], "count");
    // At least 1, so an empty library does not divide by zero. Shares refer to the overall total,
    // not to the sum of the listed years.
    const double denominator = double(std::max<qint64>(heat.total, 1));
    std::vector<double> shares;
    auto* legend = new QWidget;
    legend->setObjectName(QStringLiteral("legend"));
    auto* rows = new QVBoxLayout(legend);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (size_t i = 0; i < topCount; ++i) {
        const qint64 count = lenient::wholeOrZero(years[i], "count");
        shares.push_back(double(count) / denominator);
        // An entry without a year keeps its row, labelled "null", so that shares and rows stay
        // aligned.
        const QString label = years[i].is_object() && years[i].contains("year") ? lenient::jsonText(years[i]["year"]) : QStringLiteral("null");
        rows->addWidget(legendRow(label, photoPercent(count, heat.total), int(i)));
    }
    if (others > 0) {
        shares.push_back(double(others) / denominator);
        // A sum above zero needs more than four entries, so topCount is 4 here and matches the
        // position of the share just added.
        rows->addWidget(legendRow(t("photo.home.otherYears"), photoPercent(others, heat.total), int(topCount)));
    }
    if (heat.peakMonth) {
        const Json& peak = heat.peakMonth->json();
        // A missing year or month reads "null" in the sentence.
        const auto part = [&peak](const char* key) { return peak.contains(key) ? lenient::jsonText(peak[key]) : QStringLiteral("null"); };
        ui::NasElidedLabel* peakLabel = ui::makeLabel(countedText(QStringLiteral("photo.home.peakMonth"), lenient::wholeOrZero(peak, "count"),
                                                                  {{QStringLiteral("year"), part("year")}, {QStringLiteral("month"), part("month")}}),
                                                      12, QFont::Normal, ui::NasTextColor::secondary());
        peakLabel->setObjectName(QStringLiteral("peakMonth"));
        rows->addWidget(peakLabel);
    }
    rows->addStretch(1);
    // Created only now because the shares are complete; the vector is moved out and must not be
    // used afterwards.
    auto* donut = new DonutPainter(std::move(shares), QString::number(heat.total), t("photo.home.photos"));
    auto* chart = new QWidget;
    // The name tells which arrangement was built: 560 gives the wide one, 559 the stacked one.
    chart->setObjectName(contentWidth >= 560 ? QStringLiteral("chartWide") : QStringLiteral("chartStacked"));
    if (contentWidth >= 560) {
        auto* line = new QHBoxLayout(chart);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(24);
        line->addWidget(donut, 0, Qt::AlignTop);
        line->addWidget(legend, 1);
    } else {
        auto* stack = new QVBoxLayout(chart);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        stack->addWidget(donut, 0, Qt::AlignHCenter);
        stack->addWidget(legend);
    }
    column->addWidget(chart);
    column->addWidget(ui::makeLabel(t("photo.home.heatHint"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    // The last day comes from the caller and not from the clock, so the same input gives the same
    // matrix.
    column->addWidget(new HeatMatrix(photoHeatDays(heat.byDay.json(), today)));
    return box;
}

}  // namespace nas

#include "moc_photo_shot_time_card.cpp"
