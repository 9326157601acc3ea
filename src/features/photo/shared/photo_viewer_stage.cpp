/*
 * Draws one picture fitted to the widget and lets it slide, be dragged and be zoomed. showPage()
 * puts a new page in place, reuses a picture it still holds or asks the loader, and a generation
 * counter discards answers to earlier requests. A drag pans a zoomed picture or pulls the page
 * sideways; a pull that is long enough emits swipeRequested(), and the owner has to answer with
 * showPage() for the page to change. paintEvent() combines the slide or drag offset with scale and
 * pan.
 */
#include "features/photo/shared/photo_viewer_stage.h"

#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/images/nas_image_loader.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nas {
namespace {

constexpr double kSwipeShare = 0.2;  // of the width: a shorter drag springs back
// Sideways movement in pixels that a press may make before it becomes a drag.
constexpr double kDragSlop = 6;

// The round play mark over a video or a live photo.
class PlayMark : public QAbstractButton {
public:
    explicit PlayMark(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(72, 72);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("viewerPlayMark"));
    }
    void setIcon(ui::NasIcon icon) {
        _icon = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, underMouse() ? 170 : 130));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        ui::paintIcon(painter, _icon, QRectF(rect()).adjusted(16, 16, -16, -16), Qt::white);
    }

private:
    ui::NasIcon _icon = ui::NasIcon::playArrow;
};

}  // namespace

