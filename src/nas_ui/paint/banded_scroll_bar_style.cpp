#include "nas_ui/paint/banded_scroll_bar_style.h"

#include "nas_ui/paint/row_bands.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionComplex>

#include <algorithm>
#include <cmath>

namespace nas::ui {

void BandedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                              const QWidget* widget) const {
    // Bands are put in place pixel for pixel: a painter that only moves and scales by a whole number, drawing over
    // what is there.
    const QTransform toDevice = painter ? painter->deviceTransform() : QTransform();
    const auto whole = [](double v) { return v == std::round(v); };
    const double scale = toDevice.m11();
    const bool pixelAligned = toDevice.type() <= QTransform::TxScale && scale >= 1 && scale == toDevice.m22() &&
                              whole(scale) && whole(toDevice.dx()) && whole(toDevice.dy());
    const int band = std::max(1, int(kUnthreadedRows / std::max(1.0, scale)));
    if (control != CC_ScrollBar || !option || !painter || !pixelAligned || option->rect.height() <= band ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const int dpr = int(scale);
    // Each band is drawn whole into an image of its own rows, then put over the painter's own: the style sets clips
    // of its own while it draws, so a clip on the painter could not hold it inside the band.
    const QRect bar = option->rect;
    for (int top = bar.top(); top <= bar.bottom(); top += band) {
        const QRect rows(bar.left(), top, bar.width(), std::min(band, bar.bottom() + 1 - top));
        QImage image(rows.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter bandPainter(&image);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.setFont(painter->font());
            bandPainter.translate(-rows.topLeft());
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        }
        painter->drawImage(rows.topLeft(), image);
    }
}

void useBandedScrollBars() {
    if (dynamic_cast<BandedScrollBarStyle*>(QApplication::style())) return;
    QApplication::setStyle(new BandedScrollBarStyle(QApplication::style()->name()));
}

}  // namespace nas::ui
