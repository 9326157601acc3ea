#pragma once

#include "nas_ui/paint/box_painter.h"

#include <QAbstractButton>

#include <functional>

namespace nas::ui {

class NasTween;

// Base of the kit's buttons: a press callback (disabled without one) and an eased hover value. Reached with the
// keyboard it shows the focus ring over what the subclass and its children paint, unless the subclass draws its own.
class NasPressable : public QAbstractButton {
    Q_OBJECT
public:
    explicit NasPressable(std::function<void()> onPressed, QWidget* parent = nullptr);
    void setOnPressed(std::function<void()> onPressed);
    // Corner radius of the ring the base draws (clamped to half the shorter side: a pill takes any large value).
    void setFocusRingRadius(double radius);
    // Whether the base's ring shows now: the pressable has focus that came from the keyboard.
    bool showsKeyboardFocus() const;

protected:
    double hoverValue() const;
    // What the ring is drawn against: the pressable's own fill and the colour of its words, where it has a fill.
    virtual FocusRingOn focusRingOn() const { return {}; }
    // For pressables that paint the ring themselves, in their own terms.
    void setDrawsOwnFocusRing() { drawsOwnRing_ = true; }
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void syncRing();

    std::function<void()> onPressed_;
    QWidget* ring_ = nullptr;  // made at the first focus from the keyboard (set before the children come)
    NasTween* hover_;
    double ringRadius_ = 8;
    bool drawsOwnRing_ = false;
    bool keyboardFocus_ = false;
};

}  // namespace nas::ui
