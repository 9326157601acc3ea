/*
 * Scales a picture off the UI thread and keeps the last finished copy for painting. A paint works
 * out the wanted pixel size, and when neither the kept copy nor the running job has that size, it
 * starts a job and draws the old copy meanwhile. The finished job stores its image and repaints
 * the owner, whose next paint finds it. The worker gets the image and the numbers as arguments and
 * touches no member.
 */
#include "nas_ui/images/picture_cut.h"

#include "nas_core/api/background_work.h"
#include "nas_ui/images/cover_tile.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace nas::ui {

namespace {

QImage fittedCopy(const QImage& source, QSize pixels, bool cover, double ratio) {
    if (cover) return coverTile(source, pixels, 0, ratio);
    QImage scaled = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

}  // namespace

PictureCut::PictureCut(QWidget* owner, Fit fit) : _owner(owner), _fit(fit), _context(std::make_unique<QObject>()) {}

PictureCut::~PictureCut() = default;

void PictureCut::setSource(const QImage& source) {
    _source = source;
    _cut = QImage();
    // Clearing this lets the new picture be asked for at the same size as a job still running; the
    // generation then tells the two results apart.
    _cutting = QSize();
    ++_generation;
}

QSize PictureCut::pixelsFor(QSizeF area, double ratio) const {
    if (_source.isNull() || area.isEmpty()) return {};
    // For contain, a 400x200 picture in a 100x100 area is shown at 100x50, which at a ratio of 2
    // makes 200x100 pixels.
    const QSizeF shown = _fit == Fit::cover ? area : QSizeF(_source.size()).scaled(area, Qt::KeepAspectRatio);
    return (shown * ratio).toSize();
}

bool PictureCut::ready(QSizeF area, double ratio) const {
    const QSize pixels = pixelsFor(area, ratio);
    return !pixels.isEmpty() && _cut.size() == pixels;
}

const QImage* PictureCut::fitted(QSizeF area, double ratio) {
    const QSize pixels = pixelsFor(area, ratio);
    if (pixels.isEmpty()) return nullptr;
    if (_cut.size() != pixels && _cutting != pixels) cut(pixels, ratio);
    return _cut.isNull() ? nullptr : &_cut;
}

bool PictureCut::paint(QPainter& painter, const QRectF& area) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage* picture = fitted(area.size(), ratio);
    if (!picture) return false;
    const QSize pixels = pixelsFor(area.size(), ratio);
    // Whole pixels turned back into logical units: a width of 101 at a ratio of 1.25 gives 126
    // pixels, so 100.8, centred with 0.1 to spare on each side.
    const QSizeF size = QSizeF(pixels) / ratio;
    const QRectF place(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height());
    if (picture->size() == pixels) painter.drawImage(place.topLeft(), *picture);
    else painter.drawImage(place, *picture);
    return true;
}

void PictureCut::cut(QSize pixels, double ratio) {
    _cutting = pixels;
    auto* watcher = new QFutureWatcher<QImage>(_context.get());
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, _context.get(), [this, watcher, generation = _generation, pixels] {
        watcher->deleteLater();
        // A newer picture came meanwhile, or a cut for another size was asked for.
        if (generation != _generation || _cutting != pixels) return;
        _cutting = QSize();
        _cut = watcher->result();
        if (_owner) _owner->update();
    });
    watcher->setFuture(QtConcurrent::run(nas::backgroundWork(), fittedCopy, _source, pixels, _fit == Fit::cover, ratio));
}

}  // namespace nas::ui
