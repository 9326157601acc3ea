#pragma once

#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/theme/style_spec.h"

#include <QMargins>

#include <optional>
#include <vector>

namespace nas::ui {

class NasShadowLayer;

// A clickable style-aware card: panel fill, a border that turns primary on hover and selection, hover shadows
// (all easing over 150 ms) and a focus ring for keyboard users. Without a tap it keeps its resting look.
class NasCard : public NasHoverable {
    Q_OBJECT
public:
    NasCard(QWidget* child, Callback onTap = {}, QMargins padding = {16, 16, 16, 16},
            std::optional<int> height = std::nullopt, bool selected = false, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    // The look for the current hover animation step.
    QColor currentBorderColor() const;
    std::vector<NasShadow> currentShadows() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshShadows();

    NasShadowLayer* shadows_;
    bool selected_ = false;
};

}  // namespace nas::ui
