#include "shell/paint_ahead.h"

#include "nas_ui/paint/painting_ahead.h"

#include <QElapsedTimer>
#include <QPainter>

namespace nas {

namespace {

// A widget that draws through the graphics card shows its own surface: painting it elsewhere reads that back.
bool drawsItsOwnSurface(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_NativeWindow) || widget->testAttribute(Qt::WA_PaintOnScreen) ||
           widget->inherits("QOpenGLWidget") || widget->inherits("QQuickWidget");
}

}  // namespace

PaintAhead::PaintAhead(QWidget* root) : _root(root) {}

bool PaintAhead::painting() { return ui::paintingAhead(); }

void PaintAhead::collect(QWidget* widget) {
    if (!widget->isVisible() || drawsItsOwnSurface(widget)) return;
    _widgets.emplace_back(widget);
    for (QObject* child : widget->children()) {
        if (child->isWidgetType()) collect(static_cast<QWidget*>(child));
    }
}

bool PaintAhead::step(std::chrono::nanoseconds budget) {
    if (!_root) return true;
    if (!_collected) {
        _collected = true;
        collect(_root);
        // One pixel is enough: everything is drawn and clipped away, and what it makes on the way is kept.
        _scratch = QImage(1, 1, QImage::Format_RGB32);
        _scratch.setDevicePixelRatio(_root->devicePixelRatioF());
    }
    QElapsedTimer clock;
    clock.start();
    while (_next < _widgets.size()) {
        QWidget* widget = _widgets[_next++];
        if (!widget || !widget->isVisible() || widget->visibleRegion().isEmpty()) continue;
        QPainter painter(&_scratch);
        const ui::PaintingAhead ahead;
        widget->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
        if (std::chrono::nanoseconds(clock.nsecsElapsed()) >= budget) break;
    }
    return _next >= _widgets.size();
}

}  // namespace nas
