/*
 * Painting and hit testing share one geometry, cellRect, so the letter drawn at a point is the one
 * a tap there finds. A left release goes through letterAt to a letter, through tapResult to the
 * value to report, and then to the owner's callback. The widget does not move its own highlight on
 * a tap: that changes when the owner calls setCurrent.
 */
#include "features/music/shell/compat/ui/custom_letter_filter.h"

#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>

namespace nas::music {

namespace {

// Stored letters are brought to upper case so that they compare equal to the entries of letters():
// "b" is kept as "B", and none stays none.
std::optional<QString> upper(std::optional<QString> letter) {
    if (!letter) return std::nullopt;
    return letter->toUpper();
}

}  // namespace

CustomLetterFilter::CustomLetterFilter(std::optional<QString> current, std::function<void(std::optional<QString>)> onTap,
                                       bool alignRight, QWidget* parent)
    : QWidget(parent), _current(upper(std::move(current))), _onTap(std::move(onTap)), _alignRight(alignRight) {
    setObjectName(QStringLiteral("musicLetterFilter"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(kCellWidth, int(letters().size()) * kCellHeight);
}

const QStringList& CustomLetterFilter::letters() {
    static const QStringList all = [] {
        QStringList out{QStringLiteral("#")};
        for (char c = 'A'; c <= 'Z'; ++c) out << QString(QChar::fromLatin1(c));
        return out;
    }();
    return all;
}

void CustomLetterFilter::setCurrent(std::optional<QString> current) {
    _current = upper(std::move(current));
    update();
}

QSize CustomLetterFilter::sizeHint() const { return {kCellWidth, int(letters().size()) * kCellHeight}; }

QRect CustomLetterFilter::cellRect(int index) const {
    const int left = _alignRight ? width() - kCellWidth : 0;
    // The column is centred vertically: 27 cells of 16 take 432, so a height of 500 leaves a top
    // of 34. In a lower widget the top is negative and both ends are cut off.
    const int top = (height() - int(letters().size()) * kCellHeight) / 2;
    return {left, top + index * kCellHeight, kCellWidth, kCellHeight};
}

std::optional<QString> CustomLetterFilter::letterAt(const QPoint& pos) const {
    for (int i = 0; i < letters().size(); ++i)
        if (cellRect(i).contains(pos)) return letters()[i];
    return std::nullopt;
}

std::optional<QString> CustomLetterFilter::tapResult(const QString& letter) const {
    // With "B" current, both "B" and "b" give none here.
    if (_current && *_current == letter.toUpper()) return std::nullopt;
    return letter;
}

void CustomLetterFilter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const std::optional<QString> letter = letterAt(event->position().toPoint());
    if (letter && _onTap) _onTap(tapResult(*letter));
}

void CustomLetterFilter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    QFont regular = font();
    regular.setPixelSize(11);
    QFont bold = regular;
    bold.setBold(true);
    for (int i = 0; i < letters().size(); ++i) {
        const bool current = _current && *_current == letters()[i];
        painter.setFont(current ? bold : regular);
        painter.setPen(current ? colors.primary : colors.onSurfaceVariantOrOnSurface());
        painter.drawText(cellRect(i), Qt::AlignCenter, letters()[i]);
    }
}

}  // namespace nas::music
