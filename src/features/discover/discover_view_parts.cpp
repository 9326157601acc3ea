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

QLabel* discoverSectionTitle(const char* key) {
    QLabel* label = discoverLabel(dtr(key), 0, true);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    label->setFont(f);
    return label;
}

void clearDiscoverLayout(QWidget* holder) {
    ui::discardLayoutItems(holder->layout());
}

}  // namespace nas::discover
