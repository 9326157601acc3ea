#pragma once

#include "nas_ui/paint/icons.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace nas::ui {

// A glyph at a fixed size; without an explicit colour it follows the theme's onSurface.
class NasIconView : public QWidget {
    Q_OBJECT
public:
    NasIconView(NasIcon icon, int size, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
    NasIcon icon() const { return icon_; }
    void setIcon(NasIcon icon);
    void setColor(std::optional<QColor> color);
    QColor effectiveColor() const;
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NasIcon icon_;
    int size_;
    std::optional<QColor> color_;
};

}  // namespace nas::ui
