#pragma once

#include <QCache>
#include <QImage>
#include <QProxyStyle>

namespace nas::ui {

// The application's style with its scroll bars painted in bands a few dozen pixel rows high. The painter hands a fill
// of many rows (a tall scroll bar's groove and handle) to the shared worker threads and waits for them; waking them
// cost the UI thread milliseconds per scroll bar, far more than the fill. A band is filled on the UI thread at once,
// and the drawn bar is copied to the window a band at a time for the same reason.
// Each band is the whole scroll bar drawn into the band's rows of one image, so the pixels are those of one pass (up
// to rounding in the last bit where translucent parts are put over each other).
// A drawn bar is kept by what it shows: one painted again unchanged (a page painted ahead and then on screen, a
// picture arriving under it) is copied, where drawing it anew costs the style about half a millisecond.
class BandedScrollBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // With `overlay` the scroll bars are the kit's: thin bars over the content that show while it scrolls or under the
    // pointer (the style's transient bars), in place of the always-shown grey groove with arrows. Such a bar fades:
    // it is drawn as it is at each moment, never kept.
    BandedScrollBarStyle(QStyle* base, bool overlay) : QProxyStyle(base), _overlay(overlay) {}

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    QImage drawnInBands(const QStyleOptionComplex* option, const QPainter* painter, const QWidget* widget, int dpr) const;

    // Bytes of drawn bars kept: a few dozen tall bars.
    static constexpr qsizetype kKeptBytes = 4 * 1024 * 1024;
    mutable QCache<QByteArray, QImage> _drawn{kKeptBytes};
    bool _overlay = false;
};

// Puts the application's current style inside a BandedScrollBarStyle with the kit's overlay scroll bars, once, with its
// fields at their least size (LeastControlSizeStyle); before the first window is shown.
void useBandedScrollBars();

}  // namespace nas::ui
