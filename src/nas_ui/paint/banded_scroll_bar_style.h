#pragma once

#include <QProxyStyle>

namespace nas::ui {

// The application's style with its scroll bars painted in bands a few dozen pixel rows high. The painter hands a fill
// of many rows (a tall scroll bar's groove and handle) to the shared worker threads and waits for them; waking them
// cost the UI thread milliseconds per scroll bar, far more than the fill. A band is filled on the UI thread at once.
// Each band is the whole scroll bar drawn into an image of the band's rows and put in place, so the pixels are those
// of one pass (up to rounding in the last bit where translucent parts are put over each other).
class BandedScrollBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// Puts the application's current style inside a BandedScrollBarStyle, once; before the first window is shown.
void useBandedScrollBars();

}  // namespace nas::ui
