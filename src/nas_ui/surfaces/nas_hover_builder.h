#pragma once

#include "nas_ui/surfaces/nas_hoverable.h"

#include <QRectF>

#include <functional>

class QPainter;

namespace nas::ui {

// Any view that draws itself differently while hovered: `paint` draws the background for the current hover
// state (progress eases over 150 ms); a content widget may also follow hoveredChanged.
class NasHoverBuilder : public NasHoverable {
    Q_OBJECT
public:
    struct HoverState {
        bool hovered = false;
        double progress = 0;  // 0 resting .. 1 hovered
    };
    // `self` is the builder, for theme lookups.
    using Painter = std::function<void(QPainter&, const QWidget& self, const QRectF&, HoverState)>;

    explicit NasHoverBuilder(Painter paint, Callback onTap = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter paint_;
};

}  // namespace nas::ui
