/*
 * Builds the text blocks of a detail page: a label and value line, and an introduction that folds
 * and unfolds. The introduction keeps the full text in `_text` and gives its body label either
 * that or a cut copy, chosen in `fit()` whenever the flag or the width changes. The body label
 * measures its own height from its wrapped lines, and layouts follow it through height-for-width.
 * A toggle swaps the text first and then animates the height from the old value to the new one.
 */
#include "features/music/shell/detail/view/music_detail_texts.h"

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace nas::music {

QString elidedToLines(const QString& text, const QFont& font, int width, int lines) {
    // Without a usable width nothing can be wrapped, so the text comes back uncut; callers cut it
    // again once they have a width.
    if (width <= 0 || lines <= 0) return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QString out;
    for (int n = 1;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (n == lines) {
            // `rest` is everything still to come, not only this line, so eliding adds the ellipsis
            // exactly when more remains than fits. `simplified()` turns line breaks into spaces,
            // since this must stay a single line.
            QString rest = text.mid(line.textStart()).simplified();
            const QString last = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            layout.endLayout();
            return out + last;
        }
        // Full lines are copied with the spaces at their ends, so words on both sides of a wrap
        // stay apart when the result is wrapped again.
        out += text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return text;
}

namespace {

// Wrapped plain text in the theme's on-surface colour at 75%, resolved when painted (the label may be built before
// it joins its window's theme), with lines 1.7 times the font's size apart.
class FadedText final : public QLabel {
public:
    static constexpr double kLineHeight = 1.7;

    FadedText() {
        ui::usePlainText(this);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Exactly as high as its lines: the section grows and shrinks with the text.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The fixed vertical policy alone would hold the label to its size hint; this flag makes
        // layouts ask `heightForWidth()` for the width they really give.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Rounded up so that the last line is not clipped: four lines of a 12 pixel font are 4 * 20.4
    // = 81.6, which gives 82.
    int heightForWidth(int width) const override { return int(std::ceil(lineCount(width) * lineStep())); }
    QSize sizeHint() const override { return {QLabel::sizeHint().width(), heightForWidth(width() > 0 ? width() : QLabel::sizeHint().width())}; }
    // A minimum width of 0 lets the section become narrower than its text, which then wraps into
    // more lines.
    QSize minimumSizeHint() const override { return {0, heightForWidth(std::max(1, width()))}; }

protected:
    // Lays the text out by hand to control the line distance. The font, wrap mode and width must
    // stay the same as in `lineCount()`, or the painted lines would no longer match the height the
    // label asked for.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(ui::nasTheme(this).colors.onSurfaceVariantOrOnSurface());
        painter.setFont(font());
        QTextLayout layout(text(), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // `lead` is half of the room left between the font's height and the step, so each line
        // sits in the middle of its slot. With a step of 20.4 and a font height of 16 it is 2.2.
        const double step = lineStep(), lead = (step - QFontMetricsF(font()).height()) / 2;
        for (int n = 0;; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width());
            line.setPosition(QPointF(0, n * step + lead));
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
    }

private:
    // `pixelSize()` is -1 for a font sized in points; the step is then taken from the font's
    // measured height.
    double lineStep() const { return font().pixelSize() > 0 ? font().pixelSize() * kLineHeight : QFontMetricsF(font()).height() * kLineHeight; }
    int lineCount(int width) const {
        QTextLayout layout(text(), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines) line.setLineWidth(std::max(1, width));
        layout.endLayout();
        // An empty text still counts as one line, so the label never asks for a height of zero.
        return std::max(1, lines);
    }
};

}  // namespace

// A blank value leaves the line hidden, without a layout and with `_value` null, so users of
// `valueLabel()` must expect null.
MusicMetaLine::MusicMetaLine(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicMetaLine"));
    const QString shown = value.trimmed();
    if (shown.isEmpty()) {
        setVisible(false);
        setFixedHeight(0);
        return;
    }
    auto* row = new QHBoxLayout(this);
    // The gap to the next line is this line's own bottom margin, so it disappears together with a
    // hidden line.
    row->setContentsMargins(0, 0, 0, 6);
    row->setSpacing(0);
    auto* name = ui::makeLabel(label, 12, QFont::Normal, ui::NasTextColor::secondary());
    name->setFixedWidth(64);
    row->addWidget(name, 0, Qt::AlignTop);
    _value = ui::makeLabel(shown, 12, QFont::Normal, ui::NasTextColor::onSurface());
    row->addWidget(_value, 1, Qt::AlignTop);
}

MusicIntroSection::MusicIntroSection(const QString& title, const QString& text, bool expanded, std::function<void()> onToggle, QMargins padding,
                                     QWidget* parent)
    : QWidget(parent), _text(text.trimmed()), _expanded(expanded) {
    setObjectName(QStringLiteral("musicIntroSection"));
    // A blank text ends construction here with `_body`, `_toggle` and the layout all null; the
    // other methods test for that before using them.
    if (_text.isEmpty()) {
        setVisible(false);
        setFixedHeight(0);
        return;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    column->addWidget(ui::makeLabel(title, 14, QFont::Bold, ui::NasTextColor::onSurface()));
    column->addSpacing(8);
    _body = new FadedText;
    QFont font = _body->font();
    font.setPixelSize(12);
    _body->setFont(font);
    _body->setText(_text);
    column->addWidget(_body);
    _toggle = new ui::NasButton(QString(), ui::NasButton::Variant::text, std::move(onToggle));
    _toggle->setMinimumHeight(32);
    column->addWidget(_toggle, 0, Qt::AlignLeft);
    // The flag already has this value, so the call only sets the caption and the text and starts
    // no animation.
    setExpanded(expanded);
}

// The old state must be read first: `toggled` compares with the flag before it is overwritten, and
// `before` is the height before `fit()` changes the text. Only a real change on a visible section
// is animated; otherwise the new height applies at once.
void MusicIntroSection::setExpanded(bool expanded) {
    const bool toggled = _body && expanded != _expanded && isVisible();
    const int before = _body ? _body->height() : 0;
    _expanded = expanded;
    if (!_toggle) return;
    _toggle->setText(expanded ? MusicCompatTr::tr(QStringLiteral("collapse")) : MusicCompatTr::tr(QStringLiteral("expand")));
    // The two captions can differ in width, so the fixed width is taken again from the hint after
    // each change.
    _toggle->setFixedWidth(_toggle->sizeHint().width());
    fit();
    if (!toggled) return;
    // The text's height eases to its new size from the top; the section follows it.
    const int after = _body->heightForWidth(_body->width());
    // The body already holds its new text here, so `after` is its final height. With 20.4 per
    // line, going from four lines to ten runs from 82 to 204.
    auto* grow = new QVariantAnimation(_body);
    grow->setDuration(kToggleMs);
    grow->setEasingCurve(QEasingCurve::InOutCubic);
    grow->setStartValue(before);
    grow->setEndValue(after);
    QPointer<QLabel> body(_body);
    connect(grow, &QVariantAnimation::valueChanged, _body, [body](const QVariant& value) {
        if (body) body->setFixedHeight(value.toInt());
    });
    // `setFixedHeight()` pinned both limits during the animation. They are released at the end so
    // that the label can follow `heightForWidth()` again when the width changes.
    connect(grow, &QVariantAnimation::finished, _body, [body] {
        if (!body) return;
        body->setMinimumHeight(0);
        body->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

// A new width moves the line breaks, so the folded text has to be cut again from the full one.
void MusicIntroSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

// Folded, the text keeps four lines, the last one ending in an ellipsis; open, all of it.
void MusicIntroSection::fit() {
    // This test must come before the margins are read, because a section with blank text has no
    // layout either.
    if (!_body) return;
    // The section's own width: the text's label is laid out after this runs.
    const QMargins margins = layout()->contentsMargins();
    const int width = this->width() - margins.left() - margins.right();
    const QString shown = _expanded ? _text : elidedToLines(_text, _body->font(), width, kFoldedLines);
    if (_body->text() != shown) _body->setText(shown);
    // The layouts keep the heights they asked for at another width; the width is known only now.
    _body->updateGeometry();
    // Passes the change on to the layout that holds the section, which would otherwise keep its
    // old height.
    updateGeometry();
}

}  // namespace nas::music
