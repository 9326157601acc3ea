/*
 * Builds the labels and buttons that the discover tabs share. Plain builders take finished text,
 * while the kept ones start out empty and pair the widget with a text source through ui::kept. The
 * label builders all set their font through withFont, so a size or weight rule changed there
 * reaches each of them.
 */
#include "features/discover/discover_view_parts.h"

#include "features/discover/core/compat/compat_tr.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"

#include <QLabel>
#include <QLayout>

namespace nas::discover {

namespace {

// Zero or negative points keep the label's present size, and bold = false leaves its weight as it
// is rather than resetting it.
QLabel* withFont(QLabel* label, double points, bool bold) {
    QFont f = label->font();
    if (points > 0) f.setPointSizeF(points);
    if (bold) f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

}  // namespace

QLabel* discoverLabel(const QString& text, double points, bool bold) {
    auto* label = new QLabel(text);
    ui::usePlainText(label);
    return withFont(label, points, bold);
}

QLabel* discoverLineLabel(const QString& text, double points) {
    return withFont(new ui::NasElidedLabel(text, ui::NasTextColor::onSurface()), points, false);
}

QLabel* discoverLinesLabel(const QString& text, int lines, double points, ui::NasTextColor color, bool bold) {
    auto* label = new ui::NasElidedLabel(text, std::move(color));
    withFont(label, points, bold);
    label->setWrapping(true);
    // Measured after withFont, as the line height depends on the chosen font. With a line spacing
    // of 17 px, three lines give 51 + 2 = 53 px.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
    return label;
}

ui::TextSource discoverText(QString key) {
    // The key is captured, not its text, so each call looks the text up anew.
    return [key = std::move(key)] { return dtr(key); };
}

QLabel* keptDiscoverLabel(const char* key, double points, bool bold) {
    return ui::kept(discoverLabel(QString(), points, bold), discoverText(QString::fromLatin1(key)));
}

ui::NasButton* keptDiscoverButton(const char* key, ui::NasButton::Variant variant, std::function<void()> pressed) {
    return ui::kept(new ui::NasButton(QString(), variant, std::move(pressed)), discoverText(QString::fromLatin1(key)));
}

QLabel* discoverSectionTitle(const char* key) {
    QLabel* label = keptDiscoverLabel(key, 0, true);
    QFont f = label->font();
    // Scales the size the label already has: 10 pt becomes 11.5 pt.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    label->setFont(f);
    // Beside a section's buttons in a narrow pane the title takes a second line rather than running under them.
    label->setWordWrap(true);
    return label;
}

void clearDiscoverLayout(QWidget* holder) {
    ui::discardLayoutItems(holder->layout());
}

}  // namespace nas::discover
