#include "nas_ui/paint/shadow_layer.h"

#include "nas_ui/paint/box_painter.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace nas::ui {

// Until the owner has a parent the layer waits inside the owner (hidden), so it never becomes a window.
NasShadowLayer::NasShadowLayer(QWidget* owner)
    : QWidget(owner->parentWidget() ? owner->parentWidget() : owner), owner_(owner) {
    connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    owner->installEventFilter(this);
    follow();
}

void NasShadowLayer::setShadows(std::vector<NasShadow> shadows, double radius) {
    if (shadows == shadows_ && radius == radius_) return;
    shadows_ = std::move(shadows);
    radius_ = radius;
    follow();
    update();
}

bool NasShadowLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::ParentChange:
            setParent(owner_->parentWidget() ? owner_->parentWidget() : owner_.data());
            follow();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange: follow(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NasShadowLayer::follow() {
    if (!owner_ || parentWidget() != owner_->parentWidget()) {
        hide();
        return;
    }
    const QMarginsF m = shadowMargins(shadows_);
    setGeometry(owner_->geometry().marginsAdded(m.toMargins()) +
                QMargins(1, 1, 1, 1));
    setVisible(owner_->isVisible() && !shadows_.empty());
    stackUnder(owner_);
}

namespace {

// The part of `layer` that its ancestors let show (a parent clips what reaches past its edges), in its own coordinates.
QRect shownPart(const QWidget* layer) {
    QRect shown = layer->rect();
    for (const QWidget* ancestor = layer->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        shown &= QRect(layer->mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        if (ancestor->isWindow()) break;
    }
    return shown;
}

// Where an ancestor cuts the shadow off between the box and the shadow's own end, the shadow fades out towards the
// cut instead of ending there in a hard edge (a band along the cut). A side where the box itself is cut shows no
// shadow anyway.
void fadeTowardsCuts(QPainter& painter, const QRectF& box, const QRectF& whole, const QRectF& shown) {
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const auto fade = [&](QPointF from, QPointF to, const QRectF& strip) {
        if (from == to || strip.isEmpty()) return;
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, QColor(0, 0, 0, 255));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(strip, gradient);
    };
    if (shown.left() > whole.left() && shown.left() <= box.left())
        fade({box.left(), 0}, {shown.left(), 0}, QRectF(QPointF(whole.left(), whole.top()), QPointF(box.left(), whole.bottom())));
    if (shown.right() < whole.right() && shown.right() >= box.right())
        fade({box.right(), 0}, {shown.right(), 0}, QRectF(QPointF(box.right(), whole.top()), QPointF(whole.right(), whole.bottom())));
    if (shown.top() > whole.top() && shown.top() <= box.top())
        fade({0, box.top()}, {0, shown.top()}, QRectF(QPointF(whole.left(), whole.top()), QPointF(whole.right(), box.top())));
    if (shown.bottom() < whole.bottom() && shown.bottom() >= box.bottom())
        fade({0, box.bottom()}, {0, shown.bottom()}, QRectF(QPointF(whole.left(), box.bottom()), QPointF(whole.right(), whole.bottom())));
}

}  // namespace

void NasShadowLayer::paintEvent(QPaintEvent*) {
    if (!owner_) return;
    const QRectF box(owner_->geometry().translated(-pos()));
    const qreal dpr = devicePixelRatioF();
    QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Outer shadows only: translucent boxes must not look muddy from a shadow showing through them.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath inside;
        inside.addRoundedRect(box, radius_, radius_);
        painter.setClipPath(outside.subtracted(inside));
        paintShadows(painter, box, radius_, shadows_);
        painter.setClipping(false);
        const QRect shown = shownPart(this);
        fadeTowardsCuts(painter, box, QRectF(rect()), QRectF(shown.topLeft(), QSizeF(shown.size())));
    }
    QPainter(this).drawImage(QPointF(0, 0), image);
}

}  // namespace nas::ui
