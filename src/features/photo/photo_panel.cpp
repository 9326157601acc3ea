#include "features/photo/photo_panel.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace nas {

PhotoPanel::PhotoPanel(const QString& title, QWidget* child, QWidget* trailing, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photoPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    // A panel without title and trailing control has no head row, so its content starts at the top.
    if (!title.isEmpty() || trailing) {
        auto* head = new QHBoxLayout;
        ui::NasElidedLabel* label = ui::makeLabel(title, 15, QFont::DemiBold, ui::NasTextColor::onSurface());
        label->setObjectName(QStringLiteral("photoPanelTitle"));
        label->setWrapping(true);  // a long title (a segment with its dates, say) takes a second line on a phone
        head->addWidget(label, 1);
        if (trailing) head->addWidget(trailing);
        column->addLayout(head);
    }
    if (child) column->addWidget(child);
}

void PhotoPanel::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = c.surfaceContainerLow.isValid() ? c.surfaceContainerLow : c.surface;
    ui::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, fill, ui::withOpacity(c.outlineVariantResolved(), 0.5));
}

}  // namespace nas

#include "moc_photo_panel.cpp"
