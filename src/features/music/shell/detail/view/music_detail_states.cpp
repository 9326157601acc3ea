/*
 * Draws what a detail page shows in place of its content after a failed load and during loading.
 * The error view is a column of child widgets whose button runs the caller's callback. The
 * skeleton has no children: it works out every shape from its current width when it paints, and
 * `_wide` picks one of two arrangements.
 */
#include "features/music/shell/detail/view/music_detail_states.h"

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nas::music {

MusicDetailErrorView::MusicDetailErrorView(const QString& message, std::function<void()> retry, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicDetailError"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the block in
    // the vertical middle.
    column->addStretch(1);
    column->addWidget(new ui::NasIconView(ui::NasIcon::album, 44, std::nullopt), 0, Qt::AlignCenter);
    column->addSpacing(12);
    auto* text = ui::makeLabel(message, 14, QFont::Normal, ui::NasTextColor::secondary());
    text->setAlignment(Qt::AlignCenter);
    text->setWrapping(true);
    column->addWidget(text);
    column->addSpacing(16);
    auto* button = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, std::move(retry)), textOf("retry"));
    button->setObjectName(QStringLiteral("musicDetailRetry"));
    column->addWidget(button, 0, Qt::AlignCenter);
    column->addStretch(1);
}

MusicDetailSkeleton::MusicDetailSkeleton(bool wide, QWidget* parent) : QWidget(parent), _wide(wide) {
    setObjectName(QStringLiteral("musicDetailSkeleton"));
}

void MusicDetailSkeleton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::withOpacity(ui::nasTheme(this).colors.onSurface, 0.06));
    // The radius is absolute, so 18 on a 36 high box gives fully round ends.
    const auto box = [&](double x, double y, double w, double h, double radius = 8) { painter.drawRoundedRect(QRectF(x, y, w, h), radius, radius); };
    // Eight track rows from (left, top) across `width`: number, title, duration.
    const auto rows = [&](double left, double top, double width) {
        for (int i = 0; i < kTrackRows; ++i) {
            const double y = top + i * 34.0 + 10;
            box(left + 16, y, 22, 14);
            // The title bar takes what the fixed parts leave: at a width of 400 it is 400 - 128 =
            // 272 wide, from left + 52 to left + 324, and the duration bar starts 20 further on.
            // The clamp keeps a narrow widget from producing a negative width.
            box(left + 16 + 22 + 14, y, std::max(0.0, width - 32 - 22 - 14 - 20 - 40), 14);
            box(left + width - 16 - 40, y + 1, 40, 12);
        }
    };
    // The cover with the title lines and two buttons under it.
    const auto heading = [&](double left, double top, double cover, bool buttons) {
        box(left, top, cover, cover, 16);
        // `y` runs down the block, and its last value is returned so that rows can start below it.
        // In the narrow case the cover ends at 180, the lines start at 196 and 224, and the result
        // is 224 + 12 + 24 = 260.
        double y = top + cover + (buttons ? 18 : 16);
        box(left, y, 180, 18);
        y += 18 + 10;
        box(left, y, 120, 12);
        y += 12 + 24;
        if (!buttons) return y;
        box(left, y, 200, 36, 18);
        box(left, y + 36 + 12, 200, 36, 18);
        return y + 36 + 12 + 36;
    };
    if (_wide) {
        heading(24, 24, 200, true);
        // 248 is the left margin, the cover and the gap (24 + 200 + 24), so the rows get exactly
        // the width to the right of the heading.
        rows(24 + 200 + 24, 0, width() - 248);
    } else {
        const double below = heading(20, 20, 160, false);
        rows(20, below, width() - 40);
    }
}

}  // namespace nas::music
