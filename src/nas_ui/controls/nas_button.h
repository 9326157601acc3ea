#pragma once

#include "nas_ui/controls/nas_pressable.h"

#include <QColor>

#include <functional>
#include <optional>

namespace nas::ui {

// The kit's push button: filled (primary, or a given background) or text. Disabled without a callback.
class NasButton : public NasPressable {
    Q_OBJECT
public:
    enum class Variant { filled, text };

    NasButton(const QString& label, Variant variant, std::function<void()> onPressed = {},
              QWidget* parent = nullptr);

    void setBackground(std::optional<QColor> background);
    QColor effectiveBackground() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Variant variant_;
    std::optional<QColor> background_;
};

}  // namespace nas::ui
