#pragma once

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/paint/icons.h"

#include <QColor>

#include <functional>
#include <optional>

namespace nas::ui {

// The kit's push button: filled, outlined or text, optionally with an icon before its label. Disabled without a
// callback. Its tone says what the answer does: an accent one in the scheme's primary, a destructive one (deleting,
// removing, clearing) in the danger colour.
class NasButton : public NasPressable {
    Q_OBJECT
public:
    enum class Variant { filled, text, outlined };
    enum class Tone { accent, destructive };

    NasButton(const QString& label, Variant variant, std::function<void()> onPressed = {},
              QWidget* parent = nullptr);

    void setTone(Tone tone);
    Tone tone() const { return tone_; }
    // A glyph before the label, in the label's colour (none removes it).
    void setLeadingIcon(NasIcon icon, int size = 16);
    NasIcon leadingIcon() const { return icon_; }
    Variant variant() const { return variant_; }
    // Filled: primary, or the danger fill as dark as its white words need; else transparent.
    QColor effectiveBackground() const;
    // The colour of its words and icon as enabled: onPrimary or onError on its fill, else primary or the danger colour
    // made readable.
    QColor labelColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Variant variant_;
    Tone tone_ = Tone::accent;
    NasIcon icon_ = NasIcon::none;
    int iconSize_ = 16;
};

}  // namespace nas::ui
