#pragma once

// The small pieces the discover views are built of: the rounded chip, the caption above a chip row and the square
// icon button.

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/paint/icons.h"

#include <QString>

#include <functional>

class QLabel;

namespace nas::discover {

// A rounded chip, 30 px high (26 dense): filled with the primary colour when selected, else a light primary tint.
class DiscoverPill : public ui::NasPressable {
    Q_OBJECT
public:
    struct Look {
        bool selected = false;
        bool dense = false;
        ui::NasIcon icon = ui::NasIcon::none;
    };
    DiscoverPill(const QString& label, Look look, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& label() const { return _label; }
    bool isSelected() const { return _look.selected; }
    QColor fillColor() const;
    QColor contentColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    ui::FocusRingOn focusRingOn() const override { return {fillColor(), contentColor()}; }

private:
    QFont labelFont() const;
    int iconSize() const { return _look.dense ? 13 : 15; }

    QString _label;
    Look _look;
};

// The caption above a chip row: the key's text and a full-width colon.
QLabel* discoverTitleRow(const QString& key, QWidget* parent = nullptr);

// A 36 x 36 icon button with corner radius 10; `filled` uses the primary colour.
class DiscoverSquareIcon : public ui::NasPressable {
    Q_OBJECT
public:
    DiscoverSquareIcon(ui::NasIcon icon, const QString& tooltip, std::function<void()> onTap, bool filled = false,
                       QWidget* parent = nullptr);
    bool isFilled() const { return _filled; }
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    ui::FocusRingOn focusRingOn() const override { return fillAndIcon(); }

private:
    ui::FocusRingOn fillAndIcon() const;
    ui::NasIcon _icon;
    bool _filled;
};

}  // namespace nas::discover
