#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace nas::ui {

// A layer over a control and its children that draws the control's focus ring (by `paint`, in the layer's rect),
// without catching the pointer or the focus. The control keeps it on top and as large as itself.
class FocusRingOverlay : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRect&)>;
    FocusRingOverlay(QWidget* owner, Paint paint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint paint_;
};

// Whether focus that moves for `reason` came from the keyboard (the ring shows) or the pointer (it does not); none for
// focus that leaves or comes back with its window or a popup, which keeps what it was.
std::optional<bool> focusFromKeyboard(Qt::FocusReason reason);

}  // namespace nas::ui
