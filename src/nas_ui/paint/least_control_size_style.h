#pragma once

#include <QProxyStyle>

namespace nas::ui {

// The application's style with text fields, drop-downs, spin boxes, check boxes, radio buttons and tool buttons at
// least 24 px high (a mark without a label 24 px wide too): the style's own size for them follows the font, and at the
// interface's small sizes it came out at 16 to 22 px, too small to hit with a finger. A control that sets its own
// size keeps it. A tool button whose menu opens from anywhere on it leaves its text clear of the drop-down mark the
// style draws in its corner. The mark of a check box or radio button is drawn at least 18 px (the style's own was
// 13 px, hard to see and to aim at beside its label), with an edge that stands out from the ground around it at 3:1
// (the style's own edge, a shade of the ground, left an unchecked box nearly invisible in the dark scheme). Sliders
// are the kit's (slider_look.h): the style's own track was faint against the page and its handle 15 px. Focus from the
// keyboard shows as the kit's ring on drop-downs, check boxes and radio buttons.
class LeastControlSizeStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    static constexpr int kLeast = 24;
    static constexpr int kLeastMark = 18;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

}  // namespace nas::ui
