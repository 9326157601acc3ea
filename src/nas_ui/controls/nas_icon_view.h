#pragma once

#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_color.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace nas::ui {

// A glyph at a fixed size; without an explicit colour it follows the theme's onSurface, and a colour role follows
// the scheme in force when it is painted.
class NasIconView : public QWidget {
    Q_OBJECT
public:
    NasIconView(NasIcon icon, int size, std::optional<NasTextColor> color = std::nullopt, QWidget* parent = nullptr);
    NasIcon icon() const { return icon_; }
    void setIcon(NasIcon icon);
    void setColor(std::optional<NasTextColor> color);
    QColor effectiveColor() const;
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NasIcon icon_;
    int size_;
    std::optional<NasTextColor> color_;
};

}  // namespace nas::ui
