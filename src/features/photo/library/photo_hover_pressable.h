#pragma once

#include "nas_ui/controls/nas_pressable.h"

#include <functional>

namespace nas {

// A tappable area tinted by the theme's hover colour (with rounded corners of `radius`); widgets inside it that
// take clicks of their own (buttons) keep them.
class PhotoHoverPressable : public ui::NasPressable {
public:
    explicit PhotoHoverPressable(std::function<void()> onTap, double radius = 0);
    // Fills the area with `content`, which lets the clicks through to the area.
    void setContent(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _radius;
};

}  // namespace nas
