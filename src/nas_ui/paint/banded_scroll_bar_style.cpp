#include "nas_ui/paint/banded_scroll_bar_style.h"

#include "nas_ui/paint/banded_image.h"
#include "nas_ui/paint/least_control_size_style.h"
#include "nas_ui/paint/row_bands.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <array>
#include <cmath>

namespace nas::ui {

namespace {

// Everything in a scroll bar's option that the style draws from, with the painter's hints and the pixel ratio.
QByteArray drawnBarKey(const QStyleOptionSlider& bar, const QPainter& painter, int dpr) {
    const std::array<qint64, 16> fields{bar.rect.width(),     bar.rect.height(),     dpr,
                                        bar.orientation,      qint64(bar.state),     qint64(bar.subControls),
                                        qint64(bar.activeSubControls), bar.minimum,  bar.maximum,
                                        bar.sliderPosition,   bar.sliderValue,       bar.pageStep,
                                        bar.upsideDown,       bar.direction,         bar.palette.cacheKey(),
                                        qint64(painter.renderHints())};
    return QByteArray(reinterpret_cast<const char*>(fields.data()), qsizetype(sizeof(fields)));
}

}  // namespace

int BandedScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const {
    if (hint == SH_ScrollBar_Transient && _overlay) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                              const QWidget* widget) const {
    // Bands are put in place pixel for pixel: a painter that only moves and scales by a whole number, drawing over
    // what is there.
    const QTransform toDevice = painter ? painter->deviceTransform() : QTransform();
    const auto whole = [](double v) { return v == std::round(v); };
    const double scale = toDevice.m11();
    const bool pixelAligned = toDevice.type() <= QTransform::TxScale && scale >= 1 && scale == toDevice.m22() &&
                              whole(scale) && whole(toDevice.dx()) && whole(toDevice.dy());
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !painter || !pixelAligned || bar->rect.isEmpty() ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const int dpr = int(scale);
    if (_overlay) {
        // An overlay bar fades and widens under the pointer, which its option does not tell: drawn anew each time.
        drawImageInBands(*painter, bar->rect.topLeft(), drawnInBands(option, painter, widget, dpr));
        return;
    }
    const QByteArray key = drawnBarKey(*bar, *painter, dpr);
    if (const QImage* drawn = _drawn.object(key)) {
        drawImageInBands(*painter, bar->rect.topLeft(), *drawn);
        return;
    }
    auto* drawn = new QImage(drawnInBands(option, painter, widget, dpr));
    drawImageInBands(*painter, bar->rect.topLeft(), *drawn);
    _drawn.insert(key, drawn, drawn->sizeInBytes());
}

QImage BandedScrollBarStyle::drawnInBands(const QStyleOptionComplex* option, const QPainter* painter, const QWidget* widget, int dpr) const {
    const QRect bar = option->rect;
    QImage drawn(bar.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // Each band paints into its own rows of the image: the style sets clips of its own while it draws, so a clip on
    // one painter could not hold it inside the band.
    const int band = std::max(1, kUnthreadedRows / dpr);
    forRowBands(bar.top(), bar.height(), band, [&](int top, int rows) {
        QImage rowsOfDrawn(drawn.bits() + qsizetype(top - bar.top()) * dpr * drawn.bytesPerLine(), drawn.width(), rows * dpr,
                           drawn.bytesPerLine(), drawn.format());
        rowsOfDrawn.setDevicePixelRatio(dpr);
        QPainter bandPainter(&rowsOfDrawn);
        bandPainter.setRenderHints(painter->renderHints());
        bandPainter.setFont(painter->font());
        bandPainter.translate(-QPoint(bar.left(), top));
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, &bandPainter, widget);
    });
    drawn.setDevicePixelRatio(dpr);
    return drawn;
}

void useBandedScrollBars() {
    if (dynamic_cast<BandedScrollBarStyle*>(QApplication::style())) return;
    QApplication::setStyle(new BandedScrollBarStyle(new LeastControlSizeStyle(QApplication::style()->name()), true));
}

}  // namespace nas::ui
