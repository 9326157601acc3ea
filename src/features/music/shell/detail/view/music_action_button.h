#pragma once

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/paint/icons.h"

namespace nas::music {

// A pill button of the detail pages, 40 high: filled (primary), tonal (a primary tint) or plain (a light surface);
// an icon and, unless blank, a label (the icon alone, with the label as its tooltip, where the label does not fit);
// wide ones take the whole width. Without a callback it is disabled and drawn at half strength.
class MusicActionButton : public ui::NasPressable {
public:
    enum class Look { plain, tonal, filled };

    MusicActionButton(ui::NasIcon icon, const QString& label, std::function<void()> onTap, Look look, bool wide = false,
                      QWidget* parent = nullptr);

    void setIcon(ui::NasIcon icon);
    void setLook(Look look);
    Look look() const { return _look; }
    const QString& label() const { return _label; }
    QColor background() const;
    QColor foreground() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    ui::FocusRingOn focusRingOn() const override { return {background(), foreground()}; }

private:
    int labelRoom() const;
    bool labelFits() const;

    ui::NasIcon _icon;
    QString _label;
    Look _look;
    bool _wide;
};

}  // namespace nas::music
