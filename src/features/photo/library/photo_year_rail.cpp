/*
 * Draws a narrow vertical strip with an "all" entry and one tick per year, and reports which one
 * was tapped. setYears stores the total, the ticks and the selection and builds new buttons from
 * them, while setSelected only moves the highlight among the buttons already there. A tap reaches
 * the callback given at construction, with no value standing for "all". The rail starts hidden and
 * shows once it has at least one year.
 */
#include "features/photo/library/photo_year_rail.h"

#include "nas_core/i18n.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nas {

PhotoYearTickButton::PhotoYearTickButton(QString label, qint64 count, int level, bool selected, std::function<void()> onTap, QWidget* parent)
    : NasPressable(std::move(onTap), parent), _label(std::move(label)), _count(count), _level(level), _selected(selected) {
    setObjectName(QStringLiteral("yearTick:") + _label);
    setCursor(Qt::PointingHandCursor);
}

// The dot row pushes the count down by 8: it then ends at 30 + 14 = 44 and needs the height of 50,
// while without dots it ends at 36 and fits in 40.
QSize PhotoYearTickButton::sizeHint() const { return {PhotoYearRail::kWidth, _level >= 1 ? 50 : 40}; }

void PhotoYearTickButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    const QColor color = _selected ? c.primary : c.onSurfaceVariantOrOnSurface();
    if (hoverValue() > 0) p.fillRect(rect(), ui::nasTheme(this).hoverColor);
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(_selected);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRectF(0, 4, width(), 16), Qt::AlignCenter, _label);
    double y = 22;
    if (_level >= 1) {
        // Level 3 gives w = 3 * 4 + 2 * 2 = 16, so on a width of 64 the dots start at x = 24, 30
        // and 36.
        const double dot = 4, gap = 2, w = _level * dot + (_level - 1) * gap;
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int i = 0; i < _level; ++i) p.drawEllipse(QRectF((width() - w) / 2 + i * (dot + gap), y, dot, dot));
        y += 8;
    }
    f.setPixelSize(10);
    f.setBold(false);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRectF(0, y, width(), 14), Qt::AlignCenter, QString::number(_count));
}

PhotoYearRail::PhotoYearRail(std::function<void(std::optional<int>)> onPick, QWidget* parent)
    : QScrollArea(parent), _onPick(std::move(onPick)) {
    setObjectName(QStringLiteral("photoYearRail"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    hide();
}

void PhotoYearRail::setYears(qint64 total, std::vector<PhotoYearTick> ticks, std::optional<int> selected) {
    _total = total;
    _ticks = std::move(ticks);
    _selected = selected;
    rebuild();
}

void PhotoYearRail::setSelected(std::optional<int> year) {
    if (year == _selected) return;
    _selected = year;
    // Two empty optionals compare equal, so passing no year highlights the "all" button.
    for (auto& [value, button] : _buttons) button->setSelected(value == year);
}

void PhotoYearRail::rebuild() {
    // These pointers go before setWidget deletes the old column and its buttons. With no ticks the
    // old column stays in the hidden rail, but nothing here refers to it any more.
    _buttons.clear();
    setVisible(!_ticks.empty());
    if (_ticks.empty()) return;
    // The pick may rebuild the rail: it runs after the tap has finished.
    const auto pick = [this](std::optional<int> year) {
        return [this, year] { QMetaObject::invokeMethod(this, [this, year] { _onPick(year); }, Qt::QueuedConnection); };
    };
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    auto* all = new PhotoYearTickButton(nas::tr(QStringLiteral("photo.timeline.all")), _total, 0, !_selected, pick(std::nullopt));
    ui::showTranslated(all, ui::translated("photo.timeline.all"), [all](const QString& shown) { all->setLabel(shown); });
    _buttons.emplace_back(std::nullopt, all);
    layout->addWidget(all);
    for (const PhotoYearTick& tick : _ticks) {
        auto* button = new PhotoYearTickButton(QString::number(tick.year), tick.count, tick.level, _selected == tick.year, pick(tick.year));
        _buttons.emplace_back(tick.year, button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // Read before the swap because setWidget puts the scroll bars back to 0.
    const int scroll = verticalScrollBar()->value();
    setWidget(column);
    column->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    verticalScrollBar()->setValue(scroll);
}

}  // namespace nas

#include "moc_photo_year_rail.cpp"
