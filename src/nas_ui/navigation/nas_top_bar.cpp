#include "nas_ui/navigation/nas_top_bar.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_panel.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace nas::ui {

NasTopBar::NasTopBar(const QString& title, const std::optional<QString>& subtitle,
                     const std::vector<QWidget*>& actions, QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The bar is at least 44 high with its padding, and never lower than its title and subtitle need: a fixed least
    // height on the content would stand in for theirs, and a page below asking for more room than the window has
    // squeezed them to a sliver.
    row->addStrut(44 - 20);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(makeLabel(title, 18, QFont::DemiBold, NasTextColor::onSurface()));
    if (subtitle) texts->addWidget(makeLabel(*subtitle, 12, QFont::Normal, NasTextColor::secondary()));
    row->addLayout(texts, 1);
    row->addSpacing(16);
    for (QWidget* action : actions) {
        row->addWidget(action);
        row->addSpacing(4);
    }
    panel_ = new NasPanel(content, QMargins(24, 10, 24, 10));
    panel_->setRadiusFactor(0.75);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel_);
}

NasIconAction::NasIconAction(NasIcon icon, std::function<void()> onPressed, const QString& tooltip, QWidget* parent)
    : NasHoverBuilder(
          [icon](QPainter& painter, const QWidget& self, const QRectF& box, HoverState state) {
              const NasColorScheme& c = nasTheme(&self).colors;
              const double radius = 0.5 * nasStyle(&self)->panelRadius;
              if (state.progress > 0) {
                  paintRoundedBox(painter, box, radius, withOpacity(c.onSurface, 0.06 * state.progress),
                                  Qt::transparent);
              }
              paintIcon(painter, icon, QRectF(box.center() - QPointF(10, 10), QSizeF(20, 20)),
                        c.onSurfaceVariantOrOnSurface());
          },
          std::move(onPressed), parent) {
    setFixedSize(36, 36);
    setPlainToolTip(this, tooltip);
    setFocusRingRadius(8);
}

}  // namespace nas::ui

#include "moc_nas_top_bar.cpp"
