#include "nas_ui/surfaces/nas_backdrop_view.h"

#include "nas_core/api/background_work.h"
#include "nas_ui/paint/banded_image.h"
#include "nas_ui/paint/painting_ahead.h"
#include "nas_ui/paint/blur.h"
#include "nas_ui/paint/row_bands.h"
#include "nas_ui/paint/smooth_upscale.h"
#include "nas_ui/theme/style_scope.h"

#include <QFutureWatcher>
#include <QPaintEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <vector>

namespace nas::ui {

namespace {

// The backdrop is smooth gradients only: painted at a quarter of the size and scaled up, it looks the same for a
// fraction of the work.
constexpr int kReduce = 4;

// The full-size copy is started this long after the first paint that lacked it at the size it now has.
constexpr std::chrono::milliseconds kFullSizeAfter{50};

QImage scaledUp(const QImage& small, QSize pixels) {
    // Every backdrop starts from an opaque base: kept opaque, the copy to the screen is a plain copy of rows instead
    // of a blend of every pixel.
    QImage full(pixels, QImage::Format_RGB32);
    upscaleSmoothly(small, pixels, full.rect(), full);
    return full;
}

// Rows of the backdrop scaled up at a time on its way to the screen: a band image small enough to stay in the
// cache (and in the allocator's heap) between the bands of a paint.
constexpr int kScaledBandRows = 16;

// The views alive: a page opened over another of the same size and style takes the full-size copy the other made.
std::vector<NasBackdropView*>& liveViews() {
    static std::vector<NasBackdropView*> views;
    return views;
}

}  // namespace

NasBackdropView::~NasBackdropView() { std::erase(liveViews(), this); }

NasBackdropView::NasBackdropView(QWidget* parent) : QWidget(parent) {
    liveViews().push_back(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    makeFullSize_.setSingleShot(true);
    makeFullSize_.setInterval(kFullSizeAfter);
    connect(&makeFullSize_, &QTimer::timeout, this, &NasBackdropView::startFullSizeCopy);
}

NasBackdropView* NasBackdropView::of(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<NasBackdropView*>(w)) return view;
    }
    return nullptr;
}

QSize NasBackdropView::devicePixels() const { return size() * devicePixelRatioF(); }

const QImage& NasBackdropView::reduced() {
    const NasStyleSpecPtr spec = nasStyle(this);
    const QSize small = (devicePixels() / kReduce).expandedTo(QSize(1, 1));
    if (reduced_.size() != small || reducedSpec_ != spec.get()) {
        // Painted in bands of rows: small enough for this thread alone, where Qt's raster engine would hand each
        // gradient fill to its pool's threads and wait for them.
        reduced_ = QImage(small, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&reduced_);
        paintInUnthreadedBands(painter, reduced_.size(), [&] {
            painter.scale(double(reduced_.width()) / std::max(1, width()), double(reduced_.height()) / std::max(1, height()));
            spec->background.paint(painter, QRectF(rect()));
        });
        reducedSpec_ = spec.get();
    }
    return reduced_;
}

bool NasBackdropView::backdropCurrent() const {
    return !backdrop_.isNull() && backdrop_.size() == devicePixels() && backdropSpec_ == nasStyle(this).get();
}

bool NasBackdropView::takeSharedCopy() {
    const QSize pixels = devicePixels();
    const void* spec = nasStyle(this).get();
    for (const NasBackdropView* other : liveViews()) {
        if (other == this || other->backdrop_.size() != pixels || other->backdropSpec_ != spec || !other->backdropCurrent()) continue;
        backdrop_ = other->backdrop_;  // shared, not copied
        backdropSpec_ = spec;
        reduced_ = QImage();
        blurred_.clear();
        return true;
    }
    return false;
}

const QImage& NasBackdropView::backdrop() {
    if (!backdropCurrent() && !takeSharedCopy()) {
        // Scaled up bilinearly, as the paints before it were.
        const QImage& small = reduced();
        keepFullSize(scaledUp(small, devicePixels()), reducedSpec_);
    }
    makeFullSize_.stop();
    return backdrop_;
}

void NasBackdropView::keepFullSize(QImage full, const void* spec) {
    backdrop_ = std::move(full);
    backdrop_.setDevicePixelRatio(devicePixelRatioF());
    backdropSpec_ = spec;
    reduced_ = QImage();  // made again only for another size or style, which the full-size copy is made for too
    ++fullSizeRenders_;
    blurred_.clear();
}

void NasBackdropView::startFullSizeCopy() {
    if (backdropCurrent() || takeSharedCopy()) return;
    // Scaled up off the UI thread: a window's worth of pixels, made and first touched, is a long stretch for a page
    // that just opened. Paints meanwhile scale the reduced copy up as before; the copy is kept only if the size and
    // the style are still those it was made for.
    const QImage small = reduced();
    const QSize pixels = devicePixels();
    const void* spec = reducedSpec_;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, pixels, spec] {
        watcher->deleteLater();
        if (backdropCurrent() || devicePixels() != pixels || nasStyle(this).get() != spec) return;
        keepFullSize(watcher->result(), spec);
    });
    watcher->setFuture(QtConcurrent::run(nas::backgroundWork(), scaledUp, small, pixels));
}

const QImage& NasBackdropView::blurred(double sigma) {
    const QImage& source = backdrop();
    auto it = blurred_.find(sigma);
    if (it != blurred_.end()) return it->second;
    // Blur a reduced copy: the result is smooth, so scaling it back up loses nothing visible.
    const double reduce = std::clamp(sigma / 3.0, 1.0, 8.0);
    const QSize small = (QSizeF(source.size()) / reduce).toSize().expandedTo(QSize(1, 1));
    QImage reduced = source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reduced.setDevicePixelRatio(1);
    QImage result = gaussianBlurred(reduced, sigma * source.devicePixelRatio() / reduce);
    ++blurRenders_;
    return blurred_.emplace(sigma, std::move(result)).first->second;
}

void NasBackdropView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    const QRect area = event->rect();
    const QRect pixels = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
    if (backdropCurrent() || takeSharedCopy()) return drawImageInBands(painter, QPointF(pixels.topLeft()) / ratio, backdrop_, pixels);
    if (paintingAhead()) {
        // Nothing goes on screen: the reduced copy is what a first paint makes and keeps.
        reduced();
        return;
    }
    // Until the full-size copy is made, the reduced one is scaled up straight to the screen a band at a time: the
    // same pixels, without a full-size image made and first touched on the way to the window's first paint, nor at
    // each step of a resize.
    const QImage& small = reduced();
    QImage band(pixels.width(), std::min(kScaledBandRows, pixels.height()), QImage::Format_RGB32);
    band.setDevicePixelRatio(ratio);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    forRowBands(pixels.top(), pixels.height(), band.height(), [&](int top, int rows) {
        upscaleSmoothly(small, devicePixels(), QRect(pixels.left(), top, pixels.width(), rows), band);
        painter.drawImage(QPointF(pixels.left(), top) / ratio, band, QRect(0, 0, pixels.width(), rows));
    });
    // Restarted while the size changes (a resize in progress), never by repaints at one size: a page that repaints
    // on and on (a scroll, an animation) gets its full-size copy soon after its first paint, instead of scaling the
    // reduced one up for every frame.
    if (!makeFullSize_.isActive() || fullSizeFor_ != devicePixels()) {
        fullSizeFor_ = devicePixels();
        makeFullSize_.start();
    }
}

}  // namespace nas::ui

#include "moc_nas_backdrop_view.cpp"
