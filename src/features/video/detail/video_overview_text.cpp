/*
 * Draws a block of text that can be held to a fixed number of lines. wrappedAt breaks the text for
 * a given width, linesAt shortens that result when collapsed, and both the height and the painting
 * are taken from linesAt, so they agree. Nothing is cached: each query wraps the text again for
 * the width it is given.
 */
#include "features/video/detail/video_overview_text.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace nas {

namespace {
constexpr QChar kEllipsis(0x2026);
}

VideoOverviewText::VideoOverviewText(const QString& text, bool expanded, QWidget* parent)
    : QWidget(parent), _text(text), _expanded(expanded) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Takes the larger of the font's own height and 1.6 times its pixel size, so tall glyphs are not
// squeezed. At 20 pixels the second value is 32.
int VideoOverviewText::lineHeight() const {
    const QFontInfo info(font());
    return std::max(fontMetrics().height(), int(std::lround(info.pixelSize() * kLineHeight)));
}

QStringList VideoOverviewText::wrappedAt(int width) const {
    QStringList lines;
    if (width <= 0) return lines;
    for (const QString& paragraph : _text.split(QLatin1Char('\n'))) {
        // A blank paragraph still takes one empty line, which keeps the gap between paragraphs and
        // counts towards the limit.
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line has no text range until its width is set, so this must come before
            // textStart and textLength are read.
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

bool VideoOverviewText::cutAt(int width) const { return !_expanded && wrappedAt(width).size() > kCollapsedLines; }

QStringList VideoOverviewText::linesAt(int width) const {
    QStringList lines = wrappedAt(width);
    if (_expanded || lines.size() <= kCollapsedLines) return lines;
    // The last line shown takes what is left over and ends in an ellipsis, even where the rest would fit on it.
    const QFontMetrics metrics = fontMetrics();
    QString last = lines.mid(kCollapsedLines - 1).join(QLatin1Char(' ')).simplified();
    last = metrics.elidedText(last, Qt::ElideRight, width);
    // When the remainder fits, elidedText adds no ellipsis; characters are then dropped until one
    // fits behind the text.
    if (!last.endsWith(kEllipsis)) {
        while (!last.isEmpty() && metrics.horizontalAdvance(last + kEllipsis) > width) last.chop(1);
        last = last.trimmed() + kEllipsis;
    }
    lines = lines.mid(0, kCollapsedLines - 1);
    lines << last;
    return lines;
}

// Never less than one line, even for a width of zero, where wrapping yields no lines.
int VideoOverviewText::heightForWidth(int width) const { return int(std::max<qsizetype>(1, linesAt(width).size())) * lineHeight(); }

QSize VideoOverviewText::sizeHint() const { return {fontMetrics().horizontalAdvance(_text.left(60)), heightForWidth(std::max(width(), 200))}; }

QSize VideoOverviewText::minimumSizeHint() const { return {0, lineHeight()}; }

void VideoOverviewText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Measures the full wrapping whatever the expanded state, so the signal keeps its meaning when
    // all lines are shown. Since _longer starts false, short text emits nothing at first.
    const bool longer = wrappedAt(width()).size() > kCollapsedLines;
    if (longer == _longer) return;
    _longer = longer;
    emit longerThanCollapsedChanged(longer);
}

void VideoOverviewText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const int line = lineHeight();
    int y = 0;
    // The lines are already broken, so each is drawn as a single line in its own strip and not
    // wrapped again.
    for (const QString& text : shownLines()) {
        painter.drawText(QRect(0, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        y += line;
    }
}

}  // namespace nas

#include "moc_video_overview_text.cpp"
