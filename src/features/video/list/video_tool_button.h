#pragma once

#include "nas_ui/controls/nas_icon_button.h"

namespace nas {

// A compact toolbar button of the library grid that can be lit: a light wash of the primary colour behind an
// icon in the primary colour.
class VideoToolButton : public ui::NasIconButton {
    Q_OBJECT
public:
    // `tooltipKey` names the translated tooltip, kept current when the language changes; null: the owner sets it.
    VideoToolButton(ui::NasIcon icon, const char* tooltipKey, const char* name, std::function<void()> onPressed);

    void setLit(bool lit);
    bool lit() const { return _lit; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _lit = false;
};

}  // namespace nas
