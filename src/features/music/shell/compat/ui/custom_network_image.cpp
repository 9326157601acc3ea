/*
 * Fetches a picture through the shared image loader and paints what the current state calls for.
 * setUrl, resizeEvent and showEvent lead to load(), which decides whether a request is needed; the
 * answer sets the state and asks for a repaint. The constructor requests nothing itself. Two free
 * functions do the cover scaling, one by clipping and one with a brush.
 */
#include "features/music/shell/compat/ui/custom_network_image.h"

#include "core/api_session.h"
#include "features/music/shell/compat/music_session.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace nas::music {

void paintCoverFit(QPainter& painter, const QImage& image, const QRectF& box) {
    if (image.isNull() || box.isEmpty()) return;
    // Expanding makes the shorter side fit and the longer one overhang: a 400 by 200 image in a
    // 100 by 100 box becomes 200 by 100, and the clip cuts 50 from the left and right.
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.save();
    // Intersecting keeps a clip the caller has already set, such as the rounded one from
    // paintEvent.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), image);
    painter.restore();
}

void paintRoundedCoverFit(QPainter& painter, const QImage& image, const QRectF& box, double radius) {
    if (image.isNull() || box.isEmpty()) return;
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QPointF origin = box.center() - QPointF(scaled.width() / 2, scaled.height() / 2);
    QBrush brush(image);
    // The scale applies to image pixels first and the translation after it, so pixel (0, 0) lands
    // on `origin` and the brush lines up with the box wherever the box stands.
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()).scale(scaled.width() / image.width(), scaled.height() / image.height()));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

CustomNetworkImage::CustomNetworkImage(QString url, Fallback fallback, double radius, QWidget* parent)
    : QWidget(parent), _url(std::move(url).trimmed()), _fallback(std::move(fallback)), _radius(radius) {
    setObjectName(QStringLiteral("musicNetworkImage"));
    if (_url.isEmpty()) {
        _state = State::fallback;
        _error = QStringLiteral("empty");
    }
}

CustomNetworkImage::~CustomNetworkImage() = default;

void CustomNetworkImage::setUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    if (trimmed == _url) return;
    _url = trimmed;
    // The old request is let go and _inFlight cleared, or load() would return early and the new
    // address would never be asked for.
    _ticket.reset();
    _inFlight = false;
    _image = QImage();
    _loadedWidth = 0;
    _error.clear();
    _state = _url.isEmpty() ? State::fallback : State::loading;
    if (_url.isEmpty()) _error = QStringLiteral("empty");
    load();
    update();
}

void CustomNetworkImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown again after its picture could not be loaded: asked again (the server may be back).
    if (_state == State::fallback && !_url.isEmpty()) {
        // The state has to leave fallback before the call, because load() does nothing in that
        // state.
        _state = State::loading;
        _error.clear();
        load();
    }
}

void CustomNetworkImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    load();
}

void CustomNetworkImage::load() {
    // The longer side in device pixels: a 120 by 80 widget at a ratio of 2 asks for 240.
    const int width = int(std::max(this->width(), height()) * devicePixelRatioF());
    if (_url.isEmpty() || width <= 0 || _inFlight || _state == State::fallback) return;
    // A picture fetched at 240 serves any smaller size; growing to 300 asks again, and the old
    // picture stays on show meanwhile because the state remains loaded.
    if (_state == State::loaded && _loadedWidth >= width) return;
    _inFlight = true;
    QPointer<CustomNetworkImage> self(this);
    const QString asked = _url;
    _ticket = ui::NasImageLoader::shared().load(QUrl(_url), musicSession().authHeaders(), width, [self, asked, width](QImage image) {
        // The widget may be gone, or given another address, by the time the answer comes; such an
        // answer is dropped.
        if (!self || self->_url != asked) return;
        self->_inFlight = false;
        if (image.isNull()) {
            self->_state = State::fallback;
            self->_error = QStringLiteral("load_failed");
        } else {
            self->_image = std::move(image);
            self->_loadedWidth = width;
            self->_state = State::loaded;
        }
        self->update();
    });
}

void CustomNetworkImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    if (_radius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(box, _radius, _radius);
        painter.setClipPath(rounded);
    }
    switch (_state) {
    case State::loaded: paintCoverFit(painter, _image, box); break;
    case State::fallback:
        if (_fallback) _fallback(painter, box, _error);
        break;
    case State::loading: {
        painter.fillRect(box, QColor(0, 0, 0, 31));
        QColor note = ui::nasTheme(this).colors.onSurface;
        note.setAlphaF(0.38F);
        ui::paintIcon(painter, ui::NasIcon::musicNote, QRectF(box.center() - QPointF(10, 10), QSizeF(20, 20)), note);
        break;
    }
    }
}

}  // namespace nas::music
