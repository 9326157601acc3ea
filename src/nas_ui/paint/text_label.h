#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

#include <array>

#include <optional>

namespace nas::ui {

// A text colour: fixed, or a colour role resolved from the theme when painting (so a label built before it
// joins a styled window still follows that window's theme).
class NasTextColor {
public:
    enum class Role { onSurface, secondary, danger, state, primary, onPrimary };

    NasTextColor(const QColor& fixed) : fixed_(fixed) {}  // NOLINT: a plain colour is a fixed text colour
    static NasTextColor onSurface() { return NasTextColor(Role::onSurface); }
    // onSurfaceVariant, or onSurface when unset.
    static NasTextColor secondary() { return NasTextColor(Role::secondary); }
    // The theme's danger colour (error texts).
    static NasTextColor danger() { return NasTextColor(Role::danger); }
    // A colour that marks a state (available, a warning), made readable on the scheme's surfaces.
    static NasTextColor state(const QColor& hue) { return NasTextColor(Role::state, hue); }
    // The scheme's primary colour (a score, a price, an accent line), and the text colour on a primary fill: read
    // from the scheme on show, so that a label built before a scheme change takes the new scheme's colour.
    static NasTextColor primary() { return NasTextColor(Role::primary); }
    static NasTextColor onPrimary() { return NasTextColor(Role::onPrimary); }

    QColor resolve(const QWidget* widget) const;

private:
    explicit NasTextColor(Role role, const QColor& hue = {}) : role_(role), hue_(hue) {}
    std::optional<QColor> fixed_;
    Role role_ = Role::onSurface;
    QColor hue_;
};

// A label with the kit's text settings: pixel size, weight, colour; one line with an ellipsis unless it wraps.
// Its text is always plain text.
class NasElidedLabel : public QLabel {
    Q_OBJECT
public:
    NasElidedLabel(const QString& text, NasTextColor color, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    // Wrapping labels grow to the height their text needs at the given width.
    void setWrapping(bool wrap);
    QColor textColor() const { return color_.resolve(this); }
    void setTextColor(NasTextColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A height the text took at a width, with what it was laid out from.
    struct LaidOutHeight {
        int width = -1;
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = -1;
        int dpi = 0;
        bool wrap = false;
        int height = -1;
    };
    NasTextColor color_;
    mutable std::array<LaidOutHeight, 2> laidOut_;
    mutable std::size_t nextLaidOut_ = 0;
};

NasElidedLabel* makeLabel(const QString& text, int pixelSize, QFont::Weight weight, NasTextColor color,
                          QWidget* parent = nullptr);

}  // namespace nas::ui
