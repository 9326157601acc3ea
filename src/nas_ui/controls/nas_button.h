#pragma once

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/paint/icons.h"

#include <QColor>

#include <functional>
#include <optional>

namespace nas::ui {

// The kit's push button: filled (primary, or a given background), outlined or text, optionally with an icon before
// its label. Disabled without a callback.
class NasButton : public NasPressable {
    Q_OBJECT
public:
    enum class Variant { filled, text, outlined };

    NasButton(const QString& label, Variant variant, std::function<void()> onPressed = {},
              QWidget* parent = nullptr);

    void setBackground(std::optional<QColor> background);
    // A glyph before the label, in the label's colour (none removes it).
    void setLeadingIcon(NasIcon icon, int size = 16);
    NasIcon leadingIcon() const { return icon_; }
    Variant variant() const { return variant_; }
    QColor effectiveBackground() const;
    // The colour of its words and icon as enabled: white on a given background, onPrimary on primary, else primary.
    QColor labelColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Variant variant_;
    std::optional<QColor> background_;
    NasIcon icon_ = NasIcon::none;
    int iconSize_ = 16;
};

}  // namespace nas::ui