PhotoViewerStage::PhotoViewerStage(ui::NasImageLoader& loader, QMap<QString, QString> headers, QWidget* parent)
    : QWidget(parent), _loader(loader), _headers(std::move(headers)), _spinner(new ui::NasSpinner(32, 2, this)), _play(new PlayMark(this)) {
    setObjectName(QStringLiteral("viewerStage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    _spinner->hide();
    _play->hide();
    connect(_play, &QAbstractButton::clicked, this, &PhotoViewerStage::playRequested);
    _slide.setDuration(kSlideMs);
    _slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The play mark is hidden during a slide, so the overlays are placed again once it ends.
    connect(&_slide, &QVariantAnimation::finished, this, [this] {
        _outgoing = QImage();
        placeOverlays();
        update();
    });
}

PhotoViewerStage::~PhotoViewerStage() = default;

// A direction of 0 with the same index means the same page; if its address is unchanged too,
// nothing is reloaded. With another address, as for the original, the old picture and the zoom
// stay until the new picture arrives.
void PhotoViewerStage::showPage(int index, const PhotoViewerSlide& slide, int direction) {
    const bool samePage = index == _index && direction == 0;
    if (samePage && slide.url == _slideInfo.url) return;
    if (direction != 0) {
        _outgoing = _image;
        _direction = direction;
        _slide.stop();
        // Takes over where a drag ended: at width 1000, dragged to -250 and going forwards, the
        // new page starts at 750 and the old one is drawn a width to its left, at -250.
        _slide.setStartValue(direction * double(width()) + _dragX);
        _slide.setEndValue(0.0);
        _slide.start();
    }
    _dragX = 0;
    _index = index;
    _slideInfo = slide;
    if (!samePage) {
        // The picture of the page left is kept, and the one kept before comes back when its page does.
        QImage leaving = std::exchange(_image, QImage());
        QUrl leavingUrl = std::exchange(_loadedUrl, QUrl());
        if (!_leftImage.isNull() && _leftUrl == slide.url) {
            _image = _leftImage;
            _loadedUrl = _leftUrl;
        }
        // One picture is remembered, so going from A to B and back to A shows A without a new
        // load.
        _leftImage = std::move(leaving);
        _leftUrl = std::move(leavingUrl);
        setZoom(false);
    }
    // Counts up even when the picture is reused below, which makes an answer still under way for
    // the previous page outdated.
    const quint64 generation = ++_generation;
    if (!_image.isNull() && _loadedUrl == slide.url) {
        _ticket.reset();
        setState(State::loaded);
        placeOverlays();
        update();
        return;
    }
    // Has to come before load(): a cached picture sets the state to loaded inside that call, and
    // setting loading afterwards would leave the spinner turning.
    setState(State::loading);
    // A picture already in the cache comes back at once, inside load().
    _ticket = _loader.load(slide.url, _headers, slide.decodeWidth, [this, generation](const QImage& image) {
        if (generation != _generation) return;
        if (image.isNull()) {
            // The picture of the page's former address goes as well, because paintEvent() draws
            // the broken-image mark only when there is no picture.
            if (_loadedUrl != _slideInfo.url) _image = QImage();
            setState(State::failed);
            return;
        }
        _image = image;
        _loadedUrl = _slideInfo.url;
        setState(State::loaded);
    });
    placeOverlays();
    update();
}

void PhotoViewerStage::clear() {
    // Without the new generation, a load still running could put a picture into the emptied stage.
    ++_generation;
    _ticket.reset();
    _index = -1;
    _slideInfo = {};
    _image = QImage();
    _loadedUrl.clear();
    _leftImage = QImage();
    _leftUrl.clear();
    setState(State::empty);
    placeOverlays();
}

void PhotoViewerStage::setNeighbours(bool previous, bool next) {
    _hasPrevious = previous;
    _hasNext = next;
}

void PhotoViewerStage::setZoom(bool zoom, std::optional<QPointF> anchor) {
    _zoom = zoom && _slideInfo.zoomable;
    _scale = 1;
    _pan = {};
    if (_zoom && anchor) {
        // Entering zoom mode magnifies twice around the point that was tapped.
        const QPointF centre = QRectF(rect()).center();
        _scale = 2;
        // Keeps the tapped point in place: with the centre at 400 and a tap at 600, the pan is 200
        // * (1 - 2) = -200, and the point lands at 400 + 200 * 2 - 200 = 600.
        _pan = (*anchor - centre) * (1 - _scale);
        clampPan();
    }
    update();
}

void PhotoViewerStage::setState(State state) {
    _state = state;
    _spinner->setVisible(state == State::loading);
    update();
}

void PhotoViewerStage::placeOverlays() {
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
    _play->move((width() - _play->width()) / 2, (height() - _play->height()) / 2);
    const bool playable = _slideInfo.playIcon.has_value();
    if (playable) static_cast<PlayMark*>(_play)->setIcon(*_slideInfo.playIcon);
    // The mark sits fixed in the middle and does not follow the page, so it is hidden while the
    // page moves.
    _play->setVisible(playable && !sliding() && !_dragging);
}

void PhotoViewerStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
    clampPan();
}

// A 400 by 400 picture in an 800 by 600 stage becomes 600 by 600 with its left edge at 100; small
// pictures are enlarged as well.
QRectF PhotoViewerStage::fitted(const QImage& image, double offsetX) const {
    const QSizeF size = QSizeF(image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    return QRectF(offsetX + (width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

// Stops a zoomed picture from being pulled off the edges. `start` already contains the current
// pan, so each axis corrects the pan by the gap: 1600 drawn in a view of 800 with start -900 ends
// at 700, and the pan grows by 100. An axis shorter than the view is centred.
void PhotoViewerStage::clampPan() {
    if (!_zoom || _image.isNull()) return;
    const QRectF base = fitted(_image, 0);
    const QPointF centre = QRectF(rect()).center();
    const QRectF drawn(centre + (base.topLeft() - centre) * _scale + _pan, base.size() * _scale);
    const auto axis = [](double start, double length, double view, double pan) {
        if (length <= view) return pan - (start - (view - length) / 2);  // centred
        if (start > 0) return pan - start;
        if (start + length < view) return pan + (view - start - length);
        return pan;
    };
    _pan = QPointF(axis(drawn.left(), drawn.width(), width(), _pan.x()), axis(drawn.top(), drawn.height(), height(), _pan.y()));
}

void PhotoViewerStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The slide and the drag share one offset; during a slide the outgoing picture is drawn
    // exactly one width away from the incoming one.
    const double offset = sliding() ? _slide.currentValue().toDouble() : _dragX;
    if (sliding() && !_outgoing.isNull()) painter.drawImage(fitted(_outgoing, offset - _direction * double(width())), _outgoing);
    if (!_image.isNull()) {
        QRectF target = fitted(_image, offset);
        if (_zoom) {
            const QPointF centre = QRectF(rect()).center();
            target = QRectF(centre + (target.topLeft() - centre) * _scale + _pan, target.size() * _scale);
        }
        painter.drawImage(target, _image);
    } else if (_state == State::failed) {
        const QRectF mark(offset + (width() - 56) / 2.0, (height() - 56) / 2.0, 56, 56);
        ui::paintIcon(painter, ui::NasIcon::brokenImage, mark, QColor(255, 255, 255, 150));
    }
}

void PhotoViewerStage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _pressed = true;
    _sawPress = true;
    _dragging = false;
    _pressPos = _lastPos = event->position();
}

void PhotoViewerStage::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressed) return;
    const QPointF pos = event->position();
    // Panning adds up the steps since the last event, while a page drag is measured from the
    // press. Once begun, a drag goes on even when the pointer returns within the slop.
    if (_zoom) {
        _pan += pos - _lastPos;
        clampPan();
    } else if (_dragging || std::abs(pos.x() - _pressPos.x()) > kDragSlop) {
        _dragging = true;
        double dx = pos.x() - _pressPos.x();
        // Past the ends the page resists the drag.
        if ((dx > 0 && !_hasPrevious) || (dx < 0 && !_hasNext)) dx /= 4;
        _dragX = dx;
        placeOverlays();
    }
    _lastPos = pos;
    update();
}

void PhotoViewerStage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !_pressed) return QWidget::mouseReleaseEvent(event);
    _pressed = false;
    if (!_dragging) return;
    _dragging = false;
    const double threshold = width() * kSwipeShare;
    // _dragX is left as it is, because showPage() starts its slide from there. At width 1000 the
    // page has to be pulled at least 200.
    if (_dragX <= -threshold && _hasNext) return emit swipeRequested(1);
    if (_dragX >= threshold && _hasPrevious) return emit swipeRequested(-1);
    // Springs back.
    _outgoing = QImage();
    _direction = 0;
    _slide.stop();
    // The start value has to be read before _dragX is cleared below.
    _slide.setStartValue(_dragX);
    _slide.setEndValue(0.0);
    _dragX = 0;
    _slide.start();
    placeOverlays();
}

void PhotoViewerStage::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers a double click in place of the second press, so one without an earlier press on
    // this stage began elsewhere and is ignored.
    if (event->button() == Qt::LeftButton && _sawPress) emit doubleTapped(event->position());
}

void PhotoViewerStage::wheelEvent(QWheelEvent* event) {
    if (!_zoom || _image.isNull()) return QWidget::wheelEvent(event);
    // A usual wheel notch of 120 gives about 1.2, and -120 its inverse.
    const double factor = std::pow(1.0015, event->angleDelta().y());
    const double next = std::clamp(_scale * factor, 1.0, kMaxScale);
    const QPointF centre = QRectF(rect()).center();
    const QPointF p = event->position();
    // The point under the pointer stays where it is.
    _pan = p - centre - (p - centre - _pan) * (next / _scale);
    // The new scale is stored after the pan, whose formula needs the ratio to the old one; at a
    // limit that ratio is 1 and the pan stays.
    _scale = next;
    clampPan();
    update();
    event->accept();
}

}  // namespace nas

#include "moc_photo_viewer_stage.cpp"
