#include "nas_ui/paint/text_label.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/font_preload.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace nas::ui {

QColor NasTextColor::resolve(const QWidget* widget) const {
    QColor colour = roleColour(widget);
    if (opacity_ < 1) colour.setAlphaF(colour.alphaF() * float(opacity_));
    return colour;
}

QColor NasTextColor::roleColour(const QWidget* widget) const {
    if (fixed_) return *fixed_;
    const NasColorScheme& c = nasTheme(widget).colors;
    switch (role_) {
    case Role::secondary: return c.onSurfaceVariantOrOnSurface();
    case Role::danger: return c.readableText(nasDanger(widget));
    case Role::state: return c.readableText(hue_);
    case Role::primary: return c.primary;
    case Role::onPrimary: return c.onPrimary;
    case Role::onSurface: break;
    }
    return c.onSurface;
}

NasElidedLabel::NasElidedLabel(const QString& text, NasTextColor color, QWidget* parent)
    : QLabel(parent), color_(std::move(color)) {
    usePlainText(this);
    setText(text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One-line labels keep their text height instead of spreading out in tall rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

namespace {

// A fixed height is capped at the size hint, which guesses a width: at a narrower width the last lines would be cut
// off. The height the lines take at the width the label got becomes its minimum (and so its fixed height) once it
// is drawn, after every change of text, font or width; the layout follows on the next turn of the event loop.
// A label that cannot tell a height for its width (-1) keeps the minimum it has; one given a greatest height (the
// lines a card has room for) grows no taller than that, and ends its last line in an ellipsis instead.
void keepLinesWhole(QLabel* label) {
    const int needed = std::min(label->heightForWidth(label->width()), label->maximumHeight());
    if (needed < 0 || needed == label->minimumHeight()) return;
    QMetaObject::invokeMethod(label, [label] {
        const int height = std::min(label->heightForWidth(label->width()), label->maximumHeight());
        if (label->wordWrap() && height >= 0) label->setMinimumHeight(height);
    }, Qt::QueuedConnection);
}

// Whether a wrapping label was given fewer lines than its text may take.
bool capped(const QLabel* label) { return label->maximumHeight() < QWIDGETSIZE_MAX; }

// A label's text as drawn on lines of `width` pixels: wrapped at words, a word wider than a line broken where
// the line ends, a line break of the text ending a line as the painter takes it.
QStringList wrappedLinesOf(const QString& text, const QFont& font, int width) {
    QStringList lines = wrappedLines(QString(text).replace(u'\n', QChar::LineSeparator), font, width);
    for (QString& line : lines) line = line.trimmed();
    return lines;
}

// The lines a word wider than its line adds to a text wrapped at words only, as a plain label measures it.
int linesOfLongWords(const QString& text, const QFont& font, int width) {
    if (width <= 0 || text.isEmpty()) return 0;
    QTextLayout atWords(QString(text).replace(u'\n', QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    atWords.setTextOption(option);
    int wordLines = 0;
    atWords.beginLayout();
    for (QTextLine line = atWords.createLine(); line.isValid(); line = atWords.createLine(), ++wordLines) line.setLineWidth(width);
    atWords.endLayout();
    return std::max(0, int(wrappedLinesOf(text, font, width).size()) - wordLines);
}

}  // namespace

NasElidedLabel* makeLabel(const QString& text, int pixelSize, QFont::Weight weight, NasTextColor color,
                          QWidget* parent) {
    auto* label = new NasElidedLabel(text, std::move(color), parent);
    label->setFont(fontIn(label, pixelSize, weight));
    return label;
}

void NasElidedLabel::setWrapping(bool wrap) {
    setWordWrap(wrap);
    if (!wrap) setMinimumHeight(0);
    // Fixed height, computed from the width when wrapping.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
}

void NasElidedLabel::setTextColor(NasTextColor color) {
    color_ = std::move(color);
    update();
}

QSize NasElidedLabel::minimumSizeHint() const {
    if (!wordWrap()) return {0, QLabel::minimumSizeHint().height()};
    // A word wider than a line is broken where the line ends (see paintEvent): the longest word (a name run together)
    // does not hold the label, nor what holds it, wider than the room it has.
    const QSize least = QLabel::minimumSizeHint();
    return {std::min(least.width(), fontMetrics().averageCharWidth() * kLeastWrappedCharacters), least.height()};
}

int NasElidedLabel::heightForWidth(int width) const {
    // A layout pass asks a label the same width more than once (its height, its minimum height), and a wrapping
    // label asks again when drawn; each answer lays the whole text out.
    const QMargins margins = contentsMargins();
    for (const LaidOutHeight& known : laidOut_) {
        if (known.width == width && known.wrap == wordWrap() && known.margin == margin() && known.indent == indent() &&
            known.dpi == logicalDpiY() && known.margins == margins && known.text == text() && known.font == font())
            return known.height;
    }
    int height = QLabel::heightForWidth(width);
    // A word wider than a line is broken where the line ends (see paintEvent), on lines of its own.
    if (wordWrap() && height >= 0 && !capped(this))
        height += linesOfLongWords(text(), font(), width - margins.left() - margins.right() - 2 * margin()) * fontMetrics().lineSpacing();
    laidOut_[nextLaidOut_] = {width, text(), font(), margins, margin(), indent(), logicalDpiY(), wordWrap(), height};
    nextLaidOut_ = (nextLaidOut_ + 1) % laidOut_.size();
    return height;
}

void NasElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = textColor();
    painter.setPen(isEnabled() ? color : withOpacity(color, 0.38));
    painter.setFont(font());
    const QRect area = contentsRect();
    if (wordWrap() && capped(this)) {
        // As many lines as its greatest height holds, the last ending in an ellipsis, a word longer than a line cut
        // with one: never a line past its foot or a word past its side.
        const int room = maximumHeight() - (height() - area.height());
        const int lines = std::max(1, room / fontMetrics().lineSpacing());
        painter.drawText(area, static_cast<int>(alignment()), elidedLines(text(), font(), area.width(), lines).join(u'\n'));
        keepLinesWhole(this);
        return;
    }
    if (wordWrap()) {
        // Wrapped at words, a word wider than a line broken at the line's end: never a word past its side.
        painter.drawText(area, static_cast<int>(alignment()), wrappedLinesOf(text(), font(), area.width()).join(u'\n'));
        keepLinesWhole(this);
        return;
    }
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

void NasElidedLabel::setElideMode(Qt::TextElideMode mode) {
    elideMode_ = mode;
    update();
}

QString NasElidedLabel::shownText() const {
    const int width = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    if (elideMode_ == Qt::ElideRight || metrics.horizontalAdvance(text()) <= width) return elidedToWidth(metrics, text(), width);
    return metrics.elidedText(text(), elideMode_, width);
}

}  // namespace nas::ui

#include "moc_text_label.cpp"
