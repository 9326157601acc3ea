/*
 * Works out where a slider's parts lie and paints them from the style option alone, keeping no
 * state between calls. handleStart() turns a value into an offset for the handle and the marks
 * alike, so a mark lines up with the handle's centre at that value. band() gives grooveRect() and
 * handleRect() their common middle across the track. paint() draws marks, groove, fill, halo and
 * disc in that order, leaving out the parts whose subControls flag is unset.
 */
#include "nas_ui/paint/slider_look.h"

#include "nas_ui/paint/color_math.h"

#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace nas::ui::slider_look {

namespace {

bool horizontal(const QStyleOptionSlider& o) { return o.orientation == Qt::Horizontal; }

// The band across the track that the handle and track are centred in: the slider less the room of its marks.
QRect band(const QStyleOptionSlider& o) {
    QRect r = o.rect;
    const bool above = o.tickPosition & QSlider::TicksAbove, below = o.tickPosition & QSlider::TicksBelow;
    // On a vertical slider, above means left and below means right, as Qt gives each pair of flags
    // one value.
    if (horizontal(o)) r.adjust(0, above ? kTickSpace : 0, 0, below ? -kTickSpace : 0);
    else r.adjust(above ? kTickSpace : 0, 0, below ? -kTickSpace : 0, 0);
    return r;
}

int lengthOf(const QStyleOptionSlider& o) { return horizontal(o) ? o.rect.width() : o.rect.height(); }

// Where along the slider (from its start) the handle's square begins for `value`.
int handleStart(const QStyleOptionSlider& o, int value) {
    // The handle travels the length less its own size: at 224 px and a range of 0 to 100, value 25
    // starts at 50, or at 150 when upsideDown. A slider shorter than the handle has no travel.
    return QStyle::sliderPositionFromValue(o.minimum, o.maximum, value, std::max(0, lengthOf(o) - kHandle), o.upsideDown);
}

void paintMarks(const QStyleOptionSlider& o, QPainter* painter, const QColor& color) {
    const bool above = o.tickPosition & QSlider::TicksAbove, below = o.tickPosition & QSlider::TicksBelow;
    if (!above && !below) return;
    const int interval = o.tickInterval > 0 ? o.tickInterval : std::max(1, o.pageStep);
    painter->setPen(QPen(color, 1));
    int last = -1000;
    // Counted in 64 bits, so that stepping past a maximum near the top of int does not overflow.
    for (qint64 v = o.minimum; v <= o.maximum; v += interval) {
        const int at = handleStart(o, int(v)) + kHandle / 2;
        if (std::abs(at - last) < 3) continue;  // marks closer than that would read as a bar
        last = at;
        const QRect& r = o.rect;
        if (horizontal(o)) {
            if (above) painter->drawLine(r.left() + at, r.top(), r.left() + at, r.top() + kTickLength - 1);
            if (below) painter->drawLine(r.left() + at, r.bottom() - kTickLength + 1, r.left() + at, r.bottom());
        } else {
            if (above) painter->drawLine(r.left(), r.top() + at, r.left() + kTickLength - 1, r.top() + at);
            if (below) painter->drawLine(r.right() - kTickLength + 1, r.top() + at, r.right(), r.top() + at);
        }
    }
}

}  // namespace

QRect grooveRect(const QStyleOptionSlider& o) {
    const QRect b = band(o);
    // QRect::center() rounds down for even sizes, hence the + 1: a 24 px band from 0 has its
    // centre at 11, which puts the track on rows 10 to 13.
    if (horizontal(o)) return {o.rect.left(), b.center().y() - kTrack / 2 + 1, o.rect.width(), kTrack};
    return {b.center().x() - kTrack / 2 + 1, o.rect.top(), kTrack, o.rect.height()};
}

QRect handleRect(const QStyleOptionSlider& o) {
    const QRect b = band(o);
    // Uses sliderPosition, which follows a drag even while tracking is off and the value stays
    // behind.
    const int start = handleStart(o, o.sliderPosition);
    if (horizontal(o)) return {o.rect.left() + start, b.center().y() - kHandle / 2 + 1, kHandle, kHandle};
    return {b.center().x() - kHandle / 2 + 1, o.rect.top() + start, kHandle, kHandle};
}

QColor edgeColor(const QPalette& palette) {
    const QColor ground = palette.color(QPalette::Window);
    return readableOn(compositeOver(withOpacity(palette.color(QPalette::WindowText), 0.45), ground), ground, 3.5);
}

QColor trackColor(const QPalette& palette) { return readableOn(edgeColor(palette), palette.color(QPalette::Button), 3.2); }

QColor fillColor(const QPalette& palette) { return readableOn(palette.color(QPalette::Highlight), palette.color(QPalette::Window), 3.0); }

void paint(const QStyleOptionSlider& o, QPainter* painter) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(o.state & QStyle::State_Enabled)) painter->setOpacity(0.45);
    const QColor track = trackColor(o.palette), fill = fillColor(o.palette);
    if (o.subControls & QStyle::SC_SliderTickmarks) paintMarks(o, painter, track);

    const QRect handle = handleRect(o);
    const QPointF centre = QRectF(handle).center();
    if (o.subControls & QStyle::SC_SliderGroove) {
        // The track runs between the handle's centres at either end, so that its rounded ends sit under the disc.
        const int inset = (kHandle - kDisc) / 2;
        // The inset is (24 - 18) / 2 = 3 px, where the disc's outer edge lies with the handle at
        // either end.
        QRectF groove = grooveRect(o);
        groove = horizontal(o) ? groove.adjusted(inset, 0, -inset, 0) : groove.adjusted(0, inset, 0, -inset);
        painter->setPen(Qt::NoPen);
        painter->setBrush(track);
        painter->drawRoundedRect(groove, kTrack / 2.0, kTrack / 2.0);
        // Filled from where the least value is up to the handle.
        QRectF filled = groove;
        const bool fromEnd = o.upsideDown;
        // A vertical QSlider is upsideDown by default, its least value at the bottom, so the fill
        // runs from the handle's centre down.
        if (horizontal(o)) (fromEnd ? filled.setLeft(centre.x()) : filled.setRight(centre.x()));
        else (fromEnd ? filled.setTop(centre.y()) : filled.setBottom(centre.y()));
        painter->setBrush(fill);
        if (filled.width() > 0 && filled.height() > 0) painter->drawRoundedRect(filled, kTrack / 2.0, kTrack / 2.0);
    }
    if (o.subControls & QStyle::SC_SliderHandle) {
        painter->setPen(Qt::NoPen);
        // A halo the size of the handle's square under the pointer, while held, and with the keyboard's focus.
        const bool held = (o.activeSubControls & QStyle::SC_SliderHandle) && (o.state & QStyle::State_Sunken);
        const bool hovered = (o.activeSubControls & QStyle::SC_SliderHandle) && (o.state & QStyle::State_MouseOver);
        if (held || hovered || (o.state & QStyle::State_HasFocus)) {
            // Focus alone gives the stronger halo, wherever the pointer is. The disc drawn next
            // covers its middle, leaving a 3 px ring.
            painter->setBrush(withOpacity(fill, held || (o.state & QStyle::State_HasFocus) ? 0.24 : 0.14));
            painter->drawEllipse(centre, kHandle / 2.0, kHandle / 2.0);
        }
        painter->setBrush(fill);
        painter->drawEllipse(centre, kDisc / 2.0, kDisc / 2.0);
    }
    painter->restore();
}

}  // namespace nas::ui::slider_look
