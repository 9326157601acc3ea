#include "features/discover/discover_view_parts.h"

#include "features/discover/core/compat/compat_tr.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"

#include <QLabel>
#include <QLayout>

namespace nas::discover {

QLabel* discoverLabel(const QString& text, double points, bool bold) {
    auto* label = new QLabel(text);
    ui::usePlainText(label);
    QFont f = label->font();
    if (points > 0) f.setPointSizeF(points);
    if (bold) f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

ui::TextSource discoverText(QString key) {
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
    f.setPointSizeF(f.pointSizeF() * 1.15);
    label->setFont(f);
    return label;
}

void clearDiscoverLayout(QWidget* holder) {
    ui::discardLayoutItems(holder->layout());
}

}  // namespace nas::discover
