#pragma once

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/kept_text.h"

namespace nas::music {

// The small bordered icon button of the music top bars: 32 by 32, corners of 6, a 16 icon; while active (a
// sort or filter other than the default) the icon is in the primary colour on a primary tint.
class MusicSquareButton : public ui::NasPressable {
    Q_OBJECT
public:
    MusicSquareButton(ui::NasIcon icon, ui::TextSource tooltip, std::function<void()> onPressed, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return _active; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::NasIcon _icon;
    bool _active = false;
};

}  // namespace nas::music
