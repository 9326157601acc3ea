#include "nas_ui/inputs/nas_chip.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace nas::ui {

namespace {
constexpr int kPadX = 12;
constexpr int kPadY = 6;
constexpr int kAvatarGap = 6;

bool readsOnEvery(const QColor& words, const QColor& fill, const std::vector<QColor>& grounds) {
    return std::ranges::all_of(grounds, [&](const QColor& ground) { return contrastRatio(words, compositeOver(fill, ground)) >= 4.5; });
}

}  // namespace

NasChip::NasChip(const QString& label, bool selected, std::function<void(bool)> onSelected, QWidget* avatar,
                 QWidget* parent)
    : QAbstractButton(parent), onSelected_(std::move(onSelected)), avatar_(avatar) {
    setText(label);
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // clicks do not focus it, so the ring only follows the keyboard
    setAccessibleName(label);
    if (avatar_) {
        avatar_->setParent(this);
        avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        auto callback = onSelected_;
        if (callback) callback(!isChecked());
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The weight of the text follows the selection, and so does the width.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

void NasChip::setSelected(bool selected) {
    setChecked(selected);
    update();
}

QFont NasChip::labelFont() const {
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(isChecked() ? QFont::DemiBold : QFont::Medium);
    return f;
}

QColor NasChip::fillColor() const {
    const NasColorScheme& c = nasTheme(this).colors;
    const QColor tint = isChecked() ? withOpacity(c.primary, 0.14) : withOpacity(c.onSurface, 0.05);
    // A tint that lightens a glow already near white words' limit (a bright scheme's glow in dark) leaves no colour of
    // words that reads on it: the tint is moved away from the words (darker in dark, lighter in light) until the
    // farthest of them reads.
    const QColor farthest = c.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    const QColor away = withOpacity(c.isDark() ? QColor(Qt::black) : QColor(Qt::white), tint.alphaF());
    const std::vector<QColor> grounds = c.grounds();
    QColor fill = tint;
    for (int step = 1; step <= 100 && !readsOnEvery(farthest, fill, grounds); ++step) fill = lerpColor(tint, away, step / 100.0);
    return fill;
}

QColor NasChip::borderColor() const {
    const NasColorScheme& c = nasTheme(this).colors;
    return isChecked() ? withOpacity(c.primary, 0.55) : withOpacity(c.onSurface, 0.12);
}

QColor NasChip::labelColor() const {
    const NasColorScheme& c = nasTheme(this).colors;
    // Readable on the chip's own tint over whatever it stands on (the tint darkens, or lightens, what the scheme's text
    // colour was made readable on).
    QColor label = isChecked() ? c.primary : c.onSurfaceVariantOrOnSurface();
    const QColor fill = fillColor();
    const QColor away = c.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    for (const QColor& ground : c.grounds()) label = readableTowards(label, compositeOver(fill, ground), away);
    return label;
}

QSize NasChip::avatarSize() const {
    if (!avatar_) return {};
    // An avatar of fixed size may give no hint: its fixed size is what it needs.
    const QSize hint = avatar_->sizeHint();
    return hint.isValid() ? hint : avatar_->minimumSize();
}

QSize NasChip::sizeHint() const {
    // Sized to its text as drawn now (its weight follows the selection), so that no room is left after the text.
    const QFontMetrics fm(labelFont());
    int width = fm.horizontalAdvance(text()) + 2 * kPadX;
    int height = fm.height() + 2 * kPadY;
    if (avatar_) {
        const QSize a = avatarSize();
        width += a.width() + kAvatarGap;
        height = std::max(height, a.height() + 2 * kPadY);
    }
    return {width, height};
}

void NasChip::resizeEvent(QResizeEvent* event) {
    if (avatar_) {
        const QSize a = avatarSize();
        avatar_->setGeometry(kPadX, (height() - a.height()) / 2, a.width(), a.height());
    }
    QAbstractButton::resizeEvent(event);
}

void NasChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double radius = height() / 2.0;
    paintRoundedBox(painter, rect(), radius, fillColor(), borderColor());
    if (isDown()) paintRoundedBox(painter, rect(), radius, withOpacity(nasTheme(this).colors.primary, 0.12), Qt::transparent);
    if (hasFocus()) paintFocusRing(painter, rect(), radius, nasTheme(this).colors, {fillColor(), labelColor()});
    QRect textArea = rect().adjusted(kPadX, 0, -kPadX, 0);
    if (avatar_) textArea.setLeft(textArea.left() + avatarSize().width() + kAvatarGap);
    painter.setFont(labelFont());
    painter.setPen(labelColor());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

}  // namespace nas::ui

#include "moc_nas_chip.cpp"
