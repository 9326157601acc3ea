#include "nas_ui/paint/shadow_layer.h"

#include "nas_ui/paint/box_painter.h"

#include <QEvent>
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

void NasShadowLayer::paintEvent(QPaintEvent*) {
    if (!owner_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(owner_->geometry().translated(-pos()));
    // Outer shadows only: translucent boxes must not look muddy from a shadow showing through them.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inside;
    inside.addRoundedRect(box, radius_, radius_);
    painter.setClipPath(outside.subtracted(inside));
    paintShadows(painter, box, radius_, shadows_);
}

}  // namespace nas::ui
