#pragma once

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_color.h"

#include <QColor>

#include <algorithm>
#include <functional>
#include <optional>

namespace nas::ui {

// A square (or round) icon button with hover and press highlights and a tooltip; disabled without a callback. It is
// a target at least kLeastBox across whatever box its look asks for: a smaller box takes that room, its icon
// centred in it.
class NasIconButton : public NasPressable {
    Q_OBJECT
public:
    static constexpr int kLeastBox = 24;

    struct Look {
        int box = 36;
        int iconSize = 20;
        double radius = 10;  // box / 2 gives a circle
        std::optional<NasTextColor> iconColor;  // onSurface when none; a role follows the scheme
    };

    NasIconButton(NasIcon icon, Look look, const QString& tooltip, std::function<void()> onPressed,
                  QWidget* parent = nullptr);

    void setIcon(NasIcon icon);
    // None paints the icon in onSurface again.
    void setIconColor(std::optional<NasTextColor> color);
    NasIcon icon() const { return icon_; }
    QColor effectiveIconColor() const;
    QSize sizeHint() const override { return {side(), side()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int side() const { return std::max(look_.box, kLeastBox); }

    NasIcon icon_;
    Look look_;
};

}  // namespace nas::ui
