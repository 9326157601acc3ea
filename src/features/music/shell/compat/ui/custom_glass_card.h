#pragma once

#include "nas_ui/controls/nas_pressable.h"

namespace nas::music {

// A card of the music settings: its content padded 12 on the surface colour, a hairline border in the music
// outline colour and corners of 4; with a tap callback it reacts to the pointer.
class CustomGlassCard : public ui::NasPressable {
public:
    explicit CustomGlassCard(QWidget* child, std::function<void()> onTap = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nas::music
